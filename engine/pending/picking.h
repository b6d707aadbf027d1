// Picking objects in a sketch while a dialog runs.
#pragma once

#include <cstdint>

struct SketchObject;

using PickFilterFn = int32_t (*)(SketchObject* object, void* record);
using PickAcceptFn = int32_t (*(*)(SketchObject* object, void* record))(void* record);
void Pick_Begin(PickFilterFn filter, PickAcceptFn accept, void* record);
void Pick_End();
