// Compiled with the include path of the object-model layer only: the headers
// of the object model and of the layers below it are found.
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/model/object.h"
