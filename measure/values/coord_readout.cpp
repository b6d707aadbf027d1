// Coordinate and equation readouts: their numbers, forms and captions.
#include "measure/values/coord_readout.h"

#include <cmath>
#include <cstring>

#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "platform/strings.h"
#include "text/captions.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"
#include "text/text_objects.h"

// clang-format off
const CoordReadoutRow CoordReadoutTable[kReadoutRowCount + 1] = {
    {17, {0, 0, 4, 4}, 1, {1, 4, 0, 0}},     // (a, b)
    {18, {0, 0, 4, 4}, 1, {1, 4, 0, 0}},     // (r, θ unit)
    {19, {2, 1, 4, 4}, 1, {1, 4, 0, 0}},     // y = a x + b
    {20, {0, 4, 4, 4}, 2, {7, 0, 0, 0}},     // x = c
    {21, {4, 0, 4, 4}, 3, {0, 10, 0, 0}},    // y = d
    {22, {1, 1, 0, 4}, 1, {1, 4, 7, 0}},     // (x a)² + (y b)² = c²
    {23, {4, 1, 0, 4}, 2, {0, 10, 13, 0}},   // x² + (y d)² = e²
    {24, {1, 4, 0, 4}, 3, {16, 0, 19, 0}},   // (x f)² + y² = g²
    {25, {4, 4, 0, 4}, 4, {0, 0, 22, 0}},    // x² + y² = h²
    {26, {1, 1, 0, 0}, 5, {25, 28, 31, 34}},  // (x i)²/k² + (y j)²/l² = 1
    {0, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},
};
// clang-format on

namespace {

// Turns radians into multiples of pi for the polar form.
constexpr double kOneOverPi = 0.31830988618378997;
constexpr int32_t kOtherPrecision = 2;  // of the sketch's three precisions
constexpr int32_t kAnglePrecision = 1;

// Without a current sketch every precision is 2.
int32_t SketchPrecision(int32_t which) {
  return g_CurrentSketch ? g_CurrentSketch->prefs.precision[which] : 2;
}

int32_t AngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : kGeomAngleDegrees;
}

TextPart* Text(SketchObject* object) {
  return TextBox_Part(object);
}

// The count is zeroed first, so a caller may test it even when null is returned. The words are
// mixed: word 0 is the caption node, and for polar coordinates word 7 is a plain integer.
void** Words(SketchObject* object, uint16_t* count) {
  TextPart* text = Text(object);
  *count = 0;
  if (!text || !text->valueNodes) return nullptr;
  ObjList_GetCount(text->valueNodes, count);
  return ObjList_Data(text->valueNodes);
}

bool PointOf(const SketchObject* o, double* x, double* y) {
  if (o->kind != kKindPoint) return false;
  const auto* p = Obj_KindRecord<PointObject>(o);
  *x = p->x;
  *y = p->y;
  return true;
}

// The x or y axis of the system (its first parent when that one's flag
// matches, else its second).
SketchObject* AxisOf(SketchObject* system, bool x) {
  // The horizontal axis is the x axis. The second parent is returned without a look at its flag,
  // and may be null, which Coord_ResolveReadoutPart checks.
  SketchObject* first = Obj_Parent(system, 0);
  if (first && first->kind == kKindAxis &&
      (Obj_KindRecord<AxisObject>(first)->horizontal != 0) == x) {
    return first;
  }
  return Obj_Parent(system, 1);
}

// The first row of the form's group and the group's size.
void GroupOf(int32_t form, int32_t* start, int32_t* size) {
  // Alternatives count up from 1 within a group, so the group ends where the next row's number
  // does not rise, and its last number is the size. Form 3 (alternative 2) moves to row 4
  // (alternative 3) and stops, as row 5 has 1: size 3, start 2. The zero row at the end of the
  // table stops the last group.
  int32_t last = form;
  while (CoordReadoutTable[last + 1].alternative > CoordReadoutTable[last].alternative) ++last;
  *size = CoordReadoutTable[last].alternative;
  *start = last - (*size - 1);
}

}  // namespace

