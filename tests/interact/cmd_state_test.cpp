// Command states of every menu row for a dozen selections. The expected
// label, variant, enabled state, executor and argument of each row were
// worked out by hand from the rule lists and the evaluators' descriptions,
// not from the rule-program table: a row not named for a selection shows
// what it shows with nothing selected.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/interact/cmd_fixture.h"

namespace {

// The top bit alone. The value does not fit a positive int32_t, hence the unsigned literal and the
// cast. Rows 59 and 92 combine it with low bits, so one argument carries a flag and a small
// number.
constexpr int32_t kPopupEmpty = static_cast<int32_t>(0x80000000u);
constexpr int32_t kPopupObject = 0x40000000;

// For a disabled row whose variant, executor and argument are zero too. Some rows keep an executor
// while disabled, such as row 17 with executor 8, and those are written out in braces.
constexpr RowState D(int32_t label) {
  return {label, 0, 0, 0, 0};
}
// The parameters are not in the order of the fields: variant comes last, so that it can be left
// out, while RowState has it second. E(23, 3, 0, 1) is the state {23, 1, 1, 3, 0}.
constexpr RowState E(int32_t label, int32_t executor, int32_t argument, int32_t variant = 0) {
  return {label, variant, 1, executor, argument};
}

// A page with nothing selected.
// clang-format off
const RowState kEmpty[kCommandRowCount] = {
    D(21), D(4), D(19), D(11), D(2), D(0), D(10), D(6), D(7), D(13),    // 0..9
    D(24), D(25), D(26), D(27), D(28),                                  // 10..14
    E(39, 6, 15), E(40, 7, 16), {42, 0, 0, 8, 0}, E(43, 8, 1),          // 15..18
    D(45), D(46), {48, 0, 0, 11, 0}, E(49, 12, 22),                     // 19..22
    {50, 0, 0, 13, 0}, {52, 0, 0, 13, 1}, D(54),                        // 23..25
    D(62), D(64), D(66), D(67), D(68), E(70, 22, 31),                   // 26..31
    D(71), D(72), D(73), D(74), D(75), D(76), D(77), D(78), D(79),      // 32..40
    D(80), D(81), E(82, 39, kPopupEmpty), D(83), D(84),                 // 41..45
    E(86, 23, 1), D(93), D(94), D(95), D(96), D(97),                    // 46..51
    E(146, 25, 52), D(147), E(98, 26, 0), D(99),                        // 52..55
    E(100, 27, 0), {104, 0, 0, 28, 0},                                  // 56, 57
    E(105, 29, kPopupEmpty), E(109, 39, kPopupEmpty | 5),               // 58, 59
    E(110, 30, 0), E(111, 30, 1), E(112, 30, 2),                        // 60..62
    D(117), D(119), {121, 0, 0, 31, 0}, D(122), D(128),                 // 63..67
    D(32), D(29), D(33), D(35), D(37), D(34),                           // 68..73
    E(126, 35, 0), D(134), E(135, 37, 1), D(132), D(133), D(137), D(73),  // 74..80
    {139, 0, 0, 38, 0}, {140, 0, 0, 38, 1}, {141, 0, 0, 38, 2},         // 81..83
    D(142), E(186, 43, 1), D(75), E(152, 45, 0), D(153), D(156), D(157),  // 84..90
    E(154, 48, 1), E(160, 39, kPopupEmpty | 1),                         // 91, 92
    E(164, 41, 93), E(165, 58, 94), E(166, 57, 95), E(167, 56, 96),     // 93..96
    D(168), D(169), {170, 0, 0, 54, 0}, D(180),                         // 97..100
    D(171), D(172), D(173), D(175), D(185), D(191), D(192),             // 101..107
    E(193, 59, 108), D(199), D(194), D(195), D(196),                    // 108..112
};
// clang-format on

using Rows = std::map<int32_t, RowState>;

// What every selection of points (and of nothing but free points) offers.
Rows PointRows() {
  // Holds the fifteen rows of GeometricRows with the same states and adds 44, 68, 77, 78 and 104.
  // A change to a shared row has to be made in both lists.
  return {
      {10, E(24, 4, 0)},     {11, E(25, 4, 1)},       {12, E(26, 4, 2)},
      {13, E(27, 4, 3)},     {20, E(47, 10, 0, 1)},   {26, E(63, 18, kPopupObject, 1)},
      {27, E(65, 19, 0, 1)}, {30, E(69, 21, 0, 1)},   {44, E(83, 0, 0x61)},
      {49, E(95, 25, 0)},    {50, E(96, 25, 2)},      {68, E(32, 5, 0)},
      {77, E(132, 0, 0x54)}, {78, E(133, 0, 0x59)},   {90, E(157, 47, 0)},
      {97, E(168, 52, 0)},   {98, E(169, 53, 0)},     {100, E(179, 21, 0, 1)},
      {104, E(175, 60, 0)},  {109, E(198, 64, 0, 1)},
  };
}

// What every non-empty selection of geometric objects offers, besides the
// transformations, which need points and paths only.
Rows GeometricRows() {
  return {
      {10, E(24, 4, 0)},     {11, E(25, 4, 1)},       {12, E(26, 4, 2)},
      {13, E(27, 4, 3)},     {20, E(47, 10, 0, 1)},   {26, E(63, 18, kPopupObject, 1)},
      {27, E(65, 19, 0, 1)}, {30, E(69, 21, 0, 1)},   {49, E(95, 25, 0)},
      {50, E(96, 25, 2)},    {90, E(157, 47, 0)},     {97, E(168, 52, 0)},
      {98, E(169, 53, 0)},   {100, E(179, 21, 0, 1)}, {109, E(198, 64, 0, 1)},
  };
}

// Entries of more win: assignment replaces a row that base already has, where insert would keep
// the old one. With Shift held, for example, row 90 goes from argument 0 to 1 this way. base is a
// copy, so the caller's map stays as it was.
Rows With(Rows base, const Rows& more) {
  for (const auto& [row, state] : more) base[row] = state;
  return base;
}

// The line weights of a selection of thin stroked objects.
const Rows kThinLines = {{81, E(139, 38, 0)}, {82, E(140, 38, 1, 8)}, {83, E(141, 38, 2)}};

class CommandStateTest : public CommandTest {
 protected:
  // Checks the whole table and not just the rows given: a row left out of differences has to equal
  // kEmpty, so a row wrongly switched on fails as surely as one wrongly switched off. It refreshes
  // first, so the selection, the Shift state and the current sketch have to be set before the
  // call.
  void Expect(const Rows& differences) {
    Refresh();
    for (int32_t row = 0; row < kCommandRowCount; ++row) {
      const auto it = differences.find(row);
      const RowState expected = it == differences.end() ? kEmpty[row] : it->second;
      EXPECT_EQ(State(row), expected) << "row " << row;
    }
  }

