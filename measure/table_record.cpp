// Tables of values: the stored record (2317), the older format's table
// block and the conversion of the cells' texts between encodings.
#include <algorithm>
#include <cstring>

#include "docio/codec.h"
#include "docio/font_map.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "measure/table.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"

namespace {

// Table_ReadCells tests for this byte before it tries to parse, so a cell whose stored form starts
// with it is taken as empty.
constexpr uint8_t kEmptyCellByte = '0';
// Rows kept when the whole table cannot be allocated: rows 0 and 1.
constexpr int32_t kHeaderRows = 2;
// The older format's block: columns and data rows, their ranges and the
// offsets of the fields this reader uses.
constexpr uint32_t kOldColumnsAt = 4;
constexpr uint32_t kOldRowsAt = 6;
constexpr uint32_t kOldSecondLengthAt = 13;
// The last fixed field starts at offset 13 and takes four bytes, so 17 bytes hold it whole. One
// length check against this value covers every fixed field read here.
constexpr uint32_t kOldHeaderBytes = 17;
constexpr uint32_t kOldColumnsInHeader = 10;
constexpr uint32_t kOldColumnHeaderBytes = 32;
constexpr int32_t kOldMaxColumns = 20;
constexpr int32_t kOldMaxRows = 50;

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 5 becomes 8, while 8
// stays 8.
uint32_t RoundUp4(uint32_t n) {
  return (n + 3u) & ~3u;
}

// With no current sketch the activity counts as normal and the answer is false. Writing and
// reading both ask this, so the font mapping is left out of, or used in, both directions by the
// same rule.
bool ToolSketch() {
  const int32_t a = g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
  return a == kSketchActivityToolBuild1 || a == kSketchActivityToolApply;
}

int32_t FontToDocument(int32_t font, const MarkupWriteOptions*) {
  return FontMap_ToDocument(font);
}

int32_t FontFromDocument(int32_t index, const MarkupReadOptions*) {
  return FontMap_FromDocument(index);
}

// The rows and columns a live table stores.
void StoredSize(SketchObject* object, int32_t* rows, int32_t* columns) {
  const TableObject* t = Table_Of(object);
  *rows = 0;
  *columns = 0;
  if (!t || !t->cells || object->type == kTypeIterationTable) return;
  *rows = t->rowsInUse;
  *columns = t->columns;
  const int32_t a = g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
  // In these two activities at most rows 0 and 1 count, so column widths and headers are stored
  // but no row of values.
  if (a == kSketchActivityToolBuild1 || a == kSketchActivityToolBuild2) {
    *rows = std::min(*rows, kHeaderRows);
  }
}

// The codec reads little-endian, so a big-endian field arrives with its bytes reversed: stored 00
// 03 reads as 0x0300 and is turned back into 3.
uint16_t Get16(const uint8_t* p, bool swapped) {
  const uint16_t v = Codec_GetU16(p);
  return swapped ? static_cast<uint16_t>((v >> 8) | (v << 8)) : v;
}

uint32_t Get32(const uint8_t* p, bool swapped) {
  const uint32_t v = Codec_GetU32(p);
  return swapped ? __builtin_bswap32(v) : v;
}

// The run is a text node without a parent, owned by the caller. A null result is treated by
// Table_ReadOldBlock as out of memory.
MarkupNode* NumberRun(double value) {
  char text[64] = {};
  Fmt_FormatNumberPi(text, sizeof text, value, 0);
  return Markup_NewText(nullptr, text, static_cast<int32_t>(std::strlen(text)));
}

// A copy of rows x columns of the table's cells; null out of memory.
TableCell* CloneCells(SketchObject* object, int32_t rows, int32_t columns) {
  // At least one cell is asked for, so a null result means out of memory and not an empty table.
  // The zeroed memory makes every cell start empty, which lets Table_FreeCells release a copy that
  // was only partly filled.
  auto* cells = static_cast<TableCell*>(Mem_Alloc(
      std::max<size_t>(static_cast<size_t>(rows) * columns, 1) * sizeof(TableCell), kMemZero));
  if (!cells) return nullptr;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const TableCell* from = Table_Cell(object, r, c);
      TableCell& to = cells[static_cast<size_t>(r) * columns + c];
      to.size = from->size;
      // The markup is cloned because each cell owns its tree; sharing the pointer would have two
      // owners destroy it.
      if (from->markup && !(to.markup = Markup_Clone(from->markup))) {
        Table_FreeCells(cells, rows, columns);
        return nullptr;
      }
    }
  }
  return cells;
}

}  // namespace

