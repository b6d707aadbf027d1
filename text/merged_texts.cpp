#include "text/merged_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/text_objects.h"

namespace {

constexpr uint32_t kReferenceIndexMask = 0xFFFF;
constexpr int32_t kPointRange = 30000;

// Words of one reference.
enum : int32_t {
  kRefObject = 0,
  kRefIndex = 1,
  kRefNode = 2,
  kRefStamp = 3,
};

const ValueTextTable* ProviderOf(SketchObject* object) {
  if (!object || !Obj_KindValid(object->kind)) return nullptr;
  KindValueTextFn provider = ObjectKindTable[object->kind].valueTexts;
  return provider ? provider(object) : nullptr;
}

int32_t ParentCount(const SketchObject* object) {
  uint16_t count = 0;
  ObjList_GetCount(object->parents, &count);
  return count;
}

bool IsReferenceIn(const MarkupNode* node, int32_t parents) {
  if (node->kind != kMarkupAlt) return false;
  const auto n = static_cast<int32_t>(node->user & kReferenceIndexMask);
  return n >= 1 && n <= parents;
}

// Children first, then siblings; the trees of alternatives are not entered.
template <typename Visit>
void ForEachReference(MarkupNode* node, int32_t parents, Visit&& visit) {
  for (; node; node = node->next) {
    if (IsReferenceIn(node, parents)) {
      visit(node);
    } else {
      ForEachReference(node->firstChild, parents, visit);
    }
  }
}

MarkupNode* Caption(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  return text ? text->caption : nullptr;
}

void** Table(SketchObject* object, uint16_t* count) {
  *count = 0;
  TextPart* text = TextBox_Part(object);
  if (!text || !text->valueNodes) return nullptr;
  return ObjList_Items(text->valueNodes, count);
}

void EmptyNode(MarkupNode* node) {
  while (Markup_AlternativeCount(node) > 0) Markup_RemoveAlternative(node, 1);
  Markup_MarkDirty(node);
}

// The value's markup as a reference shows it: flattened when the provider
// asks or keeps the tree, styled when it asks. Null when out of memory.
MarkupNode* ValueTree(SketchObject* referenced, const ValueTextTable* provider, int32_t index) {
  int32_t dropFonts = 0, oneRow = 0, styled = 0, owned = 0;
  TextStyle style{};
  MarkupNode* tree =
      provider->valueMarkup(referenced, index, &dropFonts, &oneRow, &styled, &style, &owned);
  if (!tree) return nullptr;
  if (dropFonts || oneRow || !owned) {
    MarkupNode* copy = Caption_FlattenTree(tree, dropFonts, oneRow);
    if (owned) Markup_Destroy(tree);
    tree = copy;
    if (!tree) return nullptr;
  }
  if (styled) {
    MarkupNode* run = Markup_NewNode(kMarkupStyle, nullptr, 0);
    if (!run) {
      Markup_Destroy(tree);
      return nullptr;
    }
    run->data.style = style;
    Markup_AppendChild(run, tree);
    tree = run;
  }
  return Markup_Normalise(tree, nullptr);
}

// Fills the node with the referenced value; 1 when it was filled.
bool Refill(MarkupNode* node, SketchObject* referenced, const ValueTextTable* provider,
            int32_t index) {
  MarkupNode* tree = ValueTree(referenced, provider, index);
  if (!tree) return false;
  if (!Markup_AddAlternative(node, tree)) {
    Markup_Destroy(tree);
    return false;
  }
  while (Markup_AlternativeCount(node) > 1) Markup_RemoveAlternative(node, 1);
  Markup_SetSelector(node, 1);
  Markup_MarkDirty(node);
  return true;
}

void Update(SketchObject* object, int32_t force) {
  TextPart* text = TextBox_Part(object);
  if (!text) return;
  uint16_t words = 0;
  Table(object, &words);
  bool filled = false;
  for (uint16_t r = 0; r + kReferenceWords <= words; r += kReferenceWords) {
    // The table may move with what the providers allocate: read it afresh.
    uint16_t count = 0;
    void** table = Table(object, &count);
    auto* referenced = static_cast<SketchObject*>(table[r + kRefObject]);
    const auto index = static_cast<int32_t>(reinterpret_cast<intptr_t>(table[r + kRefIndex]));
    auto* node = static_cast<MarkupNode*>(table[r + kRefNode]);
    const auto stamp = static_cast<int32_t>(reinterpret_cast<intptr_t>(table[r + kRefStamp]));
    const ValueTextTable* provider = ProviderOf(referenced);
    // A stored reference may name a value its object does not have.
    if (!node || !provider || index >= provider->valueCount(referenced)) continue;
    int32_t onRecompute = 0, onReset = 0;
    provider->valueFlags(referenced, index, &onRecompute, &onReset);
    const bool empty = Markup_AlternativeCount(node) == 0;
    const bool changed = force && onRecompute && referenced->changeCounter != stamp;
    const int32_t counter = referenced->changeCounter;
    int32_t next = stamp - 1;
    if ((empty || changed) && Refill(node, referenced, provider, index)) {
      filled = true;
      next = counter;
    }
    table = Table(object, &count);
    table[r + kRefStamp] = reinterpret_cast<void*>(static_cast<intptr_t>(next));
  }
  text->pendingRefresh = 0;
  if (filled) Obj_RelayoutText(object, 0);
}

// ------------------------------------------------------- typed references

struct TagWrite {
  ObjList list;       // the template first, then the objects it may name
  int32_t count;      // objects in the list
  int32_t* numbers;   // per object: its number once renumbered, 0 unnamed
  int32_t renumber;   // the second pass writes the new numbers
  MarkupNode* first;  // the template's first text, which loses its "="
  int32_t failed;
};

SketchObject* ListObject(ObjList list, int32_t i) {
  return static_cast<SketchObject*>(ObjList_At(list, static_cast<uint32_t>(i)));
}

size_t WriteText(const char* bytes, int32_t length, char** cursor) {
  if (length <= 0) return 0;
  MarkupNode* run = Markup_NewText(nullptr, bytes, length);
  if (!run) return 0;
  const MarkupWriteOptions plain{};
  const size_t n = Markup_WriteTree(run, cursor, &plain);
  Markup_Destroy(run);
  return n;
}

int32_t FindBytes(const char* bytes, int32_t length, const char* pattern, int32_t patternLength) {
  for (int32_t i = 0; i + patternLength <= length; ++i) {
    if (std::memcmp(bytes + i, pattern, static_cast<size_t>(patternLength)) == 0) return i;
  }
  return -1;
}

// The bytes with the first tag found (objects in order, then their values)
// made a reference, the parts around it written the same way.
size_t WriteTagged(TagWrite* w, const char* bytes, int32_t length, char** cursor) {
  if (length <= 0) return 0;
  for (int32_t n = 1; n < w->count; ++n) {
    SketchObject* object = ListObject(w->list, n);
    const ValueTextTable* provider = ProviderOf(object);
    const int32_t values = provider ? provider->valueCount(object) : 0;
    for (int32_t m = 0; m < values; ++m) {
      char tag[24];
      const int32_t tagLength = Merged_ReferenceTag(tag, n, m, 1);
      const int32_t at = FindBytes(bytes, length, tag, tagLength);
      if (at < 0) continue;
      const int32_t number = w->renumber ? w->numbers[n] : n;
      MarkupNode* node = Merged_NewReferenceNode(object, number, m);
      if (!node) {
        w->failed = 1;
        return WriteText(bytes, length, cursor);
      }
      if (!w->renumber) w->numbers[n] = 1;
      size_t total = Markup_WriteBytes(cursor, "<H", 2);
      total += WriteTagged(w, bytes, at, cursor);
      const MarkupWriteOptions raw{};
      total += Markup_WriteTree(node, cursor, &raw);
      Markup_Destroy(node);
      total += WriteTagged(w, bytes + at + tagLength, length - at - tagLength, cursor);
      return total + Markup_WriteBytes(cursor, ">", 1);
    }
  }
  return WriteText(bytes, length, cursor);
}

int32_t TagHook(MarkupNode* node, char** cursor, size_t* length,
                const MarkupWriteOptions* options) {
  if (node->kind != kMarkupText) return 0;
  auto* w = static_cast<TagWrite*>(options->user);
  int32_t n = 0;
  const char* bytes = Markup_GetText(node, &n);
  if (!w->first) w->first = node;
  if (node == w->first && n > 0 && bytes[0] == '=') {
    ++bytes;
    --n;
    if (n == 0) {
      *length = Markup_WriteBytes(cursor, "<0>", 3);
      return 1;
    }
  }
  *length = n > 0 ? WriteTagged(w, bytes, n, cursor) : Markup_WriteBytes(cursor, "<0>", 3);
  return 1;
}

char* PlainText(MarkupNode* tree, size_t* length) {
  MarkupWriteOptions options{};
  options.flags = kMarkupWritePlain;
  return Markup_SerialiseToHeap(tree, &options, length);
}

void DropFontsAndSizes(MarkupNode* node) {
  for (; node; node = node->next) {
    if (node->kind == kMarkupStyle) {
      node->data.style.font = 0;
      node->data.style.pointSize = 0;
      Markup_MarkNeedsNormalise(node);
    }
    DropFontsAndSizes(node->firstChild);
  }
}

}  // namespace

