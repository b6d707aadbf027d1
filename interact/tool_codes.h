// The codes of custom tools, copying and pasting: their result codes are
// with the engine's (engine/base/codes.h), their undo labels with the undo
// chain's (engine/sketch/undo.h).
#pragma once

#include "engine/base/codes.h"
#include "engine/sketch/undo.h"
