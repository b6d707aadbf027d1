// The settings of animate buttons: a new button's targets and defaults,
// the stored settings applied to the motions it starts, and the Animation
// page's model (which fields a target offers, loading and storing them,
// the range and amount rules).
#include "interact/anim_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/geom_packed.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "interact/anim.h"
#include "interact/motion.h"
#include "measure/parameters.h"
#include "tests/interact/motion_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Holds one page together with the two lists it works on, one entry per target and one settings
// record per target, matched by position. In a record, word 0 holds flags, unit and direction,
// word 1 the speed or the amount of change, word 2 the seconds, and words 3 and 4 the range.
class AnimSettingsTest : public MotionTest {
 protected:
  static SketchObject* Parameter(int32_t cls, double value, const ParamAnimationRange& range) {
    // The settings as the records keep them: internal units.
    SketchObject* p = calc_test::Parameter(cls, value, range, true);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Links the objects through their scratch field, the form Anim_MotionsForButton takes them in.
  // The last one gets null; an empty vector gives null.
  static SketchObject* Chain(std::vector<SketchObject*> objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i]->scratch = i + 1 < objects.size() ? objects[i + 1] : nullptr;
    }
    return objects.empty() ? nullptr : objects[0];
  }
  // Puts the unlinked marker back into each object. The next pointer has to be read before the
  // field is overwritten.
  static void Unchain(SketchObject* first) {
    while (first) {
      SketchObject* next = first->scratch;
      first->scratch = kObjUnlinked;
      first = next;
    }
  }
  // Copies record i out of the flat word list; record 1 begins at word 8. Being a copy, it does
  // not follow later changes and must be read again after an exchange.
  static std::vector<uint32_t> Record(ObjList list, int32_t i) {
    std::vector<uint32_t> out;
    for (int32_t w = 0; w < kAnimSettingsWords; ++w)
      out.push_back(ObjList_GetWord(list, i * 8 + w));
    return out;
  }
  // A page over one record per target.
  void OpenPage(std::vector<SketchObject*> targetObjects,
                std::vector<std::vector<uint32_t>> records) {
    // Appends to whatever the lists already hold, so a test that opens a second page frees both
    // lists first.
    for (SketchObject* t : targetObjects) ASSERT_TRUE(ObjList_Append(&targets, t));
    for (const auto& r : records)
      for (uint32_t w : r) ASSERT_TRUE(ObjList_AppendWord(&settings, w));
    // Comes after the appends, because they take the list handles by address and may change them,
    // while the page receives them by value.
    Anim_InitPage(&page, settings, targets);
    // The first exchange loads the fields of the first target and reports 1, the answer that asks
    // for the page to be reloaded.
    EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  }
  // The lists are released while the base fixture is still set up.
  void TearDown() override {
    ObjList_Free(&targets);
    ObjList_Free(&settings);
    MotionTest::TearDown();
  }
  static std::vector<uint32_t> Defaults() {
    std::vector<uint32_t> s(kAnimSettingsWords);
    Anim_DefaultSettings(s.data());
    return s;
  }
  int32_t Caps() const { return page.fields[kAnimFieldCaps].value.i; }
  // Bit 1 means shown and bit 0 enabled: 3 is usable, 2 shown but disabled, 0 hidden.
  int32_t StateOf(int32_t field) const { return page.fields[field].flags; }
  // Shifts an unsigned 1, because bit 31 is among those used and does not fit a shifted signed
  // int.
  static constexpr int32_t B(int32_t n) { return static_cast<int32_t>(1u << n); }

  ObjList targets = 0;
  ObjList settings = 0;
  AnimPage page{};
};

