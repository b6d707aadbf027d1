#include "interact/buttons.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/alert.h"
#include "engine/base/geom_packed.h"
#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/button_hooks.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/anim.h"
#include "interact/anim_settings.h"
#include "interact/cmd_state.h"
#include "interact/edit_commands.h"
#include "interact/links.h"
#include "interact/motion.h"
#include "interact/prop_sheet.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/text_run.h"
#include "platform/host.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/captions.h"
#include "text/fmt.h"
#include "text/labels.h"

namespace {

constexpr int32_t kLabelGroup = 18;
enum : int32_t {
  kItemHide = 0,
  kItemShow = 1,
  kItemAnimate = 2,
  kItemAnimateNamed = 3,
  kItemMove = 4,
  kItemMovePair = 5,
  kItemScroll = 6,
  kItemLink = 7,
  kItemLinkPage = 8,
  kItemLinkUrl = 9,
  kItemPresentMany = 10,
  kItemPresentOne = 11,
  kItemPresentSequence = 12,
  kItemFirstWordPair = 13,  // hide and show words: four pairs from here
  kItemWordPairs = 4,
};

// The layout's metrics besides the face's named ones.
constexpr int32_t kMetricButtonBottom = 31;
constexpr int32_t kMetricButtonRight = 32;
constexpr int32_t kMetricButtonLabelGap = 35;

constexpr int32_t kScrollSteps = 8;
constexpr int32_t kTenthMs = 100;
constexpr int16_t kDefaultEndTenths = 600;  // a presentation ends after a minute
constexpr int16_t kHideShowDefault = kButtonSelectShown | kButtonFade | kButtonToggle;
constexpr double kAnimateDefaultSpeed = 3.0;
constexpr double kShortSettingsSpeeds[3] = {1.0, 3.0, 5.0};
constexpr uint32_t kShortDirectionMask = 0xF0000000u;
constexpr uint32_t kShortPresetMask = 0x0FFFFFFFu;
constexpr double kShortSettingsStep = 0.01;
constexpr int32_t kOldDocumentVersion = 3;
constexpr int32_t kHandheldLastAction = kButtonLinkPage;
// Redraw steps an instant move inside a presentation may take to arrive.
constexpr int32_t kInstantMoveSteps = 1000;
// Due presentations one poll handles at most: a pause of 0 tenths is due at
// once again, and the redraw task must get its turn.
constexpr int32_t kPollLimit = 256;
constexpr int32_t kLastNamedClass = 68;
constexpr int32_t kLabelLevelOwn = 3;
constexpr int32_t kStateDefault = kLabelStateSequence;
constexpr int32_t kStateComposed = kLabelStateComposedOwn;
constexpr int32_t kFadeOut = 0;
constexpr int32_t kFadeIn = 3;

// Performing below a document's opening: link buttons are left alone.
int32_t g_automatic = 0;

ButtonObject* B(SketchObject* o) {
  return Obj_KindRecord<ButtonObject>(o);
}
const ButtonObject* B(const SketchObject* o) {
  return Obj_KindRecord<ButtonObject>(o);
}

bool IsButton(const SketchObject* o) {
  return o && o->kind == kKindButton;
}

SketchObject** Targets(const SketchObject* b, uint16_t* count) {
  *count = 0;
  return Obj_Parents(b, count);
}

uint16_t TargetCount(const SketchObject* b) {
  uint16_t n = 0;
  Targets(b, &n);
  return n;
}

bool InSequence(const SketchObject* b) {
  return (B(b)->option & kPresentInSequence) != 0;
}

bool EndsWithFirst(const SketchObject* b) {
  return (B(b)->option & (kPresentEndWithFirst | kPresentEndAfterTime)) == kPresentEndWithFirst;
}

bool EndsAfterTime(const SketchObject* b) {
  return (B(b)->option & (kPresentEndWithFirst | kPresentEndAfterTime)) == kPresentEndAfterTime;
}

// ---------------------------------------------------------------- queue

void Unqueue(SketchObject* b) {
  ButtonObject* k = B(b);
  if (k->nextQueued == kObjUnlinked) return;
  Sketch* sketch = g_CurrentSketch;
  if (sketch) {
    for (SketchObject** link = &sketch->runningButtons; *link; link = &B(*link)->nextQueued) {
      if (*link == b) {
        *link = k->nextQueued;
        break;
      }
    }
  }
  k->nextQueued = kObjUnlinked;
  k->deadline = 0;
}

void Schedule(SketchObject* b, int32_t tenths) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  Unqueue(b);
  Deadline due = 0;
  Win_SetDeadline(&due, static_cast<uint32_t>(tenths > 0 ? tenths : 0) * kTenthMs);
  ButtonObject* k = B(b);
  k->deadline = static_cast<int64_t>(due);
  k->nextQueued = nullptr;
  SketchObject** link = &sketch->runningButtons;
  while (*link) link = &B(*link)->nextQueued;
  *link = b;
  Sketch_StartRedrawTask(sketch);
}

ErrorCode StepPresentation(SketchObject* b);
void StopPresentation(SketchObject* b);

// ----------------------------------------------------------- performing

ErrorCode PerformHideShow(SketchObject* b, SketchObject* caller) {
  ButtonObject* k = B(b);
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  if (n == 0) return kErrNone;
  const bool show = k->actionKind == kButtonShow;
  const bool fade = (k->option & kButtonFade) && !(caller && !InSequence(caller));
  // The targets that change, the last first.
  ObjList changing = 0;
  if (!ObjList_New(n, 0, &changing)) return kErrOutOfMemory;
  for (int32_t i = n - 1; i >= 0; --i) {
    SketchObject* t = targets[i];
    const bool shown = t->hiddenState == kHiddenShown;
    if (show != shown && ObjList_IndexOf(changing, t) < 0) ObjList_Append(&changing, t);
  }
  ErrorCode result = kErrNone;
  uint16_t count = 0;
  ObjList_GetCount(changing, &count);
  if (count > 0) {
    bool applied = false;
    if (fade) {
      Sel_Clear();
      if (show) {
        for (uint16_t i = 0; i < count; ++i) {
          Obj_SetHidden(static_cast<SketchObject*>(ObjList_At(changing, i)), kHiddenShown, 0);
        }
        applied = true;
      }
      EditCmd_FlashObjects(Sel_ArrayToChain(changing), show ? kFadeIn : kFadeOut, caller ? 1 : 0);
    }
    const UndoHeader header{show ? kUndoLabelShow : kUndoLabelHide, kUndoFormFromSelection, 0,
                            nullptr};
    result = Undo_RecordObjectChain(&header, Sel_ArrayToChain(changing), applied ? 0 : 1);
  }
  ObjList_Free(&changing);
  if (show && (k->option & kButtonSelectShown)) {
    for (uint16_t i = 0; i < n; ++i) {
      if (targets[i]->exists && targets[i]->hiddenState == kHiddenShown) Sel_Add(targets[i]);
    }
  } else {
    Sel_Clear();
  }
  return result;
}

