/*
 * Tests records in a stream: an 8-byte header of length and tag, then the body, which a file
 * stream pads to an even size and a memory stream does not. A sink writes records and hands back
 * their bytes, or bytes built by hand go into a source to be read. Beyond round trips the tests
 * pin down what damage, mismatched buffers and failed calls leave behind: the outputs, the
 * stream's position and the error it keeps. Injected failures are global, so a test that sets them
 * resets them before it goes on.
 */
#include "docio/record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/stream_internal.h"
#include "engine/base/mem.h"
#include "tests/docio/docio_fixture.h"

namespace {

using RecordTest = DocioTest;

// Writes records to a file stream or a memory stream and gives back the bytes.
class RecordSink {
 public:
  explicit RecordSink(bool file) : file_(file) {
    if (file_) {
      path_ = folder_.File("records.bin");
      EXPECT_EQ(Stream_OpenFileWrite(path_.c_str(), &h_), kErrNone);
    } else {
      EXPECT_EQ(Stream_OpenMemory(0, &h_), kErrNone);
    }
  }
  StreamHandle handle() const { return h_; }
  // Ends the stream and empties the sink, so it can be called once: a memory stream's block is
  // taken out after the close and freed here when it has been copied.
  std::vector<uint8_t> Finish() {
    EXPECT_EQ(Stream_Close(h_, nullptr), kErrNone);
    if (file_) return ReadWholeFile(path_);
    uint32_t length = 0;
    auto* block = static_cast<uint8_t*>(Stream_TakeMemory(h_, &length));
    std::vector<uint8_t> bytes(block, block + length);
    Mem_Free(block);
    return bytes;
  }

 private:
  bool file_;
  TempFolder folder_;
  std::string path_;
  StreamHandle h_ = 0;
};

// A stream for reading `bytes`: a file stream or a memory stream.
class RecordSource {
 public:
  RecordSource(const std::vector<uint8_t>& bytes, bool file) {
    if (file) {
      const std::string path = folder_.File("in.bin");
      WriteWholeFile(path, bytes);
      EXPECT_EQ(Stream_OpenFileRead(path.c_str(), &h_), kErrNone);
      return;
    }
    void* block = Mem_Alloc(bytes.size(), 0);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    EXPECT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h_), kErrNone);
  }
  // A test may have closed the stream itself, so the result of this close is not checked. A memory
  // stream still answers for its handle after the close and needs Stream_FreeMemory to let go of
  // its block. This body runs before folder_ is destroyed, so a file is closed first.
  ~RecordSource() {
    Stream_Close(h_, nullptr);
    if (Stream_Kind(h_) == kStreamMemory) Stream_FreeMemory(h_);
  }
  StreamHandle handle() const { return h_; }

 private:
  TempFolder folder_;
  StreamHandle h_ = 0;
};

// Builds a header by hand, length first and tag at offset 4, so that a test can claim a length the
// body does not have.
std::vector<uint8_t> Header(uint32_t length, uint32_t tag) {
  std::vector<uint8_t> bytes(8);
  Codec_PutU32(bytes.data(), length);
  Codec_PutU32(bytes.data() + 4, tag);
  return bytes;
}

void Append(std::vector<uint8_t>* to, const std::vector<uint8_t>& more) {
  to->insert(to->end(), more.begin(), more.end());
}

