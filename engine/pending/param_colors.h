// Parametric colours: the command and the object a parametric colour
// colours (the colours themselves are measure/param_color.h).
#pragma once

#include <cstdint>

// Parametric colour: its command and the query the command states make;
// parametric colour is not written yet.
struct SketchObject;

// Executor: colours the selection by one value (0) or three values (1).
int32_t ParamColor_Command(int32_t argument);
// The object a parametric-colour object colours, or null for any other object.
SketchObject* ParamColor_TargetOf(SketchObject* object);