int32_t Merged_IsMergedText(const SketchObject* object) {
  return object && object->kind == kKindTextBox &&
                 (object->type == kTypeMergedText || object->type == kTypeCaptionAtPoint)
             ? 1
             : 0;
}

// ------------------------------------------------------ reference nodes

MarkupNode* Merged_NewReferenceNode(SketchObject* object, int32_t n, int32_t m) {
  const ValueTextTable* provider = ProviderOf(object);
  if (!provider || n < 1 || m < 0 || m >= provider->valueCount(object)) return nullptr;
  return Markup_NewNode(kMarkupAlt, nullptr,
                        static_cast<uint32_t>(n) | static_cast<uint32_t>(m) << 16);
}

int32_t Merged_ReferenceTag(char* buffer, int32_t n, int32_t m, int32_t braces) {
  char* p = buffer;
  if (braces) *p++ = '{';
  p += m == 0 ? std::snprintf(p, 20, "%i", n) : std::snprintf(p, 20, "%i.%i", n, m);
  if (braces) *p++ = '}';
  *p = 0;
  return static_cast<int32_t>(p - buffer);
}

// ------------------------------------------------- the table of references

int32_t Merged_CountReferences(SketchObject* object) {
  int32_t words = 0;
  ForEachReference(Caption(object), ParentCount(object),
                   [&](MarkupNode*) { words += kReferenceWords; });
  return words;
}