TEST_F(RecordTest, OddBodiesArePaddedOnFileStreamsOnly) {
  for (bool file : {false, true}) {
    RecordSink sink(file);
    const std::vector<uint8_t> body = Pattern(7);
    for (uint32_t n : {5u, 0u, 6u, 1u}) {
      // The tag is derived from the length (5 gives 105), so a record read out of step shows up as
      // a wrong tag.
      ASSERT_EQ(Stream_WriteRecord(sink.handle(), n, 100 + n, body.data()), kErrNone);
    }
    const std::vector<uint8_t> bytes = sink.Finish();
    std::vector<uint8_t> expected;
    for (uint32_t n : {5u, 0u, 6u, 1u}) {
      Append(&expected, Header(n, 100 + n));
      expected.insert(expected.end(), body.begin(), body.begin() + n);
      if (file && n % 2) expected.push_back(0);
    }
    EXPECT_EQ(bytes, expected) << (file ? "file" : "memory");
    // Each term is one record: in a file 8 + 5 + 1, 8 + 0, 8 + 6 and 8 + 1 + 1. In memory the two
    // pads fall away, which makes 44 bytes against 46.
    EXPECT_EQ(bytes.size(), file ? 14u + 8 + 14 + 10 : 13u + 8 + 14 + 9);

    RecordSource source(bytes, file);
    for (uint32_t n : {5u, 0u, 6u, 1u}) {
      uint32_t tag = 0;
      uint32_t length = 0;
      uint8_t* read = nullptr;
      ASSERT_EQ(Stream_ReadRecord(source.handle(), &tag, &length, &read), kErrNone);
      EXPECT_EQ(tag, 100 + n);
      // The length is the one written; the pad is passed over without being counted.
      EXPECT_EQ(length, n);
      if (n == 0) {
        EXPECT_EQ(read, nullptr);
      }
      if (n) {
        EXPECT_EQ(0, std::memcmp(read, body.data(), n));
      }
    }
    uint32_t tag = 1;
    uint8_t* read = nullptr;
    // Running out of records is reported by the read but not kept as the stream's error: the close
    // below still succeeds.
    EXPECT_EQ(Stream_ReadRecord(source.handle(), &tag, nullptr, &read), kErrEndOfStream);
    EXPECT_EQ(Stream_Close(source.handle(), nullptr), kErrNone);
  }
}

TEST_F(RecordTest, LargestRecordIsRemembered) {
  for (bool file : {false, true}) {
    RecordSink sink(file);
    const std::vector<uint8_t> body = Pattern(301);
    for (uint32_t n : {5u, 301u, 7u}) {
      ASSERT_EQ(Stream_WriteRecord(sink.handle(), n, 1, body.data()), kErrNone);
    }
    StreamCloseInfo info{};
    Stream_Close(sink.handle(), &info);
    // The size counts the body without its header but with its pad: 301 is odd, so a file gives
    // 302.
    EXPECT_EQ(info.largestRecord, file ? 302u : 301u);
    // Closing a memory stream keeps its block, which has to be freed separately.
    if (!file) Stream_FreeMemory(sink.handle());
  }
}

TEST_F(RecordTest, ReadIntoABufferOfAnotherSize) {
  struct Case {
    bool file;
    uint32_t length;
    uint32_t buffer;
    ErrorCode code;
  };
  // An empty record read into 28 bytes is no error, while 26 bytes into 28 are short and 30 into
  // 28 are long.
  const Case cases[] =
      {
          {false, 30, 28, kErrLongRecord}, {false, 26, 28, kErrShortRecord},
          {false, 28, 28, kErrNone},       {false, 0, 28, kErrNone},
          {true, 5, 5, kErrNone},  // the pad byte does not make it longer
          {true, 5, 8, kErrShortRecord},   {true, 9, 4, kErrLongRecord},
      };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Header(c.length, 42);
    const std::vector<uint8_t> body = Pattern(c.length, 3);
    Append(&bytes, body);
    if (c.file && c.length % 2) bytes.push_back(0);
    // A second record follows so that the read after a mismatch shows where the first one left the
    // stream.
    Append(&bytes, Header(2, 43));
    Append(&bytes, {'o', 'k'});
    RecordSource source(bytes, c.file);
    std::vector<uint8_t> buffer(c.buffer, 0xEE);
    uint32_t tag = 0;
    uint32_t length = 0;
    EXPECT_EQ(Stream_ReadRecordInto(source.handle(), &tag, &length, buffer.data(), c.buffer),
              c.code)
        << c.length << " into " << c.buffer;
    // Tag and length are given even when the read reports a mismatch. For 30 into 28 the length is
    // 30 and 28 bytes are filled; for 26 into 28 the last 2 bytes keep 0xEE.
    EXPECT_EQ(tag, 42u);
    EXPECT_EQ(length, c.length);
    const uint32_t filled = std::min(c.length, c.buffer);
    if (filled) {
      EXPECT_EQ(0, std::memcmp(buffer.data(), body.data(), filled));
    }
    for (uint32_t i = filled; i < c.buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << "untouched " << i;
    // The stream stands after the whole record.
    uint8_t next[2];
    EXPECT_EQ(Stream_ReadRecordInto(source.handle(), &tag, nullptr, next, 2), kErrNone);
    EXPECT_EQ(tag, 43u);
  }
}

