#include "docio/files/legacy_import.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/files/legacy_expr.h"
#include "docio/legacy_swap.h"
#include "engine/base/geom_angle.h"
#include "engine/base/geom_packed.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/kinds/xform.h"
#include "engine/model/button_kind_data.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "measure/calc_object.h"
#include "measure/table.h"
#include "measure/values/measure.h"
#include "platform/gdi/font_table.h"
#include "platform/host.h"
#include "text/captions.h"
#include "text/charset.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_para.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace {

// Import state: one import at a time.
struct LegacyImportState {
  bool bigEndian;
  int32_t version;
  int32_t encoding;  // source text encoding of the labels
  uint8_t windowPosition[4];
  SketchObject** objects;  // by old object number from 1; null for a dropped one
  uint16_t* fonts;         // the old font number of each text, by object number
  SketchObject* zero;      // the parameter 0 of the lines at a value along an axis
  SketchObject* system;    // the coordinate system the import made, and its axes
  SketchObject* axes[2];
  int32_t polarGrid;    // header byte 321: the system's grid is polar
  bool snap;            // header byte 320: points snap to the grid
  int32_t tableSize;    // numbers the two tables hold, from 1
  int32_t objectCount;  // highest number the table holds
  Sketch* sketch;
  bool skippedData;  // data this program does not read was passed over (warning 4)
};
LegacyImportState g_state;
const LegacyImportHooks* g_hooks = nullptr;

constexpr int32_t kNone = -1;

// Old kind code -> object kind.
constexpr int32_t kKindMap[16] = {kKindTextBox,  kKindPoint,   kKindStraight, kKindCircle,
                                  kKindTable,    kKindPolygon, kNone,         kKindButton,
                                  kNone,         kNone,        kKindArc,      kKindArcInterior,
                                  kKindCoordSys, kKindAxis,    kKindLocus,    kKindLocus};

// Old object type code -> object class (kClassCount: no class).
constexpr int32_t kClassMap[41] = {75, 75, 75, 4,  75, 75, 75, 11, 12, 13, 14, 15, 16, 17,
                                   18, 19, 75, 75, 66, 20, 75, 75, 75, 75, 22, 23, 24, 26,
                                   27, 18, 29, 75, 31, 32, 33, 34, 35, 36, 75, 37, 38};

// Old construction code -> stored type code and parent arrangement.
struct OldConstruction {
  int16_t fileCode;  // kNone: no counterpart
  int16_t arrangement;
};
constexpr OldConstruction kConstructionMap[68] = {
    {0, 0},  {1, 0},  {2, 1},  {34, 0},    {9, 0},     {30, 0},    {5, 1},  {6, 1},     {3, 0},
    {15, 0}, {15, 0}, {11, 0}, {12, 0},    {17, 0},    {27, 0},    {13, 0}, {14, 0},    {kNone, 0},
    {8, 0},  {4, 0},  {7, 0},  {10, 0},    {36, 0},    {kNone, 0}, {16, 0}, {28, 0},    {32, 0},
    {91, 0}, {62, 1}, {31, 0}, {kNone, 0}, {kNone, 0}, {81, 0},    {15, 0}, {79, 0},    {82, 0},
    {83, 0}, {29, 0}, {33, 0}, {23, 0},    {22, 0},    {26, 0},    {25, 3}, {24, 0},    {19, 0},
    {18, 0}, {20, 2}, {21, 0}, {20, 0},    {kNone, 0}, {61, 0},    {61, 0}, {58, 0},    {58, 0},
    {52, 0}, {61, 0}, {61, 0}, {63, 7},    {63, 8},    {69, 6},    {70, 6}, {kNone, 0}, {kNone, 0},
    {35, 5}, {15, 0}, {15, 0}, {67, 0},    {68, 0}};

// Stored type codes whose old objects carried transformation parameters in
// the record's two values.
bool NeedsTransformParams(int32_t fileCode) {
  return (fileCode >= 17 && fileCode <= 19) || (fileCode >= 21 && fileCode <= 24) ||
         fileCode == 27 || fileCode == 30;
}

constexpr uint8_t kPalette[29][3] = {
    {0x00, 0x00, 0x00}, {0x40, 0x40, 0x40}, {0x80, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0xC0, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0xFF, 0x60, 0x60}, {0xFF, 0xA0, 0xA0},
    {0xC0, 0x00, 0xC0}, {0xFF, 0x00, 0xFF}, {0xFF, 0x60, 0xFF}, {0xFF, 0xA0, 0xFF},
    {0x00, 0x00, 0xC0}, {0x00, 0x00, 0xFF}, {0x60, 0x60, 0xFF}, {0xA0, 0xA0, 0xFF},
    {0x00, 0xC0, 0xC0}, {0x00, 0xFF, 0xFF}, {0x60, 0xFF, 0xFF}, {0xA0, 0xFF, 0xFF},
    {0x00, 0xC0, 0x00}, {0x00, 0xFF, 0x00}, {0x60, 0xFF, 0x60}, {0xA0, 0xFF, 0xA0},
    {0xC0, 0xC0, 0x00}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0x60}, {0xFF, 0xFF, 0xA0},
    {0xFF, 0xFF, 0xFF}};
constexpr int32_t kPaletteWhite = 28;

// The other platform's header, into the Windows form.
constexpr LegacyRemapRow kHeaderRows[] = {{0, 4, 2},
                                          {2, 10, 8},
                                          {11, 19, 2},
                                          {15, 21, 1},
                                          {17, 22, 1},
                                          {18, 303, 2},
                                          {20, kLegacyRowKeep, 4},
                                          {24, 23, -33},
                                          {58, 56, 3},
                                          {100, 96, 3},
                                          {142, 136, 3},
                                          {184, 176, 3},
                                          {226, 216, 3},
                                          {268, 256, 3},
                                          {310, 296, 3},
                                          {62, 59, 4},
                                          {104, 99, 4},
                                          {146, 139, 4},
                                          {188, 179, 4},
                                          {230, 219, 4},
                                          {272, 259, 4},
                                          {314, 299, 4},
                                          {66, 63, -33},
                                          {108, 103, -33},
                                          {150, 143, -33},
                                          {192, 183, -33},
                                          {234, 223, -33},
                                          {276, 263, -33},
                                          {318, 309, 3},
                                          {321, 320, 2},
                                          {328, 312, 6},
                                          {334, 318, 2}};
constexpr uint8_t kHeaderSwapHead[] = {1, 4, 3, 2, 2, 4, 0};
constexpr uint8_t kHeaderSwapTail[] = {5, 1, 36, 1,  4, 1, 36, 1,  4, 1, 36, 1,  4, 1, 36,
                                       1, 4, 1,  36, 1, 4, 1,  36, 1, 4, 1,  36, 1, 4, 1,
                                       2, 1, 2,  2,  3, 1, 3,  2,  2, 1, 2,  1,  0};

// The other platform's object record, into the Windows form.
constexpr LegacyRemapRow kRecordRows[] = {{0, 8, 8},     {8, 16, 2},    {10, 18, 4},  {14, 0, 2},
                                          {16, 23, 1},   {18, 24, 4},   {39, 29, 2},  {43, 28, 1},
                                          {46, 31, 5},   {52, 36, 4},   {56, 40, 1},  {58, 41, -33},
                                          {92, 74, -39}, {132, 113, 2}, {134, 115, 1}};
constexpr uint8_t kRecordSwap[] = {1, 2, 1, 4, 1, 2, 2,  4, 1, 2, 1, 4, 3, 2,
                                   8, 1, 1, 4, 1, 1, 72, 1, 1, 2, 1, 1, 0};

constexpr uint8_t kSwapPoint[] = {2, 4, 1, 4, 0};
constexpr uint8_t kSwapStraight[] = {2, 8, 1, 8, 1, 4, 0};
constexpr uint8_t kSwapCircle[] = {5, 4, 0};
constexpr uint8_t kSwapInterior[] = {1, 2, 2, 4, 0};
constexpr uint8_t kSwapWords[] = {2, 2, 0};
constexpr uint8_t kSwapWord[] = {1, 2, 0};
constexpr uint8_t kSwapLength[] = {1, 4, 0};
constexpr uint8_t kSwapTextBoxHead[] = {1, 4, 5, 2, 0};

// A text's style from the record's font fields: all fields plain, font 1
// (on Windows the font table at the end maps the old number), the size in
// this program's points, bold, italic and underline from the style bits.
TextStyle StyleFromFont(int32_t bits, int32_t size) {
  TextStyle style;
  TextStyle_Fill(&style, 1);
  style.font = 1;
  style.scriptLevel = 0;
  int32_t points = g_state.bigEndian ? size : (96 * size + 36) / 72;
  if (points < 8 || points > 127) points = 12;
  style.pointSize = static_cast<int16_t>(points);
  if (bits & 1) style.bold = 2;
  if (bits & 2) style.italic = 2;
  if (bits & 4) style.underline = 2;
  return style;
}

