#include "docio/stream.h"

#include <cerrno>
#include <cstring>

#include "docio/file_ops.h"
#include "docio/stream_internal.h"
#include "engine/base/mem.h"

StreamSlot* g_StreamSlots = nullptr;
int32_t g_StreamSlotCount = 0;

namespace {

constexpr int32_t kInitialSlots = 24;
constexpr int32_t kMaxSlots = 32768;  // handles are signed 16-bit
constexpr uint32_t kScratchMinimum = 256;
constexpr uint64_t kMaxStreamBytes = UINT32_MAX;

int32_t g_hint = 1;

uint8_t* ChunkData(StreamChunk* chunk) {
  return reinterpret_cast<uint8_t*>(chunk + 1);
}

// Lowest free index from the hint up, growing the table when needed; 0 when
// out of memory or out of handles.
StreamHandle AllocSlot() {
  if (!g_StreamSlots) return 0;
  for (int32_t i = g_hint < 1 ? 1 : g_hint; i < kMaxSlots; ++i) {
    if (i >= g_StreamSlotCount) {
      int32_t grown = g_StreamSlotCount * 2;
      if (grown > kMaxSlots) grown = kMaxSlots;
      void* table = g_StreamSlots;
      if (!Mem_Realloc(&table, static_cast<size_t>(grown) * sizeof(StreamSlot), 1)) return 0;
      g_StreamSlots = static_cast<StreamSlot*>(table);
      std::memset(g_StreamSlots + g_StreamSlotCount, 0,
                  static_cast<size_t>(grown - g_StreamSlotCount) * sizeof(StreamSlot));
      g_StreamSlotCount = grown;
    }
    if (g_StreamSlots[i].kind == kStreamFree) {
      g_hint = i + 1;
      std::memset(&g_StreamSlots[i], 0, sizeof(StreamSlot));
      return static_cast<StreamHandle>(i);
    }
  }
  return 0;
}

void ReleaseSlot(StreamHandle h) {
  std::memset(&g_StreamSlots[h], 0, sizeof(StreamSlot));
  if (h < g_hint) g_hint = h;
}

ErrorCode ErrnoCode() {
  return Stream_ErrnoToCode(errno);
}

// An open-time code: invalid arguments mean an invalid document name.
ErrorCode OpenCode(ErrorCode code) {
  return code == kErrInvalidArgument ? kErrInvalidName : code;
}

ErrorCode Fail(StreamSlot* s, ErrorCode code) {
  s->status = code;
  return code;
}

void FreeMemoryBlocks(StreamSlot* s) {
  StreamChunk* c = s->chunks;
  while (c) {
    StreamChunk* next = c->next;
    Mem_Free(c);
    c = next;
  }
  Mem_Free(s->first);
  s->first = nullptr;
  s->chunks = nullptr;
  s->lastChunk = nullptr;
  s->cacheChunk = nullptr;
}

// Bytes that may be read from the position on.
uint32_t Remaining(const StreamSlot* s) {
  return s->position < s->size ? s->size - s->position : 0;
}

// ---- memory chunks

// One chunk seen uniformly: the first block or a chunk of the list.
struct ChunkRef {
  uint8_t* data;
  uint32_t capacity;
  StreamChunk* self;  // null: the first block
};

ChunkRef FirstRef(StreamSlot* s) {
  return {s->first, s->firstChunkSize, nullptr};
}

bool NextRef(StreamSlot* s, ChunkRef* ref) {
  StreamChunk* next = ref->self ? ref->self->next : s->chunks;
  if (!next) return false;
  *ref = {ChunkData(next), next->capacity, next};
  return true;
}

// The chunk holding stream offset p, walking on from the chunk of the last
// access when that lies before p; *start receives the chunk's first offset.
// For p at the very end of the last chunk, that chunk.
ChunkRef Locate(StreamSlot* s, uint32_t p, uint32_t* start) {
  ChunkRef ref = FirstRef(s);
  uint32_t at = 0;
  if (s->cacheChunk && s->cacheStart <= p) {
    ref = {ChunkData(s->cacheChunk), s->cacheChunk->capacity, s->cacheChunk};
    at = s->cacheStart;
  }
  while (p - at >= ref.capacity) {
    const uint32_t capacity = ref.capacity;
    if (!NextRef(s, &ref)) break;
    at += capacity;
  }
  *start = at;
  return ref;
}

// Copies n bytes between the chunks from offset p on (which must lie within
// the capacity) and `outside`.
void CopyChunks(StreamSlot* s, uint32_t p, uint8_t* outside, uint32_t n, bool toChunks) {
  uint32_t start;
  ChunkRef ref = Locate(s, p, &start);
  uint32_t offset = p - start;
  while (n > 0) {
    uint32_t take = ref.capacity - offset;
    if (take > n) take = n;
    if (take > 0) {
      if (toChunks) {
        std::memcpy(ref.data + offset, outside, take);
      } else {
        std::memcpy(outside, ref.data + offset, take);
      }
      outside += take;
      n -= take;
    }
    if (n == 0) break;
    const uint32_t capacity = ref.capacity;
    if (!NextRef(s, &ref)) break;
    start += capacity;
    offset = 0;
  }
  s->cacheChunk = ref.self;
  s->cacheStart = start;
}

// Appends one chunk big enough for `needed` more bytes. Chunks grow roughly
// with the square root of the stream size, so a large stream is written
// without moving anything and without a flood of small chunks.
bool AddChunk(StreamSlot* s, uint32_t needed) {
  uint32_t k = 2;
  for (uint32_t t = s->size / 4096; t != 0; t /= 4) k *= 2;
  uint32_t capacity = s->size / k;
  if (capacity < needed) capacity = needed;
  // Chunks never reach past the largest stream, so the sum of capacities
  // stays a 32-bit count (needed always fits: the write ends within it).
  if (capacity > kMaxStreamBytes - s->capacity) {
    capacity = static_cast<uint32_t>(kMaxStreamBytes - s->capacity);
  }
  void* block = Mem_Alloc(sizeof(StreamChunk) + capacity, kMemZero);
  if (!block) return false;
  auto* chunk = static_cast<StreamChunk*>(block);
  chunk->capacity = capacity;
  chunk->next = nullptr;
  if (s->lastChunk) {
    s->lastChunk->next = chunk;
  } else {
    s->chunks = chunk;
  }
  s->lastChunk = chunk;
  s->capacity += capacity;
  return true;
}

ErrorCode WriteMemory(StreamSlot* s, const uint8_t* bytes, uint32_t n) {
  const uint64_t end = static_cast<uint64_t>(s->position) + n;
  if (end > kMaxStreamBytes) return kErrOutOfMemory;
  // At most one chunk is added per write and before anything is copied, so a
  // failed write leaves the stream as it was.
  if (end > s->capacity && !AddChunk(s, static_cast<uint32_t>(end - s->capacity))) {
    return kErrOutOfMemory;
  }
  CopyChunks(s, s->position, const_cast<uint8_t*>(bytes), n, true);
  return kErrNone;
}

ErrorCode WriteFile(StreamSlot* s, const uint8_t* bytes, uint32_t n) {
  if (static_cast<uint64_t>(s->position) + n > kMaxStreamBytes) return kErrIoOther;
  if (FileOp_Write(bytes, n, s->file) != n) {
    const ErrorCode code = ErrnoCode();
    std::clearerr(s->file);
    FileOp_Seek(s->file, s->position, SEEK_SET);
    return code;
  }
  return kErrNone;
}

ErrorCode ReadFile(StreamSlot* s, uint8_t* buffer, uint32_t n) {
  if (FileOp_Read(buffer, n, s->file) != n) {
    const ErrorCode code = std::feof(s->file) ? kErrEndOfStream : ErrnoCode();
    std::clearerr(s->file);
    FileOp_Seek(s->file, s->position, SEEK_SET);
    return code;
  }
  return kErrNone;
}

// Reads without looking at the sticky status; the caller stores the result.
ErrorCode ReadRaw(StreamSlot* s, void* buffer, uint32_t n) {
  if (n == 0) return kErrNone;
  if (n > Remaining(s)) return kErrEndOfStream;
  ErrorCode code = kErrNone;
  if (s->kind == kStreamFile) {
    code = ReadFile(s, static_cast<uint8_t*>(buffer), n);
  } else if (uint64_t{s->position} + n <= s->firstChunkSize) {
    // Inside the first chunk (all of a stream over one block).
    std::memcpy(buffer, s->first + s->position, n);
  } else {
    CopyChunks(s, s->position, static_cast<uint8_t*>(buffer), n, false);
  }
  if (code == kErrNone) s->position += n;
  return code;
}

// Position := p, whatever the status (the FILE too).
ErrorCode SetPosition(StreamSlot* s, uint32_t p) {
  if (s->kind == kStreamFile && FileOp_Seek(s->file, p, SEEK_SET) != 0) return ErrnoCode();
  s->position = p;
  return kErrNone;
}

void ReleaseScratch(StreamSlot* s) {
  Mem_Free(s->scratch);
  s->scratch = nullptr;
  s->scratchSize = 0;
  s->scratchCapacity = 0;
}

ErrorCode OpenFile(const char* path, const char* mode, StreamHandle* h) {
  *h = 0;
  if (!path || !*path) return kErrInvalidName;
  const StreamHandle slot = AllocSlot();
  if (slot == 0) return kErrOutOfMemory;
  FILE* file = FileOp_Open(path, mode);
  if (!file) {
    const ErrorCode code = OpenCode(ErrnoCode());
    ReleaseSlot(slot);
    return code;
  }
  StreamSlot* s = &g_StreamSlots[slot];
  s->kind = kStreamFile;
  s->file = file;
  *h = slot;
  return kErrNone;
}

ErrorCode OpenMemoryOver(uint8_t* first, uint32_t capacity, uint32_t size, StreamHandle* h) {
  const StreamHandle slot = AllocSlot();
  if (slot == 0) return kErrOutOfMemory;
  StreamSlot* s = &g_StreamSlots[slot];
  s->kind = kStreamMemory;
  s->first = first;
  s->firstChunkSize = capacity;
  s->capacity = capacity;
  s->size = size;
  *h = slot;
  return kErrNone;
}

}  // namespace