// Damaged records: a length beyond the stream, a cut header. Nothing is
// allocated for a body that cannot be there, and the stream goes to its end.
TEST_F(RecordTest, DamagedLengthsEndTheStreamWithoutAllocating) {
  for (bool file : {false, true}) {
    // The body has 4 bytes, so 5 is one too many. The largest values would wrap if a position or a
    // pad were added in 32 bits: 0xFFFFFFFF rounded up to even becomes 0 and would pass for an
    // empty body.
    for (uint32_t claimed : {5u, 70000u, 0x7FFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
      std::vector<uint8_t> bytes = Header(1, 9);
      bytes.push_back('x');
      if (file) bytes.push_back(0);  // the pad
      Append(&bytes, Header(claimed, 10));
      Append(&bytes, {1, 2, 3, 4});
      RecordSource source(bytes, file);
      uint8_t* body = nullptr;
      uint32_t tag = 0;
      ASSERT_EQ(Stream_ReadRecord(source.handle(), &tag, nullptr, &body), kErrNone);
      // The peek gives the tag without judging the length that comes with it.
      EXPECT_EQ(Stream_PeekRecordTag(source.handle()), 10u);
      Mem_TestFailCalls(INT64_MAX, 0);  // count only
      uint32_t length = 0;
      // body still points at the first record here, so the failing read has to set it to null
      // itself. The claimed length is reported all the same.
      EXPECT_EQ(Stream_ReadRecord(source.handle(), &tag, &length, &body), kErrEndOfStream);
      EXPECT_EQ(Mem_TestCallCount(), 0) << claimed;
      Mem_TestFailReset();
      EXPECT_EQ(length, claimed);
      EXPECT_EQ(body, nullptr);
      EXPECT_EQ(Stream_Slot(source.handle())->position, bytes.size());
      // At the end there is no header left, and 0 stands for no tag.
      EXPECT_EQ(Stream_PeekRecordTag(source.handle()), 0u);
      EXPECT_EQ(Stream_Close(source.handle(), nullptr), kErrNone);
    }
    for (uint32_t claimed : {5u, 0xFFFFFFFFu}) {
      std::vector<uint8_t> bytes = Header(claimed, 10);
      Append(&bytes, {1, 2});
      RecordSource source(bytes, file);
      uint8_t buffer[8];
      // A body of 5 would fit the 8-byte buffer and be merely short; that its bytes are missing
      // counts for more.
      EXPECT_EQ(Stream_ReadRecordInto(source.handle(), nullptr, nullptr, buffer, 8),
                kErrEndOfStream);
    }
    const std::vector<uint8_t> cut = {5, 0, 0, 0, 1};  // a header of 5 bytes
    RecordSource source(cut, file);
    uint32_t tag = 0;
    uint8_t* body = nullptr;
    EXPECT_EQ(Stream_PeekRecordTag(source.handle()), 0u);
    EXPECT_EQ(Stream_ReadRecord(source.handle(), &tag, nullptr, &body), kErrEndOfStream);
  }
}

// Reading a bounded record in one call gives what its header read and then
// its body read in place give, step by step to the end, on every form of
// stream: bodies odd and even, empty, over the bound, running past the end,
// and a header cut short.
TEST_F(RecordTest, BoundedInPlaceReadsAsHeaderThenBodyDo) {
  constexpr uint32_t kLimit = 40;
  const std::vector<uint8_t> body = Pattern(64);
  std::vector<uint8_t> bytes;
  // With headers and pads the records take 14, 8, 14, 50, 48, 10 and 38 bytes, 182 in all. The 41
  // is one over the bound and the 40 exactly on it.
  for (uint32_t n : {5u, 0u, 6u, 41u, 40u, 1u, 30u}) {
    Append(&bytes, Header(n, 200 + n));
    // The record over the bound is followed by its body all the same.
    bytes.insert(bytes.end(), body.begin(), body.begin() + n + (n % 2));
  }
  const size_t full = bytes.size();
  enum Form { kMemory, kFile, kFileInMemory };
  // 13: the first body whole but its pad byte cut.
  for (size_t cut : {full, full - 3, full - 31, full - 36, size_t{13}, size_t{12}}) {
    // The last record starts at 144, so 179 bytes cut its body, 151 leave 7 bytes of its header
    // and 146 leave 2. A prefix of 12 lacks the last byte of the first body.
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    for (Form form : {kMemory, kFile, kFileInMemory}) {
      SCOPED_TRACE(testing::Message() << "form " << form << " cut to " << cut);
      TempFolder folder;
      const std::string path = folder.File("bounded.bin");
      WriteWholeFile(path, prefix);
      StreamHandle one = 0, two = 0;
      // Both handles read the same bytes: one goes by header and body, two by the single call
      // under test. A memory stream expects no pads, yet these bytes have them, so there the
      // readers drift off the records after an odd body; the test asks that they agree, not that
      // they find all seven.
      for (StreamHandle* h : {&one, &two}) {
        if (form == kMemory) {
          void* block = Mem_Alloc(prefix.size(), 0);
          std::memcpy(block, prefix.data(), prefix.size());
          ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(prefix.size()), h), kErrNone);
        } else if (form == kFile) {
          ASSERT_EQ(Stream_OpenFileRead(path.c_str(), h), kErrNone);
        } else {
          ASSERT_EQ(Stream_OpenFileInMemory(path.c_str(), 1u << 20, 0, nullptr, h), kErrNone);
        }
      }
      // Seven records and two steps more, to compare the readers at the end as well.
      for (int step = 0; step < 9; ++step) {
        SCOPED_TRACE(step);
        uint32_t tag1 = 0, length1 = 0, padded = 0, tag2 = 0, length2 = 0;
        const uint8_t* body1 = nullptr;
        const uint8_t* body2 = nullptr;
        ErrorCode status1 = Stream_ReadRecordHeader(one, &tag1, &length1, &padded);
        if (status1 == kErrNone && length1 > kLimit) {
          // The two-step way has no bound of its own, so the refusal is made here, before the body
          // is read.
          status1 = kErrDamaged;
        } else if (status1 == kErrNone && padded > 0) {
          status1 = Stream_ReadInPlace(one, &body1, padded);
        }
        const ErrorCode status2 = Stream_ReadBoundedInPlace(two, kLimit, &tag2, &length2, &body2);
        EXPECT_EQ(status2, status1);
        if (status1 == kErrNone || status1 == kErrDamaged) {
          EXPECT_EQ(tag2, tag1);
          EXPECT_EQ(length2, length1);
        }
        ASSERT_EQ(body2 == nullptr, body1 == nullptr);
        // The pad is left out of the comparison: a file gives 6 bytes for a body of 5, and 5 are
        // compared.
        if (body1) EXPECT_EQ(std::memcmp(body1, body2, length1), 0);
        uint32_t at1 = 0, at2 = 0;
        Stream_Tell(one, &at1);
        Stream_Tell(two, &at2);
        EXPECT_EQ(at2, at1);
        EXPECT_EQ(Stream_Status(two), Stream_Status(one));
        // Past a body over the bound the stream stands at that body: step
        // over it on both, as a reader that skips would.
        if (status1 == kErrDamaged) {
          // A body of 41 bytes takes 42 with its pad.
          Stream_Seek(one, (length1 + 1) & ~1u, kStreamSeekRelative);
          Stream_Seek(two, (length2 + 1) & ~1u, kStreamSeekRelative);
        }
      }
      for (StreamHandle h : {one, two}) {
        Stream_Close(h, nullptr);
        if (Stream_Kind(h) == kStreamMemory) Stream_FreeMemory(h);
      }
    }
  }
}

