#include "engine/base/objlist.h"

#include <cassert>
#include <cstring>

#include "engine/base/mem.h"

// Every cell of the pool is read and written through memcpy, so the same
// cell can be a list header, an item, a free-run link or a data word in turn
// without type-punning. Callers reach items only through ObjList_Items and
// ObjList_Data.

namespace {

ObjListPool* g_pool = nullptr;

constexpr uint32_t kFirstCell = kObjListPoolHeaderCells;

ObjListCell* Cells(ObjListPool* pool) {
  return reinterpret_cast<ObjListCell*>(pool);
}

ObjListCell GetIn(ObjListPool* pool, uint32_t off) {
  ObjListCell v;
  std::memcpy(&v, Cells(pool) + off, sizeof v);
  return v;
}

void SetIn(ObjListPool* pool, uint32_t off, ObjListCell v) {
  std::memcpy(Cells(pool) + off, &v, sizeof v);
}

ObjListCell Get(uint32_t off) {
  return GetIn(g_pool, off);
}
void Set(uint32_t off, ObjListCell v) {
  SetIn(g_pool, off, v);
}

uint32_t PoolCells() {
  return static_cast<uint32_t>(Get(1));
}
uint32_t FirstRun() {
  return static_cast<uint32_t>(Get(0));
}

// Free runs.
uint32_t RunNext(uint32_t run) {
  return static_cast<uint32_t>(Get(run));
}
uint32_t RunSize(uint32_t run) {
  return static_cast<uint32_t>(Get(run + 1));
}
void SetRun(uint32_t run, uint32_t next, uint32_t size) {
  Set(run, next);
  Set(run + 1, size);
}
// Makes `run` follow `prev` in the chain (the head when prev is 0).
void LinkAfter(uint32_t prev, uint32_t run) {
  Set(prev, run);
}  // cell 0 is the head

// Lists.
void CheckHandle(ObjList h) {
  assert(g_pool && h >= kFirstCell && h < PoolCells());
  (void)h;
}
uint32_t Capacity(ObjList h) {
  return static_cast<uint32_t>(Get(h) & 0xFFFF);
}
uint32_t Count(ObjList h) {
  return static_cast<uint32_t>((Get(h) >> 16) & 0xFFFF);
}
void SetHeader(ObjList h, uint32_t capacity, uint32_t count) {
  Set(h, static_cast<ObjListCell>(capacity | (count << 16)));
}
ObjListCell Item(ObjList h, uint32_t i) {
  return Get(h + 1 + i);
}
void SetItem(ObjList h, uint32_t i, ObjListCell v) {
  Set(h + 1 + i, v);
}
uint32_t CountOf(ObjList h) {
  if (!h) return 0;
  CheckHandle(h);
  return Count(h);
}

// Whether a run of size s can hold a list of capacity b: split off when at
// least b + 3 (so that the rest is a run of size 2 or more), else taken
// whole, which a 16-bit capacity can hold only up to kObjListMaxItems.
bool RunServes(uint64_t s, uint32_t b) {
  return s >= uint64_t{b} + 3 || (s >= b && s <= kObjListMaxItems);
}

// First fit: the first run that serves b, and the run before it.
bool FindRun(uint32_t b, uint32_t* run, uint32_t* prev) {
  uint32_t p = 0;
  for (uint32_t r = FirstRun(); r; p = r, r = RunNext(r)) {
    if (RunServes(RunSize(r), b)) {
      *run = r;
      *prev = p;
      return true;
    }
  }
  return false;
}

ObjList TakeRun(uint32_t run, uint32_t prev, uint32_t b) {
  const uint32_t s = RunSize(run);
  const uint32_t next = RunNext(run);
  uint32_t capacity = s;
  if (s >= b + 3) {
    const uint32_t rest = run + b + 1;
    SetRun(rest, next, s - b - 1);
    LinkAfter(prev, rest);
    capacity = b;
  } else {
    LinkAfter(prev, next);
  }
  SetHeader(run, capacity, 0);
  return run;
}

// Run x absorbs run y when y starts right after x's last cell.
void MergeRuns(uint32_t x, uint32_t y) {
  if (!x || !y || x + RunSize(x) + 1 != y) return;
  SetRun(x, RunNext(y), RunSize(x) + RunSize(y) + 1);
}

uint32_t RunBefore(uint32_t off) {
  uint32_t prev = 0;
  for (uint32_t r = FirstRun(); r && r < off; r = RunNext(r)) prev = r;
  return prev;
}

// Chains a run at `off` after `prev` (the last run before it, or 0) and
// merges it with its neighbours.
void InsertRun(uint32_t off, uint32_t size, uint32_t prev) {
  const uint32_t next = prev ? RunNext(prev) : FirstRun();
  SetRun(off, next, size);
  LinkAfter(prev, off);
  MergeRuns(off, next);
  MergeRuns(prev, off);
}

// Grows the pool by whole steps, as many as a list of capacity b needs; the
// new cells become a free run at the old end, merged with the last run when
// that one reaches the end.
bool Grow(uint32_t b) {
  const uint32_t oldCells = PoolCells();
  uint32_t last = 0;
  for (uint32_t r = FirstRun(); r; r = RunNext(r)) last = r;
  const bool atEnd = last && last + RunSize(last) + 1 == oldCells;
  uint64_t steps = 1;
  auto sizeAfter = [&](uint64_t k) {
    return atEnd ? RunSize(last) + k * kObjListPoolGrowCells : k * kObjListPoolGrowCells - 1;
  };
  while (!RunServes(sizeAfter(steps), b)) ++steps;
  const uint64_t newCells = oldCells + steps * kObjListPoolGrowCells;
  if (newCells > UINT32_MAX) return false;  // handles are 32-bit cell offsets
  void* block = g_pool;
  if (!Mem_Realloc(&block, newCells * sizeof(ObjListCell), 1)) return false;
  g_pool = static_cast<ObjListPool*>(block);
  Set(1, newCells);
  const uint32_t size = static_cast<uint32_t>(sizeAfter(steps));
  if (atEnd) {
    Set(last + 1, size);
  } else {
    SetRun(oldCells, 0, size);
    LinkAfter(last, oldCells);
  }
  return true;
}

// A list of capacity at least b (b <= kObjListMaxItems) and count 0.
int AllocList(uint32_t b, ObjList* handle) {
  uint32_t run, prev;
  if (!FindRun(b, &run, &prev)) {
    ObjListPool_Trim(4);
    if (!FindRun(b, &run, &prev)) {
      if (!Grow(b) || !FindRun(b, &run, &prev)) {
        *handle = 0;
        return 0;
      }
    }
  }
  *handle = TakeRun(run, prev, b);
  return 1;
}

int AppendCell(ObjList* handle, ObjListCell v) {
  if (!g_pool) return 0;
  if (!*handle && !ObjList_New(2, 0, handle)) return 0;
  ObjList h = *handle;
  CheckHandle(h);
  const uint32_t capacity = Capacity(h);
  const uint32_t count = Count(h);
  if (count >= capacity) {
    if (capacity >= kObjListMaxItems) return 0;
    uint32_t grown = capacity <= 30 ? capacity * 2 : capacity + 32;
    if (grown > kObjListMaxItems) grown = kObjListMaxItems;
    ObjList bigger;
    // The new list is had before the old one is given back, so a failure
    // leaves the old list as it was. The pool may move here.
    if (!AllocList(grown, &bigger)) return 0;
    std::memmove(Cells(g_pool) + bigger + 1, Cells(g_pool) + h + 1, count * sizeof(ObjListCell));
    SetHeader(bigger, Capacity(bigger), count);
    ObjList_Free(&h);
    h = *handle = bigger;
  }
  SetItem(h, count, v);
  SetHeader(h, Capacity(h), count + 1);
  return 1;
}

ObjListCell ToCell(void* item) {
  return reinterpret_cast<ObjListCell>(item);
}

}  // namespace

