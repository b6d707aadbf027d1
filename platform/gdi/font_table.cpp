// The font table.
#include "platform/gdi/font_table.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/base/text_style.h"
#include "platform/colors.h"
#include "platform/cp1253.h"
#include "platform/resource.h"
#include "platform/strings.h"

namespace {

constexpr uint32_t kStrSymbol = 1357;
constexpr uint32_t kStrArial = 1358;
constexpr uint32_t kStrSystem = 1359;
constexpr int32_t kPreferredSymbolItem = 17;  // of string group 3
constexpr int32_t kAlertNotSymbolFont = 140;

// The program's code page: all text is 1253.
constexpr int32_t kProgramCodePage = 1253;

struct CodePageCharset {
  int32_t codePage;
  uint8_t charSet;
};
// clang-format off
const CodePageCharset kCodePageCharsets[] = {
    // code page  charset
    {874,  222},  // Thai
    {932,  128},  // Shift-JIS
    {936,  134},  // GB2312
    {949,  129},  // Hangul
    {950,  136},  // Big5
    {1250, 238},  // Eastern Europe
    {1251, 204},  // Cyrillic
    {1252, 0},    // ANSI
    {1253, 161},  // Greek
    {1254, 162},  // Turkish
    {1255, 177},  // Hebrew
    {1256, 178},  // Arabic
    {1257, 186},  // Baltic
    {1361, 130},  // Johab
    {0, 0},
};
// clang-format on

const FontCatalog* g_catalog = nullptr;
// Record 0 holds a copy of the default font; records 1 to g_count - 1 are sorted by face without
// duplicates. Styles count fonts from 1, so font number n is record n - 1. Growing or rebuilding
// can move or free the block, so pointers into it must not be kept.
FontRecord* g_records = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;
// Set when a face can't be inserted; the rest of that build is then ignored and Font_BuildTable
// returns 0.
bool g_outOfMemory = false;
char g_symbolFace[kFontFaceSize] = "Symbol";
// A record index, not a font number; 0 means no symbol font was chosen.
int32_t g_symbolRecord = 0;
// The sorted record whose face record 0 carries, known once Font_PickSymbolFont has run; 1 until
// then.
int32_t g_defaultRecord = 1;
FontReopenPrefsFn g_reopenPrefs = nullptr;

bool Grow(int32_t needed) {
  if (needed <= g_capacity) return true;
  // Faces arrive singly, so doubling keeps reallocations rare: the first record reserves 16, the
  // 17th 34. On failure g_records and g_capacity keep their old values.
  const int32_t capacity = needed < 16 ? 16 : needed * 2;
  void* block = g_records;
  if (!block) {
    block = Mem_Alloc(sizeof(FontRecord) * size_t(capacity), kMemZero);
    if (!block) return false;
  } else if (!Mem_Realloc(&block, sizeof(FontRecord) * size_t(capacity), 0)) {
    return false;
  }
  g_records = static_cast<FontRecord*>(block);
  g_capacity = capacity;
  return true;
}

// Cut to fit with its NUL, as snprintf would, at a fraction of its cost:
// text drawing makes a font for each run.
void CopyFace(char* to, const char* from) {
  const size_t n = strnlen(from, kFontFaceSize - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

int Compare(const char* a, const char* b) {
  return std::strcmp(a, b);  // byte-wise on unsigned chars
}

void LoadString(uint32_t id, char* out) {
  Res_LoadString(id, out, kFontFaceSize);
}

FontRecord RecordOf(const FontFace* f) {
  FontRecord r{};
  CopyFace(r.face, f->face);
  r.charSet = f->charSet;
  r.pitchAndFamily = f->pitchAndFamily;
  // The high four bits hold the family and the low two the pitch. Roman and script win over fixed
  // pitch, so at most one of these three flags is set.
  const uint8_t family = f->pitchAndFamily & 0xF0;
  if (family == kFfRoman) {
    r.flags |= kFontRoman;
  } else if (family == kFfScript) {
    r.flags |= kFontScript;
  } else if ((f->pitchAndFamily & 3) == kFixedPitch) {
    r.flags |= kFontFixedPitch;
  }
  if (f->charSet == kSymbolCharset) r.flags |= kFontSymbol;
  // 700 sets bold and 300 light; 400 sets neither, nor does 0, an unspecified weight.
  if (f->weight > 400) r.flags |= kFontBold;
  if (f->weight >= 1 && f->weight <= 399) r.flags |= kFontLight;
  if (f->italic) r.flags |= kFontItalic;
  r.fontType = f->fontType;
  return r;
}

void Collect(const FontFace* face, void* context) {
  Font_EnumProc(face, static_cast<int32_t*>(context));
}

// With three records, number 3 gives record 2, while 0 or 4 falls back to record 0, so a style
// naming a font that is gone still gets one. An empty table gives a blank record.
const FontRecord& RecordForNumber(int32_t number) {
  static const FontRecord kEmpty{};
  if (g_count == 0) return kEmpty;
  if (number < 1 || number > g_count) number = 1;
  return g_records[number - 1];
}

}  // namespace

void Font_SetCatalog(const FontCatalog* catalog) {
  g_catalog = catalog;
}

uint8_t Font_CharsetOfCodePage(int32_t codePage) {
  // The row with code page 0 ends the search, and an unlisted code page gets 0, the ANSI set.
  for (const CodePageCharset* row = kCodePageCharsets; row->codePage; ++row) {
    if (row->codePage == codePage) return row->charSet;
  }
  return 0;
}

uint8_t Font_CharsetForCodePage() {
  return Font_CharsetOfCodePage(kProgramCodePage);
}

void Font_FreeTable() {
  Mem_Free(g_records);
  g_records = nullptr;
  g_count = 0;
  g_capacity = 0;
  g_symbolRecord = 0;
  g_defaultRecord = 1;
  LoadString(kStrSymbol, g_symbolFace);
}

// Without a catalogue this still succeeds, leaving only record 0 with an empty face and the
// program's character set.
int32_t Font_BuildTable() {
  Font_FreeTable();
  g_outOfMemory = false;
  if (!Grow(1)) return 0;
  g_records[0] = FontRecord{};
  g_records[0].charSet = Font_CharsetForCodePage();
  g_count = 1;
  int32_t count = 0;
  if (g_catalog) {
    // The program's set goes first because the first enumeration of a face normally wins: a Greek
    // face offered again as ANSI in the default pass keeps 161 in its sorted record. The one count
    // runs through all four passes.
    const uint8_t passes[4] = {Font_CharsetForCodePage(), kSymbolCharset, kOemCharset,
                               kDefaultCharset};
    for (uint8_t charSet : passes) g_catalog->enumerate(charSet, Collect, &count);
  }
  g_defaultRecord = 1;
  return g_outOfMemory ? 0 : 1;
}

// Relies on g_count being *count + 1, which holds because both grow together; record 0 is the one
// not counted.
void Font_EnumProc(const FontFace* face, int32_t* count) {
  if (g_outOfMemory || !face || face->face[0] == '\0' || g_count == 0) return;
  char arial[kFontFaceSize], system[kFontFaceSize];
  LoadString(kStrArial, arial);
  LoadString(kStrSystem, system);
  const FontRecord record = RecordOf(face);
  int32_t i = 1;
  while (i <= *count && Compare(g_records[i].face, record.face) < 0) ++i;
  if (i <= *count && Compare(g_records[i].face, record.face) == 0) {
    // The first enumeration of a face wins, unless TrueType replaces another kind.
    if (record.fontType == kFontTypeTrueType && g_records[i].fontType != kFontTypeTrueType) {
      g_records[i] = record;
    }
  } else {
    if (!Grow(g_count + 1)) {
      g_outOfMemory = true;
      return;
    }
    // With B and D in records 1 and 2, C stops at i = 2; one record (3 - 2) moves up and C takes
    // its place.
    std::memmove(g_records + i + 1, g_records + i, sizeof(FontRecord) * size_t(g_count - i));
    g_records[i] = record;
    ++g_count;
    ++*count;
  }
  // Record 0 prefers the Arial string's face, then the System string's, then whichever came first.
  // This runs for duplicates too, so record 0 can take a later version than the sorted record
  // kept.
  FontRecord& first = g_records[0];
  if (Compare(record.face, arial) == 0) {
    first = record;
  } else if (Compare(record.face, system) == 0 && Compare(first.face, arial) != 0) {
    first = record;
  } else if (first.face[0] == '\0') {
    first = record;
  }
}

int32_t Font_PickSymbolFont(const char* preferredFace) {
  if (g_count == 0) return 1;
  char defaultFace[kFontFaceSize], fallbackFace[kFontFaceSize];
  CopyFace(defaultFace, g_records[0].face);
  LoadString(kStrSymbol, g_symbolFace);
  Win_LoadGroupStringN(kStrInterfaceWords, kPreferredSymbolItem, fallbackFace, kFontFaceSize);
  int32_t chosen = 0, fallback = 0;
  for (int32_t i = 1; i < g_count; ++i) {
    const FontRecord& r = g_records[i];
    if (preferredFace && Compare(r.face, preferredFace) == 0) chosen = i;
    // The fallback counts only if it is really in the symbol set, whereas the preferred face is
    // taken by name alone and questioned below.
    if (Compare(r.face, fallbackFace) == 0 && (r.flags & kFontSymbol)) fallback = i;
    if (Compare(r.face, defaultFace) == 0) {
      // Brings record 0 back in line with the sorted record, for instance restoring the Greek set
      // after a default pass overwrote it with ANSI.
      g_records[0] = r;
      g_defaultRecord = i;
    }
  }
  if (chosen == 0) {
    if (fallback) {
      chosen = fallback;
    } else {
      if (g_reopenPrefs) g_reopenPrefs(1);  // with alert 139: no symbol font
    }
  }
  if (chosen > 0 && !(g_records[chosen].flags & kFontSymbol)) {
    // A nonzero answer takes the fallback, if there is one, and reopens the preferences; zero
    // keeps the chosen face although it is no symbol font.
    if (Alert_Ask(kAlertNotSymbolFont, 0, 1)) {
      if (fallback) chosen = fallback;
      if (g_reopenPrefs) g_reopenPrefs(0);
    }
  }
  g_symbolRecord = chosen;
  if (chosen > 0) CopyFace(g_symbolFace, g_records[chosen].face);
  return 1;
}

void Font_SetPrefsReopen(FontReopenPrefsFn reopen) {
  g_reopenPrefs = reopen;
}

const char* Font_SymbolFace() {
  return g_symbolFace;
}

int32_t Font_SymbolRecord() {
  return g_symbolRecord;
}

int32_t Font_DefaultRecord() {
  return g_defaultRecord;
}

int32_t Font_Count() {
  return g_count;
}

const FontRecord* Font_Record(int32_t index) {
  return index >= 0 && index < g_count ? &g_records[index] : nullptr;
}

// Returns a record index, not a font number. Record 0 is skipped, so 0 can mean not found. The
// search is linear because the table is sorted case-sensitively but matched here without case.
int32_t Font_FindByName(const char* face) {
  if (!face) return 0;
  for (int32_t i = 1; i < g_count; ++i) {
    if (Cp1253_CompareNoCase(g_records[i].face, face) == 0) return i;
  }
  return 0;
}

// The stored form is the flags, low byte first, then the face with its NUL: flags 0x0102 become 02
// 01. A null out writes nothing and just gets the return value.
int32_t Font_GetStoredRef(uint8_t* out, int32_t number) {
  if (number > g_count) return 0;
  const FontRecord& r = RecordForNumber(number < 1 ? 1 : number);
  const int32_t length = static_cast<int32_t>(std::strlen(r.face));
  if (out) {
    out[0] = static_cast<uint8_t>(r.flags);
    out[1] = static_cast<uint8_t>(r.flags >> 8);
    std::memcpy(out + 2, r.face, static_cast<size_t>(length) + 1);
  }
  return length + 5;
}

// Tries the face, then identical flags, then the closest flags, and gives a font number. Record 0
// is searched too, so the default font's face comes back as 1, not as its sorted position.
void Font_FindStoredRef(int32_t* number, const uint8_t* ref, size_t size) {
  if (!number) return;
  *number = 1;
  if (!ref || size < 2 || g_count == 0) return;
  const uint16_t flags = static_cast<uint16_t>(ref[0] | (ref[1] << 8));
  char face[kFontFaceSize] = {};
  // Stops at the end of ref even without a NUL: size 5 yields at most three characters. The last
  // byte of face is left zero.
  for (size_t i = 0; i + 2 < size && i + 1 < sizeof face && ref[2 + i]; ++i) {
    face[i] = static_cast<char>(ref[2 + i]);
  }
  for (int32_t i = 0; i < g_count; ++i) {
    if (Cp1253_CompareNoCase(g_records[i].face, face) == 0) {
      *number = i + 1;
      return;
    }
  }
  for (int32_t i = 0; i < g_count; ++i) {
    if (g_records[i].flags == flags) {
      *number = i + 1;
      return;
    }
  }
  int32_t best = 0;
  for (int32_t i = 1; i < g_count; ++i) {
    if (Font_IsCloserMatch(g_records[i].flags, g_records[best].flags, flags)) best = i;
  }
  *number = best + 1;
}

// One trait is enough: the candidate wins if it agrees with wanted where best does not. Weight is
// compared as a whole, since bold and light exclude each other.
int32_t Font_IsCloserMatch(uint16_t candidate, uint16_t best, uint16_t wanted) {
  for (uint16_t bit : {kFontSymbol, kFontFixedPitch, kFontScript, kFontRoman, kFontItalic}) {
    if ((best & bit) != (wanted & bit) && (candidate & bit) == (wanted & bit)) return 1;
  }
  const uint16_t w = wanted & kFontWeightClass;
  return (best & kFontWeightClass) != w && (candidate & kFontWeightClass) == w;
}

void Font_StyleToLogFont(const TextStyle* style, GdiLogFont* out) {
  *out = GdiLogFont{};
  out->height = -Markup_StylePointSize(style);
  out->weight = style->bold == 2 ? kFwBold : kFwNormal;
  out->italic = style->italic == 2;
  out->underline = style->underline == 2;
  if (style->width != 0 && style->width != 1) {
    // The probe has the height, weight and slant but no face or character set yet, so the average
    // belongs to whatever font GDI picks for those. If measuring fails it stays 0 and both
    // formulas give width 0, the default.
    int32_t average = 0;
    if (GdiObject* probe = Gdi_CreateFontIndirect(out)) {
      if (GdiDc* desktop = Gdi_GetDesktopDC()) {
        GdiObject* old = Gdi_SelectObject(desktop, probe);
        GdiTextMetric tm{};
        if (Gdi_GetTextMetrics(desktop, &tm)) average = tm.aveCharWidth;
        // A font must be out of the device context before it is deleted, hence the old one goes
        // back first.
        Gdi_SelectObject(desktop, old);
        Gdi_ReleaseDesktopDC(desktop);
      }
      Gdi_DeleteObject(probe);
    }
    // Rounded 80% for width 2 and 125% for the others: an average of 10 gives 8 or 13.
    out->width = style->width == 2 ? (8 * average + 5) / 10 : (5 * average + 2) / 4;
  }
  const FontRecord& r = RecordForNumber(style->font);
  out->charSet = r.charSet;
  CopyFace(out->faceName, r.face);
}

GdiObject* Font_CreateForStyle(const TextStyle* style, GdiLogFont* out) {
  GdiLogFont lf;
  Font_StyleToLogFont(style, &lf);
  if (out) *out = lf;
  return Gdi_CreateFontIndirect(&lf);
}

GdiObject* Font_CreateSymbolFont(const TextStyle* style, GdiLogFont* out) {
  TextStyle symbol = *style;
  // Turns the record index into a font number; with no symbol font chosen this is 1, the default
  // font.
  symbol.font = static_cast<int16_t>(g_symbolRecord + 1);
  return Font_CreateForStyle(&symbol, out);
}

void Font_SetStyleTextColor(GdiDc* dc, const TextStyle* style) {
  Gdi_SetTextColor(dc, Win_StyleChannelsToColor(style->red, style->green, style->blue));
}

int32_t Font_ForEachMenuItem(void (*add)(void* context, uint32_t id, const char* face),
                             void* context) {
  for (int32_t i = 1; i < g_count; ++i) {
    // Record 1 gets kFontMenuFirstId. Faces past the end of the id range are left out, yet the
    // return value still counts the whole table, record 0 included.
    const uint32_t id = kFontMenuFirstId - 1 + uint32_t(i);
    if (id >= kFontMenuEndId) break;
    if (add) add(context, id, g_records[i].face);
  }
  return g_count;
}
