// Reading and writing the text form of markup trees.
#include "text/markup_format.h"

#include <cstring>

#include "engine/base/mem.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

// Nesting of elements being read, across nested parses of resolvers.
int32_t g_readDepth = 0;

// One blank as a counted text run, so that lines joined into one row still have a gap between
// them.
constexpr char kLineSeparator[] = "<T1x >";
// Leaves out the literal's closing NUL, which must not reach the written text; the length is 6.
constexpr size_t kLineSeparatorLength = sizeof kLineSeparator - 1;
constexpr char kEmptyElement[] = "<0>";

// Ties the depth count to the scope of one element, so that the many early returns of the reader
// all bring it back down. A missed decrement would make later, unrelated reads fail as nested too
// deeply.
struct DepthGuard {
  DepthGuard() { ++g_readDepth; }
  ~DepthGuard() { --g_readDepth; }
};

bool AtEnd(const MarkupReader* reader) {
  return reader->pos >= reader->end;
}

// Answers false at the end of the input, so callers can test for a character without checking the
// end first.
bool At(const MarkupReader* reader, char c) {
  return reader->pos < reader->end && *reader->pos == c;
}

// Relies on pos not having passed end: the difference becomes unsigned, and a negative one would
// turn into a huge count.
size_t Left(const MarkupReader* reader) {
  return static_cast<size_t>(reader->end - reader->pos);
}

// The -1 for other characters is what ends a number. Whatever follows a number must therefore not
// be a hex digit itself, or it would be read as part of it; 'x', '<', '>' and quotes all qualify.
int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The kind is the row index in MarkupKindTable; if two rows had the same tag, the lower kind would
// win.
int32_t KindOfTag(char tag) {
  for (int32_t kind = 0; kind < kMarkupKindCount; ++kind)
    if (MarkupKindTable[kind].tag == tag) return kind;
  return -1;
}

// Works because the read codes are numbered by severity, so the larger one is the one to report.
int32_t Worse(int32_t a, int32_t b) {
  return a > b ? a : b;
}

// A counted string "n x bytes" at the reader: its bytes and length, the
// reader after them; 0 when the count is malformed or passes the end.
int32_t ReadCounted(MarkupReader* reader, const char** bytes, size_t* length) {
  // Without digits the count is 0, so "x" alone is an empty string; that is also how the writer
  // stores an empty text run.
  const size_t n = Markup_ReadHex(reader);
  if (!At(reader, 'x')) return 0;
  ++reader->pos;
  // Compared with the bytes left before the pointer moves, so a huge count cannot carry the reader
  // past its end. The bytes themselves are not examined and may hold '<' or '>'.
  if (n > Left(reader)) return 0;
  *bytes = reader->pos;
  *length = n;
  reader->pos += n;
  return 1;
}

// Text between two equal quote characters (the reader on the opening one).
int32_t ReadQuoted(MarkupReader* reader, char close, const char** bytes, size_t* length) {
  // Steps over the opening quote first; otherwise the search would find that one and answer an
  // empty string. There is no escape, so quoted text cannot contain its own closing character.
  ++reader->pos;
  const void* found = std::memchr(reader->pos, close, Left(reader));
  if (!found) return 0;
  const char* end = static_cast<const char*>(found);
  *bytes = reader->pos;
  *length = static_cast<size_t>(end - reader->pos);
  reader->pos = end + 1;
  return 1;
}

// Puts all children of the node into a new row under it.
int32_t GatherChildrenInRow(MarkupNode* node) {
  // The row is made before anything is moved, so the node still has its children in place when
  // memory runs out.
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return 0;
  row->firstChild = node->firstChild;
  for (MarkupNode* child = row->firstChild; child; child = child->next) child->parent = row;
  // The list must be cut from the node before the row is appended. Otherwise the row would be
  // linked behind its own children and the sibling chain would run into itself.
  node->firstChild = nullptr;
  Markup_AppendChild(node, row);
  Markup_MarkDirty(row);
  return 1;
}

