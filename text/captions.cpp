// The text operations of text-like objects, laying texts out by layout
// class, and the value-text providers.
#include "text/captions.h"

#include "engine/base/text_style.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"
#include "text/markup_para.h"
#include "text/text_hooks.h"
#include "text/text_objects.h"
#include "text/text_port.h"

const TextObjectOps TextBox_TextOps = {TextBox_CaptionStyle, TextBox_SerialiseCaption,
                                       TextBox_SetCaptionStyle, TextBox_UsesLabels,
                                       TextBox_RefreshValues};

namespace {

bool IsToolGiven(const SketchObject* object) {
  return object->givenIndex != -1;
}

// Without a current sketch the activity counts as normal, so nothing waits on that account.
bool Reading() {
  const int32_t activity = g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
  return activity == kSketchActivityReading2 || activity == kSketchActivityToolBuild1;
}

// Texts wait: a tool's given, a document being read, a rebuild going on.
bool TextsWait(SketchObject* object) {
  const TextPart* text = TextBox_Part(object);
  return IsToolGiven(object) || Reading() || (text && text->deferred);
}

// ---------------------------------------------------------- value texts

int32_t TwoValues(SketchObject*) {
  // Index 0 is the plain form without fonts, index 1 the styled one; both markup functions below
  // rely on this.
  return 2;
}

void TextValueFlags(SketchObject*, int32_t, int32_t* onRecompute, int32_t* onReset) {
  *onRecompute = 1;
  *onReset = 1;
}

// Without a text part it returns null and leaves the output arguments unset, so the caller must
// test the result first.
MarkupNode* TextValueMarkup(SketchObject* object, int32_t index, int32_t* dropFonts,
                            int32_t* oneRow, int32_t* styled, TextStyle* style, int32_t* owned) {
  TextPart* text = TextBox_Part(object);
  if (!text) return nullptr;
  // A text that waited gets its values first.
  if (text->pendingRefresh) g_TextHooks.recomputeAndInvalidate(object);
  const bool plain = index == 0;
  *dropFonts = plain ? 1 : 0;
  *oneRow = plain ? 1 : 0;
  *styled = plain ? 0 : 1;
  *style = object->textStyle;
  *owned = 0;
  // This is the object's live caption, not a copy, hence owned is 0 and the caller must not
  // destroy it.
  return text->caption;
}

const ValueTextTable kTextValueTexts = {Obj_MethodTrue, TwoValues, TextValueFlags, TextValueMarkup};

MarkupNode* LabelValueMarkup(SketchObject* object, int32_t index, int32_t* dropFonts,
                             int32_t* oneRow, int32_t* styled, TextStyle* style, int32_t* owned) {
  const bool plain = index == 0;
  *dropFonts = plain ? 1 : 0;
  *oneRow = 0;
  *styled = plain ? 0 : 1;
  *style = object->textStyle;
  *owned = 1;
  // The label tree is built for this call, so owned is 1 and releasing it falls to the caller.
  return Markup_BuildObjectLabel(object, nullptr, -1, 0);
}

// ---------------------------------------------------------- the common style

struct StyleWalk {
  TextStyle common;
  // False until the first leaf is met. That leaf's style is copied into common, and later leaves
  // can only clear fields there.
  bool any;
};

// Only text and symbol leaves count, each with the style inherited down to it. A bold red leaf
// followed by a bold blue one leaves bold and no colour. Other nodes without children contribute
// nothing.
void CommonStyleOf(MarkupNode* node, const TextStyle* inherited, StyleWalk* walk) {
  if (node->kind == kMarkupText || node->kind == kMarkupSymbol) {
    TextStyle_Intersect(&walk->common, inherited, walk->any ? 0 : 1);
    walk->any = true;
    return;
  }
  if (node->kind == kMarkupAlt) {
    // What shows stands for the alternatives.
    if (MarkupNode* shown = Markup_GetShownAlternative(node)) {
      CommonStyleOf(shown, inherited, walk);
    }
    return;
  }
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    // Each child starts from the parent's style, so a sibling's changes don't leak into the next
    // one.
    TextStyle childStyle;
    Markup_ChildStyle(node, child, inherited, &childStyle);
    CommonStyleOf(child, &childStyle, walk);
  }
}

}  // namespace

const ValueTextTable Caption_LabelValueTexts = {Obj_MethodFalse, TwoValues, Obj_ValueFlagsOnReset,
                                                LabelValueMarkup};

// ------------------------------------------------------ text operations

int32_t TextBox_UsesLabels(SketchObject* object, int32_t mode) {
  // The order of the tests matters. Waiting objects use no labels; analytic measurements other
  // than functions use them in mode 1 only, whatever their captionMode; other kinds than
  // measurements do in every mode. A remaining measurement does in mode 0, and otherwise only if
  // its captionMode is 0.
  if (TextsWait(object)) return 0;
  const int32_t c = object->objClass;
  if (Obj_ClassIsA(c, kClassAnalyticMeasurement) && !Obj_ClassIsA(c, kClassFunction)) {
    return mode == 1 ? 1 : 0;
  }
  if (object->kind != kKindMeasurement) return 1;
  if (mode == 0) return 1;
  return Obj_KindRecord<MeasureObject>(object)->value.captionMode == 0 ? 1 : 0;
}

