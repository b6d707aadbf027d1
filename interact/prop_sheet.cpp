/*
 * Runs the Properties sheet: it decides which pages an object has, keeps one field array per page
 * in a shared record, and passes load, apply or discard to each page through a table. A run builds
 * and loads the records, shows the dialog, applies or discards, then frees the arrays. Switching
 * to another object in mid-run applies the first object's pages and loads the next one's into the
 * same record. Apply or discard must come before the arrays are freed, because those calls release
 * the copies that the Object and Label fields own.
 */
#include "interact/prop_sheet.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/base/text_style.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/picking.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"
#include "interact/cmd_state.h"
#include "interact/param_commands.h"
#include "interact/prop_button_pages.h"
#include "interact/prop_iter_pages.h"
#include "interact/prop_plot_page.h"
#include "interact/ui_items.h"
#include "measure/parameters.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "text/captions.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels.h"

// A null page entry means that the current object lacks that page; the code below tests for it
// before using a page.
PropSheetRecord g_PropSheet = {};

namespace {

using ExchangeFn = void (*)(int32_t op, SketchObject* object, BoundField* fields);
using DefaultsFn = void (*)(BoundField* fields);

enum : int32_t {
  kOpLoad = 0,
  kOpApply = 1,
  kOpDiscard = 2,
};

constexpr int32_t kHelpProperties = 6;
constexpr int32_t kCaptionLimit = 45;
constexpr int32_t kStrGroupTitles = 3;
constexpr int32_t kStrItemPropertiesTitle = 18;
constexpr int32_t kStrGroupPrompts = 16;
constexpr int32_t kStrItemPickProperties = 38;
constexpr int32_t kStrGroupDescriptions = 13;
constexpr int32_t kStrItemGivenDescription = 126;
constexpr int32_t kLabelUseInTools = 84;
constexpr int32_t kLabelUseInSketches = 85;
constexpr int32_t kLabelUseAutoMatch = 86;
constexpr int32_t kLabelUseAutoMatchCoords = 87;
constexpr int32_t kUpdateGroupLabels = 1;
constexpr int32_t kUpdateGroupStyle = 14;
constexpr int32_t kShown = kFieldEnabled | kFieldShown;

// Carried from one run to the next, so the command reopens the sheet on the page last in use.
int32_t g_RememberedPage = 0;
// Set to 1 when a run starts, and cleared by OK or by a switch to another object, since the switch
// has already kept changes. A run that switches and is then cancelled thus returns 0 but reports
// cancelled as 0.
int32_t g_Cancelled = 0;
// The label text last seen by the live apply. Load seeds it, so that only typing counts as a
// change.
char g_SavedLabel[kPropLabelCapacity];
// Backs the Label page's text field. Being static, it isn't freed with the page.
char g_LabelText[kPropLabelCapacity];

BoundField Field(int32_t type, int32_t flags, int32_t a, int32_t b = 0) {
  BoundField f{};
  f.type = type;
  f.flags = flags;
  f.p1 = a;
  f.p2 = b;
  return f;
}

// The first test also rules out a null current sketch before its given count is read. An index of
// -1 marks an object that is no given.
bool IsGivenOfTool(const SketchObject* o) {
  return PropSheet_InToolSketch() && o->givenIndex != -1 &&
         o->givenIndex < g_CurrentSketch->toolGivenCount;
}

// Only spaces count as blank, and an empty string does too; a tab makes the text non-blank.
bool IsBlank(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c != ' ') return false;
  }
  return true;
}

// The buffer must hold kPropLabelCapacity characters. Longer labels are cut to leave room for the
// terminator, and a missing label gives an empty string.
void CopyLabelText(SketchObject* o, char* buffer) {
  int32_t length = 0;
  const char* text = Label_GetText(o, 0, &length);
  if (!text || length < 0) length = 0;
  if (length > kPropLabelCapacity - 1) length = kPropLabelCapacity - 1;
  if (length > 0) std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = 0;
}

void DropHiddenFromSelection(SketchObject* o) {
  if (!PropSheet_InToolSketch() && o->hiddenState != kHiddenShown && Sel_IsSelected(o)) {
    Sel_Remove(o);
  }
}

// ---------------------------------------------------------------- Object page

