// The number of a value object in its value slot of markup nodes, the
// standalone value tree, and the conversion of a tree's text between text
// encodings.
#include <cmath>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "platform/services.h"
#include "text/charset.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"

namespace {

constexpr double kLargeValue = 1000000.0;
constexpr int32_t kGeneralThresholdPrecision = 6;

// The alternatives of a value: times ten to an exponent, and infinity. "P"
// marks the alternatives node, "E" the exponent's text run.
constexpr char kAlternativesTemplate[] = "<%'P<?2<+<H<!d7><T2x10>><%6xE<T0x>>><!A5>>'>";

// What the template reader hands back to ResolveValuePart through options.user. The number sits at
// word, the alternatives node at word + 1 and the exponent's text run at word + 2, so the list
// needs capacity for three slots from word on.
struct SlotWords {
  ObjList slots;
  uint32_t word;
};

MarkupNode* Word(ObjList slots, uint32_t word) {
  return static_cast<MarkupNode*>(ObjList_At(slots, word));
}

// A store past the current count grows the list and fills the gap with null, so the skipped slots
// read as empty. With count 1, a store at 2 nulls slot 1 and sets the count to 3. A word at or
// past the capacity is dropped without notice.
void SetWord(ObjList slots, uint32_t word, MarkupNode* node) {
  uint16_t count = 0;
  const uint16_t capacity = ObjList_GetCount(slots, &count);
  if (word >= capacity) return;
  if (word >= count) {
    void** items = ObjList_Data(slots);
    for (uint32_t i = count; i < word; ++i) items[i] = nullptr;
    ObjList_SetCount(slots, static_cast<uint16_t>(word + 1));
  }
  ObjList_Data(slots)[word] = node;
}

bool WritesZeroEmpty(int32_t context) {
  return context == kValueAddedTerm;
}

bool UnitAsSign(int32_t context) {
  return context == kValueCoefficient || context == kValueAddedCoefficient;
}

bool ExplicitPlus(int32_t context) {
  return context == kValueAddedTerm || context == kValueAddedCoefficient;
}

double NegativeZeroThreshold(int32_t precision) {
  return -0.5 * std::pow(10.0, -precision);
}

void SetText(MarkupNode* node, const char* text) {
  if (node) Markup_SetText(node, text);
}

// "1.23" with the locale's separator in place of the point.
void Localise(char* text) {
  if (char* point = std::strchr(text, '.')) *point = Win_DecimalSeparator();
}

// Called by the markup reader for a named part of the template. The name's first letter picks the
// slot and the rest is parsed as an element; a code above kMarkupReadWarning leaves the slot as it
// was.
int32_t ResolveValuePart(MarkupNode** out, const char* name, size_t length, MarkupNode* parent,
                         const MarkupReadOptions* options) {
  *out = nullptr;
  if (length == 0) return kMarkupReadSyntax;
  const auto* words = static_cast<const SlotWords*>(options->user);
  MarkupReader reader = {name + 1, name + length};
  MarkupNode* node = nullptr;
  const int32_t code = Markup_ParseElement(&node, &reader, parent, options);
  if (code > kMarkupReadWarning) return code;
  SetWord(words->slots, words->word + (name[0] == 'P' ? 1 : 2), node);
  *out = node;
  return code;
}

}  // namespace

int32_t Fmt_NewValueNode(ObjList slots, uint32_t word, MarkupNode* parent, MarkupNode** node) {
  *node = Markup_NewNode(kMarkupText, parent, 0);
  if (!*node) return 0;
  SetWord(slots, word, *node);
  return 1;
}