ErrorCode PerformAnimate(SketchObject* b) {
  if (Button_IsRunning(b)) {
    Motion_StopMotionsOfButton(b);
    return kErrNone;
  }
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  if (n == 0) return kErrOutOfMemory;
  Anim_RefreshTargetUnits(b);
  SketchObject* first = nullptr;
  for (int32_t i = n - 1; i >= 0; --i) {
    targets[i]->scratch = first;
    first = targets[i];
  }
  Motion* chain = Anim_BuildMotions(first);
  for (SketchObject* o = first; o;) {
    SketchObject* next = o->scratch;
    o->scratch = kObjUnlinked;
    o = next;
  }
  if (!chain) return kErrOutOfMemory;
  Anim_ApplyButtonSettings(chain, b->parents, b->data);
  SketchObject* selection = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  ErrorCode result = kErrNone;
  int32_t anyNew = 0;
  while (chain) {
    Motion* m = chain;
    chain = m->scratchNext;
    m->scratchNext = kMotionUnlinked;
    int32_t newTarget = 0;
    const ErrorCode code = Motion_Start(m, b, &newTarget);
    if (code != kErrNone && result == kErrNone) result = code;
    anyNew |= newTarget;
  }
  if (anyNew) {
    const UndoHeader label{kUndoLabelMotion, kUndoFormFromSelection, 0, nullptr};
    Motion_SaveUndoSnapshot(&label, selection);
  }
  return result == kErrPathMissing ? kErrNone : result;
}

ErrorCode PerformMove(SketchObject* b) {
  if (Button_IsRunning(b)) {
    Motion_StopMotionsOfButton(b);
    return kErrNone;
  }
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  const int32_t pairs = n / 2;
  if (pairs == 0) return kErrNone;
  auto** points = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * 2 * pairs, 0));
  if (!points) return kErrOutOfMemory;
  SketchObject** destinations = points + pairs;
  for (int32_t i = 0; i < pairs; ++i) {
    points[i] = targets[2 * i];
    destinations[i] = targets[2 * i + 1];
  }
  const ButtonObject* k = B(b);
  const ErrorCode result = Move_StartMotions(points, destinations, pairs, k->option, b,
                                             (k->second & kButtonMoveToFirstPlace) == 0);
  Mem_Free(points);
  return result;
}

int32_t Interpolate(int32_t from, int32_t to, int32_t k) {
  // Divided per coordinate with truncation toward zero.
  return (from * (kScrollSteps - k) + to * k) / kScrollSteps;
}

ErrorCode PerformScroll(SketchObject* b) {
  Sketch* sketch = g_CurrentSketch;
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  if (!sketch || n == 0 || targets[0]->kind != kKindPoint) return kErrNone;
  SketchObject* p = targets[0];
  const int32_t sx = sketch->visibleRect.left;
  const int32_t sy = sketch->visibleRect.top;
  for (int32_t k = 1; k <= kScrollSteps && p->exists; ++k) {
    const PointObject* point = Obj_KindRecord<PointObject>(p);
    int32_t dx = Geom_ToPixel(point->x);
    int32_t dy = Geom_ToPixel(point->y);
    if (B(b)->option == 1) {
      ViewBuf_SyncVisibleRect(sketch);
      dx -= (sketch->visibleRect.right - sketch->visibleRect.left) / 2;
      dy -= (sketch->visibleRect.bottom - sketch->visibleRect.top) / 2;
    }
    Host_ScrollSketchTo(static_cast<int16_t>(Interpolate(sx, dx, k)),
                        static_cast<int16_t>(Interpolate(sy, dy, k)));
    Sketch_RedrawNow(1);
  }
  return kErrNone;
}

bool Automatic(const SketchObject* caller) {
  return g_automatic > 0 || (caller && B(caller)->automatic);
}

ErrorCode PerformLinkPage(SketchObject* b, SketchObject* caller) {
  if (caller) {
    uint16_t n = 0;
    SketchObject** targets = Targets(caller, &n);
    const bool last = n > 0 && targets[n - 1] == b;
    if (!InSequence(caller) || !last) return kErrLinkInPresentation;
  }
  if (Automatic(caller)) return kErrNone;
  const ButtonObject* k = B(b);
  int32_t index = -1;
  const auto id = static_cast<uint16_t>(k->targetPage);
  if (k->targetPage == 0 || !Doc_FindPageById(g_CurrentContainer, id, &index)) {
    return kErrNoSuchPage;
  }
  const ErrorCode code = Doc_GoToPageAndPress(index, k->second);
  return code == kErrNoSuchButton ? kErrNone : code;
}

ErrorCode PerformLinkUrl(SketchObject* b, SketchObject* caller) {
  if (caller) return kErrUrlInPresentation;
  if (Automatic(caller)) return kErrNone;
  const char* url = B(b)->url;
  if (!url || !*url) return kErrUrlNotOpened;
  return Link_OpenFromDocument(url);
}

ErrorCode PerformPresentation(SketchObject* b) {
  ButtonObject* k = B(b);
  if (Button_IsRunning(b)) {
    StopPresentation(b);
    return kErrNone;
  }
  if (k->option & kPresentDeselect) Sel_Clear();
  if (k->option & kPresentStopMotions) Motion_Stop(0);
  if ((k->option & kPresentEraseTraces) && g_CurrentSketch &&
      !Geom_RectIsEmpty(&g_CurrentSketch->traceBounds)) {
    Win_CmdRedrawViews();
  }
  if (InSequence(b)) {
    k->targetPage = 0;
    const ErrorCode result = StepPresentation(b);
    return Button_IsRunning(b) ? kErrNone : result;
  }
  ErrorCode result = kErrNone;
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  for (uint16_t i = 0; i < n && IsButton(targets[i]); ++i) {
    SketchObject* t = targets[i];
    if (Button_IsRunning(t)) Button_PerformWithin(t, B(t)->caller);
    const ErrorCode code = Button_PerformWithin(t, b);
    if (code != kErrNone && result == kErrNone) result = code;
    const ButtonObject* tk = B(t);
    for (int32_t step = 0; step < kInstantMoveSteps && tk->actionKind == kButtonMove &&
                           tk->option == kButtonMoveAtOnce && tk->runCount > 0;
         ++step) {
      Sketch_RedrawNow(1);
    }
  }
  if (Button_IsRunning(b) && EndsAfterTime(b)) Schedule(b, k->second);
  return result;
}

