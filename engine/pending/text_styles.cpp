#include "engine/pending/text_styles.h"

#include "engine/base/text_style.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
int32_t PlatformStandIn_StylePointSize(const TextStyle* style) {
  return style && style->pointSize > 0 ? style->pointSize : 12;
}
void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step) {
  StandIn_Note("Obj_ApplyTextStyleChange", object, step);
  TextStyle_Overlay(&object->textStyle, change);
  if (step)
    object->textStyle.pointSize =
        static_cast<int16_t>(Obj_StepTextSize(object->textStyle.pointSize, step));
}

void TextStyle_Intersect(TextStyle* target, const TextStyle* style) {
  StandIn_Note("TextStyle_Intersect", target, 0);
  int16_t* t = &target->font;
  const int16_t* s = &style->font;
  constexpr int kFields = sizeof(TextStyle) / sizeof(int16_t);
  for (int i = 0; i < kFields; ++i) {
    if (t[i] != s[i]) t[i] = 0;
  }
  // Red, green and blue are one unit.
  if (!target->red || !target->green || !target->blue)
    target->red = target->green = target->blue = 0;
}
