// The garage's orbit camera and the drag surface that feeds it; what a run takes of the engine
// shop's upgrades.
#include "garage/OrbitCameraGarage.h"
#include "garage_fixture.h"
#include "look/LoadVehicleCustomization.h"

namespace {

using namespace garage_test;

class OrbitTest : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    stage = &world.create_object("Stage");
    cam = &world.create_object("Main Camera").add_component<OrbitCameraGarage>();
    cam->target = stage;
  }
  void step(float dt = 0.02f) { world.step(dt); }
  mw::GameObject* stage = nullptr;
  OrbitCameraGarage* cam = nullptr;
};

TEST_F(OrbitTest, ADragAddsToTheVelocityWhichDecaysEveryFrame) {
  step();
  cam->OnDrag({{0, 0}, {100, 0}});
  // The second pair of a drag is its movement: 100 px sideways adds 0.1 to the velocity, 0.001 per
  // pixel.
  EXPECT_FLOAT_EQ(cam->velocityX, 0.1f);
  const float yaw = cam->rotationYAxis;
  step(0.1f);
  // The yaw takes the whole velocity, not velocity times dt, and takes it before the decay. The
  // decay factor is 1 - dt * smoothTime, so 0.1 * (1 - 0.1 * 2) leaves 0.08 for the next frame.
  EXPECT_FLOAT_EQ(cam->rotationYAxis, yaw + 0.1f);
  EXPECT_FLOAT_EQ(cam->velocityX, 0.1f * (1 - 0.1f * 2));
  cam->smoothTime = 5;
  // Here dt * smoothTime is 0.3 * 5 = 1.5. Without the limit at 1 the factor would be -0.5 and the
  // orbit would swing backwards on a long frame.
  step(0.3f);  // a factor of 1 or more stops it
  EXPECT_EQ(cam->velocityX, 0.0f);
  // The camera sits at the distance from the target, looking at it.
  EXPECT_NEAR((cam->game_object().position() - stage->position()).length(), cam->distance, 1e-4f);
}

TEST_F(OrbitTest, PitchAndDistanceStayWithinTheirLimits) {
  step();
  // The limits are checked after each step as well as at the end, so a single frame of overshoot
  // fails too.
  for (int i = 0; i < 200; ++i) {
    cam->OnDrag({{0, 0}, {0, -400}});
    world.input().set_axis("Mouse ScrollWheel", -1);
    step();
    EXPECT_LE(cam->rotationXAxis, 80.0f);
    EXPECT_LE(cam->distance, 3.0f);
  }
  EXPECT_EQ(cam->rotationXAxis, 80.0f);
  EXPECT_EQ(cam->distance, 3.0f);
  for (int i = 0; i < 200; ++i) {
    cam->OnDrag({{0, 0}, {0, 400}});
    world.input().set_axis("Mouse ScrollWheel", 1);
    step();
    EXPECT_GE(cam->rotationXAxis, -20.0f);
    EXPECT_GE(cam->distance, 1.0f);
  }
  EXPECT_EQ(cam->rotationXAxis, -20.0f);
  EXPECT_EQ(cam->distance, 1.0f);
}

TEST_F(OrbitTest, TwoFingersMovingApartZoomIn) {
  step();
  cam->distance = 2;
  auto& t = world.input().touches();
  t.push_back({1, {900, 500}, {-60, 0}, mw::TouchPhase::Moved});
  // Taking the movements off the positions puts both fingers at x 960, so the gap grew from 0 to
  // 120 px. Two notches of 0.1 times a rate of 5 bring the camera 1.0 closer.
  t.push_back({2, {1020, 500}, {60, 0}, mw::TouchPhase::Moved});  // 120 px further apart: two notches
  step();
  EXPECT_NEAR(cam->distance, 2 - 0.2f * 5, 1e-4f);
}