  SketchObject* SegmentOf(double x1, double y1, double x2, double y2) {
    return Make(kTypeSegment, {Point(x1, y1), Point(x2, y2)});
  }
};

TEST_F(CommandStateTest, NothingSelected) {
  Expect({});
}

TEST_F(CommandStateTest, OnePoint) {
  SketchObject* p = Point(10, 10);
  Select({p});
  // In these tests row 54 takes its label and argument from what is selected: label 113 for a
  // point, 115 for a segment, 114 for a circle. Row 67 is labelled 129 for a single object and 128
  // for several, and row 75 is on for a single object.
  Expect(With(PointRows(), {{14, E(32, 5, 0)},
                            {53, E(147, 25, 4)},
                            {54, E(113, 26, 1)},
                            {67, E(129, 34, 1)},
                            {75, E(134, 36, 0)}}));
}

TEST_F(CommandStateTest, TwoPointsApart) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  Select({a, b});
  // Row 14 repeats the state of one of rows 68 to 73, here 73, and row 79 repeats row 33. When the
  // expected state of one of them changes, its copy has to change too.
  Expect(With(PointRows(), {{3, E(11, 1, 2)},
                            {7, E(6, 0, 0x0D)},
                            {14, E(34, 5, 3)},
                            {25, E(58, 15, 0)},
                            {33, E(72, 0, 0x5F)},
                            {51, E(97, 25, 3)},
                            {63, E(117, 1, 0x43)},
                            {64, E(119, 1, 0x44)},
                            {67, E(128, 34, 1)},
                            {73, E(34, 5, 3)},
                            {79, E(72, 0, 0x5F)},
                            {106, E(191, 0, 0x81)}}));
}

