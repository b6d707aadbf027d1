/*
 * Reverses multi-byte record fields in place, depending on one process-wide flag that starts as
 * little-endian and must be set before the records are swapped.
 */
#include "docio/legacy_swap.h"

namespace {

bool g_bigEndian = false;

}  // namespace

void Legacy_SetBigEndian(bool bigEndian) {
  g_bigEndian = bigEndian;
}

bool Legacy_IsBigEndian() {
  return g_bigEndian;
}

void Legacy_SwapFields(const uint8_t* layout, uint8_t* record, uint32_t length) {
  uint32_t at = 0;
  for (const uint8_t* pair = layout; pair[0] != 0; pair += 2) {
    const uint32_t count = pair[0];
    const uint32_t size = pair[1];
    for (uint32_t i = 0; i < count; ++i) {
      // Since at never passes length, the subtraction cannot wrap; a 4-byte field with 3 bytes
      // left ends the work untouched.
      if (size > length - at) return;
      if (size > 1) {
        for (uint8_t *lo = record + at, *hi = record + at + size - 1; lo < hi; ++lo, --hi) {
          const uint8_t x = *lo;
          *lo = *hi;
          *hi = x;
        }
      }
      at += size;
    }
  }
}

void Legacy_SwapIfBigEndian(const uint8_t* layout, uint8_t* record, uint32_t length) {
  if (g_bigEndian) Legacy_SwapFields(layout, record, length);
}