void Merged_FillReferenceTable(SketchObject* object) {
  uint16_t count = 0;
  void** table = Table(object, &count);
  if (!table) return;
  int32_t r = 0;
  ForEachReference(Caption(object), ParentCount(object), [&](MarkupNode* node) {
    if (r + kReferenceWords > count) return;
    const int32_t n = static_cast<int32_t>(node->user & kReferenceIndexMask);
    const auto m = static_cast<intptr_t>(node->user >> 16);
    table[r + kRefObject] = Obj_Parent(object, static_cast<uint32_t>(n - 1));
    table[r + kRefIndex] = reinterpret_cast<void*>(m);
    table[r + kRefNode] = node;
    table[r + kRefStamp] = nullptr;
    EmptyNode(node);
    r += kReferenceWords;
  });
}

void Merged_ResetReferences(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text) return;
  uint16_t count = 0;
  void** table = Table(object, &count);
  for (uint16_t r = 0; table && r + kReferenceWords <= count; r += kReferenceWords) {
    auto* referenced = static_cast<SketchObject*>(table[r + kRefObject]);
    auto* node = static_cast<MarkupNode*>(table[r + kRefNode]);
    const ValueTextTable* provider = ProviderOf(referenced);
    if (!provider || !node) continue;
    int32_t onRecompute = 0, onReset = 0;
    provider->valueFlags(referenced,
                         static_cast<int32_t>(reinterpret_cast<intptr_t>(table[r + kRefIndex])),
                         &onRecompute, &onReset);
    if (onReset) EmptyNode(node);
  }
  text->pendingRefresh = 1;
}

