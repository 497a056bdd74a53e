// The test track's data goes through the designer-data reader: a bad field is named by file
// and path, and the scene is not registered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/test_track.h"

namespace fs = std::filesystem;

// Each case breaks one field of the shipped track data in a scratch copy of the data folder, then
// expects registration to fail with that field's message and leave the world without the scene.
// The good data is registered last as the control.
TEST(TestTrack, BadDataIsNamedByFileAndFieldAndRegistersNothing) {
  mw::log::set_stderr(false);
  const fs::path dir = fs::temp_directory_path() / ("mw-track-" + std::to_string(::getpid()));
  // A failed ASSERT returns before the clean-up at the end, and process ids are reused, so an old
  // folder may still be here.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (auto& e : fs::directory_iterator(MARROWIND_SOURCE_DIR "/data")) fs::copy(e.path(), dir / e.path().filename());
  const auto good = nlohmann::json::parse(std::ifstream(dir / "test_track.json"));
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* message;
  };
  const Case cases[] = {
      {"/traffic_light/durations", {6, 2}, "test_track.json: traffic_light.durations: expected 3 durations"},
      {"/buildings/1/size", {1, 2}, "test_track.json: buildings[1].size: expected [x, y, z]"},
      {"/road/width", "wide", "test_track.json: road.width: expected a number"},
      {"/vehicle", 99, "test_track.json: vehicle 99 is not in the catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    auto bad = good;
    // The pointer replaces a value in place: /buildings/1/size is the second building's size,
    // which the message writes as buildings[1].size.
    bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the reader opens it.
    std::ofstream(dir / "test_track.json", std::ios::trunc) << bad.dump();
    mw::World world;
    auto st = mw::register_test_track(world, dir.string());
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().find(c.message), std::string::npos) << st.error();
    EXPECT_EQ(world.scene_index(mw::kTestTrackScene), -1);
  }
  // The same folder and the same dump() must now pass, which ties the failures above to the
  // changed fields.
  std::ofstream(dir / "test_track.json", std::ios::trunc) << good.dump();
  mw::World world;
  EXPECT_TRUE(mw::register_test_track(world, dir.string()).ok());
  fs::remove_all(dir);
}

// The track's blinker and light keys reach the car through its dashboard's buttons, once per
// press, as the level's do.
TEST(TestTrack, TheBlinkerAndLightKeysClickTheDashboard) {
  mw::log::set_stderr(false);
  mw::World world;
  ASSERT_TRUE(mw::register_test_track(world, MARROWIND_SOURCE_DIR "/data").ok());
  world.load_scene(mw::kTestTrackScene);
  // The step after the release lets the world see the key up, so the next tap counts as a new
  // press.
  auto tap = [&](mw::Key k) {
    world.input().set_key(k, true);
    world.step(1.0f / 60);
    world.input().set_key(k, false);
    world.step(1.0f / 60);
  };
  world.step(1.0f / 60);
  mw::VehicleController* car = mw::VehicleRegistry::of(world).active_player_vehicle();
  ASSERT_NE(car, nullptr);
  tap(mw::Key::Q);
  EXPECT_EQ(car->lights()->indicator(), mw::IndicatorState::Left);
  // Left is still on here, so one press must change sides and not merely switch the indicator off.
  tap(mw::Key::E);
  EXPECT_EQ(car->lights()->indicator(), mw::IndicatorState::Right);
  tap(mw::Key::L);
  EXPECT_TRUE(car->lights()->low_beam());
  tap(mw::Key::I);
  EXPECT_FALSE(car->engine_running());
}