// Segment, line, ray and circle by centre and point stay disabled.
TEST_F(CommandStateTest, TwoPointsAtOnePlace) {
  SketchObject* a = Point(5, 5);
  SketchObject* b = Point(5, 5);
  Select({a, b});
  // Compared with two points apart, rows 3, 7, 63 and 64 are absent, so they must show their
  // disabled state from kEmpty. The rest of the list is the same: those rows do not depend on the
  // points being apart.
  Expect(With(PointRows(), {{14, E(34, 5, 3)},
                            {25, E(58, 15, 0)},
                            {33, E(72, 0, 0x5F)},
                            {51, E(97, 25, 3)},
                            {67, E(128, 34, 1)},
                            {73, E(34, 5, 3)},
                            {79, E(72, 0, 0x5F)},
                            {106, E(191, 0, 0x81)}}));
}

TEST_F(CommandStateTest, OneSegment) {
  SketchObject* s = SegmentOf(0, 0, 40, 0);
  Select({s});
  Expect(With(GeometricRows(), {{0, E(22, 3, 0, 1)},
                                {1, E(4, 0, 0x0A)},
                                {14, E(29, 5, 1)},
                                {32, E(71, 0, 0x2C)},
                                {40, E(79, 0, 0x4C)},
                                {47, E(93, 24, 0)},
                                {54, E(115, 26, 2)},
                                {67, E(129, 34, 1)},
                                {69, E(29, 5, 1)},
                                {75, E(134, 36, 0)},
                                {79, E(71, 0, 0x2C)},
                                {81, E(139, 38, 0)},
                                {82, E(140, 38, 1, 8)},
                                {83, E(141, 38, 2)},
                                {107, E(192, 0, 0x84)}}));
}

TEST_F(CommandStateTest, ThreePointsOfATriangle) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* c = Point(10, 70);
  Select({a, b, c});
  // With three points, rows 3, 63 and 64 move to the labels 12, 118 and 120 but keep executor and
  // argument, so the same command serves both counts. Row 14 now repeats row 70, although row 73
  // is on as well.
  Expect(With(PointRows(), {{3, E(12, 1, 2)},
                            {6, E(10, 0, 0x23)},
                            {9, E(125, 0, 0x25, 7)},
                            {14, E(33, 5, 6)},
                            {36, E(75, 0, 0x39)},
                            {63, E(118, 1, 0x43)},
                            {64, E(120, 1, 0x44)},
                            {67, E(128, 34, 1)},
                            {70, E(33, 5, 6)},
                            {73, E(34, 5, 3)},
                            {86, E(75, 0, 0x39)},
                            {102, E(172, 0, 0x79)}}));
}

// The second selected lies between the others: no angle bisector, no arc
// through the three; a ratio of three points instead.
TEST_F(CommandStateTest, ThreePointsOnALineTheSecondBetween) {
  // The order of selection matters: b = (5,0) lies between a and c and is selected second.
  // Compared with the triangle, rows 6 and 102 go off, rows 42 and 71 come on, and row 14 follows
  // 71 instead of 70.
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(5, 0);
  SketchObject* c = Point(10, 0);
  Select({a, b, c});
  Expect(With(PointRows(), {{3, E(12, 1, 2)},
                            {9, E(125, 0, 0x25, 7)},
                            {14, E(31, 5, 0x0F)},
                            {36, E(75, 0, 0x39)},
                            {42, E(81, 0, 0x52)},
                            {63, E(118, 1, 0x43)},
                            {64, E(120, 1, 0x44)},
                            {67, E(128, 34, 1)},
                            {70, E(33, 5, 6)},
                            {71, E(31, 5, 0x0F)},
                            {73, E(34, 5, 3)},
                            {86, E(75, 0, 0x39)}}));
}

