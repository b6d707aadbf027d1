// Label texts: sequences and counters, assignment by rule, composition from
// the parents, storing, subscripts, propagation and character sets.
#include "text/labels.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/mem.h"
#include "engine/model/button_hooks.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "platform/host.h"
#include "platform/resource.h"
#include "platform/strings.h"
#include "text/captions.h"
#include "text/charset.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels_internal.h"
#include "text/plot_equation.h"

namespace {

constexpr int32_t kSequenceGroup = 10;
constexpr int32_t kSequenceMaxBytes = 40;
// Texts this long or shorter stay inline, with their NUL.
constexpr size_t kInlineLabelLength = sizeof(LabelBlock{}.text.inlineText) - 1;
// An inline text without its NUL counts as its first 4 bytes.
constexpr size_t kUnterminatedInlineLength = 4;
// Converted label texts are kept below this many bytes.
constexpr size_t kConvertedLabelLimit = 80;
// Offsets of a new label from its anchor.
constexpr int16_t kLabelFirstOffsetX = 8;
constexpr int16_t kLabelFirstOffsetY = 5;
// Polygon interiors with fewer vertices compose their label.
constexpr int32_t kComposedPolygonVertices = 7;
// Bit mark of the objects whose value texts must be rebuilt.
constexpr int32_t kMarkStaleText = 23;

// Sequences of calculations.
constexpr int32_t kSequenceParameters = 0;
// These share one index range with the object kinds: Label_SequenceOf answers the kind itself for
// valid objects that are not calculations, and the result indexes labelCounters.
constexpr int32_t kSequenceCalculations = 7;
constexpr int32_t kSequenceFunctions = 11;

// Depth of nested Label_PropagateToDependants calls; only the call that found it at 0 refreshes
// the marked value texts.
int32_t g_propagating = 0;

// The "#%d" placeholder format, split at its "%d".
struct PlaceholderFormat {
  char text[kGroupStringSize];
  int32_t before;  // bytes before the "%d"; -1 when there is none
  // Points into this struct's own text, so a plain copy would still point into the source;
  // CopyPlaceholder moves it over.
  const char* after;
  size_t afterLength;
};

// For "#%d" before is 1 and after is the empty rest. Without a "%d" before is -1, which FillNumber
// takes as text to copy whole and StoreFirstNumber as a refusal.
void SplitPlaceholder(PlaceholderFormat* format) {
  const char* at = std::strstr(format->text, "%d");
  format->before = at ? static_cast<int32_t>(at - format->text) : -1;
  format->after = at ? at + 2 : format->text;
  format->afterLength = std::strlen(format->after);
}

void CopyPlaceholder(PlaceholderFormat* to, const PlaceholderFormat& from) {
  *to = from;
  to->after = to->text + (from.after - from.text);
}

// The stored (UTF-8) text the placeholder format loads from; "" when the
// host's module has none, which loads as the empty text.
const char* StoredPlaceholder() {
  const int32_t first = Win_GroupFirstId(kSequenceGroup);
  if (first < 0) return "";
  const uint32_t id = static_cast<uint32_t>(first) + uint32_t{kLabelSequencePlaceholder};
  const ResourceString* s = Res_FindString(Host_GetResourceModule(), id);
  return s && s->utf8 ? s->utf8 : "";
}

// The format last made, with the stored text it was made from: numbering
// outside a run asks for it for every new object, and it is converted and
// split again only when the host's module holds another text. Compared by
// content, as a module may be changed in place.
struct PlaceholderCache {
  bool valid;
  char stored[kGroupStringSize];
  PlaceholderFormat format;
};
PlaceholderCache g_placeholder;

// Asks for the stored text each time but converts and splits it only when it differs from the
// cached one. A text too long for the cache is loaded afresh on every call.
void LoadPlaceholder(PlaceholderFormat* format) {
  const char* stored = StoredPlaceholder();
  const size_t n = strnlen(stored, sizeof g_placeholder.stored);
  const bool fits = n < sizeof g_placeholder.stored;
  if (fits && g_placeholder.valid && std::memcmp(stored, g_placeholder.stored, n + 1) == 0) {
    CopyPlaceholder(format, g_placeholder.format);
    return;
  }
  Win_LoadGroupString(kSequenceGroup, kLabelSequencePlaceholder, format->text);
  SplitPlaceholder(format);
  g_placeholder.valid = fits;
  if (fits) {
    std::memcpy(g_placeholder.stored, stored, n + 1);
    CopyPlaceholder(&g_placeholder.format, *format);
  }
}

// The format of the numbering runs open (loaded when the outermost began).
int32_t g_numberingRuns = 0;
PlaceholderFormat g_runFormat;

// The text of a sequence (at most 40 bytes) and its length.
int32_t SequenceText(int32_t sequence, char* text) {
  char item[kGroupStringSize];
  int32_t n = Win_LoadGroupString(kSequenceGroup, sequence, item);
  if (n < 0) n = 0;
  if (n > kSequenceMaxBytes) n = kSequenceMaxBytes;
  std::memcpy(text, item, static_cast<size_t>(n));
  text[n] = 0;
  return n;
}

bool IsTransformedImage(const SketchObject* o) {
  return o->type >= 0 && o->type < kCTypeCount &&
         ConstructionTypeTable[o->type].xformVariant != kXformVariantNone;
}
bool IsPlot(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassPlot) != 0;
}
bool IsDerivative(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassDerivative) != 0;
}
bool IsButton(const SketchObject* o) {
  return o->kind == kKindButton;
}
uint32_t TypeFlags(const SketchObject* o) {
  return o->type >= 0 && o->type < kCTypeCount ? ConstructionTypeTable[o->type].flags : 0;
}

