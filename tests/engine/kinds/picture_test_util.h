// A sketch with helpers that make pictures: free ones at a rectangle, and
// pictures hung from or stretched between points.
#pragma once

#include "engine/kinds/picture.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/rect_compare.h"

class PictureTest : public ObjTest {
 protected:
  // A picture of the type with the size record {w, h, natural w, natural h}.
  SketchObject* Picture(int32_t type, std::initializer_list<SketchObject*> parents, int16_t w,
                        int16_t h, int16_t nw, int16_t nh) {
    int16_t size[4] = {w, h, nw, nh};
    const CreationDescriptor d{type, 0, 0, kKindPicture, 1, kClassPicture, 0};
    status = -1;
    SketchObject* o = Obj_CreateFromDescriptor(&d, size, List(parents), 0, nullptr, &status, 0);
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }

  // A free picture covering the rectangle, with that natural size.
  SketchObject* FreePicture(ShortRect r, int16_t nw = 0, int16_t nh = 0) {
    SketchObject* o = Picture(kTypeFree, {}, 0, 0, nw, nh);
    if (o) {
      o->bounds = r;
      Picture_UpdateSize(o);
    }
    return o;
  }

  static PictureObject* P(SketchObject* o) { return Picture_Of(o); }
};