void ObjectPageDefaults(BoundField* f) {
  f[kPropObjObject] = Field(kFieldObject, 0, 0);
  f[kPropObjSwitchTo] = Field(kFieldObject, 0, 0);
  f[kPropObjHidden] = Field(kFieldCheckBox, kShown, 1);
  // Neither shown nor enabled: it only carries the state found on load through to apply or
  // discard.
  f[kPropObjLoadedHidden] = Field(kFieldCheckBox, 0, 1);
  f[kPropObjParents] = Field(kFieldListIndex, kShown, 0);
  f[kPropObjChildren] = Field(kFieldListIndex, kShown, 0);
  f[kPropObjSelectable] = Field(kFieldCheckBox, kShown, 1);
  f[kPropObjSelectable].value.i = 1;
  f[kPropObjDescription] = Field(kFieldHeapString, kShown, 0);
}

// The lists and the description belong to the page record. Clearing each field after its release
// lets this run again on the same record, as load does.
void FreeObjectPageCopies(BoundField* f) {
  for (int32_t i : {kPropObjParents, kPropObjChildren}) {
    auto list = static_cast<ObjList>(f[i].value.i);
    ObjList_Free(&list);
    f[i].value.i = 0;
  }
  Mem_Free(f[kPropObjDescription].value.p);
  f[kPropObjDescription].value.p = nullptr;
}

// A copy of the list without repeats, held in the field (flags 3 when it
// exists, else 2).
void LoadListCopy(BoundField* field, ObjList list, int adjacentOnly) {
  uint16_t count = 0;
  ObjList copy = list ? ObjList_CopyWithoutRepeats(list, adjacentOnly, &count) : 0;
  // An empty list isn't kept as a copy.
  if (copy && count == 0) ObjList_Free(&copy);
  field->value.i = static_cast<int32_t>(copy);
  field->flags = copy ? kShown : kFieldShown;
}

// While the sheet is open outside a tool sketch, a hidden object is shown for the time being.
// Apply and discard both have to end that, starting from the state saved on load.
void ExchangeObjectPage(int32_t op, SketchObject* o, BoundField* f) {
  const bool tool = PropSheet_InToolSketch() != 0;
  if (op == kOpLoad) {
    FreeObjectPageCopies(f);
    f[kPropObjObject].value.p = o;
    f[kPropObjSwitchTo].value.p = nullptr;
    f[kPropObjHidden].value.i = o->hiddenState != kHiddenShown ? 1 : 0;
    // Has to be saved before the object is shown below, or the original state would be lost.
    f[kPropObjLoadedHidden].value.i = o->hiddenState;
    // Shown while its sheet is open, so the user sees what it is.
    if (!tool && o->hiddenState != kHiddenShown) Obj_SetHidden(o, kHiddenShown, 0);
    LoadListCopy(&f[kPropObjParents], o->parents, o->type == kTypePolygon ? 1 : 0);
    LoadListCopy(&f[kPropObjChildren], o->children, 0);
    f[kPropObjSelectable].value.i = o->selectable ? 1 : 0;
    if (IsGivenOfTool(o)) {
      f[kPropObjHidden].flags = kFieldShown;
      f[kPropObjSelectable].flags = kFieldShown;
      f[kPropObjDescription].value.p =
          Desc_ExpandObjectText(o, 0, kStrGroupDescriptions, kStrItemGivenDescription);
    } else {
      f[kPropObjDescription].value.p = Desc_GetObjectDescription(o, 0);
    }
    // An iteration rule's hidden state can be seen here but not edited.
    if (o->kind == kKindIterRule) f[kPropObjHidden].flags = kFieldShown;
  } else if (op == kOpApply) {
    const int32_t loaded = f[kPropObjLoadedHidden].value.i;
    int32_t state = kHiddenShown;
    // There are several hidden states, so a box left ticked keeps the one that was loaded. Ticking
    // it for an object that was shown gives kHiddenByUser.
    if (f[kPropObjHidden].value.i) state = loaded != kHiddenShown ? loaded : kHiddenByUser;
    if (tool) {
      o->hiddenState = state;
    } else {
      // Goes back to the loaded state first, so the real change starts from what the object was
      // before the sheet opened and not from its temporary showing.
      Obj_SetHidden(o, loaded, 0);
      if (state != loaded) Obj_ApplyHidden(o, state, 1);
    }
    o->selectable = f[kPropObjSelectable].value.i == 1 ? 1 : 0;
    FreeObjectPageCopies(f);
  } else {
    FreeObjectPageCopies(f);
    if (!tool) Obj_SetHidden(o, f[kPropObjLoadedHidden].value.i, 0);
  }
  // Runs after each op: an object that ends up hidden may not stay selected outside a tool sketch.
  DropHiddenFromSelection(o);
}

