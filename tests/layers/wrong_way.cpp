// Compiled with the include path of the object-model layer only: a header of
// the construction graph, a layer above the object model, must not be found.
#include "engine/graph/obj_create.h"
