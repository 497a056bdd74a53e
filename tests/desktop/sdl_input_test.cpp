// SDL events into the input state, with no window: keys, the mouse and touches land in the
// 1920x1080 reference frame of a window of any size, each game controller (SDL's virtual ones
// here) is its own pad, plugged in and pulled out while the game runs.
#include "desktop/sdl_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mw {
namespace {

// Builds SDL events by hand and passes them straight to SdlInput::handle, without SDL's event
// queue, then checks what InputState reports. The small builders fill a zeroed event with the
// fields a test cares about, and the Feed fixture holds the handler, the state and one fixed
// layout. Only the controller tests need real SDL devices, so plug_in attaches virtual ones before
// announcing them. State carries over from one send to the next, and end_frame marks where one
// frame's presses, releases and touch phases give way to the next.
SDL_Event key(SDL_Keycode k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event mouse_button(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Unlike mouse events, which carry window pixels, x and y here are fractions of the window from 0
// to 1.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event pad(SDL_JoystickID which, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = button;
  return e;
}

SDL_Event stick(SDL_JoystickID which, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// The meaning of which depends on the type: a device index for SDL_CONTROLLERDEVICEADDED, an
// instance id for SDL_CONTROLLERDEVICEREMOVED.
SDL_Event device(Uint32 type, Sint32 which) {
  SDL_Event e{};
  e.type = type;
  e.cdevice.which = which;
  return e;
}

// A 960x720 window (4:3): the reference frame is scaled by a half from the top-left corner and
// reaches 1440 reference pixels down.
struct Feed : ::testing::Test {
  SdlInput sdl;
  InputState in;
  const Layout layout = Layout::fit(960, 720);
  ~Feed() override {
    // Goes from the last index down because detaching a joystick renumbers those after it. Virtual
    // devices belong to SDL, not to the fixture, so one left attached would still be there for the
    // next test.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  // The size must be the one layout was fitted to: touches need it to turn fractions into pixels
  // before the layout maps them.
  void send(const SDL_Event& e) { sdl.handle(e, in, layout, 960, 720); }
  // Plugs in a virtual controller as SDL would announce it; returns its instance id.
  SDL_JoystickID plug_in(const char* name) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // an id.
    EXPECT_GE(index, 0) << SDL_GetError();
    send(device(SDL_CONTROLLERDEVICEADDED, index));
    // Button, axis and removal events name a controller by this id, which stays the same when
    // device indices shift.
    return SDL_JoystickGetDeviceInstanceID(index);
  }
  // The number in front is the pad's own small id, counted from 1, not SDL's instance id.
  std::vector<std::string> pad_names() const {
    std::vector<std::string> out;
    for (const PadState& p : in.pads()) out.push_back(std::to_string(p.id) + " " + p.name);
    return out;
  }
};

TEST_F(Feed, KeysGoDownOnceAndRepeatsAreIgnored) {
  send(key(SDLK_UP, true));
  send(key(SDLK_UP, true, true));
  EXPECT_TRUE(in.get_key(Key::Up) && in.get_key_down(Key::Up));
  in.end_frame();
  send(key(SDLK_UP, true, true));
  EXPECT_FALSE(in.get_key_down(Key::Up)) << "a held key's repeats are not new presses";
  send(key(SDLK_AC_BACK, true));
  EXPECT_TRUE(in.get_key_down(kBackKey));
  send(key(SDLK_UP, false));
  EXPECT_TRUE(in.get_key_up(Key::Up));
}

TEST_F(Feed, PointerAndTouchesLandInTheReferenceFrame) {
  send(mouse_button(480, 360, true));  // the window's centre
  EXPECT_EQ(in.pointer(), (Vec2{960, 720}));
  EXPECT_TRUE(in.mouse_button_down(0));
  send(mouse_button(960, 720, false));  // the bottom-right corner
  EXPECT_EQ(in.pointer(), (Vec2{1920, 1440}));
  EXPECT_TRUE(in.mouse_button_up(0));

  send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, (Vec2{480, 720}));
  in.end_frame();
  send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].delta, (Vec2{480, 0}));
  send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  in.end_frame();
  EXPECT_TRUE(in.touches().empty());
}

// A tap whose finger goes down and up between two frames, while two other fingers hold a
// pedal and turn the wheel: each finger keeps its own phase, and the tap is seen.
TEST_F(Feed, AQuickTapIsSeenAndEachFingerHasItsOwnPhase) {
  send(finger(SDL_FINGERDOWN, 1, 0.9f, 0.8f));  // the pedal
  send(finger(SDL_FINGERDOWN, 2, 0.1f, 0.8f));  // the wheel
  in.end_frame();
  send(finger(SDL_FINGERMOTION, 2, 0.15f, 0.8f));
  send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.1f));
  send(finger(SDL_FINGERUP, 3, 0.5f, 0.1f));
  auto phase = [&](int id) {
    for (const Touch& t : in.touches())
      if (t.id == id) return t.phase;
    return TouchPhase::Canceled;  // not there
  };
  EXPECT_EQ(phase(1), TouchPhase::Stationary);
  EXPECT_EQ(phase(2), TouchPhase::Moved);
  EXPECT_EQ(phase(3), TouchPhase::Began) << "the frame sees the tap go down";
  in.end_frame();
  EXPECT_EQ(phase(3), TouchPhase::Ended) << "and go up in the next";
  EXPECT_EQ(phase(1), TouchPhase::Stationary);
  send(finger(SDL_FINGERUP, 1, 0.9f, 0.8f));
  EXPECT_EQ(phase(1), TouchPhase::Ended) << "a finger held for frames ends at once";
  in.end_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].id, 2);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
}

