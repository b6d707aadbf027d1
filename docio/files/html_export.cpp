/*
 * Turns a document's current page into an HTML page holding a Java applet tag, whose Construction
 * parameter describes the sketch as numbered text statements. Html_ExportSketch walks the object
 * list once, and a keyword table picks the statement name, argument layout and permitted modifiers
 * by object type. An object's visitStamp carries the result between steps: 0 is not reached, 1 is
 * left out, and n + 1 is statement n, which later objects use to name their parents. Parents must
 * therefore come before their children in the list, and leaving out an object leaves out what
 * depends on it. The text gathers in one Export buffer that reaches the stream in a single write;
 * left-out objects end up selected.
 */
#include "docio/files/html_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/geom_packed.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "measure/values/measure.h"
#include "platform/gdi/metrics.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

// Argument codes of the keyword table.
enum : int32_t {
  // The rows of kKeywords give these codes as bare numbers, so renumbering one here silently
  // changes the statements. Zero doubles as the filler of unused argument slots.
  kArgNone = 0,
  kArgPosition = 1,
  kArgParents = 2,
  kArgParentsReversed = 3,
  kArgParentsSecondFirst = 4,
  kArgParents021 = 5,
  kArgNextGroup = 6,
  kArgReal = 7,
  kArgMoveSpeed = 8,
  kArgRealOfThree = 9,
  kArgAngleOfFour = 10,
  kArgLabel = 11,
  kArgValueText = 12,
  kArgWholeText = 13,
  kArgParamValue = 14,
  kArgExpression = 15,
  kArgButtonPosition = 16,
  kArgPathPosition = 17,
  kArgPolarOfSeven = 18,
  kArgSamples = 19,
  kArgAnimation = 20,
  // One past the last code. ArgumentWritten takes it as its upper bound, so a new code goes before
  // it and needs a case in WriteArgument.
  kArgCodeCount = 21,
};

// Conditions of a row.
enum : int32_t {
  // RowMatches tests these after type and kind have matched; the row's value field is the operand
  // where the condition needs one.
  kIfAlways = 0,
  kIfParentCount = 1,
  kIfButtonKind = 2,
  kIfAxisNot = 3,
  kIfClassIs = 4,
  kIfClassIsNot = 5,
  kIfNotSelectable = 6,
};

// Modifier mask bits.
enum : uint32_t {
  // A row's mask says which modifiers its statement may carry; WriteModifiers still checks the
  // object's own state. A point's label is not governed by the mask.
  kModHidden = 0x1,
  kModColour = 0x2,
  kModThick = 0x8,
  kModTraced = 0x10,
};

// Wildcard for a row's kind field. It must stay different from the number of a real kind that a
// row names, or that row would match other kinds too.
constexpr int32_t kAnyKind = 18;

// One statement form: type, kind and condition select it, args lists up to five argument codes in
// output order, and mask limits its modifiers. One code may write several values or open a new
// parenthesised group.
struct KeywordRow {
  int32_t type;
  int32_t kind;
  int32_t condition;
  int32_t value;
  const char* keyword;
  int32_t args[5];
  uint32_t mask;
};

// Free points carry neither a colour nor a thickness modifier.
constexpr uint32_t kMaskPoint = kModHidden | kModTraced;
constexpr uint32_t kMaskAll = kModHidden | kModColour | kModThick | kModTraced;

