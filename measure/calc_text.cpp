// An expression as plain text, a function's name, and the value texts a
// function offers captions.
#include <cstring>

#include "engine/base/text_style.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/label_block.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/values/value_caption.h"
#include "platform/strings.h"
#include "text/labels.h"
#include "text/markup_objects.h"

namespace {

// Group 14 item written between an approximate derivative and its source.
constexpr int32_t kItemApproxDerivative = 46;

// A text built piece by piece into a buffer of `capacity` bytes (or only
// counted): what does not fit is counted and left out.
struct TextOut {
  // Null when the text is only to be counted.
  char* buffer;
  int32_t capacity;
  // Length of the whole text so far, including what did not fit, so it can exceed the capacity.
  int32_t length = 0;

  // One byte is kept back for the NUL. With a capacity of 8 and 5 bytes written, adding 4 copies 2
  // and leaves length at 9; later pieces find no room and are only counted.
  void Add(const char* text, int32_t count) {
    if (buffer && count > 0) {
      const int32_t room = capacity - 1 - length;
      if (room > 0)
        std::memcpy(buffer + length, text, static_cast<size_t>(count < room ? count : room));
    }
    length += count > 0 ? count : 0;
  }
  void Add(const char* text) { Add(text, static_cast<int32_t>(std::strlen(text))); }
  void Terminate() {
    // A text that was cut gets its NUL in the last byte of the buffer, any other right after its
    // end.
    if (!buffer || capacity <= 0) return;
    buffer[length < capacity - 1 ? length : capacity - 1] = 0;
  }
};

// True for the types below the calculation's, those that have a variable and a name to call them
// by.
bool IsFunctionForm(int32_t type) {
  return type >= kCalcExprYofX && type < kCalcExprCalculation;
}

// The label a text names an object by.
const char* LabelOf(SketchObject* object, int32_t* length) {
  return Label_GetText(object, kLabelStateComposed, length);
}

void AddName(TextOut& out, SketchObject* object, int32_t form) {
  int32_t length = 0;
  const char* label = LabelOf(object, &length);
  out.Add(label, length);
  if (form == kCalcNameLabel) return;
  out.Add("(");
  if (form == kCalcNameOpen) return;
  char variable[kGroupStringSize];
  // An object of another kind has no expression type to read, so its variable is that of
  // kCalcExprYofX.
  const int32_t type = object->kind == kKindCalculation
                           ? Obj_KindRecord<CalcObject>(object)->expressionType
                           : kCalcExprYofX;
  out.Add(variable, Calc_TokenText(kCalcTokenVariable, type, variable, sizeof variable, 0));
  out.Add(")");
}

void AddTokens(TextOut& out, SketchObject* object) {
  const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
  uint16_t parentCount = 0;
  SketchObject** parents = Obj_Parents(object, &parentCount);
  for (int32_t t = 0; t < calc->tokenCount; ++t) {
    const CalcToken token = calc->tokens[t];
    const CalcToken cls = token & kCalcClassMask;
    const int32_t index = token & kCalcIndexMask;
    if (cls == kCalcTokenValue || cls == kCalcTokenCall) {
      // A token whose parent is absent is left out of the text; the rest of the strip is still
      // written.
      SketchObject* referenced = index < parentCount ? parents[index] : nullptr;
      if (!referenced) continue;
      if (cls == kCalcTokenCall) {
        // Only the name and "(" are written. The argument and the closing parenthesis are tokens
        // of their own further on.
        AddName(out, referenced, kCalcNameOpen);
        continue;
      }
      int32_t length = 0;
      const char* label = LabelOf(referenced, &length);
      // Keeps the reading right: a value labelled a+b after 2* reads 2*(a+b), not 2*a+b.
      const bool parens = Calc_TextNeedsParens(label, length) != 0;
      if (parens) out.Add("(");
      out.Add(label, length);
      if (parens) out.Add(")");
      continue;
    }
    char text[kGroupStringSize + 2];
    // The last argument asks for the "(" after a built-in function's name, because its token
    // stands for both.
    out.Add(text, Calc_TokenText(token, calc->expressionType, text, sizeof text, 1));
  }
}

const ValueTextTable kFunctionValueTexts = {
    Obj_MethodTrue,
    Obj_MethodThree,
    Obj_ValueFlagsOnReset,
    Calc_FunctionTextMarkup,
};

}  // namespace

