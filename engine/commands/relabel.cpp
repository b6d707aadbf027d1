/*
 * Gives the selected objects a run of labels counted up from one the user types.
 * Relabel_LabelSelection shows the dialog, Relabel_LiveApply follows the typing, and
 * Relabel_MakeSampleCaption builds a preview of the first labels. Preview and final labelling both
 * step through Relabel_NextLabel, so they count alike. The saved text is shared by the command,
 * which sets it before the dialog opens, and the apply, which compares against it.
 */
#include "engine/commands/relabel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "text/labels.h"
#include "text/markup_format.h"
#include "text/markup_objects.h"

namespace {

// Marks the place that counts in a working text of the form "=prefix{...}suffix". The leading '='
// tells such a text from one the user typed.
constexpr char kMarker[] = "{...}";
constexpr size_t kMarkerLength = sizeof kMarker - 1;
constexpr int32_t kLabelLevel = 6;
constexpr int32_t kSampleTemplate = 88;
constexpr int32_t kSampleSeparator = 89;
constexpr int32_t kSampleBlank = 90;
constexpr int32_t kSampleCount = 5;

// The dialog's saved text (what the last apply saw).
char g_SavedText[kRelabelBufferSize] = {};

// Labels are 1253 bytes: the Greek letters Α..Ω and α..ω count as letters
// beside the Latin ones, without the unused 0xD2 and the final sigma.
bool IsLetter(unsigned char c) {
  if (std::isalpha(c) != 0) return true;
  return ((c >= 0xC1 && c <= 0xD9) || (c >= 0xE1 && c <= 0xF9)) && c != 0xD2 && c != 0xF2;
}

// The character after c in its alphabet.
unsigned char Successor(unsigned char c) {
  // The result can leave the alphabet: 'Z' gives '['. Callers test it with IsLetter. In the Greek
  // range 0xD1 is followed by 0xD3 and 0xF1 by 0xF3.
  auto next = static_cast<unsigned char>(c + 1);
  if (c >= 0x80 && (next == 0xD2 || next == 0xF2)) ++next;
  return next;
}

bool Prepared(const std::string& w) {
  return w.size() > 0 && w[0] == '=' && w.rfind(kMarker) != std::string::npos;
}

bool IsValue(const SketchObject* o) {
  return o->kind == kKindMeasurement || o->kind == kKindCalculation;
}

bool CanShowLabel(SketchObject* o) {
  const KindPredicateFn hasLabel = ObjectKindTable[o->kind].hasLabel;
  return hasLabel && hasLabel(o);
}

bool ShowsLabel(SketchObject* o) {
  if (CanShowLabel(o)) return Label_IsShown(o) != 0;
  if (IsValue(o)) {
    const ValuePart* v = Measure_ValuePart(o);
    return v && v->captionMode == kCaptionModeLabel;
  }
  // Objects that are not values and can't show a label count as shown, so they alone never enable
  // the dialog's Show box.
  return true;
}

std::string Cut(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > kRelabelMaxLabel) s.resize(kRelabelMaxLabel);
  return s;
}

}  // namespace

// Returns the current label and leaves the following one in the working text, so the same string
// must be passed again for each step. Typed "A" becomes "=A{...}", returns "A" and leaves
// "=B{...}".
std::string Relabel_NextLabel(std::string* working) {
  std::string& w = *working;
  if (!Prepared(w)) {
    // With a closing bracket at the end the counting place goes inside it: "P[1]" becomes
    // "=P[1{...}]" and yields P[1], P[2] and so on.
    const size_t open = w.find('[');
    if (!w.empty() && w.back() == ']' && open != std::string::npos) {
      w = "=" + w.substr(0, w.size() - 1) + kMarker + "]";
    } else {
      w = "=" + w + kMarker;
    }
  }
  const size_t marker = w.rfind(kMarker);
  std::string prefix = w.substr(1, marker - 1);
  const std::string suffix = w.substr(marker + kMarkerLength);
  unsigned char c = prefix.empty() ? 0 : static_cast<unsigned char>(prefix.back());
  // A letter counts on only while its successor is also a letter. Otherwise, as with an empty
  // prefix, a digit 1 is appended: "Y" gives Y, then Z1, Z2.
  const bool keeps = (c != 0 && IsLetter(c) && IsLetter(Successor(c))) || (c >= '0' && c <= '9');
  if (!keeps) {
    prefix += '1';
    c = '1';
  }
  const std::string label = prefix + suffix;
  if (c != '9') {
    prefix.back() = static_cast<char>(Successor(c));
  } else {
    // Trailing nines turn to zeros and the digit before them goes up: A19 becomes A20. With no
    // digit before them the number grows by one place: A99 turns to A00, then its first zero
    // becomes 1 and a zero is added, giving A100.
    size_t k = prefix.size();
    while (k > 0 && prefix[k - 1] == '9') prefix[--k] = '0';
    if (k > 0 && prefix[k - 1] >= '0' && prefix[k - 1] <= '8') {
      ++prefix[k - 1];
    } else {
      prefix[k] = '1';
      prefix += '0';
    }
  }
  w = "=" + prefix + kMarker + suffix;
  return label;
}