void Stream_Rollback(StreamSlot* s, uint32_t position, uint32_t size) {
  SetPosition(s, position);
  s->size = size;
}

ErrorCode Stream_AdoptWriteFile(FILE* file, bool syncOnClose, StreamHandle* h) {
  *h = 0;
  const StreamHandle slot = AllocSlot();
  if (slot == 0) return kErrOutOfMemory;
  StreamSlot* s = &g_StreamSlots[slot];
  s->kind = kStreamFile;
  s->file = file;
  s->writing = 1;
  s->syncOnClose = syncOnClose ? 1 : 0;
  *h = slot;
  return kErrNone;
}

int Stream_InitSlots() {
  if (!g_StreamSlots) {
    g_StreamSlots =
        static_cast<StreamSlot*>(Mem_Alloc(kInitialSlots * sizeof(StreamSlot), kMemZero));
    g_StreamSlotCount = g_StreamSlots ? kInitialSlots : 0;
  }
  g_hint = 1;
  return g_StreamSlots ? 1 : 0;
}

void Stream_FreeSlots() {
  if (!g_StreamSlots) return;
  for (int32_t i = 1; i < g_StreamSlotCount; ++i) {
    StreamSlot* s = &g_StreamSlots[i];
    if (s->kind == kStreamFile) std::fclose(s->file);
    if (s->kind == kStreamMemory) FreeMemoryBlocks(s);
    Mem_Free(s->scratch);
  }
  Mem_Free(g_StreamSlots);
  g_StreamSlots = nullptr;
  g_StreamSlotCount = 0;
  g_hint = 1;
}

