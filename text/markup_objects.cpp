// Markup built from objects: label trees, caption placeholders, lists and
// unit suffixes.
#include "text/markup_objects.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/codes.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "platform/strings.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/markup_leaf.h"
#include "text/text_hooks.h"

// Builds markup trees that name sketch objects, list their parents and write units. Most trees
// come from parsing a template whose placeholders call back into the resolvers below, with the
// object or the unit exponents handed over in options.user. Markup_BuildObjectLabel picks the
// template, and the resolvers fill it with label text or with labels of parents, so building is
// recursive. Builders answer null on failure, and a tree belongs to the caller unless it was
// attached to a parent. This level is above 0 while the name of a nested value is built, which
// makes labels built inside count as nested.
int32_t g_MarkupInlineLevel = 0;

// clang-format off
const char* const LabelTemplateTable[kLabelTemplateCount] = {
    "<%>",                                 // plain
    "<SO5<%>>",                            // arc, arc interior
    "<SO4<%>>",                            // line
    "<SO2<%>>",                            // segment
    "<SO3<%>>",                            // ray
    "<H<!100><%>>",                        // circle, circle interior
    "<H<!102><%>>",                        // triangle interior
    "<H<%'X2'><T'='><%'1'><(<%'Y2'>>>",   // plot x = f(y) on axes
    "<H<T'x='><%'1'><(<T'y'>>>",           // plot x = f(y), plain names
    "<H<%'Y2'><T'='><%'1'><(<%'X2'>>>",   // plot y = f(x) on axes
    "<H<T'y='><%'1'><(<T'x'>>>",           // plot y = f(x), plain names
    "<H<T'r='><%'1'><(<!71>>>",            // plot r = f(θ)
    "<H<!71><T'='><%'1'><(<T'r'>>>",       // plot θ = f(r)
    "<T1xx>",                              // variable x
    "<T1xy>",                              // variable y
    "<!71>",                               // variable θ
    "<T1xr>",                              // variable r
};

// Markup_BuildUnitSuffix picks rows by literal index 0 to 8, so the order must not change without
// it. Capital letters stand for long unit names and small ones for short names, and each brings
// its own exponent.
const char* const UnitSuffixTemplates[kUnitSuffixTemplateCount] = {
    "<H<T' '><%l><!d7><%a>>",       // product
    "<H<T' '><S+2</<%a><%l>>>>",    // angle over length
    "<H<T' '><S+2</<%l><%a>>>>",    // length over angle
    "<%L>",
    "<%A>",
    "<H<T' '><%l>>",
    "<H<T' '><%a>>",
    "<!b0>",                        // degree sign
    "<H<!70><%A>>",                 // π and the angle unit
};
// clang-format on