// Sets text to at most 255 characters of source.
int32_t CopyCut(char* text, const char* source) {
  size_t n = source ? std::strlen(source) : 0;
  if (n > static_cast<size_t>(kLabelMaxLength)) n = kLabelMaxLength;
  if (n) std::memcpy(text, source, n);
  text[n] = 0;
  return static_cast<int32_t>(n);
}

// "00" to "99", for writing numbers two digits a step.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The placeholder format with its "%d" replaced by the number, cut at
// kLabelMaxLength characters; answers the length. Every new object gets
// one, so it is built by hand rather than through the C library's
// formatting.
int32_t FillNumber(char* text, const PlaceholderFormat& format, int32_t number) {
  if (format.before < 0) return CopyCut(text, format.text);
  // Two digits a step, from the last: each step waits for the one before.
  const char* const kPairs = kDigitPairs;
  // Filled backwards: 1234 puts in 4, 3, then 2, 1, and the loop below reads from the end, so
  // "#%d" becomes "#1234".
  char digits[16];
  int32_t d = 0;
  const bool negative = number < 0;
  // Negating in unsigned arithmetic also works for the lowest int32_t, whose magnitude no int32_t
  // can hold.
  uint32_t v = negative ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  while (v >= 100) {
    const uint32_t pair = v % 100;
    v /= 100;
    digits[d++] = kPairs[2 * pair + 1];
    digits[d++] = kPairs[2 * pair];
  }
  if (v >= 10) {
    digits[d++] = kPairs[2 * v + 1];
    digits[d++] = kPairs[2 * v];
  } else {
    digits[d++] = static_cast<char>('0' + v);
  }
  if (negative) digits[d++] = '-';
  int32_t n = 0;
  auto append = [&](const char* part, size_t length) {
    const size_t room = static_cast<size_t>(kLabelMaxLength - n);
    const size_t take = length < room ? length : room;
    std::memcpy(text + n, part, take);
    n += static_cast<int32_t>(take);
  };
  append(format.text, static_cast<size_t>(format.before));
  for (int32_t i = d - 1; i >= 0 && n < kLabelMaxLength; --i) text[n++] = digits[i];
  append(format.after, format.afterLength);
  text[n] = 0;
  return n;
}

// Label_StoreText of a text already cut: n characters, terminated, not the
// label's own.
ErrorCode StoreCutText(SketchObject* object, const char* text, int32_t n, int32_t propagate);

void StoreAtState(SketchObject* object, int32_t state, const char* text, int32_t n,
                  int32_t propagate) {
  // Set before the text is stored: storing may propagate, and Label_PropagateToDependants decides
  // by this state whether the object still needs a label for its children.
  object->label.state = state;
  StoreCutText(object, text, n, propagate);
}

int32_t Layout(const SketchObject* object) {
  return ObjectKindTable[object->kind].layoutClass;
}