TEST_F(AnimSettingsTest, DefaultsAndPresets) {
  const std::vector<uint32_t> s = Defaults();
  EXPECT_EQ(s[0], 0u);
  // 3 and 100 are exact as 32-bit floats, so they can be compared without a tolerance.
  EXPECT_EQ(Geom_UnpackFloat32(s[1]), 3.0);
  EXPECT_EQ(Geom_UnpackFloat32(s[4]), 100.0);
  EXPECT_EQ(Anim_SpeedPresetIndex(Geom_PackFloat32(1)), 0);
  EXPECT_EQ(Anim_SpeedPresetIndex(Geom_PackFloat32(3)), 1);
  EXPECT_EQ(Anim_SpeedPresetIndex(Geom_PackFloat32(5)), 2);
  // A speed that is none of 1, 3 and 5 gives index 3, the "other" choice.
  EXPECT_EQ(Anim_SpeedPresetIndex(Geom_PackFloat32(4)), 3);
}

// A free point and a point on a segment (back and forth) give two targets
// with default settings; a parameter's record comes from its own settings.
TEST_F(AnimSettingsTest, ANewButtonGetsOneTargetPerMotion) {
  SketchObject* free = Point(10, 10);
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  SketchObject* first = Chain({free, on});
  ASSERT_EQ(Anim_MotionsForButton(first, &targets, &settings), 1);
  // Undone straight after the call, so that the scratch links do not stay behind in the objects.
  Unchain(first);
  uint16_t n = 0;
  ObjList_GetCount(targets, &n);
  ASSERT_EQ(n, 2u);
  // The order of the targets is not promised, so each record is found through the position of its
  // object.
  const int32_t onAt = ObjList_IndexOf(targets, on);
  ASSERT_GE(onAt, 0);
  std::vector<uint32_t> bouncing = Defaults();
  // The point on the segment differs from the defaults only in its direction bits.
  bouncing[0] = static_cast<uint32_t>(kAnimBackAndForth) << kAnimDirectionShift;
  EXPECT_EQ(Record(settings, onAt), bouncing);
  EXPECT_EQ(Record(settings, ObjList_IndexOf(targets, free)), Defaults());
  EXPECT_EQ(MotionCount(), 0);  // nothing started

  ObjList t2 = 0, s2 = 0;
  // An empty selection returns 0 and leaves both handles untouched at 0.
  EXPECT_EQ(Anim_MotionsForButton(nullptr, &t2, &s2), 0);
  EXPECT_EQ(t2, 0u);
  EXPECT_EQ(s2, 0u);

  // In order: from 2 to 8, by 0.5, in 2 seconds. The 0 just before the direction asks for steps
  // instead of a continuous change, which is why kAnimDiscrete is expected below.
  const ParamAnimationRange range{2, 8, 0.5, 2, 1, 0, kAnimBackward};
  SketchObject* angle = Parameter(kClassAngleParameter, 3, range);
  std::vector<uint32_t> p(kAnimSettingsWords);
  Anim_SettingsFromParameter(p.data(), angle);
  EXPECT_EQ(p[0], kAnimDiscrete | (kAnimUnitAngle << kAnimUnitShift) |
                      (static_cast<uint32_t>(kAnimBackward) << kAnimDirectionShift));
  EXPECT_EQ(Geom_UnpackFloat32(p[3]), 2.0);
  EXPECT_EQ(Geom_UnpackFloat32(p[4]), 8.0);
  EXPECT_EQ(Geom_UnpackFloat32(p[1]), 0.5);
  EXPECT_EQ(Geom_UnpackFloat32(p[2]), 2.0);
}