namespace {

constexpr int32_t kWordsGroup = 3;
constexpr int32_t kListSeparatorItem = 19;
constexpr int32_t kListAndItem = 28;
constexpr int32_t kEllipsisItem = 30;
constexpr int32_t kUnitGroup = 7;
// A unit number is added to these four base items, so the strings must follow the order of the
// units. The bases 9, 12, 15 and 18 leave three items before the next begins.
constexpr int32_t kLongAngleItem = 12;
constexpr int32_t kShortAngleItem = 18;
constexpr int32_t kLongDistanceItem = 9;
constexpr int32_t kShortDistanceItem = 15;
constexpr int32_t kUnitNameMax = 79;
constexpr int32_t kSymbolDoubleArrow = 222;
constexpr int32_t kSymbolPi = 0x70;
constexpr int32_t kAngleRadians = 0;
constexpr int32_t kMaxParentDigit = 9;
// Variables by index, and each variable mode's {independent, dependent}.
constexpr int32_t kVariableX = 0;
// The order x, y, θ, r is that of the last four rows of LabelTemplateTable, so an index can be
// added to kLabelTemplateVariableX.
constexpr int32_t kVariableY = 1;
constexpr int32_t kVariableTheta = 2;
constexpr int32_t kVariableR = 3;
// The rows follow the plot forms below, so a form can serve as a mode: form 2, r = f(θ), gives θ
// as the independent and r as the dependent variable.
constexpr int32_t kVariablePairs[4][2] = {{kVariableX, kVariableY},
                                          {kVariableY, kVariableX},
                                          {kVariableTheta, kVariableR},
                                          {kVariableR, kVariableTheta}};
// Plot forms of loci (LocusObject::form).
constexpr int32_t kPlotYOfX = 0;
constexpr int32_t kPlotXOfY = 1;
constexpr int32_t kPlotROfTheta = 2;
constexpr int32_t kPlotThetaOfR = 3;
// The stored angle of "TA": a double at byte 16, its unit at byte 24.
constexpr uint32_t kStoredAngleCell = 4;
// Cells are four bytes wide, so byte 16 is cell 4 and byte 24 is cell 6.
constexpr uint32_t kStoredAngleUnitCell = 6;
constexpr uint32_t kStoredAngleMinCells = 8;

// The field is untyped, and the unit resolver keeps a MarkupUnitContext in it. Options made for
// one resolver must therefore not reach the other.
SketchObject* UserObject(const MarkupReadOptions* options) {
  return options ? static_cast<SketchObject*>(options->user) : nullptr;
}

// Answers null for a negative index, which would otherwise turn into a huge unsigned one.
SketchObject* ParentAt(const SketchObject* object, int32_t i) {
  return i < 0 ? nullptr : Obj_Parent(object, static_cast<uint32_t>(i));
}

int32_t ParentCount(const SketchObject* object) {
  uint16_t n = 0;
  Obj_Parents(object, &n);
  return n;
}

// Attaches a built node under the parent and reports it.
int32_t Deliver(MarkupNode** out, MarkupNode* node, MarkupNode* parent) {
  *out = node;
  // A builder's result can be passed in unchecked: null becomes the out-of-memory code, and *out
  // is null as well.
  if (!node) return kMarkupReadNoMemory;
  if (parent) Markup_AppendChild(parent, node);
  return kMarkupReadOk;
}

// A string that cannot be loaded gives an empty run; null is left to mean that the node could not
// be made.
MarkupNode* GroupText(int32_t group, int32_t item, MarkupNode* parent) {
  char text[kGroupStringSize];
  const int32_t n = Win_LoadGroupString(group, item, text);
  return Markup_NewText(parent, text, n > 0 ? n : 0);
}

// Such an object stands for whatever the tool will later be applied to, so labels use plain
// variable names in place of its axes.
bool IsGivenOfToolBeingBuilt(const SketchObject* o) {
  return g_CurrentSketch && o->givenIndex >= 0 && o->givenIndex < g_CurrentSketch->toolGivenCount;
}

// The object is the one that <%> and digit 0 stand for; digits 1 to 9 mean its parents. A warning
// from the reader is accepted, and anything above it gives null.
MarkupNode* ParseTemplate(int32_t index, SketchObject* object) {
  MarkupReadOptions options = {};
  options.resolve = Markup_ResolveLabelPlaceholder;
  options.user = object;
  MarkupNode* tree = nullptr;
  if (Markup_ParseString(&tree, LabelTemplateTable[index], &options) > kMarkupReadWarning) {
    return nullptr;
  }
  return tree;
}

// The axis of a coordinate system: its first two parents, the one whose
// orientation is horizontal (1) or vertical (0).
SketchObject* AxisOf(SketchObject* system, int32_t horizontal) {
  for (int32_t i = 0; i < 2; ++i) {
    SketchObject* axis = ParentAt(system, i);
    // Both sides are reduced to true or false, so any nonzero value counts as horizontal.
    if (axis && axis->kind == kKindAxis &&
        (Obj_KindRecord<AxisObject>(axis)->horizontal != 0) == (horizontal != 0)) {
      return axis;
    }
  }
  return nullptr;
}

// "X" or "Y" of a coordinate system: its axis's label, or the plain name
// when the system is a given of the tool being built.
MarkupNode* AxisLabel(SketchObject* system, int32_t horizontal) {
  if (IsGivenOfToolBeingBuilt(system)) {
    return ParseTemplate(kLabelTemplateVariableX + (horizontal ? kVariableX : kVariableY), system);
  }
  SketchObject* axis = AxisOf(system, horizontal);
  if (!axis) return nullptr;
  return Markup_BuildObjectLabel(axis, nullptr, -1, g_MarkupInlineLevel > 0);
}

// "d" (independent) or "r" (dependent) variable of a function or plot.
MarkupNode* VariableName(SketchObject* object, bool dependent, bool* malformed) {
  *malformed = false;
  int32_t mode = -1;
  // Three sources give the mode: a function's expression type, the form of a plot, or, for
  // function plots in x and y, the axes of the coordinate system, which need no mode.
  if (Obj_ClassIsA(object->objClass, kClassFunction) && object->kind == kKindCalculation) {
    mode = Obj_KindRecord<CalcObject>(object)->expressionType;
  } else if (object->kind == kKindLocus && Obj_ClassIsA(object->objClass, kClassPlot)) {
    const int32_t form = Obj_KindRecord<LocusObject>(object)->form;
    if (object->type == kTypeFunctionPlot && (form == kPlotYOfX || form == kPlotXOfY)) {
      // The second parent of a function plot has to be its coordinate system.
      SketchObject* system = ParentAt(object, 1);
      if (!system || system->type != kTypeCoordSystem) {
        *malformed = true;
        return nullptr;
      }
      // y = f(x): the independent variable on the horizontal axis.
      const bool horizontal = (form == kPlotYOfX) != dependent;
      // For y = f(x), the independent variable gives true != false, the horizontal axis, and the
      // dependent one true != true, the vertical axis. For x = f(y) both turn round.
      return AxisLabel(system, horizontal ? 1 : 0);
    }
    mode = form;
  }
  // The flag lets the caller report a syntax error; null without it is reported as lack of memory.
  if (mode < 0 || mode > 3) {
    *malformed = true;
    return nullptr;
  }
  return ParseTemplate(kLabelTemplateVariableX + kVariablePairs[mode][dependent ? 1 : 0], object);
}

// "TA": the stored angle with its unit.
int32_t StoredAngle(MarkupNode** out, SketchObject* object, MarkupNode* parent) {
  uint16_t cells = 0;
  ObjList_GetCount(object->data, &cells);
  // Data too short to hold the angle and its unit is treated as a malformed placeholder.
  if (!object->data || cells < kStoredAngleMinCells) return kMarkupReadSyntax;
  char text[kGroupStringSize];
  Fmt_FormatNumberPi(text, sizeof text, ObjList_GetDouble(object->data, kStoredAngleCell), 0);
  const auto unit = static_cast<int32_t>(ObjList_GetWord(object->data, kStoredAngleUnitCell));
  char name[kGroupStringSize];
  Win_LoadGroupString(kUnitGroup, kLongAngleItem + unit, name);
  Fmt_AppendBounded(text, sizeof text, name, 0);
  // The formatter writes π as the letters Pi, which are replaced by the symbol. A text of "2Pi
  // rad" would become a row of "2", the symbol and " rad".
  const char* pi = std::strstr(text, "Pi");
  if (!pi)
    return Deliver(out, Markup_NewText(nullptr, text, static_cast<int32_t>(std::strlen(text))),
                   parent);
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return kMarkupReadNoMemory;
  bool ok = true;
  // No run is made for an empty part, so a text that starts with Pi begins with the symbol.
  if (pi > text) ok = Markup_NewText(row, text, static_cast<int32_t>(pi - text)) != nullptr;
  MarkupNode* symbol = ok ? Markup_NewNode(kMarkupSymbol, row, 0) : nullptr;
  if (symbol) Markup_SetSymbol(symbol, kSymbolPi);
  ok = symbol != nullptr;
  const char* rest = pi + 2;
  if (ok && *rest)
    ok = Markup_NewText(row, rest, static_cast<int32_t>(std::strlen(rest))) != nullptr;
  // The parts made so far already hang under the row, so destroying it frees them too.
  if (!ok) {
    Markup_Destroy(row);
    return kMarkupReadNoMemory;
  }
  return Deliver(out, row, parent);
}

// The iteration rule's pair count and image-set count (the first two 16-bit
// words of its kind data).
int32_t RulePairs(SketchObject* rule) {
  // The record has this type only for iteration rules, so other objects count as having no pairs.
  return rule->kind == kKindIterRule ? Obj_KindRecord<IterRuleObject>(rule)->preImageCount : 0;
}
int32_t RuleSets(SketchObject* rule) {
  return rule->kind == kKindIterRule ? Obj_KindRecord<IterRuleObject>(rule)->mapCount : 0;
}

// A count of parents from `start`: 0 unless there are more parents.
int32_t CountFrom(SketchObject* object, int32_t start) {
  const int32_t n = ParentCount(object);
  return n > start ? n - start : 0;
}

// Handles the placeholders @1 to @5: parents, pairs of parents, mapping pairs, first images'
// sources, and image sets. The second argument of each call is how many entries are shown before
// an ellipsis.
int32_t ResolveList(MarkupNode** out, char which, SketchObject* object, MarkupNode* parent) {
  MarkupNode* list = nullptr;
  switch (which) {
    case '1':
      list = Markup_BuildList(CountFrom(object, 0), 6, 1, Markup_ParentLabelItem, object);
      break;
    case '2':
      // Integer division drops an unpaired last parent: seven parents make three pairs.
      list = Markup_BuildList(CountFrom(object, 0) / 2, 6, 1, Markup_ParentPairItem, object);
      break;
    case '3':
      list = Markup_BuildList(RulePairs(object), 4, 1, Markup_MappingPairItem, object);
      break;
    case '4':
      list = Markup_BuildList(RulePairs(object), 4, 1, Markup_PreimageItem, object);
      break;
    case '5':
      list = Markup_BuildList(RuleSets(object), 3, 1, Markup_ImageSetItem, object);
      break;
    default:
      return kMarkupReadSyntax;
  }
  // An item that cannot be built, for example because a parent is missing, fails the whole list
  // and is reported as a syntax error.
  if (!list) return kMarkupReadSyntax;
  return Deliver(out, list, parent);
}

}  // namespace

