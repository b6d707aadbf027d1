// The calculator editor: the session, edits, caret keys, typed characters
// and the keypad states.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/base/mem.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/calc_editor_internal.h"
#include "platform/cp1253.h"
#include "platform/strings.h"
#include "text/labels.h"
#include "text/markup.h"

// Keeps one calculator editing session in this shared state: a token strip, a parallel array of
// cells holding each token's typeset markup, the selection and the keypad states. CalcEd_Begin
// copies an expression in, edits work on the copy, and CalcEd_End hands the result back or drops
// it. Typed characters and keys end in CalcEd_InsertToken or RemoveRange, which keep tokens and
// cells in step. After an edit CalcEd_UpdateKeypad compiles the strip for syntax only and then
// tries sample tokens at the caret to learn what may follow. Those states in turn decide which
// typed characters are taken.
CalcEditorState g_calcEd;

namespace {

// Spare tokens added at each growth, so that most single insertions need no reallocation.
constexpr int32_t kGrowth = 20;
constexpr int32_t kItemDigitChars = 26;  // "0123456789.()pe": tokens 0 to 14
constexpr int32_t kItemPiChar = 28;      // a character that types pi
constexpr int32_t kItemPiSymbol = 27;    // pi, when the character above is missing
// The position of a character in this string is the operator number handed to Calc_OperatorToken,
// so its order must follow the operator codes.
constexpr int32_t kItemOperatorChars = 29;
constexpr int32_t kItemVariableLetters = 30;  // "xyθr"
// Runs parallel to kUnitTokens: the name loaded from kUnitItems[u] types kUnitTokens[u], so both
// must be changed together.
constexpr int32_t kUnitItems[] = {4, 5, 6, 7};
constexpr CalcToken kUnitTokens[] = {kCalcTokenCentimetres, kCalcTokenInches, kCalcTokenRadians,
                                     kCalcTokenDegrees};
// Only this many leading characters of a function object's label take part in matching typed text.
constexpr int32_t kLabelMatchLength = 20;
constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);

CalcEditorState& S() {
  return g_calcEd;
}

// Functions and calls count as openers because their token includes the "(": "sin" followed by 2
// needs a ")" although no separate parenthesis token is in the strip.
bool OpensGroup(CalcToken t) {
  const CalcToken cls = t & kCalcClassMask;
  return t == kCalcTokenOpen || cls == kCalcTokenFunction || cls == kCalcTokenCall;
}

void FreeCells(int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) {
    if (S().cells[i].markup) Markup_Destroy(S().cells[i].markup);
    // Cleared so that a second pass over the same cell does not destroy its markup again.
    S().cells[i].markup = nullptr;
  }
}

// Makes room for one more token; false when the strip could not grow.
bool EnsureRoom() {
  CalcEditorState& s = S();
  if (s.count < s.capacity) return true;
  const int32_t capacity = s.count + kGrowth;
  void* tokens = s.tokens;
  // The token block has one element more than capacity. ProbeAt writes its probe at the caret,
  // which may equal the count, so that slot must exist even when the strip is full.
  if (!Mem_Realloc(&tokens, sizeof(CalcToken) * static_cast<size_t>(capacity + 1), 0)) {
    return false;
  }
  // Stored before the cells are resized: if that second step fails, the old token pointer is
  // already invalid. Capacity stays at its old value then, which both blocks still satisfy.
  s.tokens = static_cast<CalcToken*>(tokens);
  void* cells = s.cells;
  if (!Mem_Realloc(&cells, sizeof(CalcEdCell) * static_cast<size_t>(capacity), 0)) return false;
  s.cells = static_cast<CalcEdCell*>(cells);
  // FreeCells takes a non-null markup pointer for an owned one, so new cells must start zeroed.
  std::memset(s.cells + s.capacity, 0,
              sizeof(CalcEdCell) * static_cast<size_t>(capacity - s.capacity));
  s.capacity = capacity;
  return true;
}