TEST(OrbitClamp, WrapsOnceThenLimits) {
  struct Case {
    float in, out;
  };
  // One turn is taken off or added beyond 360 degrees, then the limits apply: -400 becomes -40 and
  // stops at -20, while 370 becomes 10. Values such as 100 and -30 are not wrapped, just limited.
  for (Case c : {Case{-400, -20}, Case{370, 10}, Case{45, 45}, Case{100, 80}, Case{-30, -20}})
    EXPECT_EQ(OrbitCameraGarage::ClampAngle(c.in, -20, 80), c.out) << c.in;
}

TEST_F(OrbitTest, AutoRotationCirclesEitherWay) {
  cam->autoRotateOn = true;
  for (int i = 0; i < 50; ++i) step();
  EXPECT_GT(cam->velocityX, 0.0f);
  const float yaw = cam->rotationYAxis;
  cam->autoRotateReverse = true;
  // The yaw was noted before the reversal, so the run must be long enough to use up the forward
  // velocity and then turn back past that angle.
  for (int i = 0; i < 400; ++i) step();
  EXPECT_LT(cam->velocityX, 0.0f);
  EXPECT_LT(cam->rotationYAxis, yaw);
}

TEST_F(OrbitTest, NoTargetLogsAndLeavesTheCameraWhereItIs) {
  cam->target = nullptr;
  cam->game_object().set_position({1, 2, 3});
  step();
  EXPECT_EQ(cam->game_object().position(), (mw::Vec3{1, 2, 3}));
  EXPECT_TRUE(logged("Orbit Camera - No Target Set"));
}

TEST_F(OrbitTest, TheDragSurfaceSendsTouchDragsToTheSceneItIsSetFor) {
  auto& reg = mw::VehicleRegistry::of(world);
  auto& surface = world.create_object("DragSurface").add_component<GarageDragSurface>();
  struct Case {
    mw::InputMode mode;
    CurrentScene scene;
    bool reaches;
  };
  for (Case c : {Case{mw::InputMode::Mobile, CurrentScene::GarageScene, true},
                 Case{mw::InputMode::Mobile, CurrentScene::GameplayScene, false},
                 Case{mw::InputMode::KeyboardAndController, CurrentScene::GarageScene, false}}) {
    reg.input_mode = c.mode;
    surface.currentScene = c.scene;
    // Camera and surface are shared by the cases; velocity left from the first one would look like
    // a drag that got through.
    cam->velocityX = 0;
    surface.pressing = false;
    surface.on_drag({{0, 0}, {100, 0}});
    EXPECT_EQ(cam->velocityX != 0, c.reaches);
    // Pressing depends on the input mode alone: in the gameplay scene the surface counts as
    // pressed although the garage camera gets nothing.
    EXPECT_EQ(surface.pressing, c.mode == mw::InputMode::Mobile);
    surface.on_end_drag({{0, 0}, {0, 0}});
    EXPECT_FALSE(surface.pressing);
  }
}

// A run fits what the garage sold: the engine shop's torque reaches the car and pulls harder.
TEST_F(GarageWorld, TheRunStartHandsTheBoughtEngineTorqueToTheVehicle) {
  LoadVehicleCustomization::InstallOnEveryVehicle(*menu);
  rec().CurrentSelectedVehicle = 0;
  auto* stock = mw::spawn_vehicle(world, 0, {}, {}, true, true, true);
  world.step(0.02f);
  const float stock_force = stock->engine_force();
  EXPECT_EQ(stock->engine_torque(), static_cast<float>(car(0).engineTorqueInNm));
  stock->game_object().destroy();
  world.step(0.02f);
  car(0).engineTorqueInNm += 60;
  auto* tuned = mw::spawn_vehicle(world, 0, {10, 0, 0}, {}, true, true, true);
  world.step(0.02f);
  EXPECT_EQ(tuned->engine_torque(), static_cast<float>(car(0).engineTorqueInNm));
  // The torque getter could be right while the drive ignored it, so the force itself must rise by
  // more than a tenth.
  EXPECT_GT(tuned->engine_force(), stock_force * 1.1f);
}

}  // namespace
