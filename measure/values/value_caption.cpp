// The caption of value objects: building it from the templates, writing
// the value into its live nodes, the caption modes, the name part, the box,
// and the value forms other texts ask for.
#include "measure/values/value_caption.h"

#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "measure/values/measure.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "platform/strings.h"
#include "text/captions.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"
#include "text/text_hooks.h"
#include "text/text_objects.h"
#include "text/text_port.h"

// clang-format off
const char* const MeasureCaptionTemplates[kCaptionTemplateCount] = {
    "<H<%N><%1xC>>",         // the name part, then equals and value
    " = ",
    "<?1<H<%=><%V>>>",       // equals and value, no unit
    "<?1<H<%=><%V><%u>>>",   // with the unit part
    "<?1<%U>>",              // the unit part
    "<%N>",                  // the name part alone
};
// clang-format on

namespace {

// Turns radians into multiples of pi for display: 1.5708 becomes 0.5. The stored value is not
// changed.
constexpr double kOneOverPi = 0.31830988618378997;
constexpr int32_t kMeasureWordItem = 1;  // "μέτρο ", before a composed name
constexpr int32_t kUndefinedItem = 2;
// The first caption item of string group 6 past the templates.
constexpr int32_t kFirstItemWithoutTemplate = kMeasureCaptionByParents;

// Counts every rebuild begun, including those whose parse fails.
int64_t g_rebuilds = 0;

// Missing options give null, which the resolver then reports as a syntax error by way of
// Measure_ValuePart.
SketchObject* UserObject(const MarkupReadOptions* options) {
  return options ? static_cast<SketchObject*>(options->user) : nullptr;
}

MarkupNode* Word(ObjList list, uint32_t word) {
  return static_cast<MarkupNode*>(ObjList_At(list, word));
}

// The list is never grown: a word at or past its count is dropped silently. That lets callers pass
// the empty list of a tool's given and record nothing.
void SetWord(ObjList list, uint32_t word, MarkupNode* node) {
  uint16_t count = 0;
  void** words = ObjList_Items(list, &count);
  if (word < count) words[word] = node;
}

// The index has to fall below the current sketch's count of tool givens; a negative index marks an
// object that is no given.
bool IsGivenOfToolBeingBuilt(const SketchObject* object) {
  return g_CurrentSketch && object->givenIndex >= 0 &&
         object->givenIndex < g_CurrentSketch->toolGivenCount;
}

// The table the parts record their nodes in: none for a tool's given.
ObjList RecordingList(SketchObject* object) {
  const ValuePart* v = Measure_ValuePart(object);
  return v && object->givenIndex == -1 ? v->text.valueNodes : 0;
}

int32_t SketchDistanceUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : g_Prefs.display.distanceUnit;
}
int32_t SketchAngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : g_Prefs.display.angleUnit;
}

// The out pointer is set before the null test, so it is null when this reports lack of memory.
// With a parent the node joins that tree, and the out pointer is then only a reference into it.
int32_t Deliver(MarkupNode** out, MarkupNode* node, MarkupNode* parent) {
  *out = node;
  if (!node) return kMarkupReadNoMemory;
  if (parent) Markup_AppendChild(parent, node);
  return kMarkupReadOk;
}

MarkupReadOptions CaptionOptions(SketchObject* object) {
  MarkupReadOptions options{};
  // Installing the resolver here is what lets placeholders inside a template come back to
  // Measure_ResolveCaptionPart with the same object.
  options.resolve = Measure_ResolveCaptionPart;
  options.user = object;
  return options;
}

// A built-in template parsed with the caption resolver into the parent,
// recorded in the word (kValueWordCount: nowhere).
int32_t ParseInto(MarkupNode** out, int32_t entry, MarkupNode* parent,
                  const MarkupReadOptions* options, uint32_t word) {
  MarkupNode* node = nullptr;
  // Parsed without a parent and attached only on success, so a failed template leaves nothing
  // behind in the parent.
  const int32_t code = Markup_ParseString(&node, MeasureCaptionTemplates[entry], options);
  if (code > kMarkupReadWarning) return code;
  if (Deliver(out, node, parent) != kMarkupReadOk) return kMarkupReadNoMemory;
  // Recorded after the parse, so placeholders nested in the template have already recorded their
  // own words.
  if (word < kValueWordCount) SetWord(RecordingList(UserObject(options)), word, node);
  return code;
}

