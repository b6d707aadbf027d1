#include <cmath>
#include <cstring>
#include <vector>

#include "docio/files/legacy_expr.h"
#include "docio/files/legacy_internal.h"
#include "engine/base/geom_packed.h"
#include "engine/base/mem.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "measure/values/measure.h"
#include "text/text_objects.h"

namespace legacy {

// What an old measurement's sub-code measures: the stored type code and the
// parent arrangement.
struct OldMeasure {
  int16_t fileCode;
  int16_t arrangement;
};
constexpr OldMeasure kMeasureMap[20] = {
    {36, 0}, {37, 1}, {39, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 4}, {44, 4}, {45, 0}, {46, 0},
    {38, 1}, {47, 0}, {48, 0}, {47, 0}, {43, 0}, {44, 0}, {49, 0}, {50, 0}, {51, 0}, {43, 0}};
constexpr int32_t kOldCalculationSubCode = 12;

// One length-prefixed text of a measurement into text (NUL-terminated):
// `room` bytes follow the length byte on the other platform, the length
// itself on Windows.
ErrorCode ReadMeasureText(StreamHandle h, uint32_t room, char* text, uint32_t capacity) {
  uint8_t length = 0;
  ErrorCode status = Stream_Read(h, &length, 1);
  if (status != kErrNone) return status;
  const uint32_t stored = g_state.bigEndian ? room : length;
  uint8_t bytes[256] = {};
  status = Stream_Read(h, bytes, stored);
  if (status != kErrNone) return status;
  uint32_t n = length < stored ? length : stored;
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(text, bytes, n);
  text[n] = 0;
  return kErrNone;
}

// The x (which 0) or y coordinate, in the import's coordinate system, of the
// point that the calculation's parent `index` was built on: a hidden
// measurement, an equal one reused, appended to the calculation's parents.
ErrorCode CoordinateReadout(void* user, int32_t index, int32_t which, int32_t* added) {
  auto* parents = static_cast<ObjList*>(user);
  auto* parent = static_cast<SketchObject*>(ObjList_At(*parents, static_cast<uint32_t>(index)));
  if (!parent) return kErrDroppedObject;
  uint16_t n = 0;
  ObjList_GetCount(parent->parents, &n);
  if (!parent->parents || n != 2 || !g_state.system) return kErrDamaged;
  ObjList list = 0;
  if (!ObjList_Append(&list, ObjList_At(parent->parents, 0)) ||
      !ObjList_Append(&list, g_state.system)) {
    ObjList_Free(&list);
    return kErrOutOfMemory;
  }
  const int32_t type = CType_FromFileCode(which == 0 ? 65 : 66);
  const CreationDescriptor d{
      type, 0, kHiddenBySystem, kKindMeasurement, 1, ConstructionTypeTable[type].defaultClass, 0};
  ObjCreationStatus created = -1;
  SketchObject* readout = Obj_CreateFromDescriptor(&d, nullptr, list, 0, nullptr, &created, 1);
  if (!readout) return kErrOutOfMemory;
  Obj_Recompute(readout, nullptr, 1);
  if (!ObjList_Append(parents, readout)) return kErrOutOfMemory;
  ObjList_GetCount(*parents, &n);
  *added = n - 1;
  return kErrNone;
}

// Parents made for coordinate readouts may repeat one another or leave a
// parent that no token reads: each repeat is folded into its first
// occurrence and each unread parent removed, the references renumbered.
ErrorCode CleanParents(ObjList* parents, CalcToken* tokens, int32_t count) {
  uint16_t n = 0;
  ObjList_GetCount(*parents, &n);
  std::vector<SketchObject*> list;
  for (uint16_t i = 0; i < n; ++i) {
    list.push_back(static_cast<SketchObject*>(ObjList_At(*parents, i)));
  }
  const auto isValue = [](CalcToken t) { return (t & kCalcClassMask) == kCalcTokenValue; };
  for (size_t i = 0; i < list.size();) {
    size_t first = i;
    for (size_t j = 0; j < i && first == i; ++j) {
      if (list[j] == list[i]) first = j;
    }
    bool read = false;
    for (int32_t t = 0; t < count; ++t) {
      read = read || (isValue(tokens[t]) && (tokens[t] & kCalcIndexMask) == i);
    }
    if (first == i && read) {
      ++i;
      continue;
    }
    for (int32_t t = 0; t < count; ++t) {
      if (!isValue(tokens[t])) continue;
      size_t index = tokens[t] & kCalcIndexMask;
      if (index == i) index = first;
      if (index > i) --index;
      tokens[t] = static_cast<CalcToken>(kCalcTokenValue + index);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  ObjList cleaned = 0;
  for (SketchObject* o : list) {
    if (!ObjList_Append(&cleaned, o)) {
      ObjList_Free(&cleaned);
      return kErrOutOfMemory;
    }
  }
  ObjList_Free(parents);
  *parents = cleaned;
  return kErrNone;
}

// The calculation's old expression, its parents read ahead of their turn.
ErrorCode ReadExpression(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t head[6];
  ErrorCode status = ReadSwapped(h, head, g_state.bigEndian ? 6 : 5, kSwapWords);
  if (status != kErrNone) return status;
  uint8_t b[2];
  status = ReadSwapped(h, b, 2, kSwapWord);
  if (status != kErrNone) return status;
  const int32_t count = Codec_GetU16(b);
  if (count > kLegacyExprMaxCodes) return kErrDamaged;
  uint16_t codes[kLegacyExprMaxCodes];
  for (int32_t i = 0; i < count; ++i) {
    status = ReadSwapped(h, b, 2, kSwapWord);
    if (status != kErrNone) return status;
    codes[i] = Codec_GetU16(b);
  }
  int32_t parentCount = 0;
  if (r.parentCount() > 0) {
    const uint32_t at = Stream_Position(h);
    k->hasParents = true;
    status = ReadParents(h, r.parentCount(), 0, &k->parents);
    const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
    if (status != kErrNone) return status;
    if (back != kErrNone) return back;
    uint16_t n = 0;
    ObjList_GetCount(k->parents, &n);
    parentCount = n;
  }
  LegacyExprContext context{g_state.sketch->prefs.angleUnit,
                            g_state.sketch->prefs.distanceUnit,
                            g_state.bigEndian ? 72.0 : 96.0,
                            parentCount,
                            CoordinateReadout,
                            &k->parents};
  status =
      Legacy_ConvertExpression(codes, count, &context, &k->pending.tokens, &k->pending.tokenCount);
  if (status == kErrNone && context.parentCount > parentCount) {
    status = CleanParents(&k->parents, k->pending.tokens, k->pending.tokenCount);
  }
  return status;
}

// A measurement or a calculation: its sub-code, its texts, a calculation's
// expression; the value part its creation takes.
ErrorCode ReadMeasurement(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[8];
  ErrorCode status = Stream_Read(h, b, g_state.bigEndian ? 8 : 7);
  if (status != kErrNone) return status;
  const int32_t sub = b[4];
  bool known = true;
  if (k->fileCode != 0) {
    if (sub < 20) {
      k->fileCode = kMeasureMap[sub].fileCode;
      k->arrangement = kMeasureMap[sub].arrangement;
    } else {
      known = false;
    }
  } else if (sub != kOldCalculationSubCode) {
    known = false;
  }
  char texts[3][256];
  static constexpr uint32_t kRooms[3] = {255, 251, 251};
  for (int i = 0; i < 3; ++i) {
    status = ReadMeasureText(h, kRooms[i], texts[i], sizeof texts[i]);
    if (status != kErrNone) return status;
  }
  if (!known) return kErrDroppedObject;
  if (texts[2][0]) g_state.skippedData = true;
  char* kept = texts[1];
  size_t length = std::strlen(kept);
  while (length > 0 && (kept[length - 1] == ' ' || kept[length - 1] == '=')) kept[--length] = 0;
  const int32_t type = CType_FromFileCode(static_cast<uint32_t>(k->fileCode));
  if (k->fileCode != 0) {
    if (type >= kCTypeCount) return kErrDroppedObject;
    k->kind = ConstructionTypeTable[type].kind;
  } else {
    k->kind = kKindCalculation;
  }
  bool notLabel = b[6] != 0;
  if (k->kind == kKindCalculation) {
    k->pending.expressionType = kCalcExprCalculation;
    status = ReadExpression(h, r, k);
    if (status != kErrNone) return status;
    notLabel = notLabel || r.bytes[115] != 0;
  }
  const TextStyle style = StyleFromFont(Codec_GetU16(r.bytes + 22), Codec_GetU16(r.bytes + 26));
  if (!TextBox_NewCaptionRecord(&k->pending.value.caption, &style, r.left(), r.top())) {
    Mem_Free(k->pending.tokens);
    k->pending.tokens = nullptr;
    return kErrOutOfMemory;
  }
  k->hasCaption = true;
  k->pending.value.captionMode = kCaptionModeGenerated;
  if (length > 0 && !notLabel) {
    k->hasLabelText = true;
    std::memcpy(k->labelText, kept, length + 1);
    k->pending.value.captionMode = kCaptionModeLabel;
  }
  // The precision (distances, angles, other values) of the measure's unit
  // kind; a calculation's is known only once compiled: the other values'.
  const int32_t row = type < kCTypeCount ? ConstructionTypeTable[type].measureRow : kMeasureNone;
  const bool measured = k->kind == kKindMeasurement && row >= 0 && row < kMeasureCount;
  const int32_t lengths = measured ? MeasureTable[row].lengthExponent : 0;
  const int32_t angles = measured ? MeasureTable[row].angleExponent : 0;
  const int32_t* precision = g_state.sketch->prefs.precision;
  k->pending.value.precision = (lengths == 0) == (angles == 0) ? precision[2]
                               : lengths != 0                  ? precision[0]
                                                               : precision[1];
  return kErrNone;
}

constexpr uint8_t kSwapButtonHead[] = {2, 1, 1, 2, 0};
constexpr uint8_t kSwapAnimateEntry[] = {2, 4, 3, 2, 0};
constexpr uint32_t kOldButtonHeadBytes = 10;
constexpr uint32_t kOldAnimateEntryBytes = 16;
constexpr int32_t kMotionRecordWords = 8;  // per target of an animate button

// One target of an old animate button: its motion record, the target and
// its path. 9 for codes without a meaning or objects not imported.
ErrorCode ReadAnimateEntry(StreamHandle h, KindResult* k, SketchObject** target,
                           SketchObject** path) {
  uint8_t b[kOldAnimateEntryBytes];
  const ErrorCode status = ReadSwapped(h, b, kOldAnimateEntryBytes, kSwapAnimateEntry);
  if (status != kErrNone) return status;
  const uint32_t targetNumber = Codec_GetU32(b), pathNumber = Codec_GetU32(b + 4);
  const int32_t speed = b[14], direction = b[15];
  if (speed > 2 || direction > 2) return kErrDroppedObject;
  const auto object = [](uint32_t n) {
    return n >= 1 && n <= static_cast<uint32_t>(g_state.objectCount) ? g_state.objects[n] : nullptr;
  };
  *target = object(targetNumber);
  *path = object(pathNumber);
  if (!*target || !*path) return kErrDroppedObject;
  // The motion record of the target: its direction (forward, back and
  // forth, forward once) in the flags, its speed, and the default range of
  // 0 to 100.
  static constexpr uint32_t kDirections[3] = {0, 2u << 28, 0x80000000u};
  static constexpr double kSpeeds[3] = {1.0, 3.0, 5.0};
  uint32_t settings[kMotionRecordWords] = {};
  settings[0] = kDirections[direction];
  settings[1] = Geom_PackFloat32(kSpeeds[speed]);
  settings[3] = Geom_PackFloat32(0);
  settings[4] = Geom_PackFloat32(100);
  for (uint32_t w : settings) {
    if (!ObjList_AppendWord(&k->data, w)) return kErrOutOfMemory;
  }
  if (!ObjList_Append(&k->parents, *target)) return kErrOutOfMemory;
  return kErrNone;
}

constexpr int32_t kActionAnimate = 2, kActionMove = 3, kActionPresent = 7;
constexpr int16_t kMoveFast = 2, kMoveAtOnce = 3;
constexpr int16_t kPresentAllAtOnce = 0, kPresentInOrder = 1;
constexpr int16_t kPresentEndTenths = 600;  // as a new presentation ends: after a minute
constexpr uint32_t kDirectionMask = 7u << 28;
constexpr uint32_t kBackAndForth = 2u << 28;

// The objects one conversion made, destroyed again when it fails.
struct Made {
  std::vector<SketchObject*> objects;
  SketchObject* Keep(SketchObject* o, bool hide) {
    if (!o) return nullptr;
    objects.push_back(o);
    if (hide) Obj_ApplyHidden(o, kHiddenBySystem, 0);
    return o;
  }
  void Undo() {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) Obj_DestroyWithDependants(*it);
    objects.clear();
  }
};

ObjList ListOf(std::initializer_list<SketchObject*> objects) {
  ObjList list = 0;
  for (SketchObject* o : objects) {
    if (!ObjList_Append(&list, o)) {
      ObjList_Free(&list);
      return 0;
    }
  }
  return list;
}

ObjList WordsOf(const uint32_t* words, uint32_t n) {
  ObjList list = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (!ObjList_AppendWord(&list, words[i])) {
      ObjList_Free(&list);
      return 0;
    }
  }
  return list;
}

// A button over its targets (the list is the creator's in every case).
SketchObject* MakeButton(int32_t action, int16_t option, int16_t second, ObjList targets,
                         ObjList data, int32_t x, int32_t y) {
  if (!targets) {
    ObjList_Free(&data);
    return nullptr;
  }
  ButtonKindData b{action, 0, option, second, nullptr, x, y};
  const CreationDescriptor d{kTypeActionButton,
                             0,
                             kHiddenShown,
                             kKindButton,
                             1,
                             ConstructionTypeTable[kTypeActionButton].defaultClass,
                             0};
  ObjCreationStatus created = -1;
  SketchObject* o = Obj_CreateFromDescriptor(&d, &b, targets, data, nullptr, &created, 0);
  if (o) Obj_Recompute(o, nullptr, 1);
  return o;
}

// The old program animated any point along any path; this one animates
// points on their own paths. Point P is taken along path C by a hidden
// point Q on C: Q jumps to P, P to a place beside Q (so that the move that
// follows has somewhere to go), then Q runs along C with P following it.
// The sequence's button, or null (what was made destroyed) when memory ran
// out.
SketchObject* AnimateAlongPath(SketchObject* p, SketchObject* c, const uint32_t* settings,
                               int32_t x, int32_t y, Made* made) {
  const int32_t pathClass = ObjectClassTable[c->objClass].pathClass;
  const PathClass& pc = PathClassTable[pathClass];
  uint32_t stored[8] = {};
  double place[2] = {0, 0};
  if (pc.randomPoint) {
    const ShortRect rect = g_state.sketch->visibleRect;
    pc.randomPoint(c, 0, &rect, stored, place);
  }
  const uint32_t words = pc.storedWords > 0 && pc.storedWords <= 8 ? pc.storedWords : 0;
  const CreationDescriptor onPath{kTypePointOnPath, 0, kHiddenShown, kKindPoint, 1, kClassPoint, 0};
  ObjCreationStatus created = -1;
  SketchObject* q =
      made->Keep(Obj_CreateFromDescriptor(&onPath, nullptr, ListOf({c}), WordsOf(stored, words),
                                          nullptr, &created, 0),
                 true);
  if (!q) return nullptr;
  Obj_Recompute(q, nullptr, 1);
  // Beside Q by a thousandth of a pixel right and up.
  uint32_t shift[12] = {};
  const double tiny = 0.001;
  for (int32_t i = 0; i < 2; ++i) {
    std::memcpy(shift + 6 * i, &tiny, 8);
    std::memcpy(shift + 6 * i + 2, &tiny, 8);
  }
  const int32_t translation = CType_FromFileCode(17);
  const CreationDescriptor moved{translation, 0, kHiddenShown, kKindPoint, 1, kClassPoint, 0};
  SketchObject* r = made->Keep(Obj_CreateFromDescriptor(&moved, nullptr, ListOf({q}),
                                                        WordsOf(shift, 12), nullptr, &created, 0),
                               true);
  if (!r) return nullptr;
  Obj_Recompute(r, nullptr, 1);
  SketchObject* b1 =
      made->Keep(MakeButton(kActionMove, kMoveAtOnce, 0, ListOf({q, p}), 0, x, y), true);
  SketchObject* b2 =
      b1 ? made->Keep(MakeButton(kActionMove, kMoveAtOnce, 0, ListOf({p, r}), 0, x, y), true)
         : nullptr;
  if (!b2) return nullptr;
  uint32_t motion[kMotionRecordWords];
  std::memcpy(motion, settings, sizeof motion);
  // On a path with ends a run forward would stop at the first end.
  const bool ends = pc.endKind && pc.endKind(c) != 0;
  if (ends && (motion[0] & kDirectionMask) != kBackAndForth) {
    motion[0] = (motion[0] & ~kDirectionMask) | kBackAndForth;
  }
  SketchObject* b3 = made->Keep(
      MakeButton(kActionAnimate, 0, 0, ListOf({q}), WordsOf(motion, kMotionRecordWords), x, y),
      true);
  SketchObject* b4 =
      b3 ? made->Keep(MakeButton(kActionMove, kMoveFast, 0, ListOf({p, q}), 0, x, y), true)
         : nullptr;
  SketchObject* b5 = b4 ? made->Keep(MakeButton(kActionPresent, kPresentAllAtOnce,
                                                kPresentEndTenths, ListOf({b3, b4}), 0, x, y),
                                     true)
                        : nullptr;
  return b5 ? made->Keep(
                  MakeButton(kActionPresent, kPresentInOrder, 0, ListOf({b1, b2, b5}), 0, x, y),
                  true)
            : nullptr;
}

// An animation of points not all on their own paths: each target becomes a
// hidden button of its own (an animation of a point on its path, or the
// sequence that takes it along its path), and the button of the record
// presents them all at once. 9 for a path that is no path, 100 when memory
// ran out (nothing made stays).
ErrorCode SplitAnimateButton(const OldRecord& r, const std::vector<SketchObject*>& targets,
                             const std::vector<SketchObject*>& paths, KindResult* k) {
  for (SketchObject* path : paths) {
    const int32_t pathClass = ObjectClassTable[path->objClass].pathClass;
    if (pathClass < 0 || pathClass >= kPathClassCount) return kErrDroppedObject;
  }
  Made made;
  std::vector<SketchObject*> parts;
  for (size_t i = 0; i < targets.size(); ++i) {
    uint32_t settings[kMotionRecordWords];
    for (int32_t w = 0; w < kMotionRecordWords; ++w) {
      settings[w] = ObjList_GetWord(k->data, static_cast<uint32_t>(i * kMotionRecordWords + w));
    }
    SketchObject* target = targets[i];
    SketchObject* part = nullptr;
    if (target->type == kTypePointOnPath && ObjList_At(target->parents, 0) == paths[i]) {
      part = made.Keep(MakeButton(kActionAnimate, 0, 0, ListOf({target}),
                                  WordsOf(settings, kMotionRecordWords), r.left(), r.top()),
                       true);
    } else {
      part = AnimateAlongPath(target, paths[i], settings, r.left(), r.top(), &made);
    }
    if (!part) {
      made.Undo();
      return kErrOutOfMemory;
    }
    parts.push_back(part);
  }
  ObjList list = 0;
  for (SketchObject* part : parts) {
    if (!ObjList_Append(&list, part)) {
      ObjList_Free(&list);
      made.Undo();
      return kErrOutOfMemory;
    }
  }
  SketchObject* button =
      MakeButton(kActionPresent, kPresentAllAtOnce, kPresentEndTenths, list, 0, r.left(), r.top());
  if (!button) {
    made.Undo();
    return kErrOutOfMemory;
  }
  ObjList_Free(&k->parents);
  ObjList_Free(&k->data);
  k->hasParents = false;
  k->finished = button;
  return kErrNone;
}

// An action button: its action, its options and, for an animation, its
// targets with their motions. The entries must lie inside the button's
// stated size; what follows them to that size is passed over.
ErrorCode ReadButton(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[4];
  ErrorCode status = ReadSwapped(h, b, 4, kSwapLength);
  if (status != kErrNone) return status;
  const uint32_t length = Codec_GetU32(b);
  if (length < kOldButtonHeadBytes) return kErrDamaged;
  uint8_t head[kOldButtonHeadBytes];
  status = ReadSwapped(h, head, kOldButtonHeadBytes, kSwapButtonHead);
  if (status != kErrNone) return status;
  uint32_t remaining = length - kOldButtonHeadBytes;
  const int32_t code = head[0];
  const uint16_t word = Codec_GetU16(head + 2);
  // Move, show, hide, animate, presentation; links to pages and files are
  // not imported.
  static constexpr int32_t kActions[5] = {3, 1, 0, 2, 7};
  if (code > 4) {
    status = Skip(h, remaining);
    return status != kErrNone ? status : kErrDroppedObject;
  }
  k->button = ButtonKindData{kActions[code], 0, 0, 0, nullptr, r.left(), r.top()};
  if (code == 1 || code == 4) k->button.option = 1;
  if (code == 0) {
    k->button.option = static_cast<int16_t>(word >> 8);
    k->button.second = 1;
  }
  if (code == 3) {
    const uint32_t n = word;
    if (n == 0 || uint64_t{n} * kOldAnimateEntryBytes > remaining) return kErrDamaged;
    k->hasParents = true;
    bool alongPaths = true;
    std::vector<SketchObject*> targets, paths;
    for (uint32_t i = 0; i < n; ++i) {
      SketchObject *target = nullptr, *path = nullptr;
      status = ReadAnimateEntry(h, k, &target, &path);
      if (status == kErrOutOfMemory || (status != kErrNone && status != kErrDroppedObject)) {
        return status;
      }
      remaining -= kOldAnimateEntryBytes;
      if (status == kErrDroppedObject) {
        const ErrorCode skip = Skip(h, remaining);
        return skip != kErrNone ? skip : kErrDroppedObject;
      }
      if (target->type != kTypePointOnPath || ObjList_At(target->parents, 0) != path) {
        alongPaths = false;
      }
      targets.push_back(target);
      paths.push_back(path);
    }
    if (!alongPaths) {
      status = Skip(h, remaining);
      return status != kErrNone ? status : SplitAnimateButton(r, targets, paths, k);
    }
  }
  k->hasButton = true;
  return Skip(h, remaining);
}

// A coordinate system: defined again, as the old program did, from its
// parents selected (the origin, a unit point or circle); the axes that
// definition makes stand for the old axes that follow.
ErrorCode ReadCoordSystem(StreamHandle h, const OldRecord& r, KindResult* k) {
  ErrorCode status = Skip(h, 16);
  if (status != kErrNone) return status;
  ObjList parents = 0;
  const uint32_t at = Stream_Position(h);
  status = ReadParents(h, r.parentCount(), 0, &parents);
  const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
  if (status == kErrNone) status = back;
  int32_t flags = 0;
  switch (r.constructionCode()) {
    case 50:
      flags = 17;  // from the origin and a unit point
      break;
    case 51:
      flags = 8;  // from a unit circle
      break;
    case 55:
    case 56:
      flags = 3;  // from the origin and a distance
      break;
    default:
      break;
  }
  if (status == kErrNone && (flags == 0 || !g_hooks || g_state.system)) {
    status = kErrDroppedObject;
  }
  if (status != kErrNone) {
    ObjList_Free(&parents);
    return status;
  }
  Sel_Clear();
  uint16_t n = 0;
  ObjList_GetCount(parents, &n);
  for (int32_t i = n - 1; i >= 0; --i) {
    Sel_Add(static_cast<SketchObject*>(ObjList_At(parents, static_cast<uint32_t>(i))));
  }
  ObjList_Free(&parents);
  SketchObject* system =
      g_hooks->defineCoordSystem(flags, g_state.polarGrid ? kGridPolar : kGridSquare);
  Sel_Clear();
  if (!system) return kErrOutOfMemory;
  if (r.hidden()) Obj_ApplyHidden(system, kHiddenByUser, 0);
  system->lineWeight = 0;
  g_state.system = system;
  g_state.axes[0] = static_cast<SketchObject*>(ObjList_At(system->parents, 0));
  g_state.axes[1] = static_cast<SketchObject*>(ObjList_At(system->parents, 1));
  k->finished = system;
  return kErrNone;
}

// An axis of the coordinate system made before: the first for code 52,
// else the second; its label's place along it from the old one's.
ErrorCode ReadAxis(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[30];
  const ErrorCode status = ReadSwapped(h, b, 30, kSwapStraight);
  if (status != kErrNone) return status;
  const bool first = r.constructionCode() == 52;
  SketchObject* axis = g_state.system ? g_state.axes[first ? 0 : 1] : nullptr;
  if (!axis || axis->kind != kKindAxis) return kErrDroppedObject;
  double anchor;
  const uint64_t bits = Codec_GetU32(b + 16) | (uint64_t{Codec_GetU32(b + 20)} << 32);
  std::memcpy(&anchor, &bits, sizeof anchor);
  if (!std::isfinite(anchor)) anchor = 0.5;
  const double scale = first ? 2 : -2;
  k->hasLabelPlace = true;
  k->labelAnchor = (anchor - 0.5) * scale + 0.5;
  k->labelX = GetS16(b + 24);
  k->labelY = GetS16(b + 26);
  Obj_SetHidden(axis, r.hidden() ? kHiddenByUser : kHiddenShown, 0);
  k->finished = axis;
  return kErrNone;
}

// A locus: its path, driver and traced object are its first, second and
// last parent numbers, read ahead; its parent list is the one the Locus
// command builds for them. Its range and ends come from the path; its
// samples and whether they are joined are set once it is made.
ErrorCode ReadLocus(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[6];
  ErrorCode status = ReadSwapped(h, b, 6, kSwapWords);
  if (status != kErrNone) return status;
  if (r.parentCount() < 3) return kErrDamaged;
  ObjList numbers = 0;
  const uint32_t at = Stream_Position(h);
  status = ReadParents(h, r.parentCount(), 0, &numbers);
  const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
  if (status == kErrNone) status = back;
  uint16_t n = 0;
  ObjList_GetCount(numbers, &n);
  if (status == kErrNone && (n < 3 || !g_hooks || !g_hooks->locusParents)) {
    status = kErrDroppedObject;
  }
  if (status != kErrNone) {
    ObjList_Free(&numbers);
    return status;
  }
  auto* path = static_cast<SketchObject*>(ObjList_At(numbers, 0));
  auto* driver = static_cast<SketchObject*>(ObjList_At(numbers, 1));
  auto* traced = static_cast<SketchObject*>(ObjList_At(numbers, n - 1u));
  ObjList_Free(&numbers);
  int32_t made = 0;
  k->parents = g_hooks->locusParents(traced, driver, path, &made);
  if (!k->parents) return made ? kErrOutOfMemory : kErrDroppedObject;
  k->hasParents = true;
  const int32_t stored = Codec_GetU16(b + 2);
  k->continuous = b[5] != 0;
  k->samples = k->continuous && stored >= 40 && stored <= 99 ? 300 : stored;
  k->fileCode = 35;
  return kErrNone;
}

// Arrangements 7 and 8: a line at the value list[0] along an axis of the
// coordinate system list[1] (x = value for 7, y = value for 8) stands on
// two hidden points, the value's place on the axis and that place moved by
// 100 pixels across it; they replace the first two entries. The zero the
// place takes for its other coordinate is one parameter for the import.
ErrorCode BuildScaledHelpers(SketchObject** list, bool xIsValue) {
  if (!g_state.zero) {
    PendingExpression pending{};
    if (!Calc_InitZeroExpression(&pending, kCalcExprCalculation)) return kErrOutOfMemory;
    const CreationDescriptor d{kTypeFree,       0, kHiddenBySystem, kKindCalculation, 1,
                               kClassParameter, 0};
    ObjCreationStatus created = -1;
    g_state.zero = Obj_CreateFromDescriptor(&d, &pending, 0, 0, nullptr, &created, 0);
    if (!g_state.zero) return kErrOutOfMemory;
    Obj_Recompute(g_state.zero, nullptr, 1);
  }
  SketchObject* value = list[0];
  SketchObject* system = list[1];
  ObjList parents = 0;
  for (SketchObject* o :
       {xIsValue ? value : g_state.zero, xIsValue ? g_state.zero : value, system}) {
    if (!ObjList_Append(&parents, o)) {
      ObjList_Free(&parents);
      return kErrOutOfMemory;
    }
  }
  ObjCreationStatus created = -1;
  SketchObject* place = Obj_Create(CType_FromFileCode(69), nullptr, parents, 0, 1, 0, &created);
  if (!place) return kErrDroppedObject;
  Obj_ApplyHidden(place, kHiddenBySystem, 0);
  // Across the axis: {0, 100} for a line x = value, {100, 0} for y = value.
  ObjList data = 0;
  for (double pixels : {xIsValue ? 0.0 : 100.0, xIsValue ? 100.0 : 0.0}) {
    uint32_t words[6] = {};
    std::memcpy(words, &pixels, 8);
    std::memcpy(words + 2, &pixels, 8);
    for (uint32_t w : words) {
      if (!ObjList_AppendWord(&data, w)) {
        ObjList_Free(&data);
        return kErrOutOfMemory;
      }
    }
  }
  ObjList of = 0;
  if (!ObjList_Append(&of, place)) {
    ObjList_Free(&data);
    return kErrOutOfMemory;
  }
  SketchObject* moved = Obj_Create(CType_FromFileCode(17), nullptr, of, data, 1, 0, &created);
  if (!moved) return kErrDroppedObject;
  Obj_ApplyHidden(moved, kHiddenBySystem, 0);
  list[0] = place;
  list[1] = moved;
  return kErrNone;
}

}  // namespace legacy
