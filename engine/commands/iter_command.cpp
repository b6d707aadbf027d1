// The Iterate command, its dialog model and the live preview.
#include "engine/commands/iter_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/base/rand.h"
#include "engine/commands/iter_create.h"
#include "engine/doc/picking.h"
#include "engine/graph/depgraph.h"
#include "engine/kinds/iteration.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "text/labels.h"

namespace {

// The kStatus numbers are items of the kStrMotionWords string group, except kStatusEmpty, which
// Iter_SetStatus catches before loading anything.
constexpr int32_t kStatusIterations = 54;
constexpr int32_t kStatusWantPoints = 55;
constexpr int32_t kStatusWantValues = 56;
constexpr int32_t kStatusMemory = 57;
constexpr int32_t kStatusNoNewImages = 58;
constexpr int32_t kStatusByDepth = 59;
constexpr int32_t kStatusEmpty = '[';
constexpr int32_t kAlertNoPoints = 144;
constexpr int32_t kAlertNoValues = 145;
constexpr int32_t kAlertNoTargets = 146;
constexpr int32_t kAlertPreImageMismatch = 147;
constexpr int32_t kIterations = 3;
// Upper limit of the iterations field once there is a second map; with one map the limit is
// MaxIterations().
constexpr int32_t kMultiMapIterations = 20;
constexpr int32_t kLabelLevel = 6;

// The tabulate choice of the last confirmed run, used to start the next one. A cancelled dialog
// leaves it alone.
int32_t g_RememberedTabulate = 0;

IterateModel* Model(void* record) {
  return static_cast<IterateRecord*>(record)->model;
}

bool IsPoint(const SketchObject* o) {
  return o->kind == kKindPoint;
}
bool IsValue(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassValue);
}

int32_t MaxIterations() {
  return static_cast<int32_t>(Iter_MaxImages());
}

// Raises *changed but does not reset it, so one flag can gather the result of a series of calls.
void SetFieldFlag(BoundField* f, int32_t bit, bool on, bool* changed) {
  const int32_t flags = on ? (f->flags | bit) : (f->flags & ~bit);
  if (flags != f->flags) *changed = true;
  f->flags = flags;
}

// The table is stored row by row. Row 0 and column 0 are not shown: they hold summaries, the width
// of each column in row 0 and the ascent and descent of each row in column 0.
IterCell* Cell(IterateModel* model, int32_t column, int32_t row) {
  return &model->cells[row * kIterCellColumns + column];
}

// A cell's size feeds its row summary, its column summary and the totals, so all of these go stale
// with it. Positions outside the table are ignored.
void InvalidateCell(IterateModel* model, int32_t column, int32_t row) {
  if (column < 0 || column >= kIterCellColumns || row < 0 || row > model->m + 1) return;
  Cell(model, column, row)->valid = 0;
  Cell(model, 0, row)->valid = 0;
  Cell(model, column, 0)->valid = 0;
  model->layoutValid = 0;
}

// Maps without a column of their own are covered by the shared last column. With n = 6, map 1
// gives column 0 and so invalidates column 7. The 2 added to the row skips the summary row and the
// heading row.
void InvalidateSlot(IterateModel* model, uint16_t map, uint16_t preImage) {
  const int32_t column = Iter_ColumnOfMap(model, map);
  InvalidateCell(model, column > 0 ? column : model->screenColumns, preImage + 2);
}

// The sketch selection shows which pre-image is being mapped, so this must follow each change of
// currentPreImage.
void SelectCurrentPreImage(IterateModel* model) {
  Sel_Clear();
  if (SketchObject* o = Iter_PreImage(model, model->currentPreImage)) Sel_Add(o);
}

// Marks the pre-images and what depends on them through a role that moves
// with them; answers whether a dependant is a shown point (P) or a value (V).
void MarkDependents(IterateModel* model, bool* points, bool* values) {
  *points = *values = false;
  for (uint16_t i = 0; i < model->m; ++i) Mark_Set(kIterPickMark, Iter_PreImage(model, i), 0);
  // One pass in list order. An object is marked through parents that already carry the mark, so
  // indirect dependants are reached when their parents come earlier in the list.
  for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next) {
    if (Mark_HasBit(kIterPickMark, o)) continue;
    uint16_t count = 0;
    SketchObject** parents = Obj_Parents(o, &count);
    bool marked = false;
    for (uint16_t k = 0; k < count && !marked; ++k) {
      marked = Mark_HasBit(kIterPickMark, parents[k]) &&
               DepGraph_RoleOfParent(parents[k], o) != kDragRoleNone;
    }
    if (!marked) continue;
    Mark_Set(kIterPickMark, o, 0);
    // Hidden or nonexistent points are marked but do not count as targets, whereas a value counts
    // even when it is hidden.
    if (o->exists && o->hiddenState == kHiddenShown && IsPoint(o)) *points = true;
    if (IsValue(o)) *values = true;
  }
}

bool AllocCells(IterateModel* model) {
  // There are m + 2 rows: the summaries, the headings and one for each pre-image.
  const size_t bytes = sizeof(IterCell) * kIterCellColumns * (model->m + 2u);
  model->cells = static_cast<IterCell*>(Mem_Alloc(bytes, kMemZero));
  return model->cells != nullptr;
}