const ObjListCell* ObjListPool_Cells(const ObjListPool* pool) {
  return reinterpret_cast<const ObjListCell*>(pool);
}

int ObjListPool_Create(ObjListPool** pool, uint32_t words) {
  const uint64_t n = words < 4 ? 1024 : words;
  const uint64_t cells = n + kObjListPoolHeaderCells;
  *pool = nullptr;
  if (cells > UINT32_MAX) return 0;
  auto* p = static_cast<ObjListPool*>(Mem_Alloc(cells * sizeof(ObjListCell), 0));
  if (!p) return 0;
  SetIn(p, 0, kFirstCell);
  SetIn(p, 1, cells);
  SetIn(p, kFirstCell, 0);
  SetIn(p, kFirstCell + 1, n - 1);
  *pool = p;
  return 1;
}

ObjListPool* ObjListPool_Select(ObjListPool* pool) {
  ObjListPool* previous = g_pool;
  g_pool = pool;
  return previous;
}

ObjListPool* ObjListPool_Current() {
  return g_pool;
}

void ObjListPool_Destroy() {
  Mem_Free(g_pool);
  g_pool = nullptr;
}

void ObjListPool_Trim(uint32_t spare) {
  if (!g_pool) return;
  const uint32_t end = PoolCells();
  uint32_t next = FirstRun();
  uint32_t prevRun = 0;
  uint32_t pos = kFirstCell;
  while (pos < end) {
    if (pos == next) {
      prevRun = pos;
      next = RunNext(pos);
      pos += RunSize(pos) + 1;
      continue;
    }
    const uint32_t capacity = Capacity(pos);
    const uint32_t count = Count(pos);
    // In 64 bits, so that a count near the limit never wraps to a small
    // capacity; the wanted capacity is never below the count.
    uint64_t wanted = uint64_t{count} + spare;
    if (wanted < 2) wanted = 2;
    if (capacity >= wanted + 3) {
      const uint32_t keep = static_cast<uint32_t>(wanted);
      const uint32_t tail = pos + keep + 1;
      SetHeader(pos, keep, count);
      InsertRun(tail, capacity - keep - 1, prevRun);
      next = tail;  // the tail run (perhaps merged with the one after it)
    }
    pos += Capacity(pos) + 1;
  }
}

