// The main frame's clipboard services over the system clipboard: the
// program's formats as MIME data (the construction and the formatted text
// under MIME types of the program's own, so that another running copy
// pastes them; text as UTF-8; pictures as images, which Linux programs
// paste as PNG, and as enhanced metafiles under "image/emf", the registered
// type, and "image/x-emf", the older name), and the report of what the clipboard holds to the
// engine whenever it changes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "platform/host.h"

namespace trv {

inline constexpr char kMimeScriptFormat[] = "application/x-trv400scriptformat";
inline constexpr char kMimeMfsFormat[] = "application/x-trv400mfsformat";
inline constexpr char kMimeEmf[] = "image/emf";
inline constexpr char kMimeEmfOld[] = "image/x-emf";

// Puts the items (and the current page's picture of the rectangle) on the
// clipboard in place of what it held; 0, else kErrNotPossible.
int32_t MainFrame_WriteClipboard(const HostClipItem* items, int32_t count,
                                 const ShortRect* pictureRect);
// A Mem_Alloc copy of one format: 0, kErrNotPossible, kErrOutOfMemory.
int32_t MainFrame_ReadClipboard(int32_t format, void** bytes, uint32_t* size);
void MainFrame_GetClipboardFormats(int32_t flags[kHostClipFormatCount]);
// Hands the formats present to the engine (its paste commands).
void MainFrame_ReportClipboardFormats();
// Reports the formats each time the clipboard changes, from now on.
void MainFrame_WatchClipboard();

// The current page drawn afresh as its active view shows it (scale, scroll
// position, colours), without the selected look, cut to the rectangle (sketch
// units) and to the view's window; a null image without such a view.
QImage Clip_PagePicture(const ShortRect& rect);
// An image as a packed 32-bit DIB (bottom-up, uncompressed).
QByteArray Clip_ImageToDib(const QImage& image);
// An enhanced metafile played at its frame's size on white, or a null image
// when it fails the metafile check.
QImage Clip_EmfToImage(const uint8_t* emf, size_t size);
// A packed DIB's picture, or a null image when the DIB is invalid.
QImage Clip_DibToImage(const uint8_t* dib, size_t size);

}  // namespace trv
