// Start-up from the scene files: the scene list, the persistent objects across loads, and a bad
// scene file stopping start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "menus/MainMenuManager.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_driver.h"
#include "scenes/components.h"
#include "scenes/scene_list.h"
#include "scenes/startup.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"

namespace fs = std::filesystem;

namespace {

// Wipes its directory on entry and on exit, so a test starts without saves even if an earlier
// process with the same id left some. The prefix differs from the other tests' directories, which
// keeps them apart in the shared temporary folder.
struct TempDir {
  fs::path path;
  explicit TempDir(const char* name)
      : path(fs::temp_directory_path() / (std::string("mw-startup-") + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};
const std::string kData = MARROWIND_SOURCE_DIR "/data";

// Frames stepped until the load is done (at most 20).
int step_until_loaded(mw::World& w, const std::shared_ptr<mw::SceneLoad>& op) {
  // Gives 0 for a load that is already done and stops at 20 for one that does not finish, so a
  // stuck load fails the caller's comparison and does not hang the test.
  int frames = 0;
  for (; frames < 20 && !op->done; ++frames) w.step(1.0f / 60);
  return frames;
}

TEST(StartUp, TheCareerStartsFreshAndThePersistentObjectsSurviveTwoLoads) {
  mw::log::set_stderr(false);
  TempDir saves("persist");
  mw::Application app(saves.path.string());
  mw::World world;
  // Fills the career with values from an imagined earlier game, so the checks after start_game
  // prove a reset and not just untouched defaults.
  Career::of(world).currentLevelNumber = 9;
  Career::of(world).CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  Career::of(world).isGoToGrage = true;
  Career::of(world).isModeScreen = true;
  ASSERT_TRUE(mw::start_game(world, {kData, mw::kMenuScene}).ok());
  EXPECT_EQ(Career::of(world).currentLevelNumber, 1);
  EXPECT_EQ(Career::of(world).CurrentGameMode, MConstants::GAME_MODES::FREE);
  EXPECT_FALSE(Career::of(world).isGoToGrage || Career::of(world).isModeScreen || Career::of(world).isGoToCampaign ||
               Career::of(world).isGoToMountain || Career::of(world).isRankUp);
  EXPECT_EQ(world.active_scene(), "UIScene");
  mw::UiDriver ui(world);
  EXPECT_EQ(*ui.label("Title"), "MARROWIND EXPRESS");

  PlayerDataController* store = PlayerDataController::of(world);
  PromoDataController* promo = PromoDataController::of(world);
  AdsManager* ads = AdsManager::of(world);
  AnalyticsScript* analytics = AnalyticsScript::of(world);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(promo, nullptr);
  ASSERT_NE(ads, nullptr);
  ASSERT_NE(analytics, nullptr);
  auto count_named = [&](const char* n) {
    // Counts components, not objects: an object with two components adds two. The results are
    // therefore compared before and after the loads, not with 1. Passing true takes in inactive
    // objects as well.
    int k = 0;
    for (auto* c : world.find_components<mw::Component>(true))
      if (c->game_object().name() == n) ++k;
    return k;
  };
  const int stores_before = count_named("PlayerDataController");
  const int ads_before = count_named("AdsManager");

  world.load_scene(mw::kDrivingScene);
  // The load is carried out by the next step, so the active scene is checked after it.
  world.step(1.0f / 60);
  EXPECT_EQ(world.active_scene(), "Alaska");
  EXPECT_EQ(world.find_any("Title"), nullptr) << "the menu's title went with its scene";
  EXPECT_NE(world.find_any("RoadSB"), nullptr);

  // Loads the menu by its index, 0, and expects the load to be done after exactly one step.
  EXPECT_EQ(step_until_loaded(world, world.load_scene_async(0)), 1);
  EXPECT_EQ(world.active_scene(), "UIScene");
  EXPECT_EQ(world.find_any("RoadSB"), nullptr);

  // Comparing addresses shows that these are the same objects. A store destroyed and built again
  // from its save would hold equal data and could still fail here.
  EXPECT_EQ(PlayerDataController::of(world), store) << "created once, kept across both loads";
  EXPECT_EQ(PromoDataController::of(world), promo);
  EXPECT_EQ(AdsManager::of(world), ads);
  EXPECT_EQ(AnalyticsScript::of(world), analytics);
  EXPECT_EQ(count_named("PlayerDataController"), stores_before);
  EXPECT_EQ(count_named("AdsManager"), ads_before);
  int cameras = 0;
  // A root camera left from an earlier scene would raise this count above one.
  for (auto* r : world.roots()) cameras += r->name() == "Main Camera";
  EXPECT_EQ(cameras, 1) << "one scene's objects at a time";
}

// Two games in one process, each in its own world: every store, service and flag is that world's,
// and one world going leaves the other whole.
TEST(StartUp, TwoWorldsInOneProcessShareNothing) {
  mw::log::set_stderr(false);
  TempDir saves("two-worlds");
  mw::Application app(saves.path.string());
  // Held by pointer so that this world can be destroyed in the middle of the test while b lives
  // on.
  auto a = std::make_unique<mw::World>();
  mw::World b;
  ASSERT_TRUE(mw::start_game(*a, {kData, mw::kMenuScene}).ok());
  ASSERT_TRUE(mw::start_game(b, {kData, mw::kMenuScene}).ok());

  // Also false when either side is null, so two missing services do not pass as different ones.
  auto differ = [](auto* in_a, auto* in_b) { return in_a && in_b && in_a != in_b; };
  EXPECT_TRUE(differ(PlayerDataController::of(*a), PlayerDataController::of(b)));
  EXPECT_TRUE(differ(PromoDataController::of(*a), PromoDataController::of(b)));
  EXPECT_TRUE(differ(AdsManager::of(*a), AdsManager::of(b)));
  EXPECT_TRUE(differ(AnalyticsScript::of(*a), AnalyticsScript::of(b)));
  EXPECT_TRUE(differ(MainMenuManager::of(*a), MainMenuManager::of(b)));
  EXPECT_NE(&Career::of(*a), &Career::of(b));

  Career& ca = Career::of(*a);
  ca.CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
  ca.currentLevelNumber = 7;
  ca.isGoToGrage = ca.isRankUp = ca.watchNextRun = true;
  ca.adsCounter = 3;
  // Changed in memory and not saved. Both worlds use the same save directory, so the check on b
  // concerns the live records, not the file.
  PlayerDataController::of(*a)->playerData.PlayerCash = 123456;
  const Career& cb = Career::of(b);
  EXPECT_EQ(cb.CurrentGameMode, MConstants::GAME_MODES::FREE);
  EXPECT_EQ(cb.currentLevelNumber, 1);
  EXPECT_FALSE(cb.isGoToGrage || cb.isRankUp || cb.watchNextRun);
  EXPECT_EQ(cb.adsCounter, 0);
  EXPECT_NE(PlayerDataController::of(b)->playerData.PlayerCash, 123456);

  PlayerDataController* store_b = PlayerDataController::of(b);
  // Destroys the first world, then steps the second, to show that b's step and lookups depend on
  // nothing that a owned.
  a.reset();
  b.step(1.0f / 60);
  EXPECT_EQ(PlayerDataController::of(b), store_b);
  EXPECT_NE(AdsManager::of(b), nullptr);
  EXPECT_NE(MainMenuManager::of(b), nullptr);
}

TEST(StartUp, TheSceneListHasTheMenuFirstAndTheDrivingSceneThatEveryEnvironmentNames) {
  mw::log::set_stderr(false);
  TempDir saves("list");
  mw::Application app(saves.path.string());
  mw::World world;
  ASSERT_TRUE(mw::start_game(world, {kData, mw::kMenuScene}).ok());
  EXPECT_EQ(world.scene_index("UIScene"), 0);
  EXPECT_EQ(world.scene_index("Alaska"), 1);
  // All three environment names in the career must resolve to index 1, so each mode leads to the
  // same driving scene.
  for (const std::string* env : {&Career::of(world).storyOneEnvironment, &Career::of(world).storyTwoEnvironment, &Career::of(world).FreeModeEnv})
    EXPECT_EQ(world.scene_index(*env), 1) << *env;
  world.load_scene(1);
  world.step(1.0f / 60);
  EXPECT_EQ(world.active_scene(), "Alaska");
  // A lower bound, not an exact index, so more scenes can be listed ahead of the track without
  // breaking this.
  EXPECT_GE(world.scene_index("TestTrack"), 2) << "the development track stays loadable";
}

// The level catalogue is the driving scene's LevelsManager list, wherever it sits in the file;
// a scene without one has no levels, and a file that cannot be read is an error naming it.
TEST(StartUp, TheLevelCatalogueIsTheDrivingScenesLevelsList) {
  // The parser gets its component types from this registry, so the game's own, such as Level and
  // LevelsManager, must be registered before a scene text is parsed.
  mw::ComponentRegistry registry;
  mw::register_game_components(registry);
  // The first case places the manager inside Root, after the levels that it refers to by path, and
  // expects 3. The second has no manager, which counts as 0 and not as an error.
  const std::pair<const char*, int> cases[] = {
      {R"({"objects": [{"name": "Root", "children": [
          {"name": "L1", "components": {"Level": {}}}, {"name": "L2", "components": {"Level": {}}},
          {"name": "L3", "components": {"Level": {}}},
          {"name": "LevelsManager", "components": {"LevelsManager": {"Levels": ["Root/L1", "Root/L2", "Root/L3"]}}}]}]})",
       3},
      {R"({"objects": [{"name": "Road"}]})", 0},
  };
  for (auto [text, count] : cases) {
    auto file = mw::SceneFile::parse(text, "scene.json", registry);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(mw::catalogue_levels(**file), count) << text;
  }
  // This overload takes a data directory and reads the driving scene's file below it.
  EXPECT_EQ(*mw::catalogue_levels(kData), 16);
  TempDir bad("bad-catalogue");
  // The stream below does not create folders, so without this the bad file would not be written.
  fs::create_directories(bad.path / "scenes");
  std::ofstream(bad.path / "scenes" / "Alaska.json") << "{ not json";
  auto n = mw::catalogue_levels(bad.path.string());
  ASSERT_FALSE(n.ok());
  EXPECT_NE(n.error().find("Alaska.json"), std::string::npos) << n.error();
}

