// The vehicle spawn and the customization loader; the dashboard click, the steering hint and
// the frame-time read-out.
#include <set>

#include "look/LoadVehicleCustomization.h"
#include "platform/minimap/minimap.h"
#include "platform/render/animation.h"
#include "platform/render/render.h"
#include "platform/vehicle/catalogue.h"
#include "run/hud/FPSDisplay.h"
#include "run/hud/LeftRightAnimation.h"
#include "run/hud/RunDashboardButton.h"
#include "run/level/LevelSpawner.h"
#include "run/level/VehicleSpawner.h"
#include "run/run_world.h"
#include "state/Career.h"

namespace {

using Mode = MConstants::GAME_MODES;

// Fixture that registers the real vehicle catalogue and gives the HUD its minimap in SetUp, before
// a test adds a spawner. The spawners do their work during frame(), so a test sets the save record
// and the career first, adds the spawner, and then steps the world.
class SpawnTest : public run_test::RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    auto cat = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
    ASSERT_TRUE(cat.ok());
    catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*cat));
    mw::VehicleRegistry::of(world).catalogue = catalogue;
    make_levels({{}, {}, {}, {}});
    make_hud();
    map = &world.create_object("Minimap").add_component<mw::Minimap>();
    hud->miniMap = map;
  }
  mw::VehicleController* player() { return mw::VehicleRegistry::of(world).active_player_vehicle(); }
  // Indexes CarsList unchecked, so the selected index has to be in range before this is called.
  PlayerCar& selected() { return record().CarsList[static_cast<std::size_t>(record().CurrentSelectedVehicle)]; }
  template <typename T>
  T& spawner(mw::Vec3 at = {}) {
    auto& o = world.create_object("Spawner");
    // The pose is set before the component is added, so the spawner finds its object already in
    // place.
    o.set_position(at);
    return o.add_component<T>();
  }

  std::shared_ptr<const mw::VehicleCatalogue> catalogue;
  mw::Minimap* map = nullptr;
};

TEST_F(SpawnTest, TheSpawnerCreatesTheSelectedVehicleAtItsPose) {
  record().CurrentSelectedVehicle = 2;
  spawner<VehicleSpawner>({3, 0, 7});
  frame();
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->blueprint.name, catalogue->vehicles[2].name);
  EXPECT_EQ(player()->game_object().position(), (mw::Vec3{3, 0, 7}));
  EXPECT_TRUE(player()->controllable);
  EXPECT_TRUE(player()->engine_running());
}

TEST_F(SpawnTest, TheLevelSpawnerUsesTheLevelsStartMarkerAndPointsTheMinimap) {
  // Level numbers start at 1 and the list at 0, so level 4 is the Levels[3] whose marker is
  // compared below.
  Career::of(world).currentLevelNumber = 4;
  make_levels({{}, {}, {}, {}});
  record().CurrentSelectedVehicle = 1;
  auto& s = spawner<LevelSpawner>();
  frame();
  EXPECT_EQ(s.selectedVehicleIndex, 1);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->game_object().position(), levels->Levels[3]->LastKnownPosition->position());
  EXPECT_EQ(map->target(), &player()->game_object());
}

TEST_F(SpawnTest, InFreeRoamAnyLevelsMarkerMayBeDrawn) {
  Career::of(world).CurrentGameMode = Mode::FREE;
  std::set<float> xs;
  for (int i = 0; i < 24; ++i) {
    // A different seed per round varies the drawn level while keeping the whole test repeatable.
    world.random().seed(static_cast<std::uint64_t>(i));
    if (player()) player()->game_object().destroy();
    // With the registry cleared, the player read after frame() has been registered in this round
    // and is not the destroyed one from the round before.
    mw::VehicleRegistry::of(world).set_active_player_vehicle(nullptr);
    spawner<LevelSpawner>();
    frame();
    xs.insert(player()->game_object().position().x);
  }
  // Two different positions are enough to show that the level is drawn. The four levels' markers
  // stand 10 apart in x, so a value other than 0, 10, 20 or 30 would mean a position that belongs
  // to no level.
  EXPECT_GT(xs.size(), 1u);
  for (float x : xs) EXPECT_TRUE(x == 0 || x == 10 || x == 20 || x == 30) << x;
}