// Makes room for at least `blocks` maps of m images each, with four spare so that adding maps
// seldom allocates. On failure the old array stays in place and valid.
bool GrowImages(IterateModel* model, uint16_t blocks) {
  if (blocks <= model->imageCapacity) return true;
  const uint16_t capacity = static_cast<uint16_t>(blocks + 4);
  auto* images =
      static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * capacity * model->m, kMemZero));
  if (!images) return false;
  if (model->images) {
    // The n maps in use are copied; the slots after them stay null from the zeroed allocation.
    std::memcpy(images, model->images, sizeof(SketchObject*) * model->n * model->m);
    Mem_Free(model->images);
  }
  model->images = images;
  model->imageCapacity = capacity;
  return true;
}

// Two leading columns, then one for each map up to four. From five maps on there are 7 columns:
// the four newest maps and a shared one for the rest. For example, n = 3 gives 5 and n = 6 gives
// 7. The meaning of the columns shifts with n, so all cells are measured again.
void SetScreenColumns(IterateModel* model) {
  model->screenColumns = static_cast<uint16_t>(model->n <= 4 ? model->n + 2 : 7);
  Iter_InvalidateAllCells(model);
}

// Turns each empty slot into its own pre-image, which is how the preview treats an empty slot
// anyway. The caller has to invalidate the cells.
void FillIdentity(IterateModel* model) {
  for (uint16_t j = 1; j <= model->n; ++j) {
    for (uint16_t i = 0; i < model->m; ++i) {
      SketchObject** slot = Iter_Slot(model, j, i);
      if (!*slot) *slot = Iter_PreImage(model, i);
    }
  }
}

// Whether the newest map sends some pre-image somewhere else.
bool NewestMapMoves(IterateModel* model) {
  for (uint16_t i = 0; i < model->m; ++i) {
    SketchObject* image = *Iter_Slot(model, model->n, i);
    if (image && image != Iter_PreImage(model, i)) return true;
  }
  return false;
}

// Wraps among the maps that have a column of their own. With n = 6 these are maps 3 to 6: a step
// up from 6 goes to 3, a step down from 3 goes to 6.
void MoveMap(IterateModel* model, int32_t step) {
  const int32_t low = model->n >= 5 ? model->n - 3 : 1;
  int32_t map = model->currentMap + step;
  if (map > model->n) map = low;
  if (map < low) map = model->n;
  model->currentMap = static_cast<uint16_t>(map);
}

// Moves the current pre-image by step; answers whether it wrapped.
bool MovePreImage(IterateModel* model, int32_t step) {
  int32_t i = model->currentPreImage + step;
  bool wrapped = false;
  if (i >= model->m) {
    i = 0;
    wrapped = true;
  } else if (i < 0) {
    i = model->m - 1;
    wrapped = true;
  }
  model->currentPreImage = static_cast<uint16_t>(i);
  return wrapped;
}

}  // namespace

// ---------------------------------------------------------------- the model

SketchObject* Iter_PreImage(const IterateModel* model, uint16_t index) {
  return static_cast<SketchObject*>(ObjList_At(model->preImages, index));
}

// Maps count from 1 and pre-images from 0. With m = 3, map 2 and pre-image 1 give index 4. The
// pointer goes stale when GrowImages replaces the array.
SketchObject** Iter_Slot(IterateModel* model, uint16_t map, uint16_t preImage) {
  return &model->images[(map - 1u) * model->m + preImage];
}

void Iter_SetStatus(IterateRecord* record, int32_t item) {
  IterateModel* model = record->model;
  if (item == kStatusEmpty) {
    model->status[0] = 0;
    return;
  }
  char text[kGroupStringSize] = {};
  Win_LoadGroupString(kStrMotionWords, item, text);
  std::string s = text;
  // The depth comes from the chosen value when there is one, otherwise from the iterations field,
  // so this status must be set again after either changes.
  const size_t at = s.find("%i");
  if (item == kStatusIterations && at != std::string::npos) {
    const uint32_t depth =
        model->depthValue ? Iter_DepthFromValue(model->depthValue, model->n)
                          : static_cast<uint32_t>(record->fields[kIterFieldIterations].value.i);
    s.replace(at, 2, std::to_string(depth));
  }
  std::snprintf(model->status, sizeof model->status, "%s", s.c_str());
}

// An empty selection counts as values. The result also serves as a status item number, when the
// dialog opens and after a refused pick.
int16_t Iter_SelectionKind() {
  bool point = false;
  bool other = false;
  for (SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr; o;
       o = o->nextSelected) {
    (IsPoint(o) ? point : other) = true;
  }
  if (point && !other) return kIterSelPoints;
  if (point && other) return kIterSelMixed;
  return kIterSelValues;
}

int32_t Iter_BuildModel(IterateRecord* record, int32_t depthFlag) {
  IterateModel* model = record->model;
  *model = IterateModel{};
  // With the flag set, the first selected object supplies the depth. It leaves the selection
  // before the pre-images are collected, so that it does not become one of them.
  if (depthFlag && g_CurrentSketch->selection) {
    model->depthValue = g_CurrentSketch->selection;
    Sel_Remove(model->depthValue);
  }
  bool mismatch = false;
  // Each conflicting object is taken out of the selection and the test starts over, since the
  // chain and its dependants have to be collected again from what is left.
  for (;;) {
    SketchObject* chain = Sel_ToChain();
    SketchObject* conflict = nullptr;
    SketchObject* dependants = chain ? Iter_CollectDependents(chain, &conflict) : nullptr;
    if (conflict) {
      Sel_Remove(conflict);
      mismatch = true;
      continue;
    }
    if (!dependants) {
      const int16_t kind = Iter_SelectionKind();
      Alert_Show(kind == kIterSelMixed    ? kAlertNoTargets
                 : kind == kIterSelPoints ? kAlertNoPoints
                                          : kAlertNoValues,
                 0);
      return 0;
    }
    break;
  }
  model->selectionKind = Iter_SelectionKind();
  uint16_t m = 0;
  if (!Sel_GetArray(&m, &model->preImages, 0) || m == 0) return 0;
  model->m = m;
  model->n = 1;
  model->currentMap = 1;
  model->picking = 1;
  model->screenColumns = 3;
  if (!GrowImages(model, 1) || !AllocCells(model)) {
    Iter_FreeModel(record);
    return 0;
  }
  // Kept so that each rebuild of the preview starts from the same random state and the positions
  // do not jump while other settings change.
  model->seed = Rand_GetSeed();
  Iter_InvalidateAllCells(model);
  SelectCurrentPreImage(model);
  // Reported after the model stands, so a command that fails earlier shows one alert and not two.
  if (mismatch) Alert_Show(kAlertPreImageMismatch, 0);
  return 1;
}