int ObjList_New(uint32_t capacity, uint32_t count, ObjList* handle) {
  *handle = 0;
  if (!g_pool || capacity > kObjListMaxItems) return 0;
  const uint32_t b = capacity < 2 ? 2 : capacity;
  if (count > b) return 0;
  if (!AllocList(b, handle)) return 0;
  SetHeader(*handle, Capacity(*handle), count);
  return 1;
}

void ObjList_Free(ObjList* handle) {
  const ObjList h = *handle;
  if (!h) return;
  CheckHandle(h);
  InsertRun(h, Capacity(h), RunBefore(h));
  *handle = 0;
}

int ObjList_Append(ObjList* handle, void* item) {
  return AppendCell(handle, ToCell(item));
}

void ObjList_Remove(ObjList handle, void* item, int keepOrder) {
  const int32_t i = ObjList_IndexOf(handle, item);
  if (i < 0) return;
  const uint32_t count = Count(handle);
  const uint32_t at = static_cast<uint32_t>(i);
  if (at + 1 < count) {
    if (keepOrder) {
      ObjListCell* items = Cells(g_pool) + handle + 1;
      std::memmove(items + at, items + at + 1, (count - at - 1) * sizeof(ObjListCell));
    } else {
      SetItem(handle, at, Item(handle, count - 1));
    }
  }
  SetHeader(handle, Capacity(handle), count - 1);
}

int32_t ObjList_IndexOf(ObjList handle, void* item) {
  const uint32_t count = CountOf(handle);
  const ObjListCell v = ToCell(item);
  for (uint32_t i = 0; i < count; ++i) {
    if (Item(handle, i) == v) return static_cast<int32_t>(i);
  }
  return -1;
}

void* ObjList_At(ObjList handle, uint32_t i) {
  if (i >= CountOf(handle)) return nullptr;
  return reinterpret_cast<void*>(Item(handle, i));
}

void** ObjList_Items(ObjList handle, uint16_t* count) {
  if (count) *count = static_cast<uint16_t>(CountOf(handle));
  return handle ? ObjList_Data(handle) : nullptr;
}

void** ObjList_Data(ObjList handle) {
  CheckHandle(handle);
  return reinterpret_cast<void**>(Cells(g_pool) + handle + 1);
}

uint16_t ObjList_GetCount(ObjList handle, uint16_t* count) {
  const uint32_t n = CountOf(handle);
  if (count) *count = static_cast<uint16_t>(n);
  return handle ? static_cast<uint16_t>(Capacity(handle)) : 0;
}

void ObjList_SetCount(ObjList handle, uint16_t count) {
  if (!handle) return;
  CheckHandle(handle);
  const uint32_t capacity = Capacity(handle);
  SetHeader(handle, capacity, count < capacity ? count : capacity);
}

