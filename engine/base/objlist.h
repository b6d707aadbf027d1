// Object lists: the list type of the whole object model. All lists of a
// sketch live in one movable block, the sketch's pool, and are named by their
// offset in it, so a handle survives the block moving when it grows. A handle
// can be resolved only while its sketch's pool is the current pool.
//
// Cells are pointer-sized. Object lists hold pointers. Data lists hold one
// 32-bit word per cell (zero-extended); a double takes two consecutive cells,
// low word first. Only the data-list helpers below touch data-list cells.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

// Cell offset of a list's header cell in the current pool (the offset in
// bytes divided by sizeof(ObjListCell)); 0 is no list, because cell 0 is the
// pool header.
using ObjList = uint32_t;
// One list cell.
using ObjListCell = uintptr_t;

struct ObjListPool;  // opaque heap block

constexpr uint32_t kObjListMaxItems = 65535;

// Pool layout, for diagnostics and tests; offsets and sizes count cells.
// Cell 0 holds the offset of the first free run (0 when none), cell 1 the
// size of the whole block. From cell 2 to the end, lists and free runs lie
// back to back without gaps. A list is a header cell (capacity in bits 0-15,
// count in bits 16-31) followed by `capacity` item cells. A free run of size
// s is a cell with the next run's offset (0 for the last) and a cell with s;
// it spans s + 1 cells, like a list of capacity s. Runs are chained in
// address order and never adjacent. The block holds one cell more than
// cell 1 counts, after the last: the pool's index (engine/base/objlist.cpp),
// which finds runs and the lists to trim without walking the pool.
constexpr uint32_t kObjListPoolHeaderCells = 2;
// The pool grows in steps of this many cells.
constexpr uint32_t kObjListPoolGrowCells = 2048;
const ObjListCell* ObjListPool_Cells(const ObjListPool* pool);

// Pool. A pool of `words` cells (1024 when below 4) plus the header; 0 when
// the block cannot be had. Does not make the pool current.
int ObjListPool_Create(ObjListPool** pool, uint32_t words);
ObjListPool* ObjListPool_Select(ObjListPool* pool);  // answers the previous pool
ObjListPool* ObjListPool_Current();
void ObjListPool_Destroy();  // frees the current pool and makes none current
// Shrinks every list whose capacity exceeds count + spare (at least 2) by 3
// cells or more to that capacity.
void ObjListPool_Trim(uint32_t spare);
// Test hook: with refuse nonzero the current pool drops its index and none
// is built, as when its memory cannot be had, so the plain walks answer;
// with 0 the current pool has one again, rebuilt from the free chain.
void ObjListPool_TestRefuseIndex(int refuse);

// Lists of the current pool. Capacity and count are 16-bit: operations that
// would pass kObjListMaxItems answer 0 and change nothing. Pointers from
// ObjList_Items and ObjList_Data are valid only until the next allocation in
// the pool, which may move it.
//
// A list of max(capacity, 2) cells whose count is `count` (the caller fills
// the items); 0 and *handle = 0 when out of memory, when capacity passes
// kObjListMaxItems or when count passes the capacity. Only items below the
// count are safe across a later allocation: when first fit fails, every
// list's spare capacity beyond count + 4 is trimmed away.
int ObjList_New(uint32_t capacity, uint32_t count, ObjList* handle);
void ObjList_Free(ObjList* handle);
int ObjList_Append(ObjList* handle, void* item);
void ObjList_Remove(ObjList handle, void* item, int keepOrder);
int32_t ObjList_IndexOf(ObjList handle, void* item);  // -1 when absent or 0 handle
inline void* ObjList_At(ObjList handle, uint32_t i);  // null past the count
inline void** ObjList_Items(ObjList handle, uint16_t* count);
inline void** ObjList_Data(ObjList handle);
inline uint16_t ObjList_GetCount(ObjList handle, uint16_t* count);  // answers the capacity
void ObjList_SetCount(ObjList handle, uint16_t count);              // kept within the capacity
int ObjList_Equal(ObjList a, ObjList b, int allowReverse, int* reversed);
uint32_t ObjList_CountCyclicRuns(ObjList handle);
ObjList ObjList_CopyWithoutRepeats(ObjList handle, int adjacentOnly, uint16_t* count);

// The current pool, read by the inline accessors below (the hot paths of the
// graph walk lists on every object); only this module changes it.
extern ObjListPool* g_ObjListPool;

inline void** ObjList_Data(ObjList handle) {
  assert(g_ObjListPool && handle >= kObjListPoolHeaderCells &&
         handle < ObjListPool_Cells(g_ObjListPool)[1]);
  return reinterpret_cast<void**>(reinterpret_cast<ObjListCell*>(g_ObjListPool) + handle + 1);
}

// The header cell of a list: capacity in bits 0-15, count in bits 16-31.
inline ObjListCell ObjList_Header(ObjList handle) {
  return reinterpret_cast<ObjListCell*>(ObjList_Data(handle))[-1];
}

inline void** ObjList_Items(ObjList handle, uint16_t* count) {
  if (!handle) {
    if (count) *count = 0;
    return nullptr;
  }
  void** items = ObjList_Data(handle);
  if (count) *count = static_cast<uint16_t>(ObjList_Header(handle) >> 16);
  return items;
}

inline void* ObjList_At(ObjList handle, uint32_t i) {
  if (!handle || i >= static_cast<uint16_t>(ObjList_Header(handle) >> 16)) return nullptr;
  return ObjList_Data(handle)[i];
}

inline uint16_t ObjList_GetCount(ObjList handle, uint16_t* count) {
  if (!handle) {
    if (count) *count = 0;
    return 0;
  }
  const ObjListCell header = ObjList_Header(handle);
  if (count) *count = static_cast<uint16_t>(header >> 16);
  return static_cast<uint16_t>(header);
}

// Data lists: 32-bit words and doubles in cells.
// Cells at or past the capacity read as 0 and are not written.
uint32_t ObjList_GetWord(ObjList handle, uint32_t cell);
void ObjList_SetWord(ObjList handle, uint32_t cell, uint32_t word);
int ObjList_AppendWord(ObjList* handle, uint32_t word);
double ObjList_GetDouble(ObjList handle, uint32_t cell);  // cells `cell`, `cell`+1
void ObjList_SetDouble(ObjList handle, uint32_t cell, double value);
// 4 little-endian bytes per cell, `count` cells from the first; cells past
// the capacity (or of a 0 handle) give zero bytes.
void ObjList_WordsToBytes(ObjList handle, uint32_t count, uint8_t* out);
// A new data list of `byteCount` / 4 cells read from little-endian bytes
// (a trailing partial word is ignored); 0 when out of memory or empty.
ObjList ObjList_WordsFromBytes(const uint8_t* bytes, size_t byteCount);
