// The vehicle package's input stages: keys and pads to the driving axes and buttons, touches
// and the mouse to the on-screen controls, all inside the frame.
#include "flat_ground.h"
#include "platform/vehicle/driving_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/vehicle.h"

namespace mw {
namespace {

// The buttons that went down, as the frame's update() saw them.
class ButtonProbe : public Component {
 public:
  // Names collect in the order driving_controls() lists them, not the order of pressing, so each
  // expected list below has to follow that order.
  std::vector<std::string> down;
  void update() override {
    for (const DrivingControl& c : driving_controls())
      if (input().get_button_down(c.button)) down.emplace_back(c.button);
  }
};

// Each row sets its whole input, steps the world once and compares both axes and the buttons that
// went down.
TEST(DrivingKeys, KeysAndPadsBecomeAxesAndButtons) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    // The stick feeds Horizontal directly, while Vertical is the right trigger minus the left:
    // 0.75 - 0.25 gives 0.5. Keys add to these and the sum is clamped, so Up with a half-pressed
    // right trigger makes 1.5 and reads 1.
    float stick, right_trigger, left_trigger;
    std::vector<PadButton> pad;
    float horizontal, vertical;
    std::vector<std::string> buttons;
  } cases[] = {
      {"nothing", {}, 0, 0, 0, {}, 0, 0, {}},
      {"arrows (steering eased in: a frame is 1/20)", {Key::Up, Key::Left}, 0, 0, 0, {}, -0.05f, 1, {}},
      {"wasd", {Key::S, Key::D}, 0, 0, 0, {}, 0.05f, -1, {}},
      {"both ways cancel", {Key::Left, Key::Right}, 0, 0, 0, {}, 0, 0, {}},
      {"stick in its dead zone", {}, 0.1f, 0, 0, {}, 0, 0, {}},
      {"stick and triggers", {}, -0.5f, 0.75f, 0.25f, {}, -0.5f, 0.5f, {}},
      {"a key and a pedal add, kept to 1", {Key::Up, Key::Right}, 0.97f, 0.5f, 0, {}, 1, 1, {}},
      {"a key against a pedal", {Key::Up}, 0, 0, 1, {}, 0, 0, {}},
      {"button keys", {Key::Space, Key::H, Key::L, Key::Q, Key::E}, 0, 0, 0, {}, 0, 0,
       {"Handbrake", "LeftIndicator", "RightIndicator", "Horn", "Lights"}},
      {"the dashboard's and the HUD's keys", {Key::B, Key::I, Key::G, Key::Z, Key::C, Key::Escape}, 0, 0, 0, {}, 0, 0,
       {"SeatBelt", "Engine", "Gear", "Hazard", "Camera", "Pause"}},
      {"pad buttons", {}, 0, 0, 0,
       {PadButton::A, PadButton::Y, PadButton::X, PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::Start}, 0, 0,
       {"Handbrake", "LeftIndicator", "RightIndicator", "Horn", "Lights", "Pause"}},
  };
  for (const Case& c : cases) {
    // A fresh world per row keeps held keys and half-eased steering from leaking into the next
    // one.
    World world;
    install_driving_input(world);
    auto& probe = world.create_object("Probe").add_component<ButtonProbe>();
    InputState& in = world.input();
    for (Key k : c.keys) in.set_key(k, true);
    for (PadButton b : c.pad) in.set_pad_button(b, true);
    in.set_pad_axis(PadAxis::LeftX, c.stick);
    in.set_pad_axis(PadAxis::RightTrigger, c.right_trigger);
    in.set_pad_axis(PadAxis::LeftTrigger, c.left_trigger);
    // Exactly one frame: key steering moves 3 per second, so 1/60 s gives the 0.05 in the table,
    // and a second step would give 0.1.
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), c.horizontal) << c.what;
    EXPECT_FLOAT_EQ(in.get_axis("Vertical"), c.vertical) << c.what;
    // Comparing whole lists also proves that the rows with only driving keys, sticks or triggers
    // set off no button.
    EXPECT_EQ(probe.down, c.buttons) << c.what;
  }
}