// ------------------------------------------------------------ label trees

MarkupNode* Markup_NewLabelText(const char* text, int32_t length, int32_t subscriptPosition) {
  // A negative position means unknown and starts a search; 0 means that there is no subscript.
  if (subscriptPosition < 0) {
    int16_t found = 0;
    Label_FindSubscript(&found, length, text);
    subscriptPosition = found;
  }
  // The position is that of the opening mark. One at the very start would leave no base, and one
  // on the last character leaves no room for the closing mark, so both give plain text.
  if (subscriptPosition <= 0 || subscriptPosition >= length - 1) {
    return Markup_NewText(nullptr, text, length);
  }
  MarkupNode* sub = Markup_NewNode(kMarkupSub, nullptr, 0);
  if (!sub) return nullptr;
  // Both marks are dropped. For "A[12]" with length 5 and position 1, the base is "A" and the
  // subscript starts at 2 and takes 5 - 1 - 2 = 2 characters, "12".
  if (!Markup_NewText(sub, text, subscriptPosition) ||
      !Markup_NewText(sub, text + subscriptPosition + 1, length - subscriptPosition - 2)) {
    Markup_Destroy(sub);
    return nullptr;
  }
  return sub;
}

// Case form -1 gives the bare label, 0 puts the type name in front unless the template already
// decorates the label, and 1 or more puts it there in any case. With a parent the label is
// attached, and the answer is then just a pointer into the parent's tree.
MarkupNode* Markup_BuildObjectLabel(SketchObject* object, MarkupNode* parent, int32_t caseForm,
                                    int32_t nested) {
  // Values with caption mode 0 are named by the hook instead of a template. A ratio inside another
  // label is the exception and takes the path below.
  const bool valueKind = object->kind == kKindMeasurement || object->kind == kKindCalculation;
  if (valueKind && Obj_ClassIsA(object->objClass, kClassValue) &&
      Obj_KindRecord<MeasureObject>(object)->value.captionMode == 0 &&
      !(nested && object->type == kTypeRatio)) {
    // Raised only around the hook, so labels the hook asks for are built as nested. Each raise is
    // undone before returning.
    if (nested) ++g_MarkupInlineLevel;
    MarkupNode* name = g_TextHooks.valueNameMarkup(object, parent);
    if (nested) --g_MarkupInlineLevel;
    return name;
  }
  int32_t length = 0;
  Label_GetText(object, kLabelStateComposed, &length);
  int32_t index = kLabelTemplatePlain;
  bool decorated = false;
  const int32_t state = object->label.state;
  const int32_t c = object->objClass;
  if (state == kLabelStateComposed) {
    if (Obj_ClassIsA(c, kClassStraight)) {
      // Set even where the choice ends at the plain template, so case form 0 adds no type name to
      // any straight object.
      decorated = true;
      index = Obj_ClassIsA(c, kClassSegment) ? kLabelTemplateSegment
              : Obj_ClassIsA(c, kClassLine)  ? kLabelTemplateLine
              : Obj_ClassIsA(c, kClassRay)   ? kLabelTemplateRay
                                             : kLabelTemplatePlain;
    } else if (Obj_ClassIsA(c, kClassCircle) || Obj_ClassIsA(c, kClassCircleInterior)) {
      decorated = true;
      index = kLabelTemplateCircle;
    } else if (Obj_ClassIsA(c, kClassTriangle)) {
      decorated = true;
      index = kLabelTemplateTriangle;
    } else if (Obj_ClassIsA(c, kClassArcObject)) {
      decorated = true;
      index = kLabelTemplateArc;
    }
  } else if (state == kLabelStateComposedOwn && Obj_ClassIsA(c, kClassPlot) &&
             object->kind == kKindLocus) {
    // Plots in x and y have two templates: one takes the names from the axes, the other has fixed
    // x and y for a given, whose axes are not known yet.
    const bool given = IsGivenOfToolBeingBuilt(object);
    switch (Obj_KindRecord<LocusObject>(object)->form) {
      case kPlotYOfX:
        index = given ? kLabelTemplatePlotYOfX : kLabelTemplatePlotYOfXAxes;
        break;
      case kPlotXOfY:
        index = given ? kLabelTemplatePlotXOfY : kLabelTemplatePlotXOfYAxes;
        break;
      case kPlotROfTheta:
        index = kLabelTemplatePlotROfTheta;
        break;
      case kPlotThetaOfR:
        index = kLabelTemplatePlotThetaOfR;
        break;
      default:
        index = kLabelTemplatePlotYOfX;
        break;
    }
  }
  MarkupNode* label = ParseTemplate(index, object);
  if (!label) return nullptr;
  // With case form 0, a segment keeps just its bar, while an object with the plain template gets
  // its type name in front.
  if (caseForm >= 1 || (caseForm == 0 && !decorated)) {
    char name[kLabelTextCapacity];
    Desc_GetTypeName(Sketch_GetGivenClass(object), 0, caseForm, name, sizeof name - 1);
    Fmt_AppendBounded(name, sizeof name, " ", 1);
    MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
    // The label is not attached to the row yet, so a failure has to free both.
    if (!row || !Markup_NewText(row, name, static_cast<int32_t>(std::strlen(name)))) {
      if (row) Markup_Destroy(row);
      Markup_Destroy(label);
      return nullptr;
    }
    Markup_AppendChild(row, label);
    // Normalising may replace the root, so the answer takes the place of the old pointer.
    label = Markup_Normalise(row, nullptr);
  }
  if (parent) Markup_AppendChild(parent, label);
  return label;
}

