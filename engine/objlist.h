// Object lists: the list type of the whole object model. All lists of a
// sketch live in one movable block, the sketch's pool, and are named by their
// offset in it, so a handle survives the block moving when it grows. A handle
// can be resolved only while its sketch's pool is the current pool.
//
// Cells are pointer-sized. Object lists hold pointers. Data lists hold one
// 32-bit word per cell (zero-extended); a double takes two consecutive cells,
// low word first. Only the data-list helpers below touch data-list cells.
#pragma once

#include <cstddef>
#include <cstdint>

// Offset of a list in the current pool; 0 is no list.
using ObjList = uint32_t;
// One list cell.
using ObjListCell = uintptr_t;

struct ObjListPool;  // opaque heap block

constexpr uint32_t kObjListMaxItems = 65535;

// Pool.
int ObjListPool_Create(ObjListPool** pool, uint32_t words);
ObjListPool* ObjListPool_Select(ObjListPool* pool);  // answers the previous pool
ObjListPool* ObjListPool_Current();
void ObjListPool_Destroy();  // frees the current pool and makes none current
void ObjListPool_Trim(uint32_t spare);

// Lists of the current pool.
int ObjList_New(uint32_t capacity, uint32_t count, ObjList* handle);
void ObjList_Free(ObjList* handle);
int ObjList_Append(ObjList* handle, void* item);
void ObjList_Remove(ObjList handle, void* item, int keepOrder);
int32_t ObjList_IndexOf(ObjList handle, void* item);  // -1 when absent or 0 handle
void* ObjList_At(ObjList handle, uint32_t i);         // null past the count
void** ObjList_Items(ObjList handle, uint16_t* count);
void** ObjList_Data(ObjList handle);
uint16_t ObjList_GetCount(ObjList handle, uint16_t* count);  // answers the capacity
void ObjList_SetCount(ObjList handle, uint16_t count);
int ObjList_Equal(ObjList a, ObjList b, int allowReverse, int* reversed);
uint32_t ObjList_CountCyclicRuns(ObjList handle);
ObjList ObjList_CopyWithoutRepeats(ObjList handle, int adjacentOnly, uint16_t* count);

// Data lists: 32-bit words and doubles in cells.
uint32_t ObjList_GetWord(ObjList handle, uint32_t cell);
void ObjList_SetWord(ObjList handle, uint32_t cell, uint32_t word);
int ObjList_AppendWord(ObjList* handle, uint32_t word);
double ObjList_GetDouble(ObjList handle, uint32_t cell);  // cells `cell`, `cell`+1
void ObjList_SetDouble(ObjList handle, uint32_t cell, double value);
// 4 little-endian bytes per cell, `count` cells from the first.
void ObjList_WordsToBytes(ObjList handle, uint32_t count, uint8_t* out);
// A new data list of `byteCount` / 4 cells read from little-endian bytes
// (a trailing partial word is ignored); 0 when out of memory or empty.
ObjList ObjList_WordsFromBytes(const uint8_t* bytes, size_t byteCount);
