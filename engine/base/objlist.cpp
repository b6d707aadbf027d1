#include "engine/base/objlist.h"

#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/base/mem.h"

// Every cell of the pool is read and written through memcpy, so the same
// cell can be a list header, an item, a free-run link or a data word in turn
// without type-punning. Callers reach items only through ObjList_Items and
// ObjList_Data.

ObjListPool* g_ObjListPool = nullptr;

namespace {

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
  return GetIn(g_ObjListPool, off);
}
void Set(uint32_t off, ObjListCell v) {
  SetIn(g_ObjListPool, off, v);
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

// ---------------------------------------------------------------- the index
//
// The free chain is the pool's own record of its runs, in address order; the
// index only finds places in it quickly, so that no allocation, free or miss
// walks the chain or the pool. It lives outside the block, is rebuilt from
// the chain when it is missing, and when it cannot be had the plain walks
// answer instead: it never changes which run serves or which lists are
// trimmed.
//
// The pool is cut into groups of kGroupCells cells. For each group the
// index keeps a bit per cell that heads a run, so the runs of a group, and
// the run before a cell inside it, are bit operations. Over those, a bitmap
// of the groups that hold a run, summed up level by level to one word, finds
// the nearest group on the left with a run in a few word operations.
//
// First fit descends a max-heap over the groups. Its leaves are upper
// bounds: a run that shrinks or leaves does not lower its group's value (a
// lowered value would climb to the root on nearly every allocation, as the
// run that serves is mostly its group's largest). A search that reaches a
// group where no run serves sets the group's exact value and goes on, so each
// stale value is paid for once. Inner nodes are the exact maxima of their
// children. The end run (the one that reaches the pool's end, where a sketch
// being built takes nearly all its lists and gives back its last ones) is
// left out of its group's value, as it would be a new largest at the root
// every time it grows; being last in address order, it is tried after the
// heap has no group left. A run never stops being the end run while it is
// free: the pool grows only by lengthening it.
//
// It also keeps the lists that may have more room than a trim with spare
// kMissSpare leaves (a bit per list header and the headers in an array), so
// that the trim of an allocation that finds no room visits those only.

constexpr uint32_t kGroupShift = 6;
constexpr uint32_t kGroupCells = 1u << kGroupShift;
constexpr uint32_t kMissSpare = 4;  // the trim of a miss
// Levels of the bitmap of groups with a run: 64 times fewer words each, up
// to one; six reach past 2^32 cells.
constexpr uint32_t kMaxLevels = 6;

struct PoolIndex {
  uint32_t groups;  // a power of two, covering the pool
  uint32_t levels;  // of `held`
  uint64_t* heads;  // per group: a bit per cell that heads a run
  // Level 0: a bit per group with a run; level k + 1: a bit per word of
  // level k that is not 0. The top level is one word.
  uint64_t* held[kMaxLevels];
  uint32_t* max;    // heap of upper bounds: the root at 1, group g at groups + g
  uint64_t* dirty;  // per group: a bit per cell that heads a list with room
  uint32_t* lists;  // headers whose dirty bit was set, in no order
  uint32_t listCount;
  uint32_t listCapacity;
  bool listsLost;  // a header could not be kept: the next miss walks the pool
  // A run that RunBefore last found, 0 for the chain's head. A document being
  // read makes its lists in address order, so the runs asked about lie a few
  // links after it; when it still heads a run, walking on from it answers.
  uint32_t near;
  // The end run as the last cut left it, and the run before it (0: none),
  // so that a sketch being built does not look for them again for every
  // list. Trusted only while they still lie so in the chain.
  uint32_t endRun;
  uint32_t endPrev;
};

// The index pointer lies in the block right after the last cell, outside
// the cells that the pool header counts.
PoolIndex* IndexOf(ObjListPool* pool, uint32_t cells) {
  PoolIndex* index;
  std::memcpy(&index, Cells(pool) + cells, sizeof index);
  return index;
}
void SetIndexOf(ObjListPool* pool, uint32_t cells, PoolIndex* index) {
  std::memcpy(Cells(pool) + cells, &index, sizeof index);
}

PoolIndex* g_index = nullptr;  // of g_ObjListPool; null when it could not be had
bool g_refuseIndex = false;    // ObjListPool_TestRefuseIndex

void FreeIndex(PoolIndex* index) {
  if (!index) return;
  std::free(index->heads);
  std::free(index->held[0]);  // all levels in one block
  std::free(index->max);
  std::free(index->dirty);
  std::free(index->lists);
  std::free(index);
}

uint32_t GroupOf(uint32_t off) {
  return off >> kGroupShift;
}
uint64_t CellBit(uint32_t off) {
  return uint64_t{1} << (off & (kGroupCells - 1));
}
uint32_t LowestCell(uint32_t group, uint64_t bits) {
  return (group << kGroupShift) + static_cast<uint32_t>(std::countr_zero(bits));
}
uint32_t HighestCell(uint32_t group, uint64_t bits) {
  return (group << kGroupShift) + 63 - static_cast<uint32_t>(std::countl_zero(bits));
}

void HeapUpdate(PoolIndex* x, uint32_t group, uint32_t value) {
  uint32_t i = x->groups + group;
  x->max[i] = value;
  for (i >>= 1; i >= 1; i >>= 1) {
    const uint32_t m = x->max[2 * i] > x->max[2 * i + 1] ? x->max[2 * i] : x->max[2 * i + 1];
    if (x->max[i] == m) break;
    x->max[i] = m;
  }
}

bool ReachesEnd(uint32_t run) {
  return run + RunSize(run) + 1 == PoolCells();
}

// A run that joins a group, or grows in it, can only raise the group's
// value; the climb stops at the first node already as high.
void RaiseGroup(PoolIndex* x, uint32_t run) {
  const uint32_t g = GroupOf(run);
  if (RunSize(run) > x->max[x->groups + g] && !ReachesEnd(run)) HeapUpdate(x, g, RunSize(run));
}

// The first group of a word of level 0 to gain a run marks the word in the
// level above, and so on up; the last to lose one clears it.
void MarkHeld(PoolIndex* x, uint32_t group) {
  for (uint32_t k = 0, i = group; k < x->levels; ++k, i >>= 6) {
    const uint64_t was = x->held[k][i >> 6];
    x->held[k][i >> 6] = was | uint64_t{1} << (i & 63);
    if (was) return;
  }
}
void ClearHeld(PoolIndex* x, uint32_t group) {
  for (uint32_t k = 0, i = group; k < x->levels; ++k, i >>= 6) {
    x->held[k][i >> 6] &= ~(uint64_t{1} << (i & 63));
    if (x->held[k][i >> 6]) return;
  }
}

void AddHead(PoolIndex* x, uint32_t run) {
  const uint32_t g = GroupOf(run);
  if (!x->heads[g]) MarkHeld(x, g);
  x->heads[g] |= CellBit(run);
}
void DropHead(PoolIndex* x, uint32_t run) {
  const uint32_t g = GroupOf(run);
  x->heads[g] &= ~CellBit(run);
  if (!x->heads[g]) ClearHeld(x, g);
}

void OnRunAdded(uint32_t run) {
  PoolIndex* x = g_index;
  if (!x) return;
  AddHead(x, run);
  RaiseGroup(x, run);
}

// After the run has left the chain. Its group's value stays as an upper
// bound.
void OnRunRemoved(uint32_t run) {
  if (g_index) DropHead(g_index, run);
}

// The run's first cells became a list; its rest, at `rest`, took its place
// in the chain. Within one group only the head moves.
void OnRunSplit(uint32_t run, uint32_t rest) {
  PoolIndex* x = g_index;
  if (!x) return;
  if (GroupOf(rest) != GroupOf(run)) {
    OnRunRemoved(run);
    OnRunAdded(rest);
    return;
  }
  x->heads[GroupOf(run)] ^= CellBit(run) | CellBit(rest);
}

// A run was chained at `off`; `absorbed` is what merged with it, the run
// after (kMergedNext), the run before (kMergedPrev, which `run` names then)
// or both. Only the run that results can raise its group's value, once.
constexpr uint32_t kMergedNext = 1;
constexpr uint32_t kMergedPrev = 2;
void OnRunInserted(uint32_t off, uint32_t next, uint32_t run, uint32_t absorbed) {
  PoolIndex* x = g_index;
  if (!x) return;
  if (absorbed & kMergedNext) DropHead(x, next);
  if (!(absorbed & kMergedPrev)) AddHead(x, off);
  RaiseGroup(x, run);
}

// The leftmost group whose value is at least b; -1 when none.
int64_t FirstGroupWithRun(const PoolIndex* x, uint32_t b) {
  if (x->max[1] < b) return -1;
  uint32_t i = 1;
  while (i < x->groups) i = x->max[2 * i] >= b ? 2 * i : 2 * i + 1;
  return i - x->groups;
}

// The leftmost group at or after `from` whose value is at least b; -1 when
// none.
int64_t GroupWithRun(const PoolIndex* x, uint32_t from, uint32_t b) {
  if (from >= x->groups) return -1;
  uint32_t i = x->groups + from;
  if (x->max[i] < b) {
    for (;;) {
      if (i == 1) return -1;
      if (!(i & 1) && x->max[i + 1] >= b) {
        ++i;
        break;
      }
      i >>= 1;
    }
    while (i < x->groups) i = x->max[2 * i] >= b ? 2 * i : 2 * i + 1;
  }
  return i - x->groups;
}

// The highest position below p set in level k of the bitmap of groups with
// a run; -1 when none.
int64_t HeldBefore(const PoolIndex* x, uint32_t k, uint32_t p) {
  if (p == 0) return -1;
  uint32_t w = (p - 1) >> 6;
  uint64_t bits = x->held[k][w] & (~uint64_t{0} >> (63 - ((p - 1) & 63)));
  if (!bits) {
    if (k + 1 == x->levels) return -1;
    const int64_t above = HeldBefore(x, k + 1, w);
    if (above < 0) return -1;
    w = static_cast<uint32_t>(above);
    bits = x->held[k][w];
  }
  return int64_t{w} * 64 + 63 - std::countl_zero(bits);
}

bool HeadsRun(const PoolIndex* x, uint32_t off) {
  return GroupOf(off) < x->groups && (x->heads[GroupOf(off)] & CellBit(off));
}

// Links followed from the near run before the bitmaps answer instead.
constexpr uint32_t kNearSteps = 4;

// The last run before cell `off` (0: none).
uint32_t RunBefore(uint32_t off) {
  if (PoolIndex* x = g_index) {
    // The chain is in address order, so from a run below `off` the last one
    // before it is the one whose link reaches `off` or the chain's end.
    const uint32_t from = x->near;
    if (from < off && (!from || HeadsRun(x, from))) {
      uint32_t p = from;
      uint32_t r = from ? RunNext(from) : FirstRun();
      for (uint32_t k = 0; k < kNearSteps && r && r < off; ++k) {
        p = r;
        r = RunNext(r);
      }
      if (!r || r >= off) return p;
    }
    uint32_t g = GroupOf(off);
    uint32_t found = 0;
    if (g < x->groups) {
      const uint64_t below = x->heads[g] & (CellBit(off) - 1);
      if (below) found = HighestCell(g, below);
    } else {
      g = x->groups;
    }
    if (!found) {
      const int64_t before = HeldBefore(x, 0, g);
      if (before >= 0) {
        const uint32_t group = static_cast<uint32_t>(before);
        found = HighestCell(group, x->heads[group]);
      }
    }
    // The end run is asked about only to be cut: its run before is kept.
    if (!found || !ReachesEnd(found)) x->near = found;
    return found;
  }
  uint32_t prev = 0;
  for (uint32_t r = FirstRun(); r && r < off; r = RunNext(r)) prev = r;
  return prev;
}

// Makes an index for the current pool covering `cells`, from the chain.
// The lists with room are not known: the next miss trims the whole pool.
PoolIndex* BuildIndex(uint32_t cells) {
  if (g_refuseIndex) return nullptr;
  auto* x = static_cast<PoolIndex*>(std::calloc(1, sizeof(PoolIndex)));
  if (!x) return nullptr;
  uint32_t groups = 1;
  while (groups < GroupOf(cells) + 1) groups *= 2;
  x->groups = groups;
  size_t words[kMaxLevels] = {};
  size_t heldWords = 0;
  size_t n = groups;
  do {
    n = (n + 63) / 64;
    words[x->levels++] = n;
    heldWords += n;
  } while (n > 1);
  x->heads = static_cast<uint64_t*>(std::calloc(groups, sizeof(uint64_t)));
  x->held[0] = static_cast<uint64_t*>(std::calloc(heldWords, sizeof(uint64_t)));
  x->max = static_cast<uint32_t*>(std::calloc(2 * size_t{groups}, sizeof(uint32_t)));
  x->dirty = static_cast<uint64_t*>(std::calloc(groups, sizeof(uint64_t)));
  if (!x->heads || !x->held[0] || !x->max || !x->dirty) {
    FreeIndex(x);
    return nullptr;
  }
  for (uint32_t k = 1; k < x->levels; ++k) x->held[k] = x->held[k - 1] + words[k - 1];
  x->listsLost = true;
  for (uint32_t r = FirstRun(); r; r = RunNext(r)) {
    const uint32_t g = GroupOf(r);
    AddHead(x, r);
    if (RunSize(r) > x->max[groups + g]) x->max[groups + g] = RunSize(r);
  }
  for (uint32_t i = groups; i-- > 1;)
    x->max[i] = x->max[2 * i] > x->max[2 * i + 1] ? x->max[2 * i] : x->max[2 * i + 1];
  return x;
}

// Makes sure the current pool has an index that covers `cells`; one that
// the pool outgrows is rebuilt with room to double, keeping what it knows of
// the lists with room. Without one the walks answer.
void EnsureIndex(uint32_t cells) {
  PoolIndex* old = g_index;
  if (old && GroupOf(cells) < old->groups) return;
  PoolIndex* x = BuildIndex(cells * 2 < cells ? cells : cells * 2);
  if (x && old) {
    std::memcpy(x->dirty, old->dirty, size_t{old->groups} * sizeof(uint64_t));
    x->lists = old->lists;
    x->listCount = old->listCount;
    x->listCapacity = old->listCapacity;
    x->listsLost = old->listsLost;
    x->near = old->near;  // the chain is the same
    old->lists = nullptr;
  }
  FreeIndex(old);
  g_index = x;
  SetIndexOf(g_ObjListPool, PoolCells(), g_index);
}

// Lists with room.
uint32_t WantedCapacity(uint32_t count, uint32_t spare) {
  // In 64 bits, so that a count near the limit never wraps to a small
  // capacity; the wanted capacity is never below the count.
  uint64_t wanted = uint64_t{count} + spare;
  if (wanted < 2) wanted = 2;
  return wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted);
}

