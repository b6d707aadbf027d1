// Sketch bodies: the stored form of one sketch (a page of a document or the
// sketch of a custom tool) as a run of tagged records from a header record to
// an end record: the sketch's settings, its fonts and text styles, every
// object in construction order as a short sequence of records, then the
// selection (pages) or the givens (tools). Each object written gets the next
// number (kept in its visit stamp while the body is written) and parents are
// stored by number, so the reader rebuilds the graph in one pass through an
// object table indexed by those numbers. Document files, the clipboard and
// custom tools write bodies into file or memory streams the same way.
//
// Sketch header record (1000 page, 1002 tool), 36 bytes:
//   0  4  0                        16  2  angle unit (0 rad, 1 deg, 2 directed)
//   4  2  window left (signed)     18  2  distance unit (0 px, 1 cm, 2 in)
//   6  2  window top (signed)      20  2  trace fading when 0 or below, else 0
//   8  2  page id; handheld: left + document window width
//  10  2  snap flag; handheld: top + document window height
//  12  4  0                        22  2  0
//  24  4  number of objects        28  8  0
//
// Object sequence: 2000 header (engine/model/object_header.h); 2002 parents
// {count: 4, numbers: 4 each}; 2003 type data; 2300 + kind the kind's
// variable data; 2005 label; 2008 style index (2006 handheld); 2200 + kind
// the fixed geometry of free objects; 8000/8002 pictures and 9006 (not
// selectable) in the native form; 2007 end of object (native form).
//
// Writing drops an object that cannot be stored in the form (10): the
// numbers stay dense, the header's count is rewritten and objects built on a
// dropped one are dropped too. Reading is tolerant: unknown records are
// skipped (4), an object of an unknown type or with a dropped parent is
// dropped (9), a body cut short keeps what was read (9); only damage is
// fatal (35).
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/status.h"
#include "docio/stream.h"

struct DocContainer;
struct HostDoc;
struct ProgressState;
struct Sketch;
struct SketchObject;

enum : uint32_t {
  kTagPageHeader = 1000,
  kTagPageEnd = 1001,
  kTagToolHeader = 1002,
  kTagToolEnd = 1003,
  kTagSketchName = 1100,
  kTagSketchIgnored = 1101,
  kTagHandheldLabelStates = 1200,
  kTagToolGivens = 1204,
  kTagObjectHeader = 2000,
  kTagParents = 2002,
  kTagTypeData = 2003,
  kTagLabel = 2005,
  kTagObjectEnd = 2007,
  kTagGeometryAlternative = 2199,
  kTagGeometryBase = 2200,
  kTagKindDataBase = 2300,
  kTagNineteenthSequence = 2399,
  kTagSequenceBase = 2400,
  kTagSequenceLast = 2490,
  kTagExtraFirst = 8000,
  kTagExtraLast = 8999,
  kTagSelection = 9000,
  kTagPageId = 9001,
  kTagDefaultColour = 9003,
  kTagBuildString = 9004,
  kTagCoordSystem = 9005,
  kTagNotSelectable = 9006,
  kTagToolComment = 9007,
  kTagResolution = 9008,
};

constexpr uint32_t kSketchHeaderBytes = 36;
// The build string of pages: "_W_" names the writer's character set.
constexpr char kSketchBuildString[] = "TRV4_W_0598/Nov  9 2007";
// Mark slot of the coordinate system.
constexpr int32_t kSketchCoordSysMark = 20;

// Item kinds of a body.
enum : int32_t {
  kSketchItemPage = 1,
  kSketchItemTool = 2,
};

// ---- writing

// A page body; markSaved (native form) marks the page's undo position saved
// after a clean write.
ErrorCode SketchFile_WritePage(StreamHandle h, Sketch* page, int32_t handheld, int32_t markSaved,
                               ProgressState* progress);
// A tool body.
ErrorCode SketchFile_WriteTool(StreamHandle h, Sketch* tool, ProgressState* progress);
ErrorCode SketchFile_WriteSketch(StreamHandle h, Sketch* sketch, int32_t isPage, int32_t handheld,
                                 int32_t markSaved, ProgressState* progress);

// ---- reading

// Creates a sketch (owner `container`, host document `hostDocument`), reads
// a body into it and hands it out; on a fatal status it is freed and none is
// handed out. context: {item kind, item version, document version};
// *sourceEncoding the writer's text encoding (0 unknown; the build string
// may tell).
ErrorCode SketchFile_Read(StreamHandle h, Sketch** out, DocContainer* container,
                          HostDoc* hostDocument, int32_t olderFormat, const RecContext* context,
                          ProgressState* progress, int32_t* sourceEncoding);

// ---- what a read met

// One status a reader met on its way, for tools that show every warning
// and not only the worst: where (page or tool item from 1, object number
// from 1 or 0 between objects, the record's tag when one is known, the
// stream position) and the status.
struct SketchFileReport {
  int32_t item;
  int32_t object;
  uint32_t tag;
  uint32_t position;
  ErrorCode status;
};
using SketchFileReportFn = void (*)(const SketchFileReport* report, void* context);
// Installs the sink (null: none); the document reader numbers the items.
void SketchFile_SetReportSink(SketchFileReportFn sink, void* context);
void SketchFile_SetReportItem(int32_t item);
// Hands one status to the sink (nothing for 0 or without a sink).
void SketchFile_Report(StreamHandle h, int32_t object, uint32_t tag, ErrorCode status);