// Leaves model->preview alone: after a confirmed dialog that object is the finished iteration and
// outlives the model.
void Iter_FreeModel(IterateRecord* record) {
  IterateModel* model = record->model;
  ObjList_Free(&model->preImages);
  Mem_Free(model->images);
  Mem_Free(model->cells);
  model->images = nullptr;
  model->cells = nullptr;
  model->imageCapacity = 0;
}

void Iter_DeletePreview(IterateModel* model) {
  if (!model->preview) return;
  // Where its images were drawn is drawn again without them.
  Iter_Refresh(model->preview, 0);
  Iter_Delete(model->preview);
  model->preview = nullptr;
}

// Collects the parents as blocks of m objects, the pre-images first and then each map that adds
// something, and creates an iteration from them. Any earlier preview is deleted first, so a
// failure on the way leaves the model without one.
void Iter_BuildPreview(IterateRecord* record, int32_t preview) {
  IterateModel* model = record->model;
  Iter_DeletePreview(model);
  const uint16_t m = model->m;
  ObjList list = 0;
  if (!ObjList_New(uint32_t{m} * (model->n + 1u), 0, &list)) return;
  bool ok = true;
  for (uint16_t i = 0; ok && i < m; ++i) ok = ObjList_Append(&list, Iter_PreImage(model, i));
  uint16_t accepted = 0;
  for (uint16_t j = 1; ok && j <= model->n; ++j) {
    // The stack buffer serves up to kIterCellColumns * 64 pre-images; a larger block is allocated
    // and freed again within the same pass.
    SketchObject* block[kIterCellColumns * 64];
    SketchObject** b = m <= sizeof block / sizeof *block
                           ? block
                           : static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * m, 0));
    if (!b) {
      ok = false;
      break;
    }
    bool identity = true;
    for (uint16_t i = 0; i < m; ++i) {
      SketchObject* image = *Iter_Slot(model, j, i);
      // An empty slot stands for its own pre-image, so a half-filled map can already be previewed.
      b[i] = image ? image : Iter_PreImage(model, i);
      identity = identity && b[i] == Iter_PreImage(model, i);
    }
    bool repeated = false;
    uint16_t count = 0;
    // Fetched again for each map, because the previous pass may have appended to the list.
    auto** items = reinterpret_cast<SketchObject**>(ObjList_Items(list, &count));
    // Block 0 holds the pre-images, so accepted map a starts at item a * m. With m = 2, the maps
    // (B, C), (B, C) and the pre-images themselves leave one accepted map: the second repeats the
    // first and the third moves nothing.
    for (uint16_t a = 1; !identity && !repeated && a <= accepted; ++a) {
      repeated = std::memcmp(items + a * m, b, sizeof(SketchObject*) * m) == 0;
    }
    if (!identity && !repeated) {
      for (uint16_t i = 0; ok && i < m; ++i) ok = ObjList_Append(&list, b[i]);
      ++accepted;
    }
    if (b != block) Mem_Free(b);
  }
  if (!ok || accepted == 0) {
    ObjList_Free(&list);
    // The message is for maps that yield nothing new. Running out of memory also ends here but
    // leaves the status as it was.
    if (ok) Iter_SetStatus(record, kStatusNoNewImages);
    return;
  }
  // Must come before Iter_Create, so that random positions come out the same at each rebuild until
  // the user asks for new ones.
  Rand_SetSeed(model->seed);
  IterCreateRequest request{};
  request.parents = list;
  request.depthValue = model->depthValue;
  request.preImageCount = m;
  request.mapCount = accepted;
  const BoundField* f = record->fields;
  const int32_t requested = f[kIterFieldIterations].value.i;
  request.depth = static_cast<uint32_t>(requested);
  request.finalOnly = f[kIterFieldOrbit].value.i == 1;
  request.nonPointOnly = f[kIterFieldImages].value.i == 1;
  request.tabulate = f[kIterFieldTabulate].value.i == 1;
  request.random = f[kIterFieldPosition].value.i == 1;
  request.preview = preview;
  model->preview = Iter_Create(&request);
  // Iter_Create reports these through the request. They are taken over even when it returned no
  // object, because Iter_UpdateControls bases its decisions on them.
  model->madeNonPoints = request.madeNonPoints;
  model->pointsPresent = request.pointsPresent;
  model->valuesPresent = request.valuesPresent;
  if (!model->preview) return;
  Iter_Refresh(model->preview, 1);
  const uint32_t depth = Iter_Rule(model->preview)->depth;
  // The iteration was made with a smaller depth than requested. The field is lowered to the real
  // depth so that the dialog shows what exists, and the status gives memory as the reason. A depth
  // taken from a value is not compared with the field.
  if (!model->depthValue && depth < static_cast<uint32_t>(requested)) {
    record->fields[kIterFieldIterations].value.i = static_cast<int32_t>(depth);
    Iter_SetStatus(record, kStatusMemory);
  } else {
    Iter_SetStatus(record, kStatusIterations);
  }
}