int32_t Fmt_BuildValueAlternatives(ObjList slots, uint32_t word) {
  MarkupNode* number = Word(slots, word);
  if (!number) return 0;
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return 0;
  Markup_WrapInParent(number, row);
  SlotWords words = {slots, word};
  MarkupReadOptions options = {};
  options.resolve = ResolveValuePart;
  options.user = &words;
  MarkupNode* alternatives = nullptr;
  const int32_t code = Markup_ParseString(&alternatives, kAlternativesTemplate, &options);
  if (code > kMarkupReadWarning || !alternatives) {
    // The resolver may have filled these slots before the parse failed. Emptied, they make
    // Fmt_SetValueText try the build again next time; unwrapping the row puts the number back
    // where it stood.
    SetWord(slots, word + 1, nullptr);
    SetWord(slots, word + 2, nullptr);
    Markup_Unwrap(row);
    return 0;
  }
  Markup_AppendChild(row, alternatives);
  Markup_MarkDirty(alternatives);
  return 1;
}

// Finite values up to a million go into the number node as plain text. Larger ones are split into
// a mantissa there and an exponent in the alternatives, and infinity leaves only a sign in the
// number node.
void Fmt_SetValueText(ObjList slots, uint32_t word, double value, int32_t precision,
                      int32_t context) {
  MarkupNode* number = Word(slots, word);
  if (!number) return;
  const FmtSpec format = Fmt_PrecisionFormat(precision);
  char text[512];
  const bool infinite = std::isinf(value);
  double v = value;
  if (!infinite) {
    if (v == 0 || std::isnan(v)) v = 0;  // negative zero and NaN show as zero
    if (std::fabs(v) <= kLargeValue) {
      const int32_t thresholdPrecision = precision < 0 ? kGeneralThresholdPrecision : precision;
      // At precision 2 the threshold is -0.005: -0.004 becomes 0 here and prints without a minus,
      // while -0.006 stays negative. Contexts other than kValuePlain keep the sign.
      if (context == kValuePlain && v < 0 && thresholdPrecision <= kGeneralThresholdPrecision &&
          v > NegativeZeroThreshold(thresholdPrecision))
        v = 0;
      if (v == 0 && WritesZeroEmpty(context)) {
        text[0] = 0;
      } else if (std::fabs(v) == 1 && UnitAsSign(context)) {
        // Only an exact 1 or -1 shrinks to its sign: 1 gives "" as a coefficient and "+" as an
        // added one, -1 gives "-" in both.
        std::strcpy(text, v < 0 ? "-" : ExplicitPlus(context) ? "+" : "");
      } else {
        FmtSpec spec = format;
        spec.plus = ExplicitPlus(context) && v > 0;
        Fmt_PrintNumber(text, sizeof text, v, spec);
        Localise(text);
      }
      SetText(number, text);
      if (MarkupNode* alternatives = Word(slots, word + 1))
        Markup_SetSelector(alternatives, kValueNoAlternative);
      return;
    }
  }
  // Large or infinite values show through the alternatives.
  if (!Word(slots, word + 1) && !Fmt_BuildValueAlternatives(slots, word)) return;
  MarkupNode* alternatives = Word(slots, word + 1);
  if (infinite) {
    Markup_SetSelector(alternatives, kValueInfinity);
    SetText(number, v < 0 ? "-" : ExplicitPlus(context) ? "+" : "");
    return;
  }
  FmtSpec spec = format;
  spec.conversion = 'g';
  // A printf-style 'g' counts significant digits, not decimals, so one more is needed for the
  // digit before the point: 1234567 at precision 2 prints as 1.23e+06.
  if (precision >= 1) ++spec.precision;
  spec.plus = ExplicitPlus(context) && v > 0;
  Fmt_PrintNumber(text, sizeof text, v, spec);
  char* e = std::strchr(text, 'e');
  // With enough significant digits 'g' writes no exponent: 1234567 at nine digits stays 1234567,
  // and the alternatives are hidden.
  if (!e) {
    Localise(text);
    SetText(number, text);
    Markup_SetSelector(alternatives, kValueNoAlternative);
    return;
  }
  *e = 0;
  Localise(text);
  SetText(number, text);
  // The exponent without its plus sign and leading zeros; a minus stays.
  const char* digits = e + 1;
  // For "e+06" the plus and the zero are skipped and "6" is left; the test on digits[1] keeps a
  // last zero.
  const bool negative = *digits == '-';
  if (*digits == '+' || *digits == '-') ++digits;
  while (*digits == '0' && digits[1] != 0) ++digits;
  char exponent[16];
  std::strcpy(exponent, negative ? "-" : "");
  std::strcat(exponent, digits);
  SetText(Word(slots, word + 2), exponent);
  Markup_SetSelector(alternatives, kValueTimesTen);
  Markup_RefreshAlternative(alternatives, kValueTimesTen);
}