// Removes the tokens in [from, to) with their cells; an empty or reversed range does nothing. The
// selection is left alone, so callers set it afterwards.
void RemoveRange(int32_t from, int32_t to) {
  CalcEditorState& s = S();
  if (to <= from) return;
  FreeCells(from, to);
  const size_t tail = static_cast<size_t>(s.count - to);
  std::memmove(s.tokens + from, s.tokens + to, sizeof(CalcToken) * tail);
  std::memmove(s.cells + from, s.cells + to, sizeof(CalcEdCell) * tail);
  s.count -= to - from;
  // After the move the old tail still holds copies of markup pointers that now belong to earlier
  // cells. Zeroing them keeps each markup with one owner.
  std::memset(s.cells + s.count, 0, sizeof(CalcEdCell) * static_cast<size_t>(to - from));
}

// The caller made room.
void InsertAt(int32_t at, CalcToken token) {
  CalcEditorState& s = S();
  const size_t tail = static_cast<size_t>(s.count - at);
  std::memmove(s.tokens + at + 1, s.tokens + at, sizeof(CalcToken) * tail);
  std::memmove(s.cells + at + 1, s.cells + at, sizeof(CalcEdCell) * tail);
  s.tokens[at] = token;
  // Overwritten without freeing, because the markup that was here has just moved to the next cell
  // along with its token.
  s.cells[at] = CalcEdCell{};
  ++s.count;
}

// Checks the syntax of the first `count` tokens. With no program or parents passed, Calc_Compile
// builds nothing and ignores which objects value and call tokens name.
int32_t Check(int32_t count) {
  CalcExpression e{S().mode, count, S().tokens};
  int32_t position = 0;
  return Calc_Compile(&e, 0, nullptr, nullptr, nullptr, &position);
}

int32_t CheckAt(int32_t count, int32_t* position) {
  CalcExpression e{S().mode, count, S().tokens};
  return Calc_Compile(&e, 0, nullptr, nullptr, nullptr, position);
}

// The prefix before `at` followed by the probe: 1 when it reads as a whole
// expression, an unclosed one or one that only lacks an operand.
int32_t ProbeAt(int32_t at, CalcToken probe) {
  // Only the prefix counts, so tokens after the caret have no say. With the caret after "2",
  // probing "+" reads "2+", which merely lacks an operand, and gives 1; with the caret after
  // "2.5", a second point is misplaced and gives 0. The slot is overwritten for the check and then
  // restored, so the strip is unchanged on return.
  CalcToken* slot = S().tokens + at;
  const CalcToken saved = *slot;
  *slot = probe;
  const int32_t result = Check(at + 1);
  *slot = saved;
  return result == kCalcErrNone || result == kCalcErrUnclosed || result == kCalcErrMissingOperand
             ? 1
             : 0;
}

// An edit after a move marks the commands of update group 6 for a new
// look.
constexpr int32_t kEditingUpdateGroup = 6;

// Called after an edit. It drops the remembered Up/Down column, since tokens may have shifted, and
// the group is invalidated only on the first edit after a move, not on each one of a run.
void NoteChange() {
  if (S().movedOnly) InteractHook_InvalidateGroup(kEditingUpdateGroup);
  S().movedOnly = 0;
  S().stale = 1;
  S().goalValid = 0;
}

void NoteMove() {
  S().movedOnly = 1;
  S().goalValid = 0;
}

// The group whose state lets the token be typed.
int32_t GroupOfToken(CalcToken token) {
  if (token <= kCalcTokenDigit9) return kCalcKeyDigits;
  if (token == kCalcTokenPoint) return kCalcKeyPoint;
  if (token == kCalcTokenClose) return kCalcKeyClose;
  return kCalcKeyOperand;
}

// The prefix must already be lower case, as CalcEd_HandleChar stores it; only the candidate is
// folded here. Both sides are compared as unsigned bytes because letters above 127 would otherwise
// turn negative where char is signed.
bool StartsWith(const char* candidate, int32_t length, const char* prefix, int32_t prefixLength) {
  if (length < prefixLength) return false;
  for (int32_t i = 0; i < prefixLength; ++i) {
    if (Cp1253_ToLower(static_cast<uint8_t>(candidate[i])) != static_cast<uint8_t>(prefix[i])) {
      return false;
    }
  }
  return true;
}

