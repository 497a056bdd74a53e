// The run's screens on the real driving scene: the report's map draws the town's roads with
// their paint, frames the level's route, and every event pinned where the car was lies on a
// road; the message line stays readable over bright snow and a dark night.
#include <cmath>

#include "alaska_world.h"
#include "platform/minimap/road_plan.h"
#include "run/level/CheckPoint.h"
#include "run/report/ReportScreen.h"
#include "run/report/RunReport.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"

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

// Relative luminance and contrast ratio as the web's accessibility guidelines reckon them.
float luminance(mw::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(mw::Color a, mw::Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
mw::Color over(mw::Color plate, mw::Color ground) {
  auto mix = [&](float p, float g) { return plate.a * p + (1 - plate.a) * g; };
  return {mix(plate.r, ground.r), mix(plate.g, ground.g), mix(plate.b, ground.b), 1};
}

class RunScreensTest : public run_test::AlaskaWorld {
 protected:
  // The places of the level where its rules are judged, where its events happen.
  std::vector<mw::Vec3> sensors(Level& l) {
    std::vector<mw::Vec3> out;
    for (auto* c : in<CheckPoint>(l)) out.push_back(c->game_object().position());
    for (auto* c : in<TurnStatus>(l)) out.push_back(c->game_object().position());
    for (auto* c : in<StopZone>(l)) out.push_back(c->game_object().position());
    return out;
  }
};

TEST_F(RunScreensTest, EveryPinLiesOnARoadOfTheTownDrawnUnderIt) {
  for (int n : {1, 7, 12, 16}) {
    SCOPED_TRACE(n);
    build(MConstants::GAME_MODES::LEVEL, n);
    auto* player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_TRUE(player && RunReport::of(world) && HudMenuManager::of(world));
    const auto places = sensors(*LevelsManager::of(world)->Levels[static_cast<std::size_t>(n - 1)]);
    ASSERT_GE(places.size(), 2u);
    for (const auto& p : places) {
      player->game_object().set_position(p);
      RunReport::of(world)->Record("STOP!", "", 50, false);
    }
    HudMenuManager::of(world)->GameOver();
    ASSERT_NE(ReportScreen::of(world), nullptr);
    ASSERT_TRUE(ReportScreen::of(world)->reportButton->click());
    const auto& plan = *ReportScreen::of(world)->roadPlan;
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

// Over sunlit snow, a street lamp or headlights (white) and over the night sky (black), the
// message's colours keep a contrast of 4.5:1 against their plates, an outline rings the
// letters, and they are at least 24 window pixels tall in a 1280x720 window.
TEST_F(RunScreensTest, TheMessageLineStaysReadableOverSnowAndAtNight) {
  for (int n : {1, 7}) {
    SCOPED_TRACE(n);
    build(MConstants::GAME_MODES::LEVEL, n);
    auto& status = *CarStatus::of(world);
    ASSERT_TRUE(status.warningStatus && status.reasonStatus && status.messageIcon);
    const auto* box = status.warningStatus->game_object().get_component<mw::Image>();
    ASSERT_NE(box, nullptr);
    status.SeatBeltWarning(100);
    ASSERT_TRUE(status.reasonStatus->game_object().active_in_hierarchy());
    status.GreenLightCross(100);
    const struct {
      const mw::Text& text;
      mw::Color color, plate;
    } shown[] = {{*status.warningStatus, CarStatus::kFineColor, box->color},
                 {*status.warningStatus, CarStatus::kRewardColor, box->color},
                 {*status.reasonStatus, status.reasonStatus->color, status.reasonStatus->plate_color}};
    for (const auto& l : shown) {
      SCOPED_TRACE(l.text.game_object().name());
      for (mw::Color ground : {mw::Color::white(), mw::Color::black()})
        EXPECT_GE(contrast(l.color, over(l.plate, ground)), 4.5f) << "over " << ground.r;
      EXPECT_GT(l.text.outline_width, 0);
      EXPECT_GE(std::max(l.text.font_size * 720 / 1080, l.text.min_pixel_size), 24);
    }
    world.load_scene_now("UIScene");
  }
}

}  // namespace
