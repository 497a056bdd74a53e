// The player car's sounds: which gear and revs the engine note follows, the relay with the
// blinker, impacts by speed, and which cars get sounds at all.
#include "flat_ground.h"
#include "platform/vehicle/vehicle_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace mw {
namespace {

// Speeding up from a standstill to 140 km/h and slowing to a stop again, at a light and at
// a full pedal: the box changes up through all five gears once each, earlier on the light
// pedal, each change drops the revs, the revs never pass the redline, and slowing down
// takes it back to first.
TEST(Gearbox, ChangesUpEarlyOnALightPedalAndLateOnAFullOne) {
  for (float pedal : {0.3f, 1.0f}) {
    Gearbox box;
    std::vector<float> change_rpm;
    float last = 0, top = 0;
    for (float kmh = 0; kmh <= 140; kmh += 0.25f) {
      const EngineNote n = box.step(kmh, pedal, 150, 0.1f);
      if (n.shifted_up) {
        change_rpm.push_back(last);
        EXPECT_LT(n.rpm, last - 500) << pedal << " at " << kmh;
      }
      last = n.rpm;
      top = std::max(top, n.rpm);
      EXPECT_FLOAT_EQ(n.load, pedal);
    }
    ASSERT_EQ(change_rpm.size(), 4u) << pedal;
    for (float r : change_rpm) {
      if (pedal < 0.5f) EXPECT_LT(r, 3600) << "a light pedal changes up early";
      else EXPECT_GT(r, 5200) << "a full pedal holds the gear";
    }
    EXPECT_LE(top, Gearbox::kRedlineRpm * 1.03f + 1);
    EngineNote n;
    for (float kmh = 140; kmh >= 0; kmh -= 0.25f) n = box.step(kmh, 0, 150, 0.1f);
    EXPECT_EQ(n.gear, 0);
    EXPECT_NEAR(n.rpm, Gearbox::kIdleRpm, 1);
  }
  // Letting go at the top of first changes up one gear at a time, not straight to fifth.
  Gearbox lifting;
  for (float kmh = 0; kmh <= 32; kmh += 0.25f) lifting.step(kmh, 1, 150, 0.02f);
  EXPECT_EQ(lifting.step(32, 0, 150, 0.02f).gear, 1);
  EXPECT_EQ(lifting.step(32, 0, 150, 0.02f).gear, 1);
  EXPECT_EQ(lifting.step(32, 0, 150, Gearbox::kHoldSeconds).gear, 2);
  Gearbox standing;
  EXPECT_NEAR(standing.step(0, 1, 150, 0.1f).rpm, Gearbox::kIdleRpm + 1800, 1) << "the clutch lets it rev off the line";
  Gearbox cruising;
  for (float kmh = 0; kmh <= 80; kmh += 0.25f) cruising.step(kmh, 0.2f, 150, 0.1f);
  const int high = cruising.step(80, 0.2f, 150, 1).gear;
  EXPECT_LT(cruising.step(80, 1, 150, 1).gear, high) << "the pedal down hard at low revs changes down";
}

struct Car {
  World world;
  HeadlessRunner run{world, Time::kFixedDeltaTime};
  VehicleController* car = nullptr;
  explicit Car(bool player = true) {
    log::set_stderr(false);
    install_flat_ground(world, 500);
    auto cat = VehicleCatalogue::load(MARROWIND_SOURCE_DIR "/data");
    EXPECT_TRUE(cat.ok());
    VehicleRegistry::of(world).catalogue = std::make_shared<VehicleCatalogue>(cat.ok() ? std::move(cat.value()) : VehicleCatalogue{});
    car = spawn_vehicle(world, 0, {0, 0, 0}, Quat::identity(), player, player, player);
    if (car) car->player_input = false;
  }
  std::vector<std::string> played_during(float seconds) {
    audio(world).played().clear();
    run.seconds(seconds);
    return audio(world).played();
  }
};

TEST(VehicleSound, ThePlayersCarSoundsAndADisplayCarDoesNot) {
  Car player;
  ASSERT_TRUE(player.car);
  auto* sound = player.car->game_object().get_component<VehicleSound>();
  ASSERT_TRUE(sound);
  auto listen = [&] { audio(player.world).mixer().mix(audio(player.world), 22050, 44100); };  // the note glides as it plays
  player.run.seconds(0.5f);
  listen();
  int generators = 0;
  for (const AudioSource* s : audio(player.world).sources()) generators += s->playing_generator() != nullptr;
  EXPECT_EQ(generators, 3) << "engine, tyres, wind";
  EXPECT_NEAR(sound->engine()->firing_hz(), Gearbox::kIdleRpm / 30, 1) << "idling";
  player.car->throttle_input = 1;
  player.run.seconds(1.0f);
  listen();
  EXPECT_GT(sound->engine()->firing_hz(), 50) << "revving";
  EXPECT_TRUE(std::find(audio(player.world).played().begin(), audio(player.world).played().end(), "starter") ==
              audio(player.world).played().end())
      << "a car that spawns running does not crank";
  player.car->kill_engine();
  EXPECT_EQ(player.played_during(0.2f), std::vector<std::string>{}) << "stopping is the engine winding down";
  player.car->start_engine();
  EXPECT_EQ(player.played_during(0.2f), std::vector<std::string>{"starter"});
  Car display(false);
  ASSERT_TRUE(display.car);
  EXPECT_FALSE(display.car->game_object().get_component<VehicleSound>());
}

// The relay ticks as the lamps light and tocks as they go out (0.4 s each), only while a
// blinker or the hazard lights are on.
TEST(VehicleSound, TheRelayTicksWithTheLamps) {
  Car c;
  ASSERT_TRUE(c.car && c.car->lights());
  EXPECT_TRUE(c.played_during(1.0f).empty());
  c.car->lights()->toggle_left_indicator();
  const auto on = c.played_during(1.6f);
  ASSERT_GE(on.size(), 3u);
  EXPECT_LE(on.size(), 5u);
  for (std::size_t i = 0; i < on.size(); ++i) EXPECT_EQ(on[i], i % 2 == 0 ? "relay tick" : "relay tock") << i;
  c.car->lights()->set_indicator(IndicatorState::Off);
  c.run.frames(1);
  EXPECT_TRUE(c.played_during(1.0f).empty());
}

TEST(VehicleSound, ImpactsByHowHardTheyHit) {
  Car c;
  ASSERT_TRUE(c.car);
  auto* sound = c.car->game_object().get_component<VehicleSound>();
  struct Case {
    float speed;
    const char* heard;  // empty: nothing
  } cases[] = {{1.0f, ""}, {2.5f, "impact knock"}, {6, "impact bump"}, {15, "impact crash"}};
  for (auto k : cases) {
    c.run.seconds(0.2f);
    audio(c.world).played().clear();
    Collision hit;
    hit.relative_speed = k.speed;
    sound->on_collision_enter(hit);
    const auto& p = audio(c.world).played();
    if (*k.heard) {
      ASSERT_EQ(p.size(), 1u) << k.speed;
      EXPECT_EQ(p[0], k.heard);
    } else {
      EXPECT_TRUE(p.empty()) << k.speed;
    }
  }
  // Right after the crash, a knock from the same contact flickering is not heard again.
  audio(c.world).played().clear();
  Collision again;
  again.relative_speed = 3;
  sound->on_collision_enter(again);
  EXPECT_TRUE(audio(c.world).played().empty());
}

}  // namespace
}  // namespace mw