// A sequence goes on until a target keeps running or a pause comes.
ErrorCode StepPresentation(SketchObject* b) {
  ButtonObject* k = B(b);
  if (!Button_IsRunning(b)) Button_AddRun(b);
  ErrorCode result = kErrNone;
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  while (k->targetPage < n) {
    SketchObject* t = targets[k->targetPage++];
    if (IsButton(t)) {
      const ErrorCode code = Button_PerformWithin(t, b);
      if (code != kErrNone && result == kErrNone) result = code;
    }
    if (k->runCount > 1) return result;
    if (k->second > 0 && k->targetPage < n) {
      Schedule(b, k->second);
      return result;
    }
  }
  if (k->runCount == 1) StopPresentation(b);
  return result;
}

void StopPresentation(SketchObject* b) {
  ButtonObject* k = B(b);
  const bool endFirst = !InSequence(b) && EndsWithFirst(b);
  if (endFirst) k->option &= ~kPresentEndWithFirst;
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  if (InSequence(b)) k->targetPage = n;
  for (uint16_t i = 0; i < n; ++i) {
    if (IsButton(targets[i]) && B(targets[i])->caller == b) Button_PerformWithin(targets[i], b);
  }
  if (InSequence(b)) {
    if (k->runCount == 1) Button_EndRun(b);
    k->targetPage = 0;
  }
  if (endFirst) k->option |= kPresentEndWithFirst;
  Unqueue(b);
}

// ---------------------------------------------------------------- labels

void LoadItem(int32_t item, char* buffer) {
  Win_LoadGroupString(kLabelGroup, item, buffer);
}

int32_t CommonClassOf(SketchObject** targets, uint16_t n) {
  int32_t common = n > 0 ? targets[0]->objClass : kClassAny;
  for (uint16_t i = 1; i < n; ++i) common = Obj_CommonClass(common, targets[i]->objClass);
  return common;
}

void HideShowMoveLabel(SketchObject* b, int32_t item, char* buffer, int32_t size, int32_t* state) {
  char pattern[kGroupStringSize];
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  const int32_t action = B(b)->actionKind;
  TemplateArg args[2] = {{kArgText, {.text = ""}, 0}, {kArgText, {.text = ""}, 0}};
  if (n == 0) {
    // No target: the bare action word.
  } else if (action == kButtonMove && n == 2) {
    *state = kStateComposed;
    if (targets[0]->label.state < kLabelStateShown || targets[1]->label.state < kLabelStateShown) {
      args[0] = {kArgTypeName, {.number = targets[0]->objClass}, 0};
    } else {
      item = kItemMovePair;
      args[0] = {kArgLabel, {.object = targets[0]}, kLabelLevelOwn};
      args[1] = {kArgLabel, {.object = targets[1]}, kLabelLevelOwn};
    }
  } else if (n == 1 && action != kButtonMove) {
    *state = kStateComposed;
    if (targets[0]->label.state >= kLabelStateShown) {
      args[0] = {kArgTypeAndLabel, {.object = targets[0]}, kLabelLevelOwn};
    } else {
      args[0] = {kArgTypeName, {.number = targets[0]->objClass}, 0};
    }
  } else {
    const int32_t pairs = action == kButtonMove ? n / 2 : n;
    args[0] = {kArgTypeName, {.number = CommonClassOf(targets, n)}, pairs > 1 ? 1 : 0};
  }
  LoadItem(item, pattern);
  Fmt_ExpandTemplate(pattern, buffer, args, 2, size);
}

// The label text as stored (no level asked for).
const char* StoredLabel(SketchObject* b, int32_t* length) {
  *length = b->label.length;
  if (b->label.length > 0) return b->label.text.heapText;
  *length = static_cast<int32_t>(strnlen(b->label.text.inlineText, sizeof b->label.text));
  return b->label.text.inlineText;
}

bool StartsWith(const char* text, int32_t length, const char* word) {
  const size_t n = std::strlen(word);
  return n > 0 && static_cast<size_t>(length) >= n && std::memcmp(text, word, n) == 0;
}

// A user label that begins with the old action's word of a pair begins
// with the new action's word of the same pair instead.
void SwapLeadingWord(SketchObject* b, int32_t show) {
  int32_t length = 0;
  const char* text = StoredLabel(b, &length);
  for (int32_t pair = 0; pair < kItemWordPairs; ++pair) {
    char from[kGroupStringSize];
    char to[kGroupStringSize];
    const int32_t hideItem = kItemFirstWordPair + 2 * pair;
    LoadItem(show ? hideItem : hideItem + 1, from);
    LoadItem(show ? hideItem + 1 : hideItem, to);
    if (!StartsWith(text, length, from)) continue;
    char result[kLabelTextCapacity];
    const size_t head = std::strlen(to);
    const size_t cut = std::strlen(from);
    size_t tail = static_cast<size_t>(length) - cut;
    if (head > kLabelMaxLength) return;
    if (head + tail > kLabelMaxLength) tail = kLabelMaxLength - head;
    std::memcpy(result, to, head);
    std::memcpy(result + head, text + cut, tail);
    result[head + tail] = 0;
    Label_SetUserText(b, result, 1);
    return;
  }
}

// ------------------------------------------------------------ record 2310

// The fixed part and URL of a side, whichever form it holds.
bool ViewOf(const RecSide& side, ButtonKindData* out) {
  if (side.kind == kRecSideObject) {
    const auto* o = static_cast<const SketchObject*>(Rec_FieldPointer(&side, nullptr));
    if (!IsButton(o)) return false;
    const ButtonObject* k = B(o);
    *out = {k->actionKind, k->buttonId,    k->option,    k->second,
            k->url,        o->bounds.left, o->bounds.top};
    return true;
  }
  if (side.kind != kRecSideImage || !side.data ||
      side.length < static_cast<int32_t>(sizeof(ButtonKindData))) {
    return false;
  }
  std::memcpy(out, side.data, sizeof *out);
  return true;
}

uint32_t UrlLength(const char* url) {
  if (!url) return 0;
  const size_t n = std::strlen(url);
  return n > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(n);
}