// The object's caption item of string group 6 parsed with the caption
// resolver; an item without a template names nothing (an empty slot).
int32_t ParseCaptionItem(MarkupNode** out, SketchObject* object, const MarkupReadOptions* options) {
  *out = nullptr;
  const int32_t item = Measure_ValuePart(object)->captionItem;
  char text[kGroupStringSize] = {};
  // Only items below the first one without a template are loaded. Others leave n at 0 and end in
  // the empty node, as does a string that fails to load.
  const int32_t n = item >= 0 && item < kFirstItemWithoutTemplate
                        ? Win_LoadGroupString(kStrMeasureLabels, item, text)
                        : 0;
  if (n <= 0) {
    *out = Markup_NewNode(kMarkupEmpty, nullptr, 0);
    return *out ? kMarkupReadOk : kMarkupReadNoMemory;
  }
  return Markup_Parse(out, text, static_cast<size_t>(n), options);
}

// "N": the name part by the caption mode.
int32_t ResolveName(MarkupNode** out, SketchObject* object, MarkupNode* parent,
                    const MarkupReadOptions* options) {
  ValuePart* v = Measure_ValuePart(object);
  int32_t mode = v->captionMode;
  // While a tool is being built its givens show their labels, whatever mode is stored. The stored
  // mode is left alone.
  if (IsGivenOfToolBeingBuilt(object)) mode = kCaptionModeLabel;
  if (mode < 0 || mode >= kCaptionModeCount) return kMarkupReadSyntax;
  MarkupNode* node = nullptr;
  int32_t code = kMarkupReadOk;
  switch (mode) {
    case kCaptionModeGenerated:
      code = ParseCaptionItem(&node, object, options);
      // Warnings pass through and are returned at the end with the node; only codes above them
      // stop the work.
      if (code > kMarkupReadWarning) return code;
      break;
    case kCaptionModeValueOnly:
      node = Markup_NewNode(kMarkupEmpty, nullptr, 0);
      break;
    case kCaptionModeCustom:
      // A copy goes into the caption because each rebuild destroys the old caption tree, while
      // customCaption must survive for the next one.
      node = v->customCaption ? Markup_Clone(v->customCaption)
                              : Markup_NewNode(kMarkupEmpty, nullptr, 0);
      break;
    default: {
      // The label itself, also for a given whose mode asks for its name:
      // the label code would name it again through this resolver.
      const int32_t saved = v->captionMode;
      v->captionMode = kCaptionModeLabel;
      node = Markup_BuildObjectLabel(object, nullptr, -1, 0);
      v->captionMode = saved;
      break;
    }
  }
  // Also catches a null node from any branch of the switch and reports it as lack of memory.
  if (Deliver(out, node, parent) != kMarkupReadOk) return kMarkupReadNoMemory;
  // Measure_UpdateValueText takes an empty name word as the sign that the caption has to be
  // rebuilt, so even an empty name is recorded.
  SetWord(RecordingList(object), kValueWordName, node);
  return code;
}

// "M" and a parent digit: the measured object's name, after the word for
// measure when its label is composed from its parents ("μέτρο ΑΒ" for a
// segment ΑΒ, a segment named σ plainly "σ").
int32_t ResolveMeasured(MarkupNode** out, SketchObject* object, const char* rest, size_t length,
                        MarkupNode* parent, const MarkupReadOptions* options) {
  MarkupNode* node = nullptr;
  // Resolved without a parent, so that a row with the leading word can still be put around the
  // name.
  const int32_t code = Markup_ResolvePlaceholder(&node, rest, length, nullptr, options);
  if (code > kMarkupReadWarning) return code;
  if (!node) return kMarkupReadSyntax;
  // The last character is the digit: 0 means the object itself and 1 its first parent, which has
  // index 0. For the payload M1 the rest is "1", so Obj_Parent is asked for index 0.
  const int32_t k = rest[length - 1] - '0';
  SketchObject* target = k == 0 ? object : Obj_Parent(object, static_cast<uint32_t>(k - 1));
  if (target && target->label.state == kLabelStateComposed) {
    MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
    char word[kGroupStringSize] = {};
    const int32_t n = Win_LoadGroupString(kStrValueWords, kMeasureWordItem, word);
    if (!row || !Markup_NewText(row, word, n > 0 ? n : 0)) {
      // The name is not yet a child of the row, so both have to be destroyed.
      Markup_Destroy(row);
      Markup_Destroy(node);
      return kMarkupReadNoMemory;
    }
    Markup_AppendChild(row, node);
    node = row;
  }
  Deliver(out, node, parent);
  return code;
}

