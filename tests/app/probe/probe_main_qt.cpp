// The program with a start hook, for the screenshot test and the start-up
// benchmark. TRV_PROBE chooses what the first new document holds (with
// TRV_PROBE_SAVE=FILE it is written to that file and the program ends, so
// that later runs open it as a real document):
//   scene      a few objects at known places (the screenshot test)
//   loci       the locus of a construction (an ellipse) and the plot of
//              1/x, broken at its pole
//   captions   a triangle with its angles, a side and a ratio measured, and
//              a text box: the value captions and a caption, with Greek
//   tables     a triangle whose vertex Γ took four places, its two sides
//              from Γ and the angle at Γ collected in a table at each; it
//              prints "table L T R B ROWS" (its box, sketch pixels)
//   iterations a tree iterated from its trunk by two maps, and a family of
//              segments (the locus of a segment)
//   chain:N    a chain of N objects: free point, segment from the last
//              midpoint, its midpoint, repeated; the free points on a
//              golden-angle spiral, so that every object exists and shows
//   coords:F   a coordinate system of form F (square or polar) with a
//              plotted point, its coordinates, a line and its equation
//   derivative f(x) = x^3 - 2x in a coordinate system; once the window is
//              idle f is selected and differentiated from the menu bar
//              (Graph > Derivative), then both functions are plotted; it
//              prints "plots OX OY UNIT" (the system's origin and unit,
//              sketch pixels) and "caption L T R B" for f and for f'
//   printing   a coordinate system with axes and grid, a triangle's
//              interior, an arc, a text and a button; with TRV_PROBE_PREVIEW
//              the print preview opens once the window is idle
//   bare       no program at all: a bare Qt main window (the baseline)
//   angles     a triangle and its sides; once the window is idle the angle
//              at each vertex is measured as the user measures it (its
//              points selected, then Measure > Angle from the menu bar),
//              and the report lists the measurements
// With TRV_PROBE_EDIT (the captions scene) the text box is edited in place
// once the window is idle, a step a round: Greek and a fraction typed at its
// end, the caret after them (the screen goes to TRV_PROBE_CARET_SHOT); its
// first word selected, made bold and red (TRV_PROBE_SELECTION_SHOT); then
// the edit ends (the final screenshot shows the caption after). It prints
// "caret X1 Y1 X2 Y2" (the caret line's ends) and "selection L T R B",
// view pixels.
// It prints "mapped MS" when the main window is first exposed and "idle MS"
// once the document's view has painted and idle work has stopped, both
// counted from TRV_PROBE_T0 (nanoseconds of the real-time clock, taken by
// the caller before starting it; else from the process's own start). With
// TRV_PROBE_REPORT=FILE it writes what the test checks (menu titles, page
// tabs, the view's place, the status line) and with TRV_PROBE_SHOT=FILE.png
// a screenshot of the screen, then quits; with TRV_PROBE_EXIT it quits once
// idle. With TRV_PROBE_WINDOWS=cascade or tile two more documents are made
// once the window is on screen, and Window > Cascade or Tile arranges the
// three before the report (which then lists the document windows) and the
// shot. TRV_PROBE_HOVER=X,Y first puts the pointer on that point of the
// front view (sketch pixels) and waits for the status line to speak of it.
// TRV_PROBE_MARQUEE=X0,Y0,X1,Y1 presses the real pointer's button at the
// first corner of the front view, drags it in steps to the second and,
// with the button still down, waits until the arrow's rubber band spans
// the two corners and the program is idle before the report (which then
// tells the tracking state, the band and the selection) and the shot.
#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>

#include "bench/bench_objects.h"
#include "docio/files/doc_file.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/table_commands.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/iteration.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/edit_commands.h"
#include "interact/mouse.h"
#include "measure/calc_object.h"
#include "measure/table.h"
#include "measure/values/measure.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "shell/app/app_classes.h"
#include "shell/app/main_frame_clipboard.h"
#include "text/captions.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_edit.h"
#include "text/markup_format.h"
#include "text/text_editor.h"

namespace {

double T0Ms() {
  static const double t0 = [] {
    if (const char* env = std::getenv("TRV_PROBE_T0")) return std::strtod(env, nullptr) / 1e6;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
  }();
  return t0;
}

double SinceStart() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6 - T0Ms();
}

SketchObject* FreePoint(double x, double y) {
  SketchObject* p = Bench_Make(kTypeFree, nullptr, nullptr);
  if (p) Point_MoveTo(p, x, y, 1, nullptr, 0);
  return p;
}

SketchObject* Made(int32_t type, SketchObject* a, SketchObject* b) {
  SketchObject* o = Bench_Make(type, a, b);
  if (o) Obj_Recompute(o, nullptr, 1);
  return o;
}

// The scene the screenshot test checks, on the first of two pages: two
// points and their segment, a circle by its centre and a point on it, and
// the midpoint of a segment from the first point to the centre.
void BuildScene() {
  Sketch_SetName(g_CurrentSketch, Cp1253_FromQString(QString::fromUtf8("Σχήμα")).c_str());
  // The page a document keeps opens its window at that size: room for the
  // scene and the empty page the test looks at around it.
  g_CurrentContainer->windowWidth = 600;
  g_CurrentContainer->windowHeight = 400;
  SketchObject* a = FreePoint(80, 60);
  SketchObject* b = FreePoint(280, 60);
  Made(kTypeSegment, a, b);
  SketchObject* c = FreePoint(160, 200);
  SketchObject* d = FreePoint(220, 200);
  Made(kTypeCircleByCentreAndPoint, c, d);
  Made(kTypeMidpoint, Made(kTypeSegment, a, c), nullptr);
}

SketchObject* MadeFrom(int32_t type, std::initializer_list<SketchObject*> parents,
                       void* init = nullptr, ObjList data = 0) {
  ObjList list = 0;
  for (SketchObject* p : parents) ObjList_Append(&list, p);
  ObjCreationStatus status;
  SketchObject* o = Obj_Create(type, init, list, data, 1, 0, &status);
  if (o) Obj_Recompute(o, nullptr, 1);
  return o;
}

