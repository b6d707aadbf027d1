// The engine's one allocator. It keeps an emergency reserve (a 10 KB and a
// 40 KB block) and gives it up when the heap runs dry, so that a user who runs
// out of memory can still save.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
  kMemZero = 0x4,        // fill the new block with zero bytes
  kMemNoReserve = 0x80,  // fail rather than give up the reserve
};

constexpr size_t kMemReserveASize = 10240;
constexpr size_t kMemReserveBSize = 40960;

// Allocates the reserve (block A, then block B); answers 1.
int Mem_Init();
void Mem_AllocReserve();
// Frees block B, then block A, each if present.
void Mem_FreeReserve();

// Null when out of memory. Flag bits other than kMemZero and kMemNoReserve
// are ignored.
void* Mem_Alloc(size_t size, uint32_t flags);
// 1 and *pointer replaced by the (possibly moved) block, or 0 and *pointer
// unchanged. The reserve is given up only when allowReserve is nonzero.
int Mem_Realloc(void** pointer, size_t newSize, int allowReserve);
void Mem_Free(void* pointer);
// Requests refused for good (null from Mem_Alloc, 0 from Mem_Realloc) since
// the program started: a caller whose callee only says "failed" can tell
// running out of memory from a refusal by comparing it before and after.
uint64_t Mem_RefusedCount();
// Whether a block of that size could be had; always 1.
int Mem_CanAllocate(size_t size);
// Nonzero when memory is low: block B is gone and could not be had again.
int Mem_IsLow();

// Which reserve blocks are held now (for tests and diagnostics).
bool Mem_HasReserveA();
bool Mem_HasReserveB();

// Test hook: Linux hardly ever refuses an allocation, so tests make the heap
// refuse. Every heap request (allocation or reallocation, including those of
// the reserve) counts as one call, numbered from 1 after the hook is set.
// The heap refuses calls number `failFrom` up to failFrom + failCount - 1;
// failCount < 0 means every call from failFrom on. Mem_TestFailReset removes
// the hook.
void Mem_TestFailCalls(int64_t failFrom, int64_t failCount);
void Mem_TestFailReset();
// Heap requests made since the hook was last set or reset.
int64_t Mem_TestCallCount();
