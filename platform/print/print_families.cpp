/*
 * Draws the members of a family in print space by slipping a mapping step between the family's
 * iterator and the screen renderer. A straight, circle, polygon or arc entry point pairs a
 * renderer with a map function and goes through DrawMapped, which gives the renderer MappedIterate
 * as its iterator; samples then pass through MappedMember, where they are copied, mapped and
 * forwarded. Points go straight to their renderer. The map functions address fields by fixed byte
 * offsets, so they must change together with the sample records, and the print scale and origin
 * must be set before a draw starts.
 */
#include "platform/print/print_families.h"

#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/print_transform.h"
#include "engine/kinds/iteration.h"
#include "engine/kinds/locus.h"
#include "engine/model/kind_records.h"
#include "platform/render/point_family_render.h"
#include "platform/render/shape_family_render.h"

namespace {

using MapFn = void (*)(uint8_t* sample, const uint8_t* info);

template <typename T>
T Get(const uint8_t* s, size_t at) {
  T v;
  std::memcpy(&v, s + at, sizeof v);
  return v;
}

// The type of v decides how many bytes are written, so a value must already have the field's type:
// a double stored into a float field would run over the next four bytes.
template <typename T>
void Put(uint8_t* s, size_t at, T v) {
  std::memcpy(s + at, &v, sizeof v);
}

void MapFloatPoint(uint8_t* s, size_t at) {
  Put(s, at, static_cast<float>(Print_MapX(Get<float>(s, at))));
  Put(s, at + 4, static_cast<float>(Print_MapY(Get<float>(s, at + 4))));
}

void MapPixel(uint8_t* s, size_t at) {
  Put(s, at, Print_MapRoundX(Get<int16_t>(s, at)));
  Put(s, at + 2, Print_MapRoundY(Get<int16_t>(s, at + 2)));
}

// A length is scaled without the origin, unlike a position.
void ScaleFloat(uint8_t* s, size_t at) {
  Put(s, at, static_cast<float>(Get<float>(s, at) * g_PrintScale));
}

void ScalePixel(uint8_t* s, size_t at) {
  Put(s, at, Print_Round(Get<int16_t>(s, at) * g_PrintScale));
}

// A member record: four floats of the drawn segment, its two pixel ends.
void MapStraight(uint8_t* s, const uint8_t*) {
  MapFloatPoint(s, 0);
  MapFloatPoint(s, 8);
  MapPixel(s, 16);
  MapPixel(s, 20);
}

// Centre and radius as floats, then the pixel box.
void MapCircle(uint8_t* s, const uint8_t*) {
  MapFloatPoint(s, 0);
  ScaleFloat(s, 8);
  MapPixel(s, 12);
  MapPixel(s, 16);
}

// The exists word, then n pixel vertices (n is the family info).
void MapPolygon(uint8_t* s, const uint8_t* info) {
  const int32_t n = info ? Get<int32_t>(info, 0) : 0;
  // Vertices follow the 4-byte exists word at 4 bytes each, so vertex 2 starts at byte 12. Without
  // info, n is 0 and the sample goes on unmapped.
  for (int32_t i = 0; i < n; ++i) MapPixel(s, 4 + 4 * size_t(i));
}

// Bounds; a straight member's two float ends, or a true arc's pixel centre
// and radius, float ends, centre and radius (the angles stay).
void MapArc(uint8_t* s, const uint8_t*) {
  MapPixel(s, 0);
  MapPixel(s, 4);
  // Byte 12 must be tested first: offset 16 holds a float end in a straight member but the pixel
  // centre in a true arc.
  if (s[12] == 0) {
    MapFloatPoint(s, 16);
    MapFloatPoint(s, 24);
    return;
  }
  MapPixel(s, 16);
  ScalePixel(s, 20);
  MapFloatPoint(s, 40);
  MapFloatPoint(s, 48);
  MapFloatPoint(s, 56);
  ScaleFloat(s, 64);
}

// The state of one draw: the real iterator and its data, the mapping, and the renderer's callback,
// which MappedIterate fills in.
struct MappedWalk {
  FamilyIteratorFn iterator;
  void* data;
  MapFn map;
  const uint8_t* info;
  size_t size;
  std::vector<uint8_t> copy;
  FamilySampleFn callback;
  void* context;
};

int32_t MappedMember(void* walk, const uint8_t* sample, int32_t index) {
  auto* w = static_cast<MappedWalk*>(walk);
  // Reuses the capacity reserved in DrawMapped. The sample must have at least size bytes, colours
  // included, since the renderer sees only this copy.
  w->copy.assign(sample, sample + w->size);
  w->map(w->copy.data(), w->info);
  // The callback's answer goes back to the real iterator unchanged, as does the index to the
  // callback.
  return w->callback(w->context, w->copy.data(), index);
}

int32_t MappedIterate(void* walk, FamilySampleFn callback, void* context) {
  auto* w = static_cast<MappedWalk*>(walk);
  w->callback = callback;
  w->context = context;
  return w->iterator(w->data, MappedMember, w);
}

// The record size of the owner's members (colours included).
size_t SampleSize(SketchObject* owner) {
  if (owner->kind == kKindLocus) return Obj_KindRecord<LocusObject>(owner)->sampleSize;
  if (owner->kind == kKindIterImage) return Iter_Image(owner)->sampleSize;
  // Size 0 for other kinds makes DrawMapped draw nothing.
  return 0;
}

using DrawFn = void (*)(ViewContext*, SketchObject*, const uint8_t*, FamilyIteratorFn, void*);

void DrawMapped(DrawFn draw, MapFn map, ViewContext* context, SketchObject* owner,
                const uint8_t* info, FamilyIteratorFn iterator, void* iteratorData) {
  const size_t size = SampleSize(owner);
  if (size == 0 || !iterator) return;
  // The walk lives on this stack frame, so the renderer may iterate only until it returns.
  MappedWalk walk{iterator, iteratorData, map, info, size, {}, nullptr, nullptr};
  walk.copy.reserve(size);
  draw(context, owner, info, MappedIterate, &walk);
}

}  // namespace

void PointFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                              FamilyIteratorFn iterator, void* iteratorData) {
  Render_DrawPointFamily(context, owner, info, iterator, iteratorData);
}

void StraightFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                                 FamilyIteratorFn iterator, void* iteratorData) {
  DrawMapped(Render_DrawStraightFamily, MapStraight, context, owner, info, iterator, iteratorData);
}

void CircleFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                               FamilyIteratorFn iterator, void* iteratorData) {
  DrawMapped(Render_DrawCircleFamily, MapCircle, context, owner, info, iterator, iteratorData);
}

void PolyFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                             FamilyIteratorFn iterator, void* iteratorData) {
  DrawMapped(Render_DrawPolygonFamily, MapPolygon, context, owner, info, iterator, iteratorData);
}

void Arc_PrintFamily(ViewContext* context, SketchObject* owner, const uint8_t* info,
                     FamilyIteratorFn iterator, void* iteratorData) {
  DrawMapped(Render_DrawArcFamily, MapArc, context, owner, info, iterator, iteratorData);
}