// FillNumber and StoreCutText at once, for a label never given one (state,
// text, length and subscript all 0, not shown) whose numbered text fits
// inline: the text is written in place. False, with nothing changed,
// otherwise. Every object read without a label comes here.
bool StoreFirstNumber(SketchObject* object, const PlaceholderFormat& format, int32_t number) {
  LabelBlock& label = object->label;
  if (format.before < 0 || label.state != kLabelStateNone || label.shown || label.length != 0 ||
      label.subscriptPos != 0) {
    return false;
  }
  uint64_t word;
  static_assert(sizeof word == sizeof label.text.inlineText);
  std::memcpy(&word, label.text.inlineText, sizeof word);
  if (word != 0) return false;
  const size_t before = static_cast<size_t>(format.before);
  const size_t after = format.afterLength;
  if (before + after >= kInlineLabelLength) return false;  // no room for a digit
  const bool negative = number < 0;
  const uint32_t v = negative ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  // Compares, not divisions: the count does not wait on a chain of them.
  const size_t digits = 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) +
                        (v >= 1000000) + (v >= 10000000) + (v >= 100000000) + (v >= 1000000000);
  // For "#%d" and 1234 this is 1 + 0 + 4 + 0 = 5, and 7 is the most that fits beside the NUL.
  const size_t n = before + (negative ? 1 : 0) + digits + after;
  if (n > kInlineLabelLength) return false;
  // Built in eight-byte moves: the prefix (and what follows it), the
  // number over that, the suffix, then everything past the text cleared.
  // The format's text is far longer than the bytes read of it.
  static_assert(sizeof format.text >= 2 * sizeof word + 2);
  char buffer[2 * sizeof word] = {};
  std::memcpy(buffer, format.text, sizeof word);
  size_t at = before;
  if (negative) buffer[at++] = '-';
  at += digits;
  uint32_t rest = v;
  size_t i = at;
  while (rest >= 100) {
    const uint32_t pair = rest % 100;
    rest /= 100;
    buffer[--i] = kDigitPairs[2 * pair + 1];
    buffer[--i] = kDigitPairs[2 * pair];
  }
  if (rest >= 10) {
    buffer[--i] = kDigitPairs[2 * rest + 1];
    buffer[--i] = kDigitPairs[2 * rest];
  } else {
    buffer[--i] = static_cast<char>('0' + rest);
  }
  // at is at most 7, so these eight bytes end within the sixteen of the buffer. They also cover
  // leftovers of the prefix copy behind the number.
  std::memcpy(buffer + at, format.after, sizeof word);
  std::memcpy(&word, buffer, sizeof word);
  // Keeps the low 8 * n bits, which are the first n characters in little-endian byte order: five
  // characters leave a mask of 0xFFFFFFFFFF. The cleared bytes supply the NUL.
  word &= (uint64_t{1} << (8 * n)) - 1;  // n is at most 7
  std::memcpy(label.text.inlineText, &word, sizeof word);
  int16_t sub = 0;
  // A subscript must end in ']', so other texts skip the search. "A[%d]" with 12 gives "A[12]" and
  // position 1.
  if (label.text.inlineText[n - 1] == ']') {
    Label_FindSubscript(&sub, static_cast<int32_t>(n), label.text.inlineText);
  }
  label.subscriptPos = sub;
  label.state = kLabelStateNumbered;
  // Label_UpdateExtent of a label not shown: it is not measured.
  if (Layout(object) == kLayoutLabel) object->labelBox.width = -1;
  return true;
}

}  // namespace

// A closed polygon may list its first parent again at the end: A, B, C, A counts as 3. Dropping
// repeats stops at a count of 1.
int32_t Label_PolygonVertexCount(const SketchObject* object) {
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  int32_t count = n;
  while (count > 1 && parents[count - 1] == parents[0]) --count;
  return count;
}

bool Label_IsComposedPolygon(const SketchObject* object) {
  return object->type == kTypePolygon &&
         Label_PolygonVertexCount(object) < kComposedPolygonVertices;
}

// ------------------------------------------------------- sequences, counters

void Label_InitCounters(LabelCounter* counters) {
  // Starts each counter over. A sequence of fewer than two letters begins at round 1, so its first
  // label already has a number, as in "m[1]".
  for (int i = 0; i < kLabelCounterCount; ++i) {
    char text[kSequenceMaxBytes + 1];
    const int32_t n = SequenceText(i, text);
    counters[i] = LabelCounter{0, n < 2 ? 1 : 0, 1};
  }
}

void Label_CopyCounters(LabelCounter* to, const LabelCounter* from) {
  std::memcpy(to, from, sizeof(LabelCounter) * kLabelCounterCount);
}

