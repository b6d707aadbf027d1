// Typesetting calculator programs as markup.
#include "measure/calc_typeset.h"

#include <charconv>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "measure/calc.h"
#include "platform/strings.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"

namespace {

// Turns a calculator program, stored in postfix order, into a markup tree by walking back from its
// last word. Typeset looks at the class of one word and hands it to a builder, and the builders
// for operators, functions and calls return to Typeset for their operands. Each builder puts its
// node inside the given parent, and a null result travels up so that the enclosing builders
// destroy what they had made. The shared g_MarkupInlineLevel decides between drawn forms such as
// fractions and forms written in a row, so recursion must leave it as it found it.
// Markup_TypesetExpression adds an optional name and normalises the finished row.
constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
constexpr CalcToken kOver = Calc_OperatorToken(kCalcOpDivide);
constexpr CalcToken kPower = Calc_OperatorToken(kCalcOpPower);
constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);

// Constant compares stored values with these by ==, so only exactly this double is shown as the
// symbol; 3.14159 stays a number.
constexpr double kCalcPi = 3.1415926535898;
constexpr double kCalcE = 2.7182818284591;

constexpr int32_t kSymbolDot = 215;
constexpr int32_t kSymbolPi = 0x70;
// Group 14: the plain name of the square root, the typeset function names
// and the connection of a function's name to its expression.
constexpr int32_t kItemSqrtName = 7;
// Base of a run indexed by function number: Function loads item 13 + f, so these strings must keep
// the order of the function indices.
constexpr int32_t kItemTypesetNames = 13;
// Indexed by variable mode, so modes 0 to 3 use items 47 to 50.
constexpr int32_t kItemNameConnection = 47;
// Levels at which powers and roots are still set as scripts and radicals.
constexpr int32_t kDeepestScriptLevel = 2;
// Digits of "%g".
constexpr int32_t kShownDigits = 6;

// What stays the same through one recursion. The pointers are borrowed and must outlive the call.
// The constants come without a count, so the words must hold indices that fit the array.
struct Typesetter {
  const CalcToken* words;
  int32_t variableMode;
  SketchObject* const* parents;
  uint32_t parentCount;
  const double* constants;
};

// Keeps the inline level across a recursion and restores it.
struct LevelScope {
  // Initialised before the constructor body runs, so it holds the level from before any raise.
  int32_t saved = g_MarkupInlineLevel;
  explicit LevelScope(bool raise) {
    if (raise) ++g_MarkupInlineLevel;
  }
  // Runs on early returns as well, so a failed operand cannot leave the level raised for its
  // siblings.
  ~LevelScope() { g_MarkupInlineLevel = saved; }
};

// Accepts a parse that gave warnings but not a worse result, and destroys a tree that came with a
// failure. Without a parent the tree is returned unattached and belongs to the caller.
MarkupNode* ParseInto(const char* text, MarkupNode* parent) {
  MarkupReadOptions options = {};
  MarkupNode* tree = nullptr;
  if (Markup_ParseString(&tree, text, &options) > kMarkupReadWarning || !tree) {
    if (tree) Markup_Destroy(tree);
    return nullptr;
  }
  if (parent) Markup_AppendChild(parent, tree);
  return tree;
}

MarkupNode* ParseGroupItem(int32_t item, MarkupNode* parent) {
  char text[kGroupStringSize];
  // A missing or empty string counts as a failure, which makes the caller give up its whole row.
  if (Win_LoadGroupString(kStrFunctionNames, static_cast<uint16_t>(item), text) <= 0) {
    return nullptr;
  }
  return ParseInto(text, parent);
}

MarkupNode* NumberText(double value, MarkupNode* parent) {
  char text[40];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, kShownDigits);
  return Markup_NewText(parent, text, static_cast<int32_t>(result.ptr - text));
}

SketchObject* ParentAt(const Typesetter& t, int32_t index) {
  // The sign is tested before the cast, since a negative index would turn into a large unsigned
  // one. An index past the end gives null, which callers treat as a failure.
  return index >= 0 && static_cast<uint32_t>(index) < t.parentCount ? t.parents[index] : nullptr;
}