// The counted URL padded to a multiple of 4; 0 without one.
uint32_t UrlPartBytes(const ButtonKindData& d) {
  if (d.actionKind != kButtonLinkUrl) return 0;
  const uint32_t n = UrlLength(d.url);
  if (n == 0) return 0;
  return (Win_PutCountedString(nullptr, d.url, n) + 3) & ~3u;
}

ErrorCode WriteRecord(const ButtonKindData& d, RecSide& record) {
  const bool compact = Rec_IsCompactForm(&record);
  if (compact && (d.actionKind < 0 || d.actionKind > kHandheldLastAction)) return kErrCannotStore;
  const uint32_t variable = compact ? 0 : UrlPartBytes(d);
  const uint32_t size =
      compact ? kButtonRecordFixed : kRecTwoPartHeader + kButtonRecordFixed + variable;
  if (!record.data || record.length < 0 || static_cast<uint32_t>(record.length) < size) {
    return kErrNotPossible;
  }
  uint8_t* at = record.data;
  if (!compact) Rec_InitTwoPart(&at, kButtonRecordTag, 1, kButtonRecordFixed, variable);
  Codec_PutU16(at, static_cast<uint16_t>(d.actionKind));
  Codec_PutU16(at + 2, static_cast<uint16_t>(d.option));
  Codec_PutU16(at + 4, static_cast<uint16_t>(d.second));
  Codec_PutU16(at + 6, static_cast<uint16_t>(d.buttonId));
  Codec_PutU16(at + 8, static_cast<uint16_t>(static_cast<int16_t>(d.x)));
  Codec_PutU16(at + 10, static_cast<uint16_t>(static_cast<int16_t>(d.y)));
  if (variable > 0) {
    uint8_t* url = at + kButtonRecordFixed;
    std::memset(url, 0, variable);
    Win_PutCountedString(url, d.url, UrlLength(d.url));
  }
  return kErrNone;
}

char* CopyText(const char* text, size_t n) {
  char* copy = static_cast<char*>(Mem_Alloc(n + 1, 0));
  if (!copy) return nullptr;
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

ErrorCode ReadRecord(const RecSide& record, ButtonKindData* d) {
  *d = ButtonKindData{};
  const uint32_t length = record.length < 0 ? 0 : static_cast<uint32_t>(record.length);
  if (!record.data || length < kButtonRecordFixed) return kErrDamaged;
  ErrorCode status = kErrNone;
  const uint8_t* fixed = record.data;
  const uint8_t* variable = nullptr;
  uint32_t variableBytes = 0;
  if (Rec_IsCompactForm(&record)) {
    if (length > kButtonRecordFixed) Rec_KeepWorstStatus(&status, kErrLongRecord);
  } else {
    uint32_t fixedBytes = 0;
    const ErrorCode parsed = Rec_ParseTwoPart(record.data, length, kButtonRecordTag, &fixed,
                                              &fixedBytes, &variable, &variableBytes);
    if (parsed != kErrNone) return parsed;
    if (fixedBytes < kButtonRecordFixed) return kErrDamaged;
    if (fixedBytes > kButtonRecordFixed) Rec_KeepWorstStatus(&status, kErrLongRecord);
  }
  d->actionKind = Codec_GetU16(fixed);
  d->option = static_cast<int16_t>(Codec_GetU16(fixed + 2));
  d->second = static_cast<int16_t>(Codec_GetU16(fixed + 4));
  d->buttonId = Codec_GetU16(fixed + 6);
  d->x = static_cast<int16_t>(Codec_GetU16(fixed + 8));
  d->y = static_cast<int16_t>(Codec_GetU16(fixed + 10));
  if (d->actionKind >= kButtonActionCount) return kErrDroppedObject;
  if (Rec_IsCompactForm(&record) && d->actionKind == kButtonLinkPage && d->option == -1) {
    d->option = 0;
  }
  if (d->actionKind == kButtonLinkUrl && variableBytes > 0) {
    // The count, the text and its NUL must lie inside the variable part.
    const uint32_t n = variableBytes >= 2 ? Codec_GetU16(variable) : 0;
    if (variableBytes < 3 || 2 + n + 1 > variableBytes || variable[2 + n] != 0) {
      Rec_KeepWorstStatus(&status, kErrDamaged);
      return status;
    }
    if (n > 0) {
      d->url = CopyText(reinterpret_cast<const char*>(variable + 2), n);
      if (!d->url) return kErrOutOfMemory;
    }
  }
  return status;
}

// --------------------------------------------------------------- settings

uint32_t PackedSpeed(double speed) {
  return Geom_PackFloat32(speed);
}

// Short settings: one word per target into eight-word records.
ObjList ExpandShortSettings(ObjList shortForm, uint16_t targets) {
  ObjList full = 0;
  if (!ObjList_New(static_cast<uint32_t>(targets) * kAnimSettingsWords, 0, &full)) return 0;
  for (uint16_t i = 0; i < targets; ++i) {
    const uint32_t word = ObjList_GetWord(shortForm, i);
    uint32_t s[kAnimSettingsWords];
    Anim_DefaultSettings(s);
    const uint32_t preset = word & kShortPresetMask;
    s[0] = word & kShortDirectionMask;
    s[1] = PackedSpeed(preset < 3 ? kShortSettingsSpeeds[preset] : kAnimateDefaultSpeed);
    s[2] = PackedSpeed(kShortSettingsStep);
    for (uint32_t w : s) {
      if (!ObjList_AppendWord(&full, w)) {
        ObjList_Free(&full);
        return 0;
      }
    }
  }
  return full;
}

// The index of the preset nearest to the packed speed, the lower on a tie.
uint32_t NearestPreset(uint32_t packedSpeed) {
  const double speed = Geom_UnpackFloat32(packedSpeed);
  uint32_t best = 0;
  for (uint32_t i = 1; i < 3; ++i) {
    if (std::fabs(speed - kShortSettingsSpeeds[i]) <
        std::fabs(speed - kShortSettingsSpeeds[best])) {
      best = i;
    }
  }
  return best;
}

ObjList ShortSettingsForm(ObjList settings, uint16_t targets) {
  ObjList list = 0;
  if (!ObjList_New(targets > 0 ? targets : 1, 0, &list)) return 0;
  for (uint16_t i = 0; i < targets; ++i) {
    const uint32_t at = static_cast<uint32_t>(i) * kAnimSettingsWords;
    const uint32_t word = (ObjList_GetWord(settings, at) & kShortDirectionMask) |
                          NearestPreset(ObjList_GetWord(settings, at + 1));
    if (!ObjList_AppendWord(&list, word)) {
      ObjList_Free(&list);
      return 0;
    }
  }
  return list;
}

bool MakeDefaultSettings(SketchObject* b, uint16_t targets) {
  ObjList list = 0;
  if (!ObjList_New(static_cast<uint32_t>(targets) * kAnimSettingsWords, 0, &list)) return false;
  for (uint16_t i = 0; i < targets; ++i) {
    uint32_t s[kAnimSettingsWords];
    Anim_DefaultSettings(s);
    s[1] = PackedSpeed(kAnimateDefaultSpeed);
    for (uint32_t w : s) {
      if (!ObjList_AppendWord(&list, w)) {
        ObjList_Free(&list);
        return false;
      }
    }
  }
  b->data = list;
  return true;
}

constexpr ButtonHooks kHooks = {
    Button_Perform,      Button_PollRunning,  Button_DetachOnDelete, Button_SyncTogglesOfObject,
    Button_DefaultLabel, Button_MapPageLinks,
};

}  // namespace