// ----------------------------------------------------------------- Label page

void LabelPageDefaults(BoundField* f) {
  f[kPropLabelText] = Field(kFieldText, kShown, kPropLabelCapacity);
  f[kPropLabelText].value.p = g_LabelText;
  f[kPropLabelShown] = Field(kFieldCheckBox, kShown, 1);
  f[kPropLabelStyle] = Field(kFieldPageKept, kShown, 0);
  f[kPropLabelUse] = Field(kFieldCheckBox, kShown, 1);
  f[kPropLabelUseCaption] = Field(kFieldRadioGroup, 0, 0);
}

void FreeLabelStyle(BoundField* f) {
  Mem_Free(f[kPropLabelStyle].value.p);
  f[kPropLabelStyle].value.p = nullptr;
}

// Load allocates a style copy that the record owns, and both apply and discard fall through to its
// release at the end.
void ExchangeLabelPage(int32_t op, SketchObject* o, BoundField* f) {
  const bool tool = PropSheet_InToolSketch() != 0;
  auto* style = static_cast<TextStyle*>(f[kPropLabelStyle].value.p);
  if (op == kOpLoad) {
    char* text = static_cast<char*>(f[kPropLabelText].value.p);
    // A label that has not reached the shown state appears as empty text.
    if (o->label.state < kLabelStateShown) {
      text[0] = 0;
      g_SavedLabel[0] = 0;
    } else {
      CopyLabelText(o, text);
      std::memcpy(g_SavedLabel, text, sizeof g_SavedLabel);
    }
    const KindPredicateFn hasLabel = ObjectKindTable[o->kind].hasLabel;
    // Givens of a tool count as having no label, and so do kinds without a predicate, whose table
    // entry is null.
    const int32_t c = IsGivenOfTool(o) ? 0 : (hasLabel ? hasLabel(o) : 0);
    f[kPropLabelShown].value.i = Label_IsShown(o) ? 1 : 0;
    f[kPropLabelShown].flags = c ? kShown : 0;
    f[kPropLabelUse].value.i = o->label.autoMatched ? 1 : 0;
    f[kPropLabelStyle].flags = c || o->kind == kKindButton ? kShown : 0;
    // A record reused for another load keeps its allocation.
    if (!style) {
      style = static_cast<TextStyle*>(Mem_Alloc(sizeof(TextStyle), kMemZero));
      f[kPropLabelStyle].value.p = style;
    }
    if (style) {
      const int32_t layout = ObjectKindTable[o->kind].layoutClass;
      // The object's own style is used once its label is past the composed state, when it is a
      // value, or when its layout class lies outside the label to table range. Otherwise the
      // preference for that class is shown; the range test also guards the array index.
      if (o->label.state > kLabelStateComposed || Obj_ClassIsA(o->objClass, kClassValue) ||
          layout < kLayoutLabel || layout > kLayoutTable) {
        TextStyle_Intersect(style, &o->textStyle, 1);
      } else {
        TextStyle_Intersect(style, &g_Prefs.defaultTextStyles[layout], 1);
      }
    }
    if (tool) {
      // In a tool sketch the style can be seen but not edited, and the Use box takes another
      // caption.
      f[kPropLabelStyle].flags = kFieldShown;
      f[kPropLabelUseCaption].value.i = kLabelUseInSketches;
      if (IsGivenOfTool(o)) {
        f[kPropLabelShown].flags = kFieldShown;
        const int32_t cls = Sketch_GetGivenClass(o);
        f[kPropLabelUseCaption].value.i =
            cls < kClassSegmentOrDistance && Obj_ClassIsA(cls, kClassCoordSys)
                ? kLabelUseAutoMatchCoords
                : kLabelUseAutoMatch;
      }
    } else {
      if (o->type == kTypeFree) f[kPropLabelUse].flags = kFieldShown;
      f[kPropLabelUseCaption].value.i = kLabelUseInTools;
    }
    return;
  }
  if (op == kOpApply) {
    char text[kPropLabelCapacity];
    // Copies a fixed size, so the field's buffer must be at least that large whatever the text's
    // length. The last byte is then forced to zero.
    std::memcpy(text, f[kPropLabelText].value.p, kPropLabelCapacity - 1);
    text[kPropLabelCapacity - 1] = 0;
    const bool blank = IsBlank(text);
    // Emptying the text of a label past the numbered state hides it; the old text itself isn't
    // overwritten.
    if (blank && o->label.state > kLabelStateNumbered) f[kPropLabelShown].value.i = 0;
    if (!blank) {
      char current[kPropLabelCapacity];
      CopyLabelText(o, current);
      if (std::strcmp(current, text) != 0) {
        Label_SetUserText(o, text, tool ? 0 : 1);
        // The value's name must follow the new text even if the caption mode stays the same, a
        // case the Value page's own apply passes over because it acts only on a changed mode.
        const BoundField* value = g_PropSheet.pages[kPropPageValue];
        if (!tool && value && value[kPropValueCaptionMode].value.i == kCaptionModeLabel) {
          Measure_UseLabelAsName(o);
        }
      }
    }
    // Compared with the state after the text was set, which may differ from the one loaded.
    if (f[kPropLabelShown].value.i != (Label_IsShown(o) ? 1 : 0)) {
      Label_SetShown(o, f[kPropLabelShown].value.i, nullptr, tool ? 0 : 1);
      Ui_InvalidateGroup(kUpdateGroupLabels);
    }
    o->label.autoMatched = f[kPropLabelUse].value.i == 1 ? 1 : 0;
    // An untouched style lays nothing out again.
    if (!tool && style && !TextStyle_Equal(style, &o->textStyle)) {
      Obj_ApplyTextStyleChange(o, style, 0);
    }
    if (!tool) Ui_InvalidateGroup(kUpdateGroupStyle);
  }
  FreeLabelStyle(f);
}

