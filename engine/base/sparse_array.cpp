/*
 * Reaches elements by index through a directory of chunk pointers. The high bits of an index pick
 * the directory slot and the low bits the element in its chunk; SparseArray_At grows the directory
 * and creates the chunk when either is missing. Growth moves the directory but not the chunks, so
 * an element's address holds until its chunk is freed by SparseArray_Truncate or SparseArray_Free.
 */
#include "engine/base/sparse_array.h"

#include <cstddef>

#include "engine/base/mem.h"

namespace {

// Chunks of up to 2^31 elements: no int32 index reaches further.
constexpr uint32_t kMaxChunkShift = 31;

// The most chunk slots any int32 index can need.
uint64_t MaxSlots(uint32_t shift) {
  return (uint64_t{INT32_MAX} >> shift) + 1;
}

size_t ChunkBytes(const SparseArray* array) {
  return (size_t{array->chunkMask} + 1) * array->elementSize;
}

// An array created with kMemNoReserve keeps away from the reserve in every
// allocation, its directory's growth included.
int AllowReserve(const SparseArray* array) {
  return (array->memFlags & kMemNoReserve) ? 0 : 1;
}

void SparseArray_Locate(const SparseArray* array, int32_t i, uint32_t* chunk, size_t* offset) {
  // With 16 elements per chunk (shift 4, mask 15), index 37 is element 5 of chunk 2.
  const uint32_t u = static_cast<uint32_t>(i);
  *chunk = u >> array->chunkShift;
  *offset = size_t{u & array->chunkMask} * array->elementSize;
}

uint8_t* SparseArray_NewChunk(SparseArray* array, uint32_t k) {
  void* chunk = Mem_Alloc(ChunkBytes(array), uint32_t{array->memFlags} | kMemZero);
  // A failed allocation leaves the slot null, so the next access to this chunk tries again.
  array->directory[k] = static_cast<uint8_t*>(chunk);
  return array->directory[k];
}

// Makes room for chunk slot k: a quarter more slots, or k + 1 when that is
// more.
bool SparseArray_GrowDirectory(SparseArray* array, uint32_t k) {
  const uint32_t old = array->directoryLength;
  // 12 slots grow to 15 when slot 12 is needed, but to 41 when slot 40 is.
  uint64_t length = uint64_t{old} + old / 4;
  if (length < uint64_t{k} + 1) length = uint64_t{k} + 1;
  const uint64_t most = MaxSlots(array->chunkShift);
  if (length > most) length = most;
  if (length <= k) return false;
  void* directory = array->directory;
  if (!Mem_Realloc(&directory, length * sizeof(uint8_t*), AllowReserve(array))) return false;
  array->directory = static_cast<uint8_t**>(directory);
  // The new slots must be null: SparseArray_At takes any other value for an existing chunk.
  for (uint64_t j = old; j < length; ++j) array->directory[j] = nullptr;
  array->directoryLength = static_cast<uint32_t>(length);
  return true;
}

}  // namespace

SparseArray* SparseArray_Create(uint32_t elementSize, uint32_t expectedCount, uint32_t chunkHint,
                                uint16_t memFlags) {
  if (elementSize == UINT32_MAX) return nullptr;  // would not round up to even
  const uint32_t wantPerChunk = chunkHint < 8 ? 8 : chunkHint;
  uint32_t shift = 3;
  while (shift < kMaxChunkShift && (uint32_t{1} << shift) < wantPerChunk) ++shift;
  const uint32_t perChunk = uint32_t{1} << shift;

  const uint64_t expected = expectedCount ? expectedCount : 100;
  // Room for twice the expected elements, counted in 64 bits so that doubling cannot overflow. The
  // default 100 with 16 per chunk gives 200 / 16 = 12 slots.
  uint64_t slots = expected * 2 / perChunk;
  if (slots < 1) slots = 1;
  if (slots > MaxSlots(shift)) slots = MaxSlots(shift);

  auto* array = static_cast<SparseArray*>(Mem_Alloc(sizeof(SparseArray), memFlags));
  if (!array) return nullptr;
  array->elementSize = (elementSize + 1) & ~uint32_t{1};
  array->chunkMask = perChunk - 1;
  array->chunkShift = shift;
  array->memFlags = memFlags;
  array->maxIndex = -1;
  array->directory =
      static_cast<uint8_t**>(Mem_Alloc(slots * sizeof(uint8_t*), uint32_t{memFlags} | kMemZero));
  if (!array->directory) {
    Mem_Free(array);
    return nullptr;
  }
  array->directoryLength = static_cast<uint32_t>(slots);
  return array;
}

void* SparseArray_At(SparseArray* array, int32_t i) {
  if (!array || i < 0) return nullptr;
  uint32_t k;
  size_t offset;
  SparseArray_Locate(array, i, &k, &offset);
  if (k >= array->directoryLength && !SparseArray_GrowDirectory(array, k)) return nullptr;
  uint8_t* chunk = array->directory[k];
  if (!chunk && !(chunk = SparseArray_NewChunk(array, k))) return nullptr;
  // Raised once the chunk exists, so a failed access leaves the highest index as it was. Reading
  // an element through here counts as reaching it.
  if (i > array->maxIndex) array->maxIndex = i;
  return chunk + offset;
}

int32_t SparseArray_MaxIndex(const SparseArray* array) {
  return array ? array->maxIndex : -1;
}

void SparseArray_Truncate(SparseArray* array, int32_t i) {
  if (!array) return;
  if (i < -1) i = -1;
  // For i = -1 chunk 0 is kept as well, and its old values remain for the next use.
  const uint32_t keep = i < 0 ? 0 : static_cast<uint32_t>(i) >> array->chunkShift;
  for (uint32_t k = keep + 1; k < array->directoryLength; ++k) {
    Mem_Free(array->directory[k]);
    array->directory[k] = nullptr;
  }
  array->maxIndex = i;
}

void SparseArray_Free(SparseArray* array) {
  if (!array) return;
  for (uint32_t k = 0; k < array->directoryLength; ++k) Mem_Free(array->directory[k]);
  Mem_Free(array->directory);
  Mem_Free(array);
}
