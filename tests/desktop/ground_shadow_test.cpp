// The patches under what stands on the ground: which objects get one, where it lies and how far
// the sun stretches it.
#include "desktop/ground_shadow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mw {
namespace {

const Vec3 kLo{-0.5f, -0.5f, -0.5f}, kHi{0.5f, 0.5f, 0.5f};
const Vec3 kOverhead{0, -1, 0};

TEST(GroundShadow, OnlyWhatStandsOnTheGroundCastsAPatch) {
  struct Case {
    const char* what;
    Vec3 position, size;
    bool casts;
  } cases[] = {
      {"a house on the ground", {0, 3, 0}, {8, 6, 10}, true},
      {"a tree crown above its trunk", {0, 4, 0}, {3, 3, 3}, true},
      {"a sign high on a gantry", {0, 9, 0}, {4, 1, 0.2f}, false},
      {"a line painted on the road", {0, 0.03f, 0}, {0.2f, 0.02f, 9}, false},
      {"a bolt", {0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}, false},
  };
  for (const auto& c : cases) {
    GroundPatch p;
    EXPECT_EQ(ground_patch(kLo, kHi, c.position, Quat{}, c.size, kOverhead, 0.02f, false, p), c.casts) << c.what;
    if (c.casts) {
      EXPECT_NEAR(p.centre.y, 0.02f, 1e-5f) << c.what << ": the patch lies on the ground";
      EXPECT_GT(p.strength, 0) << c.what;
    }
  }
}

TEST(GroundShadow, FollowsTheObjectsTurnAndCoversItsFootprint) {
  // A car 4.4 m long along its own z, turned a quarter round: the long side runs along world x.
  GroundPatch p;
  const Quat turned = Quat::axis_angle({0, 1, 0}, 90);
  ASSERT_TRUE(ground_patch(kLo, kHi, {5, 0.7f, 2}, turned, {1.8f, 1.4f, 4.4f}, kOverhead, 0, false, p));
  EXPECT_NEAR(p.centre.x, 5, 1e-4f);
  EXPECT_NEAR(p.centre.z, 2, 1e-4f);
  EXPECT_NEAR(std::abs(p.half_u.x), 2.2f * 1.2f, 1e-3f) << "the long half axis, with the soft margin";
  EXPECT_NEAR(std::abs(p.half_u.z), 0, 1e-3f);
  EXPECT_NEAR(p.half_v.length(), 0.9f * 1.2f, 1e-3f);
}

TEST(GroundShadow, ALowSunStretchesThePatchAwayFromIt) {
  // The sun from the -x side, 45 degrees up: a 6 m house throws its shadow towards +x.
  const Vec3 sun = Vec3{1, -1, 0}.normalized();
  GroundPatch overhead, low;
  ASSERT_TRUE(ground_patch(kLo, kHi, {0, 3, 0}, Quat{}, {8, 6, 8}, kOverhead, 0, false, overhead));
  ASSERT_TRUE(ground_patch(kLo, kHi, {0, 3, 0}, Quat{}, {8, 6, 8}, sun, 0, false, low));
  EXPECT_NEAR(low.centre.x, 3, 1e-3f) << "half the 6 m throw";
  EXPECT_GT(low.half_u.length() + low.half_v.length(), overhead.half_u.length() + overhead.half_v.length());
  // A sun nearly at the horizon does not throw it past a bound.
  GroundPatch grazing;
  ASSERT_TRUE(ground_patch(kLo, kHi, {0, 3, 0}, Quat{}, {8, 6, 8}, Vec3{1, -0.16f, 0}.normalized(), 0, false, grazing));
  EXPECT_LE(grazing.centre.x, 6 * 1.6f * 0.5f + 1e-3f);
}

}  // namespace
}  // namespace mw