// The variable's letter as the first character of a prefix.
bool TypeVariable(uint8_t character) {
  CalcEditorState& s = S();
  // The expression type doubles as the index into the letters, so type 0 is typed with "x" and
  // type 2 with "θ". A calculation has no variable and is turned away.
  if (s.mode < 0 || s.mode >= kCalcExprCalculation || !s.keypad[kCalcKeyOperand]) return false;
  char letters[kGroupStringSize];
  const int32_t n = Win_LoadGroupString(kStrFunctionNames, kItemVariableLetters, letters);
  if (s.mode >= n) return false;
  if (Cp1253_ToLower(static_cast<uint8_t>(letters[s.mode])) != character) return false;
  return CalcEd_InsertToken(kCalcTokenVariable) != 0;
}

bool TypeSingle(uint8_t character) {
  CalcEditorState& s = S();
  char text[kGroupStringSize];
  const int32_t digits = Win_LoadGroupString(kStrFunctionNames, kItemDigitChars, text);
  for (int32_t i = 0; i < digits; ++i) {
    if (static_cast<uint8_t>(text[i]) == character) {
      // The position in the string is the token code itself: "7" is found at 7 and "(" at 11.
      const auto token = static_cast<CalcToken>(i);
      if (!s.keypad[GroupOfToken(token)]) return false;
      return CalcEd_InsertToken(token) != 0;
    }
  }
  if (Win_LoadGroupString(kStrFunctionNames, kItemPiChar, text) > 0 ||
      Win_LoadGroupString(kStrFunctionNames, kItemPiSymbol, text) > 0) {
    if (static_cast<uint8_t>(text[0]) == character) {
      return s.keypad[kCalcKeyOperand] && CalcEd_InsertToken(kCalcTokenPi) != 0;
    }
  }
  const int32_t ops = Win_LoadGroupString(kStrFunctionNames, kItemOperatorChars, text);
  for (int32_t i = 0; i < ops; ++i) {
    if (static_cast<uint8_t>(text[i]) != character) continue;
    if (s.keypad[kCalcKeyOperators]) return CalcEd_InsertToken(Calc_OperatorToken(i)) != 0;
    // Where an operand is expected, a minus can still be typed as a sign. It goes in as the
    // ordinary minus token, which the compiler reads as a negation there.
    if (s.keypad[kCalcKeyMinus] && character == '-') return CalcEd_InsertToken(kMinus) != 0;
    return false;
  }
  return false;
}

}  // namespace

// ------------------------------------------------------------ the session

int32_t CalcEd_MovingIndex() {
  return S().anchorEnd ? S().selEnd : S().selStart;
}

// Takes the fixed end first and the moving end second, in either order, and clamps both, so
// callers may pass an index one step outside the strip. Anchor 5 and moving 2 give the range 2 to
// 5 with anchorEnd 0, from which CalcEd_MovingIndex answers 2 again.
void CalcEd_SetSelection(int32_t anchor, int32_t moving) {
  CalcEditorState& s = S();
  anchor = std::clamp(anchor, 0, s.count);
  moving = std::clamp(moving, 0, s.count);
  s.selStart = std::min(anchor, moving);
  s.selEnd = std::max(anchor, moving);
  s.anchorEnd = moving >= anchor ? 1 : 0;
}

void CalcEd_DropMarkup(bool all) {
  CalcEditorState& s = S();
  for (int32_t i = 0; i < s.count; ++i) {
    if (all || s.tokens[i] == kCalcTokenVariable) FreeCells(i, i + 1);
  }
}