bool IsBinary(CalcToken word) {
  // Relies on the binary operators having indices below kCalcOpNegate.
  return (word & kCalcClassMask) == kCalcWordOperator && (word & kCalcIndexMask) < kCalcOpNegate;
}

// Whether the word's node needs parentheses under the enclosing operator:
// by precedence, and for the operand of an operator under itself that does
// not associate.
bool NeedsParens(CalcToken word, CalcToken enclosing, bool right) {
  // Zero means that no operator stands directly above, or that a fence, fraction bar or script
  // already separates the operand.
  if (enclosing == 0) return false;
  if (Calc_NeedsParens(word, enclosing)) return true;
  if (word != enclosing) return false;
  // a-(b-c) keeps its parentheses because the inner "-" is the right operand; (a-b)-c is written
  // a-b-c.
  if (enclosing == kMinus || enclosing == kOver) return right;
  // The other way round for powers: (a^b)^c keeps its parentheses, while a^(b^c) can do without.
  return enclosing == kPower && !right;
}

// Measurements whose generated names read without brackets.
bool NameNeedsNoBrackets(SketchObject* object) {
  if (object->kind != kKindMeasurement) return false;
  // Any other caption mode loses the exemption, even for the types listed below.
  if (Obj_KindRecord<MeasureObject>(object)->value.captionMode != 0) return false;
  const int32_t type = object->type;
  return type == kTypeLength || type == kTypeDistance || type == kTypeAngle ||
         type == kTypeArcAngle || type == kTypeRatio;
}

// Declared ahead because the builders below and Typeset call each other.
MarkupNode* Typeset(const Typesetter& t, int32_t position, MarkupNode* parent, CalcToken enclosing,
                    bool right);

// A function's argument inside a fence or radical.
MarkupNode* Fenced(const Typesetter& t, int32_t position, int32_t kind, MarkupNode* parent) {
  MarkupNode* fence = Markup_NewNode(kind, parent, 0);
  if (!fence) return nullptr;
  // In postfix order the argument ends just before the function word. It is set with no enclosing
  // operator, since the fence already groups it and a second pair of parentheses would be
  // redundant.
  if (!Typeset(t, position - 1, fence, 0, false)) {
    Markup_Destroy(fence);
    return nullptr;
  }
  return fence;
}

// Sets the function word at the position together with its argument. Square root and absolute
// value have drawn forms of their own; the others become a row of a parsed name followed by a
// parenthesis fence.
MarkupNode* Function(const Typesetter& t, int32_t position, MarkupNode* parent) {
  const CalcToken word = t.words[position];
  const int32_t f = word & kCalcIndexMask;
  if (f >= kCalcFunctionCount) return nullptr;
  if (f == kCalcFnSqrt) {
    // Decided before the level is raised. From level 1, three nested roots meet levels 1, 2 and 3:
    // the first two are radicals and the innermost is written by name.
    const bool radical = g_MarkupInlineLevel <= kDeepestScriptLevel;
    // Lives to the end of this branch, so the argument of the written-out form is set at the
    // raised level too. At level 0 nothing is raised, and roots may nest as radicals without
    // limit.
    LevelScope level(g_MarkupInlineLevel > 0);
    if (radical) return Fenced(t, position, kMarkupRadical, parent);
    MarkupNode* row = Markup_NewNode(kMarkupRow, parent, 0);
    char name[kGroupStringSize];
    const int32_t n = Win_LoadGroupString(kStrFunctionNames, kItemSqrtName, name);
    if (!row || !Markup_NewText(row, name, n > 0 ? n : 0) ||
        !Fenced(t, position, kMarkupParens, row)) {
      if (row) Markup_Destroy(row);
      return nullptr;
    }
    return row;
  }
  if (f == kCalcFnAbs) return Fenced(t, position, kMarkupBars, parent);
  MarkupNode* row = Markup_NewNode(kMarkupRow, parent, 0);
  // The order of the tests is the order of the row's children: name first, then the argument.
  if (!row || !ParseGroupItem(kItemTypesetNames + f, row) ||
      !Fenced(t, position, kMarkupParens, row)) {
    if (row) Markup_Destroy(row);
    return nullptr;
  }
  return row;
}