// Stored settings turn a path motion around, make it a random jump, change
// a walk's speed and set a parameter's sweep.
TEST_F(AnimSettingsTest, StoredSettingsShapeTheMotions) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  // Three speed units, the same speed as the default record.
  const double unit = Motion_SpeedUnit() * 3;
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t type;
    int32_t backward;
  };
  // The direction field counts 0 forward, 1 backward, 2 back and forth, 3 random.
  for (const Case& c : {Case{"backward", 1u << kAnimDirectionShift, kMotionAlongPath, 1},
                        Case{"forward", 0, kMotionAlongPath, 0},
                        Case{"random", 3u << kAnimDirectionShift, kMotionRandomOnPath, 0}}) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, since applying the settings can change the motion's type as well as
    // its direction.
    Motion* m = Motion_Create(on, ab, kMotionAlongPath, kMotionLoop, 1, &unit);
    ASSERT_NE(m, nullptr);
    std::vector<uint32_t> s = Defaults();
    s[0] = c.flags;
    s[1] = Geom_PackFloat32(5);
    Anim_ApplySettings(s.data(), m);
    EXPECT_EQ(m->type, c.type);
    // The path data has a meaning only while the motion still runs along the path, so it is not
    // read after the change to a random jump.
    if (c.type == kMotionAlongPath) EXPECT_EQ(m->data.path.backward, c.backward);
    Motion_Free(m);
  }

  SketchObject* free = Point(0, 0);
  Motion* walk = Motion_Create(free, nullptr, kMotionRandomWalk, 1, 1, &unit);
  std::vector<uint32_t> s = Defaults();
  s[1] = Geom_PackFloat32(5);
  Anim_ApplySettings(s.data(), walk);
  // The record holds a factor, not a speed: 5 is multiplied by the speed unit.
  EXPECT_DOUBLE_EQ(walk->data.walk.speed, 5 * Motion_SpeedUnit());
  Motion_Free(walk);

  const ParamAnimationRange range{0, 1, 1, 1, 1, 1, kAnimForward};
  SketchObject* value = Parameter(kClassParameter, 0, range);
  const double one = 1;
  Motion* sweep = Motion_Create(value, nullptr, kMotionParameter, 0, 1, &one);
  s = Defaults();
  // Direction 2 is back and forth; the discrete bit must turn the continuous flag off.
  s[0] = kAnimDiscrete | (2u << kAnimDirectionShift);
  s[1] = Geom_PackFloat32(2);
  s[2] = Geom_PackFloat32(0.5);
  s[3] = Geom_PackFloat32(-4);
  s[4] = Geom_PackFloat32(4);
  Anim_ApplySettings(s.data(), sweep);
  EXPECT_EQ(sweep->data.param.continuous, 0);
  EXPECT_EQ(sweep->data.param.mode, kMotionBackAndForth);
  EXPECT_EQ(sweep->data.param.lo, -4);
  EXPECT_EQ(sweep->data.param.hi, 4);
  // Half a second in the record becomes 500 milliseconds in the motion.
  EXPECT_EQ(sweep->data.param.intervalMs, 500);
  Motion_Free(sweep);
}

// Motion i takes the record of target i when the target is there, else of
// the first position holding it.
TEST_F(AnimSettingsTest, ButtonSettingsFollowTheTargets) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(50, 0);
  const double unit = Motion_SpeedUnit() * 3;
  Motion* ma = Motion_Create(a, nullptr, kMotionRandomWalk, 1, 1, &unit);
  Motion* mb = Motion_Create(b, nullptr, kMotionRandomWalk, 1, 1, &unit);
  // The motions form a list through scratchNext, which must end in null before it is handed over.
  ma->scratchNext = mb;
  mb->scratchNext = nullptr;
  // Targets in the other order: b then a.
  ASSERT_TRUE(ObjList_Append(&targets, b));
  ASSERT_TRUE(ObjList_Append(&targets, a));
  // The records follow the target order, so b gets speed 5 and a gets speed 1.
  for (double speed : {5.0, 1.0}) {
    std::vector<uint32_t> s = Defaults();
    s[1] = Geom_PackFloat32(speed);
    for (uint32_t w : s) ASSERT_TRUE(ObjList_AppendWord(&settings, w));
  }
  Anim_ApplyButtonSettings(ma, targets, settings);
  // Motion 0 belongs to a, but target 0 is b. The lookup therefore searches, finds a at position 1
  // and takes speed 1; going by position alone would have given 5.
  EXPECT_DOUBLE_EQ(ma->data.walk.speed, 1 * Motion_SpeedUnit());
  EXPECT_DOUBLE_EQ(mb->data.walk.speed, 5 * Motion_SpeedUnit());
  // The links are reset to the unlinked marker before the motions are freed.
  ma->scratchNext = mb->scratchNext = kMotionUnlinked;
  Motion_Free(ma);
  Motion_Free(mb);
}

