/*
 * Gives text boxes, measurements and calculations their caption tree and the table of value nodes
 * beside it, draws the caption, and moves captions to and from stored records. A CaptionRecord
 * carries tree, style and position into TextBox_Init, which takes the tree over and nulls the
 * record's pointer, so the tree has a single owner. Loading runs from TextBox_StreamCaption
 * through TextBox_ReadCaptionRecord to a record image or a live object; saving measures with
 * TextBox_CaptionRecordSize before TextBox_WriteCaptionRecord fills the bytes. The current
 * sketch's activity decides whether fonts are mapped and whether the value table is built.
 */
#include "text/text_objects.h"

#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/font_map.h"
#include "engine/base/prefs.h"
#include "engine/model/calc_format.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/merged_texts.h"
#include "text/text_port.h"

// The three text-like records begin with the same text part.
static_assert(offsetof(TextBoxObject, text) == offsetof(MeasureObject, value.text));
// TextBox_Part reaches the text of the three kinds through TextBoxObject, so a record whose text
// part sat at another offset would be read at the wrong place.
static_assert(offsetof(TextBoxObject, text) == offsetof(CalcObject, value.text));

namespace {

constexpr uint32_t kCountedHeader = 2;  // the 16-bit length before the text
constexpr uint32_t kLongestText = 0xFFFF;
// Words of the value-node table of free objects.
constexpr int32_t kFreeValueWords = 6;
constexpr int32_t kFreeFunctionWords = 1;
// The caption mode of a value object that stores its own caption.
constexpr int32_t kCaptionModeStoredOwn = 2;
uint32_t RoundUp4(uint32_t n) {
  return (n + 3) & ~3u;
}

bool IsTextLike(const SketchObject* object) {
  return object->kind == kKindTextBox || object->kind == kKindMeasurement ||
         object->kind == kKindCalculation;
}

bool IsValueKind(const SketchObject* object) {
  return object->kind == kKindMeasurement || object->kind == kKindCalculation;
}

int32_t VersionOf(const RecSide* side) {
  return TextBox_RecordVersion(side);
}

// Item version 1 puts the fixed bytes and the counted text straight at the start; other versions
// wrap them in a two-part record with a header.
bool Compact(const RecSide* side) {
  return side->context.itemVersion == 1;
}

// A custom tool's captions keep the program's font numbers: the tool's
// body is built or applied without a document font map.
bool UsesFontMap() {
  const int32_t activity = g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
  return activity != kSketchActivityToolBuild1 && activity != kSketchActivityToolApply;
}

int32_t FontToDocument(int32_t font, const MarkupWriteOptions*) {
  return FontMap_ToDocument(font);
}

int32_t FontFromDocument(int32_t index, const MarkupReadOptions*) {
  return FontMap_FromDocument(index);
}

// Measuring and writing both take their options from here; if they differed, the text could
// outgrow the size computed for it.
MarkupWriteOptions WriteOptions(const RecSide* side) {
  MarkupWriteOptions options{};
  if (VersionOf(side) < kCaptionMarkupVersion) options.flags = kMarkupWritePlain;
  if (UsesFontMap()) options.fontMap = FontToDocument;
  return options;
}

// A left-aligned paragraph of the plain lines of older captions (lines end
// at CR, LF or CR LF); null when out of memory.
MarkupNode* PlainLinesToTree(const char* text, uint32_t length) {
  MarkupNode* para = Markup_NewNode(kMarkupPara, nullptr, 0);
  if (!para) return nullptr;
  uint32_t start = 0;
  // Running to i == length closes the last line, which has no line end of its own: "ab", CR, "c"
  // gives two lines, and "ab", CR gives "ab" and an empty one.
  for (uint32_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != '\r' && text[i] != '\n') continue;
    const int32_t n = static_cast<int32_t>(i - start);
    MarkupNode* line =
        n > 0 ? Markup_NewText(para, text + start, n) : Markup_NewNode(kMarkupEmpty, para, 0);
    if (!line) {
      Markup_Destroy(para);
      return nullptr;
    }
    if (i + 1 < length && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  MarkupParaData& data = para->data.para;
  data.alignment = kAlignLeft;
  return Markup_Normalise(para, nullptr);
}

// The text stored in the record at the start of the side: its bytes and
// length; 35 when the record cannot hold what it says.
ErrorCode StoredText(const RecSide* side, const uint8_t** fixed, const char** text,
                     uint32_t* length, uint32_t* end) {
  // A negative length counts as 0, as the cast alone would turn it into a huge unsigned number and
  // pass the bounds checks below.
  const uint32_t available = side->length > 0 ? static_cast<uint32_t>(side->length) : 0;
  const uint8_t* b = side->data;
  if (!b) return kErrDamaged;
  uint32_t counted = 0;  // bytes that may hold the counted text
  const uint8_t* countedAt = nullptr;
  if (Compact(side)) {
    if (available < kCaptionFixedBytes + kCountedHeader) return kErrDamaged;
    *fixed = b;
    countedAt = b + kCaptionFixedBytes;
    counted = available - kCaptionFixedBytes;
  } else {
    const uint8_t* fixedPart = nullptr;
    uint32_t fixedLength = 0;
    uint32_t variableLength = 0;
    const ErrorCode parsed = Rec_ParseTwoPart(b, available, kTagCaption, &fixedPart, &fixedLength,
                                              &countedAt, &variableLength);
    if (parsed != kErrNone) return parsed;
    if (fixedLength < kCaptionFixedBytes || Codec_GetU32(b + 4) % 4 != 0) return kErrDamaged;
    *fixed = fixedPart;
    counted = variableLength;
  }
  // The header is checked before the count is read, which also keeps the subtraction below from
  // wrapping: with 10 counted bytes n may be at most 8.
  if (counted < kCountedHeader) return kErrDamaged;
  const uint32_t n = Codec_GetU16(countedAt);
  if (n > counted - kCountedHeader) return kErrDamaged;
  *text = reinterpret_cast<const char*>(countedAt + kCountedHeader);
  *length = n;
  // For compact text of 3 bytes, 2 + 3 + 2 = 7 becomes 6, which just holds the count, the text and
  // its NUL; 4 bytes give 8. A record that stops short of its padding ends at the available bytes
  // instead.
  if (Compact(side)) {
    // The text's NUL, an even length, then the next multiple of 4.
    const uint32_t size = RoundUp4(kCaptionFixedBytes + ((kCountedHeader + n + 2) & ~1u));
    *end = size < available ? size : available;
  } else {
    *end = Codec_GetU32(b + 4);
  }
  return kErrNone;
}

}  // namespace

// ------------------------------------------------------------ kind data

TextPart* TextBox_Part(SketchObject* object) {
  // Null for a null object or another kind; the functions below use that answer as their kind
  // check.
  if (!object || !IsTextLike(object)) return nullptr;
  return &Obj_KindRecord<TextBoxObject>(object)->text;
}

int32_t TextBox_NewCaptionRecord(CaptionRecord* record, const TextStyle* style, int32_t x,
                                 int32_t y) {
  record->tree = Markup_NewNode(kMarkupEmpty, nullptr, 0);
  if (!record->tree) return 0;
  record->style = *style;
  record->x = x;
  record->y = y;
  return 1;
}

// Three uses share this function: a null object releases the record's tree, an object with a
// record takes the tree over, and an object without one gets a new empty caption at an automatic
// position. 0 means failure.
int32_t TextBox_Init(SketchObject* object, void* context) {
  auto* record = static_cast<CaptionRecord*>(context);
  if (!object) {
    if (record) {
      Markup_Destroy(record->tree);
      record->tree = nullptr;
    }
    return 1;
  }
  TextPart* text = TextBox_Part(object);
  if (!text) {
    if (record) TextBox_Init(nullptr, record);
    return 0;
  }
  text->deferred = 0;
  text->pendingRefresh = 0;
  const bool applying = g_CurrentSketch && g_CurrentSketch->activity == kSketchActivityToolApply;
  CaptionRecord made{};
  // While a tool is applied, a text box keeps the tree of its record but takes a fresh position
  // and the object's own text style in place of the recorded ones.
  if (!record || (applying && object->kind == kKindTextBox)) {
    ShortPoint at{};
    Obj_AutoPlacePosition(&at, object->kind);
    if (record) {
      record->x = at.x;
      record->y = at.y;
      record->style = object->textStyle;
    } else {
      if (!TextBox_NewCaptionRecord(&made, &text->captionStyle, at.x, at.y)) return 0;
      record = &made;
    }
  }
  Markup_Destroy(text->caption);
  text->caption = record->tree;
  // Clearing the pointer lets the caller release the record afterwards without freeing the tree
  // that now belongs to the object.
  record->tree = nullptr;
  text->captionStyle = record->style;
  const auto x = static_cast<int16_t>(record->x);
  const auto y = static_cast<int16_t>(record->y);
  // The box has no size until its text is laid out.
  object->bounds = {x, y, x, y};
  return TextBox_BuildValueNodes(object);
}

void TextBox_Destroy(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text) return;
  ObjList_Free(&text->valueNodes);
  Markup_Destroy(text->caption);
  text->caption = nullptr;
}

