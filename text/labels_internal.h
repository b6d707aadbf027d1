// What the label module's files share.
#pragma once

#include <cstdint>

struct SketchObject;

// The vertices of a polygon interior: its parents less the trailing ones
// that close it on the first.
int32_t Label_PolygonVertexCount(const SketchObject* object);
// A polygon interior small enough to be named by its vertices.
bool Label_IsComposedPolygon(const SketchObject* object);
void Label_ResetDragForTests();
