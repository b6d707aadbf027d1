// Text styles: what two styles share, the point size a style is drawn at,
// and the Text Style command on an object.
#pragma once

#include <cstdint>
struct SketchObject;
struct TextStyle;

// Markup_StylePointSize: the style's own size, 12 when it has none.
int32_t PlatformStandIn_StylePointSize(const TextStyle* style);
// The Text Style command on one object; step enlarges or reduces the size.
void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step);

// The text-style operations the command states use; the markup module that
// owns text styles is not written yet.
struct TextStyle;

// Keeps in target the fields that style shares with it; the others become 0 (inherited).
void TextStyle_Intersect(TextStyle* target, const TextStyle* style);
