// Text runs, empty slots and symbols: their slots, the text operations, the
// decorations drawn over them and the plain names of symbols.
#include <cstdio>
#include <cstring>

#include "engine/base/mem.h"
#include "platform/strings.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

constexpr int32_t kTextSpare = 17;
constexpr char kBracketChars[] = " +-/*<>!";

// Symbols that read as one word and need no brackets around them.
constexpr int32_t kSymbolQuestionMark = 63;
constexpr int32_t kSymbolDegree = 176;
constexpr int32_t kSymbolAngle = 208;

// String group 20: pairs of decimal code and name; an empty code ends them.
constexpr int32_t kSymbolNamePairsMax = 16;

int32_t Overhang(DrawPort* port, int32_t fontAscent) {
  return port->style.italic == kStyleOn ? fontAscent / 8 + 1 : 0;
}

int32_t StoreBox(MarkupNode* node, const MarkupBox& box) {
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  if (changed) {
    node->box = box;
  } else {
    node->box.textAscent = box.textAscent;
  }
  return changed;
}

}  // namespace

// Text runs.

const char* Markup_GetText(const MarkupNode* node, int32_t* length) {
  const MarkupTextData& text = node->data.text;
  if (!text.text || text.length == 0) {
    *length = 0;
    return nullptr;
  }
  *length = text.length;
  return text.text;
}

int32_t Markup_SetTextBytes(MarkupNode* node, const char* bytes, int32_t length) {
  if (length < 0) return 0;
  auto* buffer = static_cast<char*>(Mem_Alloc(static_cast<size_t>(length) + kTextSpare, 0));
  if (!buffer) return 0;
  if (length > 0) std::memcpy(buffer, bytes, static_cast<size_t>(length));
  buffer[length] = 0;
  Mem_Free(node->data.text.text);
  node->data.text.text = buffer;
  node->data.text.length = length;
  node->data.text.capacity = length + kTextSpare;
  Markup_MarkDirty(node);
  return 1;
}

int32_t Markup_SetText(MarkupNode* node, const char* text) {
  return Markup_SetTextBytes(node, text, static_cast<int32_t>(std::strlen(text)));
}

int32_t Markup_AppendText(MarkupNode* node, const char* bytes, int32_t length) {
  MarkupTextData& text = node->data.text;
  if (length < 0 || length > 0x7FFFFFFF - text.length - kTextSpare) return 0;
  const int32_t total = text.length + length;
  if (!text.text || text.capacity < total + 1) {
    void* block = text.text;
    const size_t size = static_cast<size_t>(total) + kTextSpare;
    if (block) {
      if (!Mem_Realloc(&block, size, 1)) return 0;
    } else {
      block = Mem_Alloc(size, 0);
      if (!block) return 0;
    }
    text.text = static_cast<char*>(block);
    text.capacity = total + kTextSpare;
  }
  if (length > 0) std::memcpy(text.text + text.length, bytes, static_cast<size_t>(length));
  text.length = total;
  text.text[total] = 0;
  Markup_MarkDirty(node);
  return 1;
}

MarkupNode* Markup_NewText(MarkupNode* parent, const char* bytes, int32_t length) {
  MarkupNode* node = Markup_NewNode(kMarkupText, nullptr, 0);
  if (!node) return nullptr;
  if (length > 0 && !Markup_SetTextBytes(node, bytes, length)) {
    Markup_Destroy(node);
    return nullptr;
  }
  if (parent) Markup_AppendChild(parent, node);
  return node;
}

MarkupNode* Markup_NewPlaceholderText(MarkupNode* parent) {
  MarkupNode* node = Markup_NewText(parent, "?", 1);
  if (node) node->user = kMarkupPlaceholderMark;
  return node;
}

int32_t Markup_IsUntouchedPlaceholder(const MarkupNode* node) {
  if (!node || node->kind != kMarkupText || node->user != kMarkupPlaceholderMark) return 0;
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  return length == 1 && text[0] == '?' ? 1 : 0;
}

int32_t MarkupText_Init(MarkupNode*) {
  return 1;
}

void MarkupText_Destroy(MarkupNode* node) {
  Mem_Free(node->data.text.text);
  node->data.text.text = nullptr;
  node->data.text.length = 0;
  node->data.text.capacity = 0;
}

int32_t MarkupText_CloneData(MarkupNode* copy, const MarkupNode* source) {
  int32_t length = 0;
  const char* text = Markup_GetText(source, &length);
  return text ? Markup_SetTextBytes(copy, text, length) : 1;
}

