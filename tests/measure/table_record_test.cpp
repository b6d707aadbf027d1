// The stored table (record 2317): a document with tables saves and opens
// again byte for byte; damaged records are refused before anything is
// allocated for them; and the older format's table block is read in both
// byte orders and refused when its counts or offsets pass its bytes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/commands/iter_create.h"
#include "engine/commands/table_commands.h"
#include "measure/table.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

std::string TextOf(MarkupNode* tree) {
  if (!tree) return "<none>";
  const size_t n = Markup_Serialise(tree, nullptr, nullptr);
  std::string s(n, '\0');
  Markup_Serialise(tree, s.data(), nullptr);
  return s;
}

// Record 2317 around the fixed fields and the cells' bytes.
Bytes TableRecord(uint16_t rows, uint16_t columns, const std::string& cells, uint32_t fixed = 16) {
  Bytes variable(cells.begin(), cells.end());
  while (variable.size() % 4) variable.push_back(0);
  ByteWriter w;
  w.U32(kTagTableRecord).U32(static_cast<uint32_t>(12 + fixed + variable.size())).U32(fixed);
  Bytes f(fixed, 0);
  if (fixed >= 10) {
    f[4] = static_cast<uint8_t>(rows);
    f[5] = static_cast<uint8_t>(rows >> 8);
    f[6] = static_cast<uint8_t>(columns);
    f[7] = static_cast<uint8_t>(columns >> 8);
    f[8] = 1;
  }
  w.Raw(f).Raw(variable);
  return w.Get();
}

class TableRecordTest : public DocFileTest {
 protected:
  static TableObject* T(SketchObject* table) { return Table_Of(table); }

  // Reads the record bytes into a pending table as the document reader does.
  static ErrorCode Read(const Bytes& record, PendingTable* pending) {
    Bytes bytes = record;
    const RecContext context{kSketchItemPage, 4, 4};
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    Rec_SetBytesSide(&t.source, kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()),
                     &context);
    Rec_SetSide(&t.destination, kRecSideImage);
    EXPECT_EQ(Table_TransferKindData(&t), kErrNone);
    *pending = PendingTable{};
    t.mode = kRecModeTransfer;
    Rec_SetBytesSide(&t.destination, kRecSideImage, reinterpret_cast<uint8_t*>(pending),
                     static_cast<int32_t>(sizeof *pending), nullptr);
    return Table_TransferKindData(&t);
  }

  // A table of two distances with two frozen rows, and a second one that
  // does not track its last row.
  std::vector<SketchObject*> Tables() {
    SketchObject* a = Point(10, 20);
    SketchObject* b = Point(110, 220);
    SketchObject* c = Point(40, 60);
    SketchObject* ab = Make(kTypeDistance, {a, b});
    SketchObject* ac = Make(kTypeDistance, {a, c});
    SketchObject* one = Make(kTypeTable, {ab, ac});
    SketchObject* two = Make(kTypeTable, {ac});
    Table_AddEntry(one);
    Table_AddEntry(one);
    Table_SetTrackLastRow(two, 0);
    one->bounds.left = 300;
    two->bounds.top = -40;
    Table_LayoutBox(one);
    Table_LayoutBox(two);
    // A tabulated iteration: P halved towards O, three times.
    SketchObject* o = Point(200, 200);
    SketchObject* p = Point(300, 200);
    SketchObject* half = Make(kTypeDilateByFixedRatio, {p, o}, Doubles({0.5}));
    Make(kTypeDistance, {o, half});
    IterCreateRequest r{};
    r.parents = List({p, half});
    r.preImageCount = 1;
    r.mapCount = 1;
    r.depth = 3;
    r.tabulate = 1;
    SketchObject* rule = Iter_Create(&r);
    EXPECT_NE(rule, nullptr);
    SketchObject* three = nullptr;
    for (SketchObject* object : Objects(page)) {
      if (object->type == kTypeIterationTable) three = object;
    }
    EXPECT_NE(three, nullptr);
    return {one, two, three};
  }
};