// FindKeyword takes the first row that matches, so a conditional row must stand before the
// unconditional one of the same type and kind: FixedPoint after Point would not be reached. An
// object without a matching row, such as a ratio with neither two nor three parents, is left out
// of the page.
const KeywordRow kKeywords[] = {
    {kTypeFree, kKindPoint, kIfNotSelectable, 0, "FixedPoint", {1}, kMaskPoint},
    {kTypeFree, kKindPoint, kIfAlways, 0, "Point", {1}, kMaskPoint},
    {kTypeMidpoint, kAnyKind, kIfAlways, 0, "Midpoint", {2}, kMaskAll},
    {kTypeSegment, kAnyKind, kIfAlways, 0, "Segment", {3}, kMaskAll},
    {kTypeRay, kAnyKind, kIfAlways, 0, "Ray", {3}, kMaskAll},
    {kTypeLine, kAnyKind, kIfAlways, 0, "Line", {3}, kMaskAll},
    {kTypeCircleByCentreAndPoint, kAnyKind, kIfAlways, 0, "Circle", {2}, kMaskAll},
    {kTypeCircleByCentreAndRadius, kAnyKind, kIfAlways, 0, "Circle by radius", {2}, kMaskAll},
    {kTypePerpendicular, kAnyKind, kIfAlways, 0, "Perpendicular", {3}, kMaskAll},
    {kTypeParallel, kAnyKind, kIfAlways, 0, "Parallel", {3}, kMaskAll},
    {kTypePolygon, kAnyKind, kIfAlways, 0, "Polygon", {2}, kMaskAll},
    {kTypeStraightsIntersection, kAnyKind, kIfAlways, 0, "Intersect", {2}, kMaskAll},
    {kTypeCircleInterior, kAnyKind, kIfAlways, 0, "Circle interior", {2}, kMaskAll},
    {kTypeStraightCurveIntersection1, kAnyKind, kIfAlways, 0, "Intersect1", {2}, kMaskAll},
    {kTypeCurvesIntersection1, kAnyKind, kIfAlways, 0, "Intersect1", {2}, kMaskAll},
    {kTypeStraightCurveIntersection2, kAnyKind, kIfAlways, 0, "Intersect2", {2}, kMaskAll},
    {kTypeCurvesIntersection2, kAnyKind, kIfAlways, 0, "Intersect2", {2}, kMaskAll},
    {kTypePointOnPath, kAnyKind, kIfAlways, 0, "Point on object", {2, 17}, kMaskAll},
    {kTypeReflection, kAnyKind, kIfAlways, 0, "Reflection", {2}, kMaskAll},
    {kTypeTranslateByVector, kAnyKind, kIfAlways, 0, "VectorTranslation", {2}, kMaskAll},
    {kTypeRotateByMeasuredAngle, kAnyKind, kIfAlways, 0, "Rotation/MeasuredAngle", {2}, kMaskAll},
    {kTypeTranslateFixedXY, kAnyKind, kIfAlways, 0, "Translation", {2, 9, 9}, kMaskAll},
    {kTypeTranslateFixedDistanceMeasuredAngle,
     kAnyKind,
     kIfAlways,
     0,
     "Translation/MarkedAngle/FixedDistance",
     {2, 9},
     kMaskAll},
    {kTypeTranslateMeasuredPolar,
     kAnyKind,
     kIfAlways,
     0,
     "Translation/MarkedAngle/MarkedDistance",
     {2},
     kMaskAll},
    {kTypeTranslateMeasuredDistanceFixedAngle,
     kAnyKind,
     kIfAlways,
     0,
     "Translation/FixedAngle/MarkedDistance",
     {2, 10},
     kMaskAll},
    {kTypeTranslateFixedPolar, kAnyKind, kIfAlways, 0, "Translation", {2, 18}, kMaskAll},
    {kTypeHorizontalUnitPoint, kAnyKind, kIfAlways, 0, "UnitPoint", {2, 7}, kMaskAll},
    {kTypeUnitOfUnitPoint, kAnyKind, kIfAlways, 0, "SquareUnitPoint", {2}, kMaskAll},
    {kTypeAxisFromPoints, kAnyKind, kIfAxisNot, 0, "HorizontalAxis", {2}, kMaskAll},
    {kTypeAxisFromPoints, kAnyKind, kIfAxisNot, 1, "VerticalAxis", {2}, kMaskAll},
    {kTypeCoordSystem, kAnyKind, kIfAlways, 0, "CoordSysByAxes", {2}, kMaskAll},
    {kTypeUnitOfUnitPointOwn, kAnyKind, kIfAlways, 0, "RectangularUnitPoint", {2, 7}, kMaskAll},
    {kTypePlottedMeasuredXY, kAnyKind, kIfAlways, 0, "PlotXY", {4}, kMaskAll},
    {kTypeCoordinates, kAnyKind, kIfAlways, 0, "Coordinates", {2, 1, 12}, kMaskAll},
    {kTypeRotateByFixedAngle, kAnyKind, kIfAlways, 0, "Rotation", {2, 10}, kMaskAll},
    {kTypeRotateByAngle3, kAnyKind, kIfAlways, 0, "Rotation/MarkedAngle", {2}, kMaskAll},
    {kTypeDilateByFixedRatio, kAnyKind, kIfAlways, 0, "Dilation", {2, 7}, kMaskAll},
    {kTypeDilateBySegmentRatio, kAnyKind, kIfAlways, 0, "Dilation/SegmentRatio", {2}, kMaskAll},
    {kTypeDilateByRatio3, kAnyKind, kIfAlways, 0, "Dilation/3PtRatio", {2}, kMaskAll},
    {kTypeDilateByMeasuredRatio, kAnyKind, kIfAlways, 0, "Dilation/MarkedRatio", {2}, kMaskAll},
    {kTypeLength, kAnyKind, kIfAlways, 0, "Length", {2, 1, 12}, kMaskAll},
    {kTypeAngle, kAnyKind, kIfAlways, 0, "Angle", {2, 1, 12}, kMaskAll},
    {kTypePerimeter, kAnyKind, kIfAlways, 0, "Perimeter", {2, 1, 12}, kMaskAll},
    {kTypeCircumference, kAnyKind, kIfAlways, 0, "Circumference", {2, 1, 12}, kMaskAll},
    {kTypeRadius, kAnyKind, kIfAlways, 0, "Radius", {2, 1, 12}, kMaskAll},
    {kTypeArea, kAnyKind, kIfAlways, 0, "Area", {2, 1, 12}, kMaskAll},
    {kTypeSlope, kAnyKind, kIfAlways, 0, "Slope", {2, 1, 12}, kMaskAll},
    {kTypeDistance, kAnyKind, kIfAlways, 0, "Distance", {3, 1, 12}, kMaskAll},
    {kTypeDistancePointStraight, kAnyKind, kIfAlways, 0, "Distance", {3, 1, 12}, kMaskAll},
    {kTypeFree,
     kKindCalculation,
     kIfClassIsNot,
     kClassFunction,
     "Parameter",
     {14, 1, 12},
     kMaskAll},
    {kTypeFree, kKindTextBox, kIfAlways, 0, "FixedText", {1, 13}, kMaskAll},
    {kTypeCalculation, kAnyKind, kIfAlways, 0, "Calculate", {1, 12, 15, 6, 2}, kMaskAll},
    {kTypeRatio, kAnyKind, kIfParentCount, 2, "Ratio/Segments", {2, 1, 12}, kMaskAll},
    {kTypeRatio, kAnyKind, kIfParentCount, 3, "Ratio/Points", {2, 1, 12}, kMaskAll},
    {kTypeActionButton, kAnyKind, kIfButtonKind, 0, "HideButton", {16, 11, 6, 2}, kMaskAll},
    {kTypeActionButton, kAnyKind, kIfButtonKind, 1, "ShowButton", {16, 11, 6, 2}, kMaskAll},
    {kTypeActionButton, kAnyKind, kIfButtonKind, 3, "MoveButton", {16, 8, 11, 6, 3}, kMaskAll},
    {kTypeActionButton, kAnyKind, kIfButtonKind, 2, "AnimateButton", {16, 11, 6, 20}, kMaskAll},
    {kTypeLocus, kAnyKind, kIfAlways, 0, "Locus", {5, 19}, kMaskAll},
    {kTypeCaptionAtPoint, kAnyKind, kIfAlways, 0, "PeggedText", {2}, kMaskAll},
};