// The function test comes before the parameter tests, so an object that passes both counts with
// the functions. A kind out of range falls back to the calculations' sequence.
int32_t Label_SequenceOf(const SketchObject* object) {
  if (object->kind == kKindCalculation) {
    if (Obj_ClassIsA(object->objClass, kClassFunction)) return kSequenceFunctions;
    // Distance and angle parameters descend from their measurements, not
    // from the plain parameter.
    for (int32_t c : {kClassParameter, kClassDistanceParameter, kClassAngleParameter}) {
      if (Obj_ClassIsA(object->objClass, c)) return kSequenceParameters;
    }
    return kSequenceCalculations;
  }
  return Obj_KindValid(object->kind) ? object->kind : kSequenceCalculations;
}

// Takes the next label and moves the counter on. With letters "AB" from round 0 the labels are A,
// B, A[1], B[1], A[2]. text needs kLabelTextCapacity bytes; without a current sketch, or with a
// sequence out of range, it is empty and no counter moves.
int32_t Label_NextFromSequence(int32_t sequence, char* text) {
  text[0] = 0;
  if (!g_CurrentSketch || sequence < 0 || sequence >= kLabelCounterCount) return 0;
  LabelCounter& c = g_CurrentSketch->labelCounters[sequence];
  char letters[kSequenceMaxBytes + 1];
  const int32_t n = SequenceText(sequence, letters);
  if (c.position < 0 || c.position >= n) c.position = 0;
  if (n == 0 && c.round < 1) c.round = 1;
  int32_t length = 0;
  if (n > 0) text[length++] = letters[c.position];
  if (c.round > 0) {
    length += std::snprintf(text + length, static_cast<size_t>(kLabelTextCapacity - length), "[%d]",
                            static_cast<int>(c.round));
  }
  text[length] = 0;
  // With no letters this holds on every call, so the round alone advances: [1], [2], [3].
  if (++c.position >= n) {
    c.position = 0;
    ++c.round;
  }
  return length;
}

void Label_BeginNumberingRun() {
  if (g_numberingRuns++ == 0) LoadPlaceholder(&g_runFormat);
}

void Label_EndNumberingRun() {
  if (g_numberingRuns > 0) --g_numberingRuns;
}

// ------------------------------------------------------------ assignment

void Label_InitOnCreate(SketchObject* object, const char*) {
  // Objects of layout class 5 and up, and those in a hidden state other than kHiddenByUser, get no
  // label here, yet the anchor and offsets below are set for them too.
  if (Layout(object) < 5 &&
      (object->hiddenState == kHiddenShown || object->hiddenState == kHiddenByUser)) {
    // Inside a numbering run (a document being read) an object with no
    // label yet takes its number here; the rule answers everything else.
    LabelCounter* counter = g_numberingRuns > 0 && g_CurrentSketch && !IsButton(object) &&
                                    object->label.state == kLabelStateNone
                                ? &g_CurrentSketch->labelCounters[Label_SequenceOf(object)]
                                : nullptr;
    // The counter moves only on success. After a refusal Label_AssignByRule takes the same number
    // from it, so none is skipped or used twice.
    if (counter && StoreFirstNumber(object, g_runFormat, counter->number)) {
      ++counter->number;
    } else {
      Label_AssignByRule(object, kLabelStateNumbered, nullptr, 0, 0);
    }
  }
  double noAnchor;
  static_assert(sizeof noAnchor == sizeof kLabelNoAnchorBits);
  std::memcpy(&noAnchor, &kLabelNoAnchorBits, sizeof noAnchor);
  object->label.anchor = noAnchor;
  object->label.offsetX = kLabelFirstOffsetX;
  object->label.offsetY = kLabelFirstOffsetY;
}