// With a focus ring shown (the HUD's, reached by Tab or the D-pad) pad A presses the focused
// control and is no handbrake; Space still is.
TEST(DrivingKeys, PadAIsNoHandbrakeWhileAFocusRingIsShown) {
  World world;
  install_driving_input(world);
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& belt = world.create_object("Belt", &canvas);
  belt.add_component<RectTransform>().size = {200, 100};
  int clicks = 0;
  belt.add_component<Button>().on_click.add_listener([&] { ++clicks; });
  UiFocus& focus = UiFocus::of(world);
  focus.set_navigation(true);
  focus.set_arrow_keys(false);
  InputState& in = world.input();
  // Leaves the button down after the frame, so a caller that wants a second press must release it
  // first.
  auto hold = [&](PadButton b) {
    in.set_pad_button(b, true);
    world.step(1.0f / 60);
  };
  hold(PadButton::A);
  EXPECT_TRUE(in.get_button("Handbrake")) << "no ring: the handbrake";
  // Without this release the next hold() would carry on the old press instead of making a new one.
  in.set_pad_button(PadButton::A, false);
  in.set_key(Key::Tab, true);
  world.step(1.0f / 60);
  in.set_key(Key::Tab, false);
  // Fatal, because the checks below mean nothing unless the ring is on the button.
  ASSERT_EQ(focus.focused(), &belt);
  hold(PadButton::A);
  // Exactly one click also shows that the first press of A, made before the ring appeared, did not
  // reach the button.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(in.get_button("Handbrake"));
  // Pad A is still held and the ring still shown, so the handbrake that follows can only come from
  // Space.
  in.set_key(Key::Space, true);
  world.step(1.0f / 60);
  EXPECT_TRUE(in.get_button("Handbrake"));
}

// A held key turns the wheel in over about a third of a second and lets it back in a sixth,
// so a tap is a small correction; turning the other way first comes back through the centre.
TEST(DrivingKeys, KeyboardSteeringEasesInAndBackToTheCentre) {
  World world;
  install_driving_input(world);
  HeadlessRunner run(world, 0.02f);
  InputState& in = world.input();
  in.set_key(Key::Right, true);
  // Five frames of 0.02 s at 3 per second make 0.3.
  run.frames(5);
  EXPECT_NEAR(in.get_axis("Horizontal"), 0.3f, 0.01f) << "0.1 s in";
  // Seventeen frames in all would reach 1.02, so this also checks the clamp at 1.
  run.frames(12);
  EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), 1) << "full lock after a third of a second";
  in.set_key(Key::Right, false);
  // The way back runs at 6 per second: 0.1 s takes off 0.6 and leaves 0.4.
  run.frames(5);
  EXPECT_NEAR(in.get_axis("Horizontal"), 0.4f, 0.01f) << "on its way back";
  // Four more frames could take off 0.48 but only 0.4 is left, so the value must stop at 0 and not
  // swing to the other side.
  run.frames(4);
  EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), 0) << "centred within a sixth of a second";
  in.set_key(Key::Right, true);
  run.frames(17);
  in.set_key(Key::Right, false);
  in.set_key(Key::Left, true);
  // From 1, each frame takes off 0.12: eight frames leave 0.04 and the ninth lands on -0.08. The
  // frame that crosses the centre uses the return rate for its whole length.
  run.frames(9);
  EXPECT_NEAR(in.get_axis("Horizontal"), -0.08f, 0.01f) << "back through the centre at the return rate";
  run.frames(17);
  EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), -1);
}

// With no sensor value the tilt eases towards the held key's direction. Once a sensor value is set
// it replaces that at once, even though the key is still down.
TEST(DrivingKeys, TiltFollowsTheSensorElseTheSteeringEased) {
  World world;
  install_driving_input(world);
  HeadlessRunner run(world);
  world.input().set_key(Key::Right, true);
  run.frame();
  const float first = world.input().tilt();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 0.2f) << "eased, not at once";
  run.frames(60);
  EXPECT_NEAR(world.input().tilt(), 1, 0.01f);
  world.input().set_sensor_tilt(-0.3f);
  run.frame();
  EXPECT_FLOAT_EQ(world.input().tilt(), -0.3f);
}

// A car on flat ground, driven by the player's input.
struct PlayerCar : ::testing::Test {
  World world;
  // Declared after world because it is built from it, and members are initialised in order of
  // declaration.
  HeadlessRunner run{world, Time::kFixedDeltaTime};
  VehicleController* car = nullptr;
  MobileControls* controls = nullptr;

