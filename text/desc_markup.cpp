// Construction descriptions and definitions as markup.
#include "text/desc_markup.h"

#include <charconv>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "platform/strings.h"
#include "text/desc.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"

namespace {

// Group 13: the step head, the remark on hidden objects and the two forms
// of a name.
constexpr int32_t kItemStepHead = 106;
constexpr int32_t kItemHidden = 112;
constexpr int32_t kItemName = 127;
constexpr int32_t kItemMatchedName = 128;
// Group 14: a function's definition.
constexpr int32_t kItemFunctionDefinition = 55;
// The label state from which a given shows its matched name.
constexpr int32_t kLabelStateShown = 3;
// Words allots one byte more than this and cuts a longer expansion to this many characters.
constexpr int32_t kExpansionCapacity = 1023;

// What the resolver reads: the read options first (the object as their
// user value, for the object placeholders), then the description's own.
struct DescriptionOptions {
  // Has to stay the first member: the resolver is handed a pointer to this part alone, and Own
  // turns it back into a pointer to the whole structure.
  MarkupReadOptions read;
  DescContext context;
  int32_t step;
  // The options reach the resolver as const, so the slot lies outside them, in a local of
  // Markup_BuildFromTemplate, where "&" can fill it and "$" can empty it.
  MarkupNode** nameSlot;
};

// Valid only for options that are the read member of a DescriptionOptions, as
// Markup_BuildFromTemplate sets them up.
const DescriptionOptions* Own(const MarkupReadOptions* options) {
  return reinterpret_cast<const DescriptionOptions*>(options);
}

// The common end of the placeholder forms handled here. A null node means that its allocation
// failed; then neither the parent nor *out is touched.
int32_t Deliver(MarkupNode** out, MarkupNode* made, MarkupNode* parent) {
  if (!made) return kMarkupReadNoMemory;
  if (parent) Markup_AppendChild(parent, made);
  *out = made;
  return kMarkupReadOk;
}

// Parses into a detached tree first, so the parent gets its child only after a successful parse.
// Codes up to kMarkupReadWarning count as success.
int32_t ParseInto(MarkupNode** out, const char* text, MarkupNode* parent,
                  const MarkupReadOptions* options) {
  MarkupNode* tree = nullptr;
  const int32_t code = Markup_ParseString(&tree, text, options);
  if (code > kMarkupReadWarning) return code;
  return Deliver(out, tree, parent);
}

// A missing or empty string item counts as a syntax error. The item is parsed with the caller's
// options, so placeholders inside it are resolved by the same resolver.
int32_t ParseItem(MarkupNode** out, int32_t group, int32_t item, MarkupNode* parent,
                  const MarkupReadOptions* options) {
  char text[kGroupStringSize];
  if (Win_LoadGroupStringN(group, item, text, sizeof text) <= 0) return kMarkupReadSyntax;
  return ParseInto(out, text, parent, options);
}

int32_t Step(MarkupNode** out, int32_t step, MarkupNode* parent) {
  // Step 0 still needs a node, because Deliver takes null for lack of memory.
  if (step == 0) return Deliver(out, Markup_NewNode(kMarkupEmpty, nullptr, 0), parent);
  char text[16];
  // Two bytes are held back for the point and the blank; the longest int32_t takes 11 characters,
  // so 16 bytes are enough. The text has no NUL and goes on by length: step 3 gives "3. " with
  // length 3.
  char* end = std::to_chars(text, text + sizeof text - 2, step).ptr;
  *end++ = '.';
  *end++ = ' ';
  return Deliver(out, Markup_NewText(nullptr, text, static_cast<int32_t>(end - text)), parent);
}

// Works in two stages: the name's own markup is parsed into the slot, then the string item that
// dresses it is parsed, and the "$" in that item takes the node out. The slot must therefore be
// filled before ParseItem runs.
int32_t Name(MarkupNode** out, const char* text, size_t length, MarkupNode* parent,
             const MarkupReadOptions* options) {
  const DescriptionOptions* own = Own(options);
  // A name that no "$" has taken is still owned by the slot and would be lost when the next one is
  // stored.
  if (*own->nameSlot) {
    Markup_Destroy(*own->nameSlot);
    *own->nameSlot = nullptr;
  }
  MarkupNode* name = nullptr;
  // Whatever follows the "&" is the markup of the name; a lone "&" falls back to object
  // placeholder 0.
  const int32_t code = length > 1 ? Markup_Parse(&name, text + 1, length - 1, options)
                                  : Markup_ParseString(&name, "<%0>", options);
  if (code > kMarkupReadWarning) return code;
  *own->nameSlot = name;
  const SketchObject* object = own->context.object;
  const bool matched = object->label.state >= kLabelStateShown && object->label.autoMatched;
  return ParseItem(out, kStrConstructionDescriptions, matched ? kItemMatchedName : kItemName,
                   parent, options);
}

int32_t Words(MarkupNode** out, const char* text, size_t length, MarkupNode* parent,
              const MarkupReadOptions* options) {
  // Only the lengths of "^X" and "^X|c" pass. The case counts from 'a', so "^A|h" gives 7 and "^A"
  // gives 0.
  if (length != 2 && !(length == 4 && text[2] == '|')) return kMarkupReadSyntax;
  const int32_t caseForm = length == 4 ? text[3] - 'a' : 0;
  // A copy, because the resolver wants a pointer it may write through while the options are const.
  DescContext context = Own(options)->context;
  char buffer[kExpansionCapacity + 1];
  const int32_t n = Desc_ResolvePlaceholder(static_cast<uint8_t>(text[1]), caseForm, &context,
                                            kExpansionCapacity, buffer);
  // The answer is held between 0 and the capacity, so the node's length never goes beyond the
  // buffer, and a negative answer gives an empty text.
  const int32_t shown = n < kExpansionCapacity ? n : kExpansionCapacity;
  return Deliver(out, Markup_NewText(nullptr, buffer, shown > 0 ? shown : 0), parent);
}

}  // namespace

