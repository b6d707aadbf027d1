/*
 * Keeps the fonts and text styles of one sketch body in shared tables, so that objects and caption
 * markup can refer to them by index. Writing starts with SketchFile_CollectStyles, which fills the
 * tables from the objects; the font and style records must then precede the per-object style
 * records. Reading starts with SketchFile_BeginFontRefs and loads font references before styles,
 * because a style's font index is resolved the moment it is read. Both directions use the same
 * g_tables and installed font map, so two bodies cannot be open at once, and
 * SketchFile_EndFontRefs has to close each one.
 */
#include "docio/files/doc_styles.h"

#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/font_map.h"
#include "docio/record.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "platform/gdi/font_table.h"
#include "text/markup_format.h"

namespace {

// Keeps indexes within a signed 16-bit field, even the index plus one of the short form: the last
// index, 32766, is stored there as 32767.
constexpr int32_t kFontTableLimit = 32767;
// A stored font reference: flags, a face name of at most a few hundred bytes.
constexpr uint32_t kFontRefLimit = 1024;

// style.font holds the font number used in memory; fontIndex is the position in the font table
// that goes to the file.
struct StyleEntry {
  TextStyle style;
  int16_t fontIndex;
};

// The tables of the body being written or read.
struct StyleTables {
  // Tells an empty table from none at all: while false, font lookups fail, the counts are 0 and
  // the index conversions return their argument.
  bool active = false;
  std::vector<int16_t> fonts;  // font numbers by index
  std::vector<StyleEntry> styles;
};
StyleTables g_tables;

// Field f goes to byte 2 * f, so field 3 lands at byte 6. The caller passes the font's table index
// as fontField, since the reader resolves that field against the file's font references.
void PutStyleFields(uint8_t* b, const TextStyle* style, int16_t fontField) {
  for (int32_t f = 0; f < 10; ++f) {
    const int16_t v = f == kStyleFont ? fontField : TextStyle_Get(style, f);
    Codec_PutU16(b + 2 * f, static_cast<uint16_t>(v));
  }
}

// Caption markup names its fonts through the tables while they exist.
const FontMapOps kFontMap = {SketchFile_FontToIndex, SketchFile_IndexToFont};

// Drops whatever an earlier body left in the tables before the font map starts to use them.
void StartTables() {
  g_tables = StyleTables{};
  g_tables.active = true;
  FontMap_Install(&kFontMap);
}

// The font enumerator's callback: every font a caption names gets a
// reference; after the first failure nothing more is added.
ErrorCode g_registerStatus = kErrNone;
// Returns the font unchanged, as this pass is run for the side effect of filling the table. The
// callback has no way to return an error, so SketchFile_CollectStyles looks at g_registerStatus
// afterwards.
int32_t RegisterFont(int32_t font, const MarkupWriteOptions*) {
  int32_t index = 0;
  if (g_registerStatus == kErrNone) g_registerStatus = SketchFile_AddFontRef(font, &index);
  return font;
}

// Skips the next record (header read here, the body stepped over).
ErrorCode SkipRecord(StreamHandle h) {
  uint32_t tag = 0, length = 0, padded = 0;
  ErrorCode status = Stream_ReadRecordHeader(h, &tag, &length, &padded);
  if (status != kErrNone) return status;
  // Steps by the padded length, not the plain one, to land on the next record's header.
  return Stream_Seek(h, padded, kStreamSeekRelative);
}

}  // namespace

// A kind's captionStyle may answer null; the object's own textStyle then stands in, so the result
// is never null.
const TextStyle* SketchFile_ObjectStyle(SketchObject* object) {
  if (Obj_KindValid(object->kind)) {
    const TextObjectOps* ops = ObjectKindTable[object->kind].textOps;
    if (ops && ops->captionStyle) {
      if (const TextStyle* style = ops->captionStyle(object)) return style;
    }
  }
  return &object->textStyle;
}

int32_t SketchFile_FindFontRef(int32_t fontNumber) {
  if (!g_tables.active || g_tables.fonts.size() >= kFontTableLimit) return -1;
  for (size_t i = 0; i < g_tables.fonts.size(); ++i) {
    if (g_tables.fonts[i] == fontNumber) return static_cast<int32_t>(i);
  }
  return -1;
}