// An empty placeholder stands for the object's own name; text in it is passed on to
// Markup_ResolvePlaceholder. A composed name is put together from the labels of a range of
// parents, any other comes from the label text.
int32_t Markup_ResolveLabelPlaceholder(MarkupNode** out, const char* text, size_t length,
                                       MarkupNode* parent, const MarkupReadOptions* options) {
  *out = nullptr;
  if (length > 0) return Markup_ResolvePlaceholder(out, text, length, parent, options);
  SketchObject* object = UserObject(options);
  if (!object) return kMarkupReadSyntax;
  const int32_t state = object->label.state;
  const int32_t n = ParentCount(object);
  if (n > 0 && (state == kLabelStateComposed || state == kLabelStateComposedOwn)) {
    int32_t first, last, composite;
    Label_ComposeRange(object, &first, &last, &composite);
    const bool derivative = Obj_ClassIsA(object->objClass, kClassDerivative) != 0;
    if (composite || derivative) {
      MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
      if (!row) return kMarkupReadNoMemory;
      SketchObject* previous = nullptr;
      int32_t used = 0;
      for (int32_t i = first; i <= last && i < n; ++i) {
        SketchObject* p = ParentAt(object, i);
        // Drops a parent that repeats the one just before it, so A, B, B, A gives A, B, A. Repeats
        // further apart stay.
        if (p == previous) continue;
        previous = p;
        MarkupNode* item = Markup_LabelOfObject(p, options);
        if (!item) {
          Markup_Destroy(row);
          return kMarkupReadNoMemory;
        }
        Markup_AppendChild(row, item);
        ++used;
      }
      // A derivative named after a single function gets a prime, so f becomes f'. With several
      // parts no prime is added.
      if (used == 1 && derivative && !Markup_NewText(row, "'", 1)) {
        Markup_Destroy(row);
        return kMarkupReadNoMemory;
      }
      return Deliver(out, Markup_Normalise(row, nullptr), parent);
    }
  }
  // Markup_LabelOfObject tests the same conditions as above, so from here it takes its text
  // branch. If the two tests drifted apart, the functions could call each other without end.
  return Deliver(out, Markup_LabelOfObject(object, options), parent);
}