// The word's index picks the called function among the parents. Its label is followed by the
// argument in a fence, and an index without a parent fails the whole call.
MarkupNode* Call(const Typesetter& t, int32_t position, MarkupNode* parent) {
  SketchObject* called = ParentAt(t, t.words[position] & kCalcIndexMask);
  if (!called) return nullptr;
  MarkupNode* row = Markup_NewNode(kMarkupRow, parent, 0);
  if (!row || !Markup_BuildObjectLabel(called, row, -1, g_MarkupInlineLevel > 0) ||
      !Fenced(t, position, kMarkupParens, row)) {
    if (row) Markup_Destroy(row);
    return nullptr;
  }
  return row;
}

MarkupNode* Value(const Typesetter& t, CalcToken word, MarkupNode* parent) {
  SketchObject* object = ParentAt(t, word & kCalcIndexMask);
  if (!object) return nullptr;
  MarkupNode* label = Markup_BuildObjectLabel(object, parent, -1, g_MarkupInlineLevel > 0);
  // Depends on how the label reads, not on the operator above it, so a compound label is bracketed
  // even when it stands alone.
  if (label && Markup_NeedsBrackets(label) && !NameNeedsNoBrackets(object)) {
    return Markup_Parenthesize(label);
  }
  return label;
}

MarkupNode* Constant(const Typesetter& t, CalcToken word, MarkupNode* parent) {
  const CalcToken cls = word & kCalcClassMask;
  const int32_t index = word & kCalcIndexMask;
  // With a variable mode of 0 to 3, constant 0 is the function's variable and its stored value is
  // ignored. With another mode the same slot is an ordinary number.
  if (cls == kCalcWordConstant && index == 0 && t.variableMode >= 0 && t.variableMode <= 3) {
    return ParseInto(LabelTemplateTable[kLabelTemplateVariableX + t.variableMode], parent);
  }
  const double value = t.constants[index];
  if (cls == kCalcWordConstant) {
    if (value == kCalcPi) {
      MarkupNode* symbol = Markup_NewNode(kMarkupSymbol, parent, 0);
      if (symbol) Markup_SetSymbol(symbol, kSymbolPi);
      return symbol;
    }
    if (value == kCalcE) return Markup_NewText(parent, "e", 1);
    return NumberText(value, parent);
  }
  // The current sketch's units win over the program-wide preferences when there is a sketch.
  const DisplayPrefs& display = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  MarkupNode* row = Markup_NewNode(kMarkupRow, parent, 0);
  if (!row) return nullptr;
  bool ok = false;
  if (cls == kCalcWordAngle) {
    // The stored angle is converted to the display unit before printing, so the number and the
    // suffix after it agree.
    ok = NumberText(Geom_ToSketchAngleUnit(value, 1, display.angleUnit), row) &&
         Markup_BuildUnitSuffix(1, 0, row, 0);
  } else {
    double pixelsPerUnit[kGeomDistanceUnitCount];
    // Converting a distance depends on the screen resolution, so the factors are fetched here for
    // each distance constant.
    Geom_PixelsPerUnit(g_Prefs.resolution, pixelsPerUnit);
    ok = NumberText(Geom_ToSketchDistanceUnit(value, display.distanceUnit, pixelsPerUnit), row) &&
         Markup_BuildUnitSuffix(0, 1, row, 0);
  }
  if (!ok) {
    Markup_Destroy(row);
    return nullptr;
  }
  return row;
}

