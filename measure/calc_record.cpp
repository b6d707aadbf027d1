// Record 2311: a calculation's or function's expression after its value
// part, in the two-part block of current documents or the plain form of the
// compatible one, and the pending expression a record is read into.
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc_object.h"
#include "measure/parameters.h"
#include "measure/values/measure.h"

namespace {

// Offsets in the fixed part.
constexpr uint32_t kAtCount = 0;
constexpr uint32_t kAtType = 2;
constexpr uint32_t kAtFlags = 4;
constexpr uint32_t kAtIncrement = 8;
constexpr uint32_t kAtSettings = 16;  // the four settings, lower bound first
// The smallest fixed part that names its count and type.
constexpr uint32_t kLeastFixedBytes = 4;
// Expression types above this cannot be written in the compatible form.
constexpr int32_t kCompatTypeLimit = 5;
constexpr uint32_t kMostTokens = 0xFFFF;  // a 16-bit count

// An expression as a side holds it.
struct Expression {
  // The tokens are borrowed from the object or pending expression the side holds. Nothing here
  // frees them, and they are valid only while that owner is.
  int32_t type;
  int32_t count;
  const CalcToken* tokens;
  ParameterBlock parameter;
};

// Gives the object side and the image side one shape, so the size, write and copy steps need not
// know which they have. A file side answers false, as does an object of another kind; records are
// read by ReadExpression instead.
bool ExpressionOf(const RecSide& side, Expression* e) {
  if (side.kind == kRecSideObject) {
    const auto* object = static_cast<const SketchObject*>(Rec_FieldPointer(&side, nullptr));
    if (!object || object->kind != kKindCalculation) return false;
    const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
    *e = {calc->expressionType, calc->tokenCount, calc->tokens, calc->parameter};
    return true;
  }
  if (side.kind != kRecSideImage || !side.data ||
      side.length < static_cast<int32_t>(sizeof(PendingExpression))) {
    return false;
  }
  // The image is plain bytes, and copying it into a local needs no alignment of side.data. Only
  // the struct is copied, so the token pointer still refers to the image's own array.
  PendingExpression pending;
  std::memcpy(&pending, side.data, sizeof pending);
  *e = {pending.expressionType, pending.tokenCount, pending.tokens, pending.parameter};
  return true;
}

// The expression's bytes alone, without the value part. Five tokens take 4 + 10 = 14 bytes in the
// compact form, and the two-part header + 48 + 10 in the other. A negative count is sized as 0
// here and refused later by WriteExpression.
uint32_t StoredSize(const Expression& e, bool compact) {
  const uint32_t tokens = 2 * static_cast<uint32_t>(e.count > 0 ? e.count : 0);
  return tokens + (compact ? kCalcCompatHeaderBytes : kRecTwoPartHeader + kCalcRecordFixedBytes);
}

void PutTokens(uint8_t* at, const Expression& e) {
  for (int32_t i = 0; i < e.count; ++i) Codec_PutU16(at + 2 * i, e.tokens[i]);
}

// Writes the expression at `end`, the offset just past the value part. All checks come before the
// first byte, so a refused expression leaves the record's bytes as they were.
ErrorCode WriteExpression(const Expression& e, RecSide& record, uint32_t end) {
  const bool compact = Rec_IsCompactForm(&record);
  // The count field has 16 bits: 65535 tokens fit, while 65536 would be stored as 0 and lose the
  // whole strip.
  if (e.count < 0 || static_cast<uint32_t>(e.count) > kMostTokens || (e.count > 0 && !e.tokens)) {
    return kErrCannotStore;
  }
  if (compact && e.type > kCompatTypeLimit) return kErrCannotStore;
  // The same StoredSize answers the size query, so a record allocated from that answer has room
  // here. The two must change together.
  const uint32_t size = StoredSize(e, compact);
  if (!record.data || record.length < 0 || static_cast<uint32_t>(record.length) < end + size) {
    return kErrNotPossible;
  }
  uint8_t* at = record.data + end;
  if (compact) {
    // The compact form puts the type before the count, the reverse of the fixed part's order. It
    // has no room for the parameter block, which is lost.
    Codec_PutU16(at, static_cast<uint16_t>(e.type));
    Codec_PutU16(at + 2, static_cast<uint16_t>(e.count));
    PutTokens(at + kCalcCompatHeaderBytes, e);
    return kErrNone;
  }
  // Moves `at` past the two-part header, so the offsets below count from the start of the fixed
  // part.
  Rec_InitTwoPart(&at, kCalcRecordTag, 1, kCalcRecordFixedBytes, 2 * e.count);
  Codec_PutU16(at + kAtCount, static_cast<uint16_t>(e.count));
  Codec_PutU16(at + kAtType, static_cast<uint16_t>(e.type));
  Codec_PutU16(at + kAtFlags, e.parameter.flags);
  Codec_PutU16(at + kAtFlags + 2, 0);
  Codec_PutF64(at + kAtIncrement, e.parameter.values[kParamIncrement]);
  // The four settings before the key step go to offsets 16, 24, 32 and 40, which ends the fixed
  // part at 48, where the tokens start. The key step, though last in the array, is stored ahead of
  // them at 8.
  for (int32_t i = 0; i < kParamIncrement; ++i) {
    Codec_PutF64(at + kAtSettings + 8 * i, e.parameter.values[i]);
  }
  PutTokens(at + kCalcRecordFixedBytes, e);
  return kErrNone;
}

// The expression stored from `end` on in the record's bytes into the
// pending expression (tokens in a new array).
ErrorCode ReadExpression(const RecSide& record, uint32_t end, PendingExpression* pending) {
  ErrorCode status = kErrNone;
  const uint32_t length = record.length < 0 ? 0 : static_cast<uint32_t>(record.length);
  if (!record.data || end > length) return kErrDamaged;
  const uint8_t* block = record.data + end;
  const uint32_t available = length - end;
  // Starts as zeros, so whatever a short fixed part or the compact form does not supply reads as
  // 0.
  uint8_t fixed[kCalcRecordFixedBytes] = {};
  const uint8_t* tokens = nullptr;
  uint32_t tokenBytes = 0;
  if (Rec_IsCompactForm(&record)) {
    if (available < kCalcCompatHeaderBytes) return kErrDamaged;
    // The compact fields are moved to their places in the fixed layout, so one piece of code below
    // decodes both forms. Flags and settings stay 0.
    Codec_PutU16(fixed + kAtType, Codec_GetU16(block));
    Codec_PutU16(fixed + kAtCount, Codec_GetU16(block + 2));
    tokens = block + kCalcCompatHeaderBytes;
    // Everything left in the record counts as token bytes; the comparison with the count below
    // finds a surplus.
    tokenBytes = available - kCalcCompatHeaderBytes;
  } else {
    const uint8_t* stored = nullptr;
    uint32_t storedBytes = 0;
    const ErrorCode parsed = Rec_ParseTwoPart(block, available, kCalcRecordTag, &stored,
                                              &storedBytes, &tokens, &tokenBytes);
    if (parsed != kErrNone) return parsed;
    if (storedBytes < kLeastFixedBytes) return kErrDamaged;
    // Fields past a shorter fixed part read as 0; a longer one's own are
    // another writer's.
    if (storedBytes < kCalcRecordFixedBytes) Rec_KeepWorstStatus(&status, kErrShortRecord);
    if (storedBytes > kCalcRecordFixedBytes) Rec_KeepWorstStatus(&status, kErrLongRecord);
    std::memcpy(fixed, stored,
                storedBytes < kCalcRecordFixedBytes ? storedBytes : kCalcRecordFixedBytes);
    if (Codec_GetU32(block + 4) < available) Rec_KeepWorstStatus(&status, kErrLongRecord);
  }
  const uint32_t type = Codec_GetU16(fixed + kAtType);
  const uint32_t count = Codec_GetU16(fixed + kAtCount);
  // A type this module does not know drops the object instead of reporting damage. It is tested
  // before the pending expression is touched.
  if (type >= kCalcExprTypeCount) return kErrDroppedObject;
  // With a count of 3, 6 bytes are needed: 5 are damage, while 8 give the three tokens and a
  // long-record status. The count is at most 65535, so doubling it cannot overflow 32 bits.
  if (2 * count > tokenBytes) return kErrDamaged;
  if (2 * count < tokenBytes) Rec_KeepWorstStatus(&status, kErrLongRecord);
  pending->expressionType = static_cast<int32_t>(type);
  pending->tokenCount = static_cast<int32_t>(count);
  pending->tokens = nullptr;
  pending->parameter = ParameterBlock{};
  pending->parameter.flags = Codec_GetU16(fixed + kAtFlags);
  pending->parameter.values[kParamIncrement] = Codec_GetF64(fixed + kAtIncrement);
  for (int32_t i = 0; i < kParamIncrement; ++i) {
    pending->parameter.values[i] = Codec_GetF64(fixed + kAtSettings + 8 * i);
  }
  if (count > 0) {
    pending->tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * count, 0));
    if (!pending->tokens) return kErrOutOfMemory;
    for (uint32_t i = 0; i < count; ++i) pending->tokens[i] = Codec_GetU16(tokens + 2 * i);
  }
  return status;
}

