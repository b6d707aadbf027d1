// A growable array of fixed-size elements whose storage comes in
// power-of-two chunks created (zeroed) on first use.
#pragma once

#include <cstdint>

struct SparseArray {
  uint32_t elementSize;  // requested size rounded up to even
  uint32_t chunkMask;    // elements per chunk - 1
  uint32_t chunkShift;   // log2 of elements per chunk
  uint32_t directoryLength;
  uint8_t** directory;  // null slot: chunk not yet created
  uint16_t memFlags;    // passed to every allocation of the array
  int32_t maxIndex;     // highest index reached, -1 when none
};

// expectedCount 0 means 100; chunks hold the smallest power of two of at
// least max(chunkHint, 8) elements. memFlags go to every allocation of the
// array; with kMemNoReserve not even the directory's growth uses the reserve.
SparseArray* SparseArray_Create(uint32_t elementSize, uint32_t expectedCount, uint32_t chunkHint,
                                uint16_t memFlags);
void* SparseArray_At(SparseArray* array, int32_t i);  // null for i < 0 or out of memory
int32_t SparseArray_MaxIndex(const SparseArray* array);
// Frees every chunk after the one holding element i and makes i the highest
// index (i = -1 keeps the first chunk). Elements after i in the kept chunk
// keep their values.
void SparseArray_Truncate(SparseArray* array, int32_t i);
void SparseArray_Free(SparseArray* array);