// ---------------------------------------------------------------- slots

int32_t Button_InitKindData(SketchObject* button, void* data) {
  auto* d = static_cast<ButtonKindData*>(data);
  if (!button) {
    if (d) {
      Mem_Free(d->url);
      d->url = nullptr;
    }
    return 1;
  }
  ButtonObject* k = B(button);
  const ButtonKindData given = d ? *d : ButtonKindData{};
  if (d) d->url = nullptr;  // the button owns it now
  k->actionKind = given.actionKind;
  k->buttonId = given.buttonId;
  k->option = given.option;
  k->second = given.second;
  k->url = given.actionKind == kButtonLinkUrl ? given.url : nullptr;
  if (k->url != given.url) Mem_Free(given.url);
  k->x = given.x;
  k->y = given.y;
  k->runCount = 0;
  k->caller = nullptr;
  k->nextQueued = kObjUnlinked;
  k->deadline = 0;
  k->automatic = 0;
  k->targetPage = 0;
  if (k->actionKind == kButtonAnimate) {
    const uint16_t n = TargetCount(button);
    uint16_t words = 0;
    ObjList_GetCount(button->data, &words);
    if (!button->data || words == 0) {
      ObjList_Free(&button->data);
      if (n > 0 && !MakeDefaultSettings(button, n)) return 0;
    } else if (words == n) {
      ObjList full = ExpandShortSettings(button->data, n);
      if (!full) return 0;
      ObjList_Free(&button->data);
      button->data = full;
    }
  }
  if (g_CurrentSketch && g_CurrentSketch->activity == kSketchActivityToolApply) {
    ShortPoint p{};
    Obj_AutoPlacePosition(&p, kKindButton);
    k->x = p.x;
    k->y = p.y;
  }
  button->bounds = ShortRect{static_cast<int16_t>(k->x), static_cast<int16_t>(k->y),
                             static_cast<int16_t>(k->x), static_cast<int16_t>(k->y)};
  button->exists = 1;
  return 1;
}

void Button_FreeKindData(SketchObject* button) {
  ButtonObject* k = B(button);
  Mem_Free(k->url);
  k->url = nullptr;
}

int32_t Button_TransferKindData(RecordTransfer* t) {
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  RecSide& destination = t->destination;
  if (t->source.kind == kRecSideFile) {
    if (t->source.length < static_cast<int32_t>(kButtonRecordFixed) || !t->source.data) {
      return kErrDamaged;
    }
    if (t->mode == kRecModeSizeQuery) {
      destination.length = static_cast<int32_t>(sizeof(ButtonKindData));
      return kErrNone;
    }
    if (destination.kind != kRecSideImage || !destination.data ||
        destination.length < static_cast<int32_t>(sizeof(ButtonKindData))) {
      return kErrNotPossible;
    }
    ButtonKindData d{};
    ErrorCode status = ReadRecord(t->source, &d);
    if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
      Mem_Free(d.url);
      d = ButtonKindData{};
    }
    std::memcpy(destination.data, &d, sizeof d);
    return status;
  }
  ButtonKindData d{};
  if (!ViewOf(t->source, &d)) return kErrNotPossible;
  if (destination.kind == kRecSideFile) {
    if (t->mode == kRecModeSizeQuery) {
      destination.length =
          static_cast<int32_t>(Rec_IsCompactForm(&destination)
                                   ? kButtonRecordFixed
                                   : kRecTwoPartHeader + kButtonRecordFixed + UrlPartBytes(d));
      return Rec_IsCompactForm(&destination) && d.actionKind > kHandheldLastAction ? kErrCannotStore
                                                                                   : kErrNone;
    }
    return WriteRecord(d, destination);
  }
  if (destination.kind != kRecSideImage) return kErrNotPossible;
  if (t->mode == kRecModeSizeQuery) {
    destination.length = static_cast<int32_t>(sizeof(ButtonKindData));
    return kErrNone;
  }
  if (!destination.data || destination.length < static_cast<int32_t>(sizeof(ButtonKindData))) {
    return kErrNotPossible;
  }
  const uint32_t n = UrlLength(d.url);
  d.url = d.actionKind == kButtonLinkUrl && n > 0 ? CopyText(d.url, n) : nullptr;
  if (n > 0 && d.actionKind == kButtonLinkUrl && !d.url) return kErrOutOfMemory;
  std::memcpy(destination.data, &d, sizeof d);
  return kErrNone;
}

int32_t Button_StreamSettings(RecordTransfer* t) {
  const RecSide& destination = t->destination;
  if (destination.kind != kRecSideFile || destination.context.docVersion > kOldDocumentVersion ||
      t->source.kind != kRecSideObject) {
    return Rec_StreamValueBytes(t);
  }
  auto* b = static_cast<SketchObject*>(Rec_FieldPointer(&t->source, nullptr));
  if (!IsButton(b)) return Rec_StreamValueBytes(t);
  uint16_t n = 0;
  SketchObject** targets = Targets(b, &n);
  bool points = true;
  for (uint16_t i = 0; i < n; ++i) points = points && targets[i]->kind == kKindPoint;
  // Older documents keep one word per target: the top four bits of the
  // flags and the nearest speed preset.
  ObjList shortForm = ShortSettingsForm(b->data, n);
  if (!shortForm) return kErrOutOfMemory;
  const ObjList full = b->data;
  b->data = shortForm;
  ErrorCode status = Rec_StreamValueBytes(t);
  b->data = full;
  ObjList_Free(&shortForm);
  // The size is told all the same, so that the writer leaves the button out
  // rather than fail.
  if (!points && !Rec_IsFatalStatus(status)) status = kErrCannotStore;
  return status;
}