// Brings a label up to the level asked for. A label whose state has reached that level stays as it
// is; otherwise the level picks how the text is made, and the state stored may differ from the
// level when a case falls back to the sequence.
void Label_AssignByRule(SketchObject* object, int32_t level, const char* given, int32_t propagate,
                        int32_t preferSequence) {
  // Images keep the level asked for and so can go on to compose; other objects are raised to a
  // label from their sequence.
  if (preferSequence && !IsTransformedImage(object) && level < kLabelStateSequence) {
    level = kLabelStateSequence;
  }
  if (object->label.state >= level) return;
  char text[kLabelTextCapacity];
  text[0] = 0;
  int32_t n = -1;  // the text's length once known
  int32_t state = level;
  switch (level) {
    case kLabelStateNumbered:
      if (IsButton(object)) {
        int32_t buttonState = kLabelStateNumbered;
        ButtonHook_DefaultLabel(object, text, kLabelTextCapacity, &buttonState);
        text[kLabelMaxLength] = 0;
      } else if (g_CurrentSketch) {
        PlaceholderFormat loaded;
        const PlaceholderFormat* format = &g_runFormat;
        if (g_numberingRuns == 0) {
          LoadPlaceholder(&loaded);
          format = &loaded;
        }
        LabelCounter& c = g_CurrentSketch->labelCounters[Label_SequenceOf(object)];
        const int32_t number = c.number++;
        // The direct store tells no dependants, so it serves only calls that do not propagate.
        if (!propagate && StoreFirstNumber(object, *format, number)) return;
        n = FillNumber(text, *format, number);
      }
      break;
    case kLabelStateComposed:
      // When nothing can be composed from the parents, a value takes a sequence label at once;
      // other objects try the next case, where images, plots, derivatives and buttons may compose
      // and the rest take a sequence label.
      if (Label_TryCompose(object, text, preferSequence)) break;
      [[fallthrough]];
    case kLabelStateShown:
      if (level <= kLabelStateShown && Obj_ClassIsA(object->objClass, kClassValue)) {
        Label_NextFromSequence(Label_SequenceOf(object), text);
        state = kLabelStateSequence;
        break;
      }
      [[fallthrough]];
    case kLabelStateComposedOwn:
      if ((IsTransformedImage(object) || IsPlot(object) || IsDerivative(object) ||
           IsButton(object)) &&
          Label_TryCompose(object, text, preferSequence)) {
        state = kLabelStateComposedOwn;
        break;
      }
      Label_NextFromSequence(Label_SequenceOf(object), text);
      state = kLabelStateSequence;
      break;
    case kLabelStateSequence:
      if (IsButton(object)) {
        int32_t buttonState = kLabelStateSequence;
        ButtonHook_DefaultLabel(object, text, kLabelTextCapacity, &buttonState);
        text[kLabelMaxLength] = 0;
      } else {
        Label_NextFromSequence(Label_SequenceOf(object), text);
      }
      break;
    case kLabelStateUserTyped:
      CopyCut(text, given);
      break;
    default:
      return;  // 5 and above 8 are never asked for
  }
  if (n < 0) {
    n = static_cast<int32_t>(strnlen(text, kLabelMaxLength));
    text[n] = 0;
  }
  StoreAtState(object, state, text, n, propagate);
}

// Answers 1 when the object's label is of a composed sort, even if the text comes out empty, and 0
// with text untouched otherwise. With preferSequence only images qualify.
int32_t Label_TryCompose(SketchObject* object, char* text, int32_t preferSequence) {
  const bool image = IsTransformedImage(object);
  bool applies;
  if (preferSequence) {
    applies = image;
  } else {
    applies = (TypeFlags(object) & kCTypeLabelFromParents) || image || IsDerivative(object) ||
              IsPlot(object) || IsButton(object) || Label_IsComposedPolygon(object);
  }
  if (!applies) return 0;
  const int32_t saved = object->label.state;
  // While the text is being made, calls that come back to this object see it as busy. The saved
  // state is put back before the caller stores the text.
  object->label.state = kLabelStateBusy;
  text[0] = 0;
  if (IsPlot(object)) {
    Locus_FormatPlotEquation(text, kLabelTextCapacity, object);
    text[kLabelMaxLength] = 0;
  } else if (IsButton(object)) {
    // The hook gets the saved state, as the object's own field reads busy at this point.
    int32_t buttonState = saved;
    ButtonHook_DefaultLabel(object, text, kLabelTextCapacity, &buttonState);
    text[kLabelMaxLength] = 0;
  } else {
    Label_ComposeFromParents(object, text, IsDerivative(object) ? 1 : 0);
  }
  object->label.state = saved;
  return 1;
}

