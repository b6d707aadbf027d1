// The in-memory records of the eighteen object kinds: the common header,
// then the kind's own fields. An object's allocation size is the sizeof of
// its kind's record (slot 1 of the object-kind table). These layouts are
// in-memory only; stored forms go through each kind's record converters.
//
// Kinds that read one another's geometry rely on shared prefixes: points,
// circles and arcs start with the centre or position (two doubles), and
// axes start with the straight geometry.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/geom_shapes.h"
#include "engine/base/text_style.h"
#include "engine/model/calc_format.h"
#include "engine/model/object.h"

struct MarkupNode;  // formatted-text tree
struct TableCell;

struct PointObject {
  SketchObject header;
  double x;
  double y;
};

struct StraightGeometry {
  LineGeometry line;
  double nearThreshold;  // 16 (dx^2 + dy^2), for the pixel-near-line test
  ShortPoint visibleEnds[2];
};

struct StraightObject {
  SketchObject header;
  StraightGeometry geometry;
};

struct AxisObject {
  SketchObject header;
  StraightGeometry geometry;
  double unitLength;  // pixels per axis unit
  double originX;
  double originY;
  int32_t horizontal;
  double step;  // pixels between neighbouring tick positions
  int32_t stepsPerTick;
  int32_t stepsPerLabel;
};

// Kinds 3 (circle) and 5 (circle interior).
struct CircleObject {
  SketchObject header;
  CircleGeometry circle;
};

struct PolyVertex {
  double x;
  double y;
};

struct PolyEdge {
  double length;
  double cumulativeFraction;
};

struct PolygonObject {
  SketchObject header;
  uint16_t count;
  PolyVertex* vertices;
  ShortPoint* pixelVertices;
  int32_t perimeterStamp;
  PolyEdge* perimeterTable;
  double perimeter;
};

// Kind 6: loci and function plots.
struct LocusObject {
  SketchObject header;
  double t0;
  double t1;
  int32_t form;  // 0..3 plot forms, 4 locus
  int32_t sampleCount;
  int32_t endKind;
  int32_t drawnAsPoints;
  uint8_t* samples;
  int32_t startMark;
  int32_t endMark;
  double startAngle;
  double endAngle;
  int32_t layer;
  uint16_t sampleSize;
  int32_t tracedKind;
  int32_t colourSamples;
  uint32_t familyInfo[2];
};

// The part every text-like kind (0, 7, 11) starts with.
struct TextPart {
  ObjList valueNodes;
  int32_t deferred;
  int32_t pendingRefresh;
  MarkupNode* caption;
  TextStyle captionStyle;
};

struct TextBoxObject {
  SketchObject header;
  TextPart text;
};

// The value part of kinds 7 and 11.
struct ValuePart {
  TextPart text;  // value-node list, rebuild guard, stale flags, caption, style
  int32_t defined;
  int32_t precision;  // -1 general format, else decimals
  int32_t captionMode;
  MarkupNode* customCaption;
  int32_t distanceUnit;
  int32_t angleUnit;
  int32_t piRadians;
  int16_t captionItem;
  double value;
};

struct MeasureObject {
  SketchObject header;
  ValuePart value;
};

struct CoordSysObject {
  SketchObject header;
  double originX;
  double originY;
  double unitX;
  double unitY;
  double spacingX;
  double spacingY;
  int32_t gridForm;  // 0 polar, 1 square, 2 rectangular
  int32_t cleared;
  int32_t existsMemory;
};

struct ButtonObject {
  SketchObject header;
  int32_t actionKind;
  int32_t buttonId;
  int16_t option;
  int16_t second;
  char* url;
  int32_t x;
  int32_t y;
  int32_t runCount;
  ShortRect pressRect;
  int32_t targetPage;
  SketchObject* caller;
  SketchObject* nextQueued;
  int64_t deadline;
  int32_t automatic;  // a presentation started as a document opened: its links are left out
};

struct FunctionCallCache {
  double result;
  int32_t resultDefined;
  double lastArgument;
  int32_t valid;
};

struct ParameterBlock {
  uint16_t flags;
  double values[5];
};

struct CalcObject {
  SketchObject header;
  ValuePart value;
  int32_t expressionType;  // 0..3 functions, 4 calculation
  int32_t tokenCount;
  CalcToken* tokens;
  CalcProgram program;
  FunctionCallCache callCache;
  ParameterBlock parameter;
};

// Kinds 12 (arc) and 13 (arc interior).
struct ArcObject {
  SketchObject header;
  ArcGeometry arc;
};

struct IterRuleObject {
  SketchObject header;
  uint16_t preImageCount;
  uint16_t mapCount;
  uint32_t depth;
  int32_t finalOnly;
  int32_t randomPositions;
  uint32_t seed;
  int32_t imageCount;
  uint32_t* randomBuffer;
  int32_t randomSize;
};

struct IterImageObject {
  SketchObject header;
  int32_t colourSamples;
  int32_t collectedExists;
  ShortRect collectedBounds;
  int32_t fresh;
  int32_t terminalExists;
  double terminalX;
  double terminalY;
  int32_t sampleCount;
  uint8_t* samples;
  uint16_t sampleSize;
  uint32_t familyInfo[2];
  void* sampler;
  void* cursor;
};

struct PictureObject {
  SketchObject header;
  int16_t width;
  int16_t height;
  int16_t naturalWidth;
  int16_t naturalHeight;
  void* metafile;
  void* dib;
};

struct TableObject {
  SketchObject header;
  int32_t rowsInUse;
  int32_t rowsAllocated;
  int32_t columns;
  int32_t track;
  TableCell* cells;
  int32_t boxWidth;
  int32_t boxHeight;
  int64_t addDeadline;
  int32_t entriesLeft;
  int32_t delayMs;
  int32_t lastIteration;
};

// The kind record of an object. The header is each record's first member,
// so the object's address is the record's.
template <typename Record>
inline Record* Obj_KindRecord(SketchObject* object) {
  return reinterpret_cast<Record*>(object);
}
template <typename Record>
inline const Record* Obj_KindRecord(const SketchObject* object) {
  return reinterpret_cast<const Record*>(object);
}