TEST_F(SpawnTest, TheCustomizationLandsAtTheEndOfTheSpawnFrame) {
  // Guards selected(), which would otherwise index past the end of the list.
  ASSERT_LT(static_cast<std::size_t>(record().CurrentSelectedVehicle), record().CarsList.size());
  auto& saved_car = selected();
  saved_car.currentlySelectedWheel = 2;
  saved_car.currentFrontCamber = -3;
  saved_car.currentRearCamber = -1.5f;
  saved_car.currentFrontSuspension = 0.25f;
  saved_car.currentRearSuspension = 0.3f;
  saved_car.speed = 140;
  saved_car.brake = 9000;
  saved_car.bodyColor = "FF800000";  // past the sixth character is ignored
  saved_car.smokeColor = "00ff00";
  saved_car.headlightColor = "0000FF";
  // A probe that looks at the new vehicle during the frame's updates, before the end of it.
  struct Peek : mw::Component {
    // Minus one means no vehicle has been seen yet. It makes the probe keep the speed from the
    // first late update that finds a player, and later updates leave it alone.
    float speed_seen = -1;
    void late_update() override {
      if (auto* v = mw::VehicleRegistry::of(world()).active_player_vehicle(); v && speed_seen < 0) speed_seen = v->max_speed();
    }
  };
  auto& peek = world.create_object("Peek").add_component<Peek>();
  spawner<VehicleSpawner>();
  frame();
  auto* v = player();
  ASSERT_NE(v, nullptr);
  EXPECT_NE(peek.speed_seen, 140);  // not yet during the spawn frame's updates
  EXPECT_EQ(v->max_speed(), 140);
  EXPECT_EQ(v->max_brake(), 9000);
  EXPECT_EQ(v->front_left_wheel()->model, catalogue->wheels[2].name);
  EXPECT_EQ(v->front_left_wheel()->camber_angle, -3);
  EXPECT_EQ(v->rear_left_wheel()->camber_angle, -1.5f);
  // Wheel 0 answers with the front setting and wheel 3 with the rear one, so the two saved values
  // differ to show up a swap.
  EXPECT_FLOAT_EQ(v->suspension_of(0), 0.25f);
  EXPECT_FLOAT_EQ(v->suspension_of(3), 0.3f);
  // The first six digits split into FF, 80 and 00, that is 255, 128 and 0. Divided by 255 they
  // give 1, 128/255 and 0, and alpha is 1.
  EXPECT_EQ(v->body_mesh()->material.color, (mw::Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(v->smoke()->color(0), (mw::Color{0, 1, 0, 1}));
  EXPECT_EQ(v->lights()->headlight_color(), (mw::Color{0, 0, 1, 1}));
  EXPECT_EQ(LoadVehicleCustomization::of(world), v->game_object().get_component<LoadVehicleCustomization>());

  // Activated again, it applies the saved state again.
  v->set_max_speed(50);
  // The speed was moved to 50 first, so a return to 140 can come only from the saved car being
  // applied again by the switch off and on.
  v->game_object().set_active(false);
  v->game_object().set_active(true);
  frame();
  EXPECT_EQ(v->max_speed(), 140);
}

// Vehicle 40 falls back to index 0, and the saved car is then read from that same index: the speed
// of 123 is stored on CarsList[0] alone. That car's wheel 99 falls back to wheel 0 in turn, and
// both fallbacks are logged.
TEST_F(SpawnTest, IndexesOutsideTheirListsAreClampedToZero) {
  record().CurrentSelectedVehicle = 40;
  record().CarsList[0].currentlySelectedWheel = 99;
  record().CarsList[0].speed = 123;
  spawner<VehicleSpawner>();
  frame();
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->blueprint.name, catalogue->vehicles[0].name);
  EXPECT_EQ(player()->front_left_wheel()->model, catalogue->wheels[0].name);
  EXPECT_EQ(player()->max_speed(), 123);
  EXPECT_TRUE(logged("vehicle 40 is outside its list"));
  EXPECT_TRUE(logged("wheel 99 is outside its list"));
}

TEST_F(SpawnTest, HexToColorReadsSixDigitsEitherCase) {
  EXPECT_EQ(LoadVehicleCustomization::HexToColor("ff8000"), (mw::Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(LoadVehicleCustomization::HexToColor("FF8000"), LoadVehicleCustomization::HexToColor("FF800000"));
}

// ---------------------------------------------------------------- widgets

TEST_F(SpawnTest, OnlyTheLightAndBlinkerButtonsClick) {
  make_car();
  struct {
    mw::DashboardButtonType type;
    int clicks;
  } const cases[] = {{mw::DashboardButtonType::LeftIndicator, 1}, {mw::DashboardButtonType::RightIndicator, 1},
                     {mw::DashboardButtonType::Headlights, 1},    {mw::DashboardButtonType::HazardLights, 0},
                     {mw::DashboardButtonType::EngineStart, 0}};
  // The buttons are clicked in table order on the same car, so the state checked after the loop is
  // the result of the whole sequence. Hazard lights come after both indicators, which shows that a
  // button without a click sound still does its work.
  for (auto c : cases) {
    auto& o = world.create_object("Dash");
    auto& button = o.add_component<mw::Button>();
    o.add_component<RunDashboardButton>().type = c.type;
    // Cleared before the click so that the count belongs to this button alone.
    played().clear();
    button.click();
    EXPECT_EQ(played_count("indicator"), c.clicks) << static_cast<int>(c.type);
  }
  EXPECT_EQ(car->lights()->indicator(), mw::IndicatorState::Hazard);  // each still acts
}

// The warning and the horn play as two voices of one source. Stopping the horn stops the source,
// so a warning still sounding ends with it.
TEST_F(SpawnTest, HornReleaseCutsEverySoundOnTheSource) {
  sound->WarningSound();
  sound->PlayHorn();
  EXPECT_EQ(sound->source->voices().size(), 2u);
  sound->StopHorn();
  EXPECT_TRUE(sound->source->voices().empty());
}

TEST_F(SpawnTest, SteeringHintFollowsTheArrows) {
  auto& o = world.create_object("Hint");
  auto& anim = o.add_component<mw::Animator>();
  o.add_component<LeftRightAnimation>();
  auto on = [&](const char* p) { return anim.get_bool(p); };
  frame();
  world.input().set_key(mw::Key::Right, true);
  world.step(1 / 60.0f);
  EXPECT_TRUE(on("rightturn"));
  // With both arrows held the left one wins, and the right flag is cleared so that the two turn
  // flags are not set together.
  world.input().set_key(mw::Key::Left, true);  // the right arrow still held
  world.step(1 / 60.0f);
  EXPECT_TRUE(on("leftturn"));
  EXPECT_FALSE(on("rightturn"));
  // Releasing the right arrow returns the hint to ideal although the left arrow is still down: a
  // release counts for more than the key still held.
  world.input().set_key(mw::Key::Right, false);
  world.step(1 / 60.0f);
  EXPECT_TRUE(on("ideal"));
  EXPECT_FALSE(on("leftturn"));
}

TEST_F(SpawnTest, FrameTimeReadOutStartsAtInfinityAndResetsTheTimeScale) {
  world.set_time_scale(0.001f);
  auto& fps = world.create_object("FPS").add_component<FPSDisplay>();
  // Before the first frame the smoothed time is 0, and one divided by it prints as Infinity.
  EXPECT_EQ(fps.Text(), "0.0 ms (Infinity fps)");
  frame();
  EXPECT_EQ(world.time().time_scale, 1);
  // The read-out moves a tenth of the way towards the new frame time. From 0, one frame of 1/60 s
  // gives 0.1/60, about 0.00167 s. The tolerance is tight enough to reject a value shrunk by the
  // 0.001 time scale.
  EXPECT_NEAR(fps.deltaTime, 0.1f / 60, 1e-5);
}

}  // namespace