// ----------------------------------------------------------------- Value page

void ValuePageDefaults(BoundField* f) {
  f[kPropValuePrecision] = Field(kFieldListIndex2, kShown, kPropValueMaxPrecision);
  // Two is also what apply falls back on for a precision out of range.
  f[kPropValuePrecision].value.i = 2;
  f[kPropValueCaptionMode] = Field(kFieldRadioGroup, kShown, kCaptionModeLabel);
  f[kPropValueParameter] = Field(kFieldReal, 0, 0);
  f[kPropValueUnit] = Field(kFieldRadioGroup, 0, kParamUnitDistance);
}

int32_t ParameterUnit(const SketchObject* o) {
  if (Obj_ClassIsA(o->objClass, kClassAngleParameter)) return kParamUnitAngle;
  if (Obj_ClassIsA(o->objClass, kClassDistanceParameter)) return kParamUnitDistance;
  return kParamUnitNone;
}

// Objects without a value part are skipped, and discard has nothing to put back because nothing
// was previewed.
void ExchangeValuePage(int32_t op, SketchObject* o, BoundField* f) {
  ValuePart* v = Measure_ValuePart(o);
  if (!v || op == kOpDiscard) return;
  const bool parameter = Param_IsParameter(o) != 0;
  if (op == kOpLoad) {
    // The general format (-1) shows as whole units.
    int32_t precision = v->precision;
    if (precision < 0) precision = 0;
    if (precision > kPropValueMaxPrecision) precision = kPropValueMaxPrecision;
    f[kPropValuePrecision].value.i = precision;
    f[kPropValueCaptionMode].value.i = v->captionMode;
    if (parameter) {
      f[kPropValueParameter].value.d = Param_GetValue(o);
      f[kPropValueParameter].flags = kShown;
      // For display only: apply doesn't read the unit.
      f[kPropValueUnit].value.i = ParameterUnit(o);
    } else {
      f[kPropValueParameter].flags = 0;
      f[kPropValueUnit].flags = 0;
    }
    return;
  }
  // An untouched value makes no undo step.
  if (parameter && f[kPropValueParameter].value.d != Param_GetValue(o)) {
    Param_SetValueWithUndo(o, f[kPropValueParameter].value.d);
  }
  int32_t precision = f[kPropValuePrecision].value.i;
  // Load clamps to the nearest limit, but here a value out of range becomes 2.
  if (precision < 0 || precision > kPropValueMaxPrecision) precision = 2;
  v->precision = precision;
  const int32_t mode = f[kPropValueCaptionMode].value.i;
  if (mode != v->captionMode) {
    if (mode == kCaptionModeGenerated) Measure_UseGeneratedName(o);
    if (mode == kCaptionModeValueOnly) Measure_ShowValueOnly(o);
    if (mode == kCaptionModeLabel) Measure_UseLabelAsName(o);
  }
  // Precision is stored directly, so the object is recomputed to take it up even when the name
  // stayed as it was.
  if (!PropSheet_InToolSketch()) Obj_RecomputeAndInvalidate(o);
}