// A parent that is itself composed is resolved through the plain template, which leads back to
// Markup_ResolveLabelPlaceholder one level further up the parents.
MarkupNode* Markup_LabelOfObject(SketchObject* object, const MarkupReadOptions* options) {
  const int32_t state = object->label.state;
  if (ParentCount(object) > 0 &&
      (state == kLabelStateComposed || state == kLabelStateComposedOwn)) {
    int32_t first, last, composite;
    Label_ComposeRange(object, &first, &last, &composite);
    if (composite || Obj_ClassIsA(object->objClass, kClassDerivative)) {
      // A copy, because the placeholder must now mean this object while the caller goes on with
      // its own.
      MarkupReadOptions nested = options ? *options : MarkupReadOptions{};
      nested.resolve = Markup_ResolveLabelPlaceholder;
      nested.user = object;
      MarkupNode* tree = nullptr;
      if (Markup_ParseString(&tree, LabelTemplateTable[kLabelTemplatePlain], &nested) >
          kMarkupReadWarning) {
        return nullptr;
      }
      return tree;
    }
  }
  int32_t length = 0;
  const char* text = Label_GetText(object, kLabelStateComposed, &length);
  return Markup_NewLabelText(text, length, object->label.subscriptPos);
}

// Reads R with nested markup, @ with a list digit, TA, or an optional letter followed by digits.
// Digit 0 is the object itself and 1 to 9 are its parents counted from 1. On failure *out stays
// null unless a nested result was delivered.
int32_t Markup_ResolvePlaceholder(MarkupNode** out, const char* text, size_t length,
                                  MarkupNode* parent, const MarkupReadOptions* options) {
  *out = nullptr;
  SketchObject* object = UserObject(options);
  if (length == 0 || !object) return kMarkupReadSyntax;
  if (text[0] == 'R' && length >= 4) {
    MarkupNode* tree = nullptr;
    // The options are passed on unchanged, so placeholders inside the nested markup refer to the
    // same object.
    const int32_t code = Markup_Parse(&tree, text + 1, length - 1, options);
    if (code > kMarkupReadWarning) return code;
    const int32_t delivered = Deliver(out, Markup_Normalise(tree, nullptr), parent);
    // A warning from the nested text still reaches the caller unless delivery itself fails.
    return delivered ? delivered : code;
  }
  if (text[0] == '@' && length == 2) return ResolveList(out, text[1], object, parent);
  if (length == 2 && text[0] == 'T' && text[1] == 'A') return StoredAngle(out, object, parent);
  size_t at = 0;
  char letter = 0;
  int32_t caseForm = 0;
  if (text[0] == 'L' || text[0] == '+' || text[0] == 'X' || text[0] == 'Y' || text[0] == 'd' ||
      text[0] == 'r') {
    letter = text[0];
    at = 1;
    // The optional case form is the separator and a letter, where a means 0 and b means 1. So L,
    // the separator, b and 1 ask for the first parent's label in case form 1.
    if (letter == 'L' && at + 1 < length && text[at] == Fmt_CaseSeparator()) {
      caseForm = text[at + 1] - 'a';
      at += 2;
    }
  }
  // At least one digit must follow the letter.
  if (at >= length) return kMarkupReadSyntax;
  const int32_t n = ParentCount(object);
  MarkupNode* made = nullptr;
  // For the digits 12, the first parent's markup is built and destroyed again, and the second
  // parent's is delivered. A bad digit anywhere still fails the whole placeholder.
  for (size_t i = at; i < length; ++i) {
    const char digit = text[i];
    if (digit < '0' || digit > '9') {
      if (made) Markup_Destroy(made);
      return kMarkupReadSyntax;
    }
    const int32_t k = digit - '0';
    // A digit above the number of parents gives null and so a syntax error.
    SketchObject* target = k == 0                           ? object
                           : k <= n && k <= kMaxParentDigit ? ParentAt(object, k - 1)
                                                            : nullptr;
    if (!target) {
      if (made) Markup_Destroy(made);
      return kMarkupReadSyntax;
    }
    // Only the markup of the last digit remains.
    if (made) Markup_Destroy(made);
    made = nullptr;
    bool malformed = false;
    switch (letter) {
      case 0:
        made = Markup_BuildObjectLabel(target, nullptr, -1, g_MarkupInlineLevel > 0);
        break;
      case 'L':
        made = Markup_BuildObjectLabel(target, nullptr, caseForm, g_MarkupInlineLevel > 0);
        break;
      case '+':
        made = g_TextHooks.typesetExpression(target, nullptr);
        break;
      case 'X':
      case 'Y':
        // The markup of an earlier digit has just been destroyed, so nothing is left to free on
        // this return.
        if (target->type != kTypeCoordSystem) return kMarkupReadSyntax;
        made = AxisLabel(target, letter == 'X' ? 1 : 0);
        // Tells the two causes of null apart: without a matching axis the placeholder is wrong,
        // otherwise building the label failed.
        malformed = made == nullptr && !AxisOf(target, letter == 'X' ? 1 : 0) &&
                    !IsGivenOfToolBeingBuilt(target);
        break;
      default:
        made = VariableName(target, letter == 'r', &malformed);
        break;
    }
    if (!made) return malformed ? kMarkupReadSyntax : kMarkupReadNoMemory;
  }
  return Deliver(out, made, parent);
}

