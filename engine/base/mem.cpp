/*
 * Wraps the C heap so that a refused request frees one reserve block and tries again, until it
 * succeeds or no reserve may be used. Requests go through HeapAlloc and HeapRealloc, where the
 * test hook counts them and can refuse them. The reserve pointers and counters are plain globals
 * without locking.
 */
#include "engine/base/mem.h"

#include <cstdlib>
#include <cstring>

namespace {

void* g_reserveA = nullptr;
void* g_reserveB = nullptr;

uint64_t g_refused = 0;

int64_t g_calls = 0;
int64_t g_failFrom = 0;  // 0: no hook
int64_t g_failCount = 0;

// One heap request, counted for the test hook.
bool HeapRefuses() {
  ++g_calls;
  // With g_failFrom 3 and g_failCount 2, calls 3 and 4 are refused and call 5 goes through.
  if (g_failFrom <= 0 || g_calls < g_failFrom) return false;
  return g_failCount < 0 || g_calls < g_failFrom + g_failCount;
}

void* HeapAlloc(size_t size) {
  if (HeapRefuses()) return nullptr;
  // A request of 0 bytes still yields a distinct block.
  return std::malloc(size == 0 ? 1 : size);
}

void* HeapRealloc(void* p, size_t size) {
  if (HeapRefuses()) return nullptr;
  // A size of 0 could free the block and return null, which the caller would take for a refusal.
  return std::realloc(p, size == 0 ? 1 : size);
}

// Gives up block B if it is still there, else block A. False when neither is
// left.
bool GiveUpReserve() {
  if (g_reserveB) {
    std::free(g_reserveB);
    g_reserveB = nullptr;
    return true;
  }
  if (g_reserveA) {
    std::free(g_reserveA);
    g_reserveA = nullptr;
    return true;
  }
  return false;
}

}  // namespace

int Mem_Init() {
  Mem_AllocReserve();
  return 1;
}

void Mem_AllocReserve() {
  // A refusal here just leaves the pointer null and is not added to g_refused.
  if (!g_reserveA) g_reserveA = HeapAlloc(kMemReserveASize);
  if (!g_reserveB) g_reserveB = HeapAlloc(kMemReserveBSize);
}

void Mem_FreeReserve() {
  std::free(g_reserveB);
  g_reserveB = nullptr;
  std::free(g_reserveA);
  g_reserveA = nullptr;
}

void* Mem_Alloc(size_t size, uint32_t flags) {
  void* p = HeapAlloc(size);
  while (!p) {
    if ((flags & kMemNoReserve) || !GiveUpReserve()) {
      ++g_refused;
      return nullptr;
    }
    // Each retry is a new call to the hook, so one request can use up to three numbers.
    p = HeapAlloc(size);
  }
  if (flags & kMemZero) std::memset(p, 0, size);
  return p;
}

int Mem_Realloc(void** pointer, size_t newSize, int allowReserve) {
  void* p = HeapRealloc(*pointer, newSize);
  while (!p) {
    if (!allowReserve || !GiveUpReserve()) {
      ++g_refused;
      return 0;
    }
    // A refused realloc leaves the old block valid, so the same pointer can be passed again.
    p = HeapRealloc(*pointer, newSize);
  }
  *pointer = p;
  return 1;
}

void Mem_Free(void* pointer) {
  std::free(pointer);
}

uint64_t Mem_RefusedCount() {
  return g_refused;
}

int Mem_CanAllocate(size_t) {
  return 1;
}

int Mem_IsLow() {
  // Block B is sought again only while A is held; once both are gone, memory stays low until
  // Mem_AllocReserve gets B back.
  if (!g_reserveB && g_reserveA) g_reserveB = HeapAlloc(kMemReserveBSize);
  return g_reserveB ? 0 : 1;
}

bool Mem_HasReserveA() {
  return g_reserveA != nullptr;
}
bool Mem_HasReserveB() {
  return g_reserveB != nullptr;
}

void Mem_TestFailCalls(int64_t failFrom, int64_t failCount) {
  g_calls = 0;
  g_failFrom = failFrom;
  g_failCount = failCount;
}

void Mem_TestFailReset() {
  Mem_TestFailCalls(0, 0);
}

int64_t Mem_TestCallCount() {
  return g_calls;
}