// The loci scene. An ellipse with foci O and F: P runs on the circle about
// O through A; the perpendicular bisector of PF meets OP at X, whose
// distances to O and F add up to the radius. And the plot of y = 1/x in a
// coordinate system with its two axes, from -4.5 to 4.5 units.
void BuildLoci() {
  g_CurrentContainer->windowWidth = 540;
  g_CurrentContainer->windowHeight = 320;
  SketchObject* o = FreePoint(110, 150);
  SketchObject* circle = Made(kTypeCircleByCentreAndPoint, o, FreePoint(200, 150));
  SketchObject* f = FreePoint(160, 150);
  ObjList at = 0;
  for (double v : {0.6, -0.8}) {  // cosine and sine of the driver's angle
    ObjList_AppendWord(&at, 0);
    ObjList_AppendWord(&at, 0);
    uint16_t count = 0;
    ObjList_GetCount(at, &count);
    ObjList_SetDouble(at, count - 2u, v);
  }
  SketchObject* p = MadeFrom(kTypePointOnPath, {circle}, nullptr, at);
  SketchObject* pf = Made(kTypeSegment, p, f);
  SketchObject* m = Made(kTypeMidpoint, pf, nullptr);
  SketchObject* bisector = MadeFrom(kTypePerpendicular, {m, pf});
  SketchObject* op = Made(kTypeSegment, o, p);
  SketchObject* x = MadeFrom(kTypeStraightsIntersection, {bisector, op});
  SketchObject* ellipse = MadeFrom(kTypeLocus, {x, circle, p, pf, m, bisector, op, x});
  if (ellipse) {
    Locus_SetSampleCount(ellipse, 300);
    ellipse->colour = 0x0000C0;  // dark red
    ellipse->lineWeight = 2;
  }

  // The coordinate system as Define Coordinate System makes it from a
  // selected origin, its grid shown; then its unit point dragged to 25
  // pixels from the origin.
  SketchObject* origin = FreePoint(380, 150);
  if (!origin) return;
  Sel_Clear();
  Sel_Add(origin);
  SketchObject* system =
      Coord_DefineCoordSystem(kCoordFromOrigin, 0, 0, kGridSquare, nullptr, nullptr);
  Sel_Clear();
  SketchObject* axis = system ? Obj_Parent(system, 0) : nullptr;
  SketchObject* unit = axis ? Obj_Parent(axis, 1) : nullptr;
  if (!unit) return;
  Point_MoveTo(unit, 405, 150, 1, nullptr, 0);
  SketchObject* moved = unit;
  Obj_CollectAffected(&moved, 1);
  Obj_RecomputeChain(moved, 1, nullptr);
  PendingExpression pending{};
  if (!system || !Calc_InitZeroExpression(&pending, kCalcExprYofX)) return;
  Mem_Free(pending.tokens);
  const CalcToken tokens[] = {kCalcTokenDigit0 + 1, Calc_OperatorToken(kCalcOpDivide),
                              kCalcTokenVariable};
  pending.tokenCount = 3;
  pending.tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof tokens, 0));
  if (!pending.tokens) return;
  std::memcpy(pending.tokens, tokens, sizeof tokens);
  SketchObject* function = MadeFrom(kTypeFunction, {}, &pending);
  SketchObject* plot = function ? MadeFrom(kTypeFunctionPlot, {function, system}) : nullptr;
  if (!plot) return;
  auto* L = Obj_KindRecord<LocusObject>(plot);
  L->t0 = -4.5;
  L->t1 = 4.5;
  Locus_SetSampleCount(plot, 400);
  plot->colour = 0xA000A0;  // purple
  plot->lineWeight = 2;
  Obj_Recompute(plot, nullptr, 1);
}

// The triangle of the angles scene: A (120, 300), B (460, 320), C (260, 80).
SketchObject* g_triangle[3] = {};
SketchObject* g_note = nullptr;  // the captions scene's text box

void BuildTriangle() {
  g_CurrentContainer->windowWidth = 640;
  g_CurrentContainer->windowHeight = 440;
  g_triangle[0] = FreePoint(120, 300);
  g_triangle[1] = FreePoint(460, 320);
  g_triangle[2] = FreePoint(260, 80);
  for (int i = 0; i < 3; ++i) Made(kTypeSegment, g_triangle[i], g_triangle[(i + 1) % 3]);
}

// The menu bar's item whose text (without its accelerator mark) starts with
// the prefix, its menu brought up to date as when it opens.
QAction* MenuBarItem(trv::CMainFrame* main, const QString& prefix) {
  QMenuBar* bar = main->GetMenuBarWidget();
  if (!bar) return nullptr;
  for (QAction* title : bar->actions()) {
    QMenu* menu = title->menu();
    if (!menu) continue;
    emit menu->aboutToShow();
    emit menu->aboutToHide();
    for (QAction* a : menu->actions())
      if (QString(a->text()).remove(QLatin1Char('&')).startsWith(prefix)) return a;
  }
  return nullptr;
}