TEST_F(RecordTest, PeekLeavesThePosition) {
  std::vector<uint8_t> bytes = Header(2, 77);
  Append(&bytes, {'a', 'b'});
  RecordSource source(bytes, false);
  EXPECT_EQ(Stream_PeekRecordTag(source.handle()), 77u);
  // The same tag comes again because the first peek went back over the header.
  EXPECT_EQ(Stream_PeekRecordTag(source.handle()), 77u);
  uint32_t tag = 0;
  uint32_t length = 0;
  uint32_t padded = 0;
  ASSERT_EQ(Stream_ReadRecordHeader(source.handle(), &tag, &length, &padded), kErrNone);
  EXPECT_EQ(tag, 77u);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(padded, 2u);

  // A file that cannot be put back after the header: no tag, and the failure
  // stays, so the body is never taken for the next header.
  RecordSource file(bytes, true);
  Stream_TestFailFileOps(kFileOpSeek, 1, 1, EIO);
  EXPECT_EQ(Stream_PeekRecordTag(file.handle()), 0u);
  Stream_TestFailFileOpsReset();
  uint8_t* body = nullptr;
  // Seeking works again here; the error comes from the stream, which kept it, and the close
  // reports it once more.
  EXPECT_EQ(Stream_ReadRecord(file.handle(), &tag, &length, &body), kErrIoOther);
  EXPECT_EQ(Stream_Close(file.handle(), nullptr), kErrIoOther);
}