int32_t Button_ParentClass(const SketchObject* button, int32_t n) {
  const SketchObject* target = Obj_Parent(button, static_cast<uint32_t>(n));
  switch (B(button)->actionKind) {
    case kButtonHide:
    case kButtonShow:
      return kClassAny;
    case kButtonAnimate:
      return target && target->kind == kKindPoint ? kClassPoint
                                                  : (target ? target->objClass : kClassAny);
    case kButtonMove:
    case kButtonScroll:
      return kClassPoint;
    case kButtonPresentation:
      return kClassButton;
    default:
      return target ? target->objClass : kClassAny;
  }
}

void Button_LayoutText(SketchObject* button) {
  if (!IsButton(button)) return;
  int32_t length = 0;
  const char* text = Label_GetText(button, 0, &length);
  int16_t w = 0;
  int16_t h = 0;
  Win_MeasureTextRun(text, length, &button->textStyle, &w, &h);
  const int32_t s29 = Win_Metric(kMetricButtonColorBox);
  const int32_t s30 = Win_Metric(kMetricButtonTop);
  const int32_t s33 = Win_Metric(kMetricButtonLabelX);
  const int32_t s34 = Win_Metric(kMetricButtonLabelY);
  const int32_t s35 = Win_Metric(kMetricButtonLabelGap);
  ShortRect& press = B(button)->pressRect;
  press.left = static_cast<int16_t>(s29);
  press.top = static_cast<int16_t>(s30);
  press.right = static_cast<int16_t>(s29 + 2 * s33 + s35 + w);
  press.bottom = static_cast<int16_t>(s30 + s35 + 2 * s34 + h);
  ShortRect& b = button->bounds;
  b.right = static_cast<int16_t>(b.left + press.right + Win_Metric(kMetricButtonRight));
  b.bottom = static_cast<int16_t>(b.top + press.bottom + Win_Metric(kMetricButtonBottom));
}

void Button_DrawForPrint(ViewContext* context, SketchObject* button) {
  const ShortRect saved = button->bounds;
  const ShortRect press = B(button)->pressRect;
  // The face is laid out at print scale from the corner's place on the tile.
  button->bounds.left = Print_MapRoundX(saved.left);
  button->bounds.top = Print_MapRoundY(saved.top);
  Button_LayoutText(button);
  if (KindDrawFn draw = ObjectKindTable[kKindButton].draw) draw(context, button);
  button->bounds = saved;
  B(button)->pressRect = press;
}

// -------------------------------------------------------------- creating

SketchObject* Button_Create(int32_t action, ObjList targets, ObjList data, int32_t openProperties,
                            int32_t recordUndo) {
  ButtonKindData d{};
  d.actionKind = action;
  ShortPoint at{};
  Obj_AutoPlacePosition(&at, kKindButton);
  d.x = at.x;
  d.y = at.y;
  int32_t targetPage = 0;
  uint16_t n = 0;
  ObjList_GetCount(targets, &n);
  switch (action) {
    case kButtonHide:
    case kButtonShow:
      d.option = kHideShowDefault;
      break;
    case kButtonMove:
      d.option = 1;
      break;
    case kButtonPresentation: {
      const auto* last = n > 0 ? static_cast<SketchObject*>(ObjList_At(targets, n - 1u)) : nullptr;
      if (IsButton(last) && B(last)->actionKind == kButtonLinkPage) {
        d.option = kPresentInSequence;
      } else {
        d.second = kDefaultEndTenths;
      }
      break;
    }
    case kButtonLinkPage: {
      DocContainer* c = g_CurrentContainer;
      const int32_t pages = c ? Doc_PageCount(c) : 0;
      if (pages <= 1) {
        d.actionKind = kButtonLinkUrl;
      } else {
        Sketch* page = Doc_GetPage(c, Doc_CurrentPageIndex(c) == 0 ? 1 : 0);
        targetPage = page ? static_cast<int16_t>(page->pageId) : 0;
      }
      break;
    }
    default:
      break;
  }
  ObjCreationStatus status = 0;
  SketchObject* button = Obj_Create(kTypeActionButton, &d, targets, data, 1, 0, &status);
  if (!button) return nullptr;
  B(button)->targetPage = targetPage;
  if (action == kButtonAnimate) {
    int32_t common = 0;
    int32_t count = 0;
    CmdState_GetSelectionCounts(&common, &count);
    if (common > 0 && common < kLastNamedClass && count > 0) {
      char pattern[kGroupStringSize];
      char text[kLabelTextCapacity];
      LoadItem(kItemAnimateNamed, pattern);
      const TemplateArg arg{kArgTypeName, {.number = common}, count > 1 ? 1 : 0};
      Fmt_ExpandTemplate(pattern, text, &arg, 1, kLabelTextCapacity);
      Label_SetUserText(button, text, 0);
    }
  }
  Obj_RelayoutText(button, 0);
  if (openProperties) {
    ObjList previous = 0;
    uint16_t selected = 0;
    if (!Sel_GetArray(&selected, &previous, 0)) {
      Obj_DestroyWithDependants(button);
      return nullptr;
    }
    const int32_t accepted = PropSheet_Run(button, PropSheet_ButtonPageIndex(button));
    Sel_Clear();
    for (uint16_t i = 0; i < selected; ++i) {
      Sel_Add(static_cast<SketchObject*>(ObjList_At(previous, i)));
    }
    ObjList_Free(&previous);
    if (!accepted) {
      Obj_DestroyWithDependants(button);
      return nullptr;
    }
  }
  if (recordUndo) {
    button = Obj_RecordCreationUndo(button, 1, status);
    if (button && openProperties) {
      Sel_Clear();
      Sel_Add(button);
    }
  }
  return button;
}