ErrorCode SketchFile_AddFontRef(int32_t fontNumber, int32_t* index) {
  *index = SketchFile_FindFontRef(fontNumber);
  if (*index >= 0) return kErrNone;
  if (!g_tables.active || g_tables.fonts.size() >= kFontTableLimit) return kErrOutOfMemory;
  g_tables.fonts.push_back(static_cast<int16_t>(fontNumber));
  *index = static_cast<int32_t>(g_tables.fonts.size() - 1);
  return kErrNone;
}

// A font without a reference passes through as its own number. With fonts {1, 9}, font 9 gives 1
// and font 20 stays 20.
int32_t SketchFile_FontToIndex(int32_t fontNumber) {
  const int32_t index = SketchFile_FindFontRef(fontNumber);
  return index < 0 ? fontNumber : index;
}

int32_t SketchFile_IndexToFont(int32_t index) {
  if (!g_tables.active || index < 0 || index >= static_cast<int32_t>(g_tables.fonts.size())) {
    return index;
  }
  return g_tables.fonts[static_cast<size_t>(index)];
}

int32_t SketchFile_FontRefCount() {
  return g_tables.active ? static_cast<int32_t>(g_tables.fonts.size()) : 0;
}

int32_t SketchFile_StyleCount() {
  return g_tables.active ? static_cast<int32_t>(g_tables.styles.size()) : 0;
}

// A label counts once its state reaches kLabelStoredState; the layout classes after it, up to and
// including kLayoutTable, always count.
int32_t SketchFile_StoresStyle(const SketchObject* object) {
  if (!Obj_KindValid(object->kind)) return 0;
  const int32_t layout = ObjectKindTable[object->kind].layoutClass;
  if (layout == kLayoutLabel) return object->label.state >= kLabelStoredState ? 1 : 0;
  return layout > kLayoutLabel && layout <= kLayoutTable ? 1 : 0;
}

// objects and styleIndex are 1-based, so both need n + 1 entries and entry 0 is left alone. On
// success the tables stay active for the writers that follow; on failure they are already closed.
ErrorCode SketchFile_CollectStyles(SketchObject* const* objects, int32_t n, int32_t* styleIndex) {
  StartTables();
  g_registerStatus = kErrNone;
  g_tables.fonts.reserve(10);
  g_tables.styles.reserve(20);
  for (int32_t i = 1; i <= n; ++i) {
    styleIndex[i] = -1;
    SketchObject* object = objects[i];
    if (!SketchFile_StoresStyle(object)) continue;
    const TextStyle* style = SketchFile_ObjectStyle(object);
    int32_t found = -1;
    // Equal styles share one entry: objects styled A, B, A get the indexes 0, 1, 0.
    for (size_t s = 0; s < g_tables.styles.size(); ++s) {
      if (TextStyle_Equal(&g_tables.styles[s].style, style)) {
        found = static_cast<int32_t>(s);
        break;
      }
    }
    if (found < 0) {
      int32_t font = 0;
      if (SketchFile_AddFontRef(style->font, &font) != kErrNone) {
        SketchFile_EndFontRefs();
        return kErrOutOfMemory;
      }
      g_tables.styles.push_back(StyleEntry{*style, static_cast<int16_t>(font)});
      found = static_cast<int32_t>(g_tables.styles.size() - 1);
    }
    styleIndex[i] = found;
    // The fonts the object's caption names, through its kind's enumerator
    // (the caption written without a buffer).
    const TextObjectOps* ops = ObjectKindTable[object->kind].textOps;
    if (ops && ops->serialiseCaption) {
      MarkupWriteOptions options{};
      options.fontMap = RegisterFont;
      ops->serialiseCaption(object, nullptr, &options);
    }
  }
  // Checking once after the loop is enough, because RegisterFont adds nothing after its first
  // failure.
  if (g_registerStatus != kErrNone) {
    SketchFile_EndFontRefs();
    return kErrOutOfMemory;
  }
  return kErrNone;
}