// Finds the parents whose labels make up the name and whether that name joins several. Without
// parents *last is -1, below *first, which the composer takes as nothing to join. An object that
// composes from parents A and B gives 0, 1 and composite 1.
int32_t Label_ComposeRange(SketchObject* object, int32_t* first, int32_t* last,
                           int32_t* composite) {
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  *first = (TypeFlags(object) & kCTypeLabelSkipsFirst) ? 1 : 0;
  if (IsTransformedImage(object) || IsDerivative(object) || IsPlot(object)) {
    *last = 0;
  } else {
    *last = static_cast<int32_t>(n) - 1;
    if (object->type == kTypePolygon) {
      while (*last > *first && parents[*last] == parents[0]) --*last;
    }
  }
  if (*last > *first) {
    *composite = 1;
  } else if (n > 0 && *last == *first && *first < n) {
    SketchObject* p = parents[*first];
    const int32_t s = p->label.state;
    // A sole parent that is itself composed is asked in turn: the image of an object named from A
    // and B is composite too.
    if (s == kLabelStateComposed || s == kLabelStateComposedOwn) {
      int32_t f, l, c;
      Label_ComposeRange(p, &f, &l, &c);
      *composite = c;
    } else {
      *composite = 0;
    }
  } else {
    *composite = 0;
  }
  return *last;
}

int32_t Label_ComposeFromParents(SketchObject* object, char* text, int32_t prime) {
  text[0] = 0;
  int32_t first, last, composite;
  Label_ComposeRange(object, &first, &last, &composite);
  if (last < first) return 1;
  const bool image = IsTransformedImage(object);
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  for (int32_t i = first; i <= last && i < n; ++i) {
    SketchObject* parent = parents[i];
    // The parent needs its label before it is read. For an image it is asked for a sequence label,
    // unless the parent is an image too; that one composes, and its A' becomes A'' here.
    Label_AssignByRule(parent, kLabelStateComposed, nullptr, 1, image ? 1 : 0);
    int32_t length = 0;
    const char* label = Label_GetText(parent, 0, &length);
    if (length > 0) Fmt_AppendBounded(text, kLabelTextCapacity, label, length);
  }
  const size_t length = std::strlen(text);
  if (prime) {
    Fmt_AppendBounded(text, kLabelTextCapacity, "'", 1);
  } else if (image) {
    int16_t sub = 0;
    Label_FindSubscript(&sub, static_cast<int32_t>(length), text);
    // The prime goes before the subscript: "A[1]" has sub 1 and becomes "A'[1]". The move takes
    // the tail with its NUL one byte on, so it needs a free byte.
    if (sub > 0 && length < static_cast<size_t>(kLabelMaxLength)) {
      std::memmove(text + sub + 1, text + sub, length - static_cast<size_t>(sub) + 1);
      text[sub] = '\'';
    } else {
      Fmt_AppendBounded(text, kLabelTextCapacity, "'", 1);
    }
  }
  return 1;
}

// ------------------------------------------------------------------- texts

const char* Label_GetText(SketchObject* object, int32_t level, int32_t* length) {
  // Level 0 only reads. A higher level may assign a label first and pass the change on to
  // dependants. The pointer goes to the object's own storage and is good only until its label is
  // stored or freed.
  if (level > 0) Label_AssignByRule(object, level, nullptr, 1, 0);
  const LabelBlock& label = object->label;
  if (label.length > 0) {
    *length = label.length;
    return label.text.heapText;
  }
  // Eight bytes at most: a loop, not a call.
  int32_t n = 0;
  while (n < static_cast<int32_t>(sizeof label.text.inlineText) && label.text.inlineText[n]) ++n;
  *length = n < static_cast<int32_t>(sizeof label.text.inlineText)
                ? n
                : static_cast<int32_t>(kUnterminatedInlineLength);
  return label.text.inlineText;
}

void Label_FindSubscript(int16_t* position, int32_t length, const char* text) {
  *position = 0;
  // Both "A[]" and a text of up to three characters have no subscript. Position 0 can say so
  // because the scan stops at index 1, so no subscript starts the text.
  if (length <= 3 || text[length - 1] != ']' || text[length - 2] == '[') return;
  // Counts inner pairs while going back from the last bracket, so "A[b[1]]" gives 1 and not 3.
  int32_t depth = 0;
  for (int32_t i = length - 2; i >= 1; --i) {
    if (text[i] == ']') {
      ++depth;
    } else if (text[i] == '[') {
      if (depth == 0) {
        *position = static_cast<int16_t>(i);
        return;
      }
      --depth;
    }
  }
}

// Copied first because given may be the object's own label, whose heap text is freed before the
// new one is made. The label's state is left alone.
ErrorCode Label_StoreText(SketchObject* object, const char* given, int32_t propagate) {
  char text[kLabelTextCapacity];
  const int32_t n = CopyCut(text, given);
  return StoreCutText(object, text, n, propagate);
}

