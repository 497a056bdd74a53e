// SDL events into the input state, with no window: keys, the mouse and touches land in the
// 1920x1080 reference frame of a window of any size, pads keep their own buttons.
#include "desktop/sdl_input.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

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

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event pad(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  return e;
}

// A 960x720 window: the reference frame is scaled by a half and centred, 90 pixels down.
struct Feed : ::testing::Test {
  SdlInput sdl;
  InputState in;
  const Layout layout = Layout::fit(960, 720);
  void send(const SDL_Event& e) { sdl.handle(e, in, layout, 960, 720); }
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
  EXPECT_EQ(in.pointer(), (Vec2{960, 540}));
  EXPECT_TRUE(in.mouse_button_down(0));
  send(mouse_button(480, 90, false));  // the top edge of the reference frame
  EXPECT_EQ(in.pointer(), (Vec2{960, 0}));
  EXPECT_TRUE(in.mouse_button_up(0));

  send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, (Vec2{480, 540}));
  in.end_frame();
  send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].delta, (Vec2{480, 0}));
  send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  in.end_frame();
  EXPECT_TRUE(in.touches().empty());
}

TEST_F(Feed, PadButtonsStayPadButtonsBackAndStartAreKeysToo) {
  send(pad(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_TRUE(in.pad_button(PadButton::A));
  EXPECT_FALSE(in.get_key(Key::Space)) << "what A means is the driving stage's business";
  send(pad(SDL_CONTROLLER_BUTTON_B, true));
  EXPECT_TRUE(in.pad_button(PadButton::B) && in.get_key_down(kBackKey));
  send(pad(SDL_CONTROLLER_BUTTON_START, true));
  EXPECT_TRUE(in.get_key(Key::Enter));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  send(wheel);
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.2f);
}

}  // namespace
}  // namespace mw