ErrorCode DocRec_WriteFontsAndStyles(StreamHandle h, int32_t handheld) {
  ErrorCode status = kErrNone;
  uint8_t ref[kFontRefLimit];
  for (int16_t number : g_tables.fonts) {
    // The answer counts two bytes more than the flags, face and NUL it writes.
    const int32_t answer = Font_GetStoredRef(nullptr, number);
    // Stops at the first unusable reference instead of skipping it, since a gap would shift the
    // index of every later font. Styles that point past the last one written are read back with
    // font 1.
    if (answer < 5 || static_cast<uint32_t>(answer) > kFontRefLimit) break;
    std::memset(ref, 0, sizeof ref);
    Font_GetStoredRef(ref, number);
    // Takes off the two extra bytes and rounds up to even: an answer of 9 means 7 bytes of data
    // and a record of 8, the last byte being zero from the memset.
    const uint32_t even = (static_cast<uint32_t>(answer - 2) + 1) & ~1u;
    if (Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, even, kTagFontRef, ref))) return status;
  }
  // The style table is left out of the handheld form; the short style record carries face, size
  // and font itself.
  if (handheld) return status;
  uint8_t body[kTextStyleRecordBytes];
  for (const StyleEntry& entry : g_tables.styles) {
    PutStyleFields(body, &entry.style, entry.fontIndex);
    if (Rec_KeepWorstStatus(&status,
                            Stream_WriteRecord(h, kTextStyleRecordBytes, kTagTextStyle, body))) {
      return status;
    }
  }
  return status;
}

ErrorCode SketchFile_WriteStyleIndex(StreamHandle h, SketchObject*, int32_t styleIndex) {
  uint8_t body[2];
  // An object without a style (-1) is written as index 0, because the reader takes the field as
  // unsigned.
  Codec_PutU16(body, static_cast<uint16_t>(styleIndex < 0 ? 0 : styleIndex));
  return Stream_WriteRecord(h, 2, kTagStyleIndex, body);
}

// Keeps bold, italic, underline, size and font; the other style fields are not stored. Bold with
// underline gives the face 1 + 4 = 5.
ErrorCode SketchFile_WriteShortStyle(StreamHandle h, const TextStyle* style, int32_t styleIndex) {
  int32_t fontIndex = 0;
  if (styleIndex >= 0 && styleIndex < static_cast<int32_t>(g_tables.styles.size())) {
    fontIndex = g_tables.styles[static_cast<size_t>(styleIndex)].fontIndex;
  }
  const uint16_t face = static_cast<uint16_t>((style->bold == kStyleOn ? 1 : 0) |
                                              (style->italic == kStyleOn ? 2 : 0) |
                                              (style->underline == kStyleOn ? 4 : 0));
  uint8_t body[kShortStyleRecordBytes];
  Codec_PutU16(body, face);
  Codec_PutU16(body + 2, static_cast<uint16_t>(style->pointSize));
  // Leaves index 0 to the default font that SketchFile_BeginFontRefs puts first for old items: a
  // font at 2 here is stored as 3 and found at 3 when read.
  Codec_PutU16(body + 4, static_cast<uint16_t>(fontIndex + 1));
  return Stream_WriteRecord(h, kShortStyleRecordBytes, kTagShortStyle, body);
}

ErrorCode SketchFile_BeginFontRefs(const RecContext* context) {
  StartTables();
  // The default font must go in before the file's references are read, so that the first of them
  // gets index 1. Without a context the table starts empty.
  if (context && context->itemVersion <= 2) {
    g_tables.fonts.push_back(static_cast<int16_t>(Font_DefaultRecord()));
  }
  return kErrNone;
}

ErrorCode DocRec_ReadFontNames(StreamHandle h) {
  while (Stream_PeekRecordTag(h) == kTagFontRef) {
    uint32_t tag = 0, length = 0;
    if (g_tables.fonts.size() >= kFontTableLimit) {
      // Past the limit the records are still consumed, so the stream ends up at the first record
      // that is not a font reference.
      if (ErrorCode status = SkipRecord(h)) return status;
      continue;
    }
    uint8_t ref[kFontRefLimit];
    ErrorCode status = Stream_ReadRecordInto(h, &tag, &length, ref, kFontRefLimit);
    if (Rec_IsFatalStatus(status)) return status;
    // Each record adds one entry, whether or not its font is found, so that later indexes still
    // match the file.
    int32_t number = 1;
    // The record's length may exceed the buffer, so the size passed on is capped at kFontRefLimit.
    Font_FindStoredRef(&number, length ? ref : nullptr,
                       length < kFontRefLimit ? length : kFontRefLimit);
    g_tables.fonts.push_back(static_cast<int16_t>(number));
  }
  // The loop also ends when the peek meets the end of the file; that is reported apart from simply
  // meeting another kind of record.
  return Stream_Status(h) == kErrEndOfStream ? kErrEndOfStream : kErrNone;
}