// A triangle ΑΒΓ with its three angles, a side's length and a ratio of
// sides measured, their captions in a column, and a text box.
void BuildCaptions() {
  g_CurrentContainer->windowWidth = 640;
  g_CurrentContainer->windowHeight = 420;
  const char* const names[3] = {"Α", "Β", "Γ"};
  const double at[3][2] = {{80, 330}, {330, 330}, {150, 120}};
  SketchObject* v[3] = {};
  for (int i = 0; i < 3; ++i) {
    v[i] = FreePoint(at[i][0], at[i][1]);
    if (!v[i]) return;
    Label_SetUserText(v[i], Cp1253_FromQString(QString::fromUtf8(names[i])).c_str(), 0);
    Label_SetShown(v[i], 1, nullptr, 0);
  }
  SketchObject* sides[3] = {Made(kTypeSegment, v[0], v[1]), Made(kTypeSegment, v[1], v[2]),
                            Made(kTypeSegment, v[2], v[0])};
  ObjList parents = 0;
  SketchObject* values[6] = {};
  for (int i = 0; i < 3; ++i) {
    ObjList_Append(&parents, v[(i + 1) % 3]);
    ObjList_Append(&parents, v[i]);
    ObjList_Append(&parents, v[(i + 2) % 3]);
    ObjCreationStatus status;
    values[i] = Obj_Create(kTypeAngle, nullptr, parents, 0, 1, 0, &status);
    parents = 0;
  }
  values[3] = Made(kTypeLength, sides[0], nullptr);
  values[4] = Made(kTypeRatio, sides[1], sides[2]);
  for (int i = 0; i < 5; ++i) {
    if (!values[i]) continue;
    values[i]->bounds.left = 400;
    values[i]->bounds.top = static_cast<int16_t>(40 + 40 * i);
    Obj_Recompute(values[i], nullptr, 1);
  }
  SketchObject* note = Caption_CreateTextAt(ShortPoint{30, 30}, 0, 0);
  MarkupNode* text = nullptr;
  const std::string markup =
      Cp1253_FromQString(QString::fromUtf8("<VL<T'Τρίγωνο ΑΒΓ'><H<T'άθροισμα γωνιών = '><!70>>>"));
  if (note && Markup_ParseString(&text, markup.c_str(), nullptr) == kMarkupReadOk) {
    if (TextEditor* editor = g_CurrentSketch->captionEditor) {
      // The editor the new box opened takes the text, as typing gives it,
      // and closes, as a click outside it does.
      Markup_Destroy(editor->tree);
      editor->tree = text;
      TextEd_Destroy(g_CurrentSketch, 1);
    } else {
      Caption_CommitNewText(note, text, 0);
    }
  }
  g_note = note;
}

// A triangle ΑΒΓ whose vertex Γ took four places; at each the lengths ΑΓ
// and ΒΓ and the angle at Γ were added to a table, the last row following
// Γ live where it now stands.
void BuildTables() {
  g_CurrentContainer->windowWidth = 640;
  g_CurrentContainer->windowHeight = 420;
  g_CurrentSketch->visibleRect = {0, 0, 640, 420};
  const char* const names[3] = {"Α", "Β", "Γ"};
  const double at[3][2] = {{40, 280}, {280, 280}, {100, 110}};
  SketchObject* v[3] = {};
  for (int i = 0; i < 3; ++i) {
    v[i] = FreePoint(at[i][0], at[i][1]);
    if (!v[i]) return;
    Label_SetUserText(v[i], Cp1253_FromQString(QString::fromUtf8(names[i])).c_str(), 0);
    Label_SetShown(v[i], 1, nullptr, 0);
  }
  Made(kTypeSegment, v[0], v[1]);
  Made(kTypeSegment, v[1], v[2]);
  Made(kTypeSegment, v[2], v[0]);
  SketchObject* ac = Made(kTypeDistance, v[0], v[2]);
  SketchObject* bc = Made(kTypeDistance, v[1], v[2]);
  SketchObject* angle = MadeFrom(kTypeAngle, {v[0], v[2], v[1]});
  SketchObject* table = MadeFrom(kTypeTable, {ac, bc, angle});
  if (!ac || !bc || !angle || !table) return;
  for (SketchObject* o : {ac, bc, angle}) o->hiddenState = kHiddenByUser;
  table->bounds.left = 320;
  table->bounds.top = 30;
  const double places[3][2] = {{140, 90}, {180, 80}, {220, 100}};
  for (const auto& place : places) {
    Table_AddEntry(table);
    Point_MoveTo(v[2], place[0], place[1], 1, nullptr, 0);
    SketchObject* first = v[2];
    v[2]->scratch = nullptr;
    if (Obj_CollectAffected(&first, 1) > 0) Obj_RecomputeChain(first, 1, nullptr);
  }
  Obj_RecomputeAndInvalidate(table);
  std::printf("table %d %d %d %d %d\n", table->bounds.left, table->bounds.top, table->bounds.right,
              table->bounds.bottom, Table_Of(table)->rowsInUse);
}

// A coordinate system of the form (square or polar) about the page's
// centre, a point plotted in it with its coordinates, and a line through
// two points with its equation.
void BuildCoordScene(bool polar) {
  g_CurrentContainer->windowWidth = 600;
  g_CurrentContainer->windowHeight = 400;
  g_CurrentSketch->visibleRect = {0, 0, 600, 400};
  SketchObject* system =
      Coord_DefineCoordSystem(0, 0, 0, polar ? kGridPolar : kGridSquare, nullptr, nullptr);
  if (!system) return;
  ObjList parents = 0;
  ObjList data = 0;
  for (int i = 0; i < 4; ++i) ObjList_AppendWord(&data, 0);
  ObjList_SetDouble(data, 0, polar ? 3 : 2);
  ObjList_SetDouble(data, 2, polar ? 0.5235987755982988 : 1);
  ObjList_Append(&parents, system);
  ObjCreationStatus status = kCreationNew;
  SketchObject* plotted =
      Obj_Create(polar ? kTypePlottedPolar : kTypePlottedXY, nullptr, parents, data, 1, 0, &status);
  if (plotted) {
    Made(polar ? kTypePolarCoordinates : kTypeCoordinates, plotted, system);
  }
  SketchObject* line = Made(kTypeLine, FreePoint(120, 330), FreePoint(260, 260));
  SketchObject* equation = line ? Made(kTypeLineEquation, line, system) : nullptr;
  if (equation) {
    // Below the coordinates' readout, not over it.
    equation->bounds.top += 24;
    equation->bounds.bottom += 24;
    Obj_Recompute(equation, nullptr, 1);
  }
}

// The printing scene: a square coordinate system with its axes and grid, a
// triangle's interior, an arc through three points, a text and a button
// that hides the triangle; TRV_PROBE_PREVIEW opens the print preview of it.
void BuildPrinting() {
  g_CurrentContainer->windowWidth = 600;
  g_CurrentContainer->windowHeight = 400;
  g_CurrentSketch->visibleRect = {0, 0, 600, 400};
  Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
  SketchObject* a = FreePoint(340, 80);
  SketchObject* b = FreePoint(520, 120);
  SketchObject* c = FreePoint(420, 230);
  SketchObject* triangle = MadeFrom(kTypePolygon, {a, b, c});
  MadeFrom(kTypeArcThroughPoints, {FreePoint(80, 300), FreePoint(160, 250), FreePoint(240, 300)});
  SketchObject* note = Caption_CreateTextAt(ShortPoint{40, 40}, 0, 0);
  MarkupNode* text = nullptr;
  const std::string markup = Cp1253_FromQString(QString::fromUtf8("<T'Εκτύπωση σε χαρτί'>"));
  if (note && Markup_ParseString(&text, markup.c_str(), nullptr) == kMarkupReadOk) {
    if (TextEditor* editor = g_CurrentSketch->captionEditor) {
      Markup_Destroy(editor->tree);
      editor->tree = text;
      TextEd_Destroy(g_CurrentSketch, 1);
    } else {
      Caption_CommitNewText(note, text, 0);
    }
  }
  if (triangle) {
    ObjList targets = 0;
    ObjList_Append(&targets, triangle);
    Button_Create(kButtonHide, targets, 0, 0, 1);
  }
}