void TextBox_RefreshValues(SketchObject* object) {
  if (TextsWait(object)) return;
  // The value nodes are reset first, so that the recomputation fills them anew.
  TextBox_ResetValueNodes(object);
  g_TextHooks.recomputeAndInvalidate(object);
}

// --------------------------------------------------------------- layout

void Obj_RelayoutText(SketchObject* object, int32_t invalidate) {
  // Kinds without a valid layout class are passed over, and a class may have no layout function.
  // With invalidate set, the area is marked before and after the layout, because the box can
  // change in between and both places need redrawing. Labels have their own way of being marked.
  if (!object || !Obj_KindValid(object->kind)) return;
  const int32_t layout = ObjectKindTable[object->kind].layoutClass;
  if (layout < 0 || layout >= kLayoutClassCount) return;
  void (*dirty)(SketchObject*) =
      layout == kLayoutLabel ? Label_Invalidate : Sketch_InvalidateObject;
  if (invalidate) dirty(object);
  if (KindObjectFn lay = TextLayoutTable[layout]) lay(object);
  if (invalidate) dirty(object);
}

void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int32_t step) {
  if (!object || !change || !Obj_KindValid(object->kind)) return;
  const int32_t layout = ObjectKindTable[object->kind].layoutClass;
  const bool boxed = layout == kLayoutTextBox || layout == kLayoutValueCaption;
  Sketch_InvalidateObject(object);
  TextStyle& style = object->textStyle;
  TextStyle_Overlay(&style, change);
  // The step applies after the change is laid over, so a change that sets 14 points along with a
  // step starts from 14, not from the old size.
  if (step) style.pointSize = static_cast<int16_t>(Obj_StepTextSize(style.pointSize, step));
  if (boxed) {
    const ColorRef colour = Win_StyleChannelsToColor(style.red, style.green, style.blue);
    // A style without a usable colour leaves the object's colour as it was.
    if (colour != kNoStyleColor) object->colour = colour;
    if (TextPart* text = TextBox_Part(object)) {
      TextStyle_Overlay(&text->captionStyle, change);
      // Copies the stepped size instead of stepping captionStyle on its own, which keeps the two
      // styles at the same size.
      if (step) text->captionStyle.pointSize = style.pointSize;
      if (text->caption) Markup_MarkSubtreeDirty(text->caption);
    }
  }
  // No invalidation is asked for, since this function marks the object itself before the change
  // and after it.
  Obj_RelayoutText(object, 0);
  if (layout == kLayoutLabel) Label_UpdatePosition(object);
  Sketch_InvalidateObject(object);
}

void TextBox_Measure(SketchObject* object) {
  // The top left corner stays fixed and only right and bottom are set, so callers move the box
  // first. With left 20, a margin metric of 4, width 100 and overhang 2, right becomes 20 + 8 +
  // 102 = 130.
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return;
  DrawPort port{};
  port.holder = Port_GetDrawDC(nullptr);
  port.style = text->captionStyle;
  // A clean tree keeps its layout. Whoever changes the style or swaps in a tree must mark it
  // dirty, or the box is computed from old measures.
  if (text->caption->dirty != kMarkupClean) Markup_Layout(text->caption, &port);
  Port_ReleaseDrawDC(port.holder);
  const MarkupBox& box = text->caption->box;
  ShortRect& b = object->bounds;
  b.right =
      TextPort_Pixel(b.left + 2 * Win_Metric(kMetricTextMarginLeft) + box.width + box.overhang);
  b.bottom =
      TextPort_Pixel(b.top + 2 * Win_Metric(kMetricTextMarginTop) + box.ascent + box.descent);
}

void TextBox_RelayoutAfterPrint(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  // Text sizes are scaled while printing, so a layout made then doesn't fit the screen; without
  // the mark TextBox_Measure would keep it.
  if (text && text->caption) Markup_MarkSubtreeDirty(text->caption);
  Obj_RelayoutText(object, 0);
}

void Obj_RelayoutAfterPrint(SketchObject* object) {
  Obj_RelayoutText(object, 0);
}

void Caption_CommonStyle(MarkupNode* tree, const TextStyle* base, TextStyle* out) {
  // The walk starts from the base style, so a null tree or one without text leaves returns the
  // base.
  StyleWalk walk{*base, false};
  if (tree) CommonStyleOf(tree, base, &walk);
  // A colour with a missing channel is cleared as a whole, which lets FinishText test red alone.
  if (walk.common.red == 0 || walk.common.green == 0 || walk.common.blue == 0) {
    walk.common.red = walk.common.green = walk.common.blue = 0;
  }
  *out = walk.common;
}

// ---------------------------------------------------------- value texts

const ValueTextTable* TextBox_ValueTextProvider(SketchObject*) {
  return &kTextValueTexts;
}