// Value form 0: the number in the object's precision, never divided by pi,
// and its unit; the word for undefined.
MarkupNode* ValueMarkup(SketchObject* object, const ValuePart* v) {
  // An undefined value shows the word alone, with no unit after it.
  if (!v->defined) {
    char word[kGroupStringSize] = {};
    const int32_t n = Win_LoadGroupString(kStrValueWords, kUndefinedItem, word);
    return Markup_NewText(nullptr, word, n > 0 ? n : 0);
  }
  MarkupNode* number = Fmt_BuildValueTree(g_CurrentSketch, v->value, v->precision);
  int32_t length = 0, angle = 0, invalid = 0;
  Measure_UnitDimensions(object, &length, &angle, &invalid);
  // The bare number suffices when there is no unit to show; a null number also leaves here as the
  // failure result.
  if (!number || invalid || (length == 0 && angle == 0)) return number;
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) {
    Markup_Destroy(number);
    return nullptr;
  }
  // From here the row owns the number, so the failure path below destroys the row only.
  Markup_AppendChild(row, number);
  if (!Markup_BuildUnitSuffix(angle, length, row, 0)) {
    Markup_Destroy(row);
    return nullptr;
  }
  return row;
}

int32_t FormCount(SketchObject* object) {
  return Measure_ValueFormCount(object);
}

// One table serves every value object; its functions receive the object as an argument and keep no
// state of their own.
const ValueTextTable kValueTexts = {Obj_MethodTrue, FormCount, Measure_ValueFormFlags,
                                    Measure_ValueFormMarkup};

}  // namespace

// ------------------------------------------------------------ the caption

int32_t Measure_ResolveCaptionPart(MarkupNode** out, const char* payload, size_t length,
                                   MarkupNode* parent, const MarkupReadOptions* options) {
  *out = nullptr;
  // Single characters name parts of the caption, a leading M names a measured object, and other
  // payloads go to the general resolver. Several cases parse a further template with the same
  // options, so this function is entered again from within itself.
  SketchObject* object = UserObject(options);
  ValuePart* v = Measure_ValuePart(object);
  if (!v || length == 0) return kMarkupReadSyntax;
  if (length == 1) {
    int32_t lengthExponent = 0, angleExponent = 0, invalid = 0;
    switch (payload[0]) {
      case '=': {
        // The value-only mode drops the equals sign together with the name. The length 3 is that
        // of the template " = " and has to change with it.
        const char* equals = MeasureCaptionTemplates[kCaptionTemplateEquals];
        MarkupNode* node = v->captionMode == kCaptionModeValueOnly
                               ? Markup_NewNode(kMarkupEmpty, nullptr, 0)
                               : Markup_NewText(nullptr, equals, 3);
        return Deliver(out, node, parent);
      }
      case 'C': {
        // Decides whether the template with a unit part is used at all, which in turn decides
        // whether a unit node gets recorded. The result is recorded as the equals word, the node
        // that Measure_UpdateValueText refreshes.
        Measure_UnitDimensions(object, &lengthExponent, &angleExponent, &invalid);
        const bool unitless = invalid || (lengthExponent == 0 && angleExponent == 0);
        return ParseInto(out, unitless ? kCaptionTemplateValue : kCaptionTemplateValueUnit, parent,
                         options, kValueWordEquals);
      }
      case 'N':
        return ResolveName(out, object, parent, options);
      case 'U': {
        Measure_UnitDimensions(object, &lengthExponent, &angleExponent, &invalid);
        // Invalid units are treated as no units, so a suffix is still built and the caption stays
        // complete.
        if (invalid) lengthExponent = angleExponent = 0;
        *out = Markup_BuildUnitSuffix(angleExponent, lengthExponent, parent, 1);
        return *out ? kMarkupReadOk : kMarkupReadNoMemory;
      }
      case 'V':
        // Creates and records only the node; the digits are written later by
        // Measure_UpdateValueText.
        return Fmt_NewValueNode(RecordingList(object), kValueWordNumber, parent, out)
                   ? kMarkupReadOk
                   : kMarkupReadNoMemory;
      case 'u':
        return ParseInto(out, kCaptionTemplateUnit, parent, options, kValueWordUnit);
      default:
        break;
    }
  }
  // A lone M falls through the switch to here and is rejected, since the digit is missing.
  if (payload[0] == 'M') {
    if (length == 1) return kMarkupReadSyntax;
    return ResolveMeasured(out, object, payload + 1, length - 1, parent, options);
  }
  return Markup_ResolvePlaceholder(out, payload, length, parent, options);
}

