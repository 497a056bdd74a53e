// The run report's map on the real driving scene: it draws the town's roads with their paint,
// frames the level's route, and every event pinned where the car was lies on a road.
#include "platform/minimap/road_plan.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/vehicle/catalogue.h"
#include "run/CheckPoint.h"
#include "run/ReportScreen.h"
#include "run/RunReport.h"
#include "run/StopZone.h"
#include "run/TurnStatus.h"
#include "run/register_run_components.h"
#include "run_world.h"

namespace {

// Inside the convex quad (either winding), or within `slack` reference pixels of it.
bool inside(const std::array<mw::Vec2, 4>& q, mw::Vec2 p, float slack) {
  bool left_of_all = true, right_of_all = true;
  for (std::size_t i = 0; i < 4; ++i) {
    const mw::Vec2 e = q[(i + 1) % 4] - q[i], d = p - q[i];
    const float len = std::hypot(e.x, e.y);
    if (len <= 0) continue;
    const float side = (e.x * d.y - e.y * d.x) / len;
    left_of_all = left_of_all && side >= -slack;
    right_of_all = right_of_all && side <= slack;
  }
  return left_of_all || right_of_all;
}

class ReportMapTest : public run_test::RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    mw::register_platform_components(registry);
    register_run_components(registry);
    auto cat = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
    ASSERT_TRUE(cat.ok());
    mw::VehicleRegistry::of(world).catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*cat));
    auto file = mw::SceneFile::load(std::string(MARROWIND_SOURCE_DIR) + "/data/scenes/Alaska.json", registry);
    ASSERT_TRUE(file.ok()) << file.error();
    scene = *file;
  }
  // The places of the level where its rules are judged, where its events happen.
  std::vector<mw::Vec3> sensors(Level& l) {
    std::vector<mw::Vec3> out;
    std::vector<mw::GameObject*> todo{&l.game_object()};
    while (!todo.empty()) {
      auto* o = todo.back();
      todo.pop_back();
      for (auto* c : o->children()) todo.push_back(c);
      if (o->get_component<CheckPoint>() || o->get_component<TurnStatus>() || o->get_component<StopZone>())
        out.push_back(o->position());
    }
    return out;
  }
  mw::ComponentRegistry registry;
  std::shared_ptr<const mw::SceneFile> scene;
};

TEST_F(ReportMapTest, EveryPinLiesOnARoadOfTheTownDrawnUnderIt) {
  for (int n : {1, 7, 12, 16}) {
    SCOPED_TRACE(n);
    MConstants::currentLevelNumber = n;
    scene->build(world);
    frame();
    auto* player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_TRUE(player && RunReport::instance && HudMenuManager::instance);
    const auto places = sensors(*LevelsManager::instance->Levels[static_cast<std::size_t>(n - 1)]);
    ASSERT_GE(places.size(), 2u);
    for (const auto& p : places) {
      player->game_object().set_position(p);
      RunReport::instance->Record("STOP!", "", 50, false);
    }
    HudMenuManager::instance->GameOver();
    ASSERT_NE(ReportScreen::instance, nullptr);
    ASSERT_TRUE(ReportScreen::instance->reportButton->click());
    const auto& plan = *ReportScreen::instance->roadPlan;
    const mw::RoadPlanView v = plan.view();
    ASSERT_FALSE(v.roads.empty());
    EXPECT_TRUE(std::any_of(v.lines.begin(), v.lines.end(), [](const mw::PlanLine& l) { return l.dash == 0; }))
        << "the solid and stop lines are painted";
    const float slack = 0.5f * v.pixels_per_metre;
    for (std::size_t i = 0; i < places.size(); ++i) {
      auto* pin = world.find("pin" + std::to_string(i + 1));
      ASSERT_NE(pin, nullptr);
      const mw::Rect r = pin->get_component<mw::RectTransform>()->screen_rect();
      const mw::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
      EXPECT_TRUE(v.viewport.contains(at)) << "pin " << i + 1 << " is framed";
      EXPECT_TRUE(std::any_of(v.roads.begin(), v.roads.end(), [&](const auto& q) { return inside(q, at, slack); }))
          << "pin " << i + 1 << " at " << places[i].x << ", " << places[i].z;
    }
    // A point in the middle of a town block is on no road: the quads are the roads, not the map.
    const mw::Vec2 block = plan.to_plan({-60, 0, 120});
    EXPECT_FALSE(std::any_of(v.roads.begin(), v.roads.end(), [&](const auto& q) { return inside(q, block, 0); }));
    world.load_scene_now("UIScene");
  }
}

}  // namespace
