// Type names with their case forms and cache, and object descriptions.
#include "text/desc.h"

#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/text_hooks.h"

namespace {

// Spans for later forms are not indexed: Desc_GetTypeName finds forms 6 and up by splitting the
// loaded name on each cache miss.
constexpr int32_t kIndexedForms = 6;
constexpr int32_t kCacheEntries = 3;
constexpr int32_t kExpansionSize = 1024;
constexpr int32_t kListLabelsShown = 6;
// Descriptions inside descriptions (why a parent does not exist) go this
// deep at most.
constexpr int32_t kNestingLimit = 3;

// String items the descriptions use.
constexpr int32_t kItemListSeparator = 19;  // group 3: ", "
constexpr int32_t kItemEllipsis = 30;       // group 3: "..."
constexpr int32_t kItemVariableNames = 34;  // group 14: x, y, θ, r
constexpr int32_t kItemDistanceUnits = 9;   // group 7: long distance names
constexpr int32_t kItemAngleUnits = 12;     // group 7: long angle names
constexpr int32_t kReasonOneParent = 2;     // group 12
constexpr int32_t kReasonParents = 3;

// Special description codes of the construction types.
enum : int32_t {
  kDescRatio = 107,
  kDescArcLength = 108,
  kDescArcAngle = 109,
  kDescButton = 110,
  kDescFreeObject = 111,
  kDescCalculation = 112,
  kDescPlot = 113,
  kDescIterationRule = 114,
  kDescParametricColour = 115,
};

constexpr int32_t kButtonHide = 0;
constexpr int32_t kButtonShow = 1;
constexpr int32_t kButtonMove = 3;
constexpr int32_t kButtonLinkPage = 5;
constexpr int32_t kButtonLinkResource = 6;
constexpr int16_t kButtonToggleBit = 4;
constexpr int32_t kColourModelRgb = 3;

// Where one form lies inside its type-name string, in 16-bit halves to keep the table small;
// Desc_GetTypeName widens it to a CaseFormSpan.
struct FormSpan {
  uint16_t offset;
  uint16_t length;
};
// Indexed by class minus 1, then 0 for singular or 1 for plural, then form. The entries mean
// something only while g_indexed is set.
FormSpan g_forms[kClassLast][2][kIndexedForms];
bool g_indexed = false;

// One type name already cut to its form. Class, plural and form together are the key; 0 can mark
// an empty entry because Desc_GetTypeName turns away classes below 1 before it searches.
struct CacheEntry {
  int32_t objectClass;  // 0: empty
  int32_t plural;
  int32_t form;
  int32_t length;
  char text[256];
};
CacheEntry g_cache[kCacheEntries];
// The entry the next miss overwrites. It goes round 0, 1, 2, 0, so a fourth different name
// replaces the first, however recently that one was used.
int32_t g_nextEntry = 0;
// How many AddExpandedItem calls are open at the moment. It is global because the recursion runs
// through the formatter's callback, which carries just the DescContext.
int32_t g_nesting = 0;

// Singular and plural strings alternate by class: class 1 has items 0 and 1, and the plural of
// class 3 is item 2 * 2 + 1 = 5.
int32_t LoadTypeName(int32_t objectClass, int32_t plural, char* buffer) {
  return Win_LoadGroupStringN(kStrTypeNames, 2 * (objectClass - 1) + (plural ? 1 : 0), buffer,
                              kGroupStringSize);
}

// An expansion being built in a fixed buffer, cut at its end.
struct Text {
  char bytes[kExpansionSize];
  int32_t length = 0;