// ---------------------------------------------------------------- 2317

uint32_t Table_SerialiseCells(const TableCell* cells, int32_t rows, int32_t columns,
                              uint8_t* buffer, const RecSide*) {
  MarkupWriteOptions options{};
  if (!ToolSketch()) options.fontMap = FontToDocument;
  size_t n = 0;
  char* cursor = reinterpret_cast<char*>(buffer);
  // Rows beyond those asked for lie after them in the row-major array, so the first rows x columns
  // entries are just the stored cells, even when the table has more rows allocated.
  for (int32_t i = 0; cells && i < rows * columns; ++i) {
    MarkupNode* m = cells[i].markup;
    if (!m) {
      if (cursor) *cursor++ = static_cast<char>(kEmptyCellByte);
      ++n;
      continue;
    }
    n += Markup_WriteTree(m, cursor ? &cursor : nullptr, &options);
  }
  // Three empty cells give n = 3 and a stored length of 4, with one zero byte of padding.
  const uint32_t padded = RoundUp4(static_cast<uint32_t>(n));
  if (buffer) std::memset(buffer + n, 0, padded - n);
  return padded;
}

// Takes the counts from the pending table and sets its cells and the rows really kept. On a fatal
// status everything read is freed and the cells stay null, so the caller has nothing to release.
ErrorCode Table_ReadCells(const uint8_t* bytes, uint32_t length, PendingTable* pending,
                          const RecSide*) {
  pending->cells = nullptr;
  const int32_t rows = pending->rows;
  const int32_t columns = pending->columns;
  if (rows <= 0 || columns <= 0) return kErrNone;
  // Every stored cell takes at least one byte.
  if (static_cast<uint64_t>(rows) * columns > length) return kErrDamaged;
  size_t count = static_cast<size_t>(rows) * columns;
  auto* cells = static_cast<TableCell*>(Mem_Alloc(count * sizeof(TableCell), kMemZero));
  int32_t kept = rows;
  // When the full array cannot be had, the widths and headers are still read into a two-row table.
  // A record of one or two rows has nothing left to drop and fails with out of memory.
  if (!cells && rows > kHeaderRows) {
    kept = kHeaderRows;
    cells = static_cast<TableCell*>(
        Mem_Alloc(static_cast<size_t>(kept) * columns * sizeof(TableCell), kMemZero));
  }
  if (!cells) return kErrOutOfMemory;
  MarkupReadOptions options{};
  if (!ToolSketch()) options.fontMap = FontFromDocument;
  MarkupReader reader{reinterpret_cast<const char*>(bytes),
                      reinterpret_cast<const char*>(bytes) + length};
  ErrorCode status = kErrNone;
  const size_t keptCount = static_cast<size_t>(kept) * columns;
  // The loop runs over all stored cells, not just the kept ones, so that the reader ends behind
  // the last cell and the check of the remaining length stays meaningful.
  for (size_t i = 0; i < count && status == kErrNone; ++i) {
    if (reader.pos >= reader.end) {
      status = kErrDamaged;
      break;
    }
    if (static_cast<uint8_t>(*reader.pos) == kEmptyCellByte) {
      ++reader.pos;
      continue;
    }
    MarkupNode* node = nullptr;
    const int32_t read = Markup_ParseElement(&node, &reader, nullptr, &options);
    if (read == kMarkupReadNoMemory) status = kErrOutOfMemory;
    if (read == kMarkupReadSyntax) status = kErrDamaged;
    // A node is stored or destroyed even when the parse failed, so a partly built tree is released
    // too: a stored one goes with the array below.
    if (i < keptCount) {
      cells[i].markup = node;
    } else {
      Markup_Destroy(node);
    }
  }
  if (Rec_IsFatalStatus(status)) {
    Table_FreeCells(cells, kept, columns);
    return status;
  }
  // Padding accounts for at most 3 bytes after the last cell; more than that marks the record as
  // longer than expected, a status that does not discard the cells.
  if (reader.end - reader.pos > 3) status = kErrLongRecord;
  pending->cells = cells;
  // This may be 2 where the record said more, so the caller must use this count for the cells from
  // here on.
  pending->rows = kept;
  return status;
}

