// The smallest enhanced metafiles, made to order for tests (and the fuzz
// seeds): a header record with its frame in 0.01 mm, optional comment
// records of given sizes, and the end-of-file record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "docio/codec.h"

inline std::vector<uint8_t> EmfBytes(int32_t frameRight, int32_t frameBottom,
                                     std::initializer_list<uint32_t> recordSizes = {}) {
  std::vector<uint8_t> b(88, 0);
  Codec_PutU32(&b[0], 1);   // EMR_HEADER
  Codec_PutU32(&b[4], 88);  // its size
  Codec_PutI32(&b[32], frameRight);
  Codec_PutI32(&b[36], frameBottom);
  Codec_PutU32(&b[40], 0x464D4520);  // " EMF"
  Codec_PutU32(&b[44], 0x10000);     // version
  for (uint32_t size : recordSizes) {
    const size_t at = b.size();
    b.resize(at + size, 0);
    // A comment record: its data fills the rest (at least 12 bytes).
    Codec_PutU32(&b[at], 70);
    Codec_PutU32(&b[at + 4], size);
    if (size >= 12) Codec_PutU32(&b[at + 8], size - 12);
  }
  const size_t eof = b.size();
  b.resize(eof + 20, 0);
  Codec_PutU32(&b[eof], 14);  // EMR_EOF
  Codec_PutU32(&b[eof + 4], 20);
  Codec_PutU32(&b[eof + 16], 20);
  Codec_PutU32(&b[48], static_cast<uint32_t>(b.size()));  // nBytes
  Codec_PutU32(&b[52], 2 + static_cast<uint32_t>(recordSizes.size()));
  return b;
}
