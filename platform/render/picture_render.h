// The parts of a picture's look: the image (played into a memory bitmap on
// the page background, then copied dimmed or faded through a dither mask),
// the frame inside its bounds and the resize handles. The slots are in
// renderers.h; the image data is engine/kinds/picture_data.h.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

struct SketchObject;

// The image, dimmed (level 10) or faded (the current level) as the colour
// state says; played straight into the context's DC, undimmed, when no
// memory bitmap can be had.
void Render_PictureImage(ViewContext* context, SketchObject* picture);
// The frame inside the bounds: 5 pixels of the page highlight, 7 of the hot
// colour when hot; with always 0 only when hot.
void Render_PictureFrame(ViewContext* context, SketchObject* picture, int32_t always);
// The handles the picture has, punched into the frame in the page background.
void Render_PictureHandles(ViewContext* context, SketchObject* picture);
// Draws the image into rect of the DC; 1, or 0 when that failed and the
// fallback DC (when given) was drawn into instead. A metafile that cannot be
// played shows its preview, else its frame; a picture without an image a
// crossed box in the hot colour.
int32_t Render_PlayPicture(ViewContext* context, SketchObject* picture, GdiDc* dc,
                           const GdiRect* rect, GdiDc* fallback, const GdiRect* fallbackRect);
// Copies the image ANDed onto the destination (ORed on dark pages), leaving
// about level/20 of its pixels out in a fixed dither (none at level 0;
// nothing at 20 or more).
void Render_DimmedBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, GdiDc* source,
                      int32_t xSource, int32_t ySource, int32_t level);
// The 8 x 8 monochrome mask of the level: set cells keep the destination.
GdiObject* Render_DitherMask(int32_t level);
// The mask's rows (leftmost pixel in bit 7), as Render_DitherMask makes it.
void Render_DitherMaskRows(int32_t level, uint8_t rows[8]);
