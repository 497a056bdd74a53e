// The first-run tips on the real driving scene: belt, drive off, then the blinker and the stop
// when their place comes near (in that order at one junction); each gone once done and for good (a preference, not the save
// record), back after the settings' "SHOW TIPS AGAIN"; none in free roam.
#include "menus/MessageSettings.h"

#include "../alaska_world.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/FirstRunPrompts.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/RouteGuide.h"
#include "run/rules/StopZone.h"
#include "state/PlayerDataController.h"

namespace {

using Tip = FirstRunPrompts::Tip;

class FirstRunPromptsTest : public run_test::AlaskaWorld {
 protected:
  void start(MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL) {
    build(mode, 1);  // a stop zone, then a right turn
    tips = HudMenuManager::of(world)->game_object().get_component<FirstRunPrompts>();
    guide = HudMenuManager::of(world)->game_object().get_component<RouteGuide>();
    player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_TRUE(tips && guide && player);
    frame();
  }
  std::string line() {
    mw::GameObject* o = tips->tip ? &tips->tip->game_object() : nullptr;
    return o && o->active_self() ? tips->tip->text : "";
  }
  // The car set down on the route `s` metres along it, rolling at `kmh`.
  void put(float s, float kmh) {
    const InstructorRoute& r = guide->route();
    player->game_object().set_position(r.point_at(s) + mw::Vec3{0, 0.8f, 0});
    player->rigidbody()->teleport();
    player->rigidbody()->set_velocity((r.point_at(s + 1) - r.point_at(s)) * (kmh / 3.6f));
    frame();
  }
  FirstRunPrompts* tips = nullptr;
  RouteGuide* guide = nullptr;
  mw::VehicleController* player = nullptr;
};

TEST_F(FirstRunPromptsTest, EachTipShowsInItsTurnAndGoesOnceDone) {
  start();
  EXPECT_EQ(line(), "Fasten the seat belt: press B");
  world.input().set_key(mw::Key::B, true);  // the key the tip names
  frame();
  world.input().set_key(mw::Key::B, false);
  frame();
  EXPECT_EQ(line(), "Drive off: hold W or Up");
  HudMenuManager::of(world)->StartGame();
  put(guide->along() + 5, 20);
  EXPECT_TRUE(FirstRunPrompts::Done(Tip::Start));
  // At the junction: the blinker first (signal, then stop), then the stop until the car stood.
  const InstructorRoute& r = guide->route();
  const InstructorRoute::Stop* stop = nullptr;
  for (const auto& st : r.stops)
    if (st.zone) stop = &st;
  ASSERT_NE(stop, nullptr);
  put(stop->at - 40, 20);
  EXPECT_EQ(line(), "Blink right before the turn: press E");
  player->lights()->set_indicator(mw::IndicatorState::Right);
  frame();
  EXPECT_EQ(line().rfind("Stop at the stop line: hold S or Down", 0), 0u) << line();
  stop->zone->rewarded = true;
  frame();
  EXPECT_EQ(line(), "");
  // Learnt for good: a new run shows none, and the save record holds nothing of them.
  start();
  EXPECT_EQ(line(), "");
  for (Tip t : {Tip::Belt, Tip::Start, Tip::Blink, Tip::Stop}) EXPECT_TRUE(FirstRunPrompts::Done(t));
  MessageSettings::ShowTipsAgain();
  frame();
  EXPECT_EQ(line().rfind("Fasten the seat belt: ", 0), 0u) << line();
}

TEST_F(FirstRunPromptsTest, FreeRoamTeachesNothingAndTheBeltTipNamesTheKindsControl) {
  start(MConstants::GAME_MODES::FREE);
  EXPECT_EQ(tips->Current(), Tip::None);
  EXPECT_EQ(belt_control(ControlKind::Touch), "tap the BELT button");
  EXPECT_EQ(belt_control(ControlKind::Pad), "pick the BELT button with the D-pad and press A");
}

}  // namespace