// The argument codes this export writes; a row that needs another leaves
// its object out.
bool ArgumentWritten(int32_t code) {
  return code > kArgNone && code < kArgCodeCount;
}

struct Export {
  // The page text so far; nothing reaches the stream until it is complete.
  std::string out;
  Sketch* sketch;
  // Number of the last statement written; it starts at 0, so the first statement is 1.
  int32_t statement;
  SketchObject* object;
  // Result of IsShown for the current object. When it is false, texts are written as empty quotes
  // and the label, colour, traced and thick modifiers are dropped.
  bool shown;
  const KeywordRow* row;
  // Values written so far in the open parenthesis group. Code that writes ")(" must reset it to 0,
  // or the next group would begin with a comma.
  int32_t separators;
  // Read position in the object's data list. NextReal does not move it; the argument cases do, by
  // the size of the stored record they read.
  int32_t dataIndex;  // in reals
};

// '&', '<', '>' and double quotes as HTML writes them.
void AppendEscaped(std::string* out, const char* text, size_t length) {
  // Works byte by byte, which suffices both for page text and for the double-quoted VALUE
  // attribute that holds the construction.
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      default:
        *out += text[i];
    }
  }
}

// A text in the applet's quotes: "'" doubled, a double quote as four
// single quotes, ";" (the statement end) as ":".
void AppendQuoted(std::string* out, const char* text, size_t length) {
  // The applet's quoting comes first and the HTML escaping second. In the other order the
  // semicolon that ends an entity such as the one for "<" would become a colon. For example, the
  // text a;b'c becomes 'a:b''c'.
  std::string quoted = "'";
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\'') {
      quoted += "''";
    } else if (text[i] == '"') {
      quoted += "''''";
    } else if (text[i] == ';') {
      quoted += ':';
    } else {
      quoted += text[i];
    }
  }
  quoted += '\'';
  AppendEscaped(out, quoted.data(), quoted.size());
}

void AppendInt(std::string* out, int64_t v) {
  // A 64-bit number needs at most 20 characters with its sign, so 32 bytes leave room for the
  // terminator.
  char b[32];
  std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
  *out += b;
}

void AppendReal(std::string* out, double v) {
  char b[64];
  // Six significant digits: 3.14159265 becomes 3.14159, and 1234567 becomes 1.23457e+06.
  std::snprintf(b, sizeof b, "%g", v);
  for (char* c = b; *c; ++c) {
    // snprintf follows the locale's decimal sign. A decimal comma would read as an argument
    // separator and split the number in two.
    if (*c == ',') *c = '.';
  }
  *out += b;
}

int32_t StatementOf(const SketchObject* o) {
  // Undoes the offset of one given in Html_ExportSketch: stamp 5 is statement 4. The result is
  // meaningful only for stamps above 1, which IsExportable demands of the parents before an object
  // is written.
  return static_cast<int32_t>(o->visitStamp) - 1;
}

SketchObject* ParentAt(const SketchObject* o, uint16_t i) {
  // Callers keep i below ParentCount. An entry may be null; IsExportable rejects such objects, so
  // the argument writers use the result without a test.
  return static_cast<SketchObject*>(ObjList_At(o->parents, i));
}

uint16_t ParentCount(const SketchObject* o) {
  uint16_t n = 0;
  ObjList_GetCount(o->parents, &n);
  // An object without a parents list counts as having none.
  return o->parents ? n : 0;
}

double NextReal(Export* e) {
  uint16_t cells = 0;
  ObjList_GetCount(e->object->data, &cells);
  // A real takes two cells of the list, so real 3 starts at cell 6.
  const int32_t cell = 2 * e->dataIndex;
  // The second cell must exist too: with 6 cells, real 2 (cells 4 and 5) is the last that can be
  // read. Beyond the end the value is 0, so short data still gives a statement with its full
  // number of arguments.
  if (!e->object->data || cell + 1 >= cells) return 0;
  return ObjList_GetDouble(e->object->data, static_cast<uint32_t>(cell));
}

void Separator(Export* e) {
  // Call before each value. It writes nothing ahead of the first value of a group and a comma
  // ahead of the later ones.
  if (e->separators++ > 0) e->out += ',';
}

