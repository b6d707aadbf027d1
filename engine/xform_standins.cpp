/*
 * Answers the colour conversions with a fixed colour and passes the label, picking and
 * coordinate-system calls to StandIn_Note, by name and with the object or record concerned.
 */
#include "engine/xform_standins.h"

#include "engine/sketch_standins.h"

// Stand-ins: black until the parametric colours are built.
void ParamColor_SpectrumToRgb(double, double, double, int32_t, int32_t, uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}
void ParamColor_TripleToRgb(double, double, double, double, double, int32_t, int32_t,
                            uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}

void Label_AutoLabelNewPoint(SketchObject* object) {
  StandIn_Note("Label_AutoLabelNewPoint", object, 0);
}
// Neither callback is called or kept; only the record is noted.
void Pick_Begin(PickFilterFn, PickAcceptFn, void* record) {
  StandIn_Note("Pick_Begin", record, 0);
}
void Pick_End() {
  StandIn_Note("Pick_End", nullptr, 0);
}
// No coordinate systems yet: nothing to mark.
SketchObject* Grid_CoordSystemOf(SketchObject* object) {
  StandIn_Note("Grid_CoordSystemOf", object, 0);
  return nullptr;
}