bool HasRoom(uint32_t capacity, uint32_t count, uint32_t spare) {
  return uint64_t{capacity} >= uint64_t{WantedCapacity(count, spare)} + 3;
}

bool DirtyBit(const PoolIndex* x, uint32_t h) {
  return (x->dirty[GroupOf(h)] >> (h & (kGroupCells - 1))) & 1;
}
void SetDirtyBit(PoolIndex* x, uint32_t h, bool on) {
  const uint64_t bit = uint64_t{1} << (h & (kGroupCells - 1));
  if (on) {
    x->dirty[GroupOf(h)] |= bit;
  } else {
    x->dirty[GroupOf(h)] &= ~bit;
  }
}

// Drops the headers of lists freed since they were noted, and repeats.
void CompactLists(PoolIndex* x) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < x->listCount; ++i) {
    const uint32_t h = x->lists[i];
    if (!DirtyBit(x, h)) continue;
    SetDirtyBit(x, h, false);  // so that a repeat is dropped
    x->lists[kept++] = h;
  }
  for (uint32_t i = 0; i < kept; ++i) SetDirtyBit(x, x->lists[i], true);
  x->listCount = kept;
}

// Out of line: most headers set have no room to note, and the header's
// setter stays small enough to inline.
[[gnu::noinline]] void NoteRoom(uint32_t h) {
  PoolIndex* x = g_index;
  if (!x || x->listsLost || DirtyBit(x, h)) return;
  if (x->listCount == x->listCapacity) {
    CompactLists(x);
    if (x->listCount * 2 >= x->listCapacity) {
      const uint32_t grown = x->listCapacity ? x->listCapacity * 2 : 256;
      void* block = grown > x->listCapacity
                        ? std::realloc(x->lists, size_t{grown} * sizeof(uint32_t))
                        : nullptr;
      if (block) {
        x->lists = static_cast<uint32_t*>(block);
        x->listCapacity = grown;
      } else if (x->listCount == x->listCapacity) {
        x->listsLost = true;
        return;
      }
    }
  }
  SetDirtyBit(x, h, true);
  x->lists[x->listCount++] = h;
}