float GetF32(const uint8_t* p) {
  const uint32_t bits = Codec_GetU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

int16_t GetS16(const uint8_t* p) {
  return static_cast<int16_t>(Codec_GetU16(p));
}

// Truncated to 16 bits as the old program stored label offsets.
int16_t ToS16(double v) {
  if (!std::isfinite(v) || v < -32768.0 || v > 32767.0) return 0;
  return static_cast<int16_t>(v);
}

// The object record's fields (Windows form, little-endian).
struct OldRecord {
  uint8_t bytes[kLegacyRecordBytes];
  int32_t typeCode() const { return Codec_GetU16(bytes); }
  uint32_t totalSize() const { return Codec_GetU32(bytes + 2); }
  int16_t left() const { return GetS16(bytes + 8); }
  int16_t top() const { return GetS16(bytes + 10); }
  int16_t right() const { return GetS16(bytes + 12); }
  int32_t parentCount() const { return Codec_GetU16(bytes + 16); }
  float valueA() const { return GetF32(bytes + 18); }
  float valueB() const { return GetF32(bytes + 36); }
  int32_t kindCode() const { return bytes[28]; }
  int32_t colourIndex() const { return bytes[29]; }
  int32_t constructionCode() const { return bytes[30]; }
  int32_t labelShown() const { return bytes[31]; }
  int32_t tracedCode() const { return bytes[32]; }
  int32_t hidden() const { return bytes[33]; }
  int32_t weightCode() const { return bytes[34]; }
};

// What the kind reader hands to the creation.
struct KindResult {
  int32_t fileCode;
  int32_t kind;
  int32_t arrangement;
  int32_t colourIndex;
  bool hasPosition;
  double x, y;
  bool hasLabelPlace;
  int16_t labelX, labelY;
  double labelAnchor;
  // The init context of a text box (its caption record), a measurement (its
  // value part, which starts with a caption record) or a calculation (the
  // whole): the fields a kind does not use stay zero.
  bool hasCaption;
  PendingExpression pending;
  // A measurement's text that stands for its label.
  bool hasLabelText;
  char labelText[256];
  // Parents a kind reader has collected already (their numbers are then
  // only passed over), and its data list.
  bool hasParents;
  ObjList parents;
  ObjList data;
  // An action button's kind data.
  bool hasButton;
  ButtonKindData button;
  // A table's, from Mem_Alloc.
  PendingTable* table;
  // An object the kind reader found or made itself.
  SketchObject* finished;
  // A locus's samples and whether they are joined.
  int32_t samples;
  bool continuous;
};

void FreeCaption(KindResult* k) {
  if (k->hasCaption) {
    Mem_Free(k->pending.tokens);
    k->pending.tokens = nullptr;
    k->pending.tokenCount = 0;
    Measure_ReleasePendingValue(&k->pending.value);
  }
  k->hasCaption = false;
  if (k->hasParents) ObjList_Free(&k->parents);
  k->hasParents = false;
  ObjList_Free(&k->data);
  k->hasButton = false;
  if (k->table) {
    Table_FreePending(k->table);
    Mem_Free(k->table);
    k->table = nullptr;
  }
}

ErrorCode ReadSwapped(StreamHandle h, uint8_t* buffer, uint32_t n, const uint8_t* descriptor) {
  const ErrorCode status = Stream_Read(h, buffer, n);
  if (status != kErrNone) return status;
  if (descriptor) Legacy_SwapIfBigEndian(descriptor, buffer, n);
  return kErrNone;
}

ErrorCode Skip(StreamHandle h, uint32_t n) {
  if (n == 0) return kErrNone;
  const ErrorCode status = Stream_Seek(h, n, kStreamSeekRelative);
  return status != kErrNone ? status : Stream_Status(h);
}

ErrorCode SkipParentNumbers(StreamHandle h, const OldRecord& r) {
  return Skip(h, 2u * static_cast<uint32_t>(r.parentCount()));
}

// Passes over the kind data of an object that is not imported: by the total
// size when the record has one, else by the skip words that lead the data.
ErrorCode SkipUnreadKind(StreamHandle h, const OldRecord& r) {
  const uint32_t total = r.totalSize();
  if (total != 0) {
    const uint32_t fixed = kLegacyRecordBytes + 2u * static_cast<uint32_t>(r.parentCount());
    if (total <= kLegacyRecordBytes || total < fixed) return kErrDamaged;
    const ErrorCode status = Skip(h, total - fixed);
    return status != kErrNone ? status : kErrDroppedObject;
  }
  uint8_t words[4];
  const ErrorCode status = ReadSwapped(h, words, 4, kSwapWords);
  if (status != kErrNone) return status;
  if (Codec_GetU16(words + 2) != 0) return kErrDamaged;
  const ErrorCode skip = Skip(h, Codec_GetU16(words));
  return skip != kErrNone ? skip : kErrDroppedObject;
}

// The circle's label from its vector: the anchor angle on the circle and
// the offsets scaled as the old program placed them.
void LabelFromVector(KindResult* k, double x, double y) {
  double angle = std::atan(-y / std::fabs(x));
  if (!std::isfinite(angle)) angle = 0;
  if (x < 0) angle = 3.1415926535898 - angle;
  if (angle < 0) angle += 6.2831853071796;
  k->hasLabelPlace = true;
  k->labelAnchor = angle;
  k->labelX = ToS16(x * 16);
  k->labelY = ToS16(y * 10);
}

// A text box: a short header with the text's length, the text in the
// source encoding, and on the other platform what follows it to its size.
ErrorCode ReadTextBox(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint32_t length = 0;
  uint32_t rest = 0;
  if (!g_state.bigEndian) {
    uint8_t b[6];
    const ErrorCode status = Stream_Read(h, b, 6);
    if (status != kErrNone) return status;
    length = Codec_GetU16(b + 4);
  } else {
    uint8_t b[14];
    ErrorCode status = ReadSwapped(h, b, 14, kSwapTextBoxHead);
    if (status != kErrNone) return status;
    const uint32_t size = Codec_GetU32(b);
    const uint32_t words = Codec_GetU16(b + 10) + 1u;
    for (uint32_t i = 0; i < words; ++i) {
      uint8_t w[2];
      status = ReadSwapped(h, w, 2, kSwapWord);
      if (status != kErrNone) return status;
      length = Codec_GetU16(w);
    }
    const uint64_t used = 10u + 2ull * words + length;
    if (size < used) return kErrDamaged;
    rest = static_cast<uint32_t>(size - used);
  }
  char* text = nullptr;
  ErrorCode status = Stream_ReadNew(h, reinterpret_cast<void**>(&text), length, 0);
  if (status != kErrNone) return status;
  status = Skip(h, rest);
  const int32_t target = Host_GetTextScriptCode();
  size_t converted = length;
  if (status == kErrNone && length > 0 && g_state.encoding != target &&
      Charset_CanConvert(g_state.encoding, target)) {
    Charset_ConvertString(&text, length, 0, &converted, g_state.encoding, target, 0);
  }
  MarkupNode* tree =
      status == kErrNone ? TextEd_PlainTextToTree(text ? text : "", converted, 1) : nullptr;
  Mem_Free(text);
  if (status != kErrNone) return status;
  if (!tree) return kErrOutOfMemory;
  const int32_t width = r.right() - r.left();
  if (width > 10) Markup_SetWrapWidth(&tree, width, 0);
  k->hasCaption = true;
  k->pending.value.caption.tree = tree;
  k->pending.value.caption.style =
      StyleFromFont(Codec_GetU16(r.bytes + 22), Codec_GetU16(r.bytes + 26));
  k->pending.value.caption.x = r.left();
  k->pending.value.caption.y = r.top();
  return kErrNone;
}

ErrorCode ReadParents(StreamHandle h, int32_t count, int32_t arrangement, ObjList* out);

// What an old measurement's sub-code measures: the stored type code and the
// parent arrangement.
struct OldMeasure {
  int16_t fileCode;
  int16_t arrangement;
};
constexpr OldMeasure kMeasureMap[20] = {
    {36, 0}, {37, 1}, {39, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 4}, {44, 4}, {45, 0}, {46, 0},
    {38, 1}, {47, 0}, {48, 0}, {47, 0}, {43, 0}, {44, 0}, {49, 0}, {50, 0}, {51, 0}, {43, 0}};
constexpr int32_t kOldCalculationSubCode = 12;

// One length-prefixed text of a measurement into text (NUL-terminated):
// `room` bytes follow the length byte on the other platform, the length
// itself on Windows.
ErrorCode ReadMeasureText(StreamHandle h, uint32_t room, char* text, uint32_t capacity) {
  uint8_t length = 0;
  ErrorCode status = Stream_Read(h, &length, 1);
  if (status != kErrNone) return status;
  const uint32_t stored = g_state.bigEndian ? room : length;
  uint8_t bytes[256] = {};
  status = Stream_Read(h, bytes, stored);
  if (status != kErrNone) return status;
  uint32_t n = length < stored ? length : stored;
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(text, bytes, n);
  text[n] = 0;
  return kErrNone;
}

// The x (which 0) or y coordinate, in the import's coordinate system, of the
// point that the calculation's parent `index` was built on: a hidden
// measurement, an equal one reused, appended to the calculation's parents.
ErrorCode CoordinateReadout(void* user, int32_t index, int32_t which, int32_t* added) {
  auto* parents = static_cast<ObjList*>(user);
  auto* parent = static_cast<SketchObject*>(ObjList_At(*parents, static_cast<uint32_t>(index)));
  if (!parent) return kErrDroppedObject;
  uint16_t n = 0;
  ObjList_GetCount(parent->parents, &n);
  if (!parent->parents || n != 2 || !g_state.system) return kErrDamaged;
  ObjList list = 0;
  if (!ObjList_Append(&list, ObjList_At(parent->parents, 0)) ||
      !ObjList_Append(&list, g_state.system)) {
    ObjList_Free(&list);
    return kErrOutOfMemory;
  }
  const int32_t type = CType_FromFileCode(which == 0 ? 65 : 66);
  const CreationDescriptor d{
      type, 0, kHiddenBySystem, kKindMeasurement, 1, ConstructionTypeTable[type].defaultClass, 0};
  ObjCreationStatus created = -1;
  SketchObject* readout = Obj_CreateFromDescriptor(&d, nullptr, list, 0, nullptr, &created, 1);
  if (!readout) return kErrOutOfMemory;
  Obj_Recompute(readout, nullptr, 1);
  if (!ObjList_Append(parents, readout)) return kErrOutOfMemory;
  ObjList_GetCount(*parents, &n);
  *added = n - 1;
  return kErrNone;
}

// Parents made for coordinate readouts may repeat one another or leave a
// parent that no token reads: each repeat is folded into its first
// occurrence and each unread parent removed, the references renumbered.
ErrorCode CleanParents(ObjList* parents, CalcToken* tokens, int32_t count) {
  uint16_t n = 0;
  ObjList_GetCount(*parents, &n);
  std::vector<SketchObject*> list;
  for (uint16_t i = 0; i < n; ++i) {
    list.push_back(static_cast<SketchObject*>(ObjList_At(*parents, i)));
  }
  const auto isValue = [](CalcToken t) { return (t & kCalcClassMask) == kCalcTokenValue; };
  for (size_t i = 0; i < list.size();) {
    size_t first = i;
    for (size_t j = 0; j < i && first == i; ++j) {
      if (list[j] == list[i]) first = j;
    }
    bool read = false;
    for (int32_t t = 0; t < count; ++t) {
      read = read || (isValue(tokens[t]) && (tokens[t] & kCalcIndexMask) == i);
    }
    if (first == i && read) {
      ++i;
      continue;
    }
    for (int32_t t = 0; t < count; ++t) {
      if (!isValue(tokens[t])) continue;
      size_t index = tokens[t] & kCalcIndexMask;
      if (index == i) index = first;
      if (index > i) --index;
      tokens[t] = static_cast<CalcToken>(kCalcTokenValue + index);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  ObjList cleaned = 0;
  for (SketchObject* o : list) {
    if (!ObjList_Append(&cleaned, o)) {
      ObjList_Free(&cleaned);
      return kErrOutOfMemory;
    }
  }
  ObjList_Free(parents);
  *parents = cleaned;
  return kErrNone;
}

// The calculation's old expression, its parents read ahead of their turn.
ErrorCode ReadExpression(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t head[6];
  ErrorCode status = ReadSwapped(h, head, g_state.bigEndian ? 6 : 5, kSwapWords);
  if (status != kErrNone) return status;
  uint8_t b[2];
  status = ReadSwapped(h, b, 2, kSwapWord);
  if (status != kErrNone) return status;
  const int32_t count = Codec_GetU16(b);
  if (count > kLegacyExprMaxCodes) return kErrDamaged;
  uint16_t codes[kLegacyExprMaxCodes];
  for (int32_t i = 0; i < count; ++i) {
    status = ReadSwapped(h, b, 2, kSwapWord);
    if (status != kErrNone) return status;
    codes[i] = Codec_GetU16(b);
  }
  int32_t parentCount = 0;
  if (r.parentCount() > 0) {
    const uint32_t at = Stream_Position(h);
    k->hasParents = true;
    status = ReadParents(h, r.parentCount(), 0, &k->parents);
    const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
    if (status != kErrNone) return status;
    if (back != kErrNone) return back;
    uint16_t n = 0;
    ObjList_GetCount(k->parents, &n);
    parentCount = n;
  }
  LegacyExprContext context{g_state.sketch->prefs.angleUnit,
                            g_state.sketch->prefs.distanceUnit,
                            g_state.bigEndian ? 72.0 : 96.0,
                            parentCount,
                            CoordinateReadout,
                            &k->parents};
  status =
      Legacy_ConvertExpression(codes, count, &context, &k->pending.tokens, &k->pending.tokenCount);
  if (status == kErrNone && context.parentCount > parentCount) {
    status = CleanParents(&k->parents, k->pending.tokens, k->pending.tokenCount);
  }
  return status;
}

// A measurement or a calculation: its sub-code, its texts, a calculation's
// expression; the value part its creation takes.
ErrorCode ReadMeasurement(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[8];
  ErrorCode status = Stream_Read(h, b, g_state.bigEndian ? 8 : 7);
  if (status != kErrNone) return status;
  const int32_t sub = b[4];
  bool known = true;
  if (k->fileCode != 0) {
    if (sub < 20) {
      k->fileCode = kMeasureMap[sub].fileCode;
      k->arrangement = kMeasureMap[sub].arrangement;
    } else {
      known = false;
    }
  } else if (sub != kOldCalculationSubCode) {
    known = false;
  }
  char texts[3][256];
  static constexpr uint32_t kRooms[3] = {255, 251, 251};
  for (int i = 0; i < 3; ++i) {
    status = ReadMeasureText(h, kRooms[i], texts[i], sizeof texts[i]);
    if (status != kErrNone) return status;
  }
  if (!known) return kErrDroppedObject;
  if (texts[2][0]) g_state.skippedData = true;
  char* kept = texts[1];
  size_t length = std::strlen(kept);
  while (length > 0 && (kept[length - 1] == ' ' || kept[length - 1] == '=')) kept[--length] = 0;
  const int32_t type = CType_FromFileCode(static_cast<uint32_t>(k->fileCode));
  if (k->fileCode != 0) {
    if (type >= kCTypeCount) return kErrDroppedObject;
    k->kind = ConstructionTypeTable[type].kind;
  } else {
    k->kind = kKindCalculation;
  }
  bool notLabel = b[6] != 0;
  if (k->kind == kKindCalculation) {
    k->pending.expressionType = kCalcExprCalculation;
    status = ReadExpression(h, r, k);
    if (status != kErrNone) return status;
    notLabel = notLabel || r.bytes[115] != 0;
  }
  const TextStyle style = StyleFromFont(Codec_GetU16(r.bytes + 22), Codec_GetU16(r.bytes + 26));
  if (!TextBox_NewCaptionRecord(&k->pending.value.caption, &style, r.left(), r.top())) {
    Mem_Free(k->pending.tokens);
    k->pending.tokens = nullptr;
    return kErrOutOfMemory;
  }
  k->hasCaption = true;
  k->pending.value.captionMode = kCaptionModeGenerated;
  if (length > 0 && !notLabel) {
    k->hasLabelText = true;
    std::memcpy(k->labelText, kept, length + 1);
    k->pending.value.captionMode = kCaptionModeLabel;
  }
  // The precision (distances, angles, other values) of the measure's unit
  // kind; a calculation's is known only once compiled: the other values'.
  const int32_t row = type < kCTypeCount ? ConstructionTypeTable[type].measureRow : kMeasureNone;
  const bool measured = k->kind == kKindMeasurement && row >= 0 && row < kMeasureCount;
  const int32_t lengths = measured ? MeasureTable[row].lengthExponent : 0;
  const int32_t angles = measured ? MeasureTable[row].angleExponent : 0;
  const int32_t* precision = g_state.sketch->prefs.precision;
  k->pending.value.precision = (lengths == 0) == (angles == 0) ? precision[2]
                               : lengths != 0                  ? precision[0]
                                                               : precision[1];
  return kErrNone;
}

constexpr uint8_t kSwapButtonHead[] = {2, 1, 1, 2, 0};
constexpr uint8_t kSwapAnimateEntry[] = {2, 4, 3, 2, 0};
constexpr uint32_t kOldButtonHeadBytes = 10;
constexpr uint32_t kOldAnimateEntryBytes = 16;
constexpr int32_t kMotionRecordWords = 8;  // per target of an animate button

// One target of an old animate button: its motion record, the target and
// its path. 9 for codes without a meaning or objects not imported.
ErrorCode ReadAnimateEntry(StreamHandle h, KindResult* k, SketchObject** target,
                           SketchObject** path) {
  uint8_t b[kOldAnimateEntryBytes];
  const ErrorCode status = ReadSwapped(h, b, kOldAnimateEntryBytes, kSwapAnimateEntry);
  if (status != kErrNone) return status;
  const uint32_t targetNumber = Codec_GetU32(b), pathNumber = Codec_GetU32(b + 4);
  const int32_t speed = b[14], direction = b[15];
  if (speed > 2 || direction > 2) return kErrDroppedObject;
  const auto object = [](uint32_t n) {
    return n >= 1 && n <= static_cast<uint32_t>(g_state.objectCount) ? g_state.objects[n] : nullptr;
  };
  *target = object(targetNumber);
  *path = object(pathNumber);
  if (!*target || !*path) return kErrDroppedObject;
  // The motion record of the target: its direction (forward, back and
  // forth, forward once) in the flags, its speed, and the default range of
  // 0 to 100.
  static constexpr uint32_t kDirections[3] = {0, 2u << 28, 0x80000000u};
  static constexpr double kSpeeds[3] = {1.0, 3.0, 5.0};
  uint32_t settings[kMotionRecordWords] = {};
  settings[0] = kDirections[direction];
  settings[1] = Geom_PackFloat32(kSpeeds[speed]);
  settings[3] = Geom_PackFloat32(0);
  settings[4] = Geom_PackFloat32(100);
  for (uint32_t w : settings) {
    if (!ObjList_AppendWord(&k->data, w)) return kErrOutOfMemory;
  }
  if (!ObjList_Append(&k->parents, *target)) return kErrOutOfMemory;
  return kErrNone;
}

// An action button: its action, its options and, for an animation, its
// targets with their motions. The entries must lie inside the button's
// stated size; what follows them to that size is passed over.
ErrorCode ReadButton(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[4];
  ErrorCode status = ReadSwapped(h, b, 4, kSwapLength);
  if (status != kErrNone) return status;
  const uint32_t length = Codec_GetU32(b);
  if (length < kOldButtonHeadBytes) return kErrDamaged;
  uint8_t head[kOldButtonHeadBytes];
  status = ReadSwapped(h, head, kOldButtonHeadBytes, kSwapButtonHead);
  if (status != kErrNone) return status;
  uint32_t remaining = length - kOldButtonHeadBytes;
  const int32_t code = head[0];
  const uint16_t word = Codec_GetU16(head + 2);
  // Move, show, hide, animate, presentation; links to pages and files are
  // not imported.
  static constexpr int32_t kActions[5] = {3, 1, 0, 2, 7};
  if (code > 4) {
    status = Skip(h, remaining);
    return status != kErrNone ? status : kErrDroppedObject;
  }
  k->button = ButtonKindData{kActions[code], 0, 0, 0, nullptr, r.left(), r.top()};
  if (code == 1 || code == 4) k->button.option = 1;
  if (code == 0) {
    k->button.option = static_cast<int16_t>(word >> 8);
    k->button.second = 1;
  }
  if (code == 3) {
    const uint32_t n = word;
    if (n == 0 || uint64_t{n} * kOldAnimateEntryBytes > remaining) return kErrDamaged;
    k->hasParents = true;
    bool alongPaths = true;
    for (uint32_t i = 0; i < n; ++i) {
      SketchObject *target = nullptr, *path = nullptr;
      status = ReadAnimateEntry(h, k, &target, &path);
      if (status == kErrOutOfMemory || (status != kErrNone && status != kErrDroppedObject)) {
        return status;
      }
      remaining -= kOldAnimateEntryBytes;
      if (status == kErrDroppedObject) {
        const ErrorCode skip = Skip(h, remaining);
        return skip != kErrNone ? skip : kErrDroppedObject;
      }
      if (target->type != kTypePointOnPath || ObjList_At(target->parents, 0) != path) {
        alongPaths = false;
      }
    }
    // Points not on their paths would need the moves that take them there:
    // such buttons are not imported.
    if (!alongPaths) {
      status = Skip(h, remaining);
      return status != kErrNone ? status : kErrDroppedObject;
    }
  }
  k->hasButton = true;
  return Skip(h, remaining);
}

// A coordinate system: defined again, as the old program did, from its
// parents selected (the origin, a unit point or circle); the axes that
// definition makes stand for the old axes that follow.
ErrorCode ReadCoordSystem(StreamHandle h, const OldRecord& r, KindResult* k) {
  ErrorCode status = Skip(h, 16);
  if (status != kErrNone) return status;
  ObjList parents = 0;
  const uint32_t at = Stream_Position(h);
  status = ReadParents(h, r.parentCount(), 0, &parents);
  const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
  if (status == kErrNone) status = back;
  int32_t flags = 0;
  switch (r.constructionCode()) {
    case 50:
      flags = 17;  // from the origin and a unit point
      break;
    case 51:
      flags = 8;  // from a unit circle
      break;
    case 55:
    case 56:
      flags = 3;  // from the origin and a distance
      break;
    default:
      break;
  }
  if (status == kErrNone && (flags == 0 || !g_hooks || g_state.system)) {
    status = kErrDroppedObject;
  }
  if (status != kErrNone) {
    ObjList_Free(&parents);
    return status;
  }
  Sel_Clear();
  uint16_t n = 0;
  ObjList_GetCount(parents, &n);
  for (int32_t i = n - 1; i >= 0; --i) {
    Sel_Add(static_cast<SketchObject*>(ObjList_At(parents, static_cast<uint32_t>(i))));
  }
  ObjList_Free(&parents);
  SketchObject* system =
      g_hooks->defineCoordSystem(flags, g_state.polarGrid ? kGridPolar : kGridSquare);
  Sel_Clear();
  if (!system) return kErrOutOfMemory;
  if (r.hidden()) Obj_ApplyHidden(system, kHiddenByUser, 0);
  system->lineWeight = 0;
  g_state.system = system;
  g_state.axes[0] = static_cast<SketchObject*>(ObjList_At(system->parents, 0));
  g_state.axes[1] = static_cast<SketchObject*>(ObjList_At(system->parents, 1));
  k->finished = system;
  return kErrNone;
}

// An axis of the coordinate system made before: the first for code 52,
// else the second; its label's place along it from the old one's.
ErrorCode ReadAxis(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[30];
  const ErrorCode status = ReadSwapped(h, b, 30, kSwapStraight);
  if (status != kErrNone) return status;
  const bool first = r.constructionCode() == 52;
  SketchObject* axis = g_state.system ? g_state.axes[first ? 0 : 1] : nullptr;
  if (!axis || axis->kind != kKindAxis) return kErrDroppedObject;
  double anchor;
  const uint64_t bits = Codec_GetU32(b + 16) | (uint64_t{Codec_GetU32(b + 20)} << 32);
  std::memcpy(&anchor, &bits, sizeof anchor);
  if (!std::isfinite(anchor)) anchor = 0.5;
  const double scale = first ? 2 : -2;
  k->hasLabelPlace = true;
  k->labelAnchor = (anchor - 0.5) * scale + 0.5;
  k->labelX = GetS16(b + 24);
  k->labelY = GetS16(b + 26);
  Obj_SetHidden(axis, r.hidden() ? kHiddenByUser : kHiddenShown, 0);
  k->finished = axis;
  return kErrNone;
}

// A locus: its path, driver and traced object are its first, second and
// last parent numbers, read ahead; its parent list is the one the Locus
// command builds for them. Its range and ends come from the path; its
// samples and whether they are joined are set once it is made.
ErrorCode ReadLocus(StreamHandle h, const OldRecord& r, KindResult* k) {
  uint8_t b[6];
  ErrorCode status = ReadSwapped(h, b, 6, kSwapWords);
  if (status != kErrNone) return status;
  if (r.parentCount() < 3) return kErrDamaged;
  ObjList numbers = 0;
  const uint32_t at = Stream_Position(h);
  status = ReadParents(h, r.parentCount(), 0, &numbers);
  const ErrorCode back = Stream_Seek(h, at, kStreamSeekSet);
  if (status == kErrNone) status = back;
  uint16_t n = 0;
  ObjList_GetCount(numbers, &n);
  if (status == kErrNone && (n < 3 || !g_hooks || !g_hooks->locusParents)) {
    status = kErrDroppedObject;
  }
  if (status != kErrNone) {
    ObjList_Free(&numbers);
    return status;
  }
  auto* path = static_cast<SketchObject*>(ObjList_At(numbers, 0));
  auto* driver = static_cast<SketchObject*>(ObjList_At(numbers, 1));
  auto* traced = static_cast<SketchObject*>(ObjList_At(numbers, n - 1u));
  ObjList_Free(&numbers);
  int32_t made = 0;
  k->parents = g_hooks->locusParents(traced, driver, path, &made);
  if (!k->parents) return made ? kErrOutOfMemory : kErrDroppedObject;
  k->hasParents = true;
  const int32_t stored = Codec_GetU16(b + 2);
  k->continuous = b[5] != 0;
  k->samples = k->continuous && stored >= 40 && stored <= 99 ? 300 : stored;
  k->fileCode = 35;
  return kErrNone;
}

ErrorCode ReadKindData(StreamHandle h, const OldRecord& r, KindResult* k) {
  switch (k->kind) {
    case kKindPoint: {
      uint8_t b[12];
      const ErrorCode status = ReadSwapped(h, b, 12, kSwapPoint);
      if (status != kErrNone) return status;
      if (r.labelShown()) {
        k->hasLabelPlace = true;
        k->labelX = GetS16(b + 8);
        k->labelY = GetS16(b + 10);
      }
      if (k->fileCode == 0 || k->fileCode == 15 || k->fileCode == 52) {
        k->hasPosition = true;
        k->x = GetF32(b);
        k->y = GetF32(b + 4);
      }
      break;
    }
    case kKindStraight: {
      uint8_t b[30];
      const ErrorCode status = ReadSwapped(h, b, 30, kSwapStraight);
      if (status != kErrNone) return status;
      if (k->fileCode == 2) {
        static constexpr int32_t kByForm[3] = {63, 64, 2};
        if (b[29] < 3) k->fileCode = kByForm[b[29]];
      }
      double anchor;
      uint64_t bits = Codec_GetU32(b + 16) | (uint64_t{Codec_GetU32(b + 20)} << 32);
      std::memcpy(&anchor, &bits, sizeof anchor);
      k->hasLabelPlace = true;
      k->labelAnchor = std::isfinite(anchor) ? anchor : 0.5;
      k->labelX = GetS16(b + 24);
      k->labelY = GetS16(b + 26);
      break;
    }
    case kKindCircle: {
      uint8_t b[20];
      const ErrorCode status = ReadSwapped(h, b, 20, kSwapCircle);
      if (status != kErrNone) return status;
      LabelFromVector(k, GetF32(b + 12), GetF32(b + 16));
      break;
    }
    case kKindPolygon: {
      uint8_t b[10] = {};
      const uint32_t n = g_state.version >= 11 ? 10 : 2;
      ErrorCode status = ReadSwapped(h, b, n, kSwapInterior);
      if (status != kErrNone) return status;
      const int32_t vertices = Codec_GetU16(b);
      if (r.typeCode() < 41 && kClassMap[r.typeCode()] == kClassCircleInterior) {
        k->kind = kKindCircleInterior;
      }
      status = Skip(h, 8u * static_cast<uint32_t>(vertices));
      if (status != kErrNone) return status;
      if (n == 10) {
        if (k->kind == kKindCircleInterior) {
          LabelFromVector(k, GetF32(b + 2), GetF32(b + 6));
        } else if (vertices > 0) {
          k->hasLabelPlace = true;
          k->labelAnchor = GetF32(b + 2) / vertices;
          k->labelX = k->labelY = 0;
        }
      }
      break;
    }
    case kKindTextBox: {
      const ErrorCode status = ReadTextBox(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindMeasurement: {
      const ErrorCode status = ReadMeasurement(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindButton: {
      const ErrorCode status = ReadButton(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindLocus: {
      const ErrorCode status = ReadLocus(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindCoordSys: {
      const ErrorCode status = ReadCoordSystem(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindAxis: {
      const ErrorCode status = ReadAxis(h, r, k);
      if (status != kErrNone) return status;
      break;
    }
    case kKindTable: {
      // Its entries in a second block; the values swapped on the other
      // platform.
      const ErrorCode status =
          Table_ReadOldRecord(h, &k->table, r.left(), r.top(), 0, g_state.bigEndian ? 1 : 0);
      if (status != kErrNone) return status;
      break;
    }
    case kKindArc:
    case kKindArcInterior: {
      // The arc's geometry follows from its parents: its stored copy, the
      // word and the byte after it are passed over.
      const ErrorCode status = Skip(h, g_state.bigEndian ? 36 + 16 + 4 + 2 : 36 + 4 + 1);
      if (status != kErrNone) return status;
      break;
    }
    default:
      return SkipUnreadKind(h, r);
  }
  // The shade the old program drew such objects with: the darkest of the
  // index's group; interiors keep theirs.
  if (k->kind == kKindTextBox || k->kind == kKindMeasurement || k->kind == kKindCalculation) {
    k->colourIndex = 0;
  } else if (k->kind == kKindCoordSys || k->kind == kKindAxis) {
    k->colourIndex = 2;  // grey
  } else if (k->kind != kKindPolygon && k->kind != kKindCircleInterior &&
             k->kind != kKindArcInterior) {
    k->colourIndex = k->colourIndex & ~3;
  }
  return kErrNone;
}

// Arrangements 7 and 8: a line at the value list[0] along an axis of the
// coordinate system list[1] (x = value for 7, y = value for 8) stands on
// two hidden points, the value's place on the axis and that place moved by
// 100 pixels across it; they replace the first two entries. The zero the
// place takes for its other coordinate is one parameter for the import.
ErrorCode BuildScaledHelpers(SketchObject** list, bool xIsValue) {
  if (!g_state.zero) {
    PendingExpression pending{};
    if (!Calc_InitZeroExpression(&pending, kCalcExprCalculation)) return kErrOutOfMemory;
    const CreationDescriptor d{kTypeFree,       0, kHiddenBySystem, kKindCalculation, 1,
                               kClassParameter, 0};
    ObjCreationStatus created = -1;
    g_state.zero = Obj_CreateFromDescriptor(&d, &pending, 0, 0, nullptr, &created, 0);
    if (!g_state.zero) return kErrOutOfMemory;
    Obj_Recompute(g_state.zero, nullptr, 1);
  }
  SketchObject* value = list[0];
  SketchObject* system = list[1];
  ObjList parents = 0;
  for (SketchObject* o :
       {xIsValue ? value : g_state.zero, xIsValue ? g_state.zero : value, system}) {
    if (!ObjList_Append(&parents, o)) {
      ObjList_Free(&parents);
      return kErrOutOfMemory;
    }
  }
  ObjCreationStatus created = -1;
  SketchObject* place = Obj_Create(CType_FromFileCode(69), nullptr, parents, 0, 1, 0, &created);
  if (!place) return kErrDroppedObject;
  Obj_ApplyHidden(place, kHiddenBySystem, 0);
  // Across the axis: {0, 100} for a line x = value, {100, 0} for y = value.
  ObjList data = 0;
  for (double pixels : {xIsValue ? 0.0 : 100.0, xIsValue ? 100.0 : 0.0}) {
    uint32_t words[6] = {};
    std::memcpy(words, &pixels, 8);
    std::memcpy(words + 2, &pixels, 8);
    for (uint32_t w : words) {
      if (!ObjList_AppendWord(&data, w)) {
        ObjList_Free(&data);
        return kErrOutOfMemory;
      }
    }
  }
  ObjList of = 0;
  if (!ObjList_Append(&of, place)) {
    ObjList_Free(&data);
    return kErrOutOfMemory;
  }
  SketchObject* moved = Obj_Create(CType_FromFileCode(17), nullptr, of, data, 1, 0, &created);
  if (!moved) return kErrDroppedObject;
  Obj_ApplyHidden(moved, kHiddenBySystem, 0);
  list[0] = place;
  list[1] = moved;
  return kErrNone;
}

// The parent numbers of the record and the arranged parent list. A parent
// that was dropped drops this object too (9); a number beyond the objects
// read so far is damage (35). The arrangements take only the entries there
// are: a list too short for its arrangement drops the object.
ErrorCode ReadParents(StreamHandle h, int32_t count, int32_t arrangement, ObjList* out) {
  *out = 0;
  SketchObject* p[kLegacyMaxParents];
  SketchObject** collected = p;
  if (count > kLegacyMaxParents) {
    collected = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * count, 0));
    if (!collected) return kErrOutOfMemory;
  }
  int32_t n = 0;
  bool dropped = false;
  ErrorCode status = kErrNone;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b[2];
    status = ReadSwapped(h, b, 2, kSwapWord);
    if (status != kErrNone) break;
    const int32_t number = Codec_GetU16(b);
    if (number == 0xFFFF) continue;
    if (number < 1 || number > g_state.objectCount) {
      status = kErrDamaged;
      break;
    }
    SketchObject* parent = g_state.objects[number];
    if (!parent) dropped = true;
    collected[n++] = parent;
  }
  if (status == kErrNone && dropped) status = kErrDroppedObject;
  SketchObject* list[kLegacyMaxParents + 1];
  int32_t length = 0;
  const bool scaled = arrangement == 7 || arrangement == 8;
  if (status == kErrNone) {
    length =
        Legacy_ArrangeParents(collected, n, scaled ? 0 : arrangement, list, kLegacyMaxParents + 1);
    if (length < 0 || (scaled && length < 2)) status = kErrDroppedObject;
  }
  if (status == kErrNone && scaled) status = BuildScaledHelpers(list, arrangement == 7);
  if (status == kErrNone) {
    for (int32_t i = 0; i < length && status == kErrNone; ++i) {
      if (!ObjList_Append(out, list[i])) status = kErrOutOfMemory;
    }
    if (status != kErrNone) ObjList_Free(out);
  }
  if (collected != p) Mem_Free(collected);
  return status;
}

// The label text of the record (at most 32 characters), in the program's
// encoding.
void ApplyLabel(SketchObject* object, const OldRecord& r, const KindResult& k) {
  char text[256] = {};
  if (k.hasLabelText) {
    std::memcpy(text, k.labelText, sizeof text);
    text[sizeof text - 1] = 0;
  } else {
    std::memcpy(text, r.bytes + 41, 32);
  }
  const size_t length = std::strlen(text);
  if (length > 0) {
    const int32_t target = Host_GetTextScriptCode();
    char converted[256 * 4] = {};
    if (g_state.encoding != target && Charset_CanConvert(g_state.encoding, target)) {
      int32_t changed = 0;
      const size_t need =
          Charset_Convert(nullptr, target, text, length, g_state.encoding, &changed);
      if (need < sizeof converted) {
        Charset_Convert(converted, target, text, length, g_state.encoding, &changed);
        converted[need] = 0;
      } else {
        std::memcpy(converted, text, length + 1);
      }
    } else {
      std::memcpy(converted, text, length + 1);
    }
    Label_SetUserText(object, converted, 0);
  }
  const KindPredicateFn hasLabel = ObjectKindTable[object->kind].hasLabel;
  // A button's label is its caption, not a label beside it.
  object->label.shown = r.labelShown() && object->kind != kKindButton &&
                                object->kind != kKindTable && (!hasLabel || hasLabel(object))
                            ? 1
                            : 0;
  if (k.hasLabelPlace) {
    object->label.offsetX = k.labelX;
    object->label.offsetY = k.labelY;
    object->label.anchor = k.labelAnchor;
  }
}

// A point on a path starts from the path's stored parameter 0 of as many
// words as its path class keeps; the point is placed by its old position
// after creation.
ErrorCode PointOnPathData(SketchObject* path, ObjList* data) {
  const int32_t pathClass = ObjectClassTable[path->objClass].pathClass;
  if (pathClass < 0 || pathClass >= kPathClassCount) return kErrDroppedObject;
  const int32_t words = PathClassTable[pathClass].storedWords;
  for (int32_t i = 0; i < words; ++i) {
    if (!ObjList_AppendWord(data, 0)) return kErrOutOfMemory;
  }
  return kErrNone;
}

ErrorCode AppendDouble(ObjList* data, double v) {
  if (!ObjList_AppendWord(data, 0) || !ObjList_AppendWord(data, 0)) {
    return kErrOutOfMemory;
  }
  uint16_t count = 0;
  ObjList_GetCount(*data, &count);
  ObjList_SetDouble(*data, count - 2u, v);
  return kErrNone;
}

// The fixed parameters of an old transformation from the record's two
// values: an angle (of the vector (A, B) for a polar translation, else A in
// radians), a ratio A, a distance and a downward distance in the old
// program's pixels, each from the next value not yet taken.
ErrorCode TransformParams(int32_t type, const OldRecord& r, ObjList* data) {
  const int32_t variant = ConstructionTypeTable[type].xformVariant;
  if (variant < 0 || variant >= kXformVariantCount) return kErrNone;
  const XformVariant& v = XformVariantTable[variant];
  const uint32_t words = Xform_VariantMemoryWords(v);
  uint32_t memory[32] = {};
  if (words > 32) return kErrDroppedObject;
  double values[2] = {r.valueA(), r.valueB()};
  int32_t next = 0;
  const double resolution = g_state.bigEndian ? 72.0 : 96.0;
  uint8_t* m = reinterpret_cast<uint8_t*>(memory);
  if (v.sources & kXformSrcAngleFixed) {
    double sineCosine[2] = {0, 1};
    if (ConstructionTypeTable[type].fileCode == 21) {
      const double length = std::hypot(values[0], values[1]);
      // A vector of no length turns by no angle.
      if (length > 0) sineCosine[0] = -values[1] / length, sineCosine[1] = values[0] / length;
      values[0] = length;
    } else {
      sineCosine[0] = -std::sin(values[0]);
      sineCosine[1] = std::cos(values[0]);
      next = 1;
    }
    uint8_t* record = reinterpret_cast<uint8_t*>(sineCosine);
    Xform_ConvertAngleParam(&record, &m, 1);
  }
  if (v.sources & kXformSrcRatioFixed) {
    std::memcpy(m, &values[0], 8);
    m += 8;
  }
  if ((v.sources & kXformSrcDistanceFixed) && next < 2) {
    double distance = values[next++];
    uint8_t* record = reinterpret_cast<uint8_t*>(&distance);
    Xform_ConvertDistanceParam(&record, &m, 1, 0, resolution);
  }
  if ((v.sources & kXformSrcVerticalFixed) && next < 2) {
    double distance = -values[next++];
    uint8_t* record = reinterpret_cast<uint8_t*>(&distance);
    Xform_ConvertDistanceParam(&record, &m, 1, 1, resolution);
  }
  for (uint32_t i = 0; i < words; ++i) {
    if (!ObjList_AppendWord(data, memory[i])) return kErrOutOfMemory;
  }
  return kErrNone;
}

// A unit point's one value: the pixels of the sketch's distance unit, ten
// times over until at least 10.
ErrorCode UnitPointData(ObjList* data) {
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  const int32_t unit = g_state.sketch->prefs.distanceUnit;
  double value = unit >= 0 && unit < kGeomDistanceUnitCount ? perUnit[unit] : 1;
  if (!(value > 0)) value = 1;
  while (value < 10) value *= 10;
  return AppendDouble(data, value);
}

ErrorCode ReadRecord(StreamHandle h, OldRecord* r) {
  if (!g_state.bigEndian) return Stream_Read(h, r->bytes, kLegacyRecordBytes);
  uint8_t* source = nullptr;
  const ErrorCode status = Stream_ReadScratch(h, &source, kLegacyBigRecordBytes);
  if (status != kErrNone) return status;
  Legacy_Remap(source, kLegacyBigRecordBytes, r->bytes, kLegacyRecordBytes, kRecordRows,
               static_cast<int32_t>(sizeof kRecordRows / sizeof kRecordRows[0]), nullptr);
  Legacy_SwapFields(kRecordSwap, r->bytes, kLegacyRecordBytes);
  return kErrNone;
}

// The object of a record whose kind data has been read: its parents, its
// data list and the object itself. k.caption is released unless taken.
ErrorCode CreateObject(StreamHandle h, const OldRecord& r, KindResult& k, int32_t objClass,
                       int32_t number) {
  if (k.finished) {
    // Its parents were the kind reader's to take.
    const ErrorCode skip = SkipParentNumbers(h, r);
    if (skip != kErrNone) return skip;
    SketchObject* object = k.finished;
    ApplyLabel(object, r, k);
    object->colour = Legacy_PaletteColor(k.colourIndex);
    Obj_Recompute(object, nullptr, 1);
    g_state.objects[number] = object;
    return kErrNone;
  }
  ErrorCode status = kErrNone;
  ObjList parents = 0;
  ObjList data = 0;
  if (r.parentCount() == 0 && !k.hasParents) {
    k.fileCode = 0;
    if (k.kind != kKindTextBox && k.kind != kKindPoint && k.kind != kKindCalculation) {
      return kErrDroppedObject;
    }
  } else {
    if (k.hasParents) {
      // Collected by the kind reader: the numbers are only passed over.
      status = SkipParentNumbers(h, r);
      if (status != kErrNone) return status;
      parents = k.parents;
      k.parents = 0;
      k.hasParents = false;
      data = k.data;
      k.data = 0;
    } else {
      status = ReadParents(h, r.parentCount(), k.arrangement, &parents);
      if (status != kErrNone) return status;
    }
    SketchObject* first = static_cast<SketchObject*>(ObjList_At(parents, 0));
    if (k.fileCode == kNone) {
      status = kErrDroppedObject;
    } else if (NeedsTransformParams(k.fileCode)) {
      status = TransformParams(CType_FromFileCode(static_cast<uint32_t>(k.fileCode)), r, &data);
    } else if (k.fileCode == 52) {
      status = UnitPointData(&data);
    } else if (k.fileCode == 15) {
      status = PointOnPathData(first, &data);
    } else if (k.fileCode == 67 || k.fileCode == 68) {
      status = AppendDouble(&data, r.valueA());
      if (status == kErrNone) status = AppendDouble(&data, r.valueB());
    } else if (k.fileCode == 79 && first->kind == kKindPoint) {
      k.fileCode = 80;
    }
    if (status != kErrNone) {
      ObjList_Free(&parents);
      ObjList_Free(&data);
      return status;
    }
  }
  const int32_t type = CType_FromFileCode(static_cast<uint32_t>(k.fileCode));
  if (type >= kCTypeCount || !Obj_KindValid(k.kind)) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    return kErrDroppedObject;
  }
  if (objClass == kClassCount) objClass = ConstructionTypeTable[type].defaultClass;
  // A free calculation's class follows from its units once it is compiled.
  if (type == kTypeFree && k.kind == kKindCalculation) objClass = kClassValue;
  static constexpr int32_t kWeights[3] = {1, 2, 0};
  int32_t weight = r.weightCode() < 3 ? kWeights[r.weightCode()] : 1;
  const int32_t kindOfType = type == kTypeFree ? k.kind : ConstructionTypeTable[type].kind;
  if (Obj_KindValid(kindOfType) && !ObjectKindTable[kindOfType].stroked) weight = 1;
  static constexpr int32_t kTraced[4] = {0, 1, 0, 1};
  const CreationDescriptor d{
      type, kTraced[r.tracedCode()], r.hidden() ? 1 : 0, k.kind, weight, objClass, 0};
  ObjCreationStatus created = -1;
  // The creator takes the init context in every case: the caption record of
  // a text box, the value part of a measurement, the whole of a calculation.
  void* context = nullptr;
  if (k.hasCaption) {
    if (kindOfType == kKindTextBox) context = &k.pending.value.caption;
    if (kindOfType == kKindMeasurement) context = &k.pending.value;
    if (kindOfType == kKindCalculation) context = &k.pending;
    if (context) k.hasCaption = false;
  }
  if (k.hasButton && kindOfType == kKindButton) {
    context = &k.button;
    k.hasButton = false;
  }
  PendingTable* table = nullptr;
  if (k.table && kindOfType == kKindTable) {
    table = k.table;
    context = table;
    k.table = nullptr;
  }
  SketchObject* object = Obj_CreateFromDescriptor(&d, context, parents, data, nullptr, &created, 0);
  // The creator took the table's cells; the record itself is ours.
  Mem_Free(table);
  if (!object) return kErrDroppedObject;
  ApplyLabel(object, r, k);
  if (k.colourIndex == 0 && r.kindCode() == 1 && !object->traced) k.colourIndex = kPaletteWhite;
  object->colour = Legacy_PaletteColor(k.colourIndex);
  if (object->kind == kKindPoint && k.hasPosition) Point_MoveTo(object, k.x, k.y, 1, nullptr, 1);
  if (object->kind == kKindLocus && k.samples > 0) {
    Obj_KindRecord<LocusObject>(object)->drawnAsPoints = k.continuous ? 0 : 1;
    Locus_UpdateLayer(object);
    if (!Locus_SetSampleCount(object, k.samples)) return kErrOutOfMemory;
  }
  Obj_Recompute(object, nullptr, 1);
  g_state.objects[number] = object;
  g_state.fonts[number] = Codec_GetU16(r.bytes + 24);
  return kErrNone;
}

// One object: its record, kind data and parents. *end when the objects end
// here (an end record, or codes that leave the rest unreadable).
ErrorCode ReadObject(StreamHandle h, int32_t number, bool* end) {
  *end = false;
  g_state.objects[number] = nullptr;
  OldRecord r{};
  ErrorCode status = ReadRecord(h, &r);
  if (status != kErrNone) return status;
  if (r.kindCode() == 255) {
    *end = true;
    return kErrNone;
  }
  if (r.kindCode() > 15 || r.constructionCode() > 67 || r.typeCode() > 40 || r.tracedCode() > 3) {
    *end = true;
    return kErrDroppedObject;
  }
  const OldConstruction construction = kConstructionMap[r.constructionCode()];
  KindResult k{};
  k.fileCode = construction.fileCode;
  k.arrangement = construction.arrangement;
  k.kind = kKindMap[r.kindCode()];
  k.colourIndex = r.colourIndex();
  int32_t objClass = kClassMap[r.typeCode()];
  if (objClass != kClassCount && (Obj_ClassIsA(objClass, kClassMeasurement) ||
                                  Obj_ClassIsA(objClass, kClassAnalyticMeasurement))) {
    k.kind = kKindMeasurement;
  }
  status = ReadKindData(h, r, &k);
  if (status != kErrNone) {
    FreeCaption(&k);
    if (status == kErrDroppedObject) {
      const ErrorCode skip = SkipParentNumbers(h, r);
      if (skip != kErrNone) return skip;
    }
    return status;
  }
  status = CreateObject(h, r, k, objClass, number);
  FreeCaption(&k);
  return status;
}

ErrorCode ReadHeader(StreamHandle h, Sketch* sketch, DocContainer* container, int32_t* count) {
  *count = 0;
  ErrorCode status = Stream_Seek(h, 0, kStreamSeekSet);
  if (status != kErrNone) return status;
  uint8_t magic[4];
  status = Stream_Read(h, magic, 4);
  if (status != kErrNone) return status;
  uint8_t header[kLegacyHeaderBytes] = {};
  if (std::memcmp(magic, "TRVk", 4) == 0) {
    status = Stream_Read(h, header, kLegacyHeaderBytes);
    if (status != kErrNone) return status;
    if (Codec_GetU16(header + 8) != 326) return kErrOtherVersion;
  } else {
    uint8_t* source = nullptr;
    status = Stream_ReadScratch(h, &source, kLegacyBigHeaderBytes);
    if (status != kErrNone) return status;
    Legacy_Remap(source, kLegacyBigHeaderBytes, header, kLegacyHeaderBytes, kHeaderRows,
                 static_cast<int32_t>(sizeof kHeaderRows / sizeof kHeaderRows[0]),
                 g_state.windowPosition);
    std::memcpy(header, magic, 4);
    g_state.bigEndian = true;
    Legacy_SwapFields(kHeaderSwapHead, header, 18);
    Legacy_SwapFields(kHeaderSwapTail, header + 18, kLegacyHeaderBytes - 18);
  }
  Legacy_SetBigEndian(g_state.bigEndian);
  const uint32_t objects = Codec_GetU32(header);
  const int32_t version = Codec_GetU16(header + 4);
  if (objects >= kLegacyMaxObjects || version < 10 || version > 12) return kErrOtherVersion;
  g_state.version = version;
  int32_t left = GetS16(header + 10), top = GetS16(header + 12);
  int32_t width = GetS16(header + 14), height = GetS16(header + 16);
  if (g_state.bigEndian) {
    // The header holds the window rectangle; its content is inset by the
    // frame, and by the scroll bar when byte 304 says so.
    width = width - left - 16 - (header[304] ? 32 : 0);
    height = height - top - 16;
    uint8_t position[4];
    std::memcpy(position, g_state.windowPosition, 4);
    static constexpr uint8_t kOneUnit[] = {1, 4, 0};
    Legacy_SwapFields(kOneUnit, position, 4);
    left = GetS16(position);
    top = GetS16(position + 2);
  }
  sketch->objectCount = static_cast<int32_t>(objects);
  sketch->visibleRect = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(left + width), static_cast<int16_t>(top + height)};
  if (container) {
    container->windowWidth = static_cast<int16_t>(width);
    container->windowHeight = static_cast<int16_t>(height);
  }
  sketch->prefs.precision[0] = Codec_GetU16(header + 314);
  sketch->prefs.precision[1] = Codec_GetU16(header + 312);
  sketch->prefs.precision[2] = Codec_GetU16(header + 316);
  static constexpr int32_t kAngleUnits[3] = {1, 2, 0};
  static constexpr int32_t kDistanceUnits[3] = {2, 1, 0};
  if (header[318] < 3) sketch->prefs.angleUnit = kAngleUnits[header[318]];
  if (header[319] < 3) sketch->prefs.distanceUnit = kDistanceUnits[header[319]];
  sketch->prefs.colors[7] = Legacy_PaletteColor(kPaletteWhite);
  g_state.encoding = g_state.bigEndian ? kCharsetMacRoman : kCharsetWindowsWestern;
  g_state.polarGrid = header[321] != 0;
  g_state.snap = header[320] != 0;
  *count = static_cast<int32_t>(objects);
  return kErrNone;
}

constexpr uint16_t kTagFontTable = 2001;
constexpr uint32_t kFontEntryBytes = 34;  // old font number, 32-byte face

// The texts' old font numbers become this machine's fonts of the names the
// table gives; a number the table does not name becomes font 1.
ErrorCode MapFonts(StreamHandle h, Sketch* sketch, uint32_t length) {
  const uint32_t count = length / kFontEntryBytes;
  uint8_t* table = nullptr;
  ErrorCode status =
      Stream_ReadNew(h, reinterpret_cast<void**>(&table), count * kFontEntryBytes, 0);
  if (status != kErrNone) return status;
  status = Skip(h, length - count * kFontEntryBytes);
  const auto mapped = [&](int32_t old) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = table + i * kFontEntryBytes;
      if (Codec_GetU16(entry) != old) continue;
      // A stored reference: no flags, then the face.
      uint8_t ref[2 + 32 + 1] = {};
      std::memcpy(ref + 2, entry + 2, 32);
      int32_t number = 1;
      Font_FindStoredRef(&number, ref, sizeof ref);
      return number;
    }
    return 1;
  };
  (void)sketch;
  for (int32_t n = 1; n <= g_state.tableSize && status == kErrNone; ++n) {
    SketchObject* o = g_state.objects[n];
    if (!o || !TextBox_Part(o)) continue;
    TextStyle style = *TextBox_CaptionStyle(o);
    style.font = static_cast<int16_t>(mapped(g_state.fonts[n]));
    TextBox_SetCaptionStyle(o, &style);
  }
  Mem_Free(table);
  return status;
}

// The Windows variant's trailing blocks: {tag, length, body} up to tag 0,
// the font table among them. 0 once the fonts are mapped; without a font
// table the answer is 9, the texts' fonts being unknown.
ErrorCode ReadTrailingRecords(StreamHandle h, Sketch* sketch) {
  for (;;) {
    uint8_t b[6];
    const ErrorCode status = Stream_Read(h, b, 6);
    if (status != kErrNone) return status;
    const uint16_t tag = Codec_GetU16(b);
    if (tag == 0) return kErrDroppedObject;
    if (tag == kTagFontTable) return MapFonts(h, sketch, Codec_GetU32(b + 2));
    const ErrorCode skip = Skip(h, Codec_GetU32(b + 2));
    if (skip != kErrNone) return skip;
  }
}

// Without a font table every text takes font 1, its other fields kept.
void FallBackToFontOne(Sketch* sketch) {
  TextStyle change;
  TextStyle_Fill(&change, 0);
  change.font = 1;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (TextBox_Part(o)) Obj_ApplyTextStyleChange(o, &change, 0);
  }
}

}  // namespace

void Legacy_Remap(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                  uint32_t destinationSize, const LegacyRemapRow* rows, int32_t rowCount,
                  uint8_t* kept) {
  std::memset(destination, 0, destinationSize);
  for (int32_t i = 0; i < rowCount; ++i) {
    const LegacyRemapRow& row = rows[i];
    if (row.source < 0 || static_cast<uint32_t>(row.source) >= sourceSize) continue;
    const uint8_t* from = source + row.source;
    const uint32_t available = sourceSize - static_cast<uint32_t>(row.source);
    if (row.destination == kLegacyRowKeep) {
      if (kept) {
        std::memset(kept, 0, 4);
        std::memcpy(kept, from, available < 4 ? available : 4);
      }
      continue;
    }
    if (row.destination < 0 || static_cast<uint32_t>(row.destination) >= destinationSize) continue;
    uint8_t* to = destination + row.destination;
    const uint32_t room = destinationSize - static_cast<uint32_t>(row.destination);
    if (row.length >= 0) {
      uint32_t n = static_cast<uint32_t>(row.length);
      if (n > available) n = available;
      if (n > room) n = room;
      std::memcpy(to, from, n);
      continue;
    }
    // A length byte, then the characters; the copy ends with a NUL.
    uint32_t n = from[0];
    const uint32_t most = static_cast<uint32_t>(-row.length) - 1;
    if (n > most) n = most;
    if (n > available - 1) n = available - 1;
    if (n + 1 > room) n = room - 1;
    std::memcpy(to, from + 1, n);
    to[n] = 0;
  }
}

int32_t Legacy_ArrangeParents(SketchObject* const* p, int32_t n, int32_t arrangement,
                              SketchObject** list, int32_t capacity) {
  static constexpr int32_t kFewest[7] = {1, 1, 2, 2, 2, 1, 3};
  static constexpr int32_t kExtra[7] = {0, 0, 1, 0, 0, 1, 0};
  if (arrangement < 0 || arrangement > 6 || n < kFewest[arrangement]) return -1;
  if (n + kExtra[arrangement] > capacity) return -1;
  int32_t length = 0;
  switch (arrangement) {
    case 0:
      for (int32_t i = 0; i < n; ++i) list[length++] = p[i];
      break;
    case 1:
      for (int32_t i = n - 1; i >= 0; --i) list[length++] = p[i];
      break;
    case 2:
      // Only the first two count: the second stands twice.
      list[length++] = p[0];
      list[length++] = p[1];
      list[length++] = p[1];
      break;
    case 3:
      list[length++] = p[0];
      for (int32_t i = 2; i < n; ++i) list[length++] = p[i];
      list[length++] = p[1];
      break;
    case 4:
      list[length++] = p[1];
      list[length++] = p[0];
      for (int32_t i = 2; i < n; ++i) list[length++] = p[i];
      break;
    case 5:
      list[length++] = p[n - 1];
      for (int32_t i = 0; i < n; ++i) list[length++] = p[i];
      break;
    default:
      list[length++] = p[2];
      list[length++] = p[0];
      list[length++] = p[1];
      for (int32_t i = 3; i < n; ++i) list[length++] = p[i];
      break;
  }
  return length;
}

void Legacy_InstallHooks(const LegacyImportHooks* hooks) {
  g_hooks = hooks;
}

uint32_t Legacy_PaletteColor(int32_t index) {
  if (index < 0 || index > kPaletteWhite) index = 0;
  const uint8_t* c = kPalette[index];
  return uint32_t{c[0]} | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16);
}

ErrorCode Legacy_ImportSketch(StreamHandle h, Sketch* sketch, DocContainer* container) {
  g_state = LegacyImportState{};
  Legacy_SetBigEndian(false);
  g_state.sketch = sketch;
  int32_t count = 0;
  ErrorCode status = ReadHeader(h, sketch, container, &count);
  if (status != kErrNone) {
    Legacy_SetBigEndian(false);
    // A header cut short is one this program cannot read: nothing imported.
    return status == kErrEndOfStream ? kErrOtherVersion : status;
  }
  g_state.objects =
      static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * (count + 1), kMemZero));
  g_state.fonts = static_cast<uint16_t*>(Mem_Alloc(sizeof(uint16_t) * (count + 1), kMemZero));
  g_state.tableSize = count;
  if (!g_state.objects || !g_state.fonts) {
    Mem_Free(g_state.objects);
    Mem_Free(g_state.fonts);
    g_state = LegacyImportState{};
    Legacy_SetBigEndian(false);
    return kErrOutOfMemory;
  }
  ErrorCode kept = kErrNone;
  bool end = false;
  for (int32_t n = 1; n <= count && !end; ++n) {
    g_state.objectCount = n - 1;
    status = ReadObject(h, n, &end);
    if (end && status == kErrNone) sketch->objectCount = n - 1;
    if (status == kErrDroppedObject) {
      kept = kErrDroppedObject;
      continue;
    }
    if (status != kErrNone) {
      kept = status;
      break;
    }
  }
  if (!g_state.bigEndian && !Rec_IsFatalStatus(kept) &&
      ReadTrailingRecords(h, sketch) != kErrNone) {
    FallBackToFontOne(sketch);
  }
  if (!Rec_IsFatalStatus(kept) && g_state.system) sketch->snapPoints = g_state.snap ? 1 : 0;
  // Texts are laid out again in their fonts.
  if (!Rec_IsFatalStatus(kept)) {
    for (SketchObject* o = sketch->firstObject; o; o = o->next) Obj_RelayoutText(o, 0);
  }
  if (kept == kErrNone && g_state.skippedData) kept = kErrLongRecord;
  Mem_Free(g_state.objects);
  Mem_Free(g_state.fonts);
  g_state = LegacyImportState{};
  Legacy_SetBigEndian(false);
  return kept;
}