// Starts a session and answers 0 if one is open or memory runs out, leaving the state untouched.
// The expression is copied, but `references` is kept as a pointer and may be appended to, so the
// caller's list has to outlive the session. A null expression starts an empty calculation.
int32_t CalcEd_Begin(const CalcExpression* expression, ObjList* references, const char* name,
                     CalcEdDragFn drag) {
  if (S().open) return 0;
  const int32_t count = expression && expression->tokens ? std::max(expression->count, 0) : 0;
  const int32_t capacity = count + kGrowth;
  auto* tokens =
      static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(capacity + 1), 0));
  auto* cells =
      static_cast<CalcEdCell*>(Mem_Alloc(sizeof(CalcEdCell) * static_cast<size_t>(capacity), 0));
  if (!tokens || !cells) {
    Mem_Free(tokens);
    Mem_Free(cells);
    return 0;
  }
  if (count)
    std::memcpy(tokens, expression->tokens, sizeof(CalcToken) * static_cast<size_t>(count));
  std::memset(cells, 0, sizeof(CalcEdCell) * static_cast<size_t>(capacity));
  CalcEditorState& s = S();
  s = CalcEditorState{};
  s.open = true;
  s.mode = expression ? expression->type : kCalcExprCalculation;
  s.tokens = tokens;
  s.cells = cells;
  s.capacity = capacity;
  s.count = count;
  s.references = references;
  s.drag = drag;
  s.lineHeight = 12;
  s.errorPosition = -1;
  s.selStart = s.selEnd = count;
  s.anchorEnd = 1;
  s.movedOnly = 1;
  s.stale = 1;
  s.keypadChanged = 1;
  if (name) {
    // strncpy leaves a name that fills the buffer unterminated, hence the explicit terminator
    // below.
    std::strncpy(s.name, name, kCalcEdNameCapacity - 1);
    s.name[kCalcEdNameCapacity - 1] = '\0';
  }
  CalcEd_UpdateKeypad();
  s.keypadChanged = 1;
  return 1;
}

// Ends the session. With `accepted` null the edits are discarded; otherwise that record gets its
// own copy of the strip and the current mode, and its former tokens are freed. When memory runs
// out it receives an empty expression.
void CalcEd_End(CalcExpression* accepted) {
  CalcEditorState& s = S();
  if (!s.open) return;
  if (accepted) {
    // Close what was left open, as far as the strip can grow.
    bool ok = true;
    // Each round adds one ")" and checks again, so "(2*(3" takes two rounds. Other errors stop the
    // loop at once and the strip is handed over as it stands.
    for (int32_t guard = 0; ok && Check(s.count) == kCalcErrUnclosed && guard <= s.count; ++guard) {
      ok = EnsureRoom();
      if (ok) s.tokens[s.count++] = kCalcTokenClose;
    }
    if (!ok) s.count = 0;
    // The extra byte keeps the request above zero for an empty strip, so a null result means a
    // failed allocation.
    auto* tokens =
        static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(s.count) + 1, 0));
    int32_t count = s.count;
    if (tokens) {
      if (count) std::memcpy(tokens, s.tokens, sizeof(CalcToken) * static_cast<size_t>(count));
    } else {
      count = 0;
    }
    Mem_Free(accepted->tokens);
    accepted->type = s.mode;
    accepted->tokens = tokens;
    accepted->count = count;
  }
  CalcEd_FreePopupItems();
  // Cells past the count hold no markup; the count may have grown above.
  for (int32_t i = 0; i < std::min(s.count, s.capacity); ++i) FreeCells(i, i + 1);
  ObjList_Free(&s.previewParents);
  Mem_Free(s.tokens);
  Mem_Free(s.cells);
  s = CalcEditorState{};
}

void CalcEd_SetDragCallback(CalcEdDragFn drag) {
  S().drag = drag;
}

int32_t CalcEd_IsOpen() {
  return S().open ? 1 : 0;
}

int32_t CalcEd_GetMode() {
  return S().mode;
}

// Switches only between the function types; a calculation keeps its type, and no function can
// become one.
void CalcEd_SetMode(int32_t mode) {
  CalcEditorState& s = S();
  if (!s.open || s.mode == kCalcExprCalculation || mode < kCalcExprYofX ||
      mode >= kCalcExprCalculation || mode == s.mode) {
    return;
  }
  s.mode = mode;
  s.stale = 1;
  // Only the variable is written differently in another mode, so the markup of the other tokens
  // stays usable.
  CalcEd_DropMarkup(false);
  CalcEd_UpdateKeypad();
}

const char* CalcEd_GetName() {
  return S().name;
}

ObjList* CalcEd_References() {
  return S().references;
}