// Replaces the table of value nodes. The number of words comes from the construction type, from
// the kind where the type leaves it open, or from the caption's references for a merged text.
int32_t TextBox_BuildValueNodes(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text) return 0;
  ObjList_Free(&text->valueNodes);
  const int32_t activity = g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
  // The old table is already gone at this point, so in these two activities the object is left
  // without one, and that counts as success.
  if (activity == kSketchActivityReading2 || activity == kSketchActivityToolBuild1) return 1;
  int32_t words = 0;
  if (object->type >= 0 && object->type < kCTypeCount) {
    words = ConstructionTypeTable[object->type].captionTemplate;
  }
  // The type table leaves the choice to the object: a free measurement or calculation gets 6
  // words, a free function 1, and others none.
  if (words == kCaptionTemplateByText) {
    words = 0;
    if (object->type == kTypeFree && object->kind == kKindMeasurement) words = kFreeValueWords;
    if (object->type == kTypeFree && object->kind == kKindCalculation) {
      const bool function =
          Obj_KindRecord<CalcObject>(object)->expressionType != kCalcExprCalculation;
      words = function ? kFreeFunctionWords : kFreeValueWords;
    }
  }
  const bool merged = Merged_IsMergedText(object);
  // A merged text's table holds the references its caption makes.
  if (merged) words = Merged_CountReferences(object);
  if (words <= 0) return 1;
  if (!ObjList_New(static_cast<uint32_t>(words), static_cast<uint32_t>(words), &text->valueNodes)) {
    return 0;
  }
  if (merged) {
    Merged_FillReferenceTable(object);
  } else {
    TextBox_ResetValueNodes(object);
  }
  return 1;
}

