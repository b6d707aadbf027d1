// Byte order of older-format documents: those written on big-endian machines
// have their record fields reversed in place as a layout describes.
#pragma once

#include <cstdint>

// Whether the older-format document being read was written big-endian.
void Legacy_SetBigEndian(bool bigEndian);
bool Legacy_IsBigEndian();

// layout: (count, size) byte pairs ended by a count of 0; `count` fields of
// `size` bytes follow each other in the record, and fields of size 1 are only
// stepped over. Only whole fields within record[0..length) are touched.
void Legacy_SwapFields(const uint8_t* layout, uint8_t* record, uint32_t length);
// Legacy_SwapFields when the document being read is big-endian; otherwise
// nothing.
void Legacy_SwapIfBigEndian(const uint8_t* layout, uint8_t* record, uint32_t length);
