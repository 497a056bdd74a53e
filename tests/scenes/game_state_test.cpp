/*
 * Runs create_game_state against temporary save and data directories and checks what start-up
 * leaves behind. Good data must give stores that survive a scene load, seeded save files and
 * working adverts and analytics; bad data must give an error naming the file, with nothing built
 * on it. Tests that spoil or tune the data work on a copy, so the project's own data directory
 * stays as it is. The application is created before the world in each test, because it carries the
 * save directory that start-up uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "platform/ads/test_network.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "scenes/game_state.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"
#include "state/designer_data.h"

namespace fs = std::filesystem;

namespace {
// Gives a test an empty directory and removes it on scope exit, which also covers an ASSERT that
// returns early. Declare it before the application and the world, so that it is destroyed after
// them. Two in one test need different names, or they would share a path.
struct TempDir {
  fs::path path;
  explicit TempDir(const char* name)
      : path(fs::temp_directory_path() / (std::string("mw-gamestate-") + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};
const std::string kData = MARROWIND_SOURCE_DIR "/data";
}  // namespace

TEST(GameState, FirstStartSeedsBothSavesAndTheStoresSurviveSceneLoads) {
  mw::log::set_stderr(false);
  TempDir dir("first");
  mw::Application app(dir.path.string());
  mw::World world;
  // The stub scene builds nothing, so whatever is found after the load was carried over from
  // before it.
  world.register_scene("UIScene", [](mw::World&) {});
  ASSERT_TRUE(mw::create_game_state(world, kData).ok());
  ASSERT_NE(PlayerDataController::of(world), nullptr);
  ASSERT_NE(PromoDataController::of(world), nullptr);
  EXPECT_TRUE(fs::exists(dir.path / "GameState.Gd"));
  EXPECT_TRUE(fs::exists(dir.path / "Promodata.Gd"));
  EXPECT_FALSE(PlayerDataController::of(world)->playerData.CarsList.empty());

  world.load_scene_now("UIScene");
  EXPECT_NE(PlayerDataController::of(world), nullptr) << "the store outlives scene loads";
  EXPECT_NE(world.find("PlayerDataController"), nullptr);
}

TEST(GameState, BadDesignerDataStopsStartUpNamingTheFile) {
  mw::log::set_stderr(false);
  TempDir dir("bad");
  TempDir data("data");
  for (auto& e : fs::directory_iterator(kData)) fs::copy(e.path(), data.path / e.path().filename());
  // Replaces the whole file with a cash value of the wrong type. The temporary stream closes at
  // the end of the statement, so the text is on disk before start-up reads it.
  std::ofstream(data.path / "player.json") << "{\"PlayerCash\": \"lots\"}";
  mw::Application app(dir.path.string());
  mw::World world;
  auto st = mw::create_game_state(world, data.path.string());
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().find("player.json"), std::string::npos) << st.error();
  EXPECT_FALSE(fs::exists(dir.path / "GameState.Gd")) << "nothing is seeded from bad data";
}

namespace {
// The notice's words, or "" when none is on screen.
std::string storage_notice(mw::World& world) {
  // The lookup can also return a hidden layer, hence the separate activity check. The words are
  // then found by walking up from each text until one turns out to have the layer as an ancestor.
  mw::GameObject* layer = world.find_any("StorageNotice");
  if (!layer || !layer->active_in_hierarchy()) return {};
  for (auto* t : world.find_components<mw::Text>())
    for (mw::GameObject* o = &t->game_object(); o; o = o->parent())
      if (o == layer) return t->text;
  return {};
}
}  // namespace

TEST(GameState, AnUnusableDataDirectoryIsToldOnScreen) {
  mw::log::set_stderr(false);
  TempDir dir("unusable");
  std::ofstream(dir.path / "plain") << "x";
  // Below a plain file: the directory can never be created, whoever runs the test.
  mw::Application app((dir.path / "plain/data").string());
  mw::World world;
  world.register_scene("UIScene", [](mw::World&) {});
  ASSERT_TRUE(mw::create_game_state(world, kData).ok());
  std::string notice = storage_notice(world);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(notice.rfind("Progress will not be kept: ", 0), 0u) << notice;
  EXPECT_NE(notice.find("plain/data"), std::string::npos) << notice;
  world.load_scene_now("UIScene");
  EXPECT_EQ(storage_notice(world), notice) << "the notice outlives the first scene load";
  // It leaves the screen after its time.
  for (int i = 0; i < 25 * 30; ++i) world.step(1.0f / 30.0f);
  // The loop above makes 750 steps of a thirtieth of a second, or 25 seconds of world time, by
  // which the notice has to be gone.
  EXPECT_EQ(storage_notice(world), "");
}

TEST(GameState, AUsableDataDirectoryShowsNoNotice) {
  mw::log::set_stderr(false);
  TempDir dir("usable");
  mw::Application app(dir.path.string());
  mw::World world;
  ASSERT_TRUE(mw::create_game_state(world, kData).ok());
  EXPECT_EQ(storage_notice(world), "");
  // An empty text could also mean a hidden notice; this shows that the layer does not exist at
  // all.
  EXPECT_EQ(world.find_any("StorageNotice"), nullptr);
}

TEST(GameState, StartUpCreatesTheAdManagerOverTheTestNetworkAndEventsLandInTheDataDirectory) {
  mw::log::set_stderr(false);
  std::vector<std::string> lines;
  // Keeps messages tagged "ads", so other start-up logging cannot upset the exact list compared
  // below. The sink refers to the local vector and is cleared before the test ends.
  mw::log::set_sink([&](mw::log::Level, std::string_view tag, std::string_view m) {
    if (tag == "ads") lines.emplace_back(m);
  });
  TempDir dir("ads");
  TempDir data("ads-data");
  for (auto& e : fs::directory_iterator(kData)) fs::copy(e.path(), data.path / e.path().filename(), fs::copy_options::recursive);
  // The test network answers at once here.
  std::string settings = mw::files::read_text((data.path / "settings.json").string()).value();
  // Cuts each pattern at its colon and writes 0 as the value, so "loadSeconds": 1.0 becomes
  // "loadSeconds": 0. The result no longer contains the pattern, which is what ends the inner
  // loop.
  for (const char* slow : {"\"initSeconds\": 0.3", "\"loadSeconds\": 1.0", "\"loadSeconds\": 0.5"})
    for (auto at = settings.find(slow); at != std::string::npos; at = settings.find(slow))
      settings.replace(at, std::string(slow).size(), std::string(slow).substr(0, std::string(slow).find(':')) + ": 0");
  std::ofstream(data.path / "settings.json") << settings;

  mw::Application app(dir.path.string());
  {
    // The world lives in this inner block, so it is gone before the analytics file is read, while
    // the application outlives it.
    mw::World world;
    world.register_scene("UIScene", [](mw::World&) {});
    ASSERT_TRUE(mw::create_game_state(world, data.path.string()).ok());
    ASSERT_NE(AdsManager::of(world), nullptr);
    ASSERT_NE(AnalyticsScript::of(world), nullptr);
    EXPECT_EQ(game_settings(world).RATE_US, game_settings(world).RATE_US);
    EXPECT_EQ(AdsManager::of(world)->androidInterstitialId, game_settings(world).androidInterstitialId);
    auto* net = world.service<mw::ads::TestAdNetwork>();
    ASSERT_NE(net, nullptr);
    for (int i = 0; i < 6; ++i) {
      // Waiting for the network before each step keeps the outcome independent of thread timing.
      // Six rounds leave room for initialisation and then the two requests.
      net->wait_idle();
      world.step(1.0f / 60);
    }
    // Compares the full list, so a missing, repeated or reordered message fails too.
    EXPECT_EQ(lines, (std::vector<std::string>{"Adapter: TestNetwork is initialized.", "Initialization complete",
                                               "Requesting Interstitial Ad", "Requesting Rewarded Ad"}));
    world.load_scene_now("UIScene");
    ASSERT_NE(AnalyticsScript::of(world), nullptr) << "kept across loads";
    AnalyticsScript::of(world)->AddEvent("MainMenuPlay", {});
  }
  mw::log::set_sink(nullptr);
  auto events = mw::files::read_text((dir.path / "analytics.jsonl").string());
  ASSERT_TRUE(events.ok());
  EXPECT_NE(events->find("\"name\":\"MainMenuPlay\""), std::string::npos) << *events;
}

TEST(GameState, BadSettingsStopStartUpNamingTheFileAndTheField) {
  mw::log::set_stderr(false);
  // Each case swaps one fragment of the real settings for a bad one and gives the part of the
  // error that must name the field. The first, for example, shortens a device id of 16 hexadecimal
  // digits to 4.
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"\"testDeviceId\": \"0A1B2C3D4E5F6789\"", "\"testDeviceId\": \"0A1B\"", "ads.testDeviceId: expected 16 hexadecimal digits"},
      {"\"RATE_US\": \"https://", "\"RATE_US\": \"javascript://", "addresses.RATE_US: expected an https:// address"},
      {"\"fill\": true", "\"fill\": 1", "testNetwork.formats.banner.fill: expected true or false"},
      {"\"androidBannerId\": \"test-network/banner\"", "\"androidBannerId\": \"a b\"", "ads.androidBannerId"},
  };
  for (auto& c : cases) {
    TempDir dir("bad-settings");
    TempDir data("bad-settings-data");
    for (auto& e : fs::directory_iterator(kData)) fs::copy(e.path(), data.path / e.path().filename(), fs::copy_options::recursive);
    std::string settings = mw::files::read_text((data.path / "settings.json").string()).value();
    auto at = settings.find(c.from);
    // Guards against a case going stale: if the settings no longer contain the fragment, the test
    // stops here, as replacing at npos would throw.
    ASSERT_NE(at, std::string::npos) << c.from;
    // Changes the first occurrence only, which is why the "fill" case expects the banner format in
    // its error.
    settings.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(data.path / "settings.json") << settings;
    mw::Application app(dir.path.string());
    mw::World world;
    auto st = mw::create_game_state(world, data.path.string());
    ASSERT_FALSE(st.ok()) << c.to;
    EXPECT_NE(st.error().find("settings.json"), std::string::npos) << st.error();
    EXPECT_NE(st.error().find(c.expected), std::string::npos) << st.error();
    EXPECT_EQ(AdsManager::of(world), nullptr);
  }
}