TEST_F(CommandStateTest, APointAndASegment) {
  SketchObject* s = SegmentOf(0, 0, 40, 0);
  SketchObject* p = Point(10, 30);
  Select({p, s});
  Rows rows = With(GeometricRows(), kThinLines);
  // Rows 4, 5 and 8 show the labels 2, 0 and 7 here; with a second segment they become 3, 1 and 9
  // with the same arguments. Row 33 has label 72 as for two points, but argument 0x2F in place of
  // 0x5F.
  rows = With(rows, {{4, E(2, 0, 0x19)},
                     {5, E(0, 0, 0)},
                     {8, E(7, 0, 0x0F)},
                     {14, E(32, 5, 0)},
                     {25, E(57, 15, 1, 6)},
                     {33, E(72, 0, 0x2F)},
                     {47, E(93, 24, 0)},
                     {54, E(115, 26, 3)},
                     {67, E(128, 34, 1)},
                     {68, E(32, 5, 0)},
                     {69, E(29, 5, 1)},
                     {79, E(72, 0, 0x2F)}});
  Expect(rows);
}

TEST_F(CommandStateTest, ALineAndACircleThatMeetTwice) {
  SketchObject* line = Make(kTypeLine, {Point(-100, 0), Point(100, 0)});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  Select({line, circle});
  Rows rows = With(GeometricRows(), kThinLines);
  rows = With(rows, {{0, E(23, 3, 0, 1)},
                     {2, E(20, 2, 0)},
                     {14, E(29, 5, 1)},
                     {45, E(85, 40, 0)},
                     {47, E(93, 24, 0)},
                     {67, E(128, 34, 1)},
                     {69, E(29, 5, 1)}});
  Expect(rows);
}

TEST_F(CommandStateTest, TwoCircles) {
  // The centres are 40 apart and both radii are 30. As 40 lies between 0 and 30 + 30 = 60, the
  // circles cross at two points and row 2 is on.
  SketchObject* a = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  SketchObject* b = Make(kTypeCircleByCentreAndPoint, {Point(40, 0), Point(70, 0)});
  Select({a, b});
  Rows rows = With(GeometricRows(), kThinLines);
  rows = With(rows, {{0, E(23, 3, 0, 1)},
                     {2, E(20, 2, 0)},
                     {9, E(16, 0, 0x29)},
                     {35, E(74, 0, 0x36)},
                     {37, E(76, 0, 0x3B)},
                     {41, E(80, 0, 0x4F)},
                     {45, E(85, 40, 0)},
                     {47, E(93, 24, 0)},
                     {67, E(128, 34, 1)},
                     {79, E(80, 0, 0x4F)},
                     {80, E(74, 0, 0x36)}});
  Expect(rows);
}

TEST_F(CommandStateTest, OneCircle) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  Select({circle});
  Rows rows = With(GeometricRows(), kThinLines);
  // Compared with two circles, rows 0, 9 and 45 have the labels 22, 15 and 84 instead of 23, 16
  // and 85, and row 2 is off, as there is nothing to intersect. Rows 79 and 80 repeat 41 and 35 in
  // both cases.
  rows = With(rows, {{0, E(22, 3, 0, 1)},
                     {9, E(15, 0, 0x29)},
                     {35, E(74, 0, 0x36)},
                     {37, E(76, 0, 0x3B)},
                     {41, E(80, 0, 0x4F)},
                     {45, E(84, 40, 0)},
                     {47, E(93, 24, 0)},
                     {54, E(114, 26, 8)},
                     {67, E(129, 34, 1)},
                     {75, E(134, 36, 0)},
                     {79, E(80, 0, 0x4F)},
                     {80, E(74, 0, 0x36)}});
  Expect(rows);
}

// One point and two segments: two circles centred at the point; the
// deferred locus check is asked for.
TEST_F(CommandStateTest, APointAndTwoSegments) {
  SketchObject* s = SegmentOf(0, 0, 40, 0);
  SketchObject* t = SegmentOf(0, 10, 20, 10);
  SketchObject* p = Point(100, 100);
  Select({p, s, t});
  Rows rows = With(GeometricRows(), kThinLines);
  // Rows 25, 33 and 79, on for a point and one segment, are off with two segments, while rows 19
  // and 71 come on. Row 14 still repeats row 68, though 69 and 71 are on as well.
  rows = With(rows, {{4, E(3, 0, 0x19)},
                     {5, E(1, 0, 0)},
                     {8, E(9, 0, 0x0F)},
                     {14, E(32, 5, 0)},
                     {19, E(45, 9, 0)},
                     {47, E(93, 24, 0)},
                     {54, E(116, 26, 7)},
                     {67, E(128, 34, 1)},
                     {68, E(32, 5, 0)},
                     {69, E(29, 5, 1)},
                     {71, E(30, 5, 0x0C)}});
  Expect(rows);
}