int ObjList_Equal(ObjList a, ObjList b, int allowReverse, int* reversed) {
  if (reversed) *reversed = 0;
  const uint32_t n = CountOf(a);
  if (CountOf(b) != n) return 0;
  uint32_t i = 0;
  while (i < n && Item(a, i) == Item(b, i)) ++i;
  if (i == n) return 1;
  if (!allowReverse) return 0;
  for (i = 0; i < n; ++i) {
    if (Item(a, i) != Item(b, n - 1 - i)) return 0;
  }
  if (reversed) *reversed = 1;
  return 1;
}

uint32_t ObjList_CountCyclicRuns(ObjList handle) {
  const uint32_t n = CountOf(handle);
  if (n == 0) return 0;
  uint32_t runs = 0;
  ObjListCell prev = Item(handle, n - 1);
  for (uint32_t i = 0; i < n; ++i) {
    const ObjListCell v = Item(handle, i);
    if (v != prev) ++runs;
    prev = v;
  }
  return runs ? runs : 1;
}

ObjList ObjList_CopyWithoutRepeats(ObjList handle, int adjacentOnly, uint16_t* count) {
  if (count) *count = 0;
  const uint32_t n = CountOf(handle);
  ObjList copy;
  if (n == 0 || !ObjList_New(n, 0, &copy)) return 0;  // the pool may move
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const ObjListCell v = Item(handle, i);
    bool keep;
    if (adjacentOnly) {
      keep = kept == 0 || Item(copy, kept - 1) != v;
    } else {
      // Not earlier in the source is the same as not among those kept.
      keep = true;
      for (uint32_t j = 0; j < kept && keep; ++j) keep = Item(copy, j) != v;
    }
    if (keep) SetItem(copy, kept++, v);
  }
  // A closed ring A B C A is the ring A B C.
  if (adjacentOnly && kept >= 2 && Item(copy, kept - 1) == Item(copy, 0)) --kept;
  SetHeader(copy, Capacity(copy), kept);
  if (count) *count = static_cast<uint16_t>(kept);
  return copy;
}

// Data lists.

uint32_t ObjList_GetWord(ObjList handle, uint32_t cell) {
  if (!handle) return 0;
  CheckHandle(handle);
  if (cell >= Capacity(handle)) return 0;
  return static_cast<uint32_t>(Item(handle, cell));
}

void ObjList_SetWord(ObjList handle, uint32_t cell, uint32_t word) {
  if (!handle) return;
  CheckHandle(handle);
  if (cell >= Capacity(handle)) return;
  SetItem(handle, cell, word);
}

int ObjList_AppendWord(ObjList* handle, uint32_t word) {
  return AppendCell(handle, word);
}

// Whether cells `cell` and `cell` + 1 both lie inside the list.
bool HoldsDouble(ObjList handle, uint32_t cell) {
  if (!handle) return false;
  CheckHandle(handle);
  return uint64_t{cell} + 2 <= Capacity(handle);
}

double ObjList_GetDouble(ObjList handle, uint32_t cell) {
  if (!HoldsDouble(handle, cell)) return 0.0;
  const uint64_t bits = (Item(handle, cell) & 0xFFFFFFFFu) | (Item(handle, cell + 1) & 0xFFFFFFFFu)
                                                                 << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ObjList_SetDouble(ObjList handle, uint32_t cell, double value) {
  if (!HoldsDouble(handle, cell)) return;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  SetItem(handle, cell, static_cast<uint32_t>(bits));
  SetItem(handle, cell + 1, static_cast<uint32_t>(bits >> 32));
}

void ObjList_WordsToBytes(ObjList handle, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t w = ObjList_GetWord(handle, i);
    for (int k = 0; k < 4; ++k) out[size_t{i} * 4 + k] = static_cast<uint8_t>(w >> (8 * k));
  }
}

ObjList ObjList_WordsFromBytes(const uint8_t* bytes, size_t byteCount) {
  const size_t cells = byteCount / 4;
  ObjList h;
  if (cells == 0 || cells > kObjListMaxItems) return 0;
  if (!ObjList_New(static_cast<uint32_t>(cells), static_cast<uint32_t>(cells), &h)) return 0;
  for (uint32_t i = 0; i < cells; ++i) {
    const uint8_t* b = bytes + size_t{i} * 4;
    SetItem(h, i,
            uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
  }
  return h;
}