// A calculation's program in postfix form, quoted: operators, functions by
// the applet's five-letter names, constants in the sketch's units followed
// by a blank, parent i as the letter "A" + i.
void WriteExpression(Export* e) {
  // Indexed by the operator number in the program word, so the order must follow the engine's
  // operator codes; the same holds for the function names below.
  static constexpr char kOperators[kCalcOpCount] = {'+', '-', '*', '/', '^', '!'};
  static constexpr const char* kFunctions[kCalcFunctionCount] = {
      "@sin_", "@cos_", "@tan_", "@asin", "@acos", "@atan", "@abs_",
      "@sqrt", "@ln__", "@log_", "@sgn_", "@rond", "@trnc"};
  std::string postfix;
  // An object of another kind has no program; the loop is then skipped and an empty quoted text is
  // written.
  const CalcProgram* program = e->object->kind == kKindCalculation
                                   ? &Obj_KindRecord<CalcObject>(e->object)->program
                                   : nullptr;
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  for (int32_t w = 0; program && w < program->wordCount; ++w) {
    const CalcToken word = program->words[w];
    // A program word holds a class and an index in separate bits; the index picks the operator,
    // function, constant or parent according to the class.
    const int32_t i = word & kCalcIndexMask;
    switch (word & kCalcClassMask) {
      case kCalcWordOperator:
        if (i < kCalcOpCount) postfix += kOperators[i];
        break;
      case kCalcWordFunction:
        if (i < kCalcFunctionCount) postfix += kFunctions[i];
        break;
      case kCalcWordConstant:
      case kCalcWordAngle:
      case kCalcWordDistance: {
        double v = i < program->constantCount ? program->constants[i] : 0;
        // Angle and distance constants are converted from their stored unit to the sketch's; plain
        // constants go out as they are.
        if ((word & kCalcClassMask) == kCalcWordAngle) {
          v = Geom_ToSketchAngleUnit(v, 1, e->sketch->prefs.angleUnit);
        } else if ((word & kCalcClassMask) == kCalcWordDistance) {
          v = Geom_ToSketchDistanceUnit(v, e->sketch->prefs.distanceUnit, perUnit);
        }
        std::string number;
        AppendReal(&number, v);
        // The blank ends the number. Without it the constants 2 and 3 of "2 3 +" would run
        // together as 23.
        postfix += number + ' ';
        break;
      }
      case kCalcWordValue:
        // Parent 0 is A, parent 2 is C. The letters match the statement's last group because the
        // Calculate row writes the parents there in list order.
        postfix += static_cast<char>('A' + i);
        break;
      default:
        break;
    }
  }
  AppendQuoted(&e->out, postfix.data(), postfix.size());
}

// An animate button's lists from its motion records, one per target: the
// targets with their paths; the speeds; the once-only bits; whether each
// runs back and forth on its path (straights unless told back and forth,
// closed paths only when told forward).
void WriteAnimation(Export* e) {
  SketchObject* o = e->object;
  const uint16_t n = ParentCount(o);
  uint16_t cells = 0;
  ObjList_GetCount(o->data, &cells);
  auto word = [&](uint16_t target, uint32_t w) -> uint32_t {
    // Eight words per target: word 1 of target 2 is cell 17. A missing list or a record past its
    // end reads as 0, which means speed 1 and mode 0.
    const uint32_t cell = 8u * target + w;
    return o->data && cell < cells ? static_cast<uint32_t>(ObjList_GetWord(o->data, cell)) : 0;
  };
  auto pathOf = [&](uint16_t i) -> SketchObject* {
    // A target's path is its first parent. IsExportable lets an animate button through only if its
    // targets are points on paths.
    SketchObject* target = ParentAt(o, i);
    return target && ParentCount(target) > 0 ? ParentAt(target, 0) : nullptr;
  };
  for (uint16_t i = 0; i < n; ++i) {
    Separator(e);
    // Targets and paths alternate: point 4 on path 3 and point 6 on path 5 give 4,3,6,5.
    AppendInt(&e->out, StatementOf(ParentAt(o, i)));
    Separator(e);
    SketchObject* path = pathOf(i);
    AppendInt(&e->out, path ? StatementOf(path) : 0);
  }
  // Closes the group the row opened and starts the next. The last group stays open, since
  // WriteObject writes the closing parenthesis.
  e->out += ")(";
  e->separators = 0;
  for (uint16_t i = 0; i < n; ++i) {
    // Word 1 holds the bits of a 32-bit float.
    const double speed = Geom_UnpackFloat32(word(i, 1));
    Separator(e);
    // Whole numbers of at least 1: 2.7 becomes 2, and 0.4 or a negative speed becomes 1. The
    // finite test comes before the cast, because converting an infinity or a NaN to an integer is
    // undefined.
    AppendInt(&e->out, std::isfinite(speed) && speed > 1 ? static_cast<int64_t>(speed) : 1);
  }
  e->out += ")(";
  e->separators = 0;
  for (uint16_t i = 0; i < n; ++i) {
    Separator(e);
    // The top bit of word 0; the shift is unsigned, so the result is 0 or 1.
    AppendInt(&e->out, word(i, 0) >> 31);
  }
  e->out += ")(";
  e->separators = 0;
  for (uint16_t i = 0; i < n; ++i) {
    // The three bits below the once-only bit.
    const uint32_t mode = (word(i, 0) >> 28) & 7;
    const SketchObject* path = pathOf(i);
    const int32_t c = path ? path->objClass : kClassNone;
    const bool closed = Obj_ClassIsA(c, kClassCircle) || Obj_ClassIsA(c, kClassPolygonInterior) ||
                        Obj_ClassIsA(c, kClassCircleInterior);
    // Mode 0 gives 1 for straights and closed paths, mode 1 gives 1 for straights alone, and mode
    // 2 gives 0 for both. A path of another class gives 0 in any mode.
    const bool both = (mode != 2 && Obj_ClassIsA(c, kClassStraight)) || (mode == 0 && closed);
    Separator(e);
    AppendInt(&e->out, both ? 1 : 0);
  }
}

