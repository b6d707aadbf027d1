#include "docio/files/legacy_import.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/files/legacy_expr.h"
#include "docio/files/legacy_internal.h"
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
#include "platform/progress.h"
#include "text/captions.h"
#include "text/charset.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_para.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace legacy {

LegacyImportState g_state;
const LegacyImportHooks* g_hooks = nullptr;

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

// The record's font fields in the object's own style (its label's, a
// button's caption): the font kept, every other field explicitly plain but
// the size the texts take and bold, italic and underline from the style
// bits; the script level 0.
void ApplyObjectFont(SketchObject* object, const OldRecord& r) {
  const TextStyle from = StyleFromFont(Codec_GetU16(r.bytes + 22), Codec_GetU16(r.bytes + 26));
  TextStyle style;
  TextStyle_Fill(&style, kStyleOff);
  style.font = object->textStyle.font;
  style.pointSize = from.pointSize;
  style.bold = from.bold;
  style.italic = from.italic;
  style.underline = from.underline;
  style.scriptLevel = 0;
  object->textStyle = style;
}

// The old program kept a label's offsets from its centre: measured in its
// style, the label moves by half its size (truncated toward zero). An
// unmeasured label (hidden, not shown) stays. The object counts as
// existing for the measure; the recompute that follows decides.
void CentreLabel(SketchObject* object) {
  object->exists = 1;
  Label_UpdateExtent(object);
  if (object->labelBox.width < 0) return;
  object->label.offsetX = static_cast<int16_t>(object->label.offsetX - object->labelBox.width / 2);
  object->label.offsetY = static_cast<int16_t>(object->label.offsetY - object->labelBox.height / 2);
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
    ApplyObjectFont(object, r);
    CentreLabel(object);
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
  ApplyObjectFont(object, r);
  CentreLabel(object);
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

}  // namespace legacy

using namespace legacy;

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

ErrorCode Legacy_ImportSketch(StreamHandle h, Sketch* sketch, DocContainer* container,
                              ProgressState* progress) {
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
    uint32_t position = 0;
    if (progress && Stream_Tell(h, &position) == kErrNone) {
      Win_StepProgress(static_cast<int32_t>(position / 16), progress);
    }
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