void TextBox_ResetValueNodes(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text || !text->valueNodes) return;
  if (Merged_IsMergedText(object)) {
    Merged_ResetReferences(object);
    return;
  }
  uint16_t count = 0;
  void** words = ObjList_Items(text->valueNodes, &count);
  // Forgets the pointers without freeing what they point at; the table keeps its length.
  for (uint16_t i = 0; i < count; ++i) words[i] = nullptr;
}

// ------------------------------------------------------- caption style

TextStyle* TextBox_CaptionStyle(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  return text ? &text->captionStyle : &object->textStyle;
}

void TextBox_SetCaptionStyle(SketchObject* object, const TextStyle* style) {
  object->textStyle = *style;
  TextPart* text = TextBox_Part(object);
  if (!text) return;
  text->captionStyle = *style;
  // Markup_DrawTextObject lays a tree out again just when it is dirty, so without this mark the
  // caption would keep its old layout.
  if (text->caption) Markup_MarkSubtreeDirty(text->caption);
}

int32_t TextBox_SerialiseCaption(SketchObject* object, char* buffer,
                                 const MarkupWriteOptions* options) {
  TextPart* text = TextBox_Part(object);
  if (!text) return 0;
  MarkupNode* stored = text->caption;
  if (IsValueKind(object)) {
    // text->caption is not what a value object answers with: its own caption counts, and in the
    // other caption modes the result is 0.
    const ValuePart& v = Obj_KindRecord<MeasureObject>(object)->value;
    stored = v.captionMode == kCaptionModeStoredOwn ? v.customCaption : nullptr;
  }
  return stored ? static_cast<int32_t>(Markup_Serialise(stored, buffer, options)) : 0;
}

void TextBox_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding) {
  if (TextPart* text = TextBox_Part(object)) {
    if (text->caption) Fmt_ConvertTreeCharset(text->caption, fromEncoding, toEncoding);
  }
  if (IsValueKind(object)) {
    MarkupNode* own = Obj_KindRecord<MeasureObject>(object)->value.customCaption;
    if (own) Fmt_ConvertTreeCharset(own, fromEncoding, toEncoding);
  }
  Label_ConvertCharset(object, fromEncoding, toEncoding);
}

// -------------------------------------------------------------- drawing

