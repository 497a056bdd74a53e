#include "platform/minimap/minimap.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace mw {
namespace {

TEST(Minimap, CentresOnTargetTurnsWithItAndPinsFarMarkers) {
  World world;
  auto& map = world.create_object("Map").add_component<Minimap>();
  map.viewport = {0, 0, 200, 200};
  map.view_radius = 100;
  EXPECT_FALSE(map.view().has_target);
  auto& car = world.create_object("Car");
  auto& mark = world.create_object("Mark");
  map.set_target(&car);
  map.set_marker(&mark);
  struct Case {
    float yaw;
    Vec3 marker;
    Vec2 expected;
    bool on_edge;
  } cases[] = {
      {0, {0, 0, 50}, {100, 50}, false},     // ahead: up the map
      {0, {50, 0, 0}, {150, 100}, false},    // right: right of the centre
      {90, {50, 0, 0}, {100, 50}, false},    // facing +x: that point is ahead
      {0, {0, 0, -400}, {100, 200}, true},   // far behind: pinned to the bottom edge
  };
  for (const Case& c : cases) {
    car.set_euler_angles({0, c.yaw, 0});
    mark.set_position(c.marker);
    MinimapView v = map.view();
    ASSERT_TRUE(v.has_marker);
    EXPECT_NEAR(v.marker_on_map.x, c.expected.x, 1e-3f) << c.yaw;
    EXPECT_NEAR(v.marker_on_map.y, c.expected.y, 1e-3f) << c.yaw;
    EXPECT_EQ(v.marker_on_edge, c.on_edge);
    EXPECT_NEAR(v.camera_yaw, c.yaw, 1e-3f);
  }
  mark.set_active(false);
  EXPECT_FALSE(map.view().has_marker) << "a hidden marker is not drawn";
  car.destroy();
  EXPECT_FALSE(map.view().has_target);
}

}  // namespace
}  // namespace mw