// Builds the new tree from the whole-caption template, swaps it in, then notes the units it was
// built for. It leaves the number unwritten, which is the job of Measure_UpdateValueText.
void Measure_RebuildCaption(SketchObject* object) {
  ValuePart* v = Measure_ValuePart(object);
  if (!v) return;
  ++g_rebuilds;
  // Keeps Measure_Compute from changing the value or re-entering while the nodes are being
  // replaced. Both ways out below must clear it, or the object would never be computed again.
  v->text.deferred = 1;
  // The words still point into the old tree, which is about to be destroyed, so they are reset
  // before the parse records new ones.
  TextBox_ResetValueNodes(object);
  const MarkupReadOptions options = CaptionOptions(object);
  MarkupNode* tree = nullptr;
  const int32_t code =
      Markup_ParseString(&tree, MeasureCaptionTemplates[kCaptionTemplateWhole], &options);
  // On failure the old caption stays in place. The words are reset again so that none refers to a
  // node of the failed parse.
  if (code > kMarkupReadWarning || !tree) {
    TextBox_ResetValueNodes(object);
    v->text.deferred = 0;
    return;
  }
  // The old tree is freed only now that a replacement exists.
  Markup_Destroy(v->text.caption);
  v->text.caption = Markup_Normalise(tree, &v->text.captionStyle);
  // The normaliser may merge the name part into the row around it: the root
  // stands for it from now on (the word is only asked whether it is set).
  ObjList list = v->text.valueNodes;
  if (Word(list, kValueWordName)) SetWord(list, kValueWordName, v->text.caption);
  // Remembered so that Measure_UpdateValueText can tell when the preferred units have changed
  // since this caption was built.
  v->distanceUnit = SketchDistanceUnit();
  v->angleUnit = SketchAngleUnit();
  int32_t lengthExponent = 0, angleExponent = 0, invalid = 0;
  Measure_UnitDimensions(object, &lengthExponent, &angleExponent, &invalid);
  // Only a plain angle in radians is shown in multiples of pi. Dimensions of length 0 and angle 1
  // qualify; a product such as length 1 and angle 1 does not.
  v->piRadians =
      v->angleUnit == kGeomAngleRadians && !invalid && angleExponent == 1 && lengthExponent == 0
          ? 1
          : 0;
  v->text.deferred = 0;
}