  void Add(const char* text, int32_t count) {
    // One byte is kept back for the terminator. With length 1020 and a count of 10, room is 3, so
    // three bytes are copied, length becomes 1023 and the 0 goes to the last byte. A count of 0 or
    // less copies nothing but still terminates.
    const int32_t room = kExpansionSize - 1 - length;
    const int32_t n = count < room ? count : room;
    if (n > 0) {
      std::memcpy(bytes + length, text, static_cast<size_t>(n));
      length += n;
    }
    bytes[length] = 0;
  }
  void Add(const char* text) { Add(text, static_cast<int32_t>(std::strlen(text))); }
  void AddInteger(int64_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    Add(digits);
  }
  void AddItem(int32_t group, int32_t item) {
    char text[kGroupStringSize];
    const int32_t count = Win_LoadGroupStringN(group, item, text, sizeof text);
    Add(text, count);
  }
};

uint16_t ParentCount(const SketchObject* object) {
  uint16_t count = 0;
  if (object->parents) ObjList_GetCount(object->parents, &count);
  return count;
}

// Answers null for an index outside the list, which is how a placeholder naming a parent the
// object lacks comes to add nothing.
SketchObject* Parent(const SketchObject* object, int32_t index) {
  if (index < 0 || index >= ParentCount(object)) return nullptr;
  return static_cast<SketchObject*>(ObjList_At(object->parents, static_cast<uint32_t>(index)));
}

void AddLabel(Text* text, SketchObject* object) {
  int32_t length = 0;
  const char* label = Label_GetText(object, kDescLabelLevel, &length);
  text->Add(label, length);
}

void AddTypeAndLabel(Text* text, SketchObject* object, int32_t form) {
  char buffer[kExpansionSize];
  const int32_t full =
      Label_FormatTypeAndLabel(object, form, kDescLabelLevel, buffer, sizeof buffer, 0);
  // The formatter reports the full length even when the buffer cut the text, so the count is
  // limited to the buffer here; Text::Add then cuts it to the room left.
  text->Add(buffer, full < kExpansionSize ? full : kExpansionSize);
}

void AddTypeName(Text* text, int32_t objectClass, int32_t plural, int32_t form) {
  char name[kGroupStringSize];
  Desc_GetTypeName(objectClass, plural, form, name, sizeof name);
  text->Add(name);
}

// The parents from start, every step-th, at most `requested` of them (all
// when negative): their common type name and their labels.
void AddList(Text* text, SketchObject* object, int32_t start, int32_t step, int32_t requested,
             int32_t form) {
  const int32_t parents = ParentCount(object);
  // Rounds up, so a partial last step still counts. With 5 parents and step 2, start 0 gives 4 / 2
  // + 1 = 3 (parents 0, 2, 4) and start 1 gives 3 / 2 + 1 = 2 (parents 1, 3).
  int32_t count = parents > start ? (parents - start - 1) / step + 1 : 0;
  if (requested >= 0 && requested < count) count = requested;
  // An empty list adds nothing at all, not even the type name or the space after it.
  if (count <= 0) return;
  // 0 stands for no class yet: the first parent's class is taken as it is, and each later one is
  // merged into it. The loop covers the whole list, including parents whose labels are cut off
  // below.
  int32_t common = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t itemClass = Sketch_GetGivenClass(Parent(object, start + i * step));
    common = common ? Obj_CommonClass(common, itemClass) : itemClass;
  }
  AddTypeName(text, common, count > 1, form);
  text->Add(" ");
  for (int32_t i = 0; i < count && i < kListLabelsShown; ++i) {
    if (i > 0) text->AddItem(kStrInterfaceWords, kItemListSeparator);
    AddLabel(text, Parent(object, start + i * step));
  }
  // The ellipsis follows the sixth label without a separator. A list of 8 shows six labels, five
  // separators and then the ellipsis.
  if (count > kListLabelsShown) text->AddItem(kStrInterfaceWords, kItemEllipsis);
}

// Adds the stored double at `cell` times `scale`, then its unit name. A negative unitGroupItem
// means no unit; a negative unitCell means unit code 0 without reading one. Otherwise the word at
// unitCell selects the name: code 2 with the distance names gives item 9 + 2 = 11. A code outside
// 0..2 leaves the number without a unit.
void AddNumber(Text* text, const SketchObject* object, uint32_t cell, double scale,
               int32_t unitGroupItem, int32_t unitCell, int32_t numberOption) {
  const double value = ObjList_GetDouble(object->data, cell) * scale;
  char number[64];
  Fmt_FormatNumberPi(number, sizeof number, value, numberOption);
  text->Add(number);
  if (unitGroupItem < 0) return;
  int32_t code = 0;
  if (unitCell >= 0) code = static_cast<int32_t>(ObjList_GetWord(object->data, unitCell));
  if (code >= 0 && code <= 2) text->AddItem(kStrValueWords, unitGroupItem + code);
}

