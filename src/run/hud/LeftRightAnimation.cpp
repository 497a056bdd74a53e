/*
 * Each arrow key press or release clears all three animator flags before setting one, so a new
 * state replaces the old.
 */
#include "run/hud/LeftRightAnimation.h"

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/render/animation.h"

void LeftRightAnimation::start() {
  animPlayer = game_object().get_component<mw::Animator>();
  shownSince_ = time().time;
}

void LeftRightAnimation::Clear() {
  animPlayer->set_bool("ideal", false);
  animPlayer->set_bool("rightturn", false);
  animPlayer->set_bool("leftturn", false);
}

void LeftRightAnimation::update() {
  // A negative stamp means start has not run, so nothing expires yet; stamped at 2, the hint goes
  // once the time passes 10.
  if (shownSince_ >= 0 && time().time - shownSince_ > showSeconds) {
    game_object().set_active(false);
    return;
  }
  if (!animPlayer) return;
  const auto& in = input();
  if (in.get_key_down(mw::Key::Left)) {
    Clear();
    animPlayer->set_bool("leftturn", true);
  } else if (in.get_key_down(mw::Key::Right)) {
    Clear();
    animPlayer->set_bool("rightturn", true);
  }
  if (in.get_key_up(mw::Key::Left) || in.get_key_up(mw::Key::Right)) {
    Clear();
    animPlayer->set_bool("ideal", true);
  }
}
