// Stored tables: the first byte chooses what the rest is. Bit 0 clear: a
// table record (2317), read into a pending table; what reads writes a record
// that reads back to the same cells. Bit 0 set: the older format's table
// block, its first 16 bits the length of the first block (the rest is the
// second block), bit 1 its byte order and bit 2 its layout flag; what reads
// has a number of rows and columns the block could hold. Nothing is kept of
// a refused record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "measure/table.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

const RecContext kContext{1, 4, 4};

ErrorCode Read(std::vector<uint8_t>& record, PendingTable* pending) {
  *pending = PendingTable{};
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()),
                               &kContext);
  t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(pending),
                                    static_cast<int32_t>(sizeof *pending), nullptr);
  return Table_TransferKindData(&t);
}

std::string CellsText(const PendingTable& p) {
  std::string all;
  for (int32_t i = 0; i < p.rows * p.columns; ++i) {
    MarkupNode* m = p.cells[i].markup;
    if (!m) {
      all += '0';
      continue;
    }
    std::string s(Markup_Serialise(m, nullptr, nullptr), '\0');
    Markup_Serialise(m, s.data(), nullptr);
    all += s;
  }
  return all;
}

void ThroughRecord(std::vector<uint8_t>& record) {
  PendingTable pending{};
  const ErrorCode status = Read(record, &pending);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
    if (pending.cells) std::abort();
    return;
  }
  if ((pending.rows > 0) != (pending.cells != nullptr)) std::abort();
  if (static_cast<uint64_t>(pending.rows) * pending.columns > record.size()) std::abort();
  // Written again and read back: the same cells.
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&pending),
                               static_cast<int32_t>(sizeof pending), nullptr);
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = kContext;
  if (Table_TransferKindData(&t) != kErrNone || t.destination.length < 0) std::abort();
  std::vector<uint8_t> again(static_cast<size_t>(t.destination.length));
  t.mode = kRecModeTransfer;
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, again.data(), static_cast<int32_t>(again.size()), &kContext);
  if (Table_TransferKindData(&t) != kErrNone) std::abort();
  PendingTable back{};
  if (Read(again, &back) != kErrNone) std::abort();
  if (back.rows != pending.rows || back.columns != pending.columns || back.track != pending.track ||
      back.x != pending.x || back.y != pending.y) {
    std::abort();
  }
  if (pending.cells && CellsText(back) != CellsText(pending)) std::abort();
  Table_FreePending(&back);
  Table_FreePending(&pending);
}

void ThroughOldBlock(const uint8_t* data, size_t size, int32_t swapped, int32_t layout) {
  if (size < 2) return;
  const size_t first = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | data[1] << 8));
  // Each part exactly its length, for ASan.
  std::vector<uint8_t> block(data + 2, data + 2 + first);
  std::vector<uint8_t> second(data + 2 + first, data + size);
  PendingTable* pending = nullptr;
  const ErrorCode status = Table_ReadOldBlock(
      block.data(), static_cast<uint32_t>(block.size()), second.empty() ? nullptr : second.data(),
      static_cast<uint32_t>(second.size()), &pending, 0, 0, layout, swapped);
  if (status != kErrNone) {
    if (pending) std::abort();
    return;
  }
  if (!pending || !pending->cells) std::abort();
  if (pending->rows < 3 || pending->rows > 52 || pending->columns < 1 || pending->columns > 65536) {
    std::abort();
  }
  Table_FreePending(pending);
  Mem_Free(pending);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    ThroughOldBlock(data + 1, size - 1, (data[0] >> 1) & 1, (data[0] >> 2) & 1);
    return 0;
  }
  std::vector<uint8_t> record(data + 1, data + size);
  ThroughRecord(record);
  return 0;
}
