// Pictures: the Paste Picture command and copying a picture's image.
#include "engine/commands/picture_paste.h"

#include <cstdint>

#include "docio/stream.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/picture_record.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/undo.h"
#include "platform/render/clipboard_picture.h"

namespace {

// Lives on the stack of Picture_PasteImage for the length of the batch call. The count, from 0 to
// 2, decides the type of the picture; anchors[0] is the newest selected point.
struct PasteContext {
  SketchObject* anchors[2];
  int32_t anchorCount;
};

bool IsPoint(const SketchObject* o) {
  return o->kind == kKindPoint;
}

// The newest selected object anchors when it is a point; the one selected
// before it is the second anchor when it is a point and the last selected.
// Anything else selected leaves the picture free.
PasteContext AnchorsFromSelection() {
  PasteContext c{};
  SketchObject* first = g_CurrentSketch->selection;
  if (!first || !IsPoint(first)) return c;
  SketchObject* second = first->nextSelected;
  if (!second) {
    c.anchors[0] = first;
    // The count is set only in the branches that accept the whole selection. With three points
    // selected neither applies, so it stays 0 and the picture is free.
    c.anchorCount = 1;
  } else if (IsPoint(second) && !second->nextSelected) {
    c.anchors[0] = first;
    c.anchors[1] = second;
    c.anchorCount = 2;
  }
  return c;
}

}  // namespace

// The index is ignored because the paste asks for a batch of one. Without anchors the parent list
// stays 0; otherwise it holds the anchors in context order, and a failed append frees it before
// giving up.
SketchObject* Picture_CreateForPaste(int32_t, void* context, int16_t* status) {
  const auto* c = static_cast<const PasteContext*>(context);
  const int32_t type = c->anchorCount == 2   ? kTypePictureBetweenPoints
                       : c->anchorCount == 1 ? kTypePictureAnchored
                                             : kTypeFree;
  const CreationDescriptor d{type, 0, 0, kKindPicture, 1, kClassPicture, 0};
  ObjList parents = 0;
  if (c->anchorCount > 0) {
    if (!ObjList_New(static_cast<uint32_t>(c->anchorCount), 0, &parents)) return nullptr;
    for (int32_t i = 0; i < c->anchorCount; ++i) {
      if (!ObjList_Append(&parents, c->anchors[i])) {
        ObjList_Free(&parents);
        return nullptr;
      }
    }
  }
  return Obj_CreateCore(&d, nullptr, parents, 0, nullptr, 1, 0, status, 0);
}

SketchObject* Picture_PasteImage(PictureImage* image) {
  PasteContext context = AnchorsFromSelection();
  SketchObject* picture = Obj_CreateBatch(0, 0, 1, Picture_CreateForPaste, Obj_DiscardBatchObject,
                                          &context, kUndoFormNone);
  if (!picture) {
    Render_FreePictureImage(image);
    return nullptr;
  }
  ShortPoint corner{};
  Obj_AutoPlaceIn(&corner, kKindPicture, &g_CurrentSketch->visibleRect, picture->prev);
  picture->colour = Render_SketchBackgroundColour();
  PictureObject* p = Picture_Of(picture);
  // The image goes in before the bounds are set because they are computed from the width and
  // height in the picture's record. The caller's copy is then emptied, leaving the picture as the
  // one holder of the image.
  Render_SetPictureData(p, image);
  *image = {};
  // A free picture keeps the spot; anchored ones are placed by their compute.
  picture->bounds = {corner.x, corner.y, static_cast<int16_t>(corner.x + p->width),
                     static_cast<int16_t>(corner.y + p->height)};
  // Comes last, when the image and the bounds are both in place for the compute to use.
  Obj_RecomputeAndInvalidate(picture);
  return picture;
}

int32_t Picture_PasteFromClipboard() {
  PictureImage image{};
  if (!Render_ReadClipboardPicture(&image)) return 0;
  // The image needs no freeing here, whatever the result, since Picture_PasteImage takes it over.
  return Picture_PasteImage(&image) ? 1 : 0;
}

// When the stream can't be opened or the source can't be written, the destination keeps what it
// had; only a failure while reading clears it.
void Picture_CopyImage(SketchObject* destination, SketchObject* source) {
  StreamHandle stream = 0;
  if (Stream_OpenMemory(0, &stream) != kErrNone) return;
  if (Render_WritePicture(stream, Picture_Of(source)) == kErrNone) {
    // Writing leaves the position at the end of the data, so reading has to start from a rewound
    // stream.
    Stream_Seek(stream, 0, kStreamSeekSet);
    int32_t result;
    // Each call reads one record, and the loop runs until a call answers something other than
    // kErrNone. Reaching the end of the stream is the normal finish; any other code means a
    // partial image, which is dropped.
    do {
      result = Render_ReadPictureRecord(stream, Picture_Of(destination));
    } while (result == kErrNone);
    if (result != kErrEndOfStream) Render_FreePictureData(Picture_Of(destination));
  }
  Stream_Close(stream, nullptr);
  Stream_FreeMemory(stream);
}