// With originY 300 and unitY 50, a pixel y of 200 gives -((200 - 300) / 50) = 2. Neither unit may
// be 0.
void Coord_ToSystem(const SketchObject* system, double x, double y, double* sx, double* sy) {
  const auto* cs = Obj_KindRecord<CoordSysObject>(system);
  *sx = (x - cs->originX) / cs->unitX;
  *sy = -((y - cs->originY) / cs->unitY);
  // -0 compares equal to 0, so this assignment does change something: atan2(-0, -1) is -pi, while
  // atan2(0, -1) is pi.
  if (*sy == 0) *sy = 0;  // no -0
}

int32_t Coord_ReadoutValues(int32_t type, SketchObject* measured, SketchObject* system,
                            CoordReadout* out) {
  // Clears the object field too, so a caller must set it after this call. Values that a form does
  // not use stay 0.
  std::memset(out, 0, sizeof *out);
  out->measured = measured;
  out->system = system;
  if (!measured || !system || system->kind != kKindCoordSys) return 0;
  // Every value starts with the same precision; only the polar angle replaces its own below.
  for (int32_t& p : out->precisions) p = SketchPrecision(kOtherPrecision);
  double* v = out->values;
  switch (type) {
    case kTypeCoordinates: {
      double x, y;
      if (!PointOf(measured, &x, &y)) return 0;
      Coord_ToSystem(system, x, y, &v[0], &v[1]);
      out->form = kReadoutRectangular;
      return 1;
    }
    case kTypePolarCoordinates: {
      double x, y, sx, sy;
      if (!PointOf(measured, &x, &y)) return 0;
      Coord_ToSystem(system, x, y, &sx, &sy);
      const double r = std::sqrt(sx * sx + sy * sy);
      double theta = 0;
      // At the origin the direction is undefined, and the angle reads as 0.
      if (r != 0) {
        theta = Geom_ToSketchAngleUnit(std::atan2(sy, sx), 1, AngleUnit());
        // In radians the value is kept as a multiple of pi: a quarter turn is 0.5, not 1.57. The
        // "U" part of the template has to supply the rest of the unit.
        if (AngleUnit() == kGeomAngleRadians) theta *= kOneOverPi;
      }
      v[0] = r;
      v[1] = theta;
      out->precisions[1] = SketchPrecision(kAnglePrecision);
      out->form = kReadoutPolar;
      return 1;
    }
    case kTypeLineEquation: {
      if (measured->kind != kKindStraight && measured->kind != kKindAxis) return 0;
      const LineGeometry& line = Obj_KindRecord<StraightObject>(measured)->geometry.line;
      double x1, y1, x2, y2;
      Coord_ToSystem(system, line.x1, line.y1, &x1, &y1);
      Coord_ToSystem(system, line.x2, line.y2, &x2, &y2);
      // Tested after conversion and exactly, before the division below: a nearly vertical straight
      // still reads as y = m x + b with a large slope.
      if (x2 - x1 == 0) {
        v[0] = x1;
        out->form = kReadoutVertical;
        return 1;
      }
      const double m = (y2 - y1) / (x2 - x1);
      v[0] = m;
      // The points (1, 3) and (3, 7) give m = 4 / 2 = 2 and b = 7 - 3 * 2 = 1.
      v[1] = y2 - x2 * m;
      // A horizontal line keeps its height in v[1], since m is 0; its table row therefore writes
      // value 1, not value 0, to the slot of "d".
      out->form = m == 0 ? kReadoutHorizontal : kReadoutLine;
      return 1;
    }
    case kTypeCircleEquation: {
      if (measured->kind != kKindCircle && measured->kind != kKindCircleInterior) return 0;
      const CircleGeometry& c = Obj_KindRecord<CircleObject>(measured)->circle;
      const auto* cs = Obj_KindRecord<CoordSysObject>(system);
      double h, k;
      Coord_ToSystem(system, c.cx, c.cy, &h, &k);
      // The centre is stored negated, as the term added to x and y: a centre at x = 3 gives v[0] =
      // -3, for (x - 3)².
      v[0] = -h;
      v[1] = -k;
      v[2] = c.radius / cs->unitX;
      // Unequal units make the circle an ellipse in system coordinates, whatever its centre. With
      // radius 100 and units 50 and 25 the half axes are 2 and 4. Only this form uses v[3].
      if (cs->unitX != cs->unitY) {
        v[3] = c.radius / cs->unitY;
        out->form = kReadoutEllipse;
      } else if (v[0] != 0 && v[1] != 0) {
        out->form = kReadoutCircle;
      } else if (v[0] != 0) {
        out->form = kReadoutCircleX;
      } else if (v[1] != 0) {
        out->form = kReadoutCircleY;
      } else {
        out->form = kReadoutCircleOrigin;
      }
      return 1;
    }
    default:
      return 0;
  }
}