  void SetUp() override {
    log::set_stderr(false);
    install_flat_ground(world, 500);
    auto cat = VehicleCatalogue::load(MARROWIND_SOURCE_DIR "/data");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use car and
    // controls without checking them.
    ASSERT_TRUE(cat.ok()) << cat.error();
    // The spawn below names its vehicle only by index, so the catalogue has to be registered
    // first.
    VehicleRegistry::of(world).catalogue = std::make_shared<VehicleCatalogue>(std::move(*cat));
    car = spawn_vehicle(world, 0, {0, 0, 0}, Quat::identity(), true, true, true);
    ASSERT_NE(car, nullptr);
    car->player_input = true;
    auto& canvas = world.create_object("HUD");
    canvas.add_component<Canvas>();
    controls = &build_mobile_controls(world, canvas);
  }
  // The object must have a RectTransform, as the result is used unchecked. A rect at x 100 and 200
  // wide gives 150.
  Vec2 centre(const Component& c) const {
    Rect r = c.game_object().get_component<RectTransform>()->screen_rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

TEST_F(PlayerCar, KeysReachTheCarOnlyThroughTheAxes) {
  world.input().set_key(Key::Up, true);
  world.input().set_pad_axis(PadAxis::LeftTrigger, 1);  // the brake pedal against the key
  run.frame();
  EXPECT_FLOAT_EQ(car->throttle_input, 0);
  world.input().set_pad_axis(PadAxis::LeftTrigger, 0);
  world.input().set_pad_axis(PadAxis::LeftX, -0.6f);
  // Stick steering arrives in full within one frame, unlike the eased keys.
  run.frame();
  EXPECT_FLOAT_EQ(car->throttle_input, 1);
  EXPECT_FLOAT_EQ(car->steer_input, -0.6f);
}

// Two controllers drive together; one pulled out while steering leaves the car straight.
TEST_F(PlayerCar, APulledOutControllerStopsSteeringTheCar) {
  auto& in = world.input();
  const int steering = in.connect_pad("Left Pad"), pedals = in.connect_pad("Right Pad");
  in.set_pad_axis(steering, PadAxis::LeftX, -0.6f);
  in.set_pad_axis(pedals, PadAxis::RightTrigger, 1);
  run.frame();
  EXPECT_FLOAT_EQ(car->steer_input, -0.6f);
  EXPECT_FLOAT_EQ(car->throttle_input, 1);
  // Only this pad's axes drop out; the throttle held on the other one must survive.
  in.disconnect_pad(steering);
  run.frame();
  EXPECT_FLOAT_EQ(car->steer_input, 0);
  EXPECT_FLOAT_EQ(car->throttle_input, 1);
  in.disconnect_pad(pedals);
  run.frame();
  EXPECT_FLOAT_EQ(car->throttle_input, 0);
}

// Touch and mouse go through the same on-screen pedals. The brake pedal reaches the car as a
// negative throttle_input, not as a separate brake value.
TEST_F(PlayerCar, ATouchOrTheHeldMouseOnThePedalDrivesInMobileMode) {
  VehicleRegistry::of(world).input_mode = InputMode::Mobile;
  auto& touches = world.input().touches();
  touches.push_back({3, centre(*controls->gas), {}, TouchPhase::Began});
  run.frame();
  EXPECT_TRUE(controls->gas->pressed);
  EXPECT_FLOAT_EQ(car->throttle_input, 1) << "pressed and read in the same frame";
  // The test edits the same touch entry in place, so the release belongs to the finger that
  // pressed.
  touches.back().phase = TouchPhase::Ended;
  run.frame();
  EXPECT_FALSE(controls->gas->pressed);
  EXPECT_FLOAT_EQ(car->throttle_input, 0);

  world.input().set_pointer(centre(*controls->brake));
  world.input().set_mouse_button(0, true);
  run.frames(2);
  EXPECT_TRUE(controls->brake->pressed);
  EXPECT_LT(car->throttle_input, 0);
}

TEST_F(PlayerCar, SidewaysDragsTurnTheOnScreenWheel) {
  VehicleRegistry::of(world).set_mobile_control_kind(MobileControlKind::SteeringWheel);
  controls->show_kind(MobileControlKind::SteeringWheel);
  auto& touches = world.input().touches();
  touches.push_back({4, centre(*controls->wheel), {}, TouchPhase::Began});
  // The touch needs a frame of its own to take hold of the wheel before it starts to move.
  run.frame();
  touches.back().delta = {60, 0};
  touches.back().phase = TouchPhase::Moved;
  run.frame();
  EXPECT_TRUE(controls->wheel->held);
  // The 60 pixel drag turns the wheel by half as much. The touch's position never changes, so the
  // turn comes from its delta alone.
  EXPECT_FLOAT_EQ(controls->wheel->angle, 30);
}

}  // namespace
}  // namespace mw
