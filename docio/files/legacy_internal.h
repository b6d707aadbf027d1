// What the older-format import's files share (docio/files/legacy_import.cpp
// reads the header, the records, the parents and the trailing blocks and
// creates the objects; docio/files/legacy_kinds.cpp reads the kind data of
// values, buttons, coordinate systems, axes and loci): the import state,
// the object record, what a kind reader hands to the creation, and the
// readers each side calls. Not for use outside the import.
#pragma once

#include <cstdint>

#include "docio/codec.h"
#include "docio/files/legacy_import.h"
#include "docio/stream.h"
#include "engine/base/objlist.h"
#include "engine/base/text_style.h"
#include "engine/model/button_kind_data.h"
#include "measure/calc_object.h"
#include "measure/table.h"

struct Sketch;
struct SketchObject;

namespace legacy {

// Little-endian fields of the Windows form (legacy_import.cpp).
float GetF32(const uint8_t* p);
int16_t GetS16(const uint8_t* p);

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

constexpr int32_t kNone = -1;  // an old code without a counterpart

// Swap descriptors of the kind data of the other platform.
constexpr uint8_t kSwapPoint[] = {2, 4, 1, 4, 0};
constexpr uint8_t kSwapStraight[] = {2, 8, 1, 8, 1, 4, 0};
constexpr uint8_t kSwapCircle[] = {5, 4, 0};
constexpr uint8_t kSwapInterior[] = {1, 2, 2, 4, 0};
constexpr uint8_t kSwapWords[] = {2, 2, 0};
constexpr uint8_t kSwapWord[] = {1, 2, 0};
constexpr uint8_t kSwapLength[] = {1, 4, 0};
constexpr uint8_t kSwapTextBoxHead[] = {1, 4, 5, 2, 0};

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

extern LegacyImportState g_state;
extern const LegacyImportHooks* g_hooks;

// Shared readers and helpers (legacy_import.cpp).
TextStyle StyleFromFont(int32_t bits, int32_t size);
ErrorCode ReadSwapped(StreamHandle h, uint8_t* buffer, uint32_t n, const uint8_t* descriptor);
ErrorCode Skip(StreamHandle h, uint32_t n);
// The record's parent numbers and their arranged list; 9 for a dropped
// parent, 35 for a number beyond the objects read.
ErrorCode ReadParents(StreamHandle h, int32_t count, int32_t arrangement, ObjList* out);

// Kind readers (legacy_kinds.cpp); each leaves the stream after the kind
// data, or answers 9 with it there too.
ErrorCode ReadMeasurement(StreamHandle h, const OldRecord& r, KindResult* k);
ErrorCode ReadButton(StreamHandle h, const OldRecord& r, KindResult* k);
ErrorCode ReadCoordSystem(StreamHandle h, const OldRecord& r, KindResult* k);
ErrorCode ReadAxis(StreamHandle h, const OldRecord& r, KindResult* k);
ErrorCode ReadLocus(StreamHandle h, const OldRecord& r, KindResult* k);
// Arrangements 7 and 8: list[0] and list[1] replaced by the two hidden
// points a line at a value along an axis stands on.
ErrorCode BuildScaledHelpers(SketchObject** list, bool xIsValue);

}  // namespace legacy