// Takes the text as it is, with no change of separator. Hiding the alternatives keeps an earlier
// exponent from showing beside it.
void Fmt_SetValueTextRaw(ObjList slots, uint32_t word, const char* text) {
  if (MarkupNode* alternatives = Word(slots, word + 1))
    Markup_SetSelector(alternatives, kValueNoAlternative);
  SetText(Word(slots, word), text);
}

MarkupNode* Fmt_BuildValueTree(Sketch* sketch, double value, int32_t precision) {
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  DocSketchScope scope(sketch);
  ObjList slots = 0;
  bool made = ObjList_New(3, 3, &slots) != 0;
  if (made) {
    void** items = ObjList_Data(slots);
    // Fmt_SetValueText reads slot 1 to learn whether alternatives exist, so the slots must start
    // as null.
    items[0] = items[1] = items[2] = nullptr;
    MarkupNode* number = nullptr;
    made = Fmt_NewValueNode(slots, 0, row, &number) != 0;
    if (made) Fmt_SetValueText(slots, 0, value, precision, kValuePlain);
    ObjList_Free(&slots);
  }
  if (!made) {
    Markup_Destroy(row);
    return nullptr;
  }
  return row;
}

namespace {

// Two passes: the first, without a buffer, measures the result and tells whether anything changes;
// the second writes it. Answers 0 for a run left as it was.
int32_t ConvertRun(MarkupNode* run, int32_t source, int32_t target) {
  int32_t length = 0;
  const char* text = Markup_GetText(run, &length);
  if (!text) return 0;
  int32_t changed = 0;
  const size_t converted =
      Charset_Convert(nullptr, target, text, static_cast<size_t>(length), source, &changed);
  if (!changed || converted > 0x7FFFFFF0u) return 0;
  // At least one byte is asked for, so a null result means failure even when the text converts to
  // nothing.
  auto* buffer = static_cast<char*>(Mem_Alloc(converted > 0 ? converted : 1, 0));
  if (!buffer) return 0;
  Charset_Convert(buffer, target, text, static_cast<size_t>(length), source, &changed);
  const int32_t set = Markup_SetTextBytes(run, buffer, static_cast<int32_t>(converted));
  Mem_Free(buffer);
  return set;
}

}  // namespace

int32_t Fmt_ConvertTreeCharset(MarkupNode* tree, int32_t source, int32_t target) {
  if (!tree || !Charset_CanConvert(source, target)) return 0;
  int32_t changed = 0;
  // Depth first through the children without recursion; the trees of
  // alternatives are converted on their own.
  MarkupNode* node = tree;
  for (;;) {
    if (node->kind == kMarkupText && ConvertRun(node, source, target)) changed = 1;
    if (node->kind == kMarkupAlt) {
      // Alternatives are numbered from 1. Each is a root of its own, so the recursive call ends at
      // it and cannot climb into this tree.
      for (int32_t n = 1; n <= Markup_AlternativeCount(node); ++n)
        if (Fmt_ConvertTreeCharset(Markup_GetAlternative(node, n), source, target)) changed = 1;
    }
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node != tree && !node->next) node = node->parent;
    if (node == tree) break;
    node = node->next;
  }
  return changed;
}
