// The current sketch and the resolution of the distance units, in a file of
// their own so that table functions which read them (compute functions
// through the construction-type table) link without the document container
// and the preferences.
#include "engine/doc.h"
#include "engine/geom_angle.h"
#include "engine/prefs.h"

Sketch* g_CurrentSketch = nullptr;

int32_t g_DistanceResolution = static_cast<int32_t>(kGeomDefaultResolution);
