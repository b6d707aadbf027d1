/*
 * Checks the stream layer through its own calls, on memory, on a ready-made block and on regular
 * files. Each test judges the returned codes, and many also look behind the handle with
 * Stream_Slot at the position, chunks or scratch. A stream carries a status: once a call fails,
 * later calls answer the same code, so a scenario that fails on purpose needs a fresh stream for
 * the next one. Closing a memory stream leaves its slot in use until the bytes are taken or freed.
 * The hooks that make allocations and file operations fail take no handle, so they act on
 * whichever stream comes next.
 */
#include "docio/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "docio/record.h"
#include "docio/stream_internal.h"
#include "engine/base/mem.h"
#include "tests/docio/docio_fixture.h"

namespace {

using StreamTest = DocioTest;

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed open the test therefore runs on with whatever handle the open left in h. A
// firstChunk of 0 asks for the default size, 2048 bytes.
StreamHandle OpenMemory(uint32_t firstChunk = 0) {
  StreamHandle h = 0;
  EXPECT_EQ(Stream_OpenMemory(firstChunk, &h), kErrNone);
  return h;
}

// The close result is dropped because some callers pass a stream that already holds an
// end-of-stream status. The kind is asked after the close: a memory stream still has its slot
// then, and needs the second call to give it back.
void CloseAndFree(StreamHandle h) {
  Stream_Close(h, nullptr);
  if (Stream_Kind(h) == kStreamMemory) Stream_FreeMemory(h);
}

// Lists only the chunks added after the first block, which the slot keeps apart: a stream that
// fits its first block gives an empty list. The order is oldest first, so a test can compare it
// with the order of its writes.
std::vector<uint32_t> ChunkCapacities(StreamHandle h) {
  std::vector<uint32_t> capacities;
  for (const StreamChunk* c = Stream_Slot(h)->chunks; c; c = c->next) {
    capacities.push_back(c->capacity);
  }
  return capacities;
}

TEST_F(StreamTest, HandlesStartAtOneAndTheLowestFreeIsReused) {
  const StreamHandle a = OpenMemory();
  const StreamHandle b = OpenMemory();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Freeing works on a stream that was never closed, and it gives the handle back for the next
  // open.
  EXPECT_EQ(Stream_FreeMemory(a), kErrNone);
  const StreamHandle c = OpenMemory();
  EXPECT_EQ(c, 1);
  // Past the table's first 24 slots it grows; handles stay distinct.
  std::vector<StreamHandle> more;
  for (int i = 0; i < 40; ++i) more.push_back(OpenMemory());
  // Handles 1 and 2 are in use, so the forty new ones run from 3 to 42.
  EXPECT_EQ(more.back(), 42);
  for (StreamHandle h : more) Stream_FreeMemory(h);
  Stream_FreeMemory(b);
  Stream_FreeMemory(c);
}

// A new chunk is sized from the stream size before the current write, but is never smaller than
// the bytes still to store. At size 2048 a 4-byte write gets 2048 / 2 = 1024, and at 3072 one byte
// gets 1536. A single write of 3000 starts at size 0, so the chunk is just the rest, 3000 - 2048 =
// 952. At 65536 the share is smaller: 4096 is a sixteenth.
TEST_F(StreamTest, ChunksGrowWithTheStreamSize) {
  struct Case {
    uint32_t firstChunk;
    std::vector<uint32_t> writes;
    std::vector<uint32_t> chunks;
  };
  const Case cases[] = {
      {0, {2048}, {}},
      {0, {2048, 4}, {1024}},  // the size was 2048 when the chunk was needed
      {0, {3000}, {952}},      // the size was still 0
      {0, {2048, 1024, 1}, {1024, 1536}},
      {65536, {65536, 1}, {4096}},  // s = 65536: chunks of 4096 bytes
  };
  for (const Case& c : cases) {
    const StreamHandle h = OpenMemory(c.firstChunk);
    // Bytes written so far in this case, which is also the position expected at the end.
    uint32_t total = 0;
    for (uint32_t n : c.writes) {
      const std::vector<uint8_t> bytes = Pattern(n, total);
      ASSERT_EQ(Stream_Write(h, bytes.data(), n), kErrNone);
      total += n;
    }
    EXPECT_EQ(Stream_Slot(h)->firstChunkSize, c.firstChunk ? c.firstChunk : 2048u);
    EXPECT_EQ(ChunkCapacities(h), c.chunks) << "first write " << c.writes[0];
    uint32_t position = 0;
    EXPECT_EQ(Stream_Tell(h, &position), kErrNone);
    EXPECT_EQ(position, total);
    CloseAndFree(h);
  }
}

TEST_F(StreamTest, MemoryBytesReadBackAcrossChunkBoundaries) {
  const StreamHandle h = OpenMemory(100);
  const std::vector<uint8_t> data = Pattern(20000);
  // The position moves by the step just written before the step changes. Steps run 1, 8, 15 up to
  // 302, then wrap to 302 % 300 + 7 = 9, so writes meet the chunk ends at many different offsets.
  for (uint32_t at = 0, step = 1; at < data.size(); at += step, step = step % 300 + 7) {
    // Cuts the last piece so that the writes stop at exactly 20000 bytes.
    const uint32_t n = std::min<uint32_t>(step, static_cast<uint32_t>(data.size()) - at);
    ASSERT_EQ(Stream_Write(h, data.data() + at, n), kErrNone);
  }
  // Guards the test itself: with too few chunks the reads below would hardly cross a boundary.
  EXPECT_GT(ChunkCapacities(h).size(), 3u);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(Stream_Seek(h, 0, kStreamSeekSet), kErrNone);
  // Other step sizes than in the write loop, so a read seldom covers the same range as one write
  // and has to join pieces of its own.
  for (uint32_t at = 0, step = 5; at < back.size(); at += step, step = step % 997 + 13) {
    const uint32_t n = std::min<uint32_t>(step, static_cast<uint32_t>(back.size()) - at);
    ASSERT_EQ(Stream_Read(h, back.data() + at, n), kErrNone);
  }
  EXPECT_EQ(back, data);
  // Random access: backwards and forwards across chunk ends.
  for (uint32_t at : {19990u, 95u, 5000u, 99u, 0u, 12345u}) {
    uint8_t piece[10];
    // Reading 10 bytes at 95 or at 99 crosses the end of the 100-byte first chunk. At 19990 the
    // read ends exactly at the size, 20000, which must still succeed: an end-of-stream status
    // would stick and fail the positions after it.
    ASSERT_EQ(Stream_Seek(h, at, kStreamSeekSet), kErrNone);
    ASSERT_EQ(Stream_Read(h, piece, sizeof piece), kErrNone);
    EXPECT_EQ(0, std::memcmp(piece, data.data() + at, sizeof piece)) << at;
  }
  // Overwriting in the middle keeps the size.
  ASSERT_EQ(Stream_Seek(h, 50, kStreamSeekSet), kErrNone);
  ASSERT_EQ(Stream_Write(h, "xyz", 3), kErrNone);
  ASSERT_EQ(Stream_Close(h, nullptr), kErrNone);
  uint32_t length = 0;
  // Taking passes ownership to the caller, who frees the block with Mem_Free. The chunks come back
  // as one run of bytes, and the length is the full size although the position at the close was
  // only 53.
  auto* taken = static_cast<uint8_t*>(Stream_TakeMemory(h, &length));
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(length, data.size());
  EXPECT_EQ(0, std::memcmp(taken, data.data(), 50));
  EXPECT_EQ(0, std::memcmp(taken + 50, "xyz", 3));
  EXPECT_EQ(0, std::memcmp(taken + 53, data.data() + 53, data.size() - 53));
  Mem_Free(taken);
}

TEST_F(StreamTest, ClosedMemoryStreamKeepsItsBytesUntilTaken) {
  for (uint32_t n : {0u, 10u, 2048u, 5000u}) {  // detached first chunk, or copied chunks
    const StreamHandle h = OpenMemory();
    const std::vector<uint8_t> data = Pattern(n);
    ASSERT_EQ(Stream_Write(h, data.data(), n), kErrNone);
    StreamCloseInfo info{};
    EXPECT_EQ(Stream_Close(h, &info), kErrNone);
    EXPECT_EQ(info.size, n);
    uint8_t byte = 0;
    // The slot outlives the close, so the answer is that the stream is closed and not that the
    // handle is bad.
    EXPECT_EQ(Stream_Write(h, &byte, 1), kErrStreamClosed);
    EXPECT_EQ(Stream_Read(h, &byte, 1), kErrStreamClosed);
    // Starts at a value that none of the sizes has, so a length left unset would show, also for
    // the empty stream.
    uint32_t length = 99;
    void* taken = Stream_TakeMemory(h, &length);
    // An empty stream gives a block too. Null is thus left to mean failure, and a caller need not
    // treat length 0 as a special case.
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(length, n);
    // The data pointer of an empty vector may be null, which memcmp must not be given even for a
    // length of 0.
    if (n) {
      EXPECT_EQ(0, std::memcmp(taken, data.data(), n));
    }
    // Taking the memory also frees the slot, so no Stream_FreeMemory follows.
    EXPECT_EQ(Stream_Kind(h), kStreamFree);
    Mem_Free(taken);
  }
}

TEST_F(StreamTest, BufferStreamReadsTheBlockAndHandsItBack) {
  // Comes from Mem_Alloc because the block is handed over with the stream and, once taken back,
  // released with Mem_Free.
  auto* block = static_cast<uint8_t*>(Mem_Alloc(6, 0));
  std::memcpy(block, "abcdef", 6);
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenOnBuffer(block, 6, &h), kErrNone);
  // The zeroed fourth byte ends the string for the comparison after a read of 3.
  char got[4] = {};
  EXPECT_EQ(Stream_Read(h, got, 3), kErrNone);
  EXPECT_STREQ(got, "abc");
  EXPECT_EQ(Stream_Read(h, got, 4), kErrEndOfStream);  // only 3 left: nothing moves
  EXPECT_EQ(Stream_Close(h, nullptr), kErrNone);
  uint32_t length = 0;
  void* taken = Stream_TakeMemory(h, &length);
  EXPECT_EQ(taken, block);  // one chunk: handed over, not copied
  EXPECT_EQ(length, 6u);
  Mem_Free(taken);
}