// Null for an object of another kind, so callers use the result both as the test and as the
// record.
const IterRuleObject* IterationRule(const SketchObject* object) {
  return object->kind == kKindIterRule ? Obj_KindRecord<IterRuleObject>(object) : nullptr;
}

// Must hold before ConstructionTypeTable is indexed with the object's type.
bool ValidType(const SketchObject* object) {
  return object->type >= 0 && object->type < kCTypeCount;
}

void AddExpandedItem(Text* text, SketchObject* object, int32_t numberOption, int32_t group,
                     int32_t item) {
  // A reason may itself contain ^#, which leads back here through Desc_ExpandObjectText, Expand
  // and AddReason. At the limit the inner text is left out. Since every level expands its item
  // twice, to measure and to write, the limit also bounds the work.
  if (g_nesting >= kNestingLimit) return;
  ++g_nesting;
  if (char* expanded = Desc_ExpandObjectText(object, numberOption, group, item)) {
    text->Add(expanded);
    Mem_Free(expanded);
  }
  // Must balance the increment on the failure path too, so no return may be added between the two;
  // a count left raised would silence later reasons.
  --g_nesting;
}

// Adds nothing for an object that exists or while the current sketch has tool objects. With one
// missing parent the sentence is expanded for that parent, so its placeholders speak of the
// parent; with several it is expanded for the object itself. With none missing the cause lies in
// the construction, and its type's own reason item is used.
void AddReason(Text* text, SketchObject* object, int32_t numberOption) {
  if (object->exists || (g_CurrentSketch && g_CurrentSketch->toolObjectCount > 0)) return;
  SketchObject* missing = nullptr;
  int32_t missingCount = 0;
  for (int32_t i = 0; i < ParentCount(object); ++i) {
    SketchObject* parent = Parent(object, i);
    if (parent && !parent->exists) {
      missing = parent;
      ++missingCount;
    }
  }
  if (missingCount == 1) {
    AddExpandedItem(text, missing, numberOption, kStrNonExistence, kReasonOneParent);
  } else if (missingCount > 1) {
    AddExpandedItem(text, object, numberOption, kStrNonExistence, kReasonParents);
  } else if (ValidType(object)) {
    AddExpandedItem(text, object, numberOption, kStrNonExistence,
                    ConstructionTypeTable[object->type].descriptionForm);
  }
}

