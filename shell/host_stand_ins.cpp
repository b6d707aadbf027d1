// What every host of this program answers for the interaction layer's
// modules that are not built yet. Linked by the console host and the
// desktop host alike.
#include "platform/host.h"

void Toolbox_DropCustomToolEntry() {}