ErrorCode DocRec_ReadStyles(StreamHandle h) {
  while (Stream_PeekRecordTag(h) == kTagTextStyle) {
    uint8_t body[kTextStyleRecordBytes] = {};
    ErrorCode status = Stream_ReadRecordInto(h, nullptr, nullptr, body, kTextStyleRecordBytes);
    if (Rec_IsFatalStatus(status)) return status;
    if (g_tables.styles.size() >= kFontTableLimit) continue;
    StyleEntry entry{};
    for (int32_t f = 0; f < 10; ++f) {
      TextStyle_Put(&entry.style, f, static_cast<int16_t>(Codec_GetU16(body + 2 * f)));
    }
    // Up to here style.font holds the index from the file. With fonts {1, 7, 12}, index 2 becomes
    // font 12, while index 5 becomes font 1 with fontIndex 0.
    int32_t fontIndex = entry.style.font;
    // A font that has no reference read takes the default font, as in the
    // short form.
    const bool known = fontIndex >= 0 && fontIndex < static_cast<int32_t>(g_tables.fonts.size());
    if (!known) fontIndex = 0;
    entry.fontIndex = static_cast<int16_t>(fontIndex);
    entry.style.font = static_cast<int16_t>(known ? SketchFile_IndexToFont(fontIndex) : 1);
    entry.style.scriptLevel = 0;
    g_tables.styles.push_back(entry);
  }
  return Stream_Status(h) == kErrEndOfStream ? kErrEndOfStream : kErrNone;
}

ErrorCode SketchFile_ReadStyleIndex(StreamHandle h, const RecContext*, TextStyle* style,
                                    int32_t* found) {
  *found = 0;
  // Another record here is no error: it stays unread, found stays 0 and style is untouched.
  if (Stream_PeekRecordTag(h) != kTagStyleIndex) return kErrNone;
  uint8_t body[2] = {};
  ErrorCode status = Stream_ReadRecordInto(h, nullptr, nullptr, body, 2);
  if (Rec_IsFatalStatus(status)) return status;
  *found = 1;
  const uint16_t index = Codec_GetU16(body);
  // An index beyond the table gives a default TextStyle, yet found is still 1 because the record
  // was consumed.
  if (index < g_tables.styles.size()) {
    *style = g_tables.styles[index].style;
  } else {
    *style = TextStyle{};
  }
  return status == kErrShortRecord ? kErrNone : status;
}

ErrorCode SketchFile_ReadShortStyle(StreamHandle h, const RecContext*, TextStyle* style,
                                    int32_t* found) {
  *found = 0;
  if (Stream_PeekRecordTag(h) != kTagShortStyle) return kErrNone;
  uint8_t body[kShortStyleRecordBytes];
  // Presets plain face, size 12 and font index 1 for fields that a short record does not supply.
  Codec_PutU16(body, 0);
  Codec_PutU16(body + 2, 12);
  Codec_PutU16(body + 4, 1);
  ErrorCode status = Stream_ReadRecordInto(h, nullptr, nullptr, body, kShortStyleRecordBytes);
  if (Rec_IsFatalStatus(status)) return status;
  *found = 1;
  const uint16_t face = Codec_GetU16(body);
  // Used without taking one off, as the default font already fills position 0 in old items. A
  // negative or too large index falls back to font 1.
  const int32_t index = static_cast<int16_t>(Codec_GetU16(body + 4));
  int32_t font = 1;
  if (index >= 0 && index < static_cast<int32_t>(g_tables.fonts.size())) {
    font = g_tables.fonts[static_cast<size_t>(index)];
  }
  TextStyle_Fill(style, kStyleOff);
  style->scriptLevel = 0;
  style->font = static_cast<int16_t>(font);
  style->pointSize = static_cast<int16_t>(Codec_GetU16(body + 2));
  if (face & 1) style->bold = kStyleOn;
  if (face & 2) style->italic = kStyleOn;
  if (face & 4) style->underline = kStyleOn;
  return status == kErrShortRecord ? kErrNone : status;
}

// Must also run when a body fails halfway; otherwise later caption markup would still have its
// fonts converted through these tables.
void SketchFile_EndFontRefs() {
  FontMap_Install(nullptr);
  g_tables = StyleTables{};
}

// Counterpart of SketchFile_ObjectStyle: a kind with its own setter takes the style there, and
// object->textStyle is then not written here.
void SketchFile_ApplyStyle(SketchObject* object, const TextStyle* style) {
  if (Obj_KindValid(object->kind)) {
    const TextObjectOps* ops = ObjectKindTable[object->kind].textOps;
    if (ops && ops->setCaptionStyle) {
      ops->setCaptionStyle(object, style);
      return;
    }
  }
  object->textStyle = *style;
}
