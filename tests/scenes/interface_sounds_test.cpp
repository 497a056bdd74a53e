// The sounds that outlive scenes: the click of every pressed control, the menu music only in
// the menus, and the record's sound setting from the first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_driver.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "scenes/test_track.h"
#include "state/PlayerDataController.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = MARROWIND_SOURCE_DIR "/data";

bool music_playing(mw::World& w) {
  for (const mw::AudioSource* s : mw::audio(w).sources())
    for (const auto& v : s->voices())
      if (v.clip && v.clip->name == "music") return true;
  return false;
}

TEST(InterfaceSounds, ButtonsClickAndTheMusicPlaysInTheMenusOnly) {
  mw::log::set_stderr(false);
  const fs::path saves = fs::temp_directory_path() / ("mw-interface-sounds-" + std::to_string(::getpid()));
  fs::remove_all(saves);
  {
    mw::Application app(saves.string());
    mw::World world;
    ASSERT_TRUE(mw::start_game(world, {kData, mw::kMenuScene}).ok());
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(music_playing(world));
    auto& played = mw::audio(world).played();
    played.clear();
    mw::UiDriver ui(world);
    const auto clicked = ui.click("CONGRATS_POPUP/giveReward");
    ASSERT_TRUE(clicked.ok()) << clicked.error();
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 1);

    world.load_scene(mw::kTestTrackScene);
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    EXPECT_FALSE(music_playing(world)) << "no menu music while driving";
    world.load_scene(mw::kMenuScene);
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(music_playing(world));

    PlayerDataController::of(world)->playerData.isSoundOn = false;
    PlayerDataController::of(world)->Save();
  }
  {
    // A launch straight into the test track (no menu to apply it) still hears the setting.
    mw::Application app(saves.string());
    mw::World world;
    ASSERT_TRUE(mw::start_game(world, {kData, mw::kTestTrackScene}).ok());
    EXPECT_EQ(mw::audio(world).global_volume(), 0.0f);
  }
  fs::remove_all(saves);
}

}  // namespace