int32_t MarkupText_Measure(MarkupNode* node, DrawPort* port) {
  int32_t ascent = 0;
  int32_t descent = 0;
  TextPort_GetFontMetrics(port, &ascent, &descent);
  MarkupBox box = {};
  box.textAscent = box.ascent = ascent;
  box.descent = descent;
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  if (text) {
    box.width = TextPort_TextWidth(port, text, length);
    if (port->style.decoration > kDecorationNone)
      box.ascent += Markup_DecorationHeight(box.width, port);
    box.overhang = Overhang(port, ascent);
    box.caretCount = length;
  }
  return StoreBox(node, box);
}

void MarkupText_Draw(MarkupNode* node, DrawPort* port) {
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  if (!text) return;
  TextPort_DrawTextRun(port, text, length, node->box.textAscent, node->box.descent);
  if (port->style.decoration > kDecorationNone) Markup_DrawDecoration(node, port);
}

int32_t MarkupText_Edge(MarkupNode* node, int32_t, int32_t*, int32_t* textAscent) {
  *textAscent = node->box.textAscent;
  return 1;
}

int32_t MarkupText_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after) {
  int32_t length = 0;
  const char* text = Markup_GetText(*node, &length);
  *after = 0;
  if (!text) return 0;
  int32_t fitted = 0;
  int32_t cut = 1;
  TextPort_FitChars(text, length, port, point.x, &fitted, &cut);
  *after = cut ? 0 : 1;
  return fitted;
}

size_t MarkupText_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  if (!text) return 0;
  if (cursor) {
    std::memcpy(*cursor, text, static_cast<size_t>(length));
    *cursor += length;
  }
  return static_cast<size_t>(length);
}

int32_t MarkupText_NeedsBrackets(MarkupNode* node) {
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  for (int32_t i = 0; i < length; ++i)
    if (text[i] != 0 && std::strchr(kBracketChars, text[i])) return 1;
  return 0;
}

void MarkupText_CaretCount(MarkupNode* node) {
  int32_t length = 0;
  Markup_GetText(node, &length);
  node->box.caretCount = length;
}

void MarkupEmpty_CaretCount(MarkupNode* node) {
  node->box.caretCount = 0;
}

size_t MarkupEmpty_PlainText(MarkupNode*, char**, const MarkupWriteOptions*) {
  return 0;
}

int32_t Markup_SplitText(MarkupNode* node, MarkupSplit* split) {
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  if (!text) return 0;
  int32_t cut = -1;
  int32_t width = 0;
  int32_t spanStart = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] != ' ') continue;
    width += TextPort_TextWidth(&split->port, text + spanStart, i - spanStart);
    spanStart = i;
    if (split->bestFit) {
      if (width >= split->limit) break;
      cut = i;
    } else if (width >= split->limit) {
      cut = i;
      break;
    }
  }
  if (cut < 0) return 0;
  split->left =
      cut > 0 ? Markup_NewText(nullptr, text, cut) : Markup_NewNode(kMarkupEmpty, nullptr, 0);
  split->right = cut + 1 < length ? Markup_NewText(nullptr, text + cut + 1, length - cut - 1)
                                  : Markup_NewNode(kMarkupEmpty, nullptr, 0);
  split->breakChar = ' ';
  if (!split->left || !split->right) split->failed = 1;
  return 1;
}

// Symbols.

void Markup_SetSymbol(MarkupNode* node, int32_t code) {
  node->data.symbol = code;
  Markup_MarkDirty(node);
}

int32_t MarkupSymbol_Measure(MarkupNode* node, DrawPort* port) {
  int32_t ascent = 0;
  int32_t descent = 0;
  TextPort_GetFontMetrics(port, &ascent, &descent);
  MarkupBox box = {};
  box.textAscent = box.ascent = ascent;
  box.descent = descent;
  box.width = TextPort_SymbolWidth(port, node->data.symbol, ascent);
  box.overhang = Overhang(port, ascent);
  box.caretCount = 1;
  if (port->style.decoration > kDecorationNone)
    box.ascent += Markup_DecorationHeight(box.width, port);
  return StoreBox(node, box);
}

void MarkupSymbol_Draw(MarkupNode* node, DrawPort* port) {
  TextPort_DrawSymbol(port, node->data.symbol, node->box.textAscent);
  if (port->style.decoration > kDecorationNone) Markup_DrawDecoration(node, port);
}