// Replaces the whole strip. `tokens` must not point into the editor's own strip, which growing may
// move. On failure the old strip and its count are kept.
int32_t CalcEd_SetStrip(const CalcToken* tokens, int32_t count) {
  CalcEditorState& s = S();
  if (!s.open || count < 0) return 0;
  const int32_t kept = s.count;
  while (s.capacity < count) {
    // EnsureRoom grows only a strip that looks full, so the count is raised to the capacity for
    // the call. A capacity of 20 reaches 50 tokens by way of 40 and 60.
    s.count = s.capacity;  // grows by the usual rule
    const bool grown = EnsureRoom();
    s.count = kept;
    if (!grown) return 0;
  }
  CalcEd_DropMarkup(true);
  if (count) std::memcpy(s.tokens, tokens, sizeof(CalcToken) * static_cast<size_t>(count));
  s.count = count;
  CalcEd_SetSelection(count, count);
  s.typedLength = 0;
  NoteChange();
  CalcEd_UpdateKeypad();
  return 1;
}

// The pointer is to the live strip, and an edit that makes it grow may invalidate it.
const CalcToken* CalcEd_Tokens(int32_t* count) {
  if (count) *count = S().count;
  return S().tokens;
}

// ------------------------------------------------------------ editing

void CalcEd_GetSelection(int32_t* start, int32_t* end) {
  *start = S().selStart;
  *end = S().selEnd;
}

// Openers minus closers over the whole strip, regardless of order: ")(" gives 0 although neither
// token has a partner. Zero or less means that no further ")" is needed by count.
int32_t CalcEd_ParenBalance() {
  int32_t balance = 0;
  for (int32_t i = 0; i < S().count; ++i) {
    if (OpensGroup(S().tokens[i])) ++balance;
    if (S().tokens[i] == kCalcTokenClose) --balance;
  }
  return balance;
}

// Refreshes the parse status, the error position and the keypad states; call it after a change of
// strip, selection or mode. If no session is open or no room can be made, every group is switched
// off. keypadChanged is only raised here, never cleared, so changes add up until
// CalcEd_GetKeypadState reads them.
void CalcEd_UpdateKeypad() {
  CalcEditorState& s = S();
  int32_t states[kCalcKeypadGroupCount] = {};
  int32_t opening = 0;
  if (s.open && EnsureRoom()) {
    int32_t position = 0;
    const int32_t status = CheckAt(s.count, &position);
    s.parseStatus = status;
    // Unclosed, empty and out-of-memory results point at no wrong token, so they give -1 and
    // nothing is marked.
    s.errorPosition = status == kCalcErrNone || status == kCalcErrUnclosed ||
                              status == kCalcErrEmpty || status == kCalcErrOutOfMemory
                          ? -1
                          : position;
    const int32_t caret = s.selStart;
    // An unclosed strip may be accepted because CalcEd_End adds the missing ")" tokens.
    states[kCalcKeyAccept] = status == kCalcErrNone || status == kCalcErrUnclosed ? 1 : 0;
    states[kCalcKeyBackspace] = caret > 0 ? 1 : 0;
    // An error at or after the caret does not matter here, as the probes read only what precedes
    // it. In "2)3" the error is at index 1: with the caret at 1 the probes decide, with the caret
    // at 3 everything is allowed.
    if ((status == kCalcErrNoPartner || status == kCalcErrMisplaced) && position < caret) {
      // What follows an error cannot be judged: everything may be typed.
      for (int32_t g = kCalcKeyDigits; g <= kCalcKeyUnits; ++g) states[g] = 1;
      opening = 1;
    } else if (status == kCalcErrOutOfMemory) {
      for (int32_t& state : states) state = 0;
      states[kCalcKeyBackspace] = caret > 0 ? 1 : 0;
    } else {
      states[kCalcKeyDigits] = ProbeAt(caret, kCalcTokenDigit0);
      states[kCalcKeyPoint] = ProbeAt(caret, kCalcTokenPoint);
      states[kCalcKeyOperators] = ProbeAt(caret, Calc_OperatorToken(kCalcOpPlus));
      // A minus is allowed wherever an operator is, and also as a sign: after "(" a "+" is
      // misplaced, while "(-" only lacks its operand.
      states[kCalcKeyMinus] = states[kCalcKeyOperators] ? 1 : ProbeAt(caret, kMinus);
      states[kCalcKeyClose] = ProbeAt(caret, kCalcTokenClose);
      states[kCalcKeyOperand] = ProbeAt(caret, kCalcTokenPi);
      opening = states[kCalcKeyOperand];
      states[kCalcKeyUnits] = ProbeAt(caret, kCalcTokenRadians);
    }
  }
  for (int32_t g = 0; g < kCalcKeypadGroupCount; ++g) {
    if (states[g] != s.keypad[g]) s.keypadChanged = 1;
    s.keypad[g] = states[g];
  }
  if (opening != s.opening) s.keypadChanged = 1;
  s.opening = opening;
}

