// What a fuzz target takes from the front of its input before the bytes it
// hands to a reader: small choices, and the reading context of a record (a
// reader's converters depend on it as much as on the bytes), so that the
// fuzzer varies what the reader depends on as well as what it reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/files/sketch_file.h"
#include "docio/record_transfer.h"

// The input, taken from the front.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
};

// The next byte; 0 once the input is used up.
inline uint8_t Fuzz_TakeByte(FuzzInput* in) {
  if (in->size == 0) return 0;
  --in->size;
  return *in->data++;
}

// A reading context from one byte: bit 0 the item kind (page, custom tool);
// bits 1-3 the item version 0 to 7 (1 the handheld form, 2 and 3 older
// native forms, 4 this program's, above 4 newer ones that may be read);
// bits 4-7 the writer's document version, by value modulo 6 (0 unknown, 1
// the handheld form, 2 to 4, 5 newer).
inline RecContext Fuzz_Context(uint8_t byte) {
  return RecContext{(byte & 1) ? kSketchItemTool : kSketchItemPage, (byte >> 1) & 7,
                    (byte >> 4) % 6};
}
