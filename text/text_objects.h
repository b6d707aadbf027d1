// Text-like objects: text boxes, measurements and calculations (kinds 0, 7
// and 11). This module owns what the three kinds share - the text part of
// their kind data (engine/model/kind_records.h, TextPart), the record in
// which a caption is handed to object creation (CaptionRecord), the kind
// data's initialisation and destruction, the value-node table, the caption
// style, the caption's stored form (record 2300) and the conversion of its
// texts between encodings.
//
// Rules:
// - The caption tree belongs to the object. A CaptionRecord's tree belongs
//   to the record's holder until TextBox_Init takes it; TextBox_Init takes
//   it in every case: into the object, or destroyed when it fails before.
// - The value-node table is a data list of the object's sketch (words that
//   hold node pointers); it stays empty (0) while a tool document is read
//   and while a tool's sketch is built.
// - Captions are stored as markup from format version 3 on and as plain
//   lines before; the compact (handheld) form leaves out the block header.
//   Reading never trusts a length: every count is checked against the bytes
//   of the record, damage answers 35, a text that is no markup 9.
//
// Caption record (record 2300 of a text box; the first part of record
// 2300 + kind of a value object), little-endian, a two-part block:
//
// | offset | size | field                                                  |
// |--------|------|--------------------------------------------------------|
// | 0      | 4    | tag 2300                                               |
// | 4      | 4    | total length t (a multiple of 4, this header included)  |
// | 8      | 4    | fixed length: 4                                        |
// | 12     | 2    | x: the box's left (16 bits)                            |
// | 14     | 2    | y: the box's top                                       |
// | 16     | 2    | n: the text's length                                   |
// | 18     | n    | the text                                               |
// | 18 + n | 1    | NUL, then zero bytes up to t                           |
//
// The compact form starts at x (offset 12 above) and ends at the next
// multiple of 4 after the text's NUL (padded to an even length first).
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/text_style.h"

struct MarkupNode;
struct SketchObject;
struct TextPart;

constexpr uint32_t kTagCaption = 2300;
constexpr uint32_t kCaptionFixedBytes = 4;  // x and y
// The format version from which captions are stored as markup.
constexpr int32_t kCaptionMarkupVersion = 3;

// A caption on its way to a new object (also what the reader makes of
// record 2300): its tree, its style and the box's top-left.
struct CaptionRecord {
  MarkupNode* tree;
  TextStyle style;
  int32_t x;  // 16-bit values
  int32_t y;
};

// ------------------------------------------------------------ kind data

// The text part of a text-like object (kinds 0, 7, 11); null for others.
TextPart* TextBox_Part(SketchObject* object);

// An empty caption (an empty node) in the style at (x, y); 0 when out of
// memory.
int32_t TextBox_NewCaptionRecord(CaptionRecord* record, const TextStyle* style, int32_t x,
                                 int32_t y);
// Kind slot 9 of text boxes, also the first step of the value kinds: the
// caption record's tree, style and place go to the object and its value-node
// table is built. Without a record, or for a text box while a custom tool
// is applied, the box is placed automatically; without a record the caption
// is an empty one in the object's caption style. With a null object only
// the record's tree is freed (and cleared). 0 on failure.
int32_t TextBox_Init(SketchObject* object, void* record);
// Kind slot 10: frees the value-node table and the caption tree.
void TextBox_Destroy(SketchObject* object);
// The table of the construction type's text format (free value objects: 6
// words, free function forms 1, other free objects none, merged texts 4 per
// reference of their caption); its words are cleared (a merged text's are
// its references). Empty while a tool document is read or a tool is built. 0 when
// out of memory.
int32_t TextBox_BuildValueNodes(SketchObject* object);
// Every word of the table to 0, so that the value texts are built again (a
// merged text empties the references that ask for it instead).
void TextBox_ResetValueNodes(SketchObject* object);

// ------------------------------------------------------- caption style

// The caption's style (the object's own for other kinds).
TextStyle* TextBox_CaptionStyle(SketchObject* object);
// The caption and the object take the style; the tree is to be laid out
// again.
void TextBox_SetCaptionStyle(SketchObject* object, const TextStyle* style);
// The markup text of the caption as the object stores it (a value object's
// own caption of mode 2 only; nothing for a generated one), written into
// buffer when not null; its length. The document files enumerate the
// fonts a caption names through it.
struct MarkupWriteOptions;
int32_t TextBox_SerialiseCaption(SketchObject* object, char* buffer,
                                 const MarkupWriteOptions* options);
// Kind slot 28: the text runs of the caption (and of a value object's own
// caption) and the label, from one text encoding to another.
void TextBox_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);

// -------------------------------------------------------------- drawing

// Draws the object's caption tree at its box, inside the margins of its
// kind (text boxes and value texts), in its caption style, on the holder's
// device context (a view context, or any record whose first field is the
// DC; a desktop DC when null).
void Markup_DrawTextObject(void* holder, SketchObject* object);
// A free text box, selectable and selected, shows the handle that sets its
// wrap width.
int32_t Caption_HasWidthHandle(const SketchObject* object);

// ---------------------------------------------------- the stored caption

// The format version of a record side (its item version); a side that
// does not say is of the current format. Version 1 is the compact form.
int32_t TextBox_RecordVersion(const RecSide* side);

// Kind slot 15 of text boxes: record 2300 between an object (or a
// CaptionRecord image) and a file record; a file record read into an image
// gives a CaptionRecord. Swapping is not possible (101).
ErrorCode TextBox_StreamCaption(RecordTransfer* transfer);

// The bytes the caption record of `tree` takes in the form of the file
// side (a multiple of 4); 10 when its text is too long for the record.
ErrorCode TextBox_CaptionRecordSize(MarkupNode* tree, const RecSide* file, uint32_t* size);
// Writes that record at `out` (size bytes, as TextBox_CaptionRecordSize
// answered), the box's top-left at (x, y).
void TextBox_WriteCaptionRecord(MarkupNode* tree, int32_t x, int32_t y, const RecSide* file,
                                uint8_t* out, uint32_t size);
// Reads the caption record at the start of the file side's bytes: a new
// tree (an empty node for an empty text), x and y; *end the offset after
// it. The style is not set. Status: 35 damage, 9 text that is no markup,
// 100 out of memory (no tree is left on a status above 4).
ErrorCode TextBox_ReadCaptionRecord(const RecSide* file, CaptionRecord* record, uint32_t* end);
// The size of the caption record at the start of the record side's bytes
// (a multiple of 4); 35 when its stored size is not one or passes the
// record.
ErrorCode TextBox_TextRecordSize(const RecSide* record, uint32_t* size);
// The first *length bytes of the record's stored text, without the blanks
// and "=" at their end: 1 with *text and the trimmed *length; 0 when the
// record is damaged or holds fewer bytes.
int32_t TextBox_ReadTrimmedText(const RecSide* record, int32_t* length, const char** text);