// Replaces the selection with the token and puts the caret behind it. The keypad states are not
// consulted, so callers that want them respected test them first; a token that does not fit still
// goes in and then shows as an error.
int32_t CalcEd_InsertToken(CalcToken token) {
  CalcEditorState& s = S();
  if (!s.open) return 0;
  s.typedLength = 0;
  if (!EnsureRoom()) {
    CalcEd_UpdateKeypad();
    return 0;
  }
  const int32_t start = s.selStart;
  // In "(2)" with the caret before the ")", the balance is 0 and typing ")" only moves the caret.
  // In "((2)" the balance is 1, so a real ")" is inserted.
  if (token == kCalcTokenClose && s.selStart == s.selEnd && start < s.count &&
      s.tokens[start] == kCalcTokenClose && CalcEd_ParenBalance() <= 0) {
    // Typing the ")" that is already there steps over it.
    CalcEd_SetSelection(start + 1, start + 1);
    NoteMove();
    CalcEd_UpdateKeypad();
    return 1;
  }
  // Room was made first, so a failed growth cannot cost the user the selected tokens.
  RemoveRange(start, s.selEnd);
  InsertAt(start, token);
  int32_t caret = start + 1;
  if (OpensGroup(token)) {
    bool onlyClosing = caret < s.count;
    for (int32_t i = caret; i < s.count && onlyClosing; ++i) {
      onlyClosing = s.tokens[i] == kCalcTokenClose;
    }
    // An opener at the end, or with nothing but ")" behind it, gets its partner at once: "(" typed
    // between the two tokens of "()" gives "(())". In front of an operand none is added, since
    // where the group should end is unknown. If there is no room the opener stays alone.
    if ((caret == s.count || (CalcEd_ParenBalance() > 0 && onlyClosing)) && EnsureRoom()) {
      InsertAt(caret, kCalcTokenClose);
    }
  }
  CalcEd_SetSelection(caret, caret);
  NoteChange();
  CalcEd_UpdateKeypad();
  return 1;
}

int32_t CalcEd_InsertTokenAndDraw(CalcToken token, DrawPort* port) {
  const int32_t done = CalcEd_InsertToken(token);
  CalcEd_Relayout(port);
  return done;
}

// Widens the selection start to the run of digits and points around it; if there is none, the
// selection collapses to that place.
void CalcEd_SelectNumberAt() {
  CalcEditorState& s = S();
  auto inNumber = [&](int32_t i) {
    return s.tokens[i] <= kCalcTokenDigit9 || s.tokens[i] == kCalcTokenPoint;
  };
  int32_t from = s.selStart;
  int32_t to = s.selStart;
  while (from > 0 && inNumber(from - 1)) --from;
  while (to < s.count && inNumber(to)) ++to;
  if (from < to && from > 0 && s.tokens[from - 1] == kMinus) {
    // A minus that negates the number belongs to it; after a digit or a
    // point it subtracts.
    const int32_t before = from - 2;
    const CalcToken t = before >= 0 ? s.tokens[before] : CalcToken{0};
    // In "3*-5" the token before the minus is an operator, so "-5" is selected; in "3-5" it is a
    // digit, and only "5" is.
    if (before < 0 || (t & kCalcClassMask) == kCalcTokenOperator || t == kCalcTokenOpen) {
      --from;
    }
  }
  CalcEd_SetSelection(from, to);
  NoteMove();
}

