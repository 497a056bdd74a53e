#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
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