int32_t Calc_TextNeedsParens(const char* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    // The NUL test is needed because strchr also finds the terminator of its search string, so a
    // NUL byte in the text would count as an operator.
    if (text[i] && std::strchr("+-^*/ ", text[i])) return 1;
  }
  return 0;
}

int32_t Calc_FunctionNameText(SketchObject* object, int32_t form, char* buffer, int32_t capacity) {
  TextOut out{buffer, capacity};
  AddName(out, object, form);
  out.Terminate();
  // Does not count the NUL, unlike Calc_ExpressionText: f(x) answers 4 here.
  return out.length;
}

int32_t Calc_ExpressionText(SketchObject* object, int32_t capacity, char* buffer,
                            int32_t withoutName) {
  // A null object, or one of another kind, gives the empty text and the answer 1.
  TextOut out{buffer, capacity};
  if (object && object->kind == kKindCalculation) {
    const int32_t type = Obj_KindRecord<CalcObject>(object)->expressionType;
    const bool approximate = Obj_ClassIsA(object->objClass, kClassApproxDerivative) != 0;
    // The name comes first in both branches below. An ordinary function then adds its own "=",
    // while the derivative's loaded words are added as they are.
    if (IsFunctionForm(type) && !withoutName) AddName(out, object, kCalcNameWithVariable);
    if (IsFunctionForm(type) && approximate) {
      // Its expression is the difference quotient; it reads as what it is.
      char words[kGroupStringSize];
      const int32_t n = Win_LoadGroupString(kStrFunctionNames, kItemApproxDerivative, words);
      int32_t skip = 0;
      // Without the name there is nothing for its "=" to follow.
      while (withoutName && skip < n && (words[skip] == '=' || words[skip] == ' ')) ++skip;
      out.Add(words + skip, n - skip);
      // Parent 0 is the function the derivative was taken from. Without it the text ends after the
      // words.
      if (SketchObject* source = Obj_Parent(object, 0)) {
        AddName(out, source, kCalcNameWithVariable);
      }
    } else {
      if (IsFunctionForm(type) && !withoutName) out.Add("=");
      AddTokens(out, object);
    }
  }
  out.Terminate();
  // Counts the NUL, so the answer is the capacity that holds the whole text: f(x)=x+1 has 8
  // characters and answers 9. A caller can count with a null buffer first and then allocate that.
  return out.length + 1;
}

const ValueTextTable* Calc_ValueTextProvider(SketchObject* object) {
  const int32_t type = Obj_KindRecord<CalcObject>(object)->expressionType;
  return IsFunctionForm(type) ? &kFunctionValueTexts : Measure_ValueTextProvider(object);
}

MarkupNode* Calc_FunctionTextMarkup(SketchObject* object, int32_t mode, int32_t* dropFonts,
                                    int32_t* oneRow, int32_t* styled, TextStyle* style,
                                    int32_t* owned) {
  constexpr int32_t kPlain = 0;
  constexpr int32_t kLabel = 2;
  *dropFonts = mode == kPlain || mode == kLabel ? 1 : 0;
  *styled = *dropFonts ? 0 : 1;
  *oneRow = 0;
  *owned = mode == kLabel ? 1 : 0;
  *style = object->textStyle;
  // Built anew at each call, hence `owned` is 1 and the caller releases it.
  if (mode == kLabel) return Markup_BuildObjectLabel(object, nullptr, -1, 0);
  // The tree Calc_ComputeFunction keeps in the object. The caller must not release it, and gets
  // null if none has been built.
  return Obj_KindRecord<CalcObject>(object)->value.text.caption;
}