void ForgetLists(PoolIndex* x) {
  std::memset(x->dirty, 0, size_t{x->groups} * sizeof(uint64_t));
  x->listCount = 0;
  x->listsLost = false;
}

// Lists.
void CheckHandle(ObjList h) {
  assert(g_ObjListPool && h >= kFirstCell && h < PoolCells());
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
  if (HasRoom(capacity, count, kMissSpare)) [[unlikely]]
    NoteRoom(h);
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
[[gnu::noinline]] bool FindRunSearching(uint32_t b, uint32_t* run, uint32_t* prev) {
  if (PoolIndex* x = g_index) {
    // Groups on the left of the one reached have values below b, so none of
    // their runs serves. A run there too long to take whole, or a stale
    // value, sends the search on to the right.
    for (int64_t g = FirstGroupWithRun(x, b); g >= 0;
         g = GroupWithRun(x, static_cast<uint32_t>(g) + 1, b)) {
      const uint32_t group = static_cast<uint32_t>(g);
      uint32_t p = 0;
      uint32_t largest = 0;
      for (uint64_t bits = x->heads[group]; bits; bits &= bits - 1) {
        const uint32_t r = LowestCell(group, bits);
        const uint32_t s = RunSize(r);
        if (RunServes(s, b)) {
          *run = r;
          *prev = p ? p : RunBefore(r);
          return true;
        }
        if (s > largest && !ReachesEnd(r)) largest = s;
        p = r;
      }
      if (largest < x->max[x->groups + group]) HeapUpdate(x, group, largest);
    }
    uint32_t last = x->endRun;
    uint32_t before = x->endPrev;
    const bool kept =
        last && HeadsRun(x, last) && ReachesEnd(last) &&
        (before ? HeadsRun(x, before) && RunNext(before) == last : FirstRun() == last);
    if (!kept) {
      last = RunBefore(PoolCells());
      if (!last || !ReachesEnd(last)) return false;
      before = RunBefore(last);
    }
    if (!RunServes(RunSize(last), b)) return false;
    *run = last;
    *prev = before;
    return true;
  }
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

// FindRunSearching, answered here when no group can serve and the end run
// kept from the last cut still lies so (a sketch being read or built takes
// its lists there, one after another).
bool FindRun(uint32_t b, uint32_t* run, uint32_t* prev) {
  if (PoolIndex* x = g_index; x && x->max[1] < b) {
    const uint32_t last = x->endRun;
    const uint32_t before = x->endPrev;
    const bool kept =
        last && HeadsRun(x, last) && ReachesEnd(last) &&
        (before ? HeadsRun(x, before) && RunNext(before) == last : FirstRun() == last);
    if (kept && RunServes(RunSize(last), b)) {
      *run = last;
      *prev = before;
      return true;
    }
  }
  return FindRunSearching(b, run, prev);
}

ObjList TakeRun(uint32_t run, uint32_t prev, uint32_t b) {
  const uint32_t s = RunSize(run);
  const uint32_t next = RunNext(run);
  uint32_t capacity = s;
  if (s >= b + 3) {
    const uint32_t rest = run + b + 1;
    const bool end = ReachesEnd(run);
    SetRun(rest, next, s - b - 1);
    LinkAfter(prev, rest);
    OnRunSplit(run, rest);
    if (end && g_index) {
      g_index->endRun = rest;
      g_index->endPrev = prev;
    }
    capacity = b;
  } else {
    LinkAfter(prev, next);
    OnRunRemoved(run);
  }
  SetHeader(run, capacity, 0);
  return run;
}

// Run x absorbs run y when y starts right after x's last cell.
bool MergeRuns(uint32_t x, uint32_t y) {
  if (!x || !y || x + RunSize(x) + 1 != y) return false;
  SetRun(x, RunNext(y), RunSize(x) + RunSize(y) + 1);
  return true;
}

// Chains a run at `off` after `prev` (the last run before it, or 0) and
// merges it with its neighbours.
void InsertRun(uint32_t off, uint32_t size, uint32_t prev) {
  const uint32_t next = prev ? RunNext(prev) : FirstRun();
  SetRun(off, next, size);
  LinkAfter(prev, off);
  uint32_t absorbed = MergeRuns(off, next) ? kMergedNext : 0;
  if (MergeRuns(prev, off)) absorbed |= kMergedPrev;
  OnRunInserted(off, next, absorbed & kMergedPrev ? prev : off, absorbed);
}

// Grows the pool by whole steps, as many as a list of capacity b needs; the
// new cells become a free run at the old end, merged with the last run when
// that one reaches the end.
bool Grow(uint32_t b) {
  const uint32_t oldCells = PoolCells();
  const uint32_t last = RunBefore(oldCells);
  const bool atEnd = last && last + RunSize(last) + 1 == oldCells;
  uint64_t steps = 1;
  auto sizeAfter = [&](uint64_t k) {
    return atEnd ? RunSize(last) + k * kObjListPoolGrowCells : k * kObjListPoolGrowCells - 1;
  };
  while (!RunServes(sizeAfter(steps), b)) ++steps;
  const uint64_t newCells = oldCells + steps * kObjListPoolGrowCells;
  if (newCells > UINT32_MAX - 1) return false;  // handles are 32-bit cell offsets
  void* block = g_ObjListPool;
  // One cell more than the pool counts: the index pointer.
  if (!Mem_Realloc(&block, (newCells + 1) * sizeof(ObjListCell), 1)) return false;
  g_ObjListPool = static_cast<ObjListPool*>(block);
  SetIndexOf(g_ObjListPool, static_cast<uint32_t>(newCells), IndexOf(g_ObjListPool, oldCells));
  Set(1, newCells);
  EnsureIndex(static_cast<uint32_t>(newCells));
  const uint32_t size = static_cast<uint32_t>(sizeAfter(steps));
  if (atEnd) {
    Set(last + 1, size);  // the end run, outside the heap: nothing to tell the index
  } else {
    SetRun(oldCells, 0, size);
    LinkAfter(last, oldCells);
    OnRunAdded(oldCells);
  }
  return true;
}

// Trims every list with room, as ObjListPool_Trim(kMissSpare) does, visiting
// only the lists noted with room when they are all known.
void TrimOnMiss() {
  PoolIndex* x = g_index;
  if (!x || x->listsLost) {
    ObjListPool_Trim(kMissSpare);
    return;
  }
  // Trimming notes no list (none keeps room), so the array holds still.
  const uint32_t n = x->listCount;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t h = x->lists[i];
    if (!DirtyBit(x, h)) continue;  // freed since
    SetDirtyBit(x, h, false);
    const uint32_t capacity = Capacity(h);
    const uint32_t count = Count(h);
    if (!HasRoom(capacity, count, kMissSpare)) continue;
    const uint32_t keep = WantedCapacity(count, kMissSpare);
    const uint32_t tail = h + keep + 1;
    SetHeader(h, keep, count);
    InsertRun(tail, capacity - keep - 1, RunBefore(tail));
  }
  x->listCount = 0;
}

// A list of capacity at least b (b <= kObjListMaxItems) and count 0.
int AllocList(uint32_t b, ObjList* handle) {
  uint32_t run, prev;
  if (!FindRun(b, &run, &prev)) {
    TrimOnMiss();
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
  if (!g_ObjListPool) return 0;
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
    std::memmove(Cells(g_ObjListPool) + bigger + 1, Cells(g_ObjListPool) + h + 1,
                 count * sizeof(ObjListCell));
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
  // One cell more than the pool counts: the index pointer.
  auto* p = static_cast<ObjListPool*>(Mem_Alloc((cells + 1) * sizeof(ObjListCell), 0));
  if (!p) return 0;
  SetIndexOf(p, static_cast<uint32_t>(cells), nullptr);
  SetIn(p, 0, kFirstCell);
  SetIn(p, 1, cells);
  SetIn(p, kFirstCell, 0);
  SetIn(p, kFirstCell + 1, n - 1);
  *pool = p;
  return 1;
}

ObjListPool* ObjListPool_Select(ObjListPool* pool) {
  ObjListPool* previous = g_ObjListPool;
  g_ObjListPool = pool;
  g_index = nullptr;
  if (pool) {
    g_index = IndexOf(pool, PoolCells());
    EnsureIndex(PoolCells());
  }
  return previous;
}

ObjListPool* ObjListPool_Current() {
  return g_ObjListPool;
}

void ObjListPool_Destroy() {
  FreeIndex(g_index);
  g_index = nullptr;
  Mem_Free(g_ObjListPool);
  g_ObjListPool = nullptr;
}

void ObjListPool_Trim(uint32_t spare) {
  if (!g_ObjListPool) return;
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
    if (HasRoom(capacity, count, spare)) {
      const uint32_t keep = WantedCapacity(count, spare);
      const uint32_t tail = pos + keep + 1;
      SetHeader(pos, keep, count);
      InsertRun(tail, capacity - keep - 1, prevRun);
      next = tail;  // the tail run (perhaps merged with the one after it)
    }
    pos += Capacity(pos) + 1;
  }
  // No list keeps more room than a miss would trim.
  if (g_index && spare <= kMissSpare) ForgetLists(g_index);
}

void ObjListPool_TestRefuseIndex(int refuse) {
  g_refuseIndex = refuse != 0;
  if (!g_ObjListPool) return;
  if (g_refuseIndex) {
    FreeIndex(g_index);
    g_index = nullptr;
    SetIndexOf(g_ObjListPool, PoolCells(), nullptr);
  } else {
    EnsureIndex(PoolCells());
  }
}

int ObjList_New(uint32_t capacity, uint32_t count, ObjList* handle) {
  *handle = 0;
  if (!g_ObjListPool || capacity > kObjListMaxItems) return 0;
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
  if (g_index) SetDirtyBit(g_index, h, false);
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
      ObjListCell* items = Cells(g_ObjListPool) + handle + 1;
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