namespace {

// Answers only the reference "1" in the sample template. The labels and separators are appended
// straight to the parent, and the out node stays null.
int32_t ResolveSample(MarkupNode** out, const char* text, size_t length, MarkupNode* parent,
                      const MarkupReadOptions* options) {
  *out = nullptr;
  if (length != 1 || text[0] != '1') return kMarkupReadSyntax;
  // Counting works on a copy, so the text behind options->user isn't altered by the preview.
  std::string working = Cut(static_cast<const char*>(options->user));
  char separator[kGroupStringSize] = {};
  Win_LoadGroupString(kStrMotionWords, kSampleSeparator, separator);
  MarkupReadOptions plain = {};
  for (int32_t k = 0; k < kSampleCount; ++k) {
    if (k > 0) {
      MarkupNode* comma = nullptr;
      if (Markup_Parse(&comma, separator, std::strlen(separator), &plain) > kMarkupReadWarning ||
          !comma) {
        return kMarkupReadSyntax;
      }
      if (parent) Markup_AppendChild(parent, comma);
    }
    const std::string label = Relabel_NextLabel(&working);
    MarkupNode* node = Markup_NewLabelText(label.c_str(), static_cast<int32_t>(label.size()), -1);
    if (!node) return kMarkupReadSyntax;
    if (parent) Markup_AppendChild(parent, node);
  }
  return kMarkupReadOk;
}

}  // namespace

MarkupNode* Relabel_MakeSampleCaption(const char* label) {
  const std::string cut = Cut(label);
  const bool blank = cut.find_first_not_of(' ') == std::string::npos;
  char text[kGroupStringSize] = {};
  if (Win_LoadGroupString(kStrMotionWords, blank ? kSampleBlank : kSampleTemplate, text) <= 0) {
    return nullptr;
  }
  MarkupReadOptions options = {};
  options.resolve = ResolveSample;
  // The resolver reads this pointer during the parse, so the string it points into has to live
  // until Markup_Parse returns.
  options.user = const_cast<char*>(cut.c_str());
  MarkupNode* tree = nullptr;
  if (Markup_Parse(&tree, text, std::strlen(text), &options) > kMarkupReadWarning) return nullptr;
  return tree;
}

int32_t Relabel_LiveApply(void* raw) {
  auto* record = static_cast<RelabelRecord*>(raw);
  const auto* buffer = static_cast<const char*>(record->fields[kRelabelFieldLabel].value.p);
  char typed[kRelabelBufferSize] = {};
  std::strncpy(typed, buffer ? buffer : "", kRelabelBufferSize - 1);
  const std::string cut = Cut(typed);
  // The comparison is made on the shortened text, so typing beyond the length limit counts as no
  // change and answers 0.
  if (cut == g_SavedText) return 0;
  std::strncpy(g_SavedText, cut.c_str(), kRelabelBufferSize - 1);
  const bool blank = cut.find_first_not_of(' ') == std::string::npos;
  // OK stays visible but is disabled while the label is empty or only spaces.
  record->fields[kRelabelFieldOk].flags = blank ? kFieldShown : kFieldShown | kFieldEnabled;
  return 1;
}

int32_t Relabel_LabelSelection() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  uint16_t count = 0;
  ObjList list = 0;
  if (!Sel_GetArray(&count, &list, 0) || count == 0) {
    ObjList_Free(&list);
    return 0;
  }
  bool allShown = true;
  for (uint16_t i = 0; i < count; ++i) {
    allShown = allShown && ShowsLabel(static_cast<SketchObject*>(ObjList_At(list, i)));
  }
  char buffer[kRelabelBufferSize] = {};
  int32_t length = 0;
  const char* first =
      Label_GetText(static_cast<SketchObject*>(ObjList_At(list, 0)), kLabelLevel, &length);
  // Copies at most one byte less than the buffer holds; the zeroed buffer supplies the terminator.
  std::memcpy(buffer, first, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
  std::strncpy(g_SavedText, buffer, kRelabelBufferSize - 1);
  RelabelRecord record{};
  record.fields[kRelabelFieldOk] = {kFieldCheckBox, kFieldShown | kFieldEnabled, {0}, 0, 0};
  record.fields[kRelabelFieldLabel] = {kFieldText, kFieldShown | kFieldEnabled, {0}, 256, 0};
  record.fields[kRelabelFieldLabel].value.p = buffer;
  // The box starts checked, and it can be changed only when at least one selected object doesn't
  // show its label yet.
  record.fields[kRelabelFieldShow] = {
      kFieldCheckBox, kFieldShown | (allShown ? 0 : kFieldEnabled), {1}, 0, 0};
  if (Host_RunDialog(kDialogLabelMultiple, &record, Relabel_LiveApply, kHelpLabelMultiple, 0) ==
      1) {
    std::string working = Cut(buffer);
    for (uint16_t i = 0; i < count; ++i) {
      auto* o = static_cast<SketchObject*>(ObjList_At(list, i));
      const std::string label = Relabel_NextLabel(&working);
      // Asking for the automatic label moves the sketch's counters on. That step is kept only when
      // the given label is the automatic one; otherwise the saved counters are put back, so an
      // unrelated label uses up no automatic name.
      LabelCounter saved[kLabelCounterCount];
      Label_CopyCounters(saved, sketch->labelCounters);
      char automatic[kLabelTextCapacity + 1] = {};
      Label_NextFromSequence(Label_SequenceOf(o), automatic);
      if (label != automatic) Label_CopyCounters(sketch->labelCounters, saved);
      Label_SetUserText(o, label.c_str(), 1);
      if (record.fields[kRelabelFieldShow].value.i != 1) continue;
      if (CanShowLabel(o)) {
        if (!Label_IsShown(o)) Label_SetShown(o, 1, nullptr, 1);
      } else if (IsValue(o)) {
        // A value shows its label through its caption mode rather than the shown flag, so it needs
        // a separate call.
        const ValuePart* v = Measure_ValuePart(o);
        if (v && v->captionMode != kCaptionModeLabel) Measure_UseLabelAsName(o);
      }
    }
  }
  ObjList_Free(&list);
  return 1;
}