MarkupNode* Unary(const Typesetter& t, int32_t position, MarkupNode* parent, CalcToken enclosing,
                  bool right) {
  const CalcToken word = t.words[position];
  MarkupNode* row = Markup_NewNode(kMarkupRow, parent, 0);
  // The operand gets the negation as its enclosing operator. The side passed with it has no
  // effect, because NeedsParens looks at the side only under "-", "/" and "^".
  if (!row || !Markup_OperatorText(word, t.variableMode, row) ||
      !Typeset(t, position - 1, row, word, true)) {
    if (row) Markup_Destroy(row);
    return nullptr;
  }
  // Done last, so that the parentheses take in the sign as well as the operand.
  return NeedsParens(word, enclosing, right) ? Markup_Parenthesize(row) : row;
}

// Finds both operands of the operator, picks a fraction, superscript or row as container, and
// fills it left to right.
MarkupNode* Binary(const Typesetter& t, int32_t position, MarkupNode* parent, CalcToken enclosing,
                   bool right) {
  const CalcToken word = t.words[position];
  const int32_t rightEnd = position - 1;
  // The right operand ends just before the operator, and its length leads to the end of the left
  // one. For a b c * - the root is word 4, the right operand ends at 3 with length 3, and the left
  // ends at 0.
  const int32_t length = Simplify_SubexprLength(t.words, rightEnd);
  if (length == 0) return nullptr;
  const int32_t leftEnd = rightEnd - length;
  const int32_t level = g_MarkupInlineLevel;
  int32_t kind = kMarkupRow;
  if (word == kOver && level == 0) kind = kMarkupFraction;
  // Fractions need level 0, but superscripts go on to level 2; beyond that the power stays a row
  // with "^".
  if (word == kPower && level <= kDeepestScriptLevel) kind = kMarkupSuper;
  MarkupNode* container = Markup_NewNode(kind, parent, 0);
  if (!container) return nullptr;
  const bool row = kind == kMarkupRow;
  // A fraction or superscript separates its operands by layout, so they are set as if nothing
  // enclosed them.
  const CalcToken operandEnclosing = row ? word : 0;
  bool ok;
  {
    // Opened before the left operand, so the base is set at the raised level along with the
    // exponent.
    LevelScope scope(kind == kMarkupSuper && level > 0);
    MarkupNode* left = Typeset(t, leftEnd, container, operandEnclosing, false);
    ok = left != nullptr;
    // In a superscript the base was set with no enclosing operator, so a base such as a+b gets its
    // parentheses here. In a row the base may already have them from its own builder; the second
    // test prevents a double pair.
    if (ok && word == kPower && Markup_NeedsBrackets(left) &&
        !(row && NeedsParens(t.words[leftEnd], word, false))) {
      ok = Markup_Parenthesize(left) != nullptr;
    }
    if (ok && row) {
      if (word == kTimes) {
        MarkupNode* dot = Markup_NewNode(kMarkupSymbol, container, 0);
        if (dot) Markup_SetSymbol(dot, kSymbolDot);
        ok = dot != nullptr;
      } else {
        ok = Markup_OperatorText(word, t.variableMode, container) != nullptr;
      }
    }
    ok = ok && Typeset(t, rightEnd, container, operandEnclosing, true) != nullptr;
  }
  if (!ok) {
    Markup_Destroy(container);
    return nullptr;
  }
  return NeedsParens(word, enclosing, right) ? Markup_Parenthesize(container) : container;
}

MarkupNode* Typeset(const Typesetter& t, int32_t position, MarkupNode* parent, CalcToken enclosing,
                    bool right) {
  // Reached when a malformed program runs out of words for its operands.
  if (position < 0) return nullptr;
  // Raises nothing; it only puts the level back on return, whatever the operand did to it.
  const LevelScope keep(false);
  const CalcToken word = t.words[position];
  switch (word & kCalcClassMask) {
    case kCalcWordOperator:
      if (word == kNegate) return Unary(t, position, parent, enclosing, right);
      return IsBinary(word) ? Binary(t, position, parent, enclosing, right) : nullptr;
    case kCalcWordFunction:
      return Function(t, position, parent);
    case kCalcWordCall:
      return Call(t, position, parent);
    case kCalcWordValue:
      return Value(t, word, parent);
    case kCalcWordConstant:
    case kCalcWordAngle:
    case kCalcWordDistance:
      return Constant(t, word, parent);
    default:
      return nullptr;
  }
}

}  // namespace

