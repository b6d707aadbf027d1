// Documents of the previous format: a fixed header, then fixed-size object
// records, each followed by its kind's data and its parent numbers, and on
// Windows a few trailing tagged blocks. Two variants: "TRVk" (written on
// Windows, little-endian) and the unmarked one written big-endian on the
// other platform, whose header and records are remapped into the Windows
// form and then swapped. The import builds a page's objects through the
// engine's creators; what it cannot map is dropped with warning 9.
//
// Rules: every code that indexes a fixed table is range-checked; a parent
// number refers to an earlier object; sizes read from the file are checked
// against what is left of the record before anything is skipped or copied.
#pragma once

#include <cstdint>

#include "docio/stream.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"

struct DocContainer;
struct ProgressState;
struct Sketch;
struct SketchObject;

constexpr uint32_t kLegacyHeaderBytes = 322;
constexpr uint32_t kLegacyBigHeaderBytes = 356;
constexpr uint32_t kLegacyRecordBytes = 116;
constexpr uint32_t kLegacyBigRecordBytes = 136;
constexpr uint32_t kLegacyMaxObjects = 0x4000;

// One row of a remapping: `length` bytes from `source` to `destination`; a
// negative length -n is a length-prefixed string of at most n-1 characters,
// copied and NUL-terminated. kLegacyRowKeep keeps the bytes aside.
struct LegacyRemapRow {
  int16_t source;
  int16_t destination;
  int16_t length;
};
constexpr int16_t kLegacyRowKeep = -1;

// Applies the rows to source[0..sourceSize) into a zeroed destination of
// destinationSize bytes; rows reaching outside either buffer copy only what
// lies inside. A kept row's first four bytes go to *kept (when given).
void Legacy_Remap(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                  uint32_t destinationSize, const LegacyRemapRow* rows, int32_t rowCount,
                  uint8_t* kept);

// Parents of one object this program takes (more drop the object).
constexpr int32_t kLegacyMaxParents = 256;

// The old program's parent arrangements: the collected parents p[0..n) in
// the order the object's construction type asks for them; 0 in order,
// 1 reversed, 2 p0 p1 p1, 3 p0 p2 .. p(n-1) p1, 4 p1 p0 p2 .., 5 p(n-1) p0
// .. p(n-1), 6 p2 p0 p1 p3 ... The list's length, or -1 when p holds fewer
// parents than the arrangement takes or the list has no room.
int32_t Legacy_ArrangeParents(SketchObject* const* p, int32_t n, int32_t arrangement,
                              SketchObject** list, int32_t capacity);

// The old palette: index 0..28, seven groups of four shades and white; an
// index above 28 gives entry 0. 0x00BBGGRR.
uint32_t Legacy_PaletteColor(int32_t index);

// What the import needs from the layers above it: a coordinate system
// defined from the selected objects (definition flags and grid form), as
// Define Coordinate System makes one, unrecorded. Without it coordinate
// systems, their axes and what is built on them are dropped (9).
// So are loci without the second: the parent list of the locus of the
// traced object as the driver runs on the path ([traced, path, driver,
// chain...]; 0 with *status 0 without a chain, 1 out of memory).
struct LegacyImportHooks {
  SketchObject* (*defineCoordSystem)(int32_t flags, int32_t form);
  ObjList (*locusParents)(SketchObject* traced, SketchObject* driver, SketchObject* path,
                          int32_t* status);
};
// Installs the hooks (null: none); the record must outlive its use.
void Legacy_InstallHooks(const LegacyImportHooks* hooks);

// Reads an older-format page from the stream's start into the sketch (the
// current sketch, in its reading state). A status: 0, a warning (9 objects
// dropped, 22 cut short) with what was read kept, or fatal (34 a header
// this program does not read, 35 damaged, 100 out of memory). The progress
// record (null: none) is stepped by the stream's position / 16 before each
// object, as the document reader steps it.
ErrorCode Legacy_ImportSketch(StreamHandle h, Sketch* sketch, DocContainer* container,
                              ProgressState* progress);
