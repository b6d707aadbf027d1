/*
 * Rebuilds the caption of a measurement or calculation from its current value and then fits the
 * object's bounds to it. A defined value becomes a markup tree formatted with its precision, an
 * undefined one a word from the string groups. The new tree is built before the old one is
 * destroyed, so a failed build leaves both caption and bounds as they were.
 */
#include "engine/pending/value_captions.h"

#include <cstdint>

#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_leaf.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kValueWordsGroup = kStrValueWords;
constexpr int32_t kUndefinedItem = 2;  // "undefined"

// The box takes the size of its caption laid out in the caption style.
void FitBox(SketchObject* object, MarkupNode* caption, const TextStyle* style) {
  DrawPort port{};
  // The drawing context is needed only for the layout and must be released afterwards; the sizes
  // are then read from the caption's own box.
  port.holder = Port_GetDrawDC(nullptr);
  port.style = *style;
  Markup_Layout(caption, &port);
  Port_ReleaseDrawDC(port.holder);
  const int32_t width = Win_Metric(kMetricTextMarginLeft) + Win_Metric(kMetricTextMarginRight) +
                        caption->box.width + caption->box.overhang;
  const int32_t height = Win_Metric(kMetricTextMarginTop) + Win_Metric(kMetricTextMarginBottom) +
                         caption->box.ascent + caption->box.descent;
  // Left and top stay fixed, so a longer text moves only the right edge: left 10 and width 50 pass
  // 60 to TextPort_Pixel.
  object->bounds.right = TextPort_Pixel(object->bounds.left + width);
  object->bounds.bottom = TextPort_Pixel(object->bounds.top + height);
}

}  // namespace

void Measure_UpdateValueText(SketchObject* object) {
  StandIn_Note("Measure_UpdateValueText", object, 0);
  // The cast below is valid only for these two kinds, whose records are both read as
  // MeasureObject.
  if (object->kind != kKindMeasurement && object->kind != kKindCalculation) return;
  ValuePart& v = reinterpret_cast<MeasureObject*>(object)->value;
  MarkupNode* caption = nullptr;
  if (v.defined) {
    caption = Fmt_BuildValueTree(g_CurrentSketch, v.value, v.precision);
  } else {
    char word[kGroupStringSize] = {};
    const int32_t n = Win_LoadGroupString(kValueWordsGroup, kUndefinedItem, word);
    caption = Markup_NewText(nullptr, word, n);
  }
  // Out of memory keeps the old caption.
  if (!caption) return;
  // The object owns its caption, so the old tree is destroyed before the pointer is replaced.
  Markup_Destroy(v.text.caption);
  v.text.caption = caption;
  FitBox(object, caption, &v.text.captionStyle);
}

const ValueTextTable* Measure_ValueTextProvider(SketchObject*) {
  return nullptr;
}

MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent) {
  StandIn_Note("Measure_NameMarkup", object, 0);
  return Markup_NewNode(kMarkupEmpty, parent, 0);
}