TEST(StartUp, ABadSceneFileStopsStartUpNamingFileObjectAndField) {
  mw::log::set_stderr(false);
  TempDir saves("bad");
  TempDir data("data");
  fs::copy(kData, data.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path bad = data.path / "scenes" / "Alaska.json";
  // The text field is given the number 5 where a string is expected. The fault lies two objects
  // deep, so the error has to spell out the path Canvas/Title.
  std::ofstream(bad) << R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Title", "components": {"Text": {"text": 5}}}]}]})";
  mw::Application app(saves.path.string());
  mw::World world;
  // The game is asked to open the menu while the broken file belongs to the driving scene, so this
  // passes only if start-up checks scenes beyond the one it opens.
  auto st = mw::start_game(world, {data.path.string(), mw::kMenuScene});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), bad.string() + ": object \"Canvas/Title\": Text.text: expected a string, got 5");
  EXPECT_FALSE(fs::exists(saves.path / "GameState.Gd")) << "nothing is created or saved from a bad start";
  // Not one object may be left in the world, so the scene check has to come before the persistent
  // objects are made.
  EXPECT_EQ(world.object_count(), 0u);

  mw::World other;
  // Uses the good data and a fresh world, so the scene's name is the sole cause of the failure.
  // The message lists the known scenes in index order.
  auto unknown = mw::start_game(other, {kData, "Nowhere"});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "no scene named \"Nowhere\" (the scenes are UIScene, Alaska, TestTrack)");
}

}  // namespace