// The derivative scene: the function f(x) = x^3 - 2x, its caption at the
// top left, in a square coordinate system about the page's centre whose
// unit shows y from -8 to 8. Derive() differentiates and plots it later.
SketchObject* g_function = nullptr;
SketchObject* g_functionSystem = nullptr;

void BuildDerivative() {
  g_CurrentContainer->windowWidth = 640;
  g_CurrentContainer->windowHeight = 480;
  g_CurrentSketch->visibleRect = {0, 0, 640, 480};
  const double xExtent = 2.5, yExtent = 8;
  g_functionSystem = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, &xExtent, &yExtent);
  if (!g_functionSystem) return;
  const CalcToken x = kCalcTokenVariable;
  const CalcToken tokens[] = {x,
                              Calc_OperatorToken(kCalcOpPower),
                              kCalcTokenDigit0 + 3,
                              Calc_OperatorToken(kCalcOpMinus),
                              kCalcTokenDigit0 + 2,
                              x};
  PendingExpression pending{};
  if (!Measure_DefaultPendingValue(&pending.value, kMeasureCalculation)) return;
  pending.value.caption.x = 20;
  pending.value.caption.y = 20;
  pending.expressionType = kCalcExprYofX;
  pending.tokenCount = static_cast<int32_t>(std::size(tokens));
  pending.tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof tokens, 0));
  if (!pending.tokens) return;
  std::memcpy(pending.tokens, tokens, sizeof tokens);
  g_function = MadeFrom(kTypeFunction, {}, &pending);
}

// The iterations scene. A tree: the trunk AB goes to two branches from B,
// turned by 30 degrees either way and scaled by 0.7, iterated 6 levels
// deep (126 branches, dark green, thick). And a family of segments: the
// locus of the segment from a point running on a circle to a fixed point
// (blue).
ObjList DoubleList(std::initializer_list<double> values) {
  ObjList list = 0;
  for (double v : values) {
    ObjList_AppendWord(&list, 0);
    ObjList_AppendWord(&list, 0);
    uint16_t count = 0;
    ObjList_GetCount(list, &count);
    ObjList_SetDouble(list, count - 2u, v);
  }
  return list;
}

SketchObject* Rotated(SketchObject* p, SketchObject* about, double degrees) {
  const double a = degrees * 3.141592653589793 / 180;
  ObjList data = DoubleList({-std::sin(a), std::cos(a), a});
  ObjList_AppendWord(&data, 0);
  ObjList_AppendWord(&data, 0);
  return MadeFrom(kTypeRotateByFixedAngle, {p, about}, nullptr, data);
}

void BuildIterations() {
  g_CurrentContainer->windowWidth = 620;
  g_CurrentContainer->windowHeight = 400;
  SketchObject* a = FreePoint(160, 370);
  SketchObject* b = FreePoint(160, 270);
  SketchObject* trunk = Made(kTypeSegment, a, b);
  SketchObject* r1 = Rotated(a, b, 150);
  SketchObject* c1 = MadeFrom(kTypeDilateByFixedRatio, {r1, b}, nullptr, DoubleList({0.7}));
  SketchObject* r2 = Rotated(a, b, 210);
  SketchObject* c2 = MadeFrom(kTypeDilateByFixedRatio, {r2, b}, nullptr, DoubleList({0.7}));
  if (!trunk || !c1 || !c2) return;
  trunk->colour = 0x006000;  // dark green
  trunk->lineWeight = 2;
  for (SketchObject* o : {r1, r2, c1, c2}) o->hiddenState = kHiddenByUser;
  IterKindImage kind{2, 2, 6, 0, 0, 1};
  SketchObject* rule =
      MadeFrom(kTypeIterationRule, {a, b, b, c1, b, c2, trunk, r1, c1, r2, c2}, &kind);
  SketchObject* branches = rule ? MadeFrom(kTypeIterationImage, {trunk, rule}) : nullptr;
  if (!branches) return;
  Obj_Recompute(rule, nullptr, 1);
  Obj_Recompute(branches, nullptr, 1);

  SketchObject* circle =
      Made(kTypeCircleByCentreAndPoint, FreePoint(460, 200), FreePoint(520, 200));
  SketchObject* p = MadeFrom(kTypePointOnPath, {circle}, nullptr, DoubleList({1, 0}));
  SketchObject* s = Made(kTypeSegment, p, FreePoint(460, 60));
  SketchObject* family = s ? MadeFrom(kTypeLocus, {s, circle, p, s}) : nullptr;
  if (!family) return;
  Locus_SetSampleCount(family, 40);
  family->colour = 0xC00000;  // blue
}

void BuildChain(int32_t objects) {
  // Free points on a golden-angle spiral about the page's middle, so that
  // no two meet and every segment and midpoint exists and is drawn.
  const double golden = 3.14159265358979323846 * (3 - std::sqrt(5.0));
  const int32_t points = std::max(1, (objects + 2) / 3);
  const auto at = [&](int32_t i) {
    const double r = 280 * std::sqrt((i + 0.5) / points);
    return FreePoint(400 + r * std::cos(i * golden), 300 + r * std::sin(i * golden));
  };
  SketchObject* last = at(0);
  int32_t made = 1;
  int32_t existing = last && last->exists ? 1 : 0;
  for (int32_t i = 1; made < objects && last; ++i) {
    SketchObject* p = at(i);
    SketchObject* s = Made(kTypeSegment, last, p);
    last = Made(kTypeMidpoint, s, nullptr);
    made += 3;
    for (SketchObject* o : {p, s, last}) existing += o && o->exists ? 1 : 0;
  }
  std::printf("chain %d existing %d\n", made, existing);
  std::fflush(stdout);
}

