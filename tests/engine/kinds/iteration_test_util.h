// Iterations built in a real sketch: a rule made from its pre-images, map
// images and dependants, its image children, and their samples read back.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/base/prefs.h"
#include "engine/kinds/iteration.h"
#include "engine/kinds/point_family.h"
#include "tests/engine/graph/obj_fixture.h"

// In the current sketch: P goes to a point Q on a circle that does not
// depend on P, the segment PQ is iterated; Q gives the rule a random
// buffer. Answers the image of the segment (its rule is parent 1).
inline SketchObject* IterTest_RandomIteration() {
  auto make = [](int32_t type, std::initializer_list<SketchObject*> parents, ObjList data,
                 void* kind = nullptr) {
    ObjCreationStatus status = -1;
    SketchObject* o = Obj_Create(type, kind, TestObjectList(parents), data, 1, 0, &status);
    EXPECT_NE(o, nullptr) << type;
    return o;
  };
  auto point = [&](double x, double y) {
    SketchObject* p = make(kTypeFree, {}, 0);
    Obj_KindRecord<PointObject>(p)->x = x;
    Obj_KindRecord<PointObject>(p)->y = y;
    p->exists = 1;
    return p;
  };
  SketchObject* P = point(50, 50);
  SketchObject* circle = make(kTypeCircleByCentreAndPoint, {point(200, 200), point(260, 200)}, 0);
  SketchObject* Q = make(kTypePointOnPath, {circle}, TestDoubleList({1, 0}));
  SketchObject* s = make(kTypeSegment, {P, Q}, 0);
  IterKindImage kind{1, 1, 3, 0, 0, 777};
  SketchObject* rule = make(kTypeIterationRule, {P, Q, s}, 0, &kind);
  SketchObject* image = make(kTypeIterationImage, {s, rule}, 0);
  Obj_Recompute(rule, nullptr, 1);
  Obj_Recompute(image, nullptr, 1);
  return image;
}

class IterTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.maxIterationSamples = 4000;
  }
  void TearDown() override {
    ObjTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A rule of m pre-images and n maps at the depth, with the parents in the
  // rule's order (pre-images, map blocks, dependants).
  SketchObject* Rule(uint16_t m, uint16_t n, uint32_t depth,
                     std::initializer_list<SketchObject*> parents, int32_t finalOnly = 0) {
    IterKindImage kind{m, n, depth, finalOnly, 0, 12345};
    status = -1;
    SketchObject* rule = Obj_Create(kTypeIterationRule, &kind, List(parents), 0, 1, 0, &status);
    EXPECT_NE(rule, nullptr);
    return rule;
  }

  // The image of the source under the rule, the rule computed again.
  SketchObject* Image(SketchObject* source, SketchObject* rule) {
    SketchObject* image = Make(kTypeIterationImage, {source, rule});
    EXPECT_NE(image, nullptr);
    Recompute(rule);
    return image;
  }

  // The rule, then its children, as the recompute order has them.
  static void Recompute(SketchObject* rule) {
    Obj_Recompute(rule, nullptr, 1);
    for (SketchObject* c : Children(rule)) Obj_Recompute(c, nullptr, 1);
  }

  static IterImageObject* Of(SketchObject* image) { return Obj_KindRecord<IterImageObject>(image); }

  static std::vector<PointFamilySample> PointSamples(SketchObject* image) {
    const IterImageObject* im = Of(image);
    const auto* s = reinterpret_cast<const PointFamilySample*>(im->samples);
    return std::vector<PointFamilySample>(s, s + im->sampleCount);
  }

  // The indices the image's walk visits, with the index each visit gets.
  static std::vector<int32_t> Visited(SketchObject* image,
                                      std::vector<int32_t>* numbers = nullptr) {
    struct Walk {
      const uint8_t* first;
      uint16_t size;
      std::vector<int32_t> at;
      std::vector<int32_t> numbers;
    } w{Of(image)->samples, Of(image)->sampleSize, {}, {}};
    IterImage_IterateSamples(
        image,
        [](void* c, const uint8_t* sample, int32_t index) -> int32_t {
          auto* w = static_cast<Walk*>(c);
          w->at.push_back(static_cast<int32_t>((sample - w->first) / w->size));
          w->numbers.push_back(index);
          return 1;
        },
        &w);
    if (numbers) *numbers = w.numbers;
    return w.at;
  }

 private:
  Preferences savedPrefs_{};
};
