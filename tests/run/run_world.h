/*
 * Builds the fixture that run tests derive from. SetUp prepares the save directory, log capture,
 * application, stub services, stub scenes and player store, in that order. A test then calls
 * make_run, or make_levels, make_hud and make_car separately, and moves time on with frame or
 * seconds. The managers that depend on linked objects are added while their object is inactive,
 * given their fields, and then activated, so they start with their links in place. Tests judge the
 * result through the log lines, the scene loads, the played sounds and the active flags of the
 * panels.
 */
#pragma once
// A driving scene built by hand for the run's tests: the store on a temporary data directory,
// a catalogue of levels, the HUD with its panels, the rule monitor, the sounds and a test car
// whose speed is set directly. The world is stepped by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menus/MainMenuManager.h"
#include "monetisation/recorder.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/animation.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/PauseMenuManager.h"
#include "run/hud/SoundManager.h"
#include "run/hud/Timer.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/results/GameOverMenuManager.h"
#include "run/rules/CarStatus.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/designer_data.h"
#include "state/world_instance.h"

namespace run_test {

namespace fs = std::filesystem;

// What a test level of the catalogue is: its mission, time limit and speed limit.
struct LevelShape {
  // An empty LevelShape is a timed mission of 60 with a speed limit of 40, so a test names just
  // the values it cares about.
  MissionType type = MissionType::TimedMission;
  float time = 60;
  float speedLimit = 40;
};

class RunWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's saves; the removal below clears leftovers if an id is reused.
    dir = fs::temp_directory_path() / ("run-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    mw::log::set_stderr(false);
    // The sink holds this fixture's address, so TearDown has to clear it before the fixture is
    // destroyed. Level and tag are dropped; lines keeps the message text.
    mw::log::set_sink([this](mw::log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
    Career::of(world).CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    app = std::make_unique<mw::Application>(dir.string());
    services.install(world);
    // The stub builders create no objects. They note the scene's name when the world builds it, so
    // loads shows scenes that were really built, not loads that were merely requested.
    world.register_scene("UIScene", [this](mw::World&) { loads.push_back("UIScene"); });
    world.register_scene("Alaska", [this](mw::World&) { loads.push_back("Alaska"); });
    make_store();
  }
  void TearDown() override {
    mw::log::set_sink(nullptr);
    fs::remove_all(dir);
  }

  // A failing ASSERT leaves just this method, with store still null. GoogleTest then skips the
  // test body, because the fatal failure happened during SetUp.
  void make_store() {
    auto& keep = world.create_object("GameState");
    keep.dont_destroy_on_load();  // as the game's store, it outlives the scenes
    auto& d = world.create_object("DefaultPlayerData", &keep).add_component<PlayerData>();
    ASSERT_TRUE(fill_player_data(d, std::string(MARROWIND_SOURCE_DIR) + "/data").ok());
    auto& o = world.create_object("PlayerDataController", &keep);
    // Kept inactive until the default data object and the directory are set, since the controller
    // needs both when activation starts it.
    o.set_active(false);
    store = &o.add_component<PlayerDataController>();
    store->defaultPlayerDataObject = &d.game_object();
    store->dataDirectory = dir.string();
    o.set_active(true);
  }
  // This is the live record in memory. Changing it does not touch the save file; compare with
  // saved() to see what was written.
  PlayerDataSerializeable& record() { return store->playerData; }
  // The record as the save file holds it now.
  PlayerDataSerializeable saved() {
    // Reads the file through a second controller on the same directory, whose record is filled on
    // activation. Being activated can make that reader the world's current store, so the earlier
    // one is remembered and claimed back at the end. The record is copied out before the reader is
    // destroyed.
    auto& o = world.create_object("Reader");
    o.set_active(false);
    auto& r = o.add_component<PlayerDataController>();
    r.dataDirectory = dir.string();
    auto* keep = PlayerDataController::of(world);
    o.set_active(true);
    PlayerDataSerializeable out = r.playerData;
    o.destroy();
    if (keep) game::claim(world, *keep);
    return out;
  }

  mw::GameObject& ui_object(const std::string& name, mw::GameObject* parent) {
    auto& o = world.create_object(name, parent);
    o.add_component<mw::RectTransform>();
    return o;
  }

  // The catalogue with its levels; each level's group holds its start marker.
  void make_levels(const std::vector<LevelShape>& shapes) {
    // The root stays inactive until every level is in the list, so the manager does not start on
    // an empty or partial catalogue.
    auto& root = world.create_object("LevelsManager");
    root.set_active(false);
    levels = &root.add_component<LevelsManager>();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      auto& g = world.create_object("Level" + std::to_string(i + 1), &root);
      g.set_active(false);
      auto& l = g.add_component<Level>();
      l.missionType = shapes[i].type;
      l.time = shapes[i].time;
      l.speedLimit = shapes[i].speedLimit;
      l.MissionInfo = "Mission " + std::to_string(i + 1);
      auto& marker = world.create_object("Start", &g);
      // Each marker has its own x, so a position tells which level was used: levels 1, 2 and 3
      // start at x = 0, 10 and 20, all with z = 5.
      marker.set_position({static_cast<float>(i) * 10, 0, 5});
      l.LastKnownPosition = &marker;
      levels->Levels.push_back(&l);
    }
    auto& point = world.create_object("MiniMapPoint");
    point.set_active(false);
    levels->miniMapPoint = &point;
    root.set_active(true);
  }

  // The HUD: the three panels, the rule monitor's labels and button, the sounds.
  void make_hud() {
    auto& canvas = world.create_object("HUD");
    canvas.add_component<mw::Canvas>();
    canvas.add_component<mw::DashboardInputs>();
    // Switched off before the managers are added. Everything under the canvas then stays inactive
    // in the hierarchy, whatever its own flag says, until the last line of this method.
    canvas.set_active(false);
    hud = &canvas.add_component<HudMenuManager>();
    hud->missionInfoMenu = &ui_object("missionInfoMenu", &canvas);
    hud->gamePauseMenu = &ui_object("gamePauseMenu", &canvas);
    // The pause, game-over and loading panels keep their own flag off, so they stay hidden after
    // the canvas is activated.
    hud->gamePauseMenu->set_active(false);
    pause = &hud->gamePauseMenu->add_component<PauseMenuManager>();
    hud->gameOverMenu = &ui_object("gameOverMenu", &canvas);
    hud->gameOverMenu->set_active(false);
    make_results(*hud->gameOverMenu);
    hud->miniMapCanvas = &ui_object("miniMapCanvas", &canvas);
    hud->loading = &ui_object("loading", &canvas);
    hud->loading->set_active(false);

    auto& status = ui_object("CarStatus", &canvas);
    status.set_active(false);
    status_ = &status.add_component<CarStatus>();
    status_->delayToHide = 2;
    auto& warn = ui_object("warningStatus", &status);
    warn.set_active(false);
    status_->warningStatus = &warn.add_component<mw::Text>();
    status_->speedText = &ui_object("speedText", &status).add_component<mw::Text>();
    auto& belt = ui_object("seatBeltBtn", &status);
    status_->seatBeltBtn = &belt.add_component<mw::Button>();
    auto& belt_anim = belt.add_component<mw::Animator>();
    belt_anim.states = {{"Stop", mw::MotionKind::Idle}, {"Engine Start", mw::MotionKind::Pulse}};

    // The sound object is a root, not a child of the canvas, so it becomes active as soon as its
    // clips are set, ahead of the rest of the HUD.
    auto& sounds = world.create_object("SoundManager");
    sounds.add_component<mw::AudioSource>();
    sounds.set_active(false);
    sound = &sounds.add_component<SoundManager>();
    sound->hornClip = clip("horn");
    sound->indicator = clip("indicator");
    sound->rewardSound = clip("reward");
    sound->warningSound = clip("warning");
    sounds.set_active(true);

    auto& timer_object = ui_object("timerLabel", &canvas);
    timer_object.set_active(false);
    timer = &timer_object.add_component<Timer>();
    timer->timerLabel = &timer_object.add_component<mw::Text>();
    // These two calls set just the objects' own flags while the canvas is still off; the canvas
    // call below is what brings the timer, the status and the HUD manager to life together.
    timer_object.set_active(true);
    status.set_active(true);
    canvas.set_active(true);
  }

  void make_results(mw::GameObject& panel) {
    results = &panel.add_component<GameOverMenuManager>();
    // The flag passed in is the part's own state. The two labels are on, yet remain invisible
    // until the panel that holds them is shown.
    auto part = [&](const char* name, bool on) {
      auto& o = ui_object(name, &panel);
      o.set_active(on);
      return &o;
    };
    results->GameOverMenu = part("GameOverMenu", false);
    results->ViewAdvertisment = part("ViewAdvertisment", false);
    results->winImage = part("winImage", false);
    results->loseImage = part("loseImage", false);
    results->skipMenu = part("skipMenu", false);
    results->skipButton = part("skipButton", false);
    results->completeUiButtons = part("completeUiButtons", false);
    results->failUiButtons = part("failUiButtons", false);
    results->RateUsUI = part("RateUsUI", false);
    results->goldReward = &part("goldReward", true)->add_component<mw::Text>();
    results->reasonToFail = &part("reasonToFail", true)->add_component<mw::Text>();
  }

  // A car whose speed the test sets; its body collider carries the tag "Player".
  mw::VehicleController& make_car() {
    auto& o = world.create_object("Car");
    o.add_component<mw::Rigidbody>();
    o.add_component<mw::VehicleLights>();
    car = &o.add_component<mw::VehicleController>();
    auto& colliders = world.create_object("Colliders", &o);
    auto& body = world.create_object("Body", &colliders);
    // The tag sits on the nested body, not on the car's root, so a test that plays a trigger
    // contact passes car_collider.
    body.set_tag("Player");
    car_collider = &body.add_component<mw::BoxCollider>();
    mw::VehicleRegistry::of(world).set_active_player_vehicle(car);
    return *car;
  }
  // Converts km/h to m/s and replaces the whole velocity, pointing it along z: 72 km/h gives 20
  // m/s. Needs make_car first, as car is null until then.
  void set_speed(float kmh) { car->rigidbody()->set_velocity({0, 0, kmh / 3.6f}); }

  // The usual run: levels, HUD and car, stepped once so every first run has happened.
  void make_run(const std::vector<LevelShape>& shapes = {{}, {}, {}}) {
    // The default argument gives three levels of the default shape.
    make_levels(shapes);
    make_hud();
    make_car();
    frame();
  }

  // The clip carries a name and a length but no samples; the name is what played_count looks for.
  static mw::ClipRef clip(const std::string& name) {
    auto c = std::make_shared<mw::AudioClip>();
    c->name = name;
    c->length_seconds = 0.5f;
    return c;
  }
  std::vector<std::string>& played() { return mw::audio(world).played(); }
  int played_count(const std::string& name) {
    int n = 0;
    for (auto& p : played()) n += p == name;
    return n;
  }

  void frame() { runner.frame(); }
  void seconds(double s) { runner.seconds(s); }
  // Matches part of a message, over everything logged since SetUp.
  bool logged(std::string_view part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Looks at the object's own flag and ignores its parents, so a part that is on inside a hidden
  // panel counts as shown. Null counts as not shown.
  bool shown(mw::GameObject* o) const { return o && o->active_self(); }

  fs::path dir;
  std::vector<std::string> lines;
  std::vector<std::string> loads;  // scenes built, in order
  std::unique_ptr<mw::Application> app;
  // Declared before runner, which binds to it on construction, and after app, so the world is
  // destroyed while the application still exists.
  mw::World world;
  mw::HeadlessRunner runner{world};
  monetisation_test::Recorder services;  // what the run asked of the adverts and analytics
  // These pointers are null until the matching make_ method has run. The world owns the objects
  // behind them.
  PlayerDataController* store = nullptr;
  LevelsManager* levels = nullptr;
  HudMenuManager* hud = nullptr;
  PauseMenuManager* pause = nullptr;
  GameOverMenuManager* results = nullptr;
  CarStatus* status_ = nullptr;
  SoundManager* sound = nullptr;
  Timer* timer = nullptr;
  mw::VehicleController* car = nullptr;
  mw::Collider* car_collider = nullptr;
};

}  // namespace run_test