void Expand(Text* text, uint8_t letter, int32_t form, SketchObject* object, int32_t option) {
  const int32_t pairs = IterationRule(object) ? IterationRule(object)->preImageCount : 0;
  const int32_t listStart = object->type == kTypeIterationRuleWithDepth ? 1 : 0;
  if (letter == 'A') {
    AddTypeAndLabel(text, object, form);
  } else if (letter == 'a') {
    AddLabel(text, object);
  } else if (letter == 'I') {
    AddList(text, object, listStart, 1, pairs, form);
  } else if (letter == 'i') {
    AddList(text, object, listStart + pairs, 1, pairs, form);
  } else if (letter >= 'B' && letter <= 'V') {
    if (SketchObject* parent = Parent(object, letter - 'B')) AddTypeAndLabel(text, parent, form);
  } else if ((letter >= 'b' && letter <= 'v') || letter == 'y') {
    // Letters count from b as parent 0, so v is parent 20 and y is parent 23; w and x between them
    // have meanings of their own below.
    if (SketchObject* parent = Parent(object, letter - 'b')) AddLabel(text, parent);
  } else if (letter == 'W' || letter == 'w') {
    // ^W lists the parents at even positions and ^w those at odd ones, each with the common type
    // of its own half.
    AddList(text, object, letter == 'W' ? 0 : 1, 2, -1, form);
  } else if (letter == 'X') {
    text->AddInteger(object->parents ? ObjList_CountCyclicRuns(object->parents) : 0);
  } else if (letter == 'x') {
    text->AddInteger(ParentCount(object));
  } else if (letter == 'Y') {
    const int32_t parents = ParentCount(object);
    int32_t common = 0;
    for (int32_t i = 0; i < parents; ++i) {
      const int32_t parentClass = Sketch_GetGivenClass(Parent(object, i));
      common = common ? Obj_CommonClass(common, parentClass) : parentClass;
    }
    if (parents > 0) AddTypeName(text, common, parents != 1, form);
  } else if (letter == 'Z') {
    if (object->kind == kKindCalculation) {
      char expression[kExpansionSize];
      const int32_t length = g_TextHooks.expressionText(object, kExpansionSize, expression, 0);
      // The length reported is taken to include the terminator, hence the minus 1. A longer
      // expression than the buffer is cut to 1023 characters.
      text->Add(expression, length <= kExpansionSize ? length - 1 : kExpansionSize - 1);
    }
  } else if (letter == 'z') {
    if (object->kind == kKindCalculation)
      text->AddItem(kStrFunctionNames,
                    kItemVariableNames + Obj_KindRecord<CalcObject>(object)->expressionType);
  } else if (letter == ':') {
    if (const IterRuleObject* rule = IterationRule(object)) text->AddInteger(rule->mapCount);
  } else if (letter == ';') {
    if (const IterRuleObject* rule = IterationRule(object)) text->AddInteger(rule->depth);
  } else if (letter == '#') {
    AddReason(text, object, option);
  } else if (letter >= '0' && letter <= '9') {
    // Each digit is bound to a fixed cell of the object's data, so a template may use a digit only
    // for constructions that store that number there. 6 and 8 read the same cell, 8 as a
    // percentage: 0.25 shows as 25.
    switch (letter) {
      case '0':
        AddNumber(text, object, 3, 1, -1, -1, option);
        break;
      case '1':
        AddNumber(text, object, 2, 1, kItemDistanceUnits, 4, option);
        break;
      case '2':
        AddNumber(text, object, 10, 1, kItemDistanceUnits, 12, option);
        break;
      case '3':
        AddNumber(text, object, 8, 1, kItemDistanceUnits, 4, option);
        break;
      case '4':
        AddNumber(text, object, 4, 1, kItemAngleUnits, 6, option);
        break;
      case '5':
        AddNumber(text, object, 2, 1, kItemAngleUnits, -1, option);
        break;
      case '6':
        AddNumber(text, object, 0, 1, -1, -1, option);
        break;
      case '7':
        AddNumber(text, object, 2, 1, -1, -1, option);
        break;
      case '8':
        AddNumber(text, object, 0, 100, -1, -1, option);
        break;
      default:
        AddNumber(text, object, 1, 1, -1, -1, option);
        break;
    }
  }
}

}  // namespace

// In "A|b|c" form 2 gives offset 4 and length 1. Form 3 runs out of separators, so the span falls
// back to "A" and the answer is 0; the span can be used either way.
int32_t Desc_SplitCaseForm(const char* text, int32_t form, CaseFormSpan* span) {
  const char separator = Fmt_CaseSeparator();
  const char* start = text;
  int32_t found = 1;
  for (int32_t i = 0; i < form; ++i) {
    const char* next = std::strchr(start, separator);
    if (!next) {
      start = text;
      found = 0;
      break;
    }
    start = next + 1;
  }
  const char* end = std::strchr(start, separator);
  span->offset = static_cast<int32_t>(start - text);
  span->length =
      static_cast<int32_t>(end ? end - start : static_cast<ptrdiff_t>(std::strlen(start)));
  return found;
}