int32_t MarkupSymbol_NeedsBrackets(MarkupNode* node) {
  const int32_t code = node->data.symbol;
  return code == kSymbolQuestionMark || code == kSymbolDegree || code == kSymbolAngle ? 0 : 1;
}

int32_t MarkupSymbol_CloneData(MarkupNode* copy, const MarkupNode* source) {
  copy->data.symbol = source->data.symbol;
  return 1;
}

void MarkupLeaf_CaretCountOne(MarkupNode* node) {
  node->box.caretCount = 1;
}

size_t MarkupSymbol_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions*) {
  return Markup_SymbolPlainName(node->data.symbol, cursor);
}

size_t Markup_SymbolPlainName(int32_t code, char** cursor) {
  char decimal[16];
  std::snprintf(decimal, sizeof decimal, "%d", static_cast<int>(code));
  char item[kGroupStringSize];
  int32_t nameItem = -1;
  for (int32_t pair = 0; pair < kSymbolNamePairsMax; ++pair) {
    if (Win_LoadGroupString(kStrSymbolWords, 2 * pair, item) == 0) {
      // The end of the pairs; the item after it names every other code.
      nameItem = 2 * pair + 1;
      break;
    }
    if (std::strcmp(item, decimal) == 0) {
      nameItem = 2 * pair + 1;
      break;
    }
  }
  if (nameItem < 0) nameItem = 2 * kSymbolNamePairsMax + 1;
  const int32_t length = Win_LoadGroupString(kStrSymbolWords, nameItem, item);
  if (cursor) {
    std::memcpy(*cursor, item, static_cast<size_t>(length));
    *cursor += length;
  }
  return static_cast<size_t>(length);
}

// Decorations.

int32_t Markup_DecorationHeight(int32_t width, DrawPort* port) {
  const int32_t decoration = port->style.decoration;
  if (decoration <= kDecorationNone) return 0;
  const int32_t size = Markup_StylePointSize(&port->style);
  const int32_t t = size / 13 + 1;
  if (decoration == kDecorationArc) return static_cast<int32_t>(t + width * 0.20710678118655);
  if (decoration == kDecorationBar) return size / 13 + 2;
  return 5 * (size / 13) + 7;
}

void Markup_AddDecorationHeight(MarkupBox* box, DrawPort* port) {
  box->ascent += Markup_DecorationHeight(box->width, port);
}

void Markup_DrawDecoration(MarkupNode* node, DrawPort* port) {
  const int32_t decoration = port->style.decoration;
  const int32_t size = Markup_StylePointSize(&port->style);
  const int32_t t = size / 13 + 1;
  const int32_t w = node->box.width;
  const int32_t ascent = node->box.ascent;
  const int32_t x0 = port->x + (port->style.italic == kStyleOn ? ascent / 9 : 0);
  const int32_t y = port->y;
  TextPort_SelectPen(port, 1, t);
  if (decoration == kDecorationArc) {
    const int32_t h = static_cast<int32_t>(w * 1.414213562731);
    const int32_t left = x0 + w / 2 - h / 2;
    const int32_t top = y - ascent;
    const ShortRect box = {TextPort_Pixel(left), TextPort_Pixel(top), TextPort_Pixel(left + h),
                           TextPort_Pixel(top + h)};
    TextPort_DrawDecorationArc(port, &box);
  } else {
    int32_t yb = y - ascent + 1;
    if (decoration != kDecorationBar) yb += 3 * t - t / 2;
    const int32_t xr = x0 + w - 1;
    TextPort_MoveTo(port, x0, yb);
    TextPort_LineTo(port, xr, yb);
    TextPort_LineTo(port, xr - 1, yb);
    if (decoration != kDecorationBar) {
      TextPort_MoveTo(port, xr - 2 * t, yb - 2 * t);
      TextPort_LineTo(port, xr, yb);
      TextPort_MoveTo(port, xr - 2 * t, yb + 2 * t);
      TextPort_LineTo(port, xr, yb);
    }
    if (decoration == kDecorationDoubleArrow) {
      TextPort_MoveTo(port, x0 + 2 * t, yb - 2 * t);
      TextPort_LineTo(port, x0, yb);
      TextPort_MoveTo(port, x0 + 2 * t, yb + 2 * t);
      TextPort_LineTo(port, x0, yb);
    }
  }
  TextPort_SelectPen(port, 1, 1);
}