void CalcEd_HandleKey(int32_t key, int32_t shift, DrawPort* port) {
  CalcEditorState& s = S();
  if (!s.open) return;
  const int32_t anchor = s.anchorEnd ? s.selStart : s.selEnd;
  const int32_t moving = CalcEd_MovingIndex();
  const bool empty = s.selStart == s.selEnd;
  // Up and Down read token positions and the strip's bounds, so the layout has to match the tokens
  // before the key is handled.
  CalcEd_Relayout(port);
  switch (key) {
    case kCalcEdKeyLeft:
    case kCalcEdKeyRight: {
      const int32_t step = key == kCalcEdKeyLeft ? -1 : 1;
      if (shift) {
        CalcEd_SetSelection(anchor, moving + step);
      } else if (!empty) {
        // Without shift, an arrow on a selection collapses it to the edge in that direction and
        // does not step further.
        const int32_t edge = step < 0 ? s.selStart : s.selEnd;
        CalcEd_SetSelection(edge, edge);
      } else {
        CalcEd_SetSelection(s.selStart + step, s.selStart + step);
      }
      NoteMove();
      break;
    }
    case kCalcEdKeyHome:
    case kCalcEdKeyEnd: {
      const int32_t to = key == kCalcEdKeyHome ? 0 : s.count;
      CalcEd_SetSelection(shift ? anchor : to, to);
      NoteMove();
      break;
    }
    case kCalcEdKeySelectAll:
      CalcEd_SetSelection(0, s.count);
      NoteMove();
      break;
    case kCalcEdKeyUp:
    case kCalcEdKeyDown: {
      ShortPoint goal = s.goal;
      // The first vertical move starts from the middle of the moving end's line. Later ones
      // continue from the stored goal, so the caret keeps its column across shorter lines.
      if (!s.goalValid) {
        int32_t line = 0;
        int16_t x = 0;
        int16_t y = 0;
        CalcEd_TokenPlace(moving, &line, &x, &y);
        goal.x = x;
        goal.y = static_cast<int16_t>(y + s.lineHeight / 2);
      }
      const int32_t dy = key == kCalcEdKeyUp ? -2 : 2;
      int32_t to = moving;
      // Probes two units at a time until the hit test names another token place. Leaving the strip
      // ends the search and sends the caret to the start or the end.
      for (;;) {
        goal.y = static_cast<int16_t>(goal.y + dy);
        if (goal.y < s.strip.top || goal.y >= s.strip.bottom || s.lineHeight <= 0) {
          to = dy < 0 ? 0 : s.count;
          break;
        }
        const int32_t hit = CalcEd_HitTest(goal);
        if (hit != moving) {
          to = hit;
          break;
        }
      }
      CalcEd_SetSelection(shift ? anchor : to, to);
      // Set directly instead of through NoteMove, which would discard the goal stored next.
      s.movedOnly = 1;
      s.goal = goal;
      s.goalValid = 1;
      break;
    }
    case kCalcEdKeyBackspace:
    case kCalcEdKeyDelete: {
      s.typedLength = 0;
      int32_t from = s.selStart;
      int32_t to = s.selEnd;
      if (empty) {
        if (key == kCalcEdKeyBackspace) --from;
        if (key == kCalcEdKeyDelete) ++to;
      }
      if (from < 0 || to > s.count || from >= to) break;
      const CalcToken removed = s.tokens[from];
      RemoveRange(from, to);
      // Deleting a lone opener also takes the ")" right behind it when it has become surplus: "()"
      // is emptied in one keystroke, whereas "(2)" keeps its ")".
      if (to - from == 1 && OpensGroup(removed) && from < s.count &&
          s.tokens[from] == kCalcTokenClose && CalcEd_ParenBalance() <= 0) {
        RemoveRange(from, from + 1);
      }
      CalcEd_SetSelection(from, from);
      NoteChange();
      break;
    }
    default:
      return;
  }
  CalcEd_UpdateKeypad();
  CalcEd_Relayout(port);
}