// ------------------------------------------------------------------ lists

MarkupNode* Markup_BuildList(int32_t count, int32_t maximum, int32_t useAnd, MarkupListItemFn item,
                             SketchObject* object, int32_t extra) {
  // A count of 0 gives an empty row, not null, so callers can tell an empty list from a failure.
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    // With 9 entries and a maximum of 6, the row holds six entries, a separator and the ellipsis.
    if (i == maximum) {
      if (!GroupText(kWordsGroup, kListSeparatorItem, row) ||
          !GroupText(kWordsGroup, kEllipsisItem, row)) {
        Markup_Destroy(row);
        return nullptr;
      }
      break;
    }
    if (i > 0) {
      // The "and" string stands before the true last entry only, so a shortened list uses plain
      // separators throughout.
      const bool last = i == count - 1 && count <= maximum;
      const int32_t separator = useAnd && last ? kListAndItem : kListSeparatorItem;
      if (!GroupText(kWordsGroup, separator, row)) {
        Markup_Destroy(row);
        return nullptr;
      }
    }
    // The callback must answer a node without a parent, since it is attached below. Null from it
    // gives up the whole list.
    MarkupNode* node = item(i, object, extra);
    if (!node) {
      Markup_Destroy(row);
      return nullptr;
    }
    Markup_AppendChild(row, node);
  }
  return row;
}

