// The program's side of the clipboard: the block in which a copied
// construction travels, and the copy and paste of a selection's formats
// through the desktop (platform/host.h). The desktop owns the system
// clipboard; anything read back from it is outside input, since any program
// can post bytes under the program's format names, so every block is checked
// against its own size before a byte of it is trusted.
//
// Script block (little-endian): n (u32), the header's n bytes, then the
// serialised construction (the rest of the block).
#pragma once

#include <cstddef>
#include <cstdint>

struct ShortRect;

// A new block (Mem_Alloc) holding the script block of the header and body,
// its size in *size; null when memory runs out.
uint8_t* Clip_BuildScriptBlock(const void* header, uint32_t headerLength, const void* body,
                               uint32_t bodyLength, uint32_t* size);
// 1 when the block holds a header of expectedHeaderLength bytes and fits its
// size; then the body is the *bodyLength bytes from *bodyOffset. Else 0.
int32_t Clip_ParseScriptBlock(const uint8_t* block, size_t size, uint32_t expectedHeaderLength,
                              size_t* bodyOffset, size_t* bodyLength);

// Shows a clipboard message (a string id) in a box with an OK button.
void Win_ClipboardError(uint32_t stringId);

// Replaces the clipboard's content with the formats given: the page's
// picture of the rectangle (current sketch) when makePictures is set, a
// picture object's image when given (its enhanced metafile or packed DIB,
// not freed), the text, the
// formatted text and the construction's script block (body with its
// header). text, markup and body are Mem_Alloc blocks that this function
// frees in every case. Refreshes the clipboard state afterwards.
void Win_CopyToClipboard(int32_t makePictures, const ShortRect* rect, const void* pictureDib,
                         uint32_t pictureDibSize, char* text, uint32_t textLength, char* markup,
                         uint32_t markupLength, void* body, uint32_t bodyLength, const void* header,
                         uint32_t headerLength);
// The construction on the clipboard, when its header has the expected length:
// the header copied into the buffer and the body as a new block (Mem_Alloc,
// the caller's) of *bodyLength bytes. Null (and *bodyLength 0) otherwise.
void* Win_PasteScriptFormat(uint32_t* bodyLength, void* header, uint32_t expectedHeaderLength);
