#include <cstring>
#include <vector>

#include "engine/kinds/circle_family.h"
#include "tests/engine/kinds/circle_test_util.h"

namespace {

// A family as a buffer of samples, walked in order.
struct Family {
  std::vector<uint8_t> bytes;
};

int32_t Walk(void* data, FamilySampleFn callback, void* context) {
  const auto* f = static_cast<const Family*>(data);
  const size_t n = f->bytes.size() / sizeof(CircleFamilySample);
  for (size_t i = 0; i < n; ++i) {
    if (!callback(context, f->bytes.data() + i * sizeof(CircleFamilySample),
                  static_cast<int32_t>(i))) {
      return 0;
    }
  }
  return 1;
}

}  // namespace

class CircleFamilyTest : public CircleTest {
 protected:
  // Samples the circles into a family, returning its family info.
  uint32_t Sample(Family* family, const std::vector<SketchObject*>& members) {
    uint8_t info[kFamilyInfoBytes];
    std::memset(info, 0xAA, sizeof info);
    FamilySamplerFn sampler = nullptr;
    for (SketchObject* c : members) {
      sampler = CircleFamily_GetSampler(c, 1, info);
      const size_t at = family->bytes.size();
      family->bytes.resize(at + sizeof(CircleFamilySample));
      const double t = 0;
      uint8_t* end = sampler(c, info, family->bytes.data() + at, &t);
      EXPECT_EQ(end, family->bytes.data() + family->bytes.size());
    }
    uint32_t flag;
    std::memcpy(&flag, info, sizeof flag);
    return flag;
  }
};

TEST_F(CircleFamilyTest, SamplesAndSize) {
  int16_t aux = 0;
  int16_t size = 0;
  CircleFamily_SampleSize(Circle(0, 0, 1), 0, &aux, &size);
  EXPECT_EQ(aux, 4);
  EXPECT_EQ(size, 24);

  Family family;
  SketchObject* c = Circle(10.25, -20.5, 3.75);
  c->exists = 0;
  EXPECT_EQ(Sample(&family, {c}), 0u);
  CircleFamilySample s;
  std::memcpy(&s, family.bytes.data(), sizeof s);
  EXPECT_EQ(s.cx, 10.25f);
  EXPECT_EQ(s.cy, -20.5f);
  EXPECT_EQ(s.radius, 3.75f);
  EXPECT_EQ(s.bounds.left, c->bounds.left);
  EXPECT_EQ(s.bounds.bottom, c->bounds.bottom);
  EXPECT_EQ(s.exists, 0);

  Family discs;
  EXPECT_EQ(Sample(&discs, {Circle(0, 0, 1, kKindCircleInterior)}), 1u);
}

// A member is hit near its outline, a disc also inside; members that do not
// exist are never hit.
TEST_F(CircleFamilyTest, HitPoint) {
  struct Case {
    int16_t x, y;
    int32_t outline, disc;
  };
  // Members: pixel radius 10 round (100, 100) and 5 round (200, 100); a
  // member's radius comes from its box, one pixel more than its own.
  const Case cases[] = {
      {110, 100, 1, 1}, {100, 100, 0, 1}, {104, 100, 0, 1}, {107, 100, 0, 1},
      {108, 100, 1, 1}, {114, 100, 1, 1}, {115, 100, 0, 0}, {150, 100, 0, 0},
      {205, 100, 1, 1}, {200, 100, 0, 1}, {100, 60, 0, 0},
  };
  for (int32_t kind : {kKindCircle, kKindCircleInterior}) {
    Family family;
    SketchObject* missing = Circle(150, 100, 30, kind);
    missing->exists = 0;
    const uint32_t info =
        Sample(&family, {Circle(100, 100, 10, kind), missing, Circle(200, 100, 5, kind)});
    uint8_t bytes[kFamilyInfoBytes] = {};
    std::memcpy(bytes, &info, sizeof info);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << kind << ": " << c.x << "," << c.y);
      EXPECT_EQ(CircleFamily_HitPoint({c.x, c.y}, nullptr, bytes, Walk, &family),
                kind == kKindCircle ? c.outline : c.disc);
    }
  }
}