// After any failure every operation answers it, and the close reports it.
TEST_F(StreamTest, StatusIsStickyForEveryOperation) {
  // The first chunk is filled to its last byte, so the next write cannot go on without an
  // allocation.
  const StreamHandle h = OpenMemory(16);
  const std::vector<uint8_t> data = Pattern(16);
  ASSERT_EQ(Stream_Write(h, data.data(), 16), kErrNone);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Stream_Write(h, data.data(), 10), kErrOutOfMemory);  // needs a new chunk
  // Allocations work again from here on. The errors expected below can therefore only come from
  // the status kept in the stream.
  Mem_TestFailReset();
  uint8_t buffer[8];
  uint8_t* scratch = nullptr;
  void* block = nullptr;
  uint32_t value = 0;
  uint32_t tag = 0;
  EXPECT_EQ(Stream_Write(h, data.data(), 1), kErrOutOfMemory);
  EXPECT_EQ(Stream_Read(h, buffer, 1), kErrOutOfMemory);
  EXPECT_EQ(Stream_ReadScratch(h, &scratch, 1), kErrOutOfMemory);
  EXPECT_EQ(Stream_ReadNew(h, &block, 1, 0), kErrOutOfMemory);
  EXPECT_EQ(Stream_Seek(h, 0, kStreamSeekSet), kErrOutOfMemory);
  EXPECT_EQ(Stream_Tell(h, &value), kErrOutOfMemory);
  EXPECT_EQ(Stream_Size(h, &value), kErrOutOfMemory);
  EXPECT_EQ(Stream_WriteRecord(h, 1, 7, data.data()), kErrOutOfMemory);
  EXPECT_EQ(Stream_ReadRecordInto(h, &tag, nullptr, buffer, 8), kErrOutOfMemory);
  // This call returns a tag and has no room for a code, so a failed stream shows as tag 0.
  EXPECT_EQ(Stream_PeekRecordTag(h), 0u);
  // The failed write was rolled back: 16 bytes, and nothing can be taken.
  StreamCloseInfo info{};
  EXPECT_EQ(Stream_Close(h, &info), kErrOutOfMemory);
  EXPECT_EQ(info.status, kErrOutOfMemory);
  EXPECT_EQ(info.size, 16u);
  // The slot can still be looked at after the close, since a memory stream holds it until it is
  // freed.
  EXPECT_EQ(Stream_Slot(h)->position, 16u);
  uint32_t length = 5;
  // Refused because of the failure, with the length set to 0. The slot stays in use, so
  // Stream_FreeMemory has to release it.
  EXPECT_EQ(Stream_TakeMemory(h, &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(Stream_FreeMemory(h), kErrNone);
}

TEST_F(StreamTest, OutOfMemoryAtEveryAllocationIsReported) {
  // Opening: the first chunk, then the growth of the slot table.
  Mem_TestFailCalls(1, -1);
  // A handle other than 0, to show that a failed open overwrites it with 0 and does not leave an
  // old value behind.
  StreamHandle h = 7;
  EXPECT_EQ(Stream_OpenMemory(0, &h), kErrOutOfMemory);
  EXPECT_EQ(h, 0);
  Mem_TestFailReset();
  std::vector<StreamHandle> open;
  // Handles start at 1, so 23 streams use up a table of 24 slots and the next open has to grow it.
  for (int i = 1; i < 24; ++i) open.push_back(OpenMemory(8));
  Mem_TestFailCalls(2, -1);  // the chunk is had, the table cannot grow
  EXPECT_EQ(Stream_OpenMemory(8, &h), kErrOutOfMemory);
  Mem_TestFailReset();
  for (StreamHandle s : open) Stream_FreeMemory(s);

  // Scratch, new block and take-memory copy.
  const StreamHandle m = OpenMemory(8);
  const std::vector<uint8_t> data = Pattern(40);
  // 40 bytes do not fit the 8-byte first chunk. Taking the memory must then copy the chunks into
  // one new block, and that is the allocation that fails below.
  ASSERT_EQ(Stream_Write(m, data.data(), 40), kErrNone);
  ASSERT_EQ(Stream_Seek(m, 0, kStreamSeekSet), kErrNone);
  Mem_TestFailCalls(1, -1);
  uint32_t length = 3;
  EXPECT_EQ(Stream_TakeMemory(m, &length), nullptr);  // the stream stays
  EXPECT_EQ(length, 0u);
  // Not null at the start, so the check below proves that the failed read clears it. The pointer
  // is never followed.
  void* block = reinterpret_cast<void*>(1);
  EXPECT_EQ(Stream_ReadNew(m, &block, 4, 0), kErrOutOfMemory);
  EXPECT_EQ(block, nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(Stream_FreeMemory(m), kErrNone);

  // A second stream is needed because the failed read left its error in the first one, and a
  // scratch read there would answer that old error.
  const StreamHandle s = OpenMemory(8);
  ASSERT_EQ(Stream_Write(s, data.data(), 40), kErrNone);
  ASSERT_EQ(Stream_Seek(s, 0, kStreamSeekSet), kErrNone);
  Mem_TestFailCalls(1, -1);
  uint8_t* scratch = nullptr;
  EXPECT_EQ(Stream_ReadScratch(s, &scratch, 4), kErrOutOfMemory);
  Mem_TestFailReset();
  EXPECT_EQ(Stream_FreeMemory(s), kErrNone);
}

// A length taken from the data is checked against what the stream holds
// before anything is allocated.
TEST_F(StreamTest, ReadsBeyondTheEndAllocateNothing) {
  const std::vector<uint8_t> data = Pattern(100);
  // One stream for each kind of read, as the end-of-stream status would otherwise answer for the
  // next kind.
  for (int which = 0; which < 3; ++which) {
    const StreamHandle h = OpenMemory();
    ASSERT_EQ(Stream_Write(h, data.data(), 100), kErrNone);
    ASSERT_EQ(Stream_Seek(h, 90, kStreamSeekSet), kErrNone);
    // The first call to fail is set out of reach, so allocations succeed and are merely counted,
    // starting from 0.
    Mem_TestFailCalls(INT64_MAX, 0);  // count only
    uint8_t* scratch = nullptr;
    void* block = nullptr;
    uint8_t buffer[16];
    // Ten bytes are left at position 90, so 11 is the smallest read that is too long. The largest
    // length tests the arithmetic: 90 + 0xFFFFFFFF wraps to 89 in 32 bits, which would look as if
    // it lay inside the 100 bytes.
    const ErrorCode code = which == 0   ? Stream_ReadScratch(h, &scratch, 0x7FFFFFFF)
                           : which == 1 ? Stream_ReadNew(h, &block, 0xFFFFFFFF, 0)
                                        : Stream_Read(h, buffer, 11);
    EXPECT_EQ(code, kErrEndOfStream);
    EXPECT_EQ(Mem_TestCallCount(), 0);
    EXPECT_EQ(scratch, nullptr);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Stream_Slot(h)->position, 90u);
    EXPECT_EQ(Stream_Close(h, nullptr), kErrNone);  // the end is no failure
    Stream_FreeMemory(h);
  }
}

// Bytes read in place are the first block's own; bytes beyond it come
// through the scratch buffer; a read past the end gives nothing, allocates
// nothing and stays the stream's status.
TEST_F(StreamTest, ReadInPlaceGivesTheFirstBlocksBytesWithoutACopy) {
  // With a first chunk of 8, bytes 0 to 7 lie in the first block and the other 32 in later chunks.
  const std::vector<uint8_t> data = Pattern(40);
  const StreamHandle h = OpenMemory(8);
  ASSERT_EQ(Stream_Write(h, data.data(), 40), kErrNone);
  ASSERT_EQ(Stream_Seek(h, 2, kStreamSeekSet), kErrNone);
  const uint8_t* bytes = nullptr;
  // Starts at 2 and ends exactly at 8, the last range that the first block can serve alone.
  ASSERT_EQ(Stream_ReadInPlace(h, &bytes, 6), kErrNone);
  EXPECT_EQ(bytes, Stream_Slot(h)->first + 2);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), std::vector<uint8_t>(&data[2], &data[8]));
  ASSERT_EQ(Stream_ReadInPlace(h, &bytes, 6), kErrNone);  // the second chunk's
  EXPECT_EQ(bytes, Stream_Slot(h)->scratch);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), std::vector<uint8_t>(&data[8], &data[14]));
  EXPECT_EQ(Stream_Slot(h)->position, 14u);

  Mem_TestFailCalls(INT64_MAX, 0);  // count only
  // 40 - 14 = 26 bytes are left, so 27 is one too many. The pointer is cleared, and the position
  // stays where it was.
  EXPECT_EQ(Stream_ReadInPlace(h, &bytes, 27), kErrEndOfStream);
  EXPECT_EQ(Mem_TestCallCount(), 0);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(Stream_Slot(h)->position, 14u);
  // One byte is there to be read, but the status from the failed read answers first.
  EXPECT_EQ(Stream_ReadInPlace(h, &bytes, 1), kErrEndOfStream);
  EXPECT_EQ(bytes, nullptr);
  Mem_TestFailReset();
  CloseAndFree(h);

  // A stream over one block reads all of it in place.
  void* block = Mem_Alloc(40, 0);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, data.data(), 40);
  StreamHandle over = 0;
  ASSERT_EQ(Stream_OpenOnBuffer(block, 40, &over), kErrNone);
  ASSERT_EQ(Stream_ReadInPlace(over, &bytes, 40), kErrNone);
  EXPECT_EQ(bytes, static_cast<const uint8_t*>(block));
  // The scratch buffer was never allocated, which shows that all 40 bytes were read without a
  // copy.
  EXPECT_EQ(Stream_Slot(over)->scratch, nullptr);
  CloseAndFree(over);
}