// The window system's own pointer, through its test extension (loaded when
// first needed, so that the program needs it only here): moves and button
// presses as the user's hand makes them.
class RealPointer {
 public:
  bool Ready() {
    if (m_display) return true;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11 || !xtst || !xlib) return false;
    m_button = reinterpret_cast<ButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
    m_motion = reinterpret_cast<MotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
    m_flush = reinterpret_cast<FlushFn>(dlsym(xlib, "XFlush"));
    if (!m_button || !m_motion || !m_flush) return false;
    m_display = x11->display();
    return m_display != nullptr;
  }
  void MoveTo(QPoint screen) {
    m_motion(m_display, -1, screen.x(), screen.y(), 0);
    m_flush(m_display);
  }
  void Button(bool down) {
    m_button(m_display, 1, down ? 1 : 0, 0);
    m_flush(m_display);
  }

 private:
  using ButtonFn = int (*)(Display*, unsigned, int, unsigned long);
  using MotionFn = int (*)(Display*, int, int, int, unsigned long);
  using FlushFn = int (*)(Display*);
  Display* m_display = nullptr;
  ButtonFn m_button = nullptr;
  MotionFn m_motion = nullptr;
  FlushFn m_flush = nullptr;
};

// The rubber band the arrow tracks, in the view's client pixels; empty when
// none.
QRect TrackedBand(trv::CTRVView* view) {
  ShortRect frame;
  int32_t dotted = 0;
  if (!Mouse_GetFeedbackFrame(&frame, &dotted)) return QRect();
  const fw::CRect r = view->SketchRectToClient(frame);
  return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

void WriteReport(trv::CTrvApp& app, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
  QTextStream out(&file);
  trv::CMainFrame* main = app.MainFrame();
  QStringList titles;
  if (QMenuBar* bar = main->GetMenuBarWidget()) {
    for (QAction* action : bar->actions()) titles << action->text();
  }
  out << "menus\t" << titles.join(QLatin1Char('|')) << "\n";
  // The status line's text, where its bar is and how wide the text is written.
  const QString status = main->m_statusBar.GetPaneText(0);
  out << "status\t" << status << "\n";
  if (QWidget* bar = main->m_statusBar.m_hWnd) {
    const QPoint at = bar->mapToGlobal(QPoint(0, 0));
    out << "statusbar\t" << at.x() << "\t" << at.y() << "\t" << bar->width() << "\t"
        << bar->height() << "\t" << QFontMetrics(bar->font()).horizontalAdvance(status) << "\n";
  }
  std::vector<trv::CScribbleDoc*> docs = app.Documents();
  if (!docs.empty()) {
    trv::CTRVView* view = docs.front()->GetActiveView();
    auto* splitter = view ? dynamic_cast<trv::CTrvSplitter*>(view->GetParent()) : nullptr;
    if (splitter && splitter->Tabs()) {
      fw::TCITEM item;
      item.mask = fw::TCIF_TEXT;
      splitter->Tabs()->GetItem(0, &item);
      out << "tabs\t" << splitter->Tabs()->GetItemCount() << "\t" << item.pszText << "\n";
      // Where the strip is on the screen, how wide its first tab is and
      // how wide the tab's name is written.
      QWidget* strip = splitter->Tabs()->m_hWnd;
      const QPoint at = strip->mapToGlobal(QPoint(0, 0));
      fw::CRect tab;
      splitter->Tabs()->GetItemRect(0, &tab);
      out << "tabstrip\t" << (strip->isVisible() ? 1 : 0) << "\t" << at.x() << "\t" << at.y()
          << "\t" << strip->width() << "\t" << strip->height() << "\t" << tab.right << "\t"
          << QFontMetrics(strip->font()).horizontalAdvance(item.pszText) << "\n";
    }
    if (view && std::getenv("TRV_PROBE_MARQUEE")) {
      // The band between its corners, as the arrow tracks it, and what it
      // has selected so far.
      int32_t selected = 0;
      {
        DocSketchScope scope(docs.front()->GetCurrentPage());
        for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next)
          selected += Sel_IsSelected(o) ? 1 : 0;
      }
      const QRect band = TrackedBand(view);
      out << "marquee\t" << Mouse_GetTrackingState(nullptr) << "\t" << band.left() << "\t"
          << band.top() << "\t" << band.right() << "\t" << band.bottom() << "\t" << selected
          << "\n";
    }
    if (view) {
      fw::CPoint origin(0, 0);
      view->ClientToScreen(&origin);
      fw::CRect client;
      view->GetClientRect(&client);
      out << "view\t" << origin.x << "\t" << origin.y << "\t" << client.Width() << "\t"
          << client.Height() << "\n";
      const ColorRef page = ViewBuf_PageBackground(docs.front()->GetCurrentPage());
      out << "page\t" << (page & 0xFF) << "\t" << ((page >> 8) & 0xFF) << "\t"
          << ((page >> 16) & 0xFF) << "\n";
      out << "title\t" << view->GetParentFrame()->GetWindowText() << "\n";
      // The measurements: their type, value and box (view pixels).
      DocSketchScope scope(docs.front()->GetCurrentPage());
      for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next) {
        if (o->kind != kKindMeasurement) continue;
        const ValuePart& value = reinterpret_cast<MeasureObject*>(o)->value;
        const fw::CRect box = view->SketchRectToClient(o->bounds);
        out << "measure\t" << o->type << "\t" << value.defined << "\t"
            << QString::number(value.value, 'g', 17) << "\t" << box.left << "\t" << box.top << "\t"
            << box.right << "\t" << box.bottom << "\n";
      }
    }
  }
  // The visible part of the MDI area and the document windows in it,
  // bottom-most first, in the area's coordinates.
  if (QMdiArea* area = main->m_hWndMDIClient) {
    const QRect visible = area->viewport()->rect();
    out << "area\t" << visible.width() << "\t" << visible.height() << "\n";
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
      out << "window\t" << sub->x() << "\t" << sub->y() << "\t" << sub->width() << "\t"
          << sub->height() << "\t" << (sub->isVisible() ? 1 : 0) << "\t" << sub->windowTitle()
          << "\n";
    }
  }
}