// What each kind of target offers.
TEST_F(AnimSettingsTest, TheFieldsATargetOffers) {
  SketchObject* free = Point(0, 0);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(300, 300), Point(400, 300)});
  // A position on a circle is stored as a direction of length 1: 0.36 + 0.64 = 1. A segment needs
  // a single number, here 0.5 for the middle.
  SketchObject* onCircle = Make(kTypePointOnPath, {circle}, Doubles({0.6, 0.8}));
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* onSegment = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  SketchObject* mid = Make(kTypeMidpoint, {ab});
  const ParamAnimationRange range{0, 1, 1, 1, 1, 1, kAnimForward};
  SketchObject* value = Parameter(kClassParameter, 0, range);
  ASSERT_TRUE(circle && onCircle && onSegment && mid);
  std::vector<uint32_t> custom = Defaults();
  // 4.5 matches none of the presets, and the flag below marks it as a typed speed.
  custom[1] = Geom_PackFloat32(4.5);
  custom[0] = kAnimCustomSpeed;
  std::vector<uint32_t> discrete = Defaults();
  discrete[0] = kAnimDiscrete;
  struct Case {
    const char* what;
    SketchObject* target;
    std::vector<uint32_t> record;
    int32_t caps;
  };
  // Compare neighbouring rows to read the bits. A typed speed adds bit 20, a circle has bit 26
  // where a segment has 17, and a parameter that moves in steps has bit 23 where a continuous one
  // has 22. A target moved through its parents has bit 31 alone.
  const Case cases[] = {
      {"free point", free, Defaults(), B(25) | B(16)},
      {"free point, other speed", free, custom, B(25) | B(16) | B(20)},
      {"on a circle", onCircle, Defaults(), B(26) | B(16) | B(15) | B(18)},
      {"on a segment", onSegment, Defaults(), B(17) | B(16) | B(15) | B(18)},
      {"moved through its parents", mid, Defaults(), B(31)},
      {"parameter, continuous", value, Defaults(), B(27) | B(28) | B(21) | B(22) | B(15) | B(18)},
      {"parameter, in steps", value, discrete, B(27) | B(28) | B(21) | B(23) | B(15) | B(18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjList_Free(&targets);
    ObjList_Free(&settings);
    OpenPage({c.target}, {c.record});
    EXPECT_EQ(Caps(), c.caps);
  }
  // In a tool whose path given has a union class, the point on the circle
  // offers forward and backward, not the turning directions.
  SketchToolGiven given{circle, kClassFirstUnion};
  // The sketch now points to a local variable, and givenIndex 0 makes the circle refer to its
  // first entry.
  g_CurrentSketch->toolGivens = &given;
  g_CurrentSketch->toolGivenCount = 1;
  circle->givenIndex = 0;
  ObjList_Free(&targets);
  ObjList_Free(&settings);
  OpenPage({onCircle}, {Defaults()});
  EXPECT_EQ(Caps(), B(17) | B(16) | B(15) | B(18));
  // Must be undone before the function returns, or the sketch would keep a pointer to a variable
  // that no longer exists.
  g_CurrentSketch->toolGivens = nullptr;
  g_CurrentSketch->toolGivenCount = 0;
  circle->givenIndex = -1;
}

// Random with once only hides the speed; back and forth shows once only
// disabled; both report that the page must reload.
TEST_F(AnimSettingsTest, DirectionChangesReshapeThePage) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  OpenPage({on}, {Defaults()});
  // The starting state: speed and once only are both shown and enabled.
  EXPECT_EQ(StateOf(kAnimFieldSpeedPreset), 3);
  EXPECT_EQ(StateOf(kAnimFieldOnce), 3);

  page.fields[kAnimFieldDirection].value.i = kAnimRandom;
  EXPECT_EQ(Anim_ExchangeFields(&page), 0);  // the same fields
  page.fields[kAnimFieldOnce].value.i = 1;
  // Now the set of fields changes, so the exchange answers 1. A single jump has no speed to
  // choose.
  EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  EXPECT_EQ(StateOf(kAnimFieldSpeedPreset), 0);
  EXPECT_EQ(StateOf(kAnimFieldOnce), 3);
  // The same exchange also wrote both choices into the record's first word.
  EXPECT_EQ(Record(settings, 0)[0],
            kAnimOnceOnly | (static_cast<uint32_t>(kAnimRandom) << kAnimDirectionShift));

  page.fields[kAnimFieldDirection].value.i = kAnimBackAndForth;
  EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  // Back and forth has no single run, so the box cannot be ticked. The speed counts again and
  // returns.
  EXPECT_EQ(StateOf(kAnimFieldOnce), 2);  // shown, disabled
  EXPECT_EQ(StateOf(kAnimFieldSpeedPreset), 3);
}