// A copy of the tokens into the pending expression; false when out of
// memory.
bool CopyExpression(const Expression& e, PendingExpression* pending) {
  // The count stays 0 until the tokens are copied, so a failed allocation leaves an empty
  // expression and not a count without an array.
  pending->expressionType = e.type;
  pending->tokenCount = 0;
  pending->tokens = nullptr;
  pending->parameter = e.parameter;
  if (e.count <= 0 || !e.tokens) return true;
  // The image gets an array of its own, because the source keeps and later frees its strip.
  pending->tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * e.count, 0));
  if (!pending->tokens) return false;
  std::memcpy(pending->tokens, e.tokens, sizeof(CalcToken) * e.count);
  pending->tokenCount = e.count;
  return true;
}

// Into an image: the value part first, then the expression.
ErrorCode TransferIntoImage(RecordTransfer* t) {
  RecSide& image = t->destination;
  if (!image.data || image.length < static_cast<int32_t>(sizeof(PendingExpression))) {
    return kErrNotPossible;
  }
  Expression source{};
  // An unusable source is refused before the value part is transferred. A file source has to wait:
  // where its expression starts is known only from Measure_ValueRecordEnd.
  if (t->source.kind != kRecSideFile && !ExpressionOf(t->source, &source)) return kErrNotPossible;
  ErrorCode status = Measure_TransferKindData(t);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
  PendingExpression pending;
  // Read after the value part's transfer, which filled the start of the image. Copying earlier
  // would write an old value part back at the end.
  std::memcpy(&pending, image.data, sizeof pending);
  pending.reserved = 0;
  ErrorCode code = kErrNone;
  if (t->source.kind == kRecSideFile) {
    uint32_t end = 0;
    code = Measure_ValueRecordEnd(&t->source, &end);
    if (code == kErrNone) code = ReadExpression(t->source, end, &pending);
  } else if (!CopyExpression(source, &pending)) {
    code = kErrOutOfMemory;
  }
  // A milder status from the value part, such as a short record, is kept unless the expression's
  // is worse.
  Rec_KeepWorstStatus(&status, code);
  // What the record leaves unread holds nothing: the reader frees the
  // image as it is.
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
    Mem_Free(pending.tokens);
    pending.tokens = nullptr;
    pending.tokenCount = 0;
    Measure_InitKindData(nullptr, &pending.value);
  }
  std::memcpy(image.data, &pending, sizeof pending);
  return status;
}

}  // namespace