// Handles three paths: live table to image, file to table or image, and table or image to file. A
// size query returns before any cell is copied or written, and the caller then comes back with a
// destination of at least that length.
ErrorCode Table_TransferKindData(RecordTransfer* t) {
  RecSide* file = t->destination.kind == kRecSideFile ? &t->destination
                  : t->source.kind == kRecSideFile    ? &t->source
                                                      : nullptr;
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  if (!file) {
    // A live table into a pending image: a copy of its stored cells.
    if (t->source.kind != kRecSideObject || t->destination.kind != kRecSideImage) {
      return kErrNotPossible;
    }
    if (t->mode == kRecModeSizeQuery) {
      t->destination.length = static_cast<int32_t>(sizeof(PendingTable));
      return kErrNone;
    }
    auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
    const TableObject* table = Table_Of(object);
    if (!table || !t->destination.data ||
        t->destination.length < static_cast<int32_t>(sizeof(PendingTable))) {
      return kErrNotPossible;
    }
    PendingTable p{};
    StoredSize(object, &p.rows, &p.columns);
    p.x = object->bounds.left;
    p.y = object->bounds.top;
    p.track = table->track;
    if (p.rows > 0) {
      p.cells = CloneCells(object, p.rows, p.columns);
      if (!p.cells) return kErrOutOfMemory;
    }
    // The image is a plain byte copy of the struct, so the cloned cells now belong to whoever
    // holds the image, who releases them with Table_FreePending or hands them to a table.
    std::memcpy(t->destination.data, &p, sizeof p);
    return kErrNone;
  }
  if (file == &t->source) {
    if (t->mode == kRecModeSizeQuery) {
      t->destination.length = static_cast<int32_t>(sizeof(PendingTable));
      return kErrNone;
    }
    const uint32_t available = file->length > 0 ? static_cast<uint32_t>(file->length) : 0;
    const uint8_t* fixed = nullptr;
    const uint8_t* variable = nullptr;
    uint32_t fixedLength = 0, variableLength = 0;
    // The two lengths returned here bound all later reads: the fixed fields need 16 bytes, and the
    // variable length is the limit Table_ReadCells parses within.
    ErrorCode status = Rec_ParseTwoPart(file->data, available, kTagTableRecord, &fixed,
                                        &fixedLength, &variable, &variableLength);
    if (status != kErrNone) return status;
    if (fixedLength < kTableFixedBytes) return kErrDamaged;
    // A longer fixed part is accepted with a warning status; the extra bytes are ignored, and the
    // status is kept unless reading the cells gives a worse one.
    if (fixedLength > kTableFixedBytes) status = kErrLongRecord;
    PendingTable p{};
    // The cast to a signed 16-bit value restores positions left of or above the origin: stored
    // 0xFFF6 becomes -10. The writing side cuts -10 to the same 0xFFF6.
    p.x = static_cast<int16_t>(Codec_GetU16(fixed));
    p.y = static_cast<int16_t>(Codec_GetU16(fixed + 2));
    p.rows = Codec_GetU16(fixed + 4);
    p.columns = Codec_GetU16(fixed + 6);
    p.track = Codec_GetU16(fixed + 8) ? 1 : 0;
    // One zero count makes both zero, so a record of 0 x 5 is read as a table without cells, and
    // Table_ReadCells returns at once.
    if (p.rows == 0 || p.columns == 0) {
      p.rows = 0;
      p.columns = 0;
    }
    const ErrorCode cells = Table_ReadCells(variable, variableLength, &p, file);
    Rec_KeepWorstStatus(&status, cells);
    // Nothing is freed here because Table_ReadCells has already released its cells on a fatal
    // status.
    if (Rec_IsFatalStatus(status)) return status;
    if (t->destination.kind == kRecSideObject) {
      auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
      // With a null object the table never gets the cells, and the Table_FreePending call that
      // follows is what releases them.
      const int32_t taken = object && Table_InitKindData(object, &p);
      Table_FreePending(&p);
      return taken ? status : kErrDroppedObject;
    }
    if (!t->destination.data ||
        t->destination.length < static_cast<int32_t>(sizeof(PendingTable))) {
      Table_FreePending(&p);
      return kErrNotPossible;
    }
    std::memcpy(t->destination.data, &p, sizeof p);
    return status;
  }
  // From a live table or a pending image.
  const TableCell* cells = nullptr;
  PendingTable p{};
  if (t->source.kind == kRecSideObject) {
    auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
    const TableObject* table = Table_Of(object);
    if (!table) return kErrNotPossible;
    StoredSize(object, &p.rows, &p.columns);
    p.x = object->bounds.left;
    p.y = object->bounds.top;
    p.track = table->track;
    // The cells are only borrowed for writing and stay with the table; the same holds for those of
    // an image below.
    cells = table->cells;
  } else {
    if (!t->source.data || t->source.length < static_cast<int32_t>(sizeof(PendingTable))) {
      return kErrNotPossible;
    }
    std::memcpy(&p, t->source.data, sizeof p);
    cells = p.cells;
  }
  // The counts are stored in 16 bits, so a larger one is refused rather than cut to a wrong size.
  if (p.rows > 0xFFFF || p.columns > 0xFFFF) return kErrCannotStore;
  const uint32_t variable = Table_SerialiseCells(cells, p.rows, p.columns, nullptr, file);
  const uint32_t size = kRecTwoPartHeader + kTableFixedBytes + variable;
  if (t->mode == kRecModeSizeQuery) {
    file->length = static_cast<int32_t>(size);
    return kErrNone;
  }
  if (!file->data || file->length < static_cast<int32_t>(size)) return kErrNotPossible;
  uint8_t* out = file->data;
  // Clearing the whole record first gives the reserved bytes 10 to 15 of the fixed part their
  // required zeros.
  std::memset(out, 0, size);
  // Afterwards the pointer stands at the fixed part, so the field offsets below match the record's
  // layout and the cells follow 16 bytes on.
  Rec_InitTwoPart(&out, kTagTableRecord, kTableFixedBytes, variable);
  Codec_PutU16(out, static_cast<uint16_t>(p.x));
  Codec_PutU16(out + 2, static_cast<uint16_t>(p.y));
  Codec_PutU16(out + 4, static_cast<uint16_t>(p.rows));
  Codec_PutU16(out + 6, static_cast<uint16_t>(p.columns));
  Codec_PutU16(out + 8, static_cast<uint16_t>(p.track ? 1 : 0));
  Table_SerialiseCells(cells, p.rows, p.columns, out + kTableFixedBytes, file);
  return kErrNone;
}

