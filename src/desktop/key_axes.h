#pragma once
// The driving axes from the keyboard: arrows or WASD. Shared by the window and headless runs.
#include "platform/core/input.h"

namespace mw {

inline void apply_key_axes(InputState& in) {
  auto axis = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    return static_cast<float>(static_cast<int>(in.get_key(pos1) || in.get_key(pos2)) -
                              static_cast<int>(in.get_key(neg1) || in.get_key(neg2)));
  };
  in.set_axis("Horizontal", axis(Key::Left, Key::A, Key::Right, Key::D));
  in.set_axis("Vertical", axis(Key::Down, Key::S, Key::Up, Key::W));
}

}  // namespace mw
