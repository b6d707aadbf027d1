/*
 * Gives the sketch code minimal behaviour for motion, label, print, menu and document calls. Most
 * of them pass their name, a pointer and a number through StandIn_Note to one shared observer, and
 * some return its answer. With no observer set, the default answer is used. A few also do real
 * work, such as filling records, overlaying text styles or setting the modified flag.
 */
#include "engine/sketch_standins.h"

#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/object.h"
#include "engine/sketch_internal.h"
#include "platform/host.h"

namespace {

StandInObserver s_observer = nullptr;

// Stand-in menu descriptions: the builder does not read them.
constexpr uint8_t kProgramMenu[1] = {1};
constexpr uint8_t kBuiltInMenu[1] = {0};

}  // namespace

int32_t StandIn_Note(const char* name, const void* object, int32_t value,
                     int32_t defaultAnswer) {
  // The observer's answer replaces the default, so one that only records must return defaultAnswer
  // to leave behaviour unchanged.
  return s_observer ? s_observer(name, object, value, defaultAnswer) : defaultAnswer;
}

void StandIn_SetObserver(StandInObserver observer) {
  s_observer = observer;
}

// Clears the list heads without freeing what they pointed to, so a block in use must be emptied
// first.
void Motion_InitState(MotionBlock* block) {
  *block = MotionBlock{};
  block->motionRect = kShortRectEmpty;
}

// Sets four fields only; the others keep what the caller's storage held.
void Print_InitLayout(PrintLayout* layout) {
  layout->scalePercent = 100.0;
  layout->fitToPage = 0;
  layout->noMargin = 0;
  layout->clipLargePlots = 1;
}

void Label_InitCounters(LabelCounter* counters) {
  for (int i = 0; i < kLabelCounterCount; ++i) counters[i] = LabelCounter{0, 0, 1};
}

void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step) {
  StandIn_Note("Obj_ApplyTextStyleChange", object, step);
  TextStyle_Overlay(&object->textStyle, change);
  // Stepping comes after the overlay, so it starts from any size the change has set.
  if (step)
    object->textStyle.pointSize =
        static_cast<int16_t>(Obj_StepTextSize(object->textStyle.pointSize, step));
}

int Label_GetRect(SketchObject* object, ShortRect* rect) {
  // A negative width counts as no box, while zero passes; when the answer is 0, rect is left
  // untouched.
  if (!object->label.shown || object->labelBox.width < 0) return 0;
  const LabelBox& box = object->labelBox;
  // The box is relative to the object's bounds: left 100, x 5 and width 40 give 105 to 145.
  rect->left = static_cast<int16_t>(object->bounds.left + box.x);
  rect->top = static_cast<int16_t>(object->bounds.top + box.y);
  rect->right = static_cast<int16_t>(rect->left + box.width);
  rect->bottom = static_cast<int16_t>(rect->top + box.height);
  return 1;
}

void Label_Draw(ViewContext*, SketchObject* object) {
  StandIn_Note("Label_Draw", object, 0);
}

void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect) {
  StandIn_Note("TextEd_GetFrameRect", editor, 0);
  *rect = kShortRectEmpty;
}

void TextEd_BlinkCaret(TextEditor* editor) {
  StandIn_Note("TextEd_BlinkCaret", editor, 0);
}

void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags) {
  StandIn_Note("Locus_ScheduleSelectionCheck", nullptr, delay + flags);
}

void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin) {
  // The name carries begin because the number is taken by the layer.
  StandIn_Note(begin ? "Render_SetLayerHighlightPen(1)" : "Render_SetLayerHighlightPen(0)", context,
               layer);
}

void Win_BeginMetafileGroup(ViewContext* context, int32_t, const ShortRect*) {
  StandIn_Note("Win_BeginMetafileGroup", context, 0);
}

void Win_EndMetafileGroup(ViewContext* context) {
  StandIn_Note("Win_EndMetafileGroup", context, 0);
}

void ViewBuf_DrawTrace(ViewContext*, SketchObject* object) {
  StandIn_Note("ViewBuf_DrawTrace", object, 0);
}

int ViewBuf_SyncVisibleRect(Sketch* sketch) {
  StandIn_Note("ViewBuf_SyncVisibleRect", sketch, 0);
  // The observer's answer is ignored here; a sketch with no host document yields 0.
  return sketch->hostDocument ? Host_UpdateVisibleRect(sketch->hostDocument) : 0;
}

int32_t ViewBuf_FadeStepTicks(Sketch* sketch) {
  return StandIn_Note("ViewBuf_FadeStepTicks", sketch, 0, 1);
}

void ViewBuf_RedrawDirty(int now) {
  StandIn_Note("ViewBuf_RedrawDirty", nullptr, now);
}

void Win_StepCurrentTraceFade() {
  StandIn_Note("Win_StepCurrentTraceFade", nullptr, 0);
}

int Print_IsPrinting() {
  return StandIn_Note("Print_IsPrinting", nullptr, 0);
}

const uint8_t* Menu_ProgramDescription(uint32_t* length) {
  const int loaded = StandIn_Note("Menu_ProgramDescription", nullptr, 0);
  *length = loaded ? sizeof kProgramMenu : 0;
  // By default this is null with length 0; a nonzero observer answer selects the one-byte static
  // array.
  return loaded ? kProgramMenu : nullptr;
}

const uint8_t* Menu_BuiltInDescription(uint32_t* length) {
  *length = sizeof kBuiltInMenu;
  return kBuiltInMenu;
}

int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length) {
  return StandIn_Note("Menu_BuildMenuBar", description, static_cast<int32_t>(length));
}

void DocFile_SetModified(DocContainer* container, int flag) {
  // Reported before the store, so an observer still sees the old flag in the container.
  StandIn_Note("DocFile_SetModified", container, flag);
  container->modified = flag;
  if (container == g_ActiveContainer) Ui_InvalidateGroup(4);
}