bool Stream_SlotsExist() {
  return g_StreamSlots ? 1 : 0;
}

ErrorCode Stream_ErrnoToCode(int err) {
  switch (err) {
    case ENOENT:
      return kErrNoSuchFile;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrAccessDenied;
    case EBADF:
      return kErrBadHandle;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskFull;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EEXIST:
      return kErrFileExists;
    case EINVAL:
    case ENAMETOOLONG:
      return kErrInvalidArgument;
    default:
      return kErrIoOther;
  }
}

ErrorCode Stream_OpenFileRead(const char* path, StreamHandle* h) {
  const ErrorCode code = OpenFile(path, "rb", h);
  if (code != kErrNone) return code;
  StreamSlot* s = &g_StreamSlots[*h];
  int64_t length = -1;
  if (FileOp_Seek(s->file, 0, SEEK_END) == 0) length = FileOp_Tell(s->file);
  if (length < 0 || FileOp_Seek(s->file, 0, SEEK_SET) != 0) return Fail(s, ErrnoCode());
  // Positions are 32-bit: a longer file cannot be a document.
  if (static_cast<uint64_t>(length) > kMaxStreamBytes) return Fail(s, kErrIoOther);
  s->size = static_cast<uint32_t>(length);
  return kErrNone;
}

ErrorCode Stream_OpenFileWrite(const char* path, StreamHandle* h) {
  const ErrorCode code = OpenFile(path, "wb", h);
  if (code == kErrNone) g_StreamSlots[*h].writing = 1;
  return code;
}