// Children each kind needs: at least `least`; more than `most` go into a
// row (fences, radical, style run) or are an error (scripts, fractions).
struct ChildRule {
  int32_t least;
  int32_t most;
  int32_t gather;
};

// A most of 0x7FFFFFFF stands for no upper limit. For example, a fraction read with one child
// falls below its least of 2 and is rejected, while a style run with two children exceeds its most
// of 1 and has them gathered.
ChildRule RuleOf(int32_t kind) {
  switch (kind) {
    case kMarkupRow:
      return {1, 0x7FFFFFFF, 0};
    case kMarkupParens:
    case kMarkupBrackets:
    case kMarkupBraces:
    case kMarkupBars:
    case kMarkupRadical:
    case kMarkupStyle:
      return {1, 1, 1};
    case kMarkupFraction:
    case kMarkupSuper:
    case kMarkupSub:
      return {2, 2, 0};
    default:
      return {0, 0x7FFFFFFF, 0};
  }
}

// The walk of the writer treats the trees of an alternatives node as its
// children while it is inside it; these link and unlink them.
void AttachTrees(MarkupNode* node, int32_t shownOnly) {
  // The trees belong to the alt entries and normally have no parent or sibling links. The links
  // set here are borrowed for the walk and must be undone by DetachTrees before the writer leaves
  // the node.
  MarkupAltData& alt = node->data.alt;
  MarkupNode* last = nullptr;
  for (int32_t i = 0; i < alt.count; ++i) {
    // The shown index counts from 1, with 0 for none: shown 2 picks entries[1].
    if (shownOnly && i + 1 != alt.shown) continue;
    MarkupNode* tree = alt.entries[i].tree;
    tree->parent = node;
    tree->next = nullptr;
    if (last) {
      last->next = tree;
    } else {
      node->firstChild = tree;
    }
    last = tree;
  }
}

void DetachTrees(MarkupNode* node) {
  for (MarkupNode* tree = node->firstChild; tree;) {
    // The next link is read before it is cleared, as the loop would otherwise stop after the first
    // tree.
    MarkupNode* next = tree->next;
    tree->parent = nullptr;
    tree->next = nullptr;
    tree = next;
  }
  node->firstChild = nullptr;
}

// Answers 1 even without a cursor, which keeps the counting pass equal to the writing pass.
size_t WriteChar(char** cursor, char c) {
  if (cursor) *(*cursor)++ = c;
  return 1;
}

}  // namespace

// Numbers and bytes.