// Watches for the main window's first exposure and for idle after paint.
class Probe : public QObject {
 public:
  explicit Probe(trv::CTrvApp* app) : m_app(app) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_mapped && event->type() == QEvent::Expose) {
      if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
        m_mapped = true;
        std::printf("mapped %.1f\n", SinceStart());
        std::fflush(stdout);
        QTimer::singleShot(0, [this] { WaitIdle(); });
      }
    }
    return false;
  }

 private:
  // Idle: no event waits and the program's idle work has stopped.
  void WaitIdle() {
    QCoreApplication::processEvents();
    // An open caption editor keeps the idle work going (its caret blinks).
    if (m_app && m_app->IsIdleScheduled() && !m_editing && ++m_rounds < 100000) {
      QTimer::singleShot(0, [this] { WaitIdle(); });
      return;
    }
    if (const char* arrange = std::getenv("TRV_PROBE_WINDOWS"); arrange && m_app && !m_arranged) {
      m_arranged = true;
      trv::CMainFrame* main = m_app->MainFrame();
      main->SendCommand(fw::ID_FILE_NEW);
      main->SendCommand(fw::ID_FILE_NEW);
      main->SendCommand(std::strcmp(arrange, "tile") == 0 ? fw::ID_WINDOW_TILE_HORZ
                                                          : fw::ID_WINDOW_CASCADE);
      // Painted now, not at the window system's next frame.
      main->m_hWnd->repaint();
      QTimer::singleShot(0, [this] { WaitIdle(); });
      return;
    }
    if (MeasureAngles() || Derive() || Hover() || Marquee() || EditCaption() || Preview()) return;
    std::printf("idle %.1f\n", SinceStart());
    std::fflush(stdout);
    if (m_app) {
      if (const char* report = std::getenv("TRV_PROBE_REPORT"))
        WriteReport(*m_app, QString::fromLocal8Bit(report));
    }
    if (const char* shot = std::getenv("TRV_PROBE_SHOT")) {
      QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG");
    }
    // The button the drag holds goes up before the program ends.
    if (m_marqueeStep > 0) m_pointer.Button(false);
    if (std::getenv("TRV_PROBE_EXIT") || std::getenv("TRV_PROBE_SHOT")) std::_Exit(0);
  }

  // With TRV_PROBE_PREVIEW: the print preview of the front view, once; the
  // shot is taken when it has drawn its sheets and the program is idle.
  bool Preview() {
    if (!std::getenv("TRV_PROBE_PREVIEW") || !m_app || m_previewed) return false;
    m_previewed = true;
    std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
    trv::CTRVView* view = docs.empty() ? nullptr : docs.front()->GetActiveView();
    if (!view) return false;
    view->OnFilePrintPreview();
    QTimer::singleShot(500, [this] { WaitIdle(); });
    return true;
  }

  // The angles scene's measurements, one a round: the vertex's neighbours
  // and itself selected (the vertex second), then Measure > Angle; then the
  // selection emptied. 1 while measuring (the probe then waits for idle
  // again).
  bool MeasureAngles() {
    if (!m_app || m_measured > 3 || !g_triangle[0]) return false;
    std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
    if (docs.empty()) return false;
    const int i = m_measured++;
    {
      DocSketchScope scope(docs.front()->GetCurrentPage());
      Sel_Clear();
      if (i < 3) {
        Sel_Add(g_triangle[(i + 2) % 3]);
        Sel_Add(g_triangle[i]);
        Sel_Add(g_triangle[(i + 1) % 3]);
      }
    }
    docs.front()->InvalidateViews(false, false, false);
    if (i < 3) {
      QAction* angle = MenuBarItem(m_app->MainFrame(), QString::fromUtf8("Γωνίας"));
      if (!angle || !angle->isEnabled()) {
        std::fprintf(stderr, "Measure > Angle is not there for vertex %d\n", i);
        m_measured = 4;
      } else {
        angle->trigger();
      }
    }
    QTimer::singleShot(0, [this] { WaitIdle(); });
    return true;
  }

  // The derivative scene's steps, one a round: f selected and Graph >
  // Derivative chosen from the menu bar; then the selection emptied, f and
  // its derivative plotted in the system, and where they are printed. 1
  // while working (the probe then waits for idle again).
  bool Derive() {
    if (!m_app || m_derived > 1 || !g_function) return false;
    std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
    if (docs.empty()) return false;
    const int step = m_derived++;
    if (step == 0) {
      {
        DocSketchScope scope(docs.front()->GetCurrentPage());
        Sel_Clear();
        Sel_Add(g_function);
      }
      QAction* derivative = MenuBarItem(m_app->MainFrame(), QString::fromUtf8("Παράγωγος"));
      if (!derivative || !derivative->isEnabled()) {
        std::fprintf(stderr, "Graph > Derivative is not there for f\n");
        m_derived = 2;
      } else {
        derivative->trigger();
      }
    } else {
      DocSketchScope scope(docs.front()->GetCurrentPage());
      Sel_Clear();
      SketchObject* derived = nullptr;
      for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next)
        if (o->type == kTypeDerivative && Obj_Parent(o, 0) == g_function) derived = o;
      if (!derived) std::fprintf(stderr, "no derivative of f\n");
      const ColorRef colours[2] = {0xC00000, 0x008000};  // blue, green
      SketchObject* functions[2] = {g_function, derived};
      for (int i = 0; i < 2 && functions[i]; ++i) {
        SketchObject* plot = MadeFrom(kTypeFunctionPlot, {functions[i], g_functionSystem});
        if (!plot) continue;
        plot->colour = colours[i];
        plot->lineWeight = 2;
        Locus_SetSampleCount(plot, 400);
        Obj_Recompute(plot, nullptr, 1);
      }
      const auto* c = Obj_KindRecord<CoordSysObject>(g_functionSystem);
      std::printf("plots %.17g %.17g %.17g\n", c->originX, c->originY, c->unitX);
      for (SketchObject* f : functions) {
        if (!f) continue;
        std::printf("caption %d %d %d %d\n", f->bounds.left, f->bounds.top, f->bounds.right,
                    f->bounds.bottom);
      }
      std::fflush(stdout);
    }
    docs.front()->InvalidateViews(false, false, false);
    QTimer::singleShot(0, [this] { WaitIdle(); });
    return true;
  }

  // With TRV_PROBE_HOVER: once idle, the pointer goes to the point of the
  // front view; then the probe waits (a bounded number of rounds) until the
  // status line shows what is under it, and for idle again. 1 while waiting.
  bool Hover() {
    const char* hover = std::getenv("TRV_PROBE_HOVER");
    if (!hover || !m_app || m_hovered > m_hoverRounds) return false;
    if (m_hovered == 0) {
      const QStringList xy = QString::fromLocal8Bit(hover).split(QLatin1Char(','));
      std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
      trv::CTRVView* view = docs.empty() ? nullptr : docs.front()->GetActiveView();
      if (!view || xy.size() != 2) return false;
      fw::CPoint at(xy[0].toInt(), xy[1].toInt());
      view->ClientToScreen(&at);
      QCursor::setPos(at.x, at.y);
    }
    const bool spoken = !m_app->MainFrame()->m_statusBar.GetPaneText(0).isEmpty();
    m_hovered = spoken ? m_hoverRounds + 1 : m_hovered + 1;
    QTimer::singleShot(spoken ? 0 : 1, [this] { WaitIdle(); });
    return true;
  }

  // With TRV_PROBE_MARQUEE: the real pointer goes to the first corner and
  // its button goes down; it moves to the second corner in four steps, each
  // once the program has seen the last (the band reaches it); then the
  // probe waits for idle. Each wait is a bounded number of rounds. 1 while
  // dragging.
  bool Marquee() {
    const char* corners = std::getenv("TRV_PROBE_MARQUEE");
    if (!corners || !m_app || m_marqueeStep > kMarqueeSteps) return false;
    std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
    trv::CTRVView* view = docs.empty() ? nullptr : docs.front()->GetActiveView();
    const QStringList xy = QString::fromLocal8Bit(corners).split(QLatin1Char(','));
    if (!view || xy.size() != 4 || !m_pointer.Ready()) {
      std::fprintf(stderr, "no view, no corners or no test extension for the pointer\n");
      return false;
    }
    const QPoint from(xy[0].toInt(), xy[1].toInt()), to(xy[2].toInt(), xy[3].toInt());
    auto screen = [view](QPoint client) {
      fw::CPoint at(client.x(), client.y());
      view->ClientToScreen(&at);
      return QPoint(at.x, at.y);
    };
    // Where the pointer is to be at this step, and whether the program has
    // seen it there.
    const QPoint at = from + (to - from) * m_marqueeStep / kMarqueeSteps;
    const QRect band = TrackedBand(view);
    const bool seen =
        m_marqueeStep == 0
            ? Mouse_GetTrackingState(nullptr) == kTrackMarquee
            : band == QRect(QPoint(std::min(from.x(), at.x()), std::min(from.y(), at.y())),
                            QPoint(std::max(from.x(), at.x()), std::max(from.y(), at.y())));
    if (!m_marqueeActed) {
      m_marqueeActed = true;
      m_marqueeRounds = 0;
      m_pointer.MoveTo(screen(at));
      if (m_marqueeStep == 0) m_pointer.Button(true);
    } else if (seen) {
      ++m_marqueeStep;
      m_marqueeActed = false;
    } else if (++m_marqueeRounds > kMarqueeRounds) {
      std::fprintf(stderr, "the program never saw the pointer's step %d\n", m_marqueeStep);
      m_marqueeStep = kMarqueeSteps + 1;
    }
    QTimer::singleShot(seen ? 0 : 1, [this] { WaitIdle(); });
    return true;
  }

  // The screen, once the view has painted what is pending, saved to the
  // file the variable names.
  static void ShotOfScreen(trv::CTRVView* view, const char* variable) {
    ViewBuf_RedrawDirty(1);
    view->m_hWnd->repaint();
    QCoreApplication::processEvents();
    if (const char* shot = std::getenv(variable))
      QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG");
  }

  static void PrintLine(const char* what, trv::CTRVView* view, ShortPoint a, ShortPoint b) {
    const fw::CRect r = view->SketchRectToClient(ShortRect{a.x, a.y, b.x, b.y});
    std::printf("%s %d %d %d %d\n", what, r.left, r.top, r.right, r.bottom);
    std::fflush(stdout);
  }

  // The steps of TRV_PROBE_EDIT; 1 while editing.
  bool EditCaption() {
    if (!std::getenv("TRV_PROBE_EDIT") || !m_app || !g_note || m_edited > 2) return false;
    std::vector<trv::CScribbleDoc*> docs = m_app->Documents();
    trv::CTRVView* view = docs.empty() ? nullptr : docs.front()->GetActiveView();
    if (!view) return false;
    Sketch* page = docs.front()->GetCurrentPage();
    const int step = m_edited++;
    DocSketchScope scope(page);
    TextEditor* editor = page->captionEditor;
    if (step == 0) {
      if (CapEdit_Begin(g_note, 0, 0) != 0 || !(editor = page->captionEditor)) {
        std::fprintf(stderr, "the text box cannot be edited\n");
        m_edited = 3;
        return false;
      }
      m_editing = true;
      const std::string greek = Cp1253_FromQString(QString::fromUtf8(" αβ "));
      TextEd_HandleKey(editor, kEdKeyEnd, 0);
      TextEd_InsertText(editor, greek.data(), static_cast<int32_t>(greek.size()));
      TextEd_HandleKey(editor, kEdKeyFraction, 0);
      TextEd_InsertText(editor, "1", 1);
      TextEd_HandleKey(editor, kEdKeyDown, 0);
      TextEd_InsertText(editor, "2", 1);
    } else if (step == 1 && editor) {
      TextEd_ShowCaret(editor);  // a fresh blink period for the shot
      ShotOfScreen(view, "TRV_PROBE_CARET_SHOT");
      PrintLine("caret", view, editor->caretTop, editor->caretBottom);
      // The first word, "Τρίγωνο", bold and red as the Text menu makes it.
      TextEd_SetSelection(editor, 0, 7);
      CapEdit_ToggleStyleField(kStyleBold, kStyleOn, 1);
      TextStyle red{};
      const ColorRef redColour = 0x0000FF;
      Win_ColorToStyleChannels(&redColour, &red.red, &red.green, &red.blue);
      CapEdit_ApplyStyle(&red, 0, 1);
    } else if (step == 2 && editor) {
      ShotOfScreen(view, "TRV_PROBE_SELECTION_SHOT");
      ShortPoint top{}, bottom{}, endTop{}, endBottom{};
      Markup_CaretRect(editor->tree, &editor->port, editor->selStart, &top, &bottom);
      Markup_CaretRect(editor->tree, &editor->port, editor->selEnd, &endTop, &endBottom);
      PrintLine("selection", view, top, ShortPoint{endBottom.x, bottom.y});
      CapEdit_End(editor, 1);
      m_editing = false;
    }
    // No repaint is asked for: what the editor invalidates is what shows.
    QTimer::singleShot(0, [this] { WaitIdle(); });
    return true;
  }

  trv::CTrvApp* m_app;
  int m_edited = 0;
  bool m_editing = false;
  RealPointer m_pointer;
  static constexpr int kMarqueeSteps = 4;
  static constexpr int kMarqueeRounds = 5000;
  int m_marqueeStep = 0;
  bool m_marqueeActed = false;
  int m_marqueeRounds = 0;
  bool m_mapped = false;
  bool m_arranged = false;
  bool m_previewed = false;
  int m_measured = 0;
  int m_derived = 0;
  int m_rounds = 0;
  int m_hovered = 0;
  const int m_hoverRounds = 5000;
};