MarkupNode* Markup_ParentLabelItem(int32_t index, SketchObject* object, int32_t) {
  SketchObject* p = ParentAt(object, index);
  return p ? Markup_BuildObjectLabel(p, nullptr, -1, 1) : nullptr;
}

// Pair 1 is made of parents 2 and 3, counted from 0.
MarkupNode* Markup_ParentPairItem(int32_t index, SketchObject* object, int32_t) {
  SketchObject* a = ParentAt(object, 2 * index);
  SketchObject* b = ParentAt(object, 2 * index + 1);
  return a && b ? Markup_LabelPair(a, b) : nullptr;
}

// Either label may be null; Markup_JoinWithArrow then frees the other one.
MarkupNode* Markup_LabelPair(SketchObject* a, SketchObject* b) {
  return Markup_JoinWithArrow(Markup_BuildObjectLabel(a, nullptr, -1, 1),
                              Markup_BuildObjectLabel(b, nullptr, -1, 1));
}

// Takes over both nodes, also when it fails. Either may be null, which makes the result null.
MarkupNode* Markup_JoinWithArrow(MarkupNode* a, MarkupNode* b) {
  MarkupNode* parts[5] = {a, Markup_NewText(nullptr, " ", 1),
                          Markup_NewNode(kMarkupSymbol, nullptr, 0),
                          Markup_NewText(nullptr, " ", 1), b};
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  bool ok = row != nullptr;
  for (MarkupNode* part : parts) ok = ok && part;
  if (!ok) {
    // None of the parts has been attached yet, so each is destroyed on its own.
    for (MarkupNode* part : parts) {
      if (part) Markup_Destroy(part);
    }
    if (row) Markup_Destroy(row);
    return nullptr;
  }
  Markup_SetSymbol(parts[2], kSymbolDoubleArrow);
  for (MarkupNode* part : parts) Markup_AppendChild(row, part);
  return row;
}

// Index counts through the rule's parents after the depth: first the n pre-images, then n images
// for each set. The other iteration items rely on this order.
MarkupNode* Markup_PreimageItem(int32_t index, SketchObject* rule, int32_t) {
  // A rule with a depth names the depth first.
  const int32_t shift = rule->type == kTypeIterationRuleWithDepth ? 1 : 0;
  return Markup_ParentLabelItem(index + shift, rule, 0);
}

// Pairs a pre-image with its image in the first set, which lies n places further on.
MarkupNode* Markup_MappingPairItem(int32_t index, SketchObject* rule, int32_t) {
  const int32_t n = RulePairs(rule);
  return Markup_JoinWithArrow(Markup_PreimageItem(index, rule, 0),
                              Markup_PreimageItem(index + n, rule, 0));
}

// With two pre-images, entry 0 of set 1 is 0 + (1 + 1) * 2 = 4, or parent 5 when a depth comes
// first.
MarkupNode* Markup_ImageItem(int32_t index, SketchObject* rule, int32_t set) {
  return Markup_PreimageItem(index + (set + 1) * RulePairs(rule), rule, 0);
}

// The set number travels through the list's extra argument to Markup_ImageItem. Sets of two or
// more entries are put in brackets, so that their separators cannot be taken for those between
// sets.
MarkupNode* Markup_ImageSetItem(int32_t set, SketchObject* rule, int32_t) {
  const int32_t n = RulePairs(rule);
  MarkupNode* list = Markup_BuildList(n, 4, 0, Markup_ImageItem, rule, set);
  if (!list || n <= 1) return list;
  MarkupNode* fence = Markup_NewNode(kMarkupBrackets, nullptr, 0);
  if (!fence) {
    Markup_Destroy(list);
    return nullptr;
  }
  Markup_AppendChild(fence, list);
  return fence;
}

