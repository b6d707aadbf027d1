// Fonts and text styles in sketch bodies. An object's text style names its
// font by number in the program's font table, which depends on the machine;
// a body therefore stores each font once by reference (flags and face name,
// records 1201), each distinct style once (records 1203), and lets each
// object name its style by index (record 2008, or the handheld form's short
// style 2006). Both tables exist only while one body is written or read.
//
// Record 1203, 20 bytes: the first ten TextStyle fields (font, size, bold,
// italic, underline, decoration, width, red, green, blue), 16 bits each, the
// font field holding the font's index among the 1201 records.
// Record 2006, 6 bytes: face bits (1 bold, 2 italic, 4 underline), point
// size, font index + 1 (16 bits each).
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/text_style.h"

struct SketchObject;

constexpr uint32_t kTagFontRef = 1201;
constexpr uint32_t kTagTextStyle = 1203;
constexpr uint32_t kTagShortStyle = 2006;
constexpr uint32_t kTagStyleIndex = 2008;
constexpr uint32_t kTextStyleRecordBytes = 20;
constexpr uint32_t kShortStyleRecordBytes = 6;
constexpr int32_t kLabelStoredState = 3;  // label states from here on are stored

// ---- writing

// Whether the object's records name a style (2008, or 2006 in the handheld
// form): every object of the text layout classes but labels, and a label
// object whose label is stored (state 3 or more).
int32_t SketchFile_StoresStyle(const SketchObject* object);
// Builds both tables from the objects (objects[1..n]) that store a style,
// and each such object's style index in styleIndex[1..n] (-1 for others),
// so that the tables hold only what the objects name.
ErrorCode SketchFile_CollectStyles(SketchObject* const* objects, int32_t n, int32_t* styleIndex);
// The 1201 run, then (native form) the 1203 run.
ErrorCode DocRec_WriteFontsAndStyles(StreamHandle h, int32_t handheld);
ErrorCode SketchFile_WriteStyleIndex(StreamHandle h, SketchObject* object, int32_t styleIndex);
ErrorCode SketchFile_WriteShortStyle(StreamHandle h, const TextStyle* style, int32_t styleIndex);
// The style the object's kind gives (its caption's), else the object's own.
const TextStyle* SketchFile_ObjectStyle(SketchObject* object);

// ---- reading

// Starts both tables; for items up to version 2, font index 0 is the
// default font, so that the handheld form's indices from 1 match.
ErrorCode SketchFile_BeginFontRefs(const RecContext* context);
// Each consecutive 1201 record from the stream's position.
ErrorCode DocRec_ReadFontNames(StreamHandle h);
// Each consecutive 1203 record.
ErrorCode DocRec_ReadStyles(StreamHandle h);
// Record 2008 when it is next: the style of the stored index (an index
// outside the table reads as the all-zero style). *found 1 when read.
ErrorCode SketchFile_ReadStyleIndex(StreamHandle h, const RecContext* context, TextStyle* style,
                                    int32_t* found);
// Record 2006 when it is next.
ErrorCode SketchFile_ReadShortStyle(StreamHandle h, const RecContext* context, TextStyle* style,
                                    int32_t* found);
void SketchFile_EndFontRefs();
// The kind's style setter, else the style copied into the object.
void SketchFile_ApplyStyle(SketchObject* object, const TextStyle* style);

// ---- the font map of captions

// The index of a font number in the current table; the number itself
// without a table or when the font is not in it.
int32_t SketchFile_FontToIndex(int32_t fontNumber);
// The font number of an index; the index itself without a table or outside.
int32_t SketchFile_IndexToFont(int32_t index);
// Index or -1 (also -1 when the table holds 32767 or more entries).
int32_t SketchFile_FindFontRef(int32_t fontNumber);
ErrorCode SketchFile_AddFontRef(int32_t fontNumber, int32_t* index);
// Number of entries of the font and style tables (0 without tables).
int32_t SketchFile_FontRefCount();
int32_t SketchFile_StyleCount();
