/*
 * Checks when a requested scene replaces the current one, what survives the change, and how bad
 * requests are handled. Two small scenes are registered whose probes log their hooks;
 * load_scene_now switches inside the call, while load_scene and load_scene_async leave the switch
 * to the next frame boundary.
 */
#include <gtest/gtest.h>

#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "probe.h"

using mw::test::Log;
using mw::test::Probe;
using Lines = std::vector<std::string>;

namespace {
struct Loader : mw::Component {
  std::string target;
  void update() override {
    // The exchange empties target as it passes the name on, so one assignment causes one load
    // request and not one per frame.
    if (!target.empty()) world().load_scene(std::exchange(target, {}));
  }
};

// Registration order fixes the indices: UIScene is 0 and Alaska is 1. The builders keep a
// reference to the log, so it must live as long as scenes can still be loaded.
void register_scenes(mw::World& w, Log& log) {
  w.register_scene("UIScene", [&log](mw::World& world) {
    world.create_object("menu").add_component<Probe>(log, "menu");
    world.create_object("loader").add_component<Loader>();
  });
  w.register_scene("Alaska", [&log](mw::World& world) { world.create_object("road").add_component<Probe>(log, "road"); });
}
}  // namespace

TEST(Scenes, LoadReplacesSceneAtFrameBoundaryAndKeepsSurvivors) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  register_scenes(world, log);
  EXPECT_EQ(world.scene_index("Alaska"), 1);
  world.load_scene_now("UIScene");
  auto& keeper = world.create_object("store");
  keeper.add_component<Probe>(log, "store");
  keeper.dont_destroy_on_load();
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();

  // Set between frames, so the request is made in the next frame's update pass and the switch
  // comes at the start of the frame after that.
  world.find("loader")->get_component<Loader>()->target = "Alaska";
  log.clear();
  run.frame();
  EXPECT_EQ(world.active_scene(), "UIScene") << "the load waits for the frame boundary";
  // The two lines are from menu and store; the loader logs nothing.
  EXPECT_EQ(log.only(".late").size(), 2u) << "the old scene finishes its frame";
  log.clear();
  run.frame();
  EXPECT_EQ(world.active_scene(), "Alaska");
  EXPECT_EQ(world.find("menu"), nullptr);
  EXPECT_NE(world.find("store"), nullptr);
  // Only the first four lines are compared, since the new scene's start and per-frame hooks follow
  // in the same frame. They show the old scene torn down before the new one is built, with no
  // disable for store.
  Lines head(log.lines.begin(), log.lines.begin() + 4);
  EXPECT_EQ(head, (Lines{"menu.disable", "menu.destroy", "road.create", "road.enable"}));
}

TEST(Scenes, LoadByIndexAndUnknownNamesAreIgnored) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  register_scenes(world, log);
  world.load_scene_now("UIScene");
  world.load_scene("NoSuchScene");
  // Only indices 0 and 1 exist.
  world.load_scene(7);
  mw::HeadlessRunner run(world);
  run.frame();
  EXPECT_EQ(world.active_scene(), "UIScene");
  world.load_scene(1);
  run.frame();
  EXPECT_EQ(world.active_scene(), "Alaska");
}

TEST(Scenes, AsyncLoadSwitchesAtTheNextFrameBoundaryAndSaysSo) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  register_scenes(world, log);
  world.load_scene_now("UIScene");
  auto op = world.load_scene_async("Alaska");
  EXPECT_FALSE(op->done);
  EXPECT_EQ(world.active_scene(), "UIScene") << "nothing is built inside the call";
  mw::HeadlessRunner run(world);
  run.frame();
  EXPECT_TRUE(op->done);
  EXPECT_EQ(world.active_scene(), "Alaska");
  // An unknown name still gives an operation to look at, but its done flag stays false after the
  // frame, so waiting on done alone would not end here.
  auto unknown = world.load_scene_async("Atlantis");
  run.frame();
  EXPECT_FALSE(unknown->done);
  EXPECT_EQ(world.active_scene(), "Alaska");
}

// Only root objects can be kept across loads; keeping a child is refused and said by name.
TEST(Scenes, KeepingAChildIsRefusedWithItsName) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  register_scenes(world, log);
  world.load_scene_now("UIScene");
  std::vector<std::string> warnings;
  mw::log::set_sink([&](mw::log::Level level, std::string_view, std::string_view m) {
    if (level == mw::log::Level::Warning) warnings.emplace_back(m);
  });
  auto& parent = world.create_object("Panel");
  auto& child = world.create_object("CoinCounter", &parent);
  child.dont_destroy_on_load();
  auto& store = world.create_object("GameState");
  store.dont_destroy_on_load();
  auto& inner = world.create_object("PlayerDataController", &store);
  inner.dont_destroy_on_load();  // kept with its root: nothing to refuse
  // The sink refers to the local warnings vector, so it is removed before the ASSERT, which can
  // leave the test early.
  mw::log::set_sink(nullptr);
  // Exactly one warning: asking for the inner object, whose root is already kept, adds none.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"CoinCounter\""), std::string::npos) << warnings[0];
  EXPECT_FALSE(child.kept_on_load());
  world.load_scene_now("Alaska");
  EXPECT_EQ(world.find_any("CoinCounter"), nullptr) << "the child went with its scene";
  EXPECT_NE(world.find_any("PlayerDataController"), nullptr);
}
