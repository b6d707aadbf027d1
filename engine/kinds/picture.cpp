// Pictures: size record, computes, handles, the resize drag and its undo.
#include "engine/kinds/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "engine/model/kind_records.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"
#include "engine/pending/picture_images.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"

namespace {

// The grabbed picture of a resize drag.
struct ResizeState {
  SketchObject* object;
  int topLeft;      // 1: the top-left handle, 0: the bottom-right one
  int32_t offsetX;  // grabbed corner minus the pixel
  int32_t offsetY;
};
// There is one drag at a time. A null object means none is running, and Picture_ResizeTo then does
// nothing.
ResizeState g_resize{};

int16_t Short(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

ShortRect Corners(int32_t l, int32_t t, int32_t r, int32_t b) {
  return {Short(l), Short(t), Short(r), Short(b)};
}

// One x or y edge pair of a handle moved into [low, high]; a handle squeezed
// flat gets its low edge halfway between the picture's edge and its high edge.
void ClampEdges(int16_t* first, int16_t* second, int16_t low, int16_t high) {
  *first = std::clamp(*first, low, std::max(low, high));
  *second = std::clamp(*second, low, std::max(low, high));
  // A picture from 10 to 11 squeezes its top-left handle to 11 and 11; the low edge then becomes
  // (10 + 11) / 2 = 10, which leaves one pixel to hit.
  if (*first >= *second) *first = static_cast<int16_t>((int32_t{low} + *second) / 2);
}

constexpr uint32_t kPictureSizeMemoryBytes = 4 * sizeof(int16_t);
// The object's pointer, then four 16-bit corners; Picture_BeginResize writes this order and
// Picture_SwapCorners reads it.
constexpr size_t kCornersBody = sizeof(void*) + 8;

void PutCorners(uint8_t* p, const ShortRect& r) {
  Codec_PutU16(p, static_cast<uint16_t>(r.left));
  Codec_PutU16(p + 2, static_cast<uint16_t>(r.top));
  Codec_PutU16(p + 4, static_cast<uint16_t>(r.right));
  Codec_PutU16(p + 6, static_cast<uint16_t>(r.bottom));
}

ShortRect GetCorners(const uint8_t* p) {
  return {static_cast<int16_t>(Codec_GetU16(p)), static_cast<int16_t>(Codec_GetU16(p + 2)),
          static_cast<int16_t>(Codec_GetU16(p + 4)), static_cast<int16_t>(Codec_GetU16(p + 6))};
}

}  // namespace

PictureObject* Picture_Of(SketchObject* object) {
  return Obj_KindRecord<PictureObject>(object);
}

// Takes width and height from the bounds, so it must run after they change. A picture with no
// width or no height does not exist.
void Picture_UpdateSize(SketchObject* object) {
  PictureObject* p = Picture_Of(object);
  p->width = Short(int32_t{object->bounds.right} - object->bounds.left);
  p->height = Short(int32_t{object->bounds.bottom} - object->bounds.top);
  object->exists = p->width != 0 && p->height != 0;
}

// ---- kind slots

int32_t Picture_Init(SketchObject* object, void* context) {
  if (!object) return 1;  // the size values are the caller's
  PictureObject* p = Picture_Of(object);
  p->metafile = nullptr;
  p->dib = nullptr;
  // The context is four 16-bit values: width, height, natural width and natural height. Without
  // one they stay zero, and Picture_ComputeAnchored then finds the picture not existing.
  int16_t size[4] = {0, 0, 0, 0};
  if (context) std::memcpy(size, context, sizeof size);
  p->width = size[0];
  p->height = size[1];
  p->naturalWidth = size[2];
  p->naturalHeight = size[3];
  return 1;
}

void Picture_Destroy(SketchObject* object) {
  if (object) Render_FreePictureData(Picture_Of(object));
}

ErrorCode Picture_ConvertSize(void* destination, const void* source, int32_t direction,
                              const RecSide* recordSide) {
  if (direction == kRecLoad) {
    if (!recordSide || recordSide->length < static_cast<int32_t>(kPictureSizeRecordBytes)) {
      return kErrDamaged;
    }
    const auto* b = static_cast<const uint8_t*>(source);
    int16_t size[4];
    // A record holds each value in 32 bits, of which the low 16 count: 0xFFFFFFFF loads as -1.
    // Storing extends the sign, so values come back unchanged.
    for (int i = 0; i < 4; ++i) size[i] = static_cast<int16_t>(Codec_GetU32(b + 4 * i) & 0xFFFF);
    std::memcpy(destination, size, sizeof size);
    return kErrNone;
  }
  // Documents before version 3 have no pictures. A side without a known
  // version (0) is not refused.
  if (recordSide && recordSide->context.docVersion > 0 && recordSide->context.docVersion < 3) {
    return kErrCannotStore;
  }
  int16_t size[4];
  std::memcpy(size, source, sizeof size);
  auto* b = static_cast<uint8_t*>(destination);
  for (int i = 0; i < 4; ++i) Codec_PutI32(b + 4 * i, size[i]);
  return kErrNone;
}

int32_t Picture_TransferSize(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, kPictureSizeRecordBytes, kPictureSizeRecordBytes)) {
    return status;
  }
  // The record layer copies a memory image without looking at its length.
  const RecSide& source = transfer->source;
  if (transfer->mode == kRecModeTransfer && source.kind == kRecSideImage && source.length >= 0 &&
      source.length < static_cast<int32_t>(kPictureSizeMemoryBytes)) {
    return kErrDamaged;
  }
  // The block starts at width and is converted as an array of four, so width, height, naturalWidth
  // and naturalHeight must stay adjacent and in this order.
  Rec_KeepWorstStatus(&status, Obj_TransferKindBlock(transfer, offsetof(PictureObject, width),
                                                     kPictureSizeRecordBytes,
                                                     kPictureSizeMemoryBytes, Picture_ConvertSize));
  return status;
}