TEST_F(StreamTest, SeekBeyondTheSizeAndBeforeTheStart) {
  StreamHandle h = OpenMemory();
  // An empty stream has no known size: the gap reads as zeros.
  ASSERT_EQ(Stream_Seek(h, 100, kStreamSeekSet), kErrNone);
  // Writing at 100 makes the size 104, and going back by 104 then lands on the start.
  ASSERT_EQ(Stream_Write(h, "abcd", 4), kErrNone);
  ASSERT_EQ(Stream_Seek(h, -104, kStreamSeekRelative), kErrNone);
  uint8_t bytes[104];
  ASSERT_EQ(Stream_Read(h, bytes, 104), kErrNone);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 100), std::vector<uint8_t>(100, 0));
  // Beyond the known size: set, and the status becomes the end of stream.
  EXPECT_EQ(Stream_Seek(h, 105, kStreamSeekSet), kErrEndOfStream);
  // The size is 104, so 105 is beyond it. The position moves all the same, unlike a seek before
  // the start, which leaves it alone.
  EXPECT_EQ(Stream_Slot(h)->position, 105u);
  EXPECT_EQ(Stream_Seek(h, 0, kStreamSeekSet), kErrEndOfStream);
  CloseAndFree(h);

  h = OpenMemory();
  // Here the position would be negative, so it stays at 0 and only the status changes.
  EXPECT_EQ(Stream_Seek(h, -1, kStreamSeekRelative), kErrEndOfStream);
  EXPECT_EQ(Stream_Slot(h)->position, 0u);
  CloseAndFree(h);
}