// A speed typed under "other" is kept three times over; a preset clears
// the flag; reloading the target shows what was stored.
TEST_F(AnimSettingsTest, SpeedsAreStoredAsPresetsOrTypedValues) {
  SketchObject* free = Point(0, 0);
  SketchObject* other = Point(5, 5);
  OpenPage({free, other}, {Defaults(), Defaults()});
  // The default speed 3 is preset 1. The value field shows speeds as a multiple of that preset, so
  // 3 reads as 1.0.
  EXPECT_EQ(page.fields[kAnimFieldSpeedPreset].value.i, 1);
  EXPECT_EQ(page.fields[kAnimFieldSpeedValue].value.d, 1.0);
  // Choosing "other" offers the value field: the page reloads; the speed
  // stays until a value is typed.
  page.fields[kAnimFieldSpeedPreset].value.i = 3;
  EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  EXPECT_EQ(Record(settings, 0)[0], kAnimCustomSpeed);
  EXPECT_EQ(Geom_UnpackFloat32(Record(settings, 0)[1]), 3.0);
  EXPECT_EQ(StateOf(kAnimFieldSpeedValue), 3);
  page.fields[kAnimFieldSpeedValue].value.d = 2.5;
  Anim_ExchangeFields(&page);
  // The typed 2.5 is stored as 2.5 * 3 = 7.5.
  EXPECT_EQ(Geom_UnpackFloat32(Record(settings, 0)[1]), 7.5);

  // Select the second target and back: the fields reload.
  page.fields[kAnimFieldSelected].value.i = 2;
  EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  // The second target still has its default record; the typed speed went to the first one only.
  EXPECT_EQ(page.fields[kAnimFieldSpeedPreset].value.i, 1);
  page.fields[kAnimFieldSelected].value.i = 1;
  EXPECT_EQ(Anim_ExchangeFields(&page), 1);
  // Rebuilt from the record: the flag selects "other", and 7.5 / 3 gives the typed 2.5 back.
  EXPECT_EQ(page.fields[kAnimFieldSpeedPreset].value.i, 3);
  EXPECT_EQ(page.fields[kAnimFieldSpeedValue].value.d, 2.5);
  EXPECT_EQ(StateOf(kAnimFieldSpeedValue), 3);

  page.fields[kAnimFieldSpeedPreset].value.i = 2;
  Anim_ExchangeFields(&page);
  // Choosing a preset clears the typed-speed flag and leaves the whole word at 0.
  EXPECT_EQ(Record(settings, 0)[0], 0u);
  EXPECT_EQ(Geom_UnpackFloat32(Record(settings, 0)[1]), 5.0);
}