struct PageRow {
  int32_t fieldCount;
  ExchangeFn exchange;
  DefaultsFn defaults;
};

// Indexed by page number, so the rows must keep the order of the page constants. It is also the
// order in which pages load and apply: Object first, Label before Value.
const PageRow PropPageTable[kPropPageCount] = {
    {kPropObjFieldCount, ExchangeObjectPage, ObjectPageDefaults},
    {kPropLabelFieldCount, ExchangeLabelPage, LabelPageDefaults},
    {kPropPlotFieldCount, PropSheet_ExchangePlotPage, PropSheet_PlotPageDefaults},
    {kPropValueFieldCount, ExchangeValuePage, ValuePageDefaults},
    {kAnimFieldCount, PropSheet_ExchangeAnimationPage, PropSheet_AnimationPageDefaults},
    {kPropHideShowFieldCount, PropSheet_ExchangeHideShowButtonPage,
     PropSheet_HideShowButtonPageDefaults},
    {kPropMoveFieldCount, PropSheet_ExchangeMoveButtonPage, PropSheet_MoveButtonPageDefaults},
    {kPropScrollFieldCount, PropSheet_ExchangeScrollButtonPage, PropSheet_ScrollButtonPageDefaults},
    {kPropLinkFieldCount, PropSheet_ExchangeLinkButtonPage, PropSheet_LinkButtonPageDefaults},
    {kPropPresentFieldCount, PropSheet_ExchangePresentButtonPage,
     PropSheet_PresentButtonPageDefaults},
    {kPropIterFieldCount, PropSheet_ExchangeIterationPage, PropSheet_IterationPageDefaults},
    {kPropParamFieldCount, PropSheet_ExchangeParameterPage, PropSheet_ParameterPageDefaults},
    {kPropTableFieldCount, PropSheet_ExchangeTablePage, PropSheet_TablePageDefaults},
};

// Rows by object kind: which pages every object of the kind has.
constexpr uint8_t kObjectOnly[kPropPageCount] = {1};
// The flags go by position and those left out are 0: the value row sets pages 0, 1 and 3, the
// iteration row 0 and 10.
constexpr uint8_t kWithLabel[kPropPageCount] = {1, 1};
constexpr uint8_t kWithPlot[kPropPageCount] = {1, 0, 1};
constexpr uint8_t kWithValue[kPropPageCount] = {1, 1, 0, 1};
constexpr uint8_t kWithIteration[kPropPageCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Indexed by the object's kind. A row must be added in the right place for each new kind, since
// one left out would be a null pointer.
const uint8_t* const PropPageKindTable[kKindCount] = {
    kObjectOnly,     // text box
    kWithLabel,      // point
    kWithLabel,      // straight
    kWithLabel,      // circle
    kWithLabel,      // polygon interior
    kWithLabel,      // circle interior
    kWithPlot,       // locus or plot
    kWithValue,      // measurement
    kObjectOnly,     // coordinate system
    kWithLabel,      // axis
    kWithLabel,      // action button
    kWithLabel,      // calculation
    kWithLabel,      // arc
    kWithLabel,      // arc interior
    kWithIteration,  // iteration rule
    kWithIteration,  // iteration image
    kObjectOnly,     // picture
    kObjectOnly,     // table
};

// The object under edit is held only in the Object page's record, so there is none before that
// page is built.
SketchObject* SheetObject() {
  BoundField* f = g_PropSheet.pages[kPropPageObject];
  return f ? static_cast<SketchObject*>(f[kPropObjObject].value.p) : nullptr;
}

PickApplyFn AcceptPick(SketchObject* object, void* record) {
  return PropSheet_PickAccept(object, record);
}

}  // namespace

// A current sketch counts as a tool sketch when it holds tool objects.
int32_t PropSheet_InToolSketch() {
  return g_CurrentSketch && g_CurrentSketch->toolObjectCount > 0 ? 1 : 0;
}