// Rebuilds the caption only when it must, then writes the number or the word for undefined into
// the recorded nodes and lays the text out again. An ordinary change of value therefore reuses the
// existing tree.
void Measure_UpdateValueText(SketchObject* object) {
  ValuePart* v = Measure_ValuePart(object);
  if (!v) return;
  ObjList list = v->text.valueNodes;
  bool rebuilt = false;
  // An empty name word means the caption was never built or has been reset, as
  // Measure_SetCaptionMode does.
  if (!Word(list, kValueWordName)) {
    Measure_RebuildCaption(object);
    rebuilt = true;
  } else if (v->distanceUnit != SketchDistanceUnit() || v->angleUnit != SketchAngleUnit()) {
    // A caption without a unit node does not mention the units, so noting the new ones is enough
    // and a rebuild is spared.
    if (Word(list, kValueWordUnit)) {
      Measure_RebuildCaption(object);
      rebuilt = true;
    } else {
      v->distanceUnit = SketchDistanceUnit();
      v->angleUnit = SketchAngleUnit();
    }
  }
  // The rebuild failed or recorded no name, so there is nothing to write into. pendingRefresh is
  // left standing.
  if (rebuilt && !Word(list, kValueWordName)) return;
  v->text.pendingRefresh = 0;
  MarkupNode* unit = Word(list, kValueWordUnit);
  if (v->defined) {
    // Scaled in a local copy only, so calculations that read the stored value still get radians.
    const double value = v->piRadians ? v->value * kOneOverPi : v->value;
    Fmt_SetValueText(list, kValueWordNumber, value, v->precision, kValuePlain);
    if (unit) Markup_SetSelector(unit, 1);
  } else {
    // The buffer is zeroed, so a failed load still leaves a terminated string.
    char word[kGroupStringSize] = {};
    Win_LoadGroupString(kStrValueWords, kUndefinedItem, word);
    Fmt_SetValueTextRaw(list, kValueWordNumber, word);
    // Switches the unit part off beside the word for undefined; the other branch switches it back
    // on, so both have to set it.
    if (unit) Markup_SetSelector(unit, 0);
  }
  // Comes after the number and unit have been written, as it refreshes the part that contains
  // them, and before the layout that measures it.
  if (MarkupNode* equals = Word(list, kValueWordEquals)) Markup_RefreshAlternative(equals, 1);
  Obj_RelayoutText(object, 0);
  // New values leave the caption's styles alone, so the object's common style is taken afresh only
  // after a rebuild.
  if (rebuilt) {
    TextStyle common;
    Caption_CommonStyle(v->text.caption, &v->text.captionStyle, &common);
    object->textStyle = common;
  }
}

void Measure_LayoutCaptionBox(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return;
  MarkupNode* caption = text->caption;
  // A clean tree is marked dirty throughout so that the layout measures it again and does not keep
  // its old boxes.
  if (caption->dirty == kMarkupClean) Markup_MarkSubtreeDirty(caption);
  DrawPort port{};
  // The device context is held only for the layout; a return added between here and the release
  // would leak it.
  port.holder = Port_GetDrawDC(nullptr);
  port.style = text->captionStyle;
  Markup_Layout(caption, &port);
  Port_ReleaseDrawDC(port.holder);
  ShortRect& b = object->bounds;
  // Left and top stay fixed and the box grows right and down, with the margin counted on both
  // sides. With left 10, margin 3, width 50 and overhang 1 the right edge is 10 + 6 + 50 + 1 = 67.
  b.right = TextPort_Pixel(b.left + 2 * Win_Metric(kMetricTextMarginRight) + caption->box.width +
                           caption->box.overhang);
  b.bottom = TextPort_Pixel(b.top + 2 * Win_Metric(kMetricTextMarginBottom) + caption->box.ascent +
                            caption->box.descent);
}

int64_t Measure_TestRebuildCount() {
  return g_rebuilds;
}

// ------------------------------------------------------------ the modes

void Measure_SetCaptionMode(SketchObject* object, int32_t mode, MarkupNode* custom) {
  // Takes ownership of the custom caption in every case, so it is destroyed when the object has no
  // value part to keep it.
  ValuePart* v = Measure_ValuePart(object);
  if (!v) {
    Markup_Destroy(custom);
    return;
  }
  // An own caption of an earlier mode goes; whatever is given is kept.
  if (v->customCaption != custom) {
    Markup_Destroy(v->customCaption);
    v->customCaption = custom;
  }
  // Setting the same mode again changes nothing, except in custom mode, where the caption itself
  // may be new.
  if (mode != kCaptionModeCustom && mode == v->captionMode) return;
  v->captionMode = mode;
  // Empties the recorded nodes, so the recomputation below finds no name and rebuilds the caption.
  TextBox_ResetValueNodes(object);
  // Tool givens are not recomputed here, but the objects that depend on them are still told of the
  // change.
  if (object->givenIndex == -1) g_TextHooks.recomputeAndInvalidate(object);
  Label_PropagateToDependants(object);
}

void Measure_UseGeneratedName(SketchObject* object) {
  // The null caption also discards a custom one set earlier; the same holds for the two functions
  // below.
  Measure_SetCaptionMode(object, kCaptionModeGenerated, nullptr);
}