int32_t Coord_ResolveReadoutPart(MarkupNode** out, const char* payload, size_t length,
                                 MarkupNode* parent, const MarkupReadOptions* options) {
  *out = nullptr;
  auto* readout = static_cast<CoordReadout*>(options->user);
  // Every part name is a single character; anything else is reported as a syntax error, which
  // makes Coord_ParseReadoutItem give up the template.
  if (length != 1 || !readout) return kMarkupReadSyntax;
  const char c = payload[0];
  TextPart* text = Text(readout->object);
  if (c >= 'a' && c <= 'l') {
    if (!text || !text->valueNodes) return kMarkupReadSyntax;
    // Must agree with slotWords in CoordReadoutTable: "d" gives 1 + 3 * 3 = 10, the word that the
    // y = d row writes. Each slot takes three words, and word 0 stays free for the caption.
    const uint32_t word = 1 + 3 * static_cast<uint32_t>(c - 'a');
    return Fmt_NewValueNode(text->valueNodes, word, parent, out) ? kMarkupReadOk
                                                                 : kMarkupReadNoMemory;
  }
  if (c == 'A') {
    *out = Markup_BuildObjectLabel(readout->measured, parent, -1, 0);
    return *out ? kMarkupReadOk : kMarkupReadNoMemory;
  }
  if (c == 'U') {
    *out = Markup_BuildUnitSuffix(1, 0, parent, 1);
    uint16_t count = 0;
    void** words = Words(readout->object, &count);
    if (words && count > kReadoutAngleUnitWord) {
      // Stores the unit itself in the pointer-sized word, not an address. Coord_ComputeText
      // compares it later to notice a change of unit, since the suffix is fixed text once built.
      words[kReadoutAngleUnitWord] = reinterpret_cast<void*>(static_cast<uintptr_t>(AngleUnit()));
    }
    return *out ? kMarkupReadOk : kMarkupReadNoMemory;
  }
  if (c == 'X' || c == 'Y') {
    SketchObject* axis = AxisOf(readout->system, c == 'X');
    if (!axis) return kMarkupReadSyntax;
    *out = Markup_BuildObjectLabel(axis, parent, -1, 0);
    return *out ? kMarkupReadOk : kMarkupReadNoMemory;
  }
  return kMarkupReadSyntax;
}

MarkupNode* Coord_ParseReadoutItem(CoordReadout* readout, int32_t item) {
  char templ[2 * kGroupStringSize];
  if (Win_LoadGroupStringN(kStrMeasureLabels, item, templ, sizeof templ) <= 0) return nullptr;
  MarkupReadOptions options{};
  options.resolve = Coord_ResolveReadoutPart;
  options.user = readout;
  MarkupNode* tree = nullptr;
  // Warnings are accepted; only results above that level reject the template.
  if (Markup_ParseString(&tree, templ, &options) > kMarkupReadWarning) return nullptr;
  return tree;
}