void Merged_UpdateReferences(SketchObject* object, int32_t force) {
  Update(object, force);
}

void Merged_ComputeText(SketchObject* object, SketchObject**) {
  TextPart* text = TextBox_Part(object);
  if (!text) return;
  int32_t stale = 0;
  if (Obj_DeferValueText(object, &stale)) {
    text->pendingRefresh |= stale;
    return;
  }
  Merged_UpdateReferences(object, 1);
}

void Merged_ComputeAtPoint(SketchObject* object, SketchObject** parents) {
  TextPart* text = TextBox_Part(object);
  if (!text || !parents[0]) return;
  const auto* point = Obj_KindRecord<PointObject>(parents[0]);
  const auto clamp = [](double v) {
    const double r = std::nearbyint(v);
    return static_cast<int32_t>(r < -kPointRange  ? -kPointRange
                                : r > kPointRange ? kPointRange
                                                  : r);
  };
  const int32_t x = clamp(point->x);
  const int32_t y = clamp(point->y);
  int32_t stale = 0;
  if (Obj_DeferValueText(object, &stale)) {
    text->pendingRefresh |= stale;
    return;
  }
  Merged_UpdateReferences(object, 1);
  ShortRect& b = object->bounds;
  const int32_t w = b.right - b.left;
  const int32_t h = b.bottom - b.top;
  b.left = static_cast<int16_t>(x - w / 2);
  b.top = static_cast<int16_t>(y - h / 2);
  b.right = static_cast<int16_t>(b.left + w);
  b.bottom = static_cast<int16_t>(b.top + h);
}

// ------------------------------------------------------ building a text

MarkupNode* Merged_BuildRow(ObjList list, ShortPoint* position, TextStyle* style) {
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  bool placed = false;
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  for (uint16_t i = 0; i < count; ++i) {
    SketchObject* object = ListObject(list, i);
    MarkupNode* node = Merged_NewReferenceNode(object, i + 1, 0);
    if (!node) {
      Markup_Destroy(row);
      return nullptr;
    }
    Markup_AppendChild(row, node);
    if (!placed && Obj_ClassIsA(object->objClass, kClassCaption)) {
      placed = true;
      position->x = object->bounds.left;
      position->y = object->bounds.top;
      *style = *TextBox_CaptionStyle(object);
    }
  }
  Markup_MarkSubtreeDirty(row);
  return row;
}

size_t Merged_SerialiseWithReferences(MarkupNode* tree, char* buffer, int32_t plain, ObjList list,
                                      int32_t* referenced) {
  MarkupWriteOptions options{};
  if (plain || !list) {
    options.flags = plain ? kMarkupWritePlain : 0;
    return Markup_Serialise(tree, buffer, &options);
  }
  TagWrite w{};
  w.list = list;
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  w.count = count;
  w.numbers = referenced;
  for (int32_t i = 0; i < w.count; ++i) w.numbers[i] = 0;
  options.flags = kMarkupWriteShownAlternative;
  options.hook = TagHook;
  options.user = &w;
  size_t length = Markup_Serialise(tree, buffer, &options);
  // The objects named are numbered in list order; unnamed ones are left
  // out, so the text is written again with the new numbers.
  int32_t next = 0;
  bool gaps = false;
  for (int32_t i = 1; i < w.count; ++i) {
    if (w.numbers[i]) {
      w.numbers[i] = ++next;
    } else {
      gaps = true;
    }
  }
  if (gaps && !w.failed) {
    w.renumber = 1;
    w.first = nullptr;
    length = Markup_Serialise(tree, buffer, &options);
  }
  return w.failed ? 0 : length;
}