void WriteArgument(Export* e, int32_t code) {
  // Appends the values of one argument code, calling Separator before each. The cases that read
  // stored data also advance dataIndex past their record, so a row's codes must stand in the order
  // of the data.
  SketchObject* o = e->object;
  const uint16_t n = ParentCount(o);
  switch (code) {
    case kArgPosition:
    case kArgButtonPosition: {
      // The corner of the bounds serves objects that are neither points nor texts.
      double x = o->bounds.left, y = o->bounds.top;
      if (o->kind == kKindPoint) {
        const auto* p = reinterpret_cast<const PointObject*>(o);
        x = p->x;
        y = p->y;
      } else if (const TextPart* text = TextBox_Part(o)) {
        // The applet places a text by its first baseline.
        if (text->caption) y += text->caption->box.ascent;
        // A value's caption is drawn inside its box by the value-text pair
        // of the drawing metrics.
        if (o->kind == kKindMeasurement || o->kind == kKindCalculation) {
          x += Win_Metric(kMetricTextMarginRight);
          y += Win_Metric(kMetricTextMarginBottom);
        }
      }
      Separator(e);
      // Coordinates are relative to the visible area: with its left edge at 100, an object at 150
      // is written as 50.
      AppendReal(&e->out, x - e->sketch->visibleRect.left);
      Separator(e);
      AppendReal(&e->out, y - e->sketch->visibleRect.top);
      break;
    }
    case kArgWholeText:
    case kArgValueText: {
      Separator(e);
      const TextPart* text = TextBox_Part(o);
      MarkupWriteOptions options{};
      options.flags = kMarkupWritePlain;
      size_t length = 0;
      // Stays null for hidden objects or those without a caption, which then write an empty quoted
      // text so that the argument keeps its place.
      char* plain = e->shown && text && text->caption
                        ? Markup_SerialiseToHeap(text->caption, &options, &length)
                        : nullptr;
      size_t from = 0;
      if (code == kArgValueText && plain) {
        // The value after its name: from the last "=" (":" of a coordinate
        // readout) and the blank after it; nothing without one.
        const char mark = o->type == kTypeCoordinates ? ':' : '=';
        const std::string_view all(plain, length);
        // The search runs from the end because the name itself may contain the mark. "a = b = 3
        // cm" gives "3 cm".
        const size_t at = all.rfind(mark);
        from = at != std::string_view::npos ? at + 1 : length;
        if (from < length && plain[from] == ' ') ++from;
      }
      AppendQuoted(&e->out, plain ? plain + from : "", plain ? length - from : 0);
      // Freed after the quoting, which reads from it; the pointer must be the start of the buffer,
      // not the position after the name.
      Mem_Free(plain);
      break;
    }
    case kArgMoveSpeed: {
      // Speed options 0, 1 and 2 become 1, 3 and 5; another option, or an object that is not a
      // button, writes 0.
      static constexpr int32_t kSpeeds[3] = {1, 3, 5};
      const int32_t speed = o->kind == kKindButton ? Obj_KindRecord<ButtonObject>(o)->option : -1;
      Separator(e);
      AppendInt(&e->out, speed >= 0 && speed < 3 ? kSpeeds[speed] : 0);
      break;
    }
    case kArgParamValue: {
      const ValuePart* v = Measure_ValuePart(o);
      Separator(e);
      AppendReal(&e->out, v ? v->value : 0);
      break;
    }
    case kArgExpression:
      Separator(e);
      WriteExpression(e);
      break;
    case kArgSamples:
      Separator(e);
      AppendInt(&e->out, o->kind == kKindLocus ? Obj_KindRecord<LocusObject>(o)->sampleCount : 0);
      break;
    case kArgAnimation:
      WriteAnimation(e);
      break;
    case kArgParents:
      for (uint16_t i = 0; i < n; ++i) {
        Separator(e);
        AppendInt(&e->out, StatementOf(ParentAt(o, i)));
      }
      break;
    case kArgParentsReversed:
      // The index is signed so that the loop can end below zero; an unsigned one would wrap round
      // and run on.
      for (int32_t i = n - 1; i >= 0; --i) {
        Separator(e);
        AppendInt(&e->out, StatementOf(ParentAt(o, static_cast<uint16_t>(i))));
      }
      break;
    case kArgParentsSecondFirst:
      // Rotates the list by one, the remainder bringing the first parent in last: three parents
      // are written as 1, 2, 0 and two as 1, 0.
      for (uint16_t i = 1; i <= n && n > 0; ++i) {
        Separator(e);
        AppendInt(&e->out, StatementOf(ParentAt(o, i % n)));
      }
      break;
    case kArgParents021: {
      // Used for a locus, whose parents are the driven object, the path and the moving point; the
      // point is written ahead of its path.
      static constexpr uint16_t kOrder[3] = {0, 2, 1};
      for (uint16_t i : kOrder) {
        if (i >= n) continue;
        Separator(e);
        AppendInt(&e->out, StatementOf(ParentAt(o, i)));
      }
      break;
    }
    case kArgNextGroup:
      e->out += ")(";
      e->separators = 0;
      break;
    case kArgReal:
      Separator(e);
      AppendReal(&e->out, NextReal(e));
      e->dataIndex += 1;
      break;
    case kArgRealOfThree:
      Separator(e);
      AppendReal(&e->out, NextReal(e));
      // The value is the first real of a three-real record, so the two such arguments of a
      // Translation read reals 0 and 3.
      e->dataIndex += 3;
      break;
    case kArgAngleOfFour: {
      // The angle is stored as a pair, sine part first as atan2 takes it, at the start of a
      // four-real record. The two steps add up to 4. The result is in radians with its sign
      // reversed: 1 and 0 give -1.5708.
      const double a = NextReal(e);
      ++e->dataIndex;
      const double b = NextReal(e);
      e->dataIndex += 3;
      Separator(e);
      AppendReal(&e->out, -std::atan2(a, b));
      break;
    }
    case kArgLabel: {
      Separator(e);
      int32_t length = 0;
      const char* text = e->shown ? Label_GetText(o, 0, &length) : nullptr;
      AppendQuoted(&e->out, text ? text : "", text ? std::strlen(text) : 0);
      break;
    }
    case kArgPathPosition: {
      const SketchObject* path = n > 0 ? ParentAt(o, 0) : nullptr;
      Separator(e);
      // A position on a circle is stored as a pair of reals and written as an angle in radians
      // with its sign reversed; on other paths it is a single real, written unchanged.
      if (path && Obj_ClassIsA(path->objClass, kClassCircle)) {
        const double a = NextReal(e);
        ++e->dataIndex;
        const double b = NextReal(e);
        ++e->dataIndex;
        AppendReal(&e->out, -std::atan2(a, b));
      } else {
        AppendReal(&e->out, NextReal(e));
        ++e->dataIndex;
      }
      break;
    }
    case kArgPolarOfSeven: {
      // Of a seven-real record, reals 0 and 1 are a direction and real 4 its scale. The output is
      // two values, the second with its sign reversed: 0.6, 0.8 and scale 10 give 6,-8.
      const int32_t at = e->dataIndex;
      const double first = NextReal(e);
      ++e->dataIndex;
      const double second = NextReal(e);
      e->dataIndex = at + 4;
      const double scale = NextReal(e);
      e->dataIndex = at + 7;
      Separator(e);
      AppendReal(&e->out, scale * first);
      Separator(e);
      AppendReal(&e->out, -(scale * second));
      break;
    }
    default:
      break;
  }
}