// ------------------------------------------------------------ unit suffix

MarkupNode* Markup_BuildUnitSuffix(int32_t a, int32_t b, MarkupNode* parent, int32_t piFlag) {
  // Here a is the exponent of the angle unit and b that of the length unit. Without either the
  // suffix is an empty slot, still attached to the parent.
  if (a == 0 && b == 0) return Markup_NewNode(kMarkupEmpty, parent, 0);
  const int32_t angleUnit = g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : kAngleRadians;
  int32_t index;
  if (b == 0) {
    if (a == 1) {
      // A plain angle in a unit other than radians gets the degree sign. In radians the flag
      // decides whether π stands before the unit name.
      index = angleUnit != kAngleRadians ? 7 : piFlag ? 8 : 4;
    } else {
      index = 6;
    }
  } else if (a == 0) {
    // A plain length uses the long unit name; any other power, negative ones included, uses the
    // short name with its exponent.
    index = b == 1 ? 3 : 5;
  } else if (b < 0) {
    if (a < 0) {
      // With both exponents negative there is nothing to put above a fraction bar, so the product
      // keeps the negative exponents.
      index = 0;
    } else {
      index = 1;
      // The bar already expresses the division, so the sign is removed: a = 1 and b = -2 give the
      // angle unit over the length unit squared.
      b = -b;
    }
  } else if (a > 0) {
    index = 0;
  } else {
    index = 2;
    a = -a;
  }
  // Lives on the stack, which is enough because the resolver reads it while the template is being
  // parsed.
  MarkupUnitContext context = {a, b};
  MarkupReadOptions options = {};
  options.resolve = Markup_ResolveUnitPlaceholder;
  options.user = &context;
  MarkupNode* tree = nullptr;
  if (Markup_ParseString(&tree, UnitSuffixTemplates[index], &options) > kMarkupReadWarning) {
    return nullptr;
  }
  // The root may be replaced here, so the parent gets the normalised tree.
  tree = Markup_Normalise(tree, nullptr);
  if (parent) Markup_AppendChild(parent, tree);
  return tree;
}

// Accepts exactly one letter. The case selects the long or the short name, and the letter selects
// the unit and the exponent that goes with it.
int32_t Markup_ResolveUnitPlaceholder(MarkupNode** out, const char* text, size_t length,
                                      MarkupNode* parent, const MarkupReadOptions* options) {
  *out = nullptr;
  if (length != 1 || !options || !options->user) return kMarkupReadSyntax;
  const auto* context = static_cast<const MarkupUnitContext*>(options->user);
  const int32_t angleUnit = g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : kAngleRadians;
  const int32_t distanceUnit = g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
  int32_t item;
  int32_t exponent;
  switch (text[0]) {
    case 'A':
      item = kLongAngleItem + angleUnit;
      exponent = context->angleExponent;
      break;
    case 'a':
      item = kShortAngleItem + angleUnit;
      exponent = context->angleExponent;
      break;
    case 'L':
      item = kLongDistanceItem + distanceUnit;
      exponent = context->lengthExponent;
      break;
    case 'l':
      item = kShortDistanceItem + distanceUnit;
      exponent = context->lengthExponent;
      break;
    default:
      return kMarkupReadSyntax;
  }
  char name[kGroupStringSize];
  const int32_t n = Win_LoadGroupStringN(kUnitGroup, item, name, kUnitNameMax + 1);
  // A name that cannot be loaded leaves an empty run, so the suffix is still built.
  MarkupNode* unit = Markup_NewText(nullptr, name, n > 0 ? n : 0);
  if (!unit) return kMarkupReadNoMemory;
  // The exponent 1 is not written. Any other value becomes a superscript with its sign, for
  // example -2.
  if (exponent == 1) return Deliver(out, unit, parent);
  char digits[16];
  const int written = std::snprintf(digits, sizeof digits, "%i", static_cast<int>(exponent));
  MarkupNode* script = Markup_NewText(nullptr, digits, written);
  MarkupNode* super = Markup_NewNode(kMarkupSuper, nullptr, 0);
  if (!script || !super) {
    // Nothing is attached yet, so each node that was made is freed separately.
    for (MarkupNode* node : {script, super, unit}) {
      if (node) Markup_Destroy(node);
    }
    return kMarkupReadNoMemory;
  }
  // The order matters: the first child is the base and the second the raised exponent.
  Markup_AppendChild(super, unit);
  Markup_AppendChild(super, script);
  return Deliver(out, super, parent);
}
