/*
 * Drives three animation flags from the arrow keys. Both key branches and the release go through
 * Clear before setting one flag, so a new state does not overlap the last one.
 */
#include "run/LeftRightAnimation.h"

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "run/run_animation.h"

void LeftRightAnimation::start() { animPlayer = &game_object(); }

void LeftRightAnimation::Clear() {
  run_anim::set_bool(animPlayer, "ideal", false);
  run_anim::set_bool(animPlayer, "rightturn", false);
  run_anim::set_bool(animPlayer, "leftturn", false);
}

void LeftRightAnimation::update() {
  const auto& in = input();
  // When both keys go down in one frame, Left wins.
  if (in.get_key_down(mw::Key::Left)) {
    Clear();
    run_anim::set_bool(animPlayer, "leftturn", true);
  } else if (in.get_key_down(mw::Key::Right)) {
    Clear();
    run_anim::set_bool(animPlayer, "rightturn", true);
  }
  if (in.get_key_up(mw::Key::Left) || in.get_key_up(mw::Key::Right)) {
    Clear();
    run_anim::set_bool(animPlayer, "ideal", true);
  }
}