// Two running copies and the system clipboard: TRV_PROBE=clipcopy builds
// the scene, selects all of it, copies it and stays until the file
// TRV_PROBE_DONE exists; TRV_PROBE=clippaste waits until the clipboard
// holds a construction, pastes it into its empty page and writes the kinds
// of its objects, one line, into TRV_PROBE_KINDS, then makes the DONE file.
// clipcopy writes the kinds it copied into TRV_PROBE_KINDS too.
void WriteKinds(Sketch* page) {
  const char* path = std::getenv("TRV_PROBE_KINDS");
  if (!path) return;
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
  QTextStream out(&file);
  for (SketchObject* o = page->firstObject; o; o = o->next) out << o->kind << ' ';
  out << '\n';
}

void RunClipboardPeer(bool copy, trv::CScribbleDoc* doc) {
  Sketch* page = doc->GetCurrentPage();
  const QString done =
      QString::fromLocal8Bit(std::getenv("TRV_PROBE_DONE") ? std::getenv("TRV_PROBE_DONE") : "");
  if (copy) {
    BuildScene();
    Sel_Clear();
    for (SketchObject* o = page->firstObject; o; o = o->next) Sel_Add(o);
    EditCmd_Copy(0);
    WriteKinds(page);
  }
  // A generous cap, not a timing: 3000 rounds of 20 ms.
  auto* timer = new QTimer(qApp);
  auto rounds = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [copy, page, done, rounds] {
    if (++*rounds > 3000) std::_Exit(2);
    if (copy) {
      if (QFile::exists(done)) std::_Exit(0);
      return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(trv::kMimeScriptFormat)) return;
    DocSketchScope scope(page);
    int32_t flags[kHostClipFormatCount];
    Host_GetClipboardFormats(flags);
    EditCmd_SetClipboardState(flags);
    const int32_t pasted = EditCmd_Paste(0);
    WriteKinds(page);
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    std::_Exit(pasted ? 0 : 3);
  });
  timer->start(20);
}

}  // namespace