// Ranges typed as 5 to 5 become 5 to 6, 8 to 2 become 2 to 8; an amount of
// 0 becomes 1 and a negative one its size; values of angle parameters are
// shown in the sketch's angle unit and stored in radians.
TEST_F(AnimSettingsTest, RangesAndAmountsAreMadeSound) {
  const ParamAnimationRange range{0, 1, 1, 1, 1, 1, kAnimForward};
  SketchObject* value = Parameter(kClassParameter, 0, range);
  OpenPage({value}, {Defaults()});
  struct Case {
    double from, to, change, seconds;
    double lo, hi, amount, time;
  };
  // First case: the empty range 5 to 5 gets its upper end raised by 1, and the zero amount and
  // zero time both become 1. Second case: 8 to 2 is swapped, -3 loses its sign, and the valid 2
  // seconds stay.
  for (const Case& c : {Case{5, 5, 0, 0, 5, 6, 1, 1}, Case{8, 2, -3, 2, 2, 8, 3, 2}}) {
    page.fields[kAnimFieldRangeFrom].value.d = c.from;
    page.fields[kAnimFieldRangeTo].value.d = c.to;
    page.fields[kAnimFieldChangeBy].value.d = c.change;
    page.fields[kAnimFieldSeconds].value.d = c.seconds;
    Anim_ExchangeFields(&page);
    const std::vector<uint32_t> s = Record(settings, 0);
    EXPECT_EQ(Geom_UnpackFloat32(s[3]), c.lo);
    EXPECT_EQ(Geom_UnpackFloat32(s[4]), c.hi);
    EXPECT_EQ(Geom_UnpackFloat32(s[1]), c.amount);
    EXPECT_EQ(Geom_UnpackFloat32(s[2]), c.time);
  }

  // Set before the page opens, because loading the fields already converts into this unit.
  sketch->prefs.angleUnit = 1;  // degrees
  SketchObject* angle = Parameter(kClassAngleParameter, 0, range);
  std::vector<uint32_t> s = Defaults();
  s[0] = kAnimUnitAngle << kAnimUnitShift;
  s[3] = Geom_PackFloat32(0);
  s[4] = Geom_PackFloat32(kGeomHalfPi);
  // A quarter turn in radians, which the page has to show as 90.
  ObjList_Free(&targets);
  ObjList_Free(&settings);
  OpenPage({angle}, {s});
  // The bound went through a 32-bit float and a conversion to degrees, so it is compared with a
  // tolerance.
  EXPECT_NEAR(page.fields[kAnimFieldRangeTo].value.d, 90, 1e-4);
  page.fields[kAnimFieldRangeTo].value.d = 180;
  Anim_ExchangeFields(&page);
  // The typed 180 degrees must arrive in the record as pi.
  EXPECT_NEAR(Geom_UnpackFloat32(Record(settings, 0)[4]), kGeomPi, 1e-6);
}

// Before the page loads, a parameter whose unit bits are stale gets its
// record anew, and once only goes from back and forth records.
TEST_F(AnimSettingsTest, RefreshingTheUnitsOfTargets) {
  const ParamAnimationRange range{1, 2, 3, 4, 1, 1, kAnimForward};
  SketchObject* distance = Parameter(kClassDistanceParameter, 0, range);
  SketchObject* point = Point(0, 0);
  SketchObject* button = Point(9, 9);  // a stand-in holder of parents and data
  ObjList parents = 0;
  ASSERT_TRUE(ObjList_Append(&parents, distance));
  ASSERT_TRUE(ObjList_Append(&parents, point));
  ObjList data = 0;
  // The default record has no unit bits although its target is a distance, and this mismatch
  // triggers the rebuild.
  std::vector<uint32_t> stale = Defaults();
  std::vector<uint32_t> bouncing = Defaults();
  // A combination the page does not allow; the refresh must drop the once-only bit and keep the
  // direction.
  bouncing[0] = kAnimOnceOnly | (static_cast<uint32_t>(kAnimBackAndForth) << kAnimDirectionShift);
  for (const auto* r : {&stale, &bouncing})
    for (uint32_t w : *r) ASSERT_TRUE(ObjList_AppendWord(&data, w));
  // The point's own lists are kept aside and put back before the borrowed ones are freed, so that
  // it is not left holding freed lists.
  const ObjList savedParents = button->parents;
  const ObjList savedData = button->data;
  button->parents = parents;
  button->data = data;
  Anim_RefreshTargetUnits(button);
  const std::vector<uint32_t> p = Record(button->data, 0);
  EXPECT_EQ(p[0], kAnimUnitDistance << kAnimUnitShift);
  // The upper end is the parameter's own 2, not the default 100, so the whole record was rebuilt
  // and not just its unit bits.
  EXPECT_EQ(Geom_UnpackFloat32(p[4]), 2.0);
  EXPECT_EQ(Record(button->data, 1)[0], static_cast<uint32_t>(kAnimBackAndForth)
                                            << kAnimDirectionShift);
  button->parents = savedParents;
  button->data = savedData;
  ObjList_Free(&parents);
  ObjList_Free(&data);
}