// Derives which fields are usable from the model, so it has to run after the preview has been
// built or removed. Returns 1 when the flags of some field changed and the dialog needs drawing
// again.
int32_t Iter_UpdateControls(IterateRecord* record) {
  IterateModel* model = record->model;
  BoundField* f = record->fields;
  bool changed = false;
  const bool hadPreview = f[kIterFieldConfirm].flags & kFieldEnabled;
  SetFieldFlag(&f[kIterFieldConfirm], kFieldEnabled, model->preview != nullptr, &changed);
  // When a preview appears where there was none, the depth message replaces whatever prompt was
  // standing.
  if (!hadPreview && model->preview) Iter_SetStatus(record, kStatusIterations);
  SetFieldFlag(&f[kIterFieldImages], kFieldEnabled, model->madeNonPoints && model->pointsPresent,
               &changed);
  SetFieldFlag(&f[kIterFieldTabulate], kFieldEnabled, model->valuesPresent, &changed);
  SetFieldFlag(&f[kIterFieldPosition], kFieldEnabled,
               model->preview && Iter_Rule(model->preview)->randomBuffer, &changed);
  // Another map makes sense once the newest one sends some pre-image elsewhere; until then it
  // would just add a second map without effect.
  SetFieldFlag(&f[kIterFieldAddMap], kFieldEnabled, NewestMapMoves(model), &changed);
  SetFieldFlag(&f[kIterFieldRemoveMap], kFieldEnabled, model->n >= 2, &changed);
  // A depth taken from a value hides the iterations field as well as disabling it.
  const int32_t iterationFlags = model->depthValue ? 0 : kFieldEnabled | kFieldShown;
  if (f[kIterFieldIterations].flags != iterationFlags) changed = true;
  f[kIterFieldIterations].flags = iterationFlags;
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------- commands

void Iter_DialogCommand(IterateRecord* record, int32_t command) {
  IterateModel* model = record->model;
  BoundField* f = record->fields;
  auto enabled = [&](int32_t field) { return (f[field].flags & kFieldEnabled) != 0; };
  // Makes the next Iter_ApplyDialog answer 1 whatever the command did, because at least the
  // selection is set anew below.
  model->dirty = 1;
  switch (command) {
    case kIterCmdAddMap:
    case kIterCmdRemoveMap: {
      const int32_t field = command == kIterCmdAddMap ? kIterFieldAddMap : kIterFieldRemoveMap;
      // Adding and removing maps is just requested here; Iter_ApplyDialog carries it out and
      // resets the field to 0.
      if (enabled(field)) f[field].value.i = 1;
      break;
    }
    case kIterCmdAllImages:
    case kIterCmdNonPointImages:
      // The commands of a pair have consecutive numbers, so the difference is the radio value, 0
      // or 1. The position and orbit commands below rely on the same order.
      if (enabled(kIterFieldImages)) f[kIterFieldImages].value.i = command - kIterCmdAllImages;
      break;
    case kIterCmdTabulate:
      f[kIterFieldTabulate].value.i =
          enabled(kIterFieldTabulate) ? !f[kIterFieldTabulate].value.i : 0;
      break;
    case kIterCmdSamePositions:
    case kIterCmdRandomPositions:
      if (!enabled(kIterFieldPosition)) break;
      // Choosing random positions while they are already on draws a new seed, which gives a new
      // arrangement. Otherwise the old seed stays in use.
      if (command == kIterCmdRandomPositions && f[kIterFieldPosition].value.i == 1) {
        model->seed = Rand_GetSeed();
      }
      f[kIterFieldPosition].value.i = command - kIterCmdSamePositions;
      break;
    case kIterCmdMoreIterations:
    case kIterCmdFewerIterations: {
      // The depth is not the dialog's to change here. The preview build is skipped, since it would
      // overwrite this message with the iterations status.
      if (model->depthValue) {
        Iter_SetStatus(record, kStatusByDepth);
        model->skipPreview = 1;
        break;
      }
      BoundField* it = &f[kIterFieldIterations];
      int32_t v = it->value.i + (command == kIterCmdMoreIterations ? 1 : -1);
      // p1 is the upper limit and p2 the lower one.
      if (v > it->p1) v = it->p1;
      if (v < it->p2) v = it->p2;
      it->value.i = v;
      break;
    }
    case kIterCmdFullOrbit:
    case kIterCmdFinalOnly:
      f[kIterFieldOrbit].value.i = command - kIterCmdFullOrbit;
      break;
    case kIterCmdPreviousPreImage:
    case kIterCmdNextPreImage:
      MovePreImage(model, command == kIterCmdNextPreImage ? 1 : -1);
      break;
    case kIterCmdNextMap:
    case kIterCmdPreviousMap:
      MoveMap(model, command == kIterCmdNextMap ? 1 : -1);
      break;
    case kIterCmdNextCell:
      // Goes down the pre-images and, past the last, on to the map one lower, which is the next
      // column to the right because the newest map stands leftmost. kIterCmdPreviousCell retraces
      // this path.
      if (MovePreImage(model, 1)) MoveMap(model, -1);
      break;
    case kIterCmdPreviousCell:
      if (MovePreImage(model, -1)) MoveMap(model, 1);
      break;
    case kIterCmdClearCell:
      *Iter_Slot(model, model->currentMap, model->currentPreImage) = nullptr;
      InvalidateSlot(model, model->currentMap, model->currentPreImage);
      break;
    default:
      break;
  }
  SelectCurrentPreImage(model);
}

// Carries out what Iter_DialogCommand requested, in a fixed order: the maps change first, then the
// preview is built from them, then the controls are derived from the preview.
int32_t Iter_ApplyDialog(void* raw) {
  auto* record = static_cast<IterateRecord*>(raw);
  IterateModel* model = record->model;
  BoundField* f = record->fields;
  bool structure = false;
  if (f[kIterFieldAddMap].value.i == 1) {
    f[kIterFieldAddMap].value.i = 0;
    if (GrowImages(model, static_cast<uint16_t>(model->n + 1))) {
      Iter_SetStatus(record, kStatusIterations);
      // Earlier maps are completed before the new one is added, so their empty slots turn into
      // explicit pre-images while the new map starts empty.
      FillIdentity(model);
      // Room past the last map can still hold the images of a map removed before, because removal
      // moves blocks down without clearing the end.
      for (uint16_t i = 0; i < model->m; ++i) model->images[model->n * model->m + i] = nullptr;
      ++model->n;
      model->currentPreImage = 0;
      model->currentMap = model->n;
      // With two or more maps the number of images can grow with a power of the depth, so the
      // limit drops to 20 and a larger current value is cut to 3.
      if (model->n == 2) {
        if (f[kIterFieldImages].flags & kFieldEnabled) f[kIterFieldImages].value.i = 1;
        f[kIterFieldIterations].p1 = kMultiMapIterations;
        if (f[kIterFieldIterations].value.i > kIterations) {
          f[kIterFieldIterations].value.i = kIterations;
        }
      }
      SelectCurrentPreImage(model);
      structure = true;
    }
  }
  if (f[kIterFieldRemoveMap].value.i == 1) {
    f[kIterFieldRemoveMap].value.i = 0;
    if (model->n >= 2) {
      const uint16_t j = model->currentMap;
      SketchObject** block = Iter_Slot(model, j, 0);
      // Closes the gap by moving the later maps down one block. With n = 3, j = 1 and m = 2, four
      // pointers move; when the last map is removed, none do.
      std::memmove(block, block + model->m, sizeof(SketchObject*) * (model->n - j) * model->m);
      model->currentPreImage = 0;
      // After removing the last map, the one before it becomes current. Otherwise the same number
      // now names the map that moved into the gap.
      if (j == model->n) model->currentMap = static_cast<uint16_t>(j - 1);
      --model->n;
      if (model->n == 1) {
        // Back to one map: the choice of all images and the larger iteration limit return. The
        // iteration count itself stays as it is.
        f[kIterFieldImages].value.i = 0;
        f[kIterFieldIterations].p1 = MaxIterations();
      }
      Iter_SetStatus(record, kStatusEmpty);
      structure = true;
    }
  }
  // Each map changes its column when n changes, so the table is set up again before it is next
  // drawn.
  if (structure) SetScreenColumns(model);
  if (model->skipPreview) {
    model->skipPreview = 0;
  } else {
    Iter_BuildPreview(record, 1);
  }
  const bool fields = Iter_UpdateControls(record) != 0;
  const bool dirty = model->dirty != 0;
  model->dirty = 0;
  return dirty || structure || fields ? 1 : 0;
}

// ---------------------------------------------------------------- picking

int32_t Iter_PickFilter(SketchObject* object, void* record) {
  // The mark was set by MarkDependents on the pre-images and their dependants, so this filter
  // works between that call and Mark_ClearIndex in Iter_Command.
  if (!object || !Mark_HasBit(kIterPickMark, object)) return 0;
  IterateModel* model = Model(record);
  SketchObject* pre = Iter_PreImage(model, model->currentPreImage);
  if (!pre) return 0;
  // A point can be sent to a point and any other pre-image to a value.
  return IsPoint(pre) ? IsPoint(object) : IsValue(object);
}

int32_t Iter_AfterPick(void* record) {
  Iter_UpdateControls(static_cast<IterateRecord*>(record));
  return 1;
}

// Puts the picked object into the current slot and empties any other slot of the same map that
// held it, so one map does not send two pre-images to one object. If A goes to B and B is then
// picked for C, A's slot becomes empty.
IterPickApplyFn Iter_PickAccepted(SketchObject* object, void* raw) {
  auto* record = static_cast<IterateRecord*>(raw);
  IterateModel* model = record->model;
  const uint16_t j = model->currentMap;
  for (uint16_t i = 0; i < model->m; ++i) {
    SketchObject** slot = Iter_Slot(model, j, i);
    if (i == model->currentPreImage) {
      *slot = object;
    } else if (*slot != object) {
      continue;
    } else {
      *slot = nullptr;
    }
    InvalidateSlot(model, j, i);
  }
  // Built before moving on, so that the status and the controls reflect this pick. The command
  // then steps to the next cell and marks the dialog dirty.
  Iter_BuildPreview(record, 1);
  Iter_DialogCommand(record, kIterCmdNextCell);
  return Iter_AfterPick;
}

IterPickApplyFn Iter_PickRejected(SketchObject* refused, void* raw) {
  auto* record = static_cast<IterateRecord*>(raw);
  IterateModel* model = record->model;
  SketchObject* pre = Iter_PreImage(model, model->currentPreImage);
  int32_t item = kStatusEmpty;
  // The kinds agree, so the filter can have refused the object just for its missing mark: it is
  // neither a pre-image nor a dependant of one.
  if (refused && pre && IsPoint(pre) && IsPoint(refused)) {
    item = kStatusWantPoints;
  } else if (refused && pre && IsValue(pre) && IsValue(refused)) {
    item = kStatusWantValues;
  } else if (refused) {
    // The kinds differ, so the prompt the dialog opened with is shown again. Without a refused
    // object the status is cleared.
    item = model->selectionKind;
  }
  Iter_SetStatus(record, item);
  return Iter_AfterPick;
}

// ---------------------------------------------------------------- the table

int32_t Iter_ColumnOfMap(const IterateModel* model, int32_t map) {
  const int32_t column = model->n - map + 3;
  return model->n > 4 && column >= 7 ? 0 : column;
}

// The inverse of Iter_ColumnOfMap: with n = 6, column 4 is map 5. Gives 0 for the leading columns,
// the shared column and anything beyond the table.
int32_t Iter_MapOfColumn(const IterateModel* model, int32_t column) {
  if (column < 3 || column > model->screenColumns) return 0;
  if (model->n > 4 && column == 7) return 0;
  return model->n - column + 3;
}

// Settable cells are those that stand for one slot: a pre-image row crossed with the column of a
// single map. Headings, the two leading columns and the shared column are excluded.
int32_t Iter_IsSettableCell(const IterateModel* model, int32_t column, int32_t row) {
  return row >= 2 && row <= model->m + 1 && column >= 3 && column <= model->screenColumns &&
                 !(model->n > 4 && column == 7)
             ? 1
             : 0;
}

namespace {

std::string GroupText(int32_t item, int32_t number = -1) {
  char text[kGroupStringSize] = {};
  Win_LoadGroupString(kStrMotionWords, item, text);
  std::string s = text;
  if (number >= 0) {
    // The placeholder "<%>" becomes a text node of the number.
    const size_t at = s.find("<%>");
    if (at != std::string::npos) s.replace(at, 3, "<T'" + std::to_string(number) + "'>");
  }
  return s;
}

std::string LabelText(SketchObject* object) {
  int32_t length = 0;
  const char* label = object ? Label_GetText(object, kLabelLevel, &length) : nullptr;
  std::string s = "<T'";
  for (int32_t i = 0; label && i < length; ++i) {
    // A quote ends the text node, so one inside the label is doubled; Iter_CellPlainText turns the
    // pair back into one.
    if (label[i] == '\'') s += '\'';
    s += label[i];
  }
  return s + "'>";
}

}  // namespace

std::string Iter_CellText(IterateModel* model, int32_t column, int32_t row) {
  if (row < 1 || row > model->m + 1 || column < 1 || column > model->screenColumns) return {};
  const bool shared = model->n > 4 && column == 7;
  if (row == 1) {
    if (column == 1) return GroupText(42);
    if (column == 2) return GroupText(43);
    // The shared column covers n - 4 maps. At n = 5 that is a single map with a heading of its
    // own; at n = 7 the heading carries the number 3.
    if (shared) return model->n == 5 ? GroupText(44) : GroupText(45, model->n - 4);
    return model->n == 1 ? GroupText(46) : GroupText(47, Iter_MapOfColumn(model, column));
  }
  const uint16_t i = static_cast<uint16_t>(row - 2);
  if (column == 1) return LabelText(Iter_PreImage(model, i));
  if (column == 2) return GroupText(48);
  if (shared) return GroupText(49);
  // Here the column belongs to a single map, because the shared one returned above, so the map
  // number is valid for Iter_Slot.
  SketchObject* image =
      *Iter_Slot(model, static_cast<uint16_t>(Iter_MapOfColumn(model, column)), i);
  return image ? LabelText(image) : GroupText(50);
}

// Joins the contents of the text nodes and drops the rest of the markup. From <T'A''B'> it makes
// A'B. A node without a closing quote runs to the end of the string.
std::string Iter_CellPlainText(const std::string& markup) {
  std::string out;
  for (size_t at = markup.find("T'"); at != std::string::npos; at = markup.find("T'", at)) {
    at += 2;
    while (at < markup.size()) {
      if (markup[at] == '\'') {
        if (at + 1 < markup.size() && markup[at + 1] == '\'') {
          out += '\'';
          at += 2;
          continue;
        }
        break;
      }
      out += markup[at++];
    }
  }
  return out;
}

int32_t Iter_SelectCell(IterateRecord* record, int32_t column, int32_t row) {
  IterateModel* model = record->model;
  if (!Iter_IsSettableCell(model, column, row)) return 0;
  const int32_t map = Iter_MapOfColumn(model, column);
  // Answers 0 for the cell that is already current, so a repeated click causes no redraw.
  if (row - 2 == model->currentPreImage && map == model->currentMap) return 0;
  model->currentPreImage = static_cast<uint16_t>(row - 2);
  model->currentMap = static_cast<uint16_t>(map);
  model->dirty = 1;
  SelectCurrentPreImage(model);
  return 1;
}

// Covers the summaries in row 0 and column 0 too, hence m + 2 rows. Before the cells are allocated
// just the layout flag is reset.
void Iter_InvalidateAllCells(IterateModel* model) {
  if (model->cells) {
    for (int32_t k = 0; k < kIterCellColumns * (model->m + 2); ++k) model->cells[k].valid = 0;
  }
  model->layoutValid = 0;
}

// ---------------------------------------------------------------- the command

int32_t Iter_RememberedTabulate() {
  return g_RememberedTabulate;
}
void Iter_ResetForTests() {
  g_RememberedTabulate = 0;
}

int32_t Iter_Command(int32_t argument) {
  if (!g_CurrentSketch) return 0;
  // Model and record live on this stack frame, and the dialog and the picking callbacks work on
  // them through pointers, so picking must have ended before the function returns.
  IterateModel model{};
  IterateRecord record{};
  record.fieldCount = kIterFieldCount;
  record.model = &model;
  if (!Iter_BuildModel(&record, argument != 0)) return 0;
  constexpr int32_t kOn = kFieldEnabled | kFieldShown;
  BoundField* f = record.fields;
  f[kIterFieldConfirm] = {kFieldCheckBox, kOn, {0}, 0, 0};
  f[kIterFieldOrbit] = {kFieldRadioGroup, kOn, {0}, 1, 0};
  f[kIterFieldImages] = {kFieldRadioGroup, kOn, {0}, 1, 0};
  f[kIterFieldTabulate] = {kFieldCheckBox, kOn, {g_RememberedTabulate}, 0, 0};
  f[kIterFieldPosition] = {kFieldRadioGroup, kOn, {0}, 1, 0};
  f[kIterFieldAddMap] = {kFieldCheckBox, kOn, {0}, 0, 0};
  f[kIterFieldRemoveMap] = {kFieldCheckBox, kOn, {0}, 0, 0};
  // The last two values are the limits p1 and p2: at most MaxIterations() and at least 1.
  f[kIterFieldIterations] = {kFieldInteger, kOn, {kIterations}, MaxIterations(), 1};
  f[kIterFieldStatus] = {kFieldText, kFieldShown, {0}, 256, 0};
  // The field points straight at the model's buffer, so Iter_SetStatus changes the shown text
  // without touching the field.
  f[kIterFieldStatus].value.p = model.status;
  Iter_SetStatus(&record, model.selectionKind);
  Iter_UpdateControls(&record);

  bool points = false;
  bool values = false;
  MarkDependents(&model, &points, &values);
  int32_t alert = 0;
  switch (model.selectionKind) {
    case kIterSelPoints:
      alert = points ? 0 : kAlertNoPoints;
      break;
    case kIterSelValues:
      alert = values ? 0 : kAlertNoValues;
      break;
    default:
      // A mixed selection needs both a shown dependent point and a dependent value. Points alone
      // give the alert about values, values alone the one about points, and neither the one about
      // targets.
      alert = !values ? (points ? kAlertNoValues : kAlertNoTargets) : points ? 0 : kAlertNoPoints;
      break;
  }
  int32_t confirmed = 0;
  if (alert) {
    Alert_Show(alert, 0);
  } else {
    Pick_Begin(Iter_PickFilter, Iter_PickAccepted, &record, Iter_PickRejected);
    confirmed = Host_RunDialog(kDialogIterate, &record, Iter_ApplyDialog, kHelpIterate, 1);
    Pick_End();
  }
  // Cleared on every outcome, including the alert, since MarkDependents has already set marks by
  // then.
  Mark_ClearIndex(kIterPickMark);
  if (confirmed == 1) {
    // Built once more with preview 0, which replaces the preview object by the one that stays in
    // the sketch.
    Iter_BuildPreview(&record, 0);
    Sel_Clear();
    if (model.preview) {
      uint16_t count = 0;
      auto** children =
          reinterpret_cast<SketchObject**>(ObjList_Items(model.preview->children, &count));
      for (uint16_t c = 0; c < count; ++c) {
        SketchObject* child = children[c];
        // The new images become the selection. Hidden children and the iteration table are left
        // out.
        if (child->exists && child->hiddenState == kHiddenShown &&
            child->type != kTypeIterationTable) {
          Sel_Add(child);
        }
      }
    }
    g_RememberedTabulate = f[kIterFieldTabulate].value.i;
  } else {
    // Cancelling, or an alert above, removes the preview and selects the pre-images that are
    // shown. An object taken for the depth or dropped as a conflict is not selected again.
    Iter_DeletePreview(&model);
    Sel_Clear();
    for (uint16_t i = 0; i < model.m; ++i) {
      SketchObject* o = Iter_PreImage(&model, i);
      if (o->exists && o->hiddenState == kHiddenShown) Sel_Add(o);
    }
  }
  Iter_FreeModel(&record);
  return 1;
}

// ---------------------------------------------------------------- table layout

namespace {

constexpr int32_t kCellMaxWidth = 75;
constexpr int32_t kCellMaxExtent = 30;
constexpr int32_t kColumnGap = 10;
constexpr int32_t kRowGap = 6;

// Tries the normal size, then the small one, and records the outcome in sizeState: 0 normal, 1
// small, 2 small but still too large, with the measures cut to the limits.
void LayoutCell(IterateModel* model, IterMeasureFn measure, void* context, int32_t column,
                int32_t row) {
  IterCell* cell = Cell(model, column, row);
  const std::string text = Iter_CellText(model, column, row);
  const bool settable = Iter_IsSettableCell(model, column, row) != 0;
  auto at = [&](int32_t size) {
    // Reset for each try, so that the second size does not build on the measures and padding of
    // the first, and an empty text measures zero.
    cell->width = cell->ascent = cell->descent = 0;
    if (!text.empty()) measure(context, text, size, &cell->width, &cell->ascent, &cell->descent);
    if (settable) {
      // Settable cells get padding for a frame around the text, and it counts against the limits:
      // a text 70 wide still fits the 75, one of 71 does not.
      cell->width += 5;
      cell->ascent += 3;
      cell->descent += 2;
    }
    return cell->width <= kCellMaxWidth && cell->ascent <= kCellMaxExtent &&
           cell->descent <= kCellMaxExtent;
  };
  if (at(model->normalSize)) {
    cell->sizeState = 0;
  } else if (at(model->smallSize)) {
    cell->sizeState = 1;
  } else {
    cell->sizeState = 2;
    if (cell->width > kCellMaxWidth) cell->width = kCellMaxWidth;
    if (cell->ascent > kCellMaxExtent) cell->ascent = kCellMaxExtent;
    if (cell->descent > kCellMaxExtent) cell->descent = kCellMaxExtent;
  }
  cell->valid = 1;
}

}  // namespace

void Iter_LayoutMapTable(IterateRecord* record, IterMeasureFn measure, void* context, int32_t font,
                         int32_t normalSize, int32_t smallSize, int32_t* width, int32_t* height) {
  IterateModel* model = record->model;
  // Cell sizes hold for one font and one pair of sizes, so a change of any of them discards all of
  // them.
  if (font != model->font || normalSize != model->normalSize || smallSize != model->smallSize) {
    model->font = font;
    model->normalSize = normalSize;
    model->smallSize = smallSize;
    Iter_InvalidateAllCells(model);
  }
  if (!model->layoutValid) {
    const int32_t rows = model->m + 1;
    const int32_t columns = model->screenColumns;
    for (int32_t r = 1; r <= rows; ++r) {
      for (int32_t c = 1; c <= columns; ++c) {
        // After a single pick just the cells marked invalid are measured again; the others keep
        // their sizes.
        if (!Cell(model, c, r)->valid) LayoutCell(model, measure, context, c, r);
      }
    }
    // Summaries come after the cells they are taken from. Ascent and descent are maximised
    // separately, so that all texts of a row can share one baseline.
    for (int32_t r = 1; r <= rows; ++r) {
      IterCell* summary = Cell(model, 0, r);
      if (summary->valid) continue;
      summary->ascent = summary->descent = 0;
      for (int32_t c = 1; c <= columns; ++c) {
        summary->ascent = std::max(summary->ascent, Cell(model, c, r)->ascent);
        summary->descent = std::max(summary->descent, Cell(model, c, r)->descent);
      }
      summary->valid = 1;
    }
    for (int32_t c = 1; c <= columns; ++c) {
      IterCell* summary = Cell(model, c, 0);
      if (summary->valid) continue;
      summary->width = 0;
      for (int32_t r = 1; r <= rows; ++r) {
        summary->width = std::max(summary->width, Cell(model, c, r)->width);
      }
      summary->valid = 1;
    }
    model->totalHeight = 0;
    for (int32_t r = 1; r <= rows; ++r) {
      model->totalHeight += Cell(model, 0, r)->ascent + Cell(model, 0, r)->descent;
      // Gaps lie between rows and columns, not around the table. Columns 20, 30 and 40 wide make a
      // total of 90 plus two gaps of 10, which is 110.
      if (r > 1) model->totalHeight += kRowGap;
    }
    model->totalWidth = 0;
    for (int32_t c = 1; c <= columns; ++c) {
      model->totalWidth += Cell(model, c, 0)->width;
      if (c > 1) model->totalWidth += kColumnGap;
    }
    model->layoutValid = 1;
  }
  *width = model->totalWidth;
  *height = model->totalHeight;
}

// Adds up the summaries of the columns and rows before the cell, so the layout must be valid. With
// x = 0 and columns 20 and 30 wide, column 3 starts at 20 + 10 + 30 + 10 = 70.
IterCellRect Iter_CellRect(IterateModel* model, int32_t column, int32_t row, int32_t x, int32_t y) {
  int32_t left = x;
  for (int32_t c = 1; c < column; ++c) left += Cell(model, c, 0)->width + kColumnGap;
  int32_t top = y;
  for (int32_t r = 1; r < row; ++r) {
    top += Cell(model, 0, r)->ascent + Cell(model, 0, r)->descent + kRowGap;
  }
  IterCellRect rect{};
  rect.left = left;
  rect.top = top;
  rect.right = left + Cell(model, column, 0)->width;
  rect.bottom = top + Cell(model, 0, row)->ascent + Cell(model, 0, row)->descent;
  rect.baseline = top + Cell(model, 0, row)->ascent;
  // Centres the cell in its column. In a settable cell the text starts 3 further in, past the left
  // part of its padding of 5.
  rect.textX = left + (Cell(model, column, 0)->width - Cell(model, column, row)->width) / 2 +
               (Iter_IsSettableCell(model, column, row) ? 3 : 0);
  return rect;
}

int32_t Iter_HitMapCell(IterateRecord* record, int32_t px, int32_t py, int32_t select, int32_t x,
                        int32_t y) {
  IterateModel* model = record->model;
  // Without a valid layout the rectangles would come from stale summaries, so no cell is hit until
  // the table has been laid out.
  if (!model->layoutValid) return 0;
  for (int32_t c = 1; c <= model->screenColumns; ++c) {
    for (int32_t r = 1; r <= model->m + 1; ++r) {
      const IterCellRect rect = Iter_CellRect(model, c, r, x, y);
      // Edges belong to the cell, while a point in the gap between cells hits nothing.
      if (px < rect.left || px > rect.right || py < rect.top || py > rect.bottom) continue;
      if (!Iter_IsSettableCell(model, c, r)) return 0;
      // With select set, the answer is whether the current cell changed, so a hit on the current
      // cell gives 0; without it, any settable cell gives 1.
      return select ? Iter_SelectCell(record, c, r) : 1;
    }
  }
  return 0;
}
