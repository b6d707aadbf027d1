// Text styles: the Text Style command on an object.
#pragma once

struct SketchObject;
struct TextStyle;

// The Text Style command on one object; step enlarges or reduces the size.
void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step);
