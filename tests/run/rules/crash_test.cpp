// Crashes on the real driving scene: the town's buildings, lamp posts, signs and lights carry
// crash detectors, so driving hard into one is the crash fine once, with what was hit and where
// in the run report; rolling into one below the threshold is not a fine.
#include <cmath>

#include "../alaska_world.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/Briefing.h"
#include "run/hud/HudMenuManager.h"
#include "run/report/RunReport.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/CarStatus.h"

namespace {

class CrashTest : public run_test::AlaskaWorld {
 protected:
  // The first detector of the scene that names `what`, on the object with the collider.
  CarDamageImpact* detector(const std::string& what) {
    for (auto* d : world.find_components<CarDamageImpact>())
      if (d->what == what && d->game_object().get_component<mw::Collider>()) return d;
    return nullptr;
  }
  // The car set `gap` metres off the object on the side it faces, driven straight at it.
  void drive_into(mw::GameObject& target, float gap, float speed_mps) {
    mw::VehicleController* player = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_NE(player, nullptr);
    mw::Vec3 f = target.forward();
    f = mw::Vec3{f.x, 0, f.z}.normalized();
    const mw::Vec3 at = target.position();
    const mw::Vec3 start{at.x + f.x * gap, player->game_object().position().y, at.z + f.z * gap};
    player->game_object().set_position(start);
    player->game_object().set_euler_angles({0, std::atan2(-f.x, -f.z) * mw::kRadToDeg, 0});
    auto* body = player->rigidbody();
    body->teleport();
    body->set_velocity(mw::Vec3{-f.x, 0, -f.z} * speed_mps);
    body->set_angular_velocity({});
    seconds(2.5);
  }
};

TEST_F(CrashTest, AHardHitIsFinedOnceWithWhatWasHitAndAGrazeIsNot) {
  struct Case {
    const char* what;
    float gap;
    float speed;  // m/s
    int fines;
  } cases[] = {{"a building", 9, 12, 1}, {"a building", 9, 1.5f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.speed) + " m/s");
    // The level's traffic is drawn from the world's random source; a fixed seed keeps a
    // traffic car from now and then standing by the building the car is driven into.
    world.random().seed(1);
    build(MConstants::GAME_MODES::LEVEL, 3);
    HudMenuManager::of(world)->StartGame();
    CarDamageImpact* d = detector(c.what);
    ASSERT_NE(d, nullptr);
    const std::size_t before = RunReport::of(world)->events.size();
    drive_into(d->game_object(), c.gap, c.speed);
    EXPECT_EQ(CarStatus::of(world)->wrongAttempt, c.fines);
    std::vector<const RunEvent*> crashes;
    for (std::size_t i = before; i < RunReport::of(world)->events.size(); ++i)
      if (RunReport::of(world)->events[i].rule == "CRASHED") crashes.push_back(&RunReport::of(world)->events[i]);
    ASSERT_EQ(crashes.size(), static_cast<std::size_t>(c.fines));
    if (c.fines == 0) continue;
    EXPECT_NE(crashes[0]->reason.find(c.what), std::string::npos) << crashes[0]->reason;
    const mw::Vec3 hit = d->game_object().position(), seen = crashes[0]->position;
    EXPECT_LT(std::hypot(hit.x - seen.x, hit.z - seen.z), c.gap + 3) << "recorded where the car was";
  }
}

// The poles of signs and lights are built in code: their detectors reach them at the start.
TEST_F(CrashTest, EveryKindOfStreetObjectHasADetectorOnASolidPart) {
  build(MConstants::GAME_MODES::LEVEL, 3);  // with poles and parked cars
  for (const char* what : {"a building", "a lamp post", "a sign", "a traffic light", "a pole"}) {
    CarDamageImpact* d = detector(what);
    ASSERT_NE(d, nullptr) << what;
    EXPECT_FALSE(d->game_object().get_component<mw::Collider>()->is_trigger) << what;
  }
  bool parked = false;
  for (auto* d : world.find_components<CarDamageImpact>()) parked = parked || d->game_object().name() == "ParkedCar";
  EXPECT_TRUE(parked);
}

}  // namespace