ErrorCode Stream_OpenMemory(uint32_t firstChunkSize, StreamHandle* h) {
  *h = 0;
  if (firstChunkSize == 0) firstChunkSize = kStreamDefaultChunk;
  auto* first = static_cast<uint8_t*>(Mem_Alloc(firstChunkSize, kMemZero));
  if (!first) return kErrOutOfMemory;
  const ErrorCode code = OpenMemoryOver(first, firstChunkSize, 0, h);
  if (code != kErrNone) Mem_Free(first);
  return code;
}

ErrorCode Stream_OpenOnBuffer(void* block, uint32_t length, StreamHandle* h) {
  *h = 0;
  if (!block && length != 0) return kErrNotPossible;
  return OpenMemoryOver(static_cast<uint8_t*>(block), length, length, h);
}

ErrorCode Stream_OpenFileInMemory(const char* path, uint32_t limit, uint32_t headBytes,
                                  StreamHeadCheck check, StreamHandle* h) {
  *h = 0;
  StreamHandle file = 0;
  ErrorCode status = Stream_OpenFileRead(path, &file);
  uint32_t size = 0;
  if (status == kErrNone) status = Stream_Size(file, &size);
  if (status == kErrNone && check) {
    uint8_t head[kStreamHeadLimit];
    const uint32_t want = headBytes < kStreamHeadLimit ? headBytes : kStreamHeadLimit;
    const uint32_t n = size < want ? size : want;
    status = Stream_Read(file, head, n);
    if (status == kErrNone) status = check(head, n);
    if (status == kErrNone) status = Stream_Seek(file, 0, kStreamSeekSet);
  }
  if (status != kErrNone || size > limit) {
    if (status != kErrNone) {
      if (file) Stream_Close(file, nullptr);
      return status;
    }
    *h = file;  // too large to hold: read from the file itself
    return kErrNone;
  }
  void* block = nullptr;
  if (size > 0) status = Stream_ReadNew(file, &block, size, 0);
  Stream_Close(file, nullptr);
  if (status != kErrNone) return status;
  if (!block) block = Mem_Alloc(1, 0);
  if (!block) return kErrOutOfMemory;
  status = OpenMemoryOver(static_cast<uint8_t*>(block), size, size, h);
  if (status != kErrNone) {
    Mem_Free(block);
    return status;
  }
  Stream_Slot(*h)->fileForm = 1;
  return kErrNone;
}

ErrorCode Stream_Write(StreamHandle h, const void* bytes, uint32_t n) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  if (n == 0) return kErrNone;
  const auto* p = static_cast<const uint8_t*>(bytes);
  const ErrorCode code = s->kind == kStreamFile ? WriteFile(s, p, n) : WriteMemory(s, p, n);
  if (code != kErrNone) return Fail(s, code);
  s->position += n;
  if (s->position > s->size) s->size = s->position;
  return kErrNone;
}

ErrorCode Stream_Read(StreamHandle h, void* buffer, uint32_t n) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  s->status = ReadRaw(s, buffer, n);
  return s->status;
}