// Shown, or hidden only so that a button or a merged text shows it.
bool IsShown(const SketchObject* o) {
  // An object counted as shown through its children still gets the "hidden" modifier, since
  // WriteModifiers looks at hiddenState itself; but its text and colour are written, so they are
  // there when a button reveals it.
  if (o->hiddenState == kHiddenShown) return true;
  uint16_t n = 0;
  ObjList_GetCount(o->children, &n);
  for (uint16_t i = 0; o->children && i < n; ++i) {
    const auto* child = static_cast<const SketchObject*>(ObjList_At(o->children, i));
    if (child && (child->type == kTypeMergedText || child->type == kTypeActionButton)) return true;
  }
  return false;
}

bool RowMatches(const KeywordRow& row, const SketchObject* o) {
  // Type and kind go first because some conditions below read the object as a particular kind's
  // record, which is valid only once the row's type has matched.
  if (row.type != o->type || (row.kind != kAnyKind && row.kind != o->kind)) return false;
  switch (row.condition) {
    case kIfParentCount:
      return ParentCount(o) == row.value;
    case kIfAxisNot:
      return reinterpret_cast<const AxisObject*>(o)->horizontal == row.value;
    case kIfClassIs:
      return Obj_ClassIsA(o->objClass, row.value) != 0;
    case kIfClassIsNot:
      return Obj_ClassIsA(o->objClass, row.value) == 0;
    case kIfNotSelectable:
      return o->selectable == 0;
    case kIfButtonKind:
      // The kind is checked again since button rows accept any kind, and the record may be read
      // only for a real button.
      return o->kind == kKindButton && Obj_KindRecord<ButtonObject>(o)->actionKind == row.value;
    default:
      return true;
  }
}

const KeywordRow* FindKeyword(const SketchObject* o) {
  for (const KeywordRow& row : kKeywords) {
    if (RowMatches(row, o)) return &row;
  }
  // Null tells WriteObject to leave the object out.
  return nullptr;
}