TEST_F(StreamTest, BadHandlesAreRefused) {
  uint8_t byte = 0;
  uint32_t value = 0;
  // Handle 0 is never given out, -3 is negative, 5 lies inside the table but is not open, and
  // 32000 is far past its end.
  for (StreamHandle h : {StreamHandle{0}, StreamHandle{-3}, StreamHandle{5}, StreamHandle{32000}}) {
    EXPECT_EQ(Stream_Write(h, &byte, 1), kErrBadHandle);
    EXPECT_EQ(Stream_Read(h, &byte, 1), kErrBadHandle);
    EXPECT_EQ(Stream_Seek(h, 0, kStreamSeekSet), kErrBadHandle);
    EXPECT_EQ(Stream_Tell(h, &value), kErrBadHandle);
    EXPECT_EQ(Stream_Close(h, nullptr), kErrBadHandle);
    EXPECT_EQ(Stream_FreeMemory(h), kErrBadHandle);
    // Returns a pointer and no code, so a bad handle shows as null.
    EXPECT_EQ(Stream_TakeMemory(h, &value), nullptr);
  }
}

// ---- file streams

TEST_F(StreamTest, FileWrittenThenReadToItsEnd) {
  TempFolder folder;
  const std::string path = folder.File("data.bin");
  const std::vector<uint8_t> data = Pattern(5000);
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenFileWrite(path.c_str(), &h), kErrNone);
  EXPECT_EQ(Stream_Kind(h), kStreamFile);
  ASSERT_EQ(Stream_Write(h, data.data(), 3000), kErrNone);
  ASSERT_EQ(Stream_Write(h, data.data() + 3000, 2000), kErrNone);
  uint32_t value = 0;
  EXPECT_EQ(Stream_Size(h, &value), kErrNone);
  EXPECT_EQ(value, 5000u);
  StreamCloseInfo info{};
  ASSERT_EQ(Stream_Close(h, &info), kErrNone);
  EXPECT_EQ(info.size, 5000u);
  EXPECT_EQ(ReadWholeFile(path), data);

  ASSERT_EQ(Stream_OpenFileRead(path.c_str(), &h), kErrNone);
  EXPECT_EQ(Stream_Size(h, &value), kErrNone);
  EXPECT_EQ(value, 5000u);
  // Leaves 2 bytes unread, for the short read at the end of the test.
  std::vector<uint8_t> back(4998);
  ASSERT_EQ(Stream_Read(h, back.data(), 4998), kErrNone);
  EXPECT_EQ(Stream_Tell(h, &value), kErrNone);
  EXPECT_EQ(value, 4998u);
  // Position and length are the stream's own: asking for them makes no file
  // operation (readers ask at every record).
  Stream_TestFailFileOps(kFileOpAll, 1, -1, EIO);
  // Each file operation is set to fail with EIO, so one made by these calls would show both in the
  // result and in the count.
  EXPECT_EQ(Stream_Tell(h, &value), kErrNone);
  EXPECT_EQ(value, 4998u);
  EXPECT_EQ(Stream_Size(h, &value), kErrNone);
  EXPECT_EQ(value, 5000u);
  EXPECT_EQ(Stream_TestFileOpCount(), 0);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(0, std::memcmp(back.data(), data.data(), 4998));
  ASSERT_EQ(Stream_Seek(h, 10, kStreamSeekSet), kErrNone);
  uint8_t four[4];
  ASSERT_EQ(Stream_Read(h, four, 4), kErrNone);
  EXPECT_EQ(0, std::memcmp(four, data.data() + 10, 4));
  // Reaching 4998 by a seek is no error, as it lies inside the 5000 bytes. The 4-byte read after
  // it is what meets the end.
  ASSERT_EQ(Stream_Seek(h, 4998, kStreamSeekSet), kErrNone);
  EXPECT_EQ(Stream_Read(h, four, 4), kErrEndOfStream);  // 2 bytes left
  EXPECT_EQ(Stream_Read(h, four, 1), kErrEndOfStream);  // sticky
  EXPECT_EQ(Stream_Close(h, nullptr), kErrNone);        // yet the end is no failure
}