void Measure_ShowValueOnly(SketchObject* object) {
  Measure_SetCaptionMode(object, kCaptionModeValueOnly, nullptr);
}

void Measure_UseLabelAsName(SketchObject* object) {
  Measure_SetCaptionMode(object, kCaptionModeLabel, nullptr);
}

// ------------------------------------------------------------ the name

MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent) {
  const ValuePart* v = Measure_ValuePart(object);
  if (!v) return nullptr;
  // In this mode the name part is empty, so other texts get the sequence label as something to
  // call the object by.
  if (v->captionMode == kCaptionModeValueOnly) {
    int32_t length = 0;
    const char* label = Label_GetText(object, kLabelStateSequence, &length);
    return Markup_NewText(parent, label, length);
  }
  return Measure_ParseNameMarkup(object, parent);
}

MarkupNode* Measure_ParseNameMarkup(SketchObject* object, MarkupNode* parent) {
  ValuePart* v = Measure_ValuePart(object);
  if (!v) return nullptr;
  ObjList list = v->text.valueNodes;
  // Parsing the name template makes ResolveName record its new node in the live table. The word is
  // saved here and put back after the parse, or it would point into a tree that belongs to the
  // caller.
  MarkupNode* saved = Word(list, kValueWordName);
  const MarkupReadOptions options = CaptionOptions(object);
  MarkupNode* tree = nullptr;
  const int32_t code =
      Markup_ParseString(&tree, MeasureCaptionTemplates[kCaptionTemplateName], &options);
  // Restored before the result is checked, so a failed parse leaves the table intact too.
  SetWord(list, kValueWordName, saved);
  if (code > kMarkupReadWarning || !tree) return nullptr;
  // With a parent the tree belongs to it; without one the caller has to destroy the tree.
  if (parent) Markup_AppendChild(parent, tree);
  return tree;
}

// ------------------------------------------------------------ value texts

const ValueTextTable* Measure_ValueTextProvider(SketchObject*) {
  return &kValueTexts;
}

int32_t Measure_ValueFormCount(SketchObject*) {
  return kValueFormCount;
}

void Measure_ValueFormFlags(SketchObject*, int32_t form, int32_t* followsValue, int32_t* second) {
  // {follows the value, second flag} by form.
  static constexpr int32_t kFlags[kValueFormCount][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 1}};
  // An unknown form is treated as the caption form, the same choice that Measure_ValueFormMarkup
  // makes, so flags and markup agree.
  if (form < 0 || form >= kValueFormCount) form = kValueFormCaption;
  *followsValue = kFlags[form][0];
  *second = kFlags[form][1];
}

// The defaults describe a freshly built tree in the object's own text style, which newTree tells
// the caller; the caption form alone departs from them.
MarkupNode* Measure_ValueFormMarkup(SketchObject* object, int32_t form, int32_t* cloneOption1,
                                    int32_t* cloneOption2, int32_t* ownStyle, TextStyle* style,
                                    int32_t* newTree) {
  *cloneOption1 = 0;
  *cloneOption2 = 0;
  *ownStyle = 0;
  *newTree = 1;
  *style = object->textStyle;
  ValuePart* v = Measure_ValuePart(object);
  if (!v) return nullptr;
  if (form < 0 || form >= kValueFormCount) form = kValueFormCaption;
  switch (form) {
    case kValueFormValue:
      return ValueMarkup(object, v);
    case kValueFormCaption:
      *ownStyle = 1;
      *newTree = 0;
      // This is the live caption tree, still owned by the object. With newTree at 0 the caller
      // must not destroy it.
      return v->text.caption;
    case kValueFormName: {
      const MarkupReadOptions options = CaptionOptions(object);
      MarkupNode* tree = nullptr;
      // Gives the generated name whatever the caption mode, as it parses the caption item directly
      // and bypasses ResolveName.
      return ParseCaptionItem(&tree, object, &options) > kMarkupReadWarning ? nullptr : tree;
    }
    default: {
      int32_t length = 0;
      // The remaining form is the shown label, with the subscript position handed on so that the
      // label keeps its subscript.
      const char* label = Label_GetText(object, kLabelStateShown, &length);
      return Markup_NewLabelText(label, length, object->label.subscriptPos);
    }
  }
}
