// The Iterate command and the query the command states make of iteration
// images; iterations are not built yet.
#pragma once

#include <cstdint>

struct SketchObject;

// Executor: iterates (0) or iterates to depth (0x100).
int32_t Iter_IterateCommand(int32_t argument);
// 1 when the object is an iteration image of points under a single map.
int32_t Iter_IsSingleMapPointImage(SketchObject* object);