TEST_F(TableRecordTest, TablesSaveAndOpenByteForByte) {
  const std::vector<SketchObject*> made = Tables();
  const Bytes first = Saved(doc);
  const Opened o = Open(first);
  ASSERT_EQ(o.status, kErrNone);
  Sketch* s = Doc_GetPage(o.doc, 0);
  DocSketchScope scope(s);
  std::vector<SketchObject*> back;
  for (SketchObject* object : Objects(s)) {
    if (object->kind == kKindTable) back.push_back(object);
  }
  ASSERT_EQ(back.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(T(back[i])->rowsInUse, T(made[i])->rowsInUse);
    EXPECT_EQ(T(back[i])->columns, T(made[i])->columns);
    EXPECT_EQ(T(back[i])->track, T(made[i])->track);
    EXPECT_EQ(back[i]->bounds.left, made[i]->bounds.left);
    EXPECT_EQ(back[i]->bounds.top, made[i]->bounds.top);
    for (int32_t r = 1; r < T(made[i])->rowsInUse; ++r) {
      for (int32_t c = 1; c < T(made[i])->columns; ++c) {
        EXPECT_EQ(TextOf(Table_Cell(back[i], r, c)->markup),
                  TextOf(Table_Cell(made[i], r, c)->markup))
            << r << ", " << c;
      }
    }
  }
  EXPECT_EQ(Saved(o.doc), first);
  EXPECT_GT(OpenWithFailingAllocations(first), 0);
  // As a seed of the document fuzz target: its first byte asks for a
  // document read and both round trips.
  if (const char* seed = std::getenv("TRV_TABLE_SEED")) {
    Bytes all = {2};
    all.insert(all.end(), first.begin(), first.end());
    WriteWholeFile(seed, all);
  }
}

// Damage answers 35 and leaves nothing allocated; a longer fixed part or
// bytes left over after the cells warn (4). A count of cells that the
// record cannot hold is refused before the cells are allocated.
TEST_F(TableRecordTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    Bytes record;
    ErrorCode status;
    int32_t rows;
    bool allocates;  // heap requests are made before the answer
  };
  const Case cases[] = {
      {"two rows of two", TableRecord(2, 2, "000<T1xd>"), kErrNone, 2, true},
      {"a longer fixed part", TableRecord(2, 2, "000<T1xd>", 20), kErrLongRecord, 2, true},
      {"bytes left over", TableRecord(2, 2, "000<T1xd>0000000"), kErrLongRecord, 2, true},
      {"a short fixed part", TableRecord(2, 2, "000<T1xd>", 8), kErrDamaged, 0, false},
      {"cells past the end", TableRecord(4, 4, "000<T1xd>"), kErrDamaged, 0, false},
      {"a count no record holds", TableRecord(0xFFFF, 0xFFFF, "0000"), kErrDamaged, 0, false},
      {"a cell that is no markup", TableRecord(2, 2, "000<T9xd>"), kErrDamaged, 0, true},
      {"a cell cut short", TableRecord(3, 2, "000<T1xd>"), kErrDamaged, 0, true},
      {"an iteration table's", TableRecord(0, 0, ""), kErrNone, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Mem_TestFailCalls(INT64_MAX, 0);
    PendingTable p{};
    EXPECT_EQ(Read(k.record, &p), k.status);
    EXPECT_EQ(Mem_TestCallCount() > 0, k.allocates);
    Mem_TestFailReset();
    EXPECT_EQ(p.rows, k.rows);
    if (k.rows) {
      ASSERT_NE(p.cells, nullptr);
      EXPECT_EQ(TextOf(p.cells[3].markup), "<T1xd>");
    }
    Table_FreePending(&p);
  }
}

