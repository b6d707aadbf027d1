// Pictures (kind 16): an image shown in a sketch, free, hung from one point
// by its top-left corner, or stretched between two points. The object's
// bounds are the picture's rectangle; the kind record keeps its size and
// the size the image had when it was given. The image data and its records
// are engine/kinds/picture_data.h and picture_record.h; drawing it is the
// renderers'.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"
#include "engine/kinds/picture_data.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

struct SketchObject;
struct PictureObject;

// The smallest size a resize leaves, and the distance within which a resize
// that keeps the aspect snaps to the natural width.
constexpr int32_t kPictureMinSize = 12;
constexpr int32_t kPictureSnapDistance = 6;

// Stored size record: four signed 32-bit values.
constexpr uint32_t kPictureSizeRecordBytes = 16;

PictureObject* Picture_Of(SketchObject* object);

// Field converter of the size block (four int16_t in memory, four int32_t on
// file). Loading keeps the low 16 bits; storing sign-extends; storing into
// a record of a document version 1 or 2 is kErrCannotStore.
ErrorCode Picture_ConvertSize(void* destination, const void* source, int32_t direction,
                              const RecSide* recordSide);

// Width and height from the bounds, and exists when both are non-zero.
void Picture_UpdateSize(SketchObject* object);

// Handles; 0 when the picture has no such handle (rect is then untouched).
int Picture_TopLeftHandle(SketchObject* object, ShortRect* rect);
int Picture_BottomRightHandle(SketchObject* object, ShortRect* rect);
void Picture_ClampHandle(SketchObject* object, ShortRect* rect);
// 1 when the pixel is on a handle of a selected picture; *which is 1 for the
// top-left handle, 0 for the bottom-right one.
int Picture_HitHandle(SketchObject* object, ShortPoint pixel, int* which);

// The resize drag of a handle.
int Picture_BeginResize(SketchObject* object, ShortPoint pixel);
void Picture_ResizeTo(ShortPoint pixel, int keepAspect);
void Picture_EndResize();
// Replay of undo item 19: exchanges the picture's corners with the stored ones.
int32_t Picture_SwapCorners(int undo, const uint8_t* item);
// The picture being resized, or null.
SketchObject* Picture_Resizing();

// ------------------------------------------------- slots of the static tables

void Picture_ComputeAnchored(SketchObject* object, SketchObject** parents);
void Picture_ComputeBetweenPoints(SketchObject* object, SketchObject** parents);
void Picture_Destroy(SketchObject* object);
int32_t Picture_Init(SketchObject* object, void* context);
int32_t Picture_TransferSize(RecordTransfer* transfer);