void Coord_BuildReadoutCaption(CoordReadout* readout) {
  SketchObject* object = readout->object;
  TextPart* text = Text(object);
  if (!text) return;
  // Created before anything is cleared, so running out of memory here leaves the old caption and
  // its value nodes as they were.
  MarkupNode* node = Markup_NewNode(kMarkupAlt, nullptr, 0);
  if (!node) return;
  // While this is set Coord_ComputeText returns at once, so a recompute during the build cannot
  // touch the half-built caption. Each way out below has to clear it again.
  text->deferred = 1;
  int32_t start = 0, size = 0;
  GroupOf(readout->form, &start, &size);
  // Must precede the parsing, which registers the new number nodes in this list through
  // Coord_ResolveReadoutPart.
  TextBox_ResetValueNodes(object);
  for (int32_t row = start; row < start + size; ++row) {
    MarkupNode* tree = Coord_ParseReadoutItem(readout, CoordReadoutTable[row].item);
    // The alternatives node owns a tree once it is added; a tree that could not be added is still
    // ours and is destroyed separately. The list is then reset again, so it keeps no slots of the
    // discarded trees.
    if (!tree || !Markup_AddAlternative(node, tree)) {
      if (tree) Markup_Destroy(tree);
      Markup_Destroy(node);
      TextBox_ResetValueNodes(object);
      text->deferred = 0;
      return;
    }
  }
  uint16_t count = 0;
  // The list is fetched only now, after parsing has filled it. A non-null word 0 is what tells
  // Coord_ComputeText that the caption is built.
  if (void** words = Words(object, &count); words && count > 0) words[0] = node;
  // The old caption goes only once every alternative of the new one exists.
  if (text->caption) Markup_Destroy(text->caption);
  text->caption = node;
  Coord_UpdateReadout(readout);
  text->deferred = 0;
}

void Coord_UpdateReadout(CoordReadout* readout) {
  TextPart* text = Text(readout->object);
  if (!text || !text->caption) return;
  const CoordReadoutRow& row = CoordReadoutTable[readout->form];
  Markup_SetSelector(text->caption, row.alternative);
  for (int32_t i = 0; i < 4; ++i) {
    // 0 means the form does not show this value. Word 0 holds the caption node, so it must never
    // be written as a slot. For y = d only value 1 is written, to word 10.
    if (row.slotWords[i] == 0) continue;
    Fmt_SetValueText(text->valueNodes, row.slotWords[i], readout->values[i], readout->precisions[i],
                     row.contexts[i]);
  }
  // Comes after the numbers, so the shown alternative is refreshed with the new ones. The hidden
  // alternatives keep old numbers until a change of form brings them through here.
  Markup_RefreshAlternative(text->caption, row.alternative);
}

void Coord_ComputeText(SketchObject* object, SketchObject** parents) {
  TextPart* text = Text(object);
  if (!text || text->deferred) return;
  int32_t stale = 0;
  if (Obj_DeferValueText(object, &stale)) {
    // Bits are added, not assigned, so several postponed computes keep all their reasons until one
    // goes through and clears them.
    text->pendingRefresh |= stale;
    return;
  }
  text->pendingRefresh = 0;
  CoordReadout readout;
  if (!Coord_ReadoutValues(object->type, parents[0], parents[1], &readout)) {
    // A wrong kind of parent, a missing one or an unknown type hides the readout; its caption
    // stays as it was.
    object->exists = 0;
    return;
  }
  readout.object = object;
  uint16_t count = 0;
  void** words = Words(object, &count);
  bool rebuild = !words || count == 0 || !words[0];
  // Word 7 is compared only for polar readouts: in the line and circle groups the same word starts
  // the slot of "c". The length test covers lists too short to hold the unit.
  if (!rebuild && object->type == kTypePolarCoordinates && count > kReadoutAngleUnitWord &&
      reinterpret_cast<uintptr_t>(words[kReadoutAngleUnitWord]) !=
          static_cast<uintptr_t>(AngleUnit())) {
    rebuild = true;
  }
  if (rebuild) {
    Coord_BuildReadoutCaption(&readout);
  } else {
    Coord_UpdateReadout(&readout);
  }
  Obj_RelayoutText(object, 0);
}