// The older format's block: 2 data rows of 2 columns, with the entries in
// the first block (layout flag) or in a second one, in either byte order.
Bytes OldBlock(bool layout, bool bigEndian, uint16_t columns, uint16_t rows,
               const std::vector<uint16_t>& numbers, const std::vector<float>& values,
               uint32_t secondLengthSaid, Bytes* second) {
  auto put16 = [&](Bytes& b, size_t at, uint16_t v) {
    if (bigEndian) v = static_cast<uint16_t>((v >> 8) | (v << 8));
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](Bytes& b, size_t at, uint32_t v) {
    if (bigEndian) v = __builtin_bswap32(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const size_t entry = layout ? 6 : 5;
  Bytes entries((numbers.size() + values.size()) * entry, 0);
  for (size_t i = 0; i < numbers.size(); ++i) put16(entries, i * entry, numbers[i]);
  for (size_t i = 0; i < values.size(); ++i) {
    put32(entries, (numbers.size() + i) * entry, std::bit_cast<uint32_t>(values[i]));
  }
  Bytes block(layout ? 10 + 32 * columns : 17, 0);
  put16(block, 4, columns);
  put16(block, 6, rows);
  if (layout) {
    block.insert(block.end(), entries.begin(), entries.end());
    second->clear();
  } else {
    put32(block, 13, secondLengthSaid);
    *second = entries;
  }
  return block;
}

TEST_F(TableRecordTest, OlderTableBlocksAreCheckedInBothByteOrders) {
  for (bool bigEndian : {false, true}) {
    for (bool layout : {false, true}) {
      SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                   (layout ? ", entries in the first block" : ", a second block"));
      struct Case {
        const char* what;
        uint16_t columns;
        uint16_t rows;
        std::vector<uint16_t> numbers;
        std::vector<float> values;
        int32_t secondDelta;  // the second block's length as the header says it
        int32_t cut;          // bytes cut off the block that holds the entries
        ErrorCode status;
        int32_t pendingRows;
        int32_t track;
      };
      const Case cases[] = {
          {"in order", 2, 2, {1, 2}, {1.5f, 2, 3, -4.25f}, 0, 0, kErrNone, 4, 0},
          {"numbered 1, 3", 2, 2, {1, 3}, {1.5f, 2, 3, -4.25f}, 0, 0, kErrNone, 3, 1},
          {"no columns", 0, 2, {}, {}, 0, 0, kErrDroppedObject, 0, 0},
          {"21 columns", 21, 1, {}, {}, 0, 0, kErrDroppedObject, 0, 0},
          {"51 rows", 1, 51, {1}, {}, 0, 0, kErrDroppedObject, 0, 0},
          {"values past the end",
           2,
           2,
           {1, 2},
           {1.5f, 2, 3, -4.25f},
           0,
           1,
           kErrDroppedObject,
           0,
           0},
      };
      for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bytes second;
        const uint32_t entry = layout ? 6 : 5;
        const uint32_t secondLength =
            static_cast<uint32_t>((k.numbers.size() + k.values.size()) * entry);
        Bytes block = OldBlock(layout, bigEndian, k.columns, k.rows, k.numbers, k.values,
                               secondLength - (layout ? 0 : k.cut), &second);
        if (k.cut) {
          Bytes& holder = layout ? block : second;
          holder.resize(holder.size() - static_cast<size_t>(k.cut));
        }
        PendingTable* p = nullptr;
        EXPECT_EQ(
            Table_ReadOldBlock(block.data(), static_cast<uint32_t>(block.size()),
                               second.empty() ? nullptr : second.data(),
                               static_cast<uint32_t>(second.size()), &p, 5, 6, layout, bigEndian),
            k.status);
        if (k.status != kErrNone) {
          EXPECT_EQ(p, nullptr);
          continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, 5);
        EXPECT_EQ(p->y, 6);
        EXPECT_EQ(p->rows, k.pendingRows);
        EXPECT_EQ(p->track, k.track);
        EXPECT_EQ(p->columns, 1 + k.numbers.back());
        if (k.track == 0) {
          EXPECT_EQ(TextOf(p->cells[2 * 3 + 1].markup), "<T3x1.5>");
          EXPECT_EQ(TextOf(p->cells[3 * 3 + 2].markup), "<T5x-4.25>");
        }
        Table_FreePending(p);
        Mem_Free(p);
      }
      // A second block whose length the header does not give.
      if (!layout) {
        Bytes second;
        Bytes block = OldBlock(false, bigEndian, 1, 1, {1}, {2}, 99, &second);
        PendingTable* p = nullptr;
        EXPECT_EQ(
            Table_ReadOldBlock(block.data(), static_cast<uint32_t>(block.size()), second.data(),
                               static_cast<uint32_t>(second.size()), &p, 0, 0, 0, bigEndian),
            kErrDroppedObject);
        EXPECT_EQ(p, nullptr);
      }
    }
  }
}

// From a stream: the block's length is capped, and so is the second's.
TEST_F(TableRecordTest, OlderTableBlockLengthsAreCapped) {
  struct Case {
    const char* what;
    uint32_t first;
    uint32_t second;
    ErrorCode status;
  };
  const Case cases[] = {
      {"both within", 17, 10, kErrNone},
      {"the first too long", 64001, 10, kErrDroppedObject},
      {"the second too long", 17, 64001, kErrDroppedObject},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes second;
    Bytes block = OldBlock(false, false, 1, 1, {1}, {2.5f}, k.second, &second);
    ByteWriter w;
    w.U32(k.first).Raw(block).Raw(second);
    Bytes file = w.Get();
    void* memory = Mem_Alloc(file.size(), 0);
    std::memcpy(memory, file.data(), file.size());
    StreamHandle h = 0;
    ASSERT_EQ(Stream_OpenOnBuffer(memory, static_cast<uint32_t>(file.size()), &h), kErrNone);
    PendingTable* p = nullptr;
    EXPECT_EQ(Table_ReadOldRecord(h, &p, 0, 0, 0, 0), k.status);
    if (p) {
      EXPECT_EQ(TextOf(p->cells[2 * 2 + 1].markup), "<T3x2.5>");
      Table_FreePending(p);
      Mem_Free(p);
    }
    Stream_FreeMemory(h);
  }
}

}  // namespace