TEST_F(Feed, PadButtonsStayPadButtonsBackAndStartAreKeysToo) {
  const SDL_JoystickID p = plug_in("Pad");
  send(pad(p, SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_TRUE(in.pad_button(PadButton::A));
  EXPECT_FALSE(in.get_key(Key::Space)) << "what A means is the driving stage's business";
  send(pad(p, SDL_CONTROLLER_BUTTON_B, true));
  EXPECT_TRUE(in.pad_button(PadButton::B) && in.get_key_down(kBackKey));
  send(pad(p, SDL_CONTROLLER_BUTTON_START, true));
  EXPECT_TRUE(in.get_key(Key::Enter));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  send(wheel);
  // Each wheel step counts as 0.1 on this axis, so 2 steps give 0.2.
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.2f);
}

TEST_F(Feed, TwoControllersAreTwoPadsAndOnePulledOutLetsGoOfAllItHeld) {
  const SDL_JoystickID one = plug_in("Pad One"), two = plug_in("Pad Two");
  // The last index is Pad Two again; a repeated announcement must not make a third pad.
  send(device(SDL_CONTROLLERDEVICEADDED, SDL_NumJoysticks() - 1));  // SDL's own announcement again
  EXPECT_EQ(pad_names(), (std::vector<std::string>{"1 Pad One", "2 Pad Two"}));

  send(stick(one, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  send(stick(two, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384));
  send(stick(two, SDL_CONTROLLER_AXIS_LEFTX, 8192));
  send(pad(one, SDL_CONTROLLER_BUTTON_START, true));
  send(pad(two, SDL_CONTROLLER_BUTTON_A, true));
  // If this were counted, the folded LeftX below would not come to -1 + 0.25 = -0.75.
  send(stick(9999, SDL_CONTROLLER_AXIS_LEFTX, 32767));  // a device never announced
  const PadState *p1 = in.find_pad(1), *p2 = in.find_pad(2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_FLOAT_EQ(p1->axis(PadAxis::LeftX), -1.0f);
  EXPECT_NEAR(p2->axis(PadAxis::RightTrigger), 0.5f, 1e-4f);
  EXPECT_TRUE(p2->button(PadButton::A) && !p1->button(PadButton::A));
  EXPECT_NEAR(in.pad_axis(PadAxis::LeftX), -0.75f, 1e-4f) << "the folded view adds the sticks up";
  EXPECT_TRUE(in.pad_button(PadButton::A) && in.get_key(Key::Enter));

  in.end_frame();
  send(device(SDL_CONTROLLERDEVICEREMOVED, one));
  EXPECT_EQ(pad_names(), (std::vector<std::string>{"2 Pad Two"}));
  EXPECT_NEAR(in.pad_axis(PadAxis::LeftX), 0.25f, 1e-4f) << "the pulled-out stick no longer steers";
  EXPECT_FALSE(in.get_key(Key::Enter)) << "its Start is let go with it";
  EXPECT_TRUE(in.pad_button(PadButton::A));

  // Two pads on one key: it is held until the last of them lets go, or is pulled out.
  const SDL_JoystickID three = plug_in("Pad Three");
  send(pad(two, SDL_CONTROLLER_BUTTON_START, true));
  send(pad(three, SDL_CONTROLLER_BUTTON_START, true));
  send(pad(two, SDL_CONTROLLER_BUTTON_START, false));
  EXPECT_TRUE(in.get_key(Key::Enter)) << "pad three still holds Start";
  // Held before pad three goes, to show that a removal releases that pad's keys and leaves another
  // pad's alone.
  send(pad(two, SDL_CONTROLLER_BUTTON_BACK, true));
  send(device(SDL_CONTROLLERDEVICEREMOVED, three));
  EXPECT_FALSE(in.get_key(Key::Enter)) << "the last Start went with pad three";
  EXPECT_TRUE(in.get_key(kBackKey)) << "pad two still holds Back";
  send(pad(two, SDL_CONTROLLER_BUTTON_BACK, false));
  EXPECT_FALSE(in.get_key(kBackKey));
  plug_in("Pad Four");
  // Pad three's removal freed number 1. The list runs by number, so the newcomer comes before Pad
  // Two.
  EXPECT_EQ(pad_names(), (std::vector<std::string>{"1 Pad Four", "2 Pad Two"})) << "the lowest free number";
  // Pad two still holds A and its stick at 8192 from earlier, so both must be cleared by the
  // removal itself.
  send(device(SDL_CONTROLLERDEVICEREMOVED, two));
  EXPECT_FALSE(in.pad_button(PadButton::A));
  EXPECT_EQ(in.pad_axis(PadAxis::LeftX), 0.0f);
}

}  // namespace
}  // namespace mw