int32_t Desc_InitTypeNameForms() {
  char name[kGroupStringSize];
  for (int32_t c = 1; c <= kClassLast; ++c) {
    for (int32_t plural = 0; plural < 2; ++plural) {
      LoadTypeName(c, plural, name);
      for (int32_t form = 0; form < kIndexedForms; ++form) {
        CaseFormSpan span;
        Desc_SplitCaseForm(name, form, &span);
        g_forms[c - 1][plural][form] = {static_cast<uint16_t>(span.offset),
                                        static_cast<uint16_t>(span.length)};
      }
    }
  }
  g_indexed = true;
  return 1;
}

void Desc_GetTypeName(int32_t objectClass, int32_t plural, int32_t form, char* buffer,
                      int32_t capacity) {
  if (capacity <= 0) return;
  buffer[0] = 0;
  if (objectClass < 1 || objectClass > kClassLast) return;
  // Plural and form are normalised before the search because they serve both as cache key and as
  // table index; plural values 1 and 5 must find the same entry.
  plural = plural ? 1 : 0;
  if (form < 0) form = 0;
  const CacheEntry* entry = nullptr;
  for (const CacheEntry& cached : g_cache) {
    if (cached.objectClass == objectClass && cached.plural == plural && cached.form == form) {
      entry = &cached;
      break;
    }
  }
  if (!entry) {
    char name[kGroupStringSize];
    LoadTypeName(objectClass, plural, name);
    CaseFormSpan span;
    if (form < kIndexedForms && g_indexed) {
      const FormSpan& indexed = g_forms[objectClass - 1][plural][form];
      span = {indexed.offset, indexed.length};
      // The index describes the strings as they were when it was built. If the name loaded now is
      // too short for the span, for example offset 12 and length 5 in a name of 10 bytes, the form
      // is searched for again.
      if (span.offset + span.length > static_cast<int32_t>(std::strlen(name)))
        Desc_SplitCaseForm(name, form, &span);
    } else {
      Desc_SplitCaseForm(name, form, &span);
    }
    CacheEntry& slot = g_cache[g_nextEntry];
    g_nextEntry = (g_nextEntry + 1) % kCacheEntries;
    slot.objectClass = objectClass;
    slot.plural = plural;
    slot.form = form;
    slot.length = span.length;
    std::memcpy(slot.text, name + span.offset, static_cast<size_t>(span.length));
    slot.text[span.length] = 0;
    entry = &slot;
  }
  // The cache keeps the form uncut and the cut is made per caller, so one entry serves buffers of
  // different sizes. A capacity of 5 receives at most 4 bytes and the terminator.
  const int32_t n = entry->length < capacity - 1 ? entry->length : capacity - 1;
  std::memcpy(buffer, entry->text, static_cast<size_t>(n));
  buffer[n] = 0;
}

int32_t Desc_ResolvePlaceholder(uint8_t letter, int32_t caseForm, void* context, int32_t capacity,
                                char* buffer) {
  const auto* desc = static_cast<const DescContext*>(context);
  if (!desc || !desc->object) return 0;
  Text text;
  // Expand may add nothing, so the text has to be terminated beforehand.
  text.bytes[0] = 0;
  Expand(&text, letter, caseForm, desc->object, desc->numberOption);
  if (buffer && capacity > 0) {
    // No terminator is written: the formatter places the bytes inside a longer text. The answer is
    // the length before this cut, so a call without a buffer measures.
    const int32_t n = text.length < capacity ? text.length : capacity;
    std::memcpy(buffer, text.bytes, static_cast<size_t>(n));
  }
  return text.length;
}