// ---- computes

void Picture_ComputeAnchored(SketchObject* object, SketchObject** parents) {
  // Here the stored size is the input and the bounds follow from it, the reverse of
  // Picture_ComputeBetweenPoints. The sums are made in 32 bits, so a left of 32700 with a width of
  // 200 ends at 32767 instead of wrapping.
  const auto* anchor = Obj_KindRecord<PointObject>(parents[0]);
  const PictureObject* p = Picture_Of(object);
  const int32_t left = Geom_ToPixel(anchor->x);
  const int32_t top = Geom_ToPixel(anchor->y);
  object->bounds = Corners(left, top, left + p->width, top + p->height);
  object->exists = p->width != 0 && p->height != 0;
}

void Picture_ComputeBetweenPoints(SketchObject* object, SketchObject** parents) {
  const auto* a = Obj_KindRecord<PointObject>(parents[0]);
  const auto* b = Obj_KindRecord<PointObject>(parents[1]);
  const int16_t ax = Geom_ToPixel(a->x), ay = Geom_ToPixel(a->y);
  const int16_t bx = Geom_ToPixel(b->x), by = Geom_ToPixel(b->y);
  // The points may lie in any order. Points sharing an x or a y pixel give a flat rectangle, and
  // Picture_UpdateSize marks the picture as not existing.
  object->bounds = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  Picture_UpdateSize(object);
}

// ---- handles

void Picture_ClampHandle(SketchObject* object, ShortRect* rect) {
  const ShortRect& b = object->bounds;
  ClampEdges(&rect->left, &rect->right, b.left, b.right);
  ClampEdges(&rect->top, &rect->bottom, b.top, b.bottom);
}

int Picture_TopLeftHandle(SketchObject* object, ShortRect* rect) {
  // Only a free picture can be pulled by its top-left corner; the computes take that corner from
  // points.
  if (object->type != kTypeFree) return 0;
  const ShortRect& b = object->bounds;
  *rect = Corners(b.left + 1, b.top + 1, b.left + 4, b.top + 4);
  Picture_ClampHandle(object, rect);
  return 1;
}

int Picture_BottomRightHandle(SketchObject* object, ShortRect* rect) {
  // With both corners set by points, the next compute would discard a drag. An anchored picture
  // keeps this handle, since its size is its own.
  if (object->type == kTypePictureBetweenPoints) return 0;
  const ShortRect& b = object->bounds;
  *rect = Corners(b.right - 4, b.bottom - 4, b.right - 1, b.bottom - 1);
  Picture_ClampHandle(object, rect);
  return 1;
}

int Picture_HitHandle(SketchObject* object, ShortPoint pixel, int* which) {
  if (!object || object->kind != kKindPicture || !Sel_IsSelected(object)) return 0;
  ShortRect handle;
  // On a small picture the two handles can overlap; the top-left one is tried first and wins.
  if (Picture_TopLeftHandle(object, &handle) && Geom_PointInRect(&pixel, &handle)) {
    *which = 1;
    return 1;
  }
  if (Picture_BottomRightHandle(object, &handle) && Geom_PointInRect(&pixel, &handle)) {
    *which = 0;
    return 1;
  }
  return 0;
}