TEST_F(StreamTest, OpeningReportsTheFileSystemsAnswer) {
  TempFolder folder;
  StreamHandle h = 5;
  EXPECT_EQ(Stream_OpenFileRead(folder.File("missing.trv").c_str(), &h), kErrNoSuchFile);
  EXPECT_EQ(h, 0);
  // A missing folder on the way gives the same code as a missing file.
  EXPECT_EQ(Stream_OpenFileWrite(folder.File("no/such/folder.trv").c_str(), &h), kErrNoSuchFile);
  EXPECT_EQ(Stream_OpenFileRead("", &h), kErrInvalidName);
  EXPECT_EQ(Stream_OpenFileWrite(nullptr, &h), kErrInvalidName);
  const std::string tooLong = folder.File(std::string(5000, 'a'));
  EXPECT_EQ(Stream_OpenFileWrite(tooLong.c_str(), &h), kErrInvalidName);
  EXPECT_EQ(Stream_DeleteFile(folder.File("missing.trv").c_str()), kErrNoSuchFile);
  // None of the failed opens may keep a slot.
  EXPECT_EQ(Stream_OpenCount(), 0);
}

// A named pipe or a folder given as a document is refused at once; opening a
// pipe with no writer would otherwise block the program.
TEST_F(StreamTest, OnlyRegularFilesOpen) {
  TempFolder folder;
  const std::string pipe = folder.File("pipe.trv");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  StreamHandle h = 5;
  // Only the refusal is checked here, not its code. That the call returns at all is part of the
  // test.
  EXPECT_NE(Stream_OpenFileRead(pipe.c_str(), &h), kErrNone);
  EXPECT_EQ(h, 0);
  EXPECT_NE(Stream_OpenFileWrite(pipe.c_str(), &h), kErrNone);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(Stream_OpenFileRead(folder.File("").c_str(), &h), kErrIoOther);
  EXPECT_EQ(Stream_OpenCount(), 0);
}