int32_t Cmd_CreateActionButton(int32_t kind) {
  kind &= 0x3FFFFFFF;
  if (kind == kButtonCommandLink) kind = kButtonLinkPage;
  if (kind < 0 || kind >= kButtonActionCount || !g_CurrentSketch) return 0;
  if (kind == kButtonPresentation) {
    SketchObject* newest = g_CurrentSketch->selection;
    for (SketchObject* o = newest; o; o = o->nextSelected) {
      if (!IsButton(o)) continue;
      if (B(o)->actionKind == kButtonLinkUrl) {
        Alert_Show(kErrUrlInPresentation, 1);
        return 0;
      }
    }
    for (SketchObject* o = newest; o; o = o->nextSelected) {
      if (IsButton(o) && o != newest && B(o)->actionKind == kButtonLinkPage) {
        Alert_Show(kErrLinkInPresentation, 1);
        break;
      }
    }
  }
  ObjList targets = 0;
  ObjList data = 0;
  if (kind == kButtonAnimate) {
    SketchObject* first = Sel_ToChain();
    Obj_ReverseChain(&first);
    const int32_t made = Anim_MotionsForButton(first, &targets, &data);
    for (SketchObject* o = first; o;) {
      SketchObject* next = o->scratch;
      o->scratch = kObjUnlinked;
      o = next;
    }
    if (!made) return 0;
  } else if (kind != kButtonLinkPage) {
    uint16_t n = 0;
    if (!Sel_GetArray(&n, &targets, 0)) return 0;
  }
  const int32_t open = kind >= kButtonAnimate && kind != kButtonLinkUrl ? 1 : 0;
  return Button_Create(kind, targets, data, open, 1) ? 1 : 0;
}

// ------------------------------------------------------------ performing

ErrorCode Button_Perform(SketchObject* button) {
  return Button_PerformWithin(button, nullptr);
}

ErrorCode Button_PerformWithin(SketchObject* button, SketchObject* caller) {
  if (!IsButton(button)) return kErrNone;
  ButtonObject* k = B(button);
  ErrorCode result = kErrNone;
  switch (k->actionKind) {
    case kButtonHide:
    case kButtonShow:
      result = PerformHideShow(button, caller);
      break;
    case kButtonAnimate:
      result = PerformAnimate(button);
      break;
    case kButtonMove:
      result = PerformMove(button);
      break;
    case kButtonScroll:
      result = PerformScroll(button);
      break;
    case kButtonLinkPage:
      result = PerformLinkPage(button, caller);
      break;
    case kButtonLinkUrl:
      result = PerformLinkUrl(button, caller);
      break;
    case kButtonPresentation:
      if (!Button_IsRunning(button)) k->automatic = Automatic(caller) ? 1 : 0;
      result = PerformPresentation(button);
      break;
    default:
      break;
  }
  if (Button_IsRunning(button) && k->caller != caller) {
    k->caller = caller;
    if (caller) Button_AddRun(caller);
  }
  return result;
}

int32_t Button_PerformSelected() {
  ObjList order = 0;
  uint16_t n = 0;
  if (!g_CurrentSketch || !g_CurrentSketch->selection || !Sel_GetArray(&n, &order, 0)) return 0;
  bool onlyButtons = n > 0;
  for (uint16_t i = 0; i < n; ++i) {
    if (!IsButton(static_cast<SketchObject*>(ObjList_At(order, i)))) onlyButtons = false;
  }
  ErrorCode first = kErrReported;
  if (onlyButtons) {
    ++g_automatic;
    for (uint16_t i = 0; i < n; ++i) {
      auto* b = static_cast<SketchObject*>(ObjList_At(order, i));
      // An earlier button may have deleted or left this one.
      if (!Obj_IsInSketch(b)) continue;
      const ErrorCode code = Button_Perform(b);
      if (i == 0) first = code;
      if (code != kErrNone) break;
    }
    --g_automatic;
  }
  ObjList_Free(&order);
  return first == kErrNone ? 1 : 0;
}

int32_t Button_IsRunning(const SketchObject* button) {
  return IsButton(button) && B(button)->runCount > 0 ? 1 : 0;
}

int32_t Button_HitPressArea(const SketchObject* button, ShortPoint point) {
  if (!IsButton(button)) return 0;
  const ShortRect& p = B(button)->pressRect;
  const ShortRect r{static_cast<int16_t>(p.left + button->bounds.left),
                    static_cast<int16_t>(p.top + button->bounds.top),
                    static_cast<int16_t>(p.right + button->bounds.left),
                    static_cast<int16_t>(p.bottom + button->bounds.top)};
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom ? 1 : 0;
}

void Button_SetPressedLook(SketchObject* button, int32_t on) {
  if (!IsButton(button)) return;
  const uint8_t was = button->colourState;
  if (on) {
    button->colourState |= kRenderPressed;
  } else {
    button->colourState &= static_cast<uint8_t>(~kRenderPressed);
  }
  if (button->colourState != was) Sketch_InvalidateObject(button);
}

int32_t Button_IsPressedLook(const SketchObject* button) {
  return IsButton(button) && (button->colourState & kRenderPressed) ? 1 : 0;
}

int32_t Button_GetId(const SketchObject* object) {
  return IsButton(object) ? B(object)->buttonId : 0;
}

void Button_AddRun(SketchObject* button) {
  if (!IsButton(button)) return;
  ButtonObject* k = B(button);
  if (k->runCount++ == 0) Sketch_InvalidateObject(button);
}

void Button_EndRun(SketchObject* button) {
  if (!IsButton(button)) return;
  ButtonObject* k = B(button);
  if (k->runCount <= 0) return;
  if (--k->runCount == 0) {
    SketchObject* caller = k->caller;
    k->caller = nullptr;
    if (caller) Button_EndRun(caller);
    Sketch_InvalidateObject(button);
  }
  if (k->actionKind != kButtonPresentation) return;
  if (InSequence(button)) {
    if (k->targetPage < TargetCount(button)) {
      if (k->runCount > 0) Schedule(button, k->second);
      return;
    }
    Unqueue(button);
    if (k->runCount == 1) {
      k->runCount = 0;
      Sketch_InvalidateObject(button);
      SketchObject* caller = k->caller;
      k->caller = nullptr;
      if (caller) Button_EndRun(caller);
    }
    return;
  }
  if (EndsWithFirst(button)) StopPresentation(button);
  if (k->runCount == 0) Unqueue(button);
}

void Button_PollRunning() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  for (int32_t handled = 0; handled < kPollLimit; ++handled) {
    SketchObject* due = nullptr;
    for (SketchObject* b = sketch->runningButtons; b; b = B(b)->nextQueued) {
      if (Win_DeadlinePassed(static_cast<Deadline>(B(b)->deadline))) {
        due = b;
        break;
      }
    }
    if (!due) return;
    Unqueue(due);
    if (B(due)->actionKind != kButtonPresentation) continue;
    if (InSequence(due)) {
      StepPresentation(due);
    } else {
      StopPresentation(due);
    }
  }
}

