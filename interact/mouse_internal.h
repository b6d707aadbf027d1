// What the mouse dispatcher's files share: the selection saved when the
// selection rectangle started, and the intersection test of one pair.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"

struct SketchObject;

// The selection at the start of the selection rectangle (0 when none).
ObjList MouseInternal_SavedSelection();
// 1 when the two paths cross within 3 pixels of the point; the nearer of the
// crossings becomes the intersection candidate.
int32_t Mouse_IntersectionAt(SketchObject* a, SketchObject* b, ShortPoint point);
// Forgets the intersection candidate (test isolation).
void MouseInternal_ForgetCandidate();