int32_t PropSheet_PageFieldCount(int32_t page) {
  return page >= 0 && page < kPropPageCount ? PropPageTable[page].fieldCount : 0;
}

int32_t PropSheet_PageBuilt(int32_t page) {
  return page >= 0 && page < kPropPageCount && PropPageTable[page].exchange ? 1 : 0;
}

// The caller must have checked that the object is a button, as the cast does not. Actions without
// a page of their own give the Label page, which buttons have anyway.
int32_t PropSheet_ButtonPageIndex(SketchObject* button) {
  switch (reinterpret_cast<ButtonObject*>(button)->actionKind) {
    case kButtonHide:
    case kButtonShow:
      return kPropPageHideShow;
    case kButtonAnimate:
      return kPropPageAnimation;
    case kButtonMove:
      return kPropPageMove;
    case kButtonScroll:
      return kPropPageScroll;
    case kButtonLinkPage:
    case kButtonLinkUrl:
      return kPropPageLink;
    case kButtonPresentation:
      return kPropPagePresentation;
    default:
      return kPropPageLabel;
  }
}

// Decided in steps: givens of a tool get two pages and nothing more, then the kind table grants
// what all objects of a kind share, then tests on the single object add the rest. The order
// matters, because the given test has to cut off the table.
int32_t PropSheet_PageApplies(SketchObject* o, int32_t page) {
  if (!o || page < 0 || page >= kPropPageCount) return 0;
  if (IsGivenOfTool(o)) return page == kPropPageObject || page == kPropPageLabel ? 1 : 0;
  if (o->kind >= 0 && o->kind < kKindCount && PropPageKindTable[o->kind][page]) return 1;
  if (page == kPropPageValue && o->kind == kKindCalculation) {
    return reinterpret_cast<CalcObject*>(o)->expressionType == kCalcExprCalculation ? 1 : 0;
  }
  // Besides the pages from the table, a button gets just the one for its action, and no later test
  // applies to it.
  if (o->kind == kKindButton) return page == PropSheet_ButtonPageIndex(o) ? 1 : 0;
  if (page == kPropPageLabel) return o->kind == kKindLocus && Locus_TracesPoint(o) ? 1 : 0;
  if (page == kPropPageParameter) return Param_IsParameter(o) ? 1 : 0;
  if (page == kPropPageTable) return Obj_ClassIsA(o->objClass, kClassTable) ? 1 : 0;
  if (page == kPropPageIteration) return o->type == kTypeIterationTable ? 1 : 0;
  return 0;
}

// Used for the first object and again after a switch. Arrays of pages that the new object shares
// with the last one are reused, and the others are freed or allocated. Returns 0 when memory runs
// out, leaving the pages before that point loaded, so the caller must still discard and free them.
int32_t PropSheet_BuildPageRecords(SketchObject* o, int32_t page) {
  for (int32_t i = 0; i < kPropPageCount; ++i) {
    BoundField*& fields = g_PropSheet.pages[i];
    if (!PropSheet_PageApplies(o, i) || !PropSheet_PageBuilt(i)) {
      Mem_Free(fields);
      fields = nullptr;
      continue;
    }
    if (!fields) {
      const size_t count = static_cast<size_t>(PropPageTable[i].fieldCount);
      fields = static_cast<BoundField*>(Mem_Alloc(count * sizeof(BoundField), kMemZero));
      if (!fields) return 0;
      std::memset(fields, 0, count * sizeof(BoundField));
      // Defaults go only into a new array; on a reused one, load alone sets the fields.
      PropPageTable[i].defaults(fields);
    }
    PropPageTable[i].exchange(kOpLoad, o, fields);
  }
  g_PropSheet.page = page;
  // Comes after loading, by which time a hidden object has been shown. The selection becomes this
  // object alone.
  Sel_Clear();
  Sel_Add(o);
  ViewBuf_RedrawDirty(1);
  return 1;
}

