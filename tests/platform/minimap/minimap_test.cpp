#include "platform/minimap/minimap.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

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

// The map follows the object it was given, whatever its tag (the finish clears the car's
// "Player" tag), sits in its UI rectangle, and shows the road pieces around the target.
TEST(Minimap, FollowsItsTargetNotATagAndDrawsTheRoadsInItsRectangle) {
  World world;
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& holder = world.create_object("Map", &canvas);
  auto& rt = holder.add_component<RectTransform>();
  rt.anchor = {0, 0};
  rt.offset = {150, 150};
  rt.size = {200, 200};
  auto& map = holder.add_component<Minimap>();
  map.view_radius = 50;
  auto& car = world.create_object("Car");
  car.set_tag("Player");
  car.set_position({10, 0, 20});
  auto& decoy = world.create_object("Decoy");
  decoy.set_tag("Player");
  decoy.set_position({-300, 0, 0});
  map.set_target(&car);
  car.set_tag("Untagged");
  auto& road = world.create_object("Road");
  road.set_position({10, 0, 45});
  auto& mesh = road.add_component<MeshRenderer>();
  mesh.material.pattern = "road";
  mesh.size = {10, 0.1f, 40};
  auto& far_road = world.create_object("FarRoad");
  far_road.set_position({10, 0, 900});
  auto& far_mesh = far_road.add_component<MeshRenderer>();
  far_mesh.material.pattern = "road";
  far_mesh.size = mesh.size;
  auto& kerb = world.create_object("Kerb");
  kerb.set_position({10, 0, 20});
  kerb.add_component<MeshRenderer>().size = {1, 1, 1};

  MinimapView v = map.view();
  ASSERT_TRUE(v.has_target);
  EXPECT_EQ((Vec2{v.viewport.x, v.viewport.y}), (Vec2{50, 50})) << "the map's UI rectangle";
  EXPECT_EQ((Vec2{v.viewport.w, v.viewport.h}), (Vec2{200, 200}));
  EXPECT_EQ(v.target_on_map, (Vec2{150, 150})) << "centred on the car it was given, not on a tagged object";
  ASSERT_EQ(v.roads.size(), 1u) << "only road pieces, only near the car";
  // 2 pixels a metre: the piece runs from 5 to 45 m ahead, 5 m either side.
  const std::array<Vec2, 4> expected{{{140, 140}, {160, 140}, {160, 60}, {140, 60}}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(v.roads[0][i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(v.roads[0][i].y, expected[i].y, 1e-3f) << i;
  }
}

}  // namespace
}  // namespace mw