int main(int argc, char** argv) {
  T0Ms();
  const QString what =
      QString::fromLocal8Bit(std::getenv("TRV_PROBE") ? std::getenv("TRV_PROBE") : "");
  if (what == QStringLiteral("bare")) {
    QApplication qapp(argc, argv);
    Probe probe(nullptr);
    qapp.installEventFilter(&probe);
    QMainWindow window;
    window.resize(800, 600);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.show();
    return qapp.exec();
  }
  trv::CTrvApp app;
  app.m_singleInstance = false;
  app.m_showSplash = false;
  Probe probe(&app);
  app.m_startHook = [&what, &probe](trv::CTrvApp& a) {
    qApp->installEventFilter(&probe);
    std::vector<trv::CScribbleDoc*> docs = a.Documents();
    if (docs.empty()) return;
    DocSketchScope scope(docs.front()->GetCurrentPage());
    if (what.startsWith(QStringLiteral("clip"))) {
      RunClipboardPeer(what == QStringLiteral("clipcopy"), docs.front());
      return;
    }
    if (what == QStringLiteral("scene")) {
      BuildScene();
      // A second page, so that the page tabs show.
      void* second = nullptr;
      Doc_AddNewPage(docs.front()->Container(), &second, 1, docs.front()->Host());
    } else if (what == QStringLiteral("loci")) {
      BuildLoci();
    } else if (what == QStringLiteral("angles")) {
      BuildTriangle();
    } else if (what == QStringLiteral("captions")) {
      BuildCaptions();
    } else if (what == QStringLiteral("tables")) {
      BuildTables();
    } else if (what == QStringLiteral("derivative")) {
      BuildDerivative();
    } else if (what.startsWith(QStringLiteral("coords:"))) {
      BuildCoordScene(what.mid(7) == QStringLiteral("polar"));
    } else if (what == QStringLiteral("printing")) {
      BuildPrinting();
    } else if (what == QStringLiteral("iterations")) {
      BuildIterations();
    } else if (what.startsWith(QStringLiteral("chain:"))) {
      BuildChain(what.mid(6).toInt());
    }
    std::printf("built %.1f\n", SinceStart());
    if (const char* save = std::getenv("TRV_PROBE_SAVE")) {
      // Only writes the document and ends.
      std::_Exit(DocFile_SaveFile(save, docs.front()->Container(), 0) == 0 ? 0 : 1);
    }
    docs.front()->RebuildPageTabs();
    docs.front()->UpdateWindowTitles();
    docs.front()->InvalidateViews(false, false, false);
  };
  return fw::AfxWinMain(app, argc, argv);
}