// Every errno the mapping names, seen through a failing open and a failing
// delete (where an invalid argument counts as an invalid name).
TEST_F(StreamTest, ErrnoValuesMapToTheirCodes) {
  // The field code is the plain mapping of err, and opening is what an open or a delete reports
  // for it. They differ for EINVAL and ENAMETOOLONG, where the name is to blame.
  struct Case {
    int err;
    ErrorCode code;
    ErrorCode opening;
  };
  const Case cases[] = {
      {ENOENT, kErrNoSuchFile, kErrNoSuchFile},
      {EACCES, kErrAccessDenied, kErrAccessDenied},
      {EROFS, kErrAccessDenied, kErrAccessDenied},
      {EBADF, kErrBadHandle, kErrBadHandle},
      {ENOSPC, kErrDiskFull, kErrDiskFull},
      {EMFILE, kErrTooManyFiles, kErrTooManyFiles},
      {EEXIST, kErrFileExists, kErrFileExists},
      {EINVAL, kErrInvalidArgument, kErrInvalidName},
      {ENAMETOOLONG, kErrInvalidArgument, kErrInvalidName},
      {EIO, kErrIoOther, kErrIoOther},
      {0, kErrIoOther, kErrIoOther},
  };
  TempFolder folder;
  const std::string path = folder.File("x.bin");
  // The file has to exist, so that the injected error is the only reason for a call to fail.
  WriteWholeFile(path, {1, 2, 3});
  for (const Case& c : cases) {
    EXPECT_EQ(Stream_ErrnoToCode(c.err), c.code) << c.err;
    // Fails one open only. The hook is set again for each row with that row's errno.
    Stream_TestFailFileOps(kFileOpOpen, 1, 1, c.err);
    StreamHandle h = 9;
    EXPECT_EQ(Stream_OpenFileRead(path.c_str(), &h), c.opening) << c.err;
    EXPECT_EQ(h, 0);
    Stream_TestFailFileOps(kFileOpRemove, 1, 1, c.err);
    EXPECT_EQ(Stream_DeleteFile(path.c_str()), c.opening) << c.err;
  }
  Stream_TestFailFileOpsReset();
  // The injected failures never reached the real file, so it is still there to be deleted once the
  // hook is off.
  EXPECT_EQ(Stream_DeleteFile(path.c_str()), kErrNone);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(StreamTest, FileFailuresAreStickyAndRolledBack) {
  TempFolder folder;
  const std::string path = folder.File("out.bin");
  StreamHandle h = 0;

  // A write that fails goes back to where it began; what came before stays.
  ASSERT_EQ(Stream_OpenFileWrite(path.c_str(), &h), kErrNone);
  ASSERT_EQ(Stream_Write(h, "abc", 3), kErrNone);
  Stream_TestFailFileOps(kFileOpWrite, 1, -1, ENOSPC);
  // All four bytes are undone: the position returns to 3, and the file ends up holding just abc.
  EXPECT_EQ(Stream_Write(h, "defg", 4), kErrDiskFull);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(Stream_Slot(h)->position, 3u);
  // The disk has room again, yet the stream keeps its first error. Otherwise a later write could
  // hide the gap left by the failed one.
  EXPECT_EQ(Stream_Write(h, "z", 1), kErrDiskFull);
  StreamCloseInfo info{};
  EXPECT_EQ(Stream_Close(h, &info), kErrDiskFull);
  EXPECT_EQ(info.size, 3u);
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{'a', 'b', 'c'}));

  // A full disk seen only when the buffer is flushed at close.
  ASSERT_EQ(Stream_OpenFileWrite(path.c_str(), &h), kErrNone);
  ASSERT_EQ(Stream_Write(h, "abc", 3), kErrNone);
  // The write before this succeeded into the buffer, so the result of the close is the only place
  // where the caller learns of the loss.
  Stream_TestFailFileOps(kFileOpFlush, 1, 1, ENOSPC);
  EXPECT_EQ(Stream_Close(h, nullptr), kErrDiskFull);
  Stream_TestFailFileOpsReset();

  // A read error other than the end.
  ASSERT_EQ(Stream_OpenFileRead(path.c_str(), &h), kErrNone);
  Stream_TestFailFileOps(kFileOpRead, 1, 1, EIO);
  uint8_t byte = 0;
  EXPECT_EQ(Stream_Read(h, &byte, 1), kErrIoOther);
  Stream_TestFailFileOpsReset();
  // Only one read was set to fail, so this second error comes from the stream's status.
  EXPECT_EQ(Stream_Read(h, &byte, 1), kErrIoOther);
  EXPECT_EQ(Stream_Close(h, nullptr), kErrIoOther);

  // The length cannot be measured: the stream is open, holding the failure.
  Stream_TestFailFileOps(kFileOpSeek, 1, 1, EIO);
  // Unlike the failed opens above, this one returns an error together with a live handle. The
  // caller still has to close it, or the slot and the file stay in use.
  EXPECT_EQ(Stream_OpenFileRead(path.c_str(), &h), kErrIoOther);
  Stream_TestFailFileOpsReset();
  ASSERT_NE(h, 0);
  EXPECT_EQ(Stream_Read(h, &byte, 1), kErrIoOther);
  EXPECT_EQ(Stream_Close(h, nullptr), kErrIoOther);
}

TEST_F(StreamTest, FreeSlotsReleasesStreamsStillOpen) {
  TempFolder folder;
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenFileWrite(folder.File("left.bin").c_str(), &h), kErrNone);
  ASSERT_EQ(Stream_Write(h, "abc", 3), kErrNone);
  const StreamHandle m = OpenMemory();
  ASSERT_EQ(Stream_Write(m, "abc", 3), kErrNone);
  // Releases a file stream and a memory stream that were never closed.
  Stream_FreeSlots();  // LeakSanitizer would see a lost chunk or FILE
  EXPECT_EQ(Stream_OpenCount(), 0);
  // Sets the slot table up again after it was released. Success is 1 here, not kErrNone.
  ASSERT_EQ(Stream_InitSlots(), 1);
}

}  // namespace
