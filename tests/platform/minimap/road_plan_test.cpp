// The plan of the roads: north up at one scale both ways, framed to what it is given with its
// margin, the road pieces as quads with their dashes stopping short of the junction, and only
// the flat strips lying on a road taken as paint.
#include "platform/minimap/road_plan.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

namespace mw {
namespace {

MeshRenderer& box(World& w, const char* name, Vec3 at, float yaw, Vec3 size, const char* pattern = "") {
  auto& o = w.create_object(name);
  o.set_position(at);
  o.set_euler_angles({0, yaw, 0});
  auto& mr = o.add_component<MeshRenderer>();
  mr.size = size;
  mr.material.pattern = pattern;
  return mr;
}

TEST(RoadPlan, NorthUpFramedWithItsMarginAtOneScale) {
  World world;
  auto& plan = world.create_object("Plan").add_component<RoadPlan>();
  plan.viewport = {100, 100, 400, 200};
  plan.margin = 10;
  plan.min_extent = 30;
  plan.frame_to({{0, 0, 0}, {80, 0, 20}});  // 100 x 40 m with the margin: the width decides
  const struct {
    Vec3 world;
    Vec2 screen;
  } cases[] = {
      {{40, 0, 10}, {300, 200}},   // the middle of what was framed: the plan's centre
      {{-10, 0, 10}, {100, 200}},  // the margin's west edge: the viewport's left
      {{40, 0, 30}, {300, 120}},   // 20 m north: up the screen, 4 px a metre either way
      {{40, 5, 10}, {300, 200}},   // height does not show
  };
  for (const auto& c : cases) {
    const Vec2 p = plan.to_plan(c.world);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3f) << c.world.x << ", " << c.world.z;
    EXPECT_NEAR(p.y, c.screen.y, 1e-3f) << c.world.x << ", " << c.world.z;
  }
  EXPECT_NEAR(plan.view().pixels_per_metre, 4, 1e-4f);
  plan.frame_to({{0, 0, 0}});  // one point: still a plan of the streets around it
  EXPECT_NEAR(plan.view().pixels_per_metre, 200 / plan.min_extent, 1e-4f);
}

TEST(RoadPlan, RoadsWithTheirDashesAndOnlyThePaintOnThem) {
  World world;
  auto& plan = world.create_object("Plan").add_component<RoadPlan>();
  plan.viewport = {0, 0, 300, 300};
  box(world, "NorthSouth", {0, 0, 0}, 0, {9, 0.02f, 109}, "road");
  box(world, "EastWest", {0, 0, 0}, 90, {9, 0.02f, 109}, "road");
  box(world, "FarAway", {5000, 0, 0}, 0, {9, 0.02f, 100}, "road");
  box(world, "SolidLine", {0, 0.03f, 30}, 0, {0.3f, 0.01f, 40}).material.color = {1, 1, 0, 1};
  box(world, "StopLine", {-2.25f, 0.03f, -8}, 0, {4.5f, 0.01f, 0.45f});
  box(world, "StripInTheSnow", {30, 0.03f, 30}, 0, {0.3f, 0.01f, 10});
  box(world, "Kerb", {6, 0.06f, 20}, 0, {3, 0.12f, 0.4f});
  auto& hidden = box(world, "Hidden", {0, 0, 20}, 0, {9, 0.02f, 20}, "road");
  hidden.game_object().set_active(false);
  plan.frame_to({{-50, 0, -50}, {50, 0, 50}});
  plan.route = {{2, 0, -40}, {2, 0, 0}, {40, 0, -2}};
  const RoadPlanView v = plan.view();
  ASSERT_EQ(v.roads.size(), 2u) << "the far piece and the hidden one are left out";
  // The north-south piece's corners, in the order the drawing fills them.
  const float ppm = v.pixels_per_metre;
  EXPECT_NEAR(v.roads[0][0].x, 150 - 4.5f * ppm, 1e-3f);
  EXPECT_NEAR(v.roads[0][0].y, 150 + 54.5f * ppm, 1e-3f);
  EXPECT_NEAR(v.roads[0][2].y, 150 - 54.5f * ppm, 1e-3f);
  int dashed = 0, painted = 0;
  for (const PlanLine& l : v.lines) {
    if (l.dash > 0) {
      ++dashed;
      // Plain asphalt in the junction: the dashes keep a road's width from each end.
      EXPECT_NEAR(std::abs(l.to.y - l.from.y) + std::abs(l.to.x - l.from.x), (109 - 18) * ppm, 1e-2f);
      EXPECT_NEAR(l.dash, 4.5f * ppm, 1e-3f);
    } else {
      ++painted;
      EXPECT_GE(l.width, plan.thinnest_line);
    }
  }
  EXPECT_EQ(dashed, 2);
  EXPECT_EQ(painted, 2) << "the solid line and the stop line; not the strip off the road, nor the kerb";
  ASSERT_EQ(v.route.size(), 3u);
  EXPECT_NEAR(v.route[2].x, 150 + 40 * ppm, 1e-3f);
}

}  // namespace
}  // namespace mw