void Markup_DrawTextObject(void* holder, SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return;
  const bool box = object->kind == kKindTextBox;
  DrawPort port{};
  port.holder = Port_GetDrawDC(holder);
  if (!port.holder) return;
  port.style = text->captionStyle;
  // Layout has to come first: the ascent read for port.y is a result of it, and it needs the DC
  // and style already in the port.
  if (text->caption->dirty != kMarkupClean) Markup_Layout(text->caption, &port);
  const int32_t x = Win_Metric(box ? kMetricTextMarginLeft : kMetricTextMarginRight);
  const int32_t y = Win_Metric(box ? kMetricTextMarginTop : kMetricTextMarginBottom);
  port.x = TextPort_Pixel(object->bounds.left + x);
  // The tree is drawn from its baseline: with top 100, ascent 12 and margin 3, y is 115 before
  // TextPort_Pixel converts it.
  port.y = TextPort_Pixel(object->bounds.top + text->caption->box.ascent + y);
  Markup_Draw(text->caption, &port);
  Port_ReleaseDrawDC(port.holder);
}

int32_t Caption_HasWidthHandle(const SketchObject* object) {
  return object->type == kTypeFree && object->kind == kKindTextBox && object->selectable &&
                 Sel_IsSelected(object)
             ? 1
             : 0;
}

// ---------------------------------------------------- the stored caption

int32_t TextBox_RecordVersion(const RecSide* side) {
  // Pages and tools are written at version 4 now.
  constexpr int32_t kCurrentVersion = 4;
  const int32_t version = side->context.itemVersion;
  return version > 0 ? version : kCurrentVersion;
}

ErrorCode TextBox_CaptionRecordSize(MarkupNode* tree, const RecSide* file, uint32_t* size) {
  const MarkupWriteOptions options = WriteOptions(file);
  const size_t n = tree ? Markup_Serialise(tree, nullptr, &options) : 0;
  if (n > kLongestText) return kErrCannotStore;
  // The 1 is for the NUL. A text of 6 bytes gives counted = 9, which takes 10 bytes in the compact
  // form before the final rounding and 12 in the two-part form.
  const auto counted = static_cast<uint32_t>(kCountedHeader + n + 1);
  *size = Compact(file) ? RoundUp4(kCaptionFixedBytes + ((counted + 1) & ~1u))
                        : kRecTwoPartHeader + kCaptionFixedBytes + RoundUp4(counted);
  return kErrNone;
}

void TextBox_WriteCaptionRecord(MarkupNode* tree, int32_t x, int32_t y, const RecSide* file,
                                uint8_t* out, uint32_t size) {
  // Zeroing the whole record first supplies the NUL and the padding. The size must be the one
  // TextBox_CaptionRecordSize gave for the same tree and side.
  std::memset(out, 0, size);
  uint8_t* p = out;
  if (!Compact(file)) {
    Rec_InitTwoPart(&p, kTagCaption, kCaptionFixedBytes,
                    size - kRecTwoPartHeader - kCaptionFixedBytes);
  }
  // Negative coordinates survive the 16 bits because the reader casts back to int16_t: -5 is
  // stored as 65531.
  Codec_PutU16(p, static_cast<uint16_t>(x));
  Codec_PutU16(p + 2, static_cast<uint16_t>(y));
  const MarkupWriteOptions options = WriteOptions(file);
  char* text = reinterpret_cast<char*>(p + kCaptionFixedBytes + kCountedHeader);
  const size_t n = tree ? Markup_Serialise(tree, text, &options) : 0;
  Codec_PutU16(p + kCaptionFixedBytes, static_cast<uint16_t>(n));
}

// Reads position and tree; the style keeps its default, since none is read from the record, and
// the caller fills it in. On success the caller owns record->tree.
ErrorCode TextBox_ReadCaptionRecord(const RecSide* file, CaptionRecord* record, uint32_t* end) {
  *record = CaptionRecord{};
  const uint8_t* fixed = nullptr;
  const char* text = nullptr;
  uint32_t length = 0;
  ErrorCode status = StoredText(file, &fixed, &text, &length, end);
  if (status != kErrNone) return status;
  record->x = static_cast<int16_t>(Codec_GetU16(fixed));
  record->y = static_cast<int16_t>(Codec_GetU16(fixed + 2));
  if (length == 0) {
    record->tree = Markup_NewNode(kMarkupEmpty, nullptr, 0);
  } else if (VersionOf(file) < kCaptionMarkupVersion) {
    record->tree = PlainLinesToTree(text, length);
  } else {
    MarkupReadOptions options{};
    if (UsesFontMap()) options.fontMap = FontFromDocument;
    const int32_t read = Markup_Parse(&record->tree, text, length, &options);
    if (read == kMarkupReadNoMemory) return kErrOutOfMemory;
    if (read == kMarkupReadSyntax) return kErrDroppedObject;
  }
  return record->tree ? kErrNone : kErrOutOfMemory;
}