// ---------------------------------------------------------------- older

ErrorCode Table_ReadOldBlock(const uint8_t* block, uint32_t length, const uint8_t* second,
                             uint32_t secondLength, PendingTable** out, int32_t x, int32_t y,
                             int32_t layoutFlag, int32_t swappedFlag) {
  *out = nullptr;
  const bool swapped = swappedFlag != 0;
  // Checked before any field is read, since the counts and the second length all lie within these
  // 17 bytes.
  if (!block || length < kOldHeaderBytes) return kErrDroppedObject;
  const int32_t columns = Get16(block + kOldColumnsAt, swapped);
  const int32_t rows = Get16(block + kOldRowsAt, swapped);
  if (columns < 1 || columns > kOldMaxColumns || rows < 1 || rows > kOldMaxRows) {
    return kErrDroppedObject;
  }
  // Where the column entries and the values lie, checked against the bytes
  // that hold them before anything is read.
  const uint32_t entry = layoutFlag ? 6 : 5;
  const uint8_t* area = nullptr;
  uint64_t areaLength = 0;
  if (layoutFlag) {
    // In this layout the entries follow the column headers in the same block: with 3 columns they
    // start at 10 + 3 x 32 = 106.
    const uint64_t start = kOldColumnsInHeader + uint64_t{kOldColumnHeaderBytes} * columns;
    if (start > length) return kErrDroppedObject;
    area = block + start;
    areaLength = length - start;
  } else {
    // In the other layout the entries lie in a second block. The length stated in the first must
    // equal the length handed over, and an empty second block, which arrives as null, is refused.
    if (Get32(block + kOldSecondLengthAt, swapped) != secondLength || !second) {
      return kErrDroppedObject;
    }
    area = second;
    areaLength = secondLength;
  }
  // The added 1 stands for the row of column entries: 3 columns and 2 rows of 5-byte entries need
  // 5 x 3 x 3 = 45 bytes. The sum is done in 64 bits so that it cannot wrap.
  const uint64_t needed = uint64_t{entry} * columns * (1 + static_cast<uint64_t>(rows));
  if (needed > areaLength) return kErrDroppedObject;
  // Column numbers 1, 2, 3... with a zero byte mean the values follow in
  // order; anything else is read as headers only.
  bool inOrder = true;
  int32_t largest = 0;
  for (int32_t c = 0; c < columns; ++c) {
    const uint8_t* e = area + static_cast<size_t>(c) * entry;
    const int32_t number = Get16(e, swapped);
    largest = std::max(largest, number);
    if (number != c + 1 || e[2] != 0) inOrder = false;
  }
  auto* pending = static_cast<PendingTable*>(Mem_Alloc(sizeof(PendingTable), kMemZero));
  if (!pending) return kErrOutOfMemory;
  pending->x = x;
  pending->y = y;
  pending->columns = 1 + largest;
  // Values in order get their rows plus the size row and the header row, with tracking off.
  // Otherwise there are three rows, the last one an empty row for values, and tracking is on.
  pending->rows = inOrder ? rows + 2 : 3;
  pending->track = inOrder ? 0 : 1;
  const size_t count = static_cast<size_t>(pending->rows) * pending->columns;
  pending->cells = static_cast<TableCell*>(Mem_Alloc(count * sizeof(TableCell), kMemZero));
  if (!pending->cells) {
    Mem_Free(pending);
    return kErrOutOfMemory;
  }
  if (inOrder) {
    const uint8_t* values = area + static_cast<size_t>(columns) * entry;
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) {
        const uint8_t* v = values + (static_cast<size_t>(r) * columns + c) * entry;
        // The bytes are put in order as an integer and only then copied into a float. Just the
        // first four bytes of an entry are used.
        const uint32_t bits = Get32(v, swapped);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        MarkupNode* run = NumberRun(static_cast<double>(value));
        if (!run) {
          Table_FreePending(pending);
          Mem_Free(pending);
          return kErrOutOfMemory;
        }
        // Shifted past the size and header rows and past column 0. With 3 columns and 2 rows the
        // table is 4 x 4, and the last value (r = 1, c = 2) lands at 3 x 4 + 3 = 15, the last
        // cell. The header row stays empty.
        pending->cells[static_cast<size_t>(r + 2) * pending->columns + c + 1].markup = run;
      }
    }
  }
  *out = pending;
  return kErrNone;
}