// With Shift held the Undo item offers Undo All, Save As the web page and
// the line weights change only the selection.
TEST_F(CommandStateTest, OneSegmentWithShiftAndAnUndoStep) {
  // The last argument makes the creation an undo step, which the next line checks; the Undo row is
  // expected to be enabled below and depends on it.
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)}, 0, 1);
  ASSERT_NE(sketch->undoNewestDone, nullptr);
  Select({s});
  CmdState_SetShiftState(1);
  // Shift shows up as bits in some arguments: 0x200 in rows 23 and 24, and 0x80 in the line
  // weights, where 0x81 is 0x80 | 1. Rows 24 and 104 change their label although they stay
  // disabled.
  Rows rows = With(GeometricRows(), {{0, E(22, 3, 0, 1)},
                                     {1, E(4, 0, 0x0A)},
                                     {14, E(29, 5, 1)},
                                     {17, E(42, 8, 0)},
                                     {18, E(44, 8, 2)},
                                     {23, E(148, 13, 0x200)},
                                     {24, {149, 0, 0, 13, 0x201}},
                                     {32, E(71, 0, 0x2C)},
                                     {40, E(79, 0, 0x4C)},
                                     {47, E(93, 24, 0)},
                                     {54, E(115, 26, 2)},
                                     {56, E(102, 27, 2)},
                                     {67, E(129, 34, 1)},
                                     {69, E(29, 5, 1)},
                                     {74, E(127, 35, 1)},
                                     {75, E(134, 36, 0)},
                                     {79, E(71, 0, 0x2C)},
                                     {81, E(139, 38, 0x80)},
                                     {82, E(140, 38, 0x81, 8)},
                                     {83, E(141, 38, 0x82)},
                                     {87, E(151, 45, 0)},
                                     {90, E(157, 47, 1)},
                                     {104, D(176)},
                                     {107, E(192, 0, 0x84)}});
  Expect(rows);
}

// Without a current sketch every rule row shows its default label disabled,
// except the Motion Controller row, which is evaluated as usual.
TEST_F(CommandStateTest, NoSketch) {
  Doc_SetCurrentSketch(nullptr, nullptr);
  Doc_ActivateSketch();
  Rows rows;
  for (int32_t row = 0; row < kCommandRowCount; ++row) {
    RowState s = kEmpty[row];
    s.enabled = 0;
    rows[row] = s;
  }
  rows[17] = {42, 0, 0, 8, 0};
  rows[18] = {43, 0, 0, 8, 1};
  rows[23] = {50, 0, 0, 0, 0};  // no sketch: no executor
  rows[24] = {52, 0, 0, 0, 0};
  // These rows work without a sketch. They are enabled in kEmpty too, so setting the flag again
  // gives them exactly that state. The first loop has filled the whole map, so the index creates
  // no new entry here.
  for (int32_t row : {15, 16, 22, 31, 76, 85, 91}) rows[row].enabled = 1;
  Expect(rows);
}

}  // namespace

namespace {

// Two straights: the intersection row needs them to meet within their
// extents, and then builds the point through construct program 39.
TEST_F(CommandStateTest, TwoStraightsIntersectOnlyWhereTheyMeet) {
  // t lies on y = x + 10 and would reach y = 0 at x = -10, outside both segments, whose x runs
  // from 0 to 40. The row is therefore off.
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* t = Make(kTypeSegment, {Point(0, 10), Point(40, 50)});
  Select({s, t});
  Refresh();
  EXPECT_EQ(State(2), D(19));
  // Lines through the same coordinates have no ends, so their meeting point (-10,0) counts. The
  // label stays 19; the row becomes enabled and gets its executor and argument.
  SketchObject* l = Make(kTypeLine, {Point(0, 0), Point(40, 0)});
  SketchObject* m = Make(kTypeLine, {Point(0, 10), Point(40, 50)});
  Select({l, m});
  Refresh();
  EXPECT_EQ(State(2), E(19, kExecConstruct, 39));
}

}  // namespace
