#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "scenes/game_state.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"

namespace fs = std::filesystem;

namespace {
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
  world.register_scene("UIScene", [](mw::World&) {});
  ASSERT_TRUE(mw::create_game_state(world, kData).ok());
  ASSERT_NE(PlayerDataController::Instance, nullptr);
  ASSERT_NE(PromoDataController::Instance, nullptr);
  EXPECT_TRUE(fs::exists(dir.path / "GameState.Gd"));
  EXPECT_TRUE(fs::exists(dir.path / "Promodata.Gd"));
  EXPECT_FALSE(PlayerDataController::Instance->playerData.CarsList.empty());

  world.load_scene_now("UIScene");
  EXPECT_NE(PlayerDataController::Instance, nullptr) << "the store outlives scene loads";
  EXPECT_NE(world.find("PlayerDataController"), nullptr);
}

TEST(GameState, BadDesignerDataStopsStartUpNamingTheFile) {
  mw::log::set_stderr(false);
  TempDir dir("bad");
  TempDir data("data");
  for (auto& e : fs::directory_iterator(kData)) fs::copy(e.path(), data.path / e.path().filename());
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
  EXPECT_EQ(notice.rfind("Progress will not be kept: ", 0), 0u) << notice;
  EXPECT_NE(notice.find("plain/data"), std::string::npos) << notice;
  world.load_scene_now("UIScene");
  EXPECT_EQ(storage_notice(world), notice) << "the notice outlives the first scene load";
  // It leaves the screen after its time.
  for (int i = 0; i < 25 * 30; ++i) world.step(1.0f / 30.0f);
  EXPECT_EQ(storage_notice(world), "");
}

TEST(GameState, AUsableDataDirectoryShowsNoNotice) {
  mw::log::set_stderr(false);
  TempDir dir("usable");
  mw::Application app(dir.path.string());
  mw::World world;
  ASSERT_TRUE(mw::create_game_state(world, kData).ok());
  EXPECT_EQ(storage_notice(world), "");
  EXPECT_EQ(world.find_any("StorageNotice"), nullptr);
}
