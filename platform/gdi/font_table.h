// The font table: the installed font faces, built once when the main frame
// is created, through which text styles name fonts by number and stored
// documents name them by face and a few characteristic flags, so that a
// document made on one computer finds the nearest font on another.
//
// Rules:
// - Record 0 is the default font; records 1 to n - 1 are the installed faces,
//   sorted by face name (byte-wise, case-sensitive), one record per face.
// - Font number k (a text style's font field) names record k - 1; a number
//   outside 1 to n falls back to record 0 when a font is made.
// - Faces come from a catalogue (the desktop's fonts through Qt, a fixed
//   list in tests), enumerated in four passes as the classic enumeration
//   ran: the code page's character set, the symbol set, the OEM set, then
//   every face in its own set. The catalogue offers the program's own
//   "Symbol" face (the symbol encoding drawn with a mathematics font) in the
//   symbol pass, since Linux has no font of that name.
// - Faces are 1253 bytes, NUL-terminated, at most 31 bytes.
//
// Stored font reference (documents, the preferences file): the record's
// flags as an unsigned 16-bit little-endian value, then the face name bytes
// and a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/text_style.h"
#include "platform/gdi/gdi.h"

constexpr int32_t kFontFaceSize = 32;

// Flags of a record. Roman, script and fixed pitch exclude each other in
// that order of precedence.
enum : uint16_t {
  kFontRoman = 0x01,
  kFontScript = 0x02,
  kFontFixedPitch = 0x04,
  kFontSymbol = 0x08,
  kFontLight = 0x10,  // weight 1 to 399
  kFontBold = 0x20,   // weight above 400
  kFontItalic = 0x40,
  kFontWeightClass = kFontLight | kFontBold,
};

constexpr uint32_t kFontTypeTrueType = 4;

struct FontRecord {
  char face[kFontFaceSize];
  uint8_t charSet;
  uint8_t pitchAndFamily;
  uint16_t flags;
  uint32_t fontType;
};

// ------------------------------------------------------------- catalogue

// A face as a catalogue enumerates it.
struct FontFace {
  char face[kFontFaceSize];
  uint8_t charSet;
  uint8_t pitchAndFamily;
  int32_t weight;
  uint8_t italic;
  uint32_t fontType;
};

using FontFaceSink = void (*)(const FontFace* face, void* context);

struct FontCatalog {
  // Hands every face of a character set (kDefaultCharset: every face, each
  // in its own set) to the sink.
  void (*enumerate)(uint8_t charSet, FontFaceSink sink, void* context);
};

// The catalogue the table is built from (null: none, an empty table).
void Font_SetCatalog(const FontCatalog* catalog);

// -------------------------------------------------------------- the table

// Builds the table (after freeing an old one): 1, or 0 when memory ran out
// (what was built stays). The default-font index becomes 1.
int32_t Font_BuildTable();
void Font_FreeTable();
// Number of records, and a record (null outside).
int32_t Font_Count();
const FontRecord* Font_Record(int32_t index);

// Character set of a code page (the 14 the table knows), 0 for others; the
// character set of the program's code page, 1253.
uint8_t Font_CharsetOfCodePage(int32_t codePage);
uint8_t Font_CharsetForCodePage();

// The enumeration step: adds a face to the table (records after record 0
// counted in *count) and keeps record 0 up to date.
void Font_EnumProc(const FontFace* face, int32_t* count);

// Chooses the math symbol font (after the build, once the preferences are
// read: preferredFace is the preferences' symbol face) and makes record 0 a
// copy of the default face's record. May ask alert 140. Answers 1.
int32_t Font_PickSymbolFont(const char* preferredFace);
// Who reopens the Preferences sheet on its System page when no symbol font
// could be chosen (1: after the missing-font alert); null for nobody.
using FontReopenPrefsFn = void (*)(int32_t withAlert);
void Font_SetPrefsReopen(FontReopenPrefsFn reopen);
// The symbol face ("Symbol" until chosen), the symbol record (0 until
// chosen) and the default record's index.
const char* Font_SymbolFace();
int32_t Font_SymbolRecord();
int32_t Font_DefaultRecord();

// Index of the record (from 1) with the face, case-insensitively; 0 for none.
int32_t Font_FindByName(const char* face);

// Writes the stored reference of font number `number` into out (when
// given: face length + 3 bytes); 0 for a number above the table, numbers of
// 0 and below meaning 1; else answers the face length + 5, the room callers
// reserve. What a document or the preferences file stores is the reference
// itself, two bytes fewer than the answer, padded to even.
int32_t Font_GetStoredRef(uint8_t* out, int32_t number);
// The font number of a stored reference of `size` bytes (null: number 1):
// the record of the same face (any case), else one of the same flags, else
// the closest by Font_IsCloserMatch. A face without its NUL inside the
// bytes ends at the last byte.
void Font_FindStoredRef(int32_t* number, const uint8_t* ref, size_t size);
// 1 when the candidate's flags match the wanted ones better than the best's.
int32_t Font_IsCloserMatch(uint16_t candidate, uint16_t best, uint16_t wanted);

// ------------------------------------------------------------- text styles

void Font_StyleToLogFont(const TextStyle* style, GdiLogFont* out);
// A font for the style (the caller deletes it), or null; its description in
// *out when given.
GdiObject* Font_CreateForStyle(const TextStyle* style, GdiLogFont* out);
// The same in the math symbol font.
GdiObject* Font_CreateSymbolFont(const TextStyle* style, GdiLogFont* out);
// The style's colour as the DC's text colour.
void Font_SetStyleTextColor(GdiDc* dc, const TextStyle* style);

// The Font menu's items: from record 1 on, ids 32900, 32901, ... (record i
// gets 32899 + i), stopping before 33900; answers the record count.
constexpr uint32_t kFontMenuFirstId = 32900;
constexpr uint32_t kFontMenuEndId = 33900;
int32_t Font_ForEachMenuItem(void (*add)(void* context, uint32_t id, const char* face),
                             void* context);