ErrorCode Stream_ReadScratch(StreamHandle h, uint8_t** out, uint32_t n) {
  *out = nullptr;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  // A length taken from the data is checked before anything is allocated.
  if (n > Remaining(s)) return Fail(s, kErrEndOfStream);
  if (!s->scratch) {
    const uint32_t capacity = n < kScratchMinimum ? kScratchMinimum : n;
    s->scratch = static_cast<uint8_t*>(Mem_Alloc(capacity, 0));
    if (!s->scratch) return Fail(s, kErrOutOfMemory);
    s->scratchCapacity = capacity;
  } else if (n > s->scratchCapacity) {
    void* grown = s->scratch;
    if (!Mem_Realloc(&grown, n, 1)) return Fail(s, kErrOutOfMemory);
    s->scratch = static_cast<uint8_t*>(grown);
    s->scratchCapacity = n;
  }
  s->scratchSize = n;
  s->status = ReadRaw(s, s->scratch, n);
  if (s->status == kErrNone) *out = s->scratch;
  return s->status;
}

ErrorCode Stream_ReadInPlace(StreamHandle h, const uint8_t** out, uint32_t n) {
  *out = nullptr;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  if (n > Remaining(s)) return Fail(s, kErrEndOfStream);
  if (s->kind == kStreamMemory && uint64_t{s->position} + n <= s->firstChunkSize) {
    *out = s->first + s->position;
    s->position += n;
    return kErrNone;
  }
  uint8_t* copy = nullptr;
  const ErrorCode code = Stream_ReadScratch(h, &copy, n);
  *out = copy;
  return code;
}

ErrorCode Stream_ReadNew(StreamHandle h, void** block, uint32_t n, uint32_t memFlags) {
  *block = nullptr;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  if (n > Remaining(s)) return Fail(s, kErrEndOfStream);
  void* p = Mem_Alloc(n, memFlags);
  if (!p) return Fail(s, kErrOutOfMemory);
  const ErrorCode code = Stream_Read(h, p, n);
  if (code != kErrNone) {
    Mem_Free(p);
    return code;
  }
  *block = p;
  return kErrNone;
}

ErrorCode Stream_Seek(StreamHandle h, int64_t offset, int32_t mode) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  const int64_t target = mode == kStreamSeekSet ? offset : s->position + offset;
  if (target < 0 || static_cast<uint64_t>(target) > kMaxStreamBytes) {
    return Fail(s, kErrEndOfStream);
  }
  const ErrorCode code = SetPosition(s, static_cast<uint32_t>(target));
  if (code != kErrNone) return Fail(s, code);
  if (s->size != 0 && s->position > s->size) return Fail(s, kErrEndOfStream);
  return kErrNone;
}

namespace {

// The length of a file being written (the position is kept); the failure
// becomes the stream's status.
ErrorCode MeasureFile(StreamSlot* s, uint32_t* out) {
  const int64_t at = FileOp_Tell(s->file);
  if (at < 0) return Fail(s, ErrnoCode());
  if (FileOp_Seek(s->file, 0, SEEK_END) != 0) return Fail(s, ErrnoCode());
  const int64_t value = FileOp_Tell(s->file);
  if (value < 0 || FileOp_Seek(s->file, at, SEEK_SET) != 0) return Fail(s, ErrnoCode());
  if (static_cast<uint64_t>(value) > kMaxStreamBytes) return Fail(s, kErrIoOther);
  *out = static_cast<uint32_t>(value);
  return kErrNone;
}

}  // namespace

ErrorCode Stream_Tell(StreamHandle h, uint32_t* position) {
  *position = 0;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  // The slot follows every read, write and seek of a file stream, so its
  // position is the FILE's and no system call is needed to learn it.
  *position = s->position;
  return kErrNone;
}

uint32_t Stream_Position(StreamHandle h) {
  const StreamSlot* s = Stream_Slot(h);
  if (!s) return 0;
  return s->size != 0 && s->position > s->size ? s->size : s->position;
}