ErrorCode TextBox_TextRecordSize(const RecSide* record, uint32_t* size) {
  const uint8_t* fixed = nullptr;
  const char* text = nullptr;
  uint32_t length = 0;
  return StoredText(record, &fixed, &text, &length, size);
}

// length goes in as the number of bytes to look at, at most the stored count, and comes out
// without trailing blanks and equals signs: for "AB = " 5 becomes 2. text points into the record's
// own bytes and lasts no longer than they do.
int32_t TextBox_ReadTrimmedText(const RecSide* record, int32_t* length, const char** text) {
  const uint8_t* fixed = nullptr;
  uint32_t stored = 0;
  uint32_t end = 0;
  if (StoredText(record, &fixed, text, &stored, &end) != kErrNone) return 0;
  if (*length < 0 || static_cast<uint32_t>(*length) > stored) return 0;
  int32_t n = *length;
  while (n > 0 && ((*text)[n - 1] == ' ' || (*text)[n - 1] == '=')) --n;
  *length = n;
  return 1;
}

ErrorCode TextBox_StreamCaption(RecordTransfer* t) {
  // The file side fixes the direction: a file destination means writing, else a file source means
  // reading; with neither, the transfer is refused.
  RecSide* file = t->destination.kind == kRecSideFile ? &t->destination
                  : t->source.kind == kRecSideFile    ? &t->source
                                                      : nullptr;
  if (t->mode == kRecModeSwap || !file) return kErrNotPossible;
  if (file == &t->source) {
    // Into a CaptionRecord image (or a live object's caption).
    if (t->mode == kRecModeSizeQuery) {
      t->destination.length = static_cast<int32_t>(sizeof(CaptionRecord));
      return kErrNone;
    }
    CaptionRecord record{};
    uint32_t end = 0;
    const ErrorCode status = TextBox_ReadCaptionRecord(file, &record, &end);
    // A status that is neither fatal nor a dropped object does not stop the load; it is returned
    // once the caption is in place.
    if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
    record.style = g_Prefs.defaultTextStyles[kLayoutTextBox];
    if (t->destination.kind == kRecSideObject) {
      auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
      const ErrorCode taken = object && TextBox_Init(object, &record) ? kErrNone : kErrOutOfMemory;
      // After success the record's tree is already null and this does nothing; after a failure it
      // frees whatever was not taken over.
      TextBox_Init(nullptr, &record);
      return taken != kErrNone ? taken : status;
    }
    if (!t->destination.data || t->destination.length < static_cast<int32_t>(sizeof record)) {
      TextBox_Init(nullptr, &record);
      return kErrNotPossible;
    }
    // The bytes copied include the tree pointer, so the image now owns the tree and the local
    // record must not be released.
    std::memcpy(t->destination.data, &record, sizeof record);
    return status;
  }
  // From a live object or a CaptionRecord image.
  MarkupNode* tree = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  if (t->source.kind == kRecSideObject) {
    auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
    TextPart* text = TextBox_Part(object);
    if (!text) return kErrNotPossible;
    // The tree is borrowed for writing and stays with its owner.
    tree = text->caption;
    x = object->bounds.left;
    y = object->bounds.top;
  } else {
    if (!t->source.data || t->source.length < static_cast<int32_t>(sizeof(CaptionRecord))) {
      return kErrNotPossible;
    }
    CaptionRecord record;
    std::memcpy(&record, t->source.data, sizeof record);
    tree = record.tree;
    x = record.x;
    y = record.y;
  }
  uint32_t size = 0;
  const ErrorCode status = TextBox_CaptionRecordSize(tree, file, &size);
  if (status != kErrNone) return status;
  if (t->mode == kRecModeSizeQuery) {
    file->length = static_cast<int32_t>(size);
    return kErrNone;
  }
  if (!file->data || file->length < static_cast<int32_t>(size)) return kErrNotPossible;
  TextBox_WriteCaptionRecord(tree, x, y, file, file->data, size);
  return kErrNone;
}