MarkupNode* Markup_TypesetTokens(const CalcToken* words, int32_t position, MarkupNode* parent,
                                 int32_t variableMode, SketchObject* const* parents,
                                 uint32_t parentCount, const double* constants,
                                 CalcToken parentOperator) {
  const Typesetter t = {words, variableMode, parents, parentCount, constants};
  // The root counts as a left operand: under a parent "-" a root "-" gets no parentheses, but
  // under a parent "^" a root "^" does.
  return Typeset(t, position, parent, parentOperator, false);
}

MarkupNode* Markup_OperatorText(CalcToken word, int32_t variableMode, MarkupNode* parent) {
  char text[kGroupStringSize];
  const int32_t n = Calc_TokenText(word, variableMode, text, sizeof text, 0);
  return Markup_NewText(parent, text, n);
}

MarkupNode* Markup_Parenthesize(MarkupNode* node) {
  if (g_MarkupInlineLevel == 0) {
    MarkupNode* fence = Markup_NewNode(kMarkupParens, nullptr, 0);
    if (!fence) return nullptr;
    // The fence is made without a parent and takes the node's place in the tree, so callers must
    // go on with the returned node.
    Markup_WrapInParent(node, fence);
    return fence;
  }
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row || !Markup_NewText(row, "(", 1)) {
    if (row) Markup_Destroy(row);
    return nullptr;
  }
  // Made before the tree is touched, so that running out of memory leaves the node where it was.
  // It stays unattached because the node must come between the two parentheses.
  MarkupNode* close = Markup_NewText(nullptr, ")", 1);
  if (!close) {
    Markup_Destroy(row);
    return nullptr;
  }
  // The row takes over the node's place first; only then can the node move inside the row without
  // losing that place.
  if (node->parent) Markup_ReplaceChild(node->parent, node, row);
  Markup_AppendChild(row, node);
  Markup_AppendChild(row, close);
  Markup_MarkDirty(row);
  return row;
}

MarkupNode* Markup_TypesetExpression(int32_t variableMode, SketchObject* const* parents,
                                     uint32_t parentCount, const CalcProgram* program,
                                     const char* name, MarkupNode* parent) {
  if (!program || program->wordCount <= 0 || !program->words) return nullptr;
  // Built without a parent, so a failure can destroy it without having touched the caller's tree.
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  bool ok = true;
  if (name) {
    MarkupNode* label = Markup_NewLabelText(name, static_cast<int32_t>(std::strlen(name)), -1);
    ok = label != nullptr;
    if (ok) Markup_AppendChild(row, label);
    // A name makes sense only with a variable, so a named expression with a mode outside 0 to 3
    // fails as a whole.
    ok = ok && variableMode >= 0 && variableMode <= 3 &&
         ParseGroupItem(kItemNameConnection + variableMode, row) != nullptr;
  }
  ok = ok && Markup_TypesetTokens(program->words, program->wordCount - 1, row, variableMode,
                                  parents, parentCount, program->constants, 0) != nullptr;
  if (!ok) {
    Markup_Destroy(row);
    return nullptr;
  }
  // Normalising may answer a different node, so the row must not be used after this.
  MarkupNode* tree = Markup_Normalise(row, nullptr);
  if (parent && tree) Markup_AppendChild(parent, tree);
  return tree;
}

MarkupNode* Markup_TypesetObjectExpression(SketchObject* object, MarkupNode* parent) {
  if (!object || object->kind != kKindCalculation) return nullptr;
  const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
  uint16_t count = 0;
  // The program's value and call words index this same array, so it is passed on in the object's
  // own order.
  SketchObject** parents = Obj_Parents(object, &count);
  return Markup_TypesetExpression(calc->expressionType, parents, count, &calc->program, nullptr,
                                  parent);
}