ErrorCode Stream_Size(StreamHandle h, uint32_t* size) {
  *size = 0;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  // A file being read keeps the length it had when it was opened (reads
  // never go beyond it); one being written may have been extended.
  if (s->kind == kStreamFile && s->writing) return MeasureFile(s, size);
  *size = s->size;
  return kErrNone;
}

ErrorCode Stream_Close(StreamHandle h, StreamCloseInfo* info) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  ReleaseScratch(s);
  // Readers read until a record read runs into the end; that is no failure.
  // A file being written that ran into the end (a seek beyond what was
  // written) refused every later write, so it is incomplete: a safe save must
  // not put it in place.
  const bool endIsSuccess = !(s->kind == kStreamFile && s->writing);
  ErrorCode result = s->status == kErrEndOfStream && endIsSuccess ? kErrNone : s->status;
  if (s->kind == kStreamFile) {
    // A full disk often shows only when the buffer is flushed, so the flush,
    // the sync and the close all count.
    if (s->writing && FileOp_Flush(s->file) != 0 && result == kErrNone) result = ErrnoCode();
    if (s->syncOnClose && result == kErrNone && FileOp_Sync(s->file) != 0) result = ErrnoCode();
    if (FileOp_Close(s->file) != 0 && result == kErrNone) result = ErrnoCode();
    s->file = nullptr;
  } else if (!s->closed) {
    s->closed = 1;
    // A stream that failed keeps its failure, so its incomplete contents
    // cannot be taken as if the write had succeeded.
    if (result == kErrNone) s->status = kErrStreamClosed;
  }
  if (info) {
    info->status = result;
    info->reserved = s->reserved;
    info->size = s->size;
    info->largestRecord = s->largestRecord;
  }
  if (s->kind == kStreamFile) ReleaseSlot(h);
  return result;
}

void* Stream_TakeMemory(StreamHandle h, uint32_t* length) {
  *length = 0;
  StreamSlot* s = Stream_Slot(h);
  if (!s) return nullptr;
  if (s->closed && s->status == kErrStreamClosed) {
    s->status = kErrNone;
    s->closed = 0;
  }
  if (s->status != kErrNone) return nullptr;
  const uint32_t size = s->size;
  if (s->kind == kStreamMemory && !s->chunks) {
    void* block = s->first ? s->first : Mem_Alloc(0, 0);
    if (!block) return nullptr;
    if (s->firstChunkSize > size) Mem_Realloc(&block, size, 0);  // a failed shrink leaves it larger
    s->first = nullptr;
    Stream_FreeMemory(h);
    *length = size;
    return block;
  }
  void* block = Mem_Alloc(size, 0);
  if (!block) return nullptr;
  s->status = SetPosition(s, 0);
  if (s->status == kErrNone) s->status = ReadRaw(s, block, size);
  if (s->status != kErrNone) {
    Mem_Free(block);
    return nullptr;
  }
  Stream_FreeMemory(h);
  *length = size;
  return block;
}

ErrorCode Stream_FreeMemory(StreamHandle h) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->kind == kStreamFile) FileOp_Close(s->file);
  if (s->kind == kStreamMemory) FreeMemoryBlocks(s);
  ReleaseScratch(s);
  ReleaseSlot(h);
  return kErrNone;
}

ErrorCode Stream_CrtRemove(const char* path) {
  if (!path || !*path) return kErrInvalidName;
  if (FileOp_Remove(path) != 0) return OpenCode(ErrnoCode());
  return kErrNone;
}

ErrorCode Stream_DeleteFile(const char* path) {
  return Stream_CrtRemove(path);
}

int32_t Stream_Kind(StreamHandle h) {
  const StreamSlot* s = Stream_Slot(h);
  return s ? s->kind : kStreamFree;
}

ErrorCode Stream_Status(StreamHandle h) {
  const StreamSlot* s = Stream_Slot(h);
  return s ? s->status : kErrBadHandle;
}

int32_t Stream_OpenCount() {
  int32_t n = 0;
  for (int32_t i = 1; i < g_StreamSlotCount; ++i) {
    if (g_StreamSlots[i].kind != kStreamFree) ++n;
  }
  return n;
}