// Calls apply or discard on each page that has a record, in table order. The arrays stay
// allocated, ready for another load or for PropSheet_FreePageRecords.
void PropSheet_ApplyPageRecords(int32_t ok) {
  SketchObject* o = SheetObject();
  if (!o) {
    // A build that failed before the Object page: nothing was loaded.
    return;
  }
  // Invalidated before and after the changes, so that both the old and the new extent are redrawn.
  if (ok) Sketch_InvalidateObject(o);
  for (int32_t i = 0; i < kPropPageCount; ++i) {
    if (g_PropSheet.pages[i] && PropPageTable[i].exchange) {
      PropPageTable[i].exchange(ok ? kOpApply : kOpDiscard, o, g_PropSheet.pages[i]);
    }
  }
  if (!ok) return;
  Sketch_InvalidateObject(o);
  if (o->kind == kKindButton) {
    const int32_t action = reinterpret_cast<ButtonObject*>(o)->actionKind;
    // Only a label in the sequence state is made anew; one in another state, such as a typed
    // label, keeps its text.
    if ((action == kButtonLinkPage || action == kButtonLinkUrl || action == kButtonPresentation) &&
        o->label.state == kLabelStateSequence) {
      // A fresh automatic label names the new target.
      o->label.state = kLabelStateNone;
      Label_FormatTypeAndLabel(o, 0, kLabelStateSequence, nullptr, 0, 0);
    }
  }
}

// Frees just the arrays. The lists, description and style they point to must already have been
// released by an apply or discard.
void PropSheet_FreePageRecords() {
  for (BoundField*& fields : g_PropSheet.pages) {
    Mem_Free(fields);
    fields = nullptr;
  }
}

// Handed out by the pick code to be run later. It needs an Object page record, which
// PropSheet_PickAccept checks. Changes to the old object are kept as if by OK.
int32_t PropSheet_SwitchObject(void*) {
  BoundField* f = g_PropSheet.pages[kPropPageObject];
  // Read before the apply and the load, which clears this field.
  auto* next = static_cast<SketchObject*>(f[kPropObjSwitchTo].value.p);
  Sel_Clear();
  g_Cancelled = 0;
  PropSheet_ApplyPageRecords(1);
  if (!next) return 1;
  int32_t page = kPropPageObject;
  // Holding Shift stays on the current page if the next object has it; otherwise the sheet goes to
  // the Object page.
  if (CmdState_IsShiftDown() && PropSheet_PageApplies(next, g_PropSheet.page) &&
      PropSheet_PageBuilt(g_PropSheet.page)) {
    page = g_PropSheet.page;
  }
  if (!PropSheet_BuildPageRecords(next, page)) {
    // Out of memory: what was built is discarded and the sheet shows the
    // pages that still have records.
    PropSheet_ApplyPageRecords(0);
    PropSheet_FreePageRecords();
    return 0;
  }
  return 1;
}

// Accepts whatever object is under the pointer; null only clears the hint.
int32_t PropSheet_PickFilter(SketchObject* object, void*) {
  if (!object) {
    Status_ClearHint(0);
    return 0;
  }
  Fmt_ShowToolPrompt(kStrGroupPrompts, kStrItemPickProperties);
  return 1;
}

// Only notes the target and returns the function that does the switch, so nothing changes here.
PropPickApplyFn PropSheet_PickAccept(SketchObject* object, void*) {
  BoundField* f = g_PropSheet.pages[kPropPageObject];
  if (!f) return nullptr;
  f[kPropObjSwitchTo].value.p = object;
  return PropSheet_SwitchObject;
}

// Previews what other pages or the sketch should show while the user edits. The result comes from
// the animation page when there is one and is 0 otherwise.
int32_t PropSheet_LiveApply(void*) {
  BoundField* label = g_PropSheet.pages[kPropPageLabel];
  BoundField* value = g_PropSheet.pages[kPropPageValue];
  if (label && value) {
    // The Value page follows the label being typed.
    char typed[kPropLabelCapacity];
    std::memcpy(typed, label[kPropLabelText].value.p, kPropLabelCapacity - 1);
    typed[kPropLabelCapacity - 1] = 0;
    if (IsBlank(typed)) typed[0] = 0;
    // Acts only when the text has changed since the last call, so a caption mode chosen by hand
    // isn't overridden on each pass.
    if (std::strcmp(typed, g_SavedLabel) != 0) {
      SketchObject* o = SheetObject();
      const ValuePart* v = o ? Measure_ValuePart(o) : nullptr;
      int32_t& mode = value[kPropValueCaptionMode].value.i;
      // Typing a label selects label mode if the choice still matches the object's stored mode, or
      // if the label was empty and the mode was value only. Clearing the text reverses it: with an
      // empty label and value only, typing A gives label mode, and deleting it gives value only
      // again.
      if (typed[0] &&
          ((v && mode == v->captionMode) || (!g_SavedLabel[0] && mode == kCaptionModeValueOnly))) {
        mode = kCaptionModeLabel;
      } else if (!typed[0] && mode == kCaptionModeLabel) {
        mode = kCaptionModeValueOnly;
      }
      // The Value tab shows the new mode when it is shown again.
      std::memcpy(g_SavedLabel, typed, sizeof g_SavedLabel);
    }
  }
  if (BoundField* iteration = g_PropSheet.pages[kPropPageIteration]) {
    PropSheet_PreviewIteration(SheetObject(), iteration);
  }
  if (BoundField* animation = g_PropSheet.pages[kPropPageAnimation]) {
    return Anim_ExchangeFields(reinterpret_cast<AnimPage*>(animation));
  }
  return 0;
}