TEST_F(RecordTest, FailedRecordWriteIsRolledBack) {
  // Memory: the body needs a chunk that cannot be had.
  RecordSink memory(false);
  const std::vector<uint8_t> body = Pattern(3000);
  ASSERT_EQ(Stream_WriteRecord(memory.handle(), 100, 1, body.data()), kErrNone);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Stream_WriteRecord(memory.handle(), 3000, 2, body.data()), kErrOutOfMemory);
  Mem_TestFailReset();
  // 8 + 100 = 108 bytes: the second record's header is taken back along with its body.
  EXPECT_EQ(Stream_Slot(memory.handle())->position, 108u);
  EXPECT_EQ(Stream_Slot(memory.handle())->size, 108u);
  // Memory can be had again, but the stream keeps its first error and refuses even one byte.
  EXPECT_EQ(Stream_WriteRecord(memory.handle(), 1, 3, body.data()), kErrOutOfMemory);
  StreamCloseInfo info{};
  EXPECT_EQ(Stream_Close(memory.handle(), &info), kErrOutOfMemory);
  EXPECT_EQ(info.size, 108u);
  Stream_FreeMemory(memory.handle());

  // File: the header is written, the body fails (disk full), or the pad.
  for (int64_t failing : {2, 3}) {
    RecordSink file(true);
    ASSERT_EQ(Stream_WriteRecord(file.handle(), 4, 1, body.data()), kErrNone);
    // The counting starts after the first record: write 1 is the header, 2 the body and 3 the pad,
    // which the odd length of 5 calls for.
    Stream_TestFailFileOps(kFileOpWrite, failing, -1, ENOSPC);
    EXPECT_EQ(Stream_WriteRecord(file.handle(), 5, 2, body.data()), kErrDiskFull);
    Stream_TestFailFileOpsReset();
    // 8 + 4 = 12, the end of the first record.
    EXPECT_EQ(Stream_Slot(file.handle())->position, 12u);
    EXPECT_EQ(Stream_Slot(file.handle())->size, 12u);
    EXPECT_EQ(Stream_Close(file.handle(), nullptr), kErrDiskFull);
  }

  RecordSink sink(false);
  // A length without a body is refused and leaves neither bytes nor an error on the stream: the
  // empty record that follows is accepted and is all the sink holds.
  EXPECT_EQ(Stream_WriteRecord(sink.handle(), 4, 1, nullptr), kErrNotPossible);
  EXPECT_EQ(Stream_WriteRecord(sink.handle(), 0, 1, nullptr), kErrNone);
  EXPECT_EQ(sink.Finish(), Header(0, 1));
}

}  // namespace