// Most construction types name their item directly and leave through the default case. The special
// codes, 107 to 115, need a look at the object: its parent count, kind or stored options. An
// invalid type gives item 0.
int32_t Desc_ChooseTemplate(SketchObject* object, int32_t markupForm) {
  if (!ValidType(object)) return 0;
  const int32_t item = ConstructionTypeTable[object->type].descriptionItem;
  const int32_t parents = ParentCount(object);
  switch (item) {
    case kDescRatio:
      return parents == 3 ? 53 : 52;
    case kDescArcLength: {
      if (parents == 4) return 49;
      if (parents == 3) return 48;
      SketchObject* first = Parent(object, 0);
      return first && Obj_ClassIsA(first->objClass, kClassArcObject) ? 92 : 94;
    }
    case kDescArcAngle:
      return parents == 4 ? 47 : parents == 3 ? 46 : 93;
    case kDescButton: {
      if (object->kind != kKindButton) return 74;
      const auto* button = Obj_KindRecord<ButtonObject>(object);
      // This case and the toggle case below must come before the general rule, which would
      // otherwise answer 77 for a move button and 74 or 75 for hide and show.
      if (markupForm && button->actionKind == kButtonMove && parents > 2) return 82;
      if (markupForm && (button->actionKind == kButtonHide || button->actionKind == kButtonShow) &&
          (button->option & kButtonToggleBit))
        return 83;
      return 74 + button->actionKind;
    }
    case kDescFreeObject:
      switch (object->kind) {
        case kKindTextBox:
          return 99;
        case kKindButton: {
          const int32_t action = Obj_KindRecord<ButtonObject>(object)->actionKind;
          // The same items the general button rule gives: 74 + 5 = 79 and 74 + 6 = 80.
          return action == kButtonLinkPage ? 79 : action == kButtonLinkResource ? 80 : 0;
        }
        case kKindCalculation:
          return Obj_KindRecord<CalcObject>(object)->expressionType < 4 ? 100 : 101;
        case kKindPicture:
          return 98;
        default:
          return 0;
      }
    case kDescCalculation:
      if (markupForm && object->kind == kKindCalculation &&
          Obj_KindRecord<CalcObject>(object)->tokenCount == 0)
        return 113;
      return 54;
    case kDescPlot:
      return markupForm && object->label.state < 6 ? 114 : 69;
    case kDescIterationRule: {
      const IterRuleObject* rule = IterationRule(object);
      // Items 14 to 17 cover one map or several, each without and with depth: a rule with two maps
      // and depth gives 16 + 1 = 17.
      const int32_t base = rule && rule->mapCount == 1 ? 14 : 16;
      return base + (object->type == kTypeIterationRuleWithDepth ? 1 : 0);
    }
    case kDescParametricColour:
      if (parents == 2) return 84;
      return (ObjList_GetWord(object->data, 0) & 0xF) == kColourModelRgb ? 85 : 86;
    default:
      return item;
  }
}

char* Desc_ExpandObjectText(SketchObject* object, int32_t numberOption, int32_t group,
                            int32_t item) {
  char text[kGroupStringSize];
  const int32_t length = Win_LoadGroupStringN(group, item, text, sizeof text);
  DescContext context = {object, numberOption};
  // The first pass only measures and the second writes, so the object and its labels must not
  // change in between. The block is one byte larger than the capacity given to the second pass,
  // which leaves room for the terminator.
  const int32_t expanded =
      Fmt_ExpandWithCallback(text, length, 0, 0, nullptr, Desc_ResolvePlaceholder, &context);
  auto* result = static_cast<char*>(Mem_Alloc(static_cast<size_t>(expanded) + 11, kMemNoReserve));
  if (!result) return nullptr;
  const int32_t written = Fmt_ExpandWithCallback(text, length, 0, expanded + 10, result,
                                                 Desc_ResolvePlaceholder, &context);
  result[written] = 0;
  return result;
}

char* Desc_GetObjectDescription(SketchObject* object, int32_t numberOption) {
  return Desc_ExpandObjectText(object, numberOption, kStrDescriptions,
                               Desc_ChooseTemplate(object, 0));
}

void Desc_ResetForTests() {
  // Clearing the class is enough to empty an entry. The spans in g_forms stay but are not read
  // until Desc_InitTypeNameForms has run again; until then names are split as they are loaded.
  for (CacheEntry& entry : g_cache) entry.objectClass = 0;
  g_nextEntry = 0;
  g_indexed = false;
  g_nesting = 0;
}