bool IsExportable(const SketchObject* o, const KeywordRow* row) {
  // Must come first: the later checks use parents without testing for null. Stamps 0 and 1 mark a
  // parent that is not yet written or was left out, which passes the omission down to its
  // descendants.
  for (uint16_t i = 0; i < ParentCount(o); ++i) {
    const SketchObject* p = ParentAt(o, i);
    if (!p || p->visitStamp <= 1) return false;
  }
  for (int32_t code : row->args) {
    if (code != kArgNone && !ArgumentWritten(code)) return false;
  }
  // A free value the applet is to show must have one.
  if (o->type == kTypeFree && (o->kind == kKindMeasurement || o->kind == kKindCalculation)) {
    // The cast is there because Measure_ValuePart takes a non-const object; the value is only read
    // here.
    const ValuePart* v = Measure_ValuePart(const_cast<SketchObject*>(o));
    if (!o->exists || !v || !v->defined) return false;
  }
  // The applet animates points on their paths only.
  if (o->type == kTypeActionButton && o->kind == kKindButton &&
      Obj_KindRecord<ButtonObject>(o)->actionKind == 2) {
    for (uint16_t i = 0; i < ParentCount(o); ++i) {
      if (ParentAt(o, i)->type != kTypePointOnPath) return false;
    }
  }
  if (o->type == kTypeLocus) {
    // Guards the fixed parent positions 0, 1 and 2 used below.
    if (ParentCount(o) < 3) return false;
    const SketchObject* path = ParentAt(o, 1);
    const bool pathOk = Obj_ClassIsA(path->objClass, kClassStraight) ||
                        Obj_ClassIsA(path->objClass, kClassCircle) ||
                        Obj_ClassIsA(path->objClass, kClassPolygonInterior) ||
                        Obj_ClassIsA(path->objClass, kClassCircleInterior) ||
                        Obj_ClassIsA(path->objClass, kClassAxis);
    const SketchObject* driven = ParentAt(o, 0);
    // The driven object must be a point or a straight, parent 1 a straight, circle, interior or
    // axis, and parent 2 a point.
    if (!(driven->kind == kKindPoint || Obj_ClassIsA(driven->objClass, kClassStraight)) ||
        ParentAt(o, 2)->kind != kKindPoint || !pathOk) {
      return false;
    }
  }
  return true;
}

const char* ColourName(uint32_t c) {
  // Red is in the low byte and blue in the high one, so 0x0000FF is red. Other colours return null
  // and are written as numbers.
  switch (c) {
    case 0x000000:
      return "black";
    case 0x0000FF:
      return "red";
    case 0x00FFFF:
      return "yellow";
    case 0xFF0000:
      return "blue";
    case 0xFFFFFF:
      return "white";
    case 0xFF00FF:
      return "magenta";
    case 0xFFFF00:
      return "cyan";
    case 0x00FF00:
      return "green";
    default:
      return nullptr;
  }
}

void WriteModifiers(Export* e) {
  const SketchObject* o = e->object;
  bool any = false;
  // Call before each modifier: the first call writes the opening bracket, later ones a comma.
  const auto open = [&] {
    e->out += any ? "," : "[";
    any = true;
  };
  // Only points carry their label here; button rows have it as an argument.
  if (e->shown && o->kind == kKindPoint && o->label.shown) {
    int32_t length = 0;
    const char* text = Label_GetText(const_cast<SketchObject*>(o), 0, &length);
    open();
    e->out += "label(";
    AppendQuoted(&e->out, text ? text : "", text ? std::strlen(text) : 0);
    e->out += ")";
  }
  const uint32_t mask = e->row->mask;
  if ((mask & kModColour) && e->shown) {
    open();
    // Drops the top byte, which is not part of the colour. 0x336699 is written as
    // color(153,102,51).
    const uint32_t c = o->colour & 0xFFFFFF;
    if (const char* name = ColourName(c)) {
      e->out += name;
    } else {
      e->out += "color(";
      AppendInt(&e->out, c & 0xFF);
      e->out += ',';
      AppendInt(&e->out, (c >> 8) & 0xFF);
      e->out += ',';
      AppendInt(&e->out, (c >> 16) & 0xFF);
      e->out += ')';
    }
  }
  if ((mask & kModHidden) && o->hiddenState != kHiddenShown) {
    open();
    e->out += "hidden";
  }
  if ((mask & kModTraced) && e->shown && o->traced) {
    open();
    e->out += "traced";
  }
  // The kind must be valid before it indexes ObjectKindTable; kinds that are not stroked get no
  // thickness.
  if ((mask & kModThick) && e->shown && Obj_KindValid(o->kind) &&
      ObjectKindTable[o->kind].stroked && o->lineWeight == 2) {
    open();
    e->out += "thick";
  }
  // An object without modifiers gets no brackets at all.
  if (any) e->out += ']';
}

// One statement, or 14 when the object is left out.
int32_t WriteObject(Export* e, SketchObject* o) {
  const KeywordRow* row = FindKeyword(o);
  // Decided before anything is appended, so a left-out object uses no statement number and leaves
  // no half-written text.
  if (!row || !IsExportable(o, row)) return kErrHtmlPartial;
  e->object = o;
  e->row = row;
  e->shown = IsShown(o);
  // These are per object; a dataIndex left from the previous object would make NextReal read from
  // the wrong place.
  e->separators = 0;
  e->dataIndex = 0;
  ++e->statement;
  e->out += '{';
  AppendInt(&e->out, e->statement);
  e->out += "} ";
  // With parents at statements 1 and 2, a black segment comes out as {3} Segment(2,1)[black];
  // because its row reverses the parents.
  e->out += row->keyword;
  e->out += '(';
  for (int32_t code : row->args) {
    if (code != kArgNone) WriteArgument(e, code);
  }
  e->out += ')';
  WriteModifiers(e);
  e->out += ";\r\n";
  return kErrNone;
}