int32_t Merged_TryTypedTemplate(ObjList* list, MarkupNode** tree, ShortPoint* position,
                                TextStyle* style) {
  *tree = nullptr;
  SketchObject* templ = ListObject(*list, 0);
  MarkupNode* caption = templ && templ->objClass == kClassCaption ? Caption(templ) : nullptr;
  if (!caption) return kTemplateNone;
  size_t plainLength = 0;
  char* plain = PlainText(caption, &plainLength);
  if (!plain) return kTemplateFailed;
  const bool isTemplate = plainLength > 1 && plain[0] == '=' && std::strstr(plain, "{1}");
  Mem_Free(plain);
  if (!isTemplate) return kTemplateNone;

  uint16_t count = 0;
  ObjList_GetCount(*list, &count);
  auto* numbers = static_cast<int32_t*>(Mem_Alloc(sizeof(int32_t) * count, 0));
  if (!numbers) return kTemplateFailed;
  // Counted first (which also numbers the objects), then written.
  const size_t length = Merged_SerialiseWithReferences(caption, nullptr, 0, *list, numbers);
  auto* text = length ? static_cast<char*>(Mem_Alloc(length + 1, 0)) : nullptr;
  if (!text) {
    Mem_Free(numbers);
    return kTemplateFailed;
  }
  Merged_SerialiseWithReferences(caption, text, 0, *list, numbers);
  MarkupReadOptions read{};
  read.flags = kMarkupReadIgnoreBreaks;
  MarkupNode* parsed = nullptr;
  const int32_t code = Markup_Parse(&parsed, text, length, &read);
  Mem_Free(text);
  ObjList named = 0;
  bool ok = code <= kMarkupReadWarning && parsed;
  for (uint16_t i = 1; ok && i < count; ++i) {
    if (numbers[i] && !ObjList_Append(&named, ListObject(*list, i))) ok = false;
  }
  Mem_Free(numbers);
  if (!ok) {
    Markup_Destroy(parsed);
    ObjList_Free(&named);
    return kTemplateFailed;
  }
  position->x = templ->bounds.left;
  position->y = templ->bounds.top;
  *style = *TextBox_CaptionStyle(templ);
  ObjList_Free(list);
  *list = named;
  *tree = Markup_Normalise(parsed, nullptr);
  return kTemplateUsed;
}

// ------------------------------------------------------------- queries

int32_t Caption_HasCustomTemplate(SketchObject* object) {
  MarkupNode* root = Caption(object);
  if (!root) return 0;
  const int32_t parents = ParentCount(object);
  if (IsReferenceIn(root, parents)) return 0;
  // A template's own structure (a fraction, say) may be the root itself.
  if (root->kind != kMarkupRow) return 1;
  for (MarkupNode* child = root->firstChild; child; child = child->next) {
    if (!IsReferenceIn(child, parents)) return 1;
  }
  return 0;
}

int32_t Caption_FindSoleValueSource(SketchObject* object, SketchObject** source) {
  *source = nullptr;
  while (Merged_IsMergedText(object)) {
    SketchObject* found = nullptr;
    SketchObject* merged = nullptr;
    int32_t mergedCount = 0;
    uint16_t count = 0;
    SketchObject** parents = Obj_Parents(object, &count);
    for (uint16_t i = 0; i < count; ++i) {
      const int32_t c = parents[i]->objClass;
      if (Obj_ClassIsA(c, kClassValue) || Obj_ClassIsA(c, kClassFunction)) {
        if (found) return 0;
        found = parents[i];
      } else if (Obj_ClassIsA(c, kClassMergedText)) {
        merged = parents[i];
        ++mergedCount;
      }
    }
    if (found) {
      *source = found;
      return 1;
    }
    if (mergedCount != 1) return 0;
    object = merged;
  }
  return 0;
}

MarkupNode* Caption_FlattenTree(MarkupNode* tree, int32_t dropFonts, int32_t oneRow) {
  if (!tree) return nullptr;
  MarkupWriteOptions options{};
  options.flags = kMarkupWriteShownAlternative | (oneRow ? kMarkupWriteParasAsRows : 0);
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(tree, &options, &length);
  if (!text) return nullptr;
  MarkupReadOptions read{};
  read.flags = kMarkupReadIgnoreBreaks;
  MarkupNode* copy = nullptr;
  const int32_t code = Markup_Parse(&copy, text, length, &read);
  Mem_Free(text);
  if (code > kMarkupReadWarning || !copy) return nullptr;
  if (dropFonts) DropFontsAndSizes(copy);
  return Markup_Normalise(copy, nullptr);
}
