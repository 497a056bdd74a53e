// The route guide on the real driving scene: the minimap's route runs from the car to the next
// checkpoint, the sign announces the route's next turn with its distance, and a car that went
// straight on where the route turns sees the line start away from it.
#include <cmath>

#include "../alaska_world.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/RouteGuide.h"
#include "state/Career.h"

namespace {

float flat_distance(mw::Vec3 a, mw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class RouteGuideTest : public run_test::AlaskaWorld {
 protected:
  void SetUp() override {
    AlaskaWorld::SetUp();
    build(MConstants::GAME_MODES::LEVEL, 1);  // ends with a right turn
    HudMenuManager::of(world)->StartGame();
    guide = HudMenuManager::of(world)->game_object().get_component<RouteGuide>();
    map = HudMenuManager::of(world)->miniMap;
    player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_TRUE(guide && map && player);
    frame();
  }
  const InstructorRoute::Corner& turn() {
    for (const auto& c : guide->route().corners)
      if (!c.bend) return c;
    ADD_FAILURE() << "no turn";
    return guide->route().corners.front();
  }
  RouteGuide* guide = nullptr;
  mw::Minimap* map = nullptr;
  mw::VehicleController* player = nullptr;
};

TEST_F(RouteGuideTest, TheLineRunsFromTheCarAlongTheRoute) {
  ASSERT_GE(map->route.size(), 2u);
  EXPECT_LT(flat_distance(map->route.front(), player->game_object().position()), 3.0f);
  EXPECT_EQ(map->view().route.size(), map->route.size()) << "the view carries the line to the screen";
  // It ends at a checkpoint still to reach, ahead of the car.
  EXPECT_GT(guide->route().locate(map->route.back()), guide->along() + 10);
}

TEST_F(RouteGuideTest, TheSignAnnouncesTheNextTurnEarlyEnoughToBlink) {
  const auto& c = turn();
  const char* side = c.side == InstructorRoute::Turn::left ? "left" : "right";
  struct Case {
    float before;  // metres before the turn
    std::string says;
  } cases[] = {{200, ""},
               {150, std::string("turn ") + side + " in 150 m"},
               {80, std::string("turn ") + side + " in 80 m"},
               {44, std::string("turn ") + side + " in 40 m"},
               {5, std::string("turn ") + side + " now"}};
  for (const auto& k : cases) EXPECT_EQ(guide->SignText(c.from - k.before, 0), k.says) << k.before;
  EXPECT_EQ(guide->SignText(c.from - 80, 30), "off the route:\nfollow the purple line");
  // Before the blinker is judged (35 m before the corner) there is time to see the sign.
  EXPECT_GE(guide->announceAhead, 100);
}

TEST_F(RouteGuideTest, AMissedTurnShowsOnTheMapBeforeTheTimeRunsOut) {
  const auto& c = turn();
  const InstructorRoute& r = guide->route();
  // Straight on where the route turns: 40 m past the corner's start, along the road before it.
  const mw::Vec3 at = r.point_at(c.from), ahead = (at - r.point_at(c.from - 5)) * 0.2f;
  // Drive up to the corner along the lane first, so the guide follows the car there.
  for (float s = guide->along(); s < c.from; s += 8) {
    player->game_object().set_position(r.point_at(s) + mw::Vec3{0, 0.8f, 0});
    player->rigidbody()->teleport();
    frame();
  }
  player->game_object().set_position(at + ahead * 40 + mw::Vec3{0, 0.8f, 0});
  player->rigidbody()->teleport();
  frame();
  EXPECT_FALSE(Career::of(world).isTimeOver);
  ASSERT_GE(map->route.size(), 2u);
  EXPECT_GT(flat_distance(map->route.front(), player->game_object().position()), 20.0f) << "the line left the car";
  mw::GameObject* sign = world.find("turnSign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->get_component<mw::Text>()->text, "off the route:\nfollow the purple line");
}

}  // namespace