// Each target is described in one line: what moves, how, at what speed.
TEST_F(AnimSettingsTest, TargetsAreDescribedInOneLine) {
  SketchObject* free = Point(0, 0);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(300, 300), Point(400, 300)});
  SketchObject* onCircle = Make(kTypePointOnPath, {circle}, Doubles({0.6, 0.8}));
  SketchObject* mid = Make(kTypeMidpoint, {Make(kTypeSegment, {Point(1, 1), Point(9, 9)})});
  const ParamAnimationRange range{0, 1, 1, 1, 1, 1, kAnimForward};
  SketchObject* value = Parameter(kClassParameter, 0, range);
  ASSERT_TRUE(onCircle && mid);
  std::vector<uint32_t> onceTyped = Defaults();
  onceTyped[0] = kAnimOnceOnly | kAnimCustomSpeed;
  // Stored as 7.5 and described as 2.5, since the text uses the same multiple of 3 as the page.
  onceTyped[1] = Geom_PackFloat32(7.5);
  std::vector<uint32_t> falling = Defaults();
  falling[0] = kAnimDiscrete | (static_cast<uint32_t>(kAnimBackward) << kAnimDirectionShift);
  std::vector<uint32_t> jump = Defaults();
  jump[0] = kAnimOnceOnly | (static_cast<uint32_t>(kAnimRandom) << kAnimDirectionShift);
  // The same object may appear more than once. Each entry is described from its own record, which
  // is how the two parameter lines come to differ.
  OpenPage({free, onCircle, mid, value, value, onCircle},
           {Defaults(), onceTyped, Defaults(), Defaults(), falling, jump});
  struct Case {
    int32_t target;
    const char* ending;  // UTF-8
  };
  // Target numbers count from 1. Only the endings are compared, because the start of the line says
  // which object moves. Target 5 runs backward, so its range is named from 100 down to 0.
  for (const Case& c : {
           Case{1, " τυχαία επάνω στο επίπεδο με μέτρια ταχύτητα."},
           Case{2, " με ταχύτητα 2.5 (μόνο μία φορά)."},
           Case{3, " με προσθήκη κίνησης στα γονικά του αντικείμενα."},
           Case{4, " αύξουσα συνεχώς από 0 έως 100."},
           Case{5, " μειούμενη ασυνεχώς από 100 έως 0."},
           Case{6, " (μόνο μία φορά)."},
       }) {
    SCOPED_TRACE(c.target);
    char buffer[200];
    const int32_t n = Anim_DescribeTarget(&page, c.target, buffer, sizeof buffer);
    // The text comes back in the code page and is converted to UTF-8 to match the literals here.
    const std::string text = fake::Utf8(std::string(buffer, static_cast<size_t>(n)));
    const std::string ending = c.ending;
    // Has to hold before the subtraction below, which is unsigned and would wrap around for a
    // shorter text.
    ASSERT_GE(text.size(), ending.size()) << text;
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << text;
    // Forward on a circle is named as the counterclockwise direction.
    if (c.target == 2) EXPECT_NE(text.find("αριστερόστροφα"), std::string::npos) << text;
    // A single random jump has no speed, so the word for it must be absent.
    if (c.target == 6) EXPECT_EQ(text.find("ταχύτητα"), std::string::npos) << text;
  }
  char small[12];
  // At most 11 characters fit into 12 bytes, as one is needed for the NUL.
  EXPECT_LE(Anim_DescribeTarget(&page, 1, small, sizeof small), 11);
  // The page has six targets, so number 7 gives a length of 0.
  EXPECT_EQ(Anim_DescribeTarget(&page, 7, small, sizeof small), 0);
}

}  // namespace