std::string Title(const Sketch* s, const char* fileName) {
  std::string title;
  // The sketch's own name wins, then the file name without its last extension. A file name such as
  // ".abc" leaves nothing and falls through to the fixed title.
  if (s->name && s->name[0]) {
    title = s->name;
  } else if (fileName && fileName[0]) {
    title = fileName;
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.resize(dot);
  }
  if (title.empty()) title = "Java Trivarium";
  // Escaped once here; WriteHead and WriteFoot insert the result as it is, and escaping it again
  // would show the entities as text.
  std::string escaped;
  AppendEscaped(&escaped, title.data(), title.size());
  return escaped;
}

void WriteHead(Export* e, const std::string& title, int32_t width, int32_t height) {
  // Leaves the APPLET element open, since the Construction parameter has to follow inside it;
  // WriteFoot closes it.
  std::string& o = e->out;
  o += "<!--This file created by Trivarium 4.07-->\r\n";
  o += "<HTML>\r\n<TITLE>";
  o += title;
  o += "</TITLE></HEAD><BODY>\r\n";
  o += "<P><HR SIZE=\"4\">Trivarium<HR SIZE=\"4\"></P>\r\n";
  o += "<H4 ALIGN=CENTER><APPLET CODE=\"TRV.class\"  ARCHIVE=\"jtr4.jar\" CODEBASE=\"jtr\" WIDTH=";
  AppendInt(&o, width);
  o += " HEIGHT=";
  AppendInt(&o, height);
  o += " ALIGN=CENTER>";
  // Units 1 and 2 both ask for degrees, unit 1 also turning directed angles off. Other units write
  // no parameter.
  if (e->sketch->prefs.angleUnit == 1) {
    o += "<PARAM NAME=MeasureInDegrees VALUE=1><PARAM NAME=DirectedAngles VALUE=0>\r\n";
  } else if (e->sketch->prefs.angleUnit == 2) {
    o += "<PARAM NAME=MeasureInDegrees VALUE=1>\r\n";
  }
  const uint32_t back = e->sketch->prefs.colors[7];
  const char* names[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    o += "<PARAM NAME=Back";
    o += names[i];
    o += " VALUE=";
    // The colour's low byte is red, so i = 0, 1, 2 follows the order of the names.
    AppendInt(&o, (back >> (8 * i)) & 0xFF);
    o += ">\r\n";
  }
}

void WriteFoot(Export* e, const std::string& title) {
  // Stands inside the APPLET element, where browsers show it when they cannot run the applet.
  e->out += "Sorry, this page requires a Java-compatible web browser.</APPLET>\r\n";
  e->out += "<P ALIGN=CENTER>";
  e->out += title;
  e->out += "</P></H4>\r\n";
  e->out += "</BODY>\r\n</HTML>\r\n";
}

}  // namespace

// A complete export returns kErrHtmlExported, not kErrNone, and one with left-out objects
// kErrHtmlPartial; a stream error is returned as it came.
int32_t Html_ExportSketch(StreamHandle stream, DocContainer* container, const char* fileName) {
  Sketch* page = container ? container->currentPage : nullptr;
  if (!page) return kErrHtmlExported;
  Sketch* previous = nullptr;
  // The previous sketch is kept and put back near the end; an early return added in between would
  // leave the wrong sketch current.
  Doc_SetCurrentSketch(page, &previous);
  Export e{};
  e.sketch = page;
  const std::string title = Title(page, fileName);
  int32_t width = page->visibleRect.right - page->visibleRect.left;
  int32_t height = page->visibleRect.bottom - page->visibleRect.top;
  // An empty visible area would give the applet no size, so the window's size stands in for it.
  if (width <= 0 || height <= 0) {
    width = container->windowWidth;
    height = container->windowHeight;
  }
  WriteHead(&e, title, width, height);
  uint32_t count = 0;
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    // Stamps left from an earlier walk would pass for statement numbers, so they are cleared in a
    // pass of their own before a statement is written.
    o->visitStamp = 0;
    ++count;
  }
  page->objectCount = static_cast<int32_t>(count);
  // The construction is one double-quoted attribute value up to the quote written after the loop,
  // so text placed in it must go through the escaping.
  e.out += "<PARAM NAME=Construction VALUE=\"\r\n";
  bool leftOut = false;
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    if (o->visitStamp != 0) continue;
    if (WriteObject(&e, o) == kErrHtmlPartial) {
      o->visitStamp = 1;
      leftOut = true;
    } else {
      // The offset of one keeps statement 1 (stamp 2) distinct from the left-out mark. With count
      // objects the highest stamp is count + 1.
      o->visitStamp = static_cast<uint32_t>(e.statement + 1);
    }
  }
  // Later walks start their stamps above those given here.
  if (page->visitCounter < count + 2) page->visitCounter = count + 2;
  e.out += "\">\r\n";
  WriteFoot(&e, title);
  const ErrorCode status = Stream_Write(stream, e.out.data(), static_cast<uint32_t>(e.out.size()));
  // The selection is replaced only when the page was written and something is missing from it, so
  // the user sees which objects; otherwise it stays as it was.
  if (status == kErrNone && leftOut) {
    Sel_Clear();
    for (SketchObject* o = page->firstObject; o; o = o->next) {
      if (o->visitStamp == 1) Sel_Add(o);
    }
  }
  // Runs after failed writes as well, which is why the status is returned only below.
  Doc_SetCurrentSketch(previous, nullptr);
  if (status != kErrNone) return status;
  return leftOut ? kErrHtmlPartial : kErrHtmlExported;
}