// The first character selects the form. "=" and "&" parse further string items with these same
// options, so the placeholders inside those items come back here.
int32_t Markup_ResolveDescriptionPlaceholder(MarkupNode** out, const char* text, size_t length,
                                             MarkupNode* parent, const MarkupReadOptions* options) {
  if (length == 0) return Markup_ResolvePlaceholder(out, text, length, parent, options);
  const DescriptionOptions* own = Own(options);
  switch (text[0]) {
    case '#':
      return length == 1 ? Step(out, own->step, parent) : kMarkupReadSyntax;
    case '=':
      return length == 1
                 ? ParseItem(out, kStrConstructionDescriptions, kItemStepHead, parent, options)
                 : kMarkupReadSyntax;
    case '&':
      return Name(out, text, length, parent, options);
    case '$': {
      // Emptying the slot hands the node over to the tree; otherwise Markup_BuildFromTemplate
      // would destroy it a second time. A further "$" without a new "&" gives an empty node.
      MarkupNode* name = *own->nameSlot;
      *own->nameSlot = nullptr;
      return Deliver(out, name ? name : Markup_NewNode(kMarkupEmpty, nullptr, 0), parent);
    }
    case '*': {
      if (length != 1) return kMarkupReadSyntax;
      if (own->context.object->hiddenState == kHiddenShown) {
        return Deliver(out, Markup_NewNode(kMarkupEmpty, nullptr, 0), parent);
      }
      char hidden[kGroupStringSize];
      const int32_t n =
          Win_LoadGroupStringN(kStrConstructionDescriptions, kItemHidden, hidden, sizeof hidden);
      // Unlike in ParseItem, a missing item is no error here: the remark is just left empty.
      return Deliver(out, Markup_NewText(nullptr, hidden, n > 0 ? n : 0), parent);
    }
    case '^':
      return Words(out, text, length, parent, options);
    default:
      return Markup_ResolvePlaceholder(out, text, length, parent, options);
  }
}

MarkupNode* Markup_BuildFromTemplate(int32_t step, SketchObject* object, const char* text) {
  if (!object || !text) return nullptr;
  MarkupNode* nameSlot = nullptr;
  DescriptionOptions options = {};
  options.read.resolve = Markup_ResolveDescriptionPlaceholder;
  options.read.user = object;
  options.context = {object, 0};
  options.step = step;
  options.nameSlot = &nameSlot;
  // This level is global and is set back to 0 straight after the parse, before any return, so a
  // failed template can't leave it raised.
  g_MarkupInlineLevel = 1;
  MarkupNode* tree = nullptr;
  const int32_t code = Markup_ParseString(&tree, text, &options.read);
  g_MarkupInlineLevel = 0;
  // Still set when the template had an "&" whose name was never placed by a "$"; no tree owns that
  // node.
  if (nameSlot) Markup_Destroy(nameSlot);
  if (code > kMarkupReadWarning) {
    // A failed parse may still have handed back a partly built tree.
    if (tree) Markup_Destroy(tree);
    return nullptr;
  }
  return tree ? Markup_Normalise(tree, nullptr) : nullptr;
}

// Functions go through a template with step 0, so a "#" in it would print nothing; other objects
// get the node of their label.
MarkupNode* Markup_BuildDefinition(SketchObject* object) {
  if (!object) return nullptr;
  if (object->kind == kKindCalculation && Obj_ClassIsA(object->objClass, kClassFunction)) {
    char text[kGroupStringSize];
    if (Win_LoadGroupStringN(kStrFunctionNames, kItemFunctionDefinition, text, sizeof text) <= 0) {
      return nullptr;
    }
    return Markup_BuildFromTemplate(0, object, text);
  }
  return Markup_BuildObjectLabel(object, nullptr, -1, 0);
}

MarkupNode* Markup_BuildDescription(int32_t step, SketchObject* object) {
  if (!object) return nullptr;
  char text[kGroupStringSize];
  // Desc_ChooseTemplate answers the item number in the group, so the sentence depends on the
  // object while the building stays the same.
  if (Win_LoadGroupStringN(kStrConstructionDescriptions, Desc_ChooseTemplate(object, 1), text,
                           sizeof text) <= 0) {
    return nullptr;
  }
  return Markup_BuildFromTemplate(step, object, text);
}