// Either output may be null. The buffer must hold kPropLabelCapacity characters.
void PropSheet_ValueNameCaption(SketchObject* o, char* buffer, int32_t* enabled) {
  const bool calculated = o->kind == kKindCalculation && Obj_ClassIsA(o->objClass, kClassValue);
  if (buffer) Win_LoadGroupStringN(17, calculated ? 34 : 33, buffer, kPropLabelCapacity);
  if (enabled) *enabled = Param_IsParameter(o) ? 0 : 1;
}

// Tries shorter forms until one fits in 45 characters: type and label in the title pattern, then
// the label alone in it, then the bare label text, which is not measured again. A title of exactly
// 45 is kept.
void PropSheet_Caption(SketchObject* o, char* buffer) {
  char pattern[kPropLabelCapacity];
  Win_LoadGroupStringN(kStrGroupTitles, kStrItemPropertiesTitle, pattern, sizeof pattern);
  TemplateArg arg{kArgTypeAndLabel, {.object = o}, 0};
  Fmt_ExpandTemplate(pattern, buffer, &arg, 1, kPropLabelCapacity);
  if (std::strlen(buffer) <= kCaptionLimit) return;
  arg.kind = kArgLabel;
  Fmt_ExpandTemplate(pattern, buffer, &arg, 1, kPropLabelCapacity);
  if (std::strlen(buffer) <= kCaptionLimit) return;
  CopyLabelText(o, buffer);
}

int32_t PropSheet_Run(SketchObject* object, int32_t page, int32_t* cancelled) {
  if (!object || !g_CurrentSketch) return 0;
  // A page the object lacks falls back to the Object page, so a page remembered from another
  // object does no harm.
  if (!PropSheet_PageApplies(object, page) || !PropSheet_PageBuilt(page)) page = kPropPageObject;
  int32_t result = 0;
  g_Cancelled = 1;
  if (PropSheet_BuildPageRecords(object, page)) {
    // Picking another object in the sketch is offered only outside tool sketches. The same flag
    // must guard Pick_End so that the two calls stay paired.
    const int32_t picking = PropSheet_InToolSketch() ? 0 : 1;
    if (picking) Pick_Begin(PropSheet_PickFilter, AcceptPick, &g_PropSheet);
    // Any dialog result other than 1 counts as a cancel.
    result = Host_RunDialog(kDialogProperties, &g_PropSheet, PropSheet_LiveApply, kHelpProperties,
                            picking) == 1
                 ? 1
                 : 0;
    if (result == 1) g_Cancelled = 0;
    if (picking) Pick_End();
  }
  g_RememberedPage = g_PropSheet.page;
  // Also runs after a failed build, where a result of 0 discards the pages that did load. It works
  // on the object now in the record, which after a switch isn't the one passed in.
  PropSheet_ApplyPageRecords(result);
  PropSheet_FreePageRecords();
  if (result) DocFile_SetModified(g_ActiveContainer, 1);
  if (cancelled) *cancelled = g_Cancelled;
  return result;
}

// Returns 1 once the sheet has been run, even if the user cancelled; 0 means there was no sketch
// or no selection.
int32_t PropSheet_RunCommand(int32_t) {
  if (!g_CurrentSketch || !g_CurrentSketch->selection) return 0;
  PropSheet_Run(g_CurrentSketch->selection, g_RememberedPage, nullptr);
  return 1;
}