ErrorCode Table_ReadOldRecord(StreamHandle stream, PendingTable** pending, int32_t x, int32_t y,
                              int32_t layoutFlag, int32_t swapped) {
  *pending = nullptr;
  uint8_t word[4] = {};
  ErrorCode status = Stream_Read(stream, word, 4);
  if (status != kErrNone) return status;
  const uint32_t length = Get32(word, swapped != 0);
  // The length comes from the stream, so it is limited before it decides an allocation. The lower
  // bound also makes the read of the second length at offset 13 stay within the block.
  if (length > kTableOldBlockLimit || length < kOldHeaderBytes) return kErrDroppedObject;
  void* block = nullptr;
  status = Stream_ReadNew(stream, &block, length, 0);
  if (status != kErrNone) return status;
  auto* b = static_cast<uint8_t*>(block);
  void* second = nullptr;
  uint32_t secondLength = 0;
  if (!layoutFlag) {
    // The second block is capped like the first.
    secondLength = Get32(b + kOldSecondLengthAt, swapped != 0);
    if (secondLength > kTableOldBlockLimit) {
      Mem_Free(block);
      return kErrDroppedObject;
    }
    status = secondLength > 0 ? Stream_ReadNew(stream, &second, secondLength, 0) : kErrNone;
    if (status != kErrNone) {
      Mem_Free(block);
      return status;
    }
  }
  status = Table_ReadOldBlock(b, length, static_cast<uint8_t*>(second), secondLength, pending, x, y,
                              layoutFlag, swapped);
  // Both raw blocks can go whatever the status, because the pending table holds its own cells and
  // no pointer into them.
  Mem_Free(block);
  Mem_Free(second);
  return status;
}

// ---------------------------------------------------------------- encodings

void Table_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding) {
  TableObject* t = Table_Of(object);
  if (t && t->cells) {
    int32_t changed = 0;
    // Row 0 and column 0 are skipped because they carry sizes and no text.
    for (int32_t r = 1; r < t->rowsInUse; ++r) {
      for (int32_t c = 1; c < t->columns; ++c) {
        if (MarkupNode* m = Table_Cell(object, r, c)->markup) {
          // The results are combined with a bitwise or, so every tree is converted even after an
          // earlier one has changed; a logical or would skip the rest.
          changed |= Fmt_ConvertTreeCharset(m, fromEncoding, toEncoding);
        }
      }
    }
    // Converted text can have another width, so all cells are measured again, once after the loop
    // and only if something changed.
    if (changed) Table_Relayout(object);
  }
  // The label is converted even when the table has no cells.
  Label_ConvertCharset(object, fromEncoding, toEncoding);
}