size_t Markup_WriteHex(char** cursor, uint32_t value) {
  // Counts the digits first because they are written from the highest down. 0xB0 needs two: a
  // shift by 4 gives B, a shift by 0 gives 0. For the value 0 both loops do nothing and no digit
  // is written.
  size_t digits = 0;
  for (uint32_t v = value; v != 0; v >>= 4) ++digits;
  if (cursor) {
    for (size_t i = digits; i > 0; --i) {
      const uint32_t digit = (value >> (4 * (i - 1))) & 0xF;
      *(*cursor)++ = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
  }
  return digits;
}

// Stops at the first character that is not a digit and leaves the reader on it. No digits answer
// 0, so callers cannot tell a missing number from a zero. Only the low 32 bits are kept: 123456789
// reads as 23456789.
uint32_t Markup_ReadHex(MarkupReader* reader) {
  uint32_t value = 0;
  while (!AtEnd(reader)) {
    const int32_t digit = HexDigit(*reader->pos);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
    ++reader->pos;
  }
  return value;
}

size_t Markup_WriteBytes(char** cursor, const char* bytes, size_t count) {
  // The count test also keeps memcpy from being called for an empty text run, whose byte pointer
  // may be null.
  if (cursor && count > 0) {
    std::memcpy(*cursor, bytes, count);
    *cursor += count;
  }
  return count;
}

// Reading.

int32_t Markup_Parse(MarkupNode** root, const char* text, size_t length,
                     const MarkupReadOptions* options) {
  MarkupReader reader = {text, text + length};
  *root = nullptr;
  MarkupNode* node = nullptr;
  // Text after the first element is not looked at, so a caller gets success even when more follows
  // the closing '>'.
  const int32_t code = Markup_ParseElement(&node, &reader, nullptr, options);
  if (code > kMarkupReadWarning) return code;
  *root = node;
  return code;
}

int32_t Markup_ParseString(MarkupNode** root, const char* text, const MarkupReadOptions* options) {
  return Markup_Parse(root, text, std::strlen(text), options);
}

int32_t Markup_ParseElement(MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                            const MarkupReadOptions* options) {
  *out = nullptr;
  DepthGuard depth;
  // The guard has already counted this element, so a depth of exactly kMarkupMaxNesting is still
  // accepted. The limit bounds the recursion, since each nested element goes through this function
  // again.
  if (g_readDepth > kMarkupMaxNesting) return kMarkupReadSyntax;
  if (!At(reader, '<')) return kMarkupReadSyntax;
  ++reader->pos;
  if (AtEnd(reader)) return kMarkupReadSyntax;
  const int32_t kind = KindOfTag(*reader->pos);
  if (kind < 0) return kMarkupReadSyntax;
  ++reader->pos;
  MarkupNode* node = nullptr;
  // The kind's parser starts just after the tag and must stop on the element's own '>', which is
  // checked and consumed here. Above a warning it has cleaned up its own node, so there is nothing
  // to destroy.
  const int32_t code = MarkupKindTable[kind].parse(kind, &node, reader, parent, options);
  if (code > kMarkupReadWarning) return code;
  if (!At(reader, '>')) {
    Markup_Destroy(node);
    return kMarkupReadSyntax;
  }
  ++reader->pos;
  *out = node;
  return code;
}

int32_t MarkupParse_ChildrenInto(MarkupNode* node, MarkupReader* reader,
                                 const MarkupReadOptions* options) {
  int32_t code = kMarkupReadOk;
  // Ends at the first character that does not open an element; the caller decides whether that is
  // the '>' it needs. Children already read stay under the node on an error and go when the caller
  // destroys it.
  while (At(reader, '<')) {
    MarkupNode* child = nullptr;
    const int32_t childCode = Markup_ParseElement(&child, reader, node, options);
    if (childCode > kMarkupReadWarning) return childCode;
    code = Worse(code, childCode);
  }
  return code;
}

int32_t MarkupParse_Container(int32_t kind, MarkupNode** out, MarkupReader* reader,
                              MarkupNode* parent, const MarkupReadOptions* options) {
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  const int32_t code = MarkupParse_ChildrenInto(node, reader, options);
  if (code > kMarkupReadWarning) {
    Markup_Destroy(node);
    return code;
  }
  const ChildRule rule = RuleOf(kind);
  // Counts the children really attached, not the elements read, because a placeholder's resolver
  // may answer success without building a node.
  const int32_t count = Markup_ChildCount(node);
  int32_t fault = count < rule.least ? kMarkupReadSyntax : kMarkupReadOk;
  if (!fault && count > rule.most) {
    // Too many children are an error unless the kind gathers. <S#C<T1xa><T1xb>> has two where one
    // is allowed, so both move into a new row and the style run ends up with that row as its only
    // child.
    fault = !rule.gather                 ? kMarkupReadSyntax
            : !GatherChildrenInRow(node) ? kMarkupReadNoMemory
                                         : kMarkupReadOk;
  }
  if (fault) {
    Markup_Destroy(node);
    return fault;
  }
  *out = node;
  return code;
}

int32_t MarkupParse_Text(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                         const MarkupReadOptions*) {
  const char* bytes = nullptr;
  size_t length = 0;
  int32_t read = 0;
  if (At(reader, '\'') || At(reader, '"')) {
    read = ReadQuoted(reader, *reader->pos, &bytes, &length);
  } else {
    read = ReadCounted(reader, &bytes, &length);
  }
  // The upper bound keeps the length within int32_t for the cast below.
  if (!read || length > 0x7FFFFFF0u) return kMarkupReadSyntax;
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  // An empty run skips the call and keeps the state of a new text node, so a failure here means
  // out of memory.
  if (length > 0 && !Markup_SetTextBytes(node, bytes, static_cast<int32_t>(length))) {
    Markup_Destroy(node);
    return kMarkupReadNoMemory;
  }
  *out = node;
  return kMarkupReadOk;
}

int32_t MarkupParse_Style(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                          const MarkupReadOptions* options) {
  // Gathered in a local because the parameters come before the children, while the node is only
  // made by MarkupParse_Container. It is stored once the whole run has been read.
  TextStyle style;
  TextStyle_Fill(&style, 0);
  while (!AtEnd(reader) && *reader->pos != '<' && *reader->pos != '>') {
    // In <S#CW2...> the '#' takes the number C, which is 12; W is no hex digit, so it ends that
    // number and becomes the next letter, with 2. A letter with no field still has its number
    // read, then dropped, so that the reader stays in step.
    const int32_t field = TextStyle_LetterIndex(*reader->pos);
    ++reader->pos;
    int32_t value = static_cast<int32_t>(Markup_ReadHex(reader));
    if (field == kStyleFont && options && options->fontMap)
      value = options->fontMap(value, options);
    if (field < kStyleFieldCount) TextStyle_Put(&style, field, static_cast<int16_t>(value));
  }
  MarkupNode* node = nullptr;
  const int32_t code = MarkupParse_Container(kind, &node, reader, parent, options);
  if (code > kMarkupReadWarning) return code;
  node->data.style = style;
  *out = node;
  return code;
}

int32_t MarkupParse_Symbol(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                           const MarkupReadOptions*) {
  const uint32_t code = Markup_ReadHex(reader);
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  node->data.symbol = static_cast<int32_t>(code);
  *out = node;
  return kMarkupReadOk;
}

int32_t MarkupParse_Empty(int32_t kind, MarkupNode** out, MarkupReader*, MarkupNode* parent,
                          const MarkupReadOptions*) {
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  *out = node;
  return kMarkupReadOk;
}

int32_t MarkupParse_Alt(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                        const MarkupReadOptions* options) {
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  // The shown index can only be checked after the trees are read and counted, so it waits in a
  // local until then.
  const uint32_t shown = Markup_ReadHex(reader);
  if (At(reader, 'x')) {
    ++reader->pos;
    node->user = Markup_ReadHex(reader);
  }
  int32_t code = kMarkupReadOk;
  while (At(reader, '<')) {
    MarkupNode* tree = nullptr;
    // Read without a parent, because alternatives are held in the node's entries and not in its
    // child list.
    const int32_t treeCode = Markup_ParseElement(&tree, reader, nullptr, options);
    if (treeCode > kMarkupReadWarning) {
      Markup_Destroy(node);
      return treeCode;
    }
    code = Worse(code, treeCode);
    if (!Markup_AddAlternative(node, tree)) {
      // The tree has not been taken over when adding fails, so it must be destroyed apart from the
      // node.
      Markup_Destroy(tree);
      Markup_Destroy(node);
      return kMarkupReadNoMemory;
    }
  }
  // With two trees the values 0, 1 and 2 are accepted, 0 meaning that none is shown; 3 is a syntax
  // error.
  if (shown > static_cast<uint32_t>(node->data.alt.count)) {
    Markup_Destroy(node);
    return kMarkupReadSyntax;
  }
  node->data.alt.shown = static_cast<int32_t>(shown);
  *out = node;
  return code;
}

int32_t MarkupParse_Placeholder(int32_t, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                                const MarkupReadOptions* options) {
  // The name is a stretch of the input itself, without a NUL, so a resolver must go by the length.
  // Setting it here already serves the one-character form, which moves the reader but leaves the
  // name as it is.
  const char* name = reader->pos;
  size_t length = 0;
  if (AtEnd(reader)) return kMarkupReadSyntax;
  const char first = *reader->pos;
  if (first == '\'' || first == '"' || first == '[') {
    if (!ReadQuoted(reader, first == '[' ? ']' : first, &name, &length)) return kMarkupReadSyntax;
  } else if (first == '>') {
    length = 0;
  } else if (Left(reader) >= 2 && reader->pos[1] == '>') {
    length = 1;
    ++reader->pos;
  } else if (!ReadCounted(reader, &name, &length)) {
    return kMarkupReadSyntax;
  }
  // The reader already stands behind the name, so the resolver only builds the replacement, and
  // its read code is passed on unchanged.
  if (options && options->resolve) return options->resolve(out, name, length, parent, options);
  MarkupNode* node = Markup_NewNode(kMarkupEmpty, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  *out = node;
  return kMarkupReadWarning;
}

// Reads over a record and leaves an empty slot in its place. In <F19xx64x20x8x> the 1 is the
// format digit, 9 the number of bytes to skip after the 'x', and x64x20x8x are those 9 bytes,
// which brings the reader to the '>'.
int32_t MarkupParse_BreakRecord(int32_t, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                                const MarkupReadOptions* options) {
  if (AtEnd(reader)) return kMarkupReadSyntax;
  ++reader->pos;  // the format digit
  const size_t skip = Markup_ReadHex(reader);
  if (skip != 0) {
    if (!At(reader, 'x')) return kMarkupReadSyntax;
    ++reader->pos;
  }
  if (skip > Left(reader)) return kMarkupReadSyntax;
  reader->pos += skip;
  // Nested elements are parsed in full only to find where they end; the trees are thrown away at
  // once.
  while (At(reader, '<')) {
    MarkupNode* nested = nullptr;
    const int32_t code = Markup_ParseElement(&nested, reader, nullptr, options);
    if (code > kMarkupReadWarning) return code;
    Markup_Destroy(nested);
  }
  MarkupNode* node = Markup_NewNode(kMarkupEmpty, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  *out = node;
  return kMarkupReadOk;
}

int32_t MarkupParse_Para(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                         const MarkupReadOptions* options) {
  if (AtEnd(reader)) return kMarkupReadSyntax;
  int32_t code = kMarkupReadOk;
  int32_t alignment = kAlignCentre;
  const char letter = *reader->pos;
  // A letter is optional on reading: <VX<T1xa>> drops the X, and <V<T1xa>> consumes nothing. Both
  // give a centred paragraph with a warning, not a failure.
  if (letter == 'L' || letter == 'C' || letter == 'R') {
    alignment = letter == 'L' ? kAlignLeft : letter == 'C' ? kAlignCentre : kAlignRight;
    ++reader->pos;
  } else {
    // A missing or unknown letter reads as centred; '<' and '>' are left
    // for what follows.
    if (letter != '<' && letter != '>') ++reader->pos;
    code = kMarkupReadWarning;
  }
  MarkupNode* node = Markup_NewNode(kind, parent, 0);
  if (!node) return kMarkupReadNoMemory;
  node->data.para.alignment = alignment;
  int32_t lines = 0;
  while (At(reader, '<')) {
    int32_t lineCode = kMarkupReadOk;
    // Looks two characters ahead without consuming them. Records starting with F1 go to the
    // paragraph's own reader and do not count as lines; sent through Markup_ParseElement they
    // would become empty slots among the lines.
    if (Left(reader) >= 3 && reader->pos[1] == 'F' && reader->pos[2] == '1') {
      lineCode = MarkupPara_ReadBreakRecords(node, reader, options);
    } else {
      MarkupNode* line = nullptr;
      lineCode = Markup_ParseElement(&line, reader, node, options);
      ++lines;
    }
    if (lineCode > kMarkupReadWarning) {
      Markup_Destroy(node);
      return lineCode;
    }
    code = Worse(code, lineCode);
  }
  // Break records alone do not make a paragraph; at least one line element must have been read.
  if (lines == 0) {
    Markup_Destroy(node);
    return kMarkupReadSyntax;
  }
  *out = node;
  return code;
}

// Writing parameters.

size_t MarkupWrite_Text(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  size_t count = Markup_WriteHex(cursor, static_cast<uint32_t>(length));
  count += WriteChar(cursor, 'x');
  count += Markup_WriteBytes(cursor, text, static_cast<size_t>(length));
  return count;
}

size_t MarkupWrite_Style(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  size_t count = 0;
  for (int32_t field = 0; field < kStyleFieldCount; ++field) {
    int32_t value = TextStyle_Get(&node->data.style, field);
    // Tested before the font map, so font 0 is left out and not mapped. The reader starts from a
    // style filled with 0, which restores the omitted fields.
    if (value == 0) continue;
    if (field == kStyleFont && options && options->fontMap)
      value = options->fontMap(value, options);
    count += WriteChar(cursor, TextStyle_Letter(field));
    // A negative value is written as its 32-bit pattern, -1 as FFFFFFFF; the reader narrows it to
    // 16 bits and gets -1 back.
    count += Markup_WriteHex(cursor, static_cast<uint32_t>(value));
  }
  return count;
}

size_t MarkupWrite_Symbol(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  return Markup_WriteHex(cursor, static_cast<uint32_t>(node->data.symbol));
}

size_t MarkupWrite_Alt(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  size_t count = Markup_WriteHex(cursor, static_cast<uint32_t>(node->data.alt.shown));
  // The 'x' is written only together with a user word, matching the reader, which takes a missing
  // 'x' as no user word.
  if (node->user != 0) {
    count += WriteChar(cursor, 'x');
    count += Markup_WriteHex(cursor, node->user);
  }
  return count;
}

size_t MarkupWrite_Para(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  const int32_t alignment = node->data.para.alignment;
  // An alignment other than right or centre is written as L, so the output has a letter the reader
  // knows.
  return WriteChar(cursor, alignment == kAlignRight ? 'R' : alignment == kAlignCentre ? 'C' : 'L');
}

// Kinds without a plainText function add nothing, and neither do their subtrees.
size_t Markup_PlainChildren(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  size_t count = 0;
  for (MarkupNode* child = node->firstChild; child; child = child->next)
    if (MarkupKindTable[child->kind].plainText)
      count += MarkupKindTable[child->kind].plainText(child, cursor, options);
  return count;
}

// Writing trees.

size_t Markup_WriteTree(MarkupNode* tree, char** cursor, const MarkupWriteOptions* options) {
  const uint16_t flags = options ? options->flags : 0;
  if (flags & kMarkupWritePlain) {
    // Plain text does not use the walk below: each kind's own function writes its subtree, so the
    // hook and the other flags have no effect here unless such a function looks at them.
    const MarkupWriteFn plain = MarkupKindTable[tree->kind].plainText;
    return plain ? plain(tree, cursor, options) : 0;
  }
  const bool noStyles = flags & kMarkupWriteNoStyles;
  const bool parasAsRows = flags & kMarkupWriteParasAsRows;
  const bool shownOnly = flags & kMarkupWriteShownAlternative;
  // The tree is cut out of its surroundings for the walk, so that a subtree is written as if it
  // were a root. Both links are put back at the single exit of the loop; leaving any other way
  // would damage the caller's tree.
  MarkupNode* const savedParent = tree->parent;
  MarkupNode* const savedNext = tree->next;
  tree->parent = nullptr;
  tree->next = nullptr;

  // Whether a node is passed over (writes nothing of its own).
  auto passedOver = [&](const MarkupNode* node) {
    // Such nodes get no opening, so the way up must not write a '>' for them either; both
    // directions have to agree on this.
    return (noStyles && node->kind == kMarkupStyle) || (shownOnly && node->kind == kMarkupAlt);
  };
  // Called only when moving on to a next sibling, so separators stand between lines and not after
  // the last. When a line is a style run that is left out, the walk climbs to the run first, and
  // the separator still falls between the lines.
  auto lineSeparator = [&](const MarkupNode* node) -> size_t {
    const MarkupNode* parent = node->parent;
    if (parent && parent->kind == kMarkupPara && parasAsRows && !passedOver(parent))
      return Markup_WriteBytes(cursor, kLineSeparator, kLineSeparatorLength);
    return 0;
  };

  size_t count = 0;
  MarkupNode* node = tree;
  // Walks by the parent and next links instead of recursing. The outer loop opens a node and goes
  // down to its first child; the inner loop moves on to a sibling or climbs, closing what it
  // leaves.
  for (;;) {
    // Going down: write the node's opening, or the whole node.
    bool opened = false;
    if (noStyles && node->kind == kMarkupStyle && node->firstChild) {
      node = node->firstChild;
      continue;
    }
    if (shownOnly && node->kind == kMarkupAlt) {
      if (Markup_GetShownAlternative(node)) {
        AttachTrees(node, 1);
        node = node->firstChild;
        continue;
      }
      count += Markup_WriteBytes(cursor, kEmptyElement, sizeof kEmptyElement - 1);
    } else {
      size_t hooked = 0;
      // Asked before anything of the node is written. When the hook takes the node, the walk goes
      // straight on to the next sibling, and an alternatives node has not had its trees linked
      // yet, so none need unlinking.
      if (options && options->hook && options->hook(node, cursor, &hooked, options)) {
        count += hooked;
      } else {
        const MarkupKind& row = MarkupKindTable[node->kind];
        const bool asRow = parasAsRows && node->kind == kMarkupPara;
        count += WriteChar(cursor, '<');
        count += WriteChar(cursor, asRow ? MarkupKindTable[kMarkupRow].tag : row.tag);
        // A paragraph written as a row leaves out its alignment letter, since the reader of a row
        // expects children directly after the tag.
        if (!asRow && row.writeParameters) count += row.writeParameters(node, cursor, options);
        // Must come before the child test below, as the trees only become children through it.
        // With no trees there is still no first child and the element is closed at once.
        if (node->kind == kMarkupAlt) AttachTrees(node, 0);
        if (node->firstChild) {
          node = node->firstChild;
          opened = true;
        } else {
          count += WriteChar(cursor, '>');
        }
      }
    }
    if (opened) continue;
    // Going on: to the next sibling, or up, closing each ancestor.
    for (;;) {
      // Tested before climbing, because the root's parent link was cleared and there is nothing
      // above it to go to.
      if (node == tree) {
        tree->parent = savedParent;
        tree->next = savedNext;
        return count;
      }
      if (node->next) {
        count += lineSeparator(node);
        node = node->next;
        break;
      }
      node = node->parent;
      // The last tree has been written by now. The links are removed before anything else, also
      // for a node that is passed over, so the alternatives get back their state from before the
      // walk.
      if (node->kind == kMarkupAlt) DetachTrees(node);
      if (passedOver(node)) continue;
      // Records follow the lines and stand inside the paragraph's closing '>'. A paragraph written
      // as a row leaves them out.
      if (node->kind == kMarkupPara && !parasAsRows)
        count += MarkupPara_WriteBreakRecords(node, cursor);
      count += WriteChar(cursor, '>');
    }
  }
}

// The buffer's size is not passed in, so it must hold at least what a counting call with the same
// options answers.
size_t Markup_Serialise(MarkupNode* tree, char* buffer, const MarkupWriteOptions* options) {
  if (!tree) return 0;
  char* cursor = buffer;
  return Markup_WriteTree(tree, buffer ? &cursor : nullptr, options);
}

char* Markup_SerialiseToHeap(MarkupNode* tree, const MarkupWriteOptions* options, size_t* length) {
  // Two passes: the first counts, the second fills. A hook or font map must therefore give the
  // same result both times, or the text would not fit the block. The extra byte holds the NUL,
  // which is not part of *length.
  const size_t count = Markup_Serialise(tree, nullptr, options);
  auto* text = static_cast<char*>(Mem_Alloc(count + 1, 0));
  if (!text) return nullptr;
  Markup_Serialise(tree, text, options);
  text[count] = 0;
  if (length) *length = count;
  return text;
}

size_t Markup_SerialiseTextReplacing(MarkupNode* text, const char* pattern, MarkupNode* replacement,
                                     char** cursor, const MarkupWriteOptions* options) {
  MarkupWriteOptions plain = options ? *options : MarkupWriteOptions{};
  // This copy is for writing the run itself. With the hook still on, the walk would hand the same
  // run back to the hook, which would call this function again without end.
  plain.hook = nullptr;
  int32_t length = 0;
  const char* bytes = Markup_GetText(text, &length);
  const size_t patternLength = std::strlen(pattern);
  const char* found = nullptr;
  // An empty pattern would match at once at position 0, so it counts as absent.
  if (bytes && patternLength > 0) {
    for (int32_t i = 0; i + static_cast<int32_t>(patternLength) <= length; ++i) {
      if (std::memcmp(bytes + i, pattern, patternLength) == 0) {
        found = bytes + i;
        break;
      }
    }
  }
  if (!found) return Markup_WriteTree(text, cursor, &plain);
  // In "xxNAMEy" with the pattern "NAME" the match is at 2, so before is 2 and after is 7 - 2 - 4
  // = 1. The output is a row of "xx", the replacement and "y".
  const int32_t before = static_cast<int32_t>(found - bytes);
  const int32_t after = length - before - static_cast<int32_t>(patternLength);
  // When the pattern is the whole run, the replacement is written in its place without a row
  // around it.
  if (before == 0 && after == 0) return Markup_WriteTree(replacement, cursor, options);
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  MarkupNode* head = before > 0 ? Markup_NewText(nullptr, bytes, before) : nullptr;
  MarkupNode* tail = after > 0 ? Markup_NewText(nullptr, found + patternLength, after) : nullptr;
  // Writing has no way to report a failure, so without memory the run goes out unchanged.
  if (!row || (before > 0 && !head) || (after > 0 && !tail)) {
    Markup_Destroy(row);
    Markup_Destroy(head);
    Markup_Destroy(tail);
    return Markup_WriteTree(text, cursor, &plain);
  }
  // The replacement is only lent to the temporary row. Its links are kept because the hook stays
  // on below: a further match in the tail can lead back here with the same replacement while it
  // still stands in this row.
  MarkupNode* const savedParent = replacement->parent;
  MarkupNode* const savedNext = replacement->next;
  if (head) Markup_LinkLast(row, head);
  Markup_LinkLast(row, replacement);
  if (tail) Markup_LinkLast(row, tail);
  const size_t count = Markup_WriteTree(row, cursor, options);
  // The replacement goes back unlinked; the temporary nodes go.
  row->firstChild = tail;
  // The head's next link still leads to the replacement, so it is cleared before the head is
  // destroyed. The tail is now the row's only child and goes with the row, while the replacement
  // is in neither.
  if (head) {
    head->parent = nullptr;
    head->next = nullptr;
    Markup_Destroy(head);
  }
  replacement->parent = savedParent;
  replacement->next = savedNext;
  Markup_Destroy(row);
  return count;
}
