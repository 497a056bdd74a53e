#pragma once
// A hand-stepped menu world: the two stores seeded from the game's designer data in a temporary
// directory, an application whose address opener records, and the recorder in place of the
// advertising and analytics services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/recorder.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/PromoDataController.h"
#include "state/designer_data.h"
#include "state/world_instance.h"

namespace menus_test {

using Event = monetisation_test::Event;

class MenuWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parametrised test's name ends in "/N": one folder per case, not a folder inside one.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir = std::filesystem::temp_directory_path() / ("menus-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    mw::log::set_stderr(false);
    mw::log::set_sink([this](mw::log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
    services.install(world);
    services.adapter_ready = true;
    app.emplace(dir.string());
    app->set_url_opener([this](const std::string& u) {
      opened.push_back(u);
      return mw::Status{};
    });
    const std::string data = std::string(MARROWIND_SOURCE_DIR) + "/data";
    auto settings = load_game_settings(data + "/settings.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    game_settings(world) = *settings;
    // Kept across scene loads with the stores that read them, as start-up keeps them.
    auto& d = world.create_object("defaults").add_component<PlayerData>();
    d.game_object().dont_destroy_on_load();
    ASSERT_TRUE(fill_player_data(d, data).ok());
    auto& p = world.create_object("promo-defaults").add_component<PromoData>();
    p.game_object().dont_destroy_on_load();
    ASSERT_TRUE(fill_promo_data(p, data).ok());
    promoDefaults = &p;
    auto& so = world.create_object("store");
    so.set_active(false);
    store = &so.add_component<PlayerDataController>();
    store->defaultPlayerDataObject = &d.game_object();
    store->dataDirectory = dir.string();
    so.set_active(true);
    store->playerData.isNotFirstTime = true;  // the greeting has its own test
  }
  void TearDown() override {
    mw::log::set_sink(nullptr);
    std::filesystem::remove_all(dir);
  }

  PromoDataController& promo_store() {
    auto& o = world.create_object("promo-store");
    o.set_active(false);
    auto& s = o.add_component<PromoDataController>();
    s.defaultPlayerDataObject = &promoDefaults->game_object();
    s.dataDirectory = dir.string();
    o.set_active(true);
    return s;
  }

  PlayerDataSerializeable& rec() { return store->playerData; }
  // The record as the file holds it now.
  PlayerDataSerializeable on_file() {
    auto& o = world.create_object("reader");
    o.set_active(false);
    auto& s = o.add_component<PlayerDataController>();
    s.dataDirectory = dir.string();
    o.set_active(true);
    PlayerDataSerializeable r = s.playerData;
    o.destroy();
    game::claim(world, *store);
    return r;
  }

  // An inactive screen object under `parent`.
  mw::GameObject& screen(const std::string& name, mw::GameObject* parent = nullptr) {
    auto& o = world.create_object(name, parent);
    o.set_active(false);
    return o;
  }
  mw::Text& text(const std::string& name) { return world.create_object(name).add_component<mw::Text>(); }

  // A main menu with its five menus, thirteen pop-ups, exit screen and header, activated.
  MainMenuManager& main_menu() {
    auto& o = screen("MainMenuManager");
    auto& m = o.add_component<MainMenuManager>();
    for (int i = 0; i < 5; ++i) m.menusList.push_back(&screen("menu" + std::to_string(i)));
    for (int i = 0; i < 13; ++i) m.subMenusList.push_back(&screen("pop" + std::to_string(i)));
    m.exitMenu = &screen("exitMenu");
    m.playerCashText = &text("playerCashText");
    m.XPText = &text("XPText");
    m.playerRankText = &text("playerRankText");
    o.set_active(true);
    return m;
  }
  static bool shown(const mw::GameObject* o) { return o && o->active_self(); }

  // One frame, with `press` going down in it (and up again after it).
  void frame(std::optional<mw::Key> press = std::nullopt, float dt = 1.0f / 60) {
    if (press) world.input().set_key(*press, true);
    world.step(dt);
    if (press) world.input().set_key(*press, false);
  }
  // Stand-ins for the game's two scenes: an empty menu scene and a driving scene with a marker.
  void register_stand_in_scenes() {
    world.register_scene("UIScene", [](mw::World&) {});
    world.register_scene("Alaska", [](mw::World& w) { w.create_object("driving-scene"); });
  }
  // Frames until a background load has replaced the menu scene with the driving scene.
  bool driving_scene_loaded() {
    for (int i = 0; i < 20 && world.active_scene() != "Alaska"; ++i) frame();
    return world.active_scene() == "Alaska";
  }
  bool logged(std::string_view part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir;
  mw::World world;
  std::optional<mw::Application> app;
  monetisation_test::Recorder services;
  PlayerDataController* store = nullptr;
  PromoData* promoDefaults = nullptr;
  std::vector<std::string> lines, opened;
};

}  // namespace menus_test
