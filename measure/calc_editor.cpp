// The calculator's editing session.
#include "measure/calc_editor.h"

#include <cstring>

#include "engine/base/mem.h"

namespace {

constexpr size_t kNameCapacity = 41;

struct Session {
  bool open = false;
  int32_t mode = 0;
  CalcToken* tokens = nullptr;
  int32_t count = 0;
  ObjList* references = nullptr;
  CalcEdDragFn drag = nullptr;
  char name[kNameCapacity] = "";
};

Session g_session;

CalcToken* CopyTokens(const CalcToken* tokens, int32_t count, int32_t spare) {
  auto* copy = static_cast<CalcToken*>(
      Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(count + spare) + 1, 0));
  if (copy && count > 0) std::memcpy(copy, tokens, sizeof(CalcToken) * static_cast<size_t>(count));
  return copy;
}

// Parentheses opened (by "(", a function or a call) and not closed.
int32_t OpenParens(const CalcToken* tokens, int32_t count) {
  int32_t open = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CalcToken t = tokens[i];
    const CalcToken kind = t & kCalcClassMask;
    if (t == kCalcTokenOpen || kind == kCalcTokenFunction || kind == kCalcTokenCall) ++open;
    if (t == kCalcTokenClose && open > 0) --open;
  }
  return open;
}

}  // namespace

int32_t CalcEd_Begin(const CalcExpression* expression, ObjList* references, const char* name,
                     CalcEdDragFn drag) {
  if (g_session.open) return 0;
  const int32_t count = expression && expression->tokens ? expression->count : 0;
  CalcToken* tokens = CopyTokens(count ? expression->tokens : nullptr, count, 0);
  if (!tokens) return 0;
  g_session = Session{};
  g_session.open = true;
  g_session.mode = expression ? expression->type : 0;
  g_session.tokens = tokens;
  g_session.count = count;
  g_session.references = references;
  g_session.drag = drag;
  if (name) {
    std::strncpy(g_session.name, name, kNameCapacity - 1);
    g_session.name[kNameCapacity - 1] = '\0';
  }
  return 1;
}

void CalcEd_End(CalcExpression* accepted) {
  if (!g_session.open) return;
  if (accepted) {
    const int32_t open = OpenParens(g_session.tokens, g_session.count);
    CalcToken* closed = CopyTokens(g_session.tokens, g_session.count, open);
    int32_t count = g_session.count;
    if (closed) {
      for (int32_t i = 0; i < open; ++i) closed[count++] = kCalcTokenClose;
    } else {
      // Without memory to close it the strip is emptied.
      count = 0;
    }
    Mem_Free(accepted->tokens);
    accepted->type = g_session.mode;
    accepted->tokens = closed;
    accepted->count = count;
  }
  Mem_Free(g_session.tokens);
  g_session = Session{};
}

int32_t CalcEd_IsOpen() {
  return g_session.open ? 1 : 0;
}

int32_t CalcEd_GetMode() {
  return g_session.mode;
}

void CalcEd_SetMode(int32_t mode) {
  if (g_session.open && g_session.mode != kCalcExprCalculation && mode >= kCalcExprYofX &&
      mode < kCalcExprCalculation) {
    g_session.mode = mode;
  }
}

const char* CalcEd_GetName() {
  return g_session.name;
}

ObjList* CalcEd_References() {
  return g_session.references;
}

int32_t CalcEd_SetStrip(const CalcToken* tokens, int32_t count) {
  if (!g_session.open || count < 0) return 0;
  CalcToken* copy = CopyTokens(tokens, count, 0);
  if (!copy) return 0;
  Mem_Free(g_session.tokens);
  g_session.tokens = copy;
  g_session.count = count;
  return 1;
}

const CalcToken* CalcEd_Tokens(int32_t* count) {
  if (count) *count = g_session.count;
  return g_session.tokens;
}