namespace {

ErrorCode StoreCutText(SketchObject* object, const char* text, int32_t n, int32_t propagate) {
  int32_t oldLength = 0;
  const char* old = Label_GetText(object, 0, &oldLength);
  // An unchanged text ends here, with no redraw and no word to the dependants.
  if (oldLength == n && std::memcmp(old, text, static_cast<size_t>(n)) == 0) return kErrNone;
  LabelBlock& label = object->label;
  int16_t sub = 0;
  Label_FindSubscript(&sub, n, text);
  if (label.shown) Label_Invalidate(object);
  if (label.length > 0) Mem_Free(label.text.heapText);
  label.length = 0;
  std::memset(label.text.inlineText, 0, sizeof label.text.inlineText);
  ErrorCode status = kErrNone;
  label.subscriptPos = 0;
  if (static_cast<size_t>(n) <= kInlineLabelLength) {
    std::memcpy(label.text.inlineText, text, static_cast<size_t>(n));
    label.subscriptPos = sub;
  } else if (char* heap = static_cast<char*>(Mem_Alloc(static_cast<size_t>(n) + 1, 0))) {
    std::memcpy(heap, text, static_cast<size_t>(n) + 1);
    label.text.heapText = heap;
    // A length above 0 is what marks the text as heap text; inline texts keep 0. n is at most 255
    // and fits.
    label.length = static_cast<int16_t>(n);
    label.subscriptPos = sub;
  } else {
    // The old text is already gone, so the label is left empty; layout and propagation still run
    // for it.
    status = kErrOutOfMemory;
  }
  // Other layout classes lay their own texts out; a text box's and a
  // table's show no label.
  if (Layout(object) == kLayoutLabel) {
    Label_UpdateExtent(object);
    if (label.shown) {
      Label_UpdatePosition(object);
      Label_Invalidate(object);
    }
  }
  if (propagate) Label_PropagateToDependants(object);
  return status;
}

}  // namespace

int32_t Label_SetUserText(SketchObject* object, const char* text, int32_t invalidateFirst) {
  if (invalidateFirst && object->label.shown) Label_Invalidate(object);
  // Set here because Label_StoreText does nothing for an equal text: typing the same label again
  // still makes it the user's.
  object->label.state = kLabelStateUserTyped;
  Label_StoreText(object, text, 1);
  return 0;
}

int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate) {
  // Without a buffer the call serves only to give the object its label; the answer is then 0 and
  // not a length.
  if (!buffer) {
    if (level > 0) Label_AssignByRule(object, level, nullptr, 1, 0);
    return 0;
  }
  char name[kLabelTextCapacity];
  Desc_GetTypeName(Sketch_GetGivenClass(object), 0, caseForm, name, sizeof name);
  int32_t labelLength = 0;
  const char* label = Label_GetText(object, level, &labelLength);
  const int32_t nameLength = static_cast<int32_t>(std::strlen(name));
  // The full length does not depend on capacity, so a caller can tell a cut. "Point" and "A" give
  // 7, or 8 with the terminator; at capacity 6 "Point" and the NUL are written.
  const int32_t full = nameLength + 1 + labelLength;
  if (capacity > 0) {
    const int32_t room = terminate ? capacity - 1 : capacity;
    int32_t written = 0;
    auto put = [&](const char* bytes, int32_t count) {
      const int32_t k = count < room - written ? count : room - written;
      if (k > 0) {
        std::memcpy(buffer + written, bytes, static_cast<size_t>(k));
        written += k;
      }
    };
    put(name, nameLength);
    put(" ", 1);
    put(label, labelLength);
    if (terminate) buffer[written] = 0;
  }
  return full + (terminate ? 1 : 0);
}

void Label_Free(SketchObject* object) {
  Label_FreeBlock(&object->label);
}

void Label_FreeBlock(LabelBlock* block) {
  if (block->length > 0) Mem_Free(block->text.heapText);
  block->length = 0;
  std::memset(block->text.inlineText, 0, sizeof block->text.inlineText);
  block->subscriptPos = 0;
  block->shown = 0;
}

const ValueTextTable* Label_ValueTextProvider(SketchObject*) {
  return &Caption_LabelValueTexts;
}