// Collects lower-case characters in `typed` until they are the beginning of exactly one name,
// which is then inserted whole. A variable letter at the start of a name wins over any match. When
// nothing matches, the latest character is tried on its own and *continues becomes 0, so "5" after
// an unfinished name still types a digit.
int32_t CalcEd_HandleChar(uint8_t character, int32_t* continues, DrawPort* port) {
  CalcEditorState& s = S();
  *continues = 1;
  if (!s.open) return 0;
  if (s.typedLength >= kCalcEdTypedCapacity) s.typedLength = 0;
  const uint8_t lower = Cp1253_ToLower(character);
  s.typed[s.typedLength++] = static_cast<char>(lower);
  s.typed[s.typedLength] = '\0';
  int32_t done = 0;
  if (s.typedLength == 1 && TypeVariable(lower)) {
    done = 1;
  } else {
    int32_t matches = 0;
    CalcToken match = 0;
    char text[kGroupStringSize];
    // Counts the candidates that begin with the typed text and remembers the last one, so `match`
    // is meaningful only when exactly one was found. Strings that failed to load have length 0 and
    // are skipped.
    auto consider = [&](const char* candidate, int32_t length, CalcToken token) {
      if (length > 0 && StartsWith(candidate, length, s.typed, s.typedLength)) {
        ++matches;
        match = token;
      }
    };
    if (s.keypad[kCalcKeyOperand]) {
      for (int32_t f = 0; f < kCalcFunctionCount; ++f) {
        consider(text, Win_LoadGroupString(kStrFunctionNames, f, text), Calc_FunctionToken(f));
      }
      uint16_t n = 0;
      auto** items = s.references && *s.references
                         ? reinterpret_cast<SketchObject**>(ObjList_Items(*s.references, &n))
                         : nullptr;
      for (uint16_t i = 0; i < n; ++i) {
        if (!items[i] || !Obj_ClassIsA(items[i]->objClass, kClassFunction)) continue;
        int32_t length = 0;
        const char* label = Label_GetText(items[i], 0, &length);
        if (label) {
          // The token carries the object's index in the reference list; Calc_Compile turns it into
          // a parent index when it builds.
          consider(label, std::min(length, kLabelMatchLength),
                   static_cast<CalcToken>(kCalcTokenCall + i));
        }
      }
    }
    if (s.keypad[kCalcKeyUnits]) {
      for (size_t u = 0; u < std::size(kUnitItems); ++u) {
        consider(text, Win_LoadGroupString(kStrValueWords, kUnitItems[u], text), kUnitTokens[u]);
      }
    }
    if (matches == 1) {
      done = CalcEd_InsertToken(match);
    } else if (matches > 1) {
      // Several names are still possible. The character is entered now if it also stands for a
      // token by itself; otherwise the text is kept and the next character narrows the choice.
      done = TypeSingle(lower) ? 1 : 0;
      // A character of its own does not end the name being typed.
      if (done) s.typedLength = 0;
    } else {
      s.typed[0] = static_cast<char>(lower);
      s.typed[1] = '\0';
      s.typedLength = 1;
      *continues = 0;
      done = TypeVariable(lower) || TypeSingle(lower) ? 1 : 0;
      if (!done) {
        // Keep the letter: it may begin a name.
        s.typed[0] = static_cast<char>(lower);
        // An attempted insertion may have reset the length, so it is set again.
        s.typedLength = 1;
      }
    }
  }
  CalcEd_Relayout(port);
  return done;
}

// Reading clears the changed flag, so a single reader should own it: a second call without an
// update in between answers 0.
int32_t CalcEd_GetKeypadState(int32_t states[kCalcKeypadGroupCount], int32_t* opening) {
  std::memcpy(states, S().keypad, sizeof S().keypad);
  *opening = S().opening;
  const int32_t changed = S().keypadChanged;
  S().keypadChanged = 0;
  return changed;
}

int32_t CalcEd_GetParseStatus(int32_t* status) {
  *status = S().parseStatus;
  return S().stale;
}

int32_t CalcEd_ErrorPosition() {
  return S().errorPosition;
}

// Inserts a value or call token for the object, adding it to the reference list unless it is
// already there. If the insertion then fails the object stays listed, which does no harm to the
// result: building takes as parents only the objects that tokens name.
int32_t CalcEd_InsertReference(SketchObject* object) {
  CalcEditorState& s = S();
  if (!s.open || !object || !s.references) return 0;
  int32_t index = ObjList_IndexOf(*s.references, object);
  if (index < 0) {
    if (!ObjList_Append(s.references, object)) return 0;
    index = ObjList_IndexOf(*s.references, object);
  }
  // The index shares the token with the class bits, so a larger one would change the token's
  // class.
  if (index < 0 || index > kCalcMaxIndex) return 0;
  const bool function = Obj_ClassIsA(object->objClass, kClassFunction);
  const CalcToken token =
      static_cast<CalcToken>((function ? kCalcTokenCall : kCalcTokenValue) + index);
  return CalcEd_InsertToken(token);
}
