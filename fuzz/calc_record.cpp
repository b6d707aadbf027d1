// Feeds arbitrary bytes to the expression record of calculations and
// functions (record 2311) in the current and the compatible form: every
// read answers a status, reads nothing beyond the bytes and leaves nothing
// allocated when it leaves the object unread; what was read writes back as
// a record that reads again to the same expression without a warning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "fuzz/fuzz_input.h"
#include "measure/calc_object.h"

namespace {

constexpr size_t kMaxInput = 1 << 17;

int32_t Read(std::vector<uint8_t>& record, const RecContext& context, PendingExpression* pending) {
  return Fuzz_ReadRecord(Calc_TransferKindData, record, pending, sizeof *pending, context);
}

std::vector<uint8_t> Write(PendingExpression* pending, const RecContext& context) {
  return Fuzz_WriteRecord(Calc_TransferKindData, pending, sizeof *pending, context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool started = Mem_Init() != 0;
  if (!started) return 0;
  for (int32_t version : {4, 1}) {
    const RecContext context = {1, version, version};
    // An exact copy of the input, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    PendingExpression pending;
    const int32_t status = Read(bytes, context, &pending);
    if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
      if (pending.tokens) std::abort();
      continue;
    }
    if (pending.expressionType < 0 || pending.expressionType >= kCalcExprTypeCount) std::abort();
    std::vector<uint8_t> written = Write(&pending, context);
    PendingExpression again;
    if (Read(written, context, &again) != kErrNone) std::abort();
    const size_t tokens = sizeof(CalcToken) * static_cast<size_t>(pending.tokenCount);
    if (again.expressionType != pending.expressionType || again.tokenCount != pending.tokenCount ||
        (tokens && std::memcmp(again.tokens, pending.tokens, tokens) != 0) ||
        std::memcmp(&again.parameter.flags, &pending.parameter.flags, sizeof(uint16_t)) != 0 ||
        std::memcmp(again.parameter.values, pending.parameter.values,
                    sizeof pending.parameter.values) != 0) {
      std::abort();
    }
    Calc_InitKindData(nullptr, &again);
    Calc_InitKindData(nullptr, &pending);
  }
  return 0;
}