int32_t Calc_TransferKindData(RecordTransfer* t) {
  // Slot 15 for this kind. The mode and the destination choose the path: a size query, a read or
  // copy into an image, or a write into a record. A swap and an object as destination are refused.
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  RecSide& destination = t->destination;
  const bool toRecord = destination.kind == kRecSideFile;
  if (t->mode == kRecModeSizeQuery) {
    if (!toRecord) {
      // An image has a fixed size whatever the token count, since the tokens live in their own
      // array.
      destination.length = static_cast<int32_t>(sizeof(PendingExpression));
      return kErrNone;
    }
    Expression e{};
    if (!ExpressionOf(t->source, &e)) return kErrNotPossible;
    // The value part puts its own size in destination.length, and the expression's is added to it.
    // A value part of 100 bytes and five tokens in the compact form give 114.
    ErrorCode status = Measure_TransferKindData(t);
    if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
    const int32_t value = destination.length < 0 ? 0 : destination.length;
    destination.length =
        value + static_cast<int32_t>(StoredSize(e, Rec_IsCompactForm(&destination)));
    return status;
  }
  if (destination.kind == kRecSideImage) return TransferIntoImage(t);
  if (!toRecord) return kErrNotPossible;
  Expression e{};
  if (!ExpressionOf(t->source, &e)) return kErrNotPossible;
  ErrorCode status = Measure_TransferKindData(t);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
  // The expression's place is found by measuring the value part just written, so this must follow
  // its transfer. If the end cannot be found, nothing more is written.
  uint32_t end = 0;
  if (Rec_KeepWorstStatus(&status, Measure_ValueRecordEnd(&destination, &end))) return status;
  Rec_KeepWorstStatus(&status, WriteExpression(e, destination, end));
  return status;
}