void Label_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding) {
  if (object->label.state <= 0) return;
  int32_t length = 0;
  const char* text = Label_GetText(object, 0, &length);
  int32_t changed = 0;
  const size_t converted = Charset_Convert(nullptr, toEncoding, text, static_cast<size_t>(length),
                                           fromEncoding, &changed);
  // A result of 80 bytes or more leaves the label in its old encoding rather than cutting it, and
  // below that the NUL still fits in out.
  if (!changed || converted >= kConvertedLabelLimit) return;
  char out[kConvertedLabelLimit];
  Charset_Convert(out, toEncoding, text, static_cast<size_t>(length), fromEncoding, &changed);
  out[converted] = 0;
  // Stored without propagation, so labels composed from this one are not made again here.
  Label_StoreText(object, out, 0);
}

// ------------------------------------------------------------ propagation

namespace {

bool UsesLabels(SketchObject* object, int32_t mode) {
  const TextObjectOps* ops = ObjectKindTable[object->kind].textOps;
  return ops && ops->usesLabels && ops->usesLabels(object, mode);
}

bool IsLinked(const SketchObject* object) {
  return object->prev != kObjUnlinked && object->next != kObjUnlinked;
}

}  // namespace

// Remakes the labels built from this object's, through nested calls down the children, then
// refreshes the marked value texts at the outermost level.
void Label_PropagateToDependants(SketchObject* object) {
  const bool outermost = g_propagating == 0;
  if (outermost && IsLinked(object) && UsesLabels(object, 0)) {
    Mark_Set(kMarkStaleText, object, 0);
  }
  ++g_propagating;
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  // A child composed from this object needs a label to read, so a merely numbered object gets one
  // now. It is not propagated, since the loop below visits the children anyway.
  if (object->label.state < kLabelStateComposed) {
    for (uint16_t i = 0; i < n; ++i) {
      auto* child = static_cast<SketchObject*>(ObjList_At(object->children, i));
      const int32_t s = child->label.state;
      if (s == kLabelStateComposed || s == kLabelStateComposedOwn) {
        Label_AssignByRule(object, kLabelStateComposed, nullptr, 0, 0);
        break;
      }
    }
  }
  const int32_t saved = object->label.state;
  // Composing a child may ask this object for its label again; it then finds the busy state and
  // not the saved one.
  object->label.state = kLabelStateBusy;
  for (uint16_t i = 0; i < n; ++i) {
    auto* child = static_cast<SketchObject*>(ObjList_At(object->children, i));
    if (!child) continue;
    const int32_t s = child->label.state;
    if (s == kLabelStateComposed || s == kLabelStateComposedOwn) {
      // Label_AssignByRule does nothing for a state that has reached the level, so the child is
      // reset first. Its old state is put back because the rule may have stored another one.
      child->label.state = kLabelStateNone;
      Label_AssignByRule(child, kLabelStateComposed, nullptr, 1, 0);
      child->label.state = s;
    } else if (s == kLabelStateShown) {
      // Here the state the rule stores is kept, either that of a sequence label or
      // kLabelStateComposedOwn.
      child->label.state = kLabelStateNone;
      Label_AssignByRule(child, kLabelStateShown, nullptr, 1, 0);
    }
    if (UsesLabels(child, 1)) Mark_Set(kMarkStaleText, child, 0);
  }
  object->label.state = saved;
  --g_propagating;
  // Nested calls leave their marks for the outermost one, so an object reached along several ways
  // is refreshed after the labels are made.
  if (!outermost || !g_CurrentSketch) return;
  while (Mark_IsUsed(kMarkStaleText)) {
    bool any = false;
    for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next) {
      if (!Mark_HasBit(kMarkStaleText, o)) continue;
      any = true;
      const TextObjectOps* ops = ObjectKindTable[o->kind].textOps;
      if (ops && ops->refreshValues) ops->refreshValues(o);
      // Cleared before the children are marked. A child further on in the list is handled in this
      // pass, one before it in the next.
      Mark_ClearFor(g_CurrentSketch, kMarkStaleText, o);
      uint16_t k = 0;
      ObjList_GetCount(o->children, &k);
      for (uint16_t i = 0; i < k; ++i) {
        auto* child = static_cast<SketchObject*>(ObjList_At(o->children, i));
        if (child && UsesLabels(child, 2)) Mark_Set(kMarkStaleText, child, 0);
      }
    }
    if (!any) break;  // marks on objects outside the sketch list
  }
}

// The cached placeholder is not reset; it is checked by content at each load and may stay.
void Label_ResetForTests() {
  g_propagating = 0;
  g_numberingRuns = 0;
  Label_ResetDragForTests();
}
