// The graphics quality a launch ends up with: the record's choice as the main menu's activation
// and a run started with --level apply it, and a level asked for on the command line holding for
// the whole launch without reaching the record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "run/run_start.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "state/PlayerDataController.h"

namespace fs = std::filesystem;

namespace {

struct QualityCase {
  const char* what;
  int launch;         // --quality N, -1: not given
  bool high;          // the record's isHighQuality
  bool level;         // started with --level 1 instead of the menus
  int expected;
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.what; }

class QualityTest : public ::testing::TestWithParam<QualityCase> {
 protected:
  void SetUp() override {
    mw::log::set_stderr(false);
    saves = fs::temp_directory_path() / ("mw-quality-" + std::to_string(::getpid()));
    fs::remove_all(saves);
  }
  void TearDown() override { fs::remove_all(saves); }
  fs::path saves;
};

TEST_P(QualityTest, TheLaunchEndsUpWithTheExpectedLevel) {
  const QualityCase& c = GetParam();
  mw::Application app(saves.string());
  if (c.launch >= 0) app.set_launch_quality_level(c.launch);
  mw::World world;
  mw::StartUp start;
  start.data_dir = MARROWIND_SOURCE_DIR "/data";
  start.first_scene = c.level ? mw::kDrivingScene : mw::kMenuScene;
  // The record is set as a returning player left it, before the first scene is activated.
  auto prepare = [&](mw::World& w) {
    PlayerDataController::of(world)->playerData.isHighQuality = c.high;
    if (c.level) run_start::begin(w, MConstants::GAME_MODES::LEVEL, 1, app.quality_set_for_launch());
  };
  ASSERT_TRUE(mw::start_game(world, start, prepare).ok());
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  EXPECT_EQ(app.quality_level(), c.expected) << c.what;

  // Back in the menus (a run ends there), the activation applies the record again.
  world.load_scene(mw::kMenuScene);
  for (int i = 0; i < 5; ++i) world.step(1.0f / 60);
  ASSERT_EQ(world.active_scene(), mw::kMenuScene);
  EXPECT_EQ(app.quality_level(), c.expected) << c.what << ", after returning to the menus";
  EXPECT_EQ(PlayerDataController::of(world)->playerData.isHighQuality, c.high) << "the launch's level is not saved";
}

INSTANTIATE_TEST_SUITE_P(
    Launches, QualityTest,
    ::testing::Values(QualityCase{"a new player at the menus", -1, false, false, 1},
                      QualityCase{"high quality chosen, at the menus", -1, true, false, 5},
                      QualityCase{"high quality chosen, --level", -1, true, true, 5},
                      QualityCase{"low quality, --level", -1, false, true, 1},
                      QualityCase{"--quality 3 over high quality, at the menus", 3, true, false, 3},
                      QualityCase{"--quality 0 over high quality, --level", 0, true, true, 0},
                      QualityCase{"--quality 5 over low quality, at the menus", 5, false, false, 5}));

// The settings pop-up still changes the level within a launch that set its own.
TEST(Quality, ThePlayersChangeAppliesInALaunchThatSetItsOwnLevel) {
  mw::Application app((fs::temp_directory_path() / ("mw-quality-set-" + std::to_string(::getpid()))).string());
  app.set_launch_quality_level(2);
  app.apply_stored_quality_level(5);
  EXPECT_EQ(app.quality_level(), 2);
  app.set_quality_level(5);
  EXPECT_EQ(app.quality_level(), 5);
  fs::remove_all(app.persistent_data_path());
}

}  // namespace