void Button_DetachOnDelete(SketchObject* object) {
  if (!IsButton(object)) return;
  ButtonObject* k = B(object);
  Unqueue(object);
  uint16_t n = 0;
  SketchObject** targets = Targets(object, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (IsButton(targets[i]) && B(targets[i])->caller == object) B(targets[i])->caller = nullptr;
  }
  k->runCount = 0;
}

// ---------------------------------------------------------------- labels

int32_t Button_DefaultLabel(SketchObject* button, char* buffer, int32_t size, int32_t* state) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  if (!IsButton(button)) return 0;
  int32_t local = kStateDefault;
  if (!state) state = &local;
  *state = kStateDefault;
  const ButtonObject* k = B(button);
  char pattern[kGroupStringSize];
  switch (k->actionKind) {
    case kButtonHide:
    case kButtonShow:
    case kButtonMove:
      HideShowMoveLabel(button,
                        k->actionKind == kButtonMove   ? kItemMove
                        : k->actionKind == kButtonShow ? kItemShow
                                                       : kItemHide,
                        buffer, size, state);
      break;
    case kButtonAnimate:
    case kButtonScroll:
      LoadItem(k->actionKind == kButtonAnimate ? kItemAnimate : kItemScroll, pattern);
      Fmt_ExpandTemplate(pattern, buffer, nullptr, 0, size);
      break;
    case kButtonLinkPage: {
      int32_t index = 0;
      Sketch* page =
          button->givenIndex < 0 && k->targetPage != 0 && g_CurrentContainer
              ? Doc_FindPageById(g_CurrentContainer, static_cast<uint16_t>(k->targetPage), &index)
              : nullptr;
      if (page && page->name && page->name[0]) {
        char name[kLabelTextCapacity];
        Win_CopyString255(name, page->name);
        LoadItem(kItemLinkPage, pattern);
        const TemplateArg arg{kArgText, {.text = name}, 0};
        Fmt_ExpandTemplate(pattern, buffer, &arg, 1, size);
      } else {
        LoadItem(kItemLink, pattern);
        Fmt_ExpandTemplate(pattern, buffer, nullptr, 0, size);
      }
      break;
    }
    case kButtonLinkUrl:
      if (k->url && k->url[0] && std::strlen(k->url) < static_cast<size_t>(size)) {
        LoadItem(kItemLinkUrl, pattern);
        const TemplateArg arg{kArgText, {.text = k->url}, 0};
        Fmt_ExpandTemplate(pattern, buffer, &arg, 1, size);
      } else {
        LoadItem(kItemLink, pattern);
        Fmt_ExpandTemplate(pattern, buffer, nullptr, 0, size);
      }
      break;
    case kButtonPresentation: {
      const uint16_t n = TargetCount(button);
      char number[16];
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(n));
      const int32_t item = InSequence(button) ? kItemPresentSequence
                           : n == 1           ? kItemPresentOne
                                              : kItemPresentMany;
      LoadItem(item, pattern);
      const TemplateArg arg{kArgText, {.text = number}, 0};
      Fmt_ExpandTemplate(pattern, buffer, &arg, 1, size);
      break;
    }
    default:
      Win_LoadGroupStringN(kLabelGroup, k->actionKind, buffer, size);
      break;
  }
  return static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(size)));
}

void Button_SetHideShowKind(SketchObject* button, int32_t show) {
  if (!IsButton(button)) return;
  ButtonObject* k = B(button);
  const int32_t wanted = show ? kButtonShow : kButtonHide;
  if (k->actionKind == wanted || (k->actionKind != kButtonShow && k->actionKind != kButtonHide)) {
    return;
  }
  k->actionKind = wanted;
  if (button->label.state <= kLabelStateSequence) {
    button->label.state = kLabelStateNone;
    int32_t length = 0;
    Label_GetText(button, kLabelStateComposedOwn, &length);
  } else if (button->label.state == kLabelStateUserTyped) {
    SwapLeadingWord(button, show);
  }
  Obj_RelayoutText(button, 1);
}

void Button_SyncHideShowKind(SketchObject* button) {
  uint16_t n = 0;
  SketchObject** targets = Targets(button, &n);
  int32_t shown = 0;
  for (uint16_t i = 0; i < n; ++i) shown += targets[i]->hiddenState == kHiddenShown;
  Button_SetHideShowKind(button, shown == 0);
}

void Button_SyncTogglesOfObject(SketchObject* object) {
  uint16_t n = 0;
  void** children = ObjList_Items(object->children, &n);
  for (int32_t i = n - 1; i >= 0; --i) {
    auto* child = static_cast<SketchObject*>(children[i]);
    if (!IsButton(child)) continue;
    const ButtonObject* k = B(child);
    if ((k->actionKind == kButtonHide || k->actionKind == kButtonShow) &&
        (k->option & kButtonToggle)) {
      Button_SyncHideShowKind(child);
    }
  }
}

// ------------------------------------------------------------ page links

void Button_MapPageLinks(DocContainer* container, Sketch* sketch, int32_t toIndex) {
  if (!sketch) return;
  const int32_t pages = container ? Doc_PageCount(container) : 0;
  // Every button of the sketch is in its kind's layer ring: a walk of that
  // ring, not of the whole sketch, as a large document opens and saves.
  const int32_t layer = ObjectKindTable[kKindButton].layer;
  SketchObject* head =
      layer >= 0 && layer < kSketchLayerCount ? sketch->layerHeads[layer] : nullptr;
  SketchObject* next = head;
  while (SketchObject* o = next) {
    next = o->layerNext == head || o->layerNext == kObjUnlinked ? nullptr : o->layerNext;
    if (!IsButton(o) || B(o)->actionKind != kButtonLinkPage) continue;
    ButtonObject* k = B(o);
    if (toIndex) {
      int32_t index = -1;
      const bool found =
          container && k->targetPage != 0 &&
          Doc_FindPageById(container, static_cast<uint16_t>(k->targetPage), &index) != nullptr;
      k->option = static_cast<int16_t>(found ? index : static_cast<uint16_t>(k->targetPage));
    } else {
      k->targetPage = k->option;
      if (k->option >= 0 && k->option < pages) {
        k->targetPage = static_cast<int16_t>(Doc_GetPage(container, k->option)->pageId);
      }
    }
  }
}

void Button_InstallHooks() {
  ButtonHook_Install(&kHooks);
}

void Button_ResetForTests() {
  g_automatic = 0;
}
