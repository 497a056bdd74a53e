#include <gtest/gtest.h>

#include "platform/core/headless.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/render/animation.h"

namespace {
// The steering hint's controller as a designer would set it up: parameters pick the state.
mw::Animator& steering_hint(mw::World& world) {
  auto& a = world.create_object("SteeringHint").add_component<mw::Animator>();
  a.states = {{"Idle", mw::MotionKind::Sway, 1.0f, 30, 0},
              {"Left", mw::MotionKind::Lean, 0.4f, -60, 0},
              {"Right", mw::MotionKind::Lean, 0.4f, 60, 0}};
  a.transitions = {{"leftturn", "Left"}, {"rightturn", "Right"}, {"ideal", "Idle"}};
  return a;
}

// The game's hint component: clear all three, then set one, as the arrow keys go down and up.
void steer(mw::Animator& a, const char* which) {
  for (const char* p : {"ideal", "rightturn", "leftturn"}) a.set_bool(p, false);
  a.set_bool(which, true);
}
}  // namespace

TEST(Animation, MotionKindsGiveTheirPoses) {
  struct Case {
    mw::AnimationState state;
    float t;
    mw::AnimationPose want;
  };
  const Case cases[] = {
      {{"still", mw::MotionKind::Idle, 1, 0.5f, 10}, 0.3f, {1, 0, 0}},
      {{"pulse", mw::MotionKind::Pulse, 1, 0.2f, 0}, 0.0f, {1, 0, 0}},
      {{"pulse", mw::MotionKind::Pulse, 1, 0.2f, 0}, 0.5f, {1.2f, 0, 0}},
      {{"pulse", mw::MotionKind::Pulse, 1, 0.2f, 0}, 1.5f, {1.2f, 0, 0}},  // loops
      {{"sway", mw::MotionKind::Sway, 2, 30, 8}, 0.5f, {1, 30, 8}},
      {{"sway", mw::MotionKind::Sway, 2, 30, 8}, 1.5f, {1, -30, -8}},
      {{"lean", mw::MotionKind::Lean, 0.4f, -60, 0}, 0.05f, {1, -30, 0}},
      {{"lean", mw::MotionKind::Lean, 0.4f, -60, 0}, 5.0f, {1, -60, 0}},  // and stays
  };
  for (const auto& c : cases) {
    auto p = mw::Animator::sample(c.state, c.t);
    EXPECT_NEAR(p.scale, c.want.scale, 1e-4f) << c.state.name << " at " << c.t;
    EXPECT_NEAR(p.offset, c.want.offset, 1e-3f) << c.state.name << " at " << c.t;
    EXPECT_NEAR(p.angle, c.want.angle, 1e-3f) << c.state.name << " at " << c.t;
  }
}

TEST(Animation, PlayRestartsAStateAndUnknownNamesChangeNothing) {
  mw::World world;
  auto& a = world.create_object("seatBeltBtn").add_component<mw::Animator>();
  a.states = {{"Stop", mw::MotionKind::Idle}, {"Engine Start", mw::MotionKind::Pulse, 0.8f, 0.15f, 0}};
  a.default_state = "Stop";
  mw::HeadlessRunner run(world, 0.1f);
  run.frame();
  EXPECT_EQ(a.current_state(), "Stop");
  a.play("Engine Start");
  run.frames(4);
  EXPECT_EQ(a.current_state(), "Engine Start");
  EXPECT_NEAR(a.state_time(), 0.4f, 1e-5f);
  EXPECT_NEAR(a.pose().scale, 1.15f, 1e-4f) << "half a period: the peak of the pulse";
  a.play("No Such State");
  EXPECT_EQ(a.current_state(), "Engine Start");
  a.play("Stop");
  EXPECT_EQ(a.pose(), mw::AnimationPose{});
  world.set_time_scale(0);
  a.play("Engine Start");
  run.frames(3);
  EXPECT_EQ(a.state_time(), 0.0f) << "game time stands still while paused";
  a.unscaled_time = true;
  run.frames(3);
  EXPECT_NEAR(a.state_time(), 0.3f, 1e-5f);
}

// Holding right and pressing left leans left; releasing either arrow returns to the sway, also
// when a press and a release fall in the same frame.
TEST(Animation, BooleanParametersPickTheStateAfterTheFramesUpdates) {
  mw::World world;
  auto& a = steering_hint(world);
  mw::HeadlessRunner run(world, 0.1f);
  run.frame();
  EXPECT_EQ(a.current_state(), "Idle");
  steer(a, "rightturn");
  run.frame();
  EXPECT_EQ(a.current_state(), "Right");
  steer(a, "leftturn");
  EXPECT_EQ(a.current_state(), "Right") << "the switch waits for the end of the frame's updates";
  run.frame();
  EXPECT_EQ(a.current_state(), "Left");
  run.frames(5);
  EXPECT_NEAR(a.pose().offset, -60, 1e-3f);
  steer(a, "leftturn");
  steer(a, "ideal");
  run.frame();
  EXPECT_EQ(a.current_state(), "Idle");
  EXPECT_FALSE(a.get_bool("leftturn"));
  EXPECT_FALSE(a.get_bool("never set"));
}

// A scene object under an animator moves with it as one piece about the animator's origin.
TEST(Animation, PoseMovesWhatIsDrawnUnderTheObject) {
  mw::World world;
  auto& a = world.create_object("Hint").add_component<mw::Animator>();
  a.game_object().set_position({10, 0, 0});
  a.states = {{"Grow", mw::MotionKind::Lean, 0.0f, 2, 90}};
  mw::HeadlessRunner run(world, 0.1f);
  run.frame();
  mw::Vec3 pos{11, 0, 0}, size{1, 1, 1};
  mw::Quat rot;
  a.apply(pos, rot, size);
  // Rolled 90 degrees about +z (the object's forward): +x goes to +y; then 2 m along right.
  EXPECT_NEAR(pos.x, 12, 1e-4f);
  EXPECT_NEAR(pos.y, 1, 1e-4f);
  EXPECT_NEAR(size.x, 1, 1e-5f);
}