// ---- resize drag

int Picture_BeginResize(SketchObject* object, ShortPoint pixel) {
  int which = 0;
  if (!Picture_HitHandle(object, pixel, &which)) return 0;
  const ShortRect& b = object->bounds;
  g_resize.object = object;
  g_resize.topLeft = which;
  // Added to later pixels, the offset keeps the corner from jumping to the pointer: a right edge
  // at 100 grabbed at 97 gives 3, and pixel 120 then puts it at 123.
  g_resize.offsetX = (which ? b.left : b.right) - int32_t{pixel.x};
  g_resize.offsetY = (which ? b.top : b.bottom) - int32_t{pixel.y};
  const UndoHeader header{kUndoLabelResizePicture, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  // Without memory for the group the drag goes on without undo.
  if (UndoRecord* record = Undo_BeginRecord(&header, 1, kCornersBody, &cursor)) {
    // The corners from before the drag go in now, so undo steps back over the whole drag and not
    // over single moves.
    Undo_PutItemHeader(&cursor, kUndoItemPictureCorners, kCornersBody);
    Undo_PutObject(&cursor, object);
    PutCorners(cursor, b);
    Undo_CommitRecord(record, 0);
  }
  return 1;
}

void Picture_ResizeTo(ShortPoint pixel, int keepAspect) {
  SketchObject* object = g_resize.object;
  if (!object || !object->exists) return;
  const PictureObject* p = Picture_Of(object);
  // Invalidated before and after the change, so that both the old and the new area are redrawn.
  Sketch_InvalidateObject(object);
  int32_t left = object->bounds.left, top = object->bounds.top;
  int32_t right = object->bounds.right, bottom = object->bounds.bottom;
  const int32_t x = pixel.x + g_resize.offsetX;
  const int32_t y = pixel.y + g_resize.offsetY;
  if (g_resize.topLeft) {
    // The opposite corner stays put, and the dragged one stops at kPictureMinSize from it on each
    // axis.
    left = std::min(right - kPictureMinSize, x);
    top = std::min(bottom - kPictureMinSize, y);
  } else {
    right = std::max(left + kPictureMinSize, x);
    bottom = std::max(top + kPictureMinSize, y);
  }
  // Without a natural size there is no aspect to keep.
  if (keepAspect && p->naturalWidth > 0 && p->naturalHeight > 0) {
    // The width leads and the pixel's y has no effect: with a natural size of 400 by 300 a width
    // of 200 gives a height of 150. Close to the natural width it snaps to it, which gives the
    // natural height too.
    int64_t w = int64_t{right} - left;
    if (std::abs(w - p->naturalWidth) < kPictureSnapDistance) w = p->naturalWidth;
    const int64_t h = w * p->naturalHeight / p->naturalWidth;
    if (g_resize.topLeft) {
      left = static_cast<int32_t>(std::max<int64_t>(INT16_MIN, right - w));
      top = static_cast<int32_t>(std::max<int64_t>(INT16_MIN, bottom - h));
    } else {
      right = static_cast<int32_t>(std::min<int64_t>(INT16_MAX, left + w));
      bottom = static_cast<int32_t>(std::min<int64_t>(INT16_MAX, top + h));
    }
  }
  object->bounds = Corners(left, top, right, bottom);
  // The new size goes into the record too, because Picture_ComputeAnchored rebuilds the bounds
  // from it.
  Picture_UpdateSize(object);
  Sketch_InvalidateObject(object);
}

void Picture_EndResize() {
  g_resize = {};
}

SketchObject* Picture_Resizing() {
  return g_resize.object;
}

// ---- undo item 19: the picture and the corners of its other state

int32_t Picture_SwapCorners(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < kCornersBody) return kErrDamaged;
  SketchObject* object = Undo_ItemObject(item, 0);
  // The item keeps the state not shown, so each replay exchanges the two.
  auto* stored = const_cast<uint8_t*>(Undo_ItemBody(item)) + sizeof(void*);
  Sketch_InvalidateObject(object);
  // The stored corners are read before the current ones overwrite them; the other order would lose
  // them.
  const ShortRect other = GetCorners(stored);
  PutCorners(stored, object->bounds);
  object->bounds = other;
  // Brings width, height and exists in line with the exchanged corners; an anchored picture would
  // otherwise return to the former size at its next compute.
  Picture_UpdateSize(object);
  Sketch_InvalidateObject(object);
  return 0;
}
