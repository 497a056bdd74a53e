#pragma once
// The input state of one frame: filled by the desktop shell (or a test), read by the game.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mw {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right, Space, Escape, Enter, Tab, Backspace, LeftShift, RightShift, LeftCtrl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// Escape on the desktop, the system back button on a phone.
inline constexpr Key kBackKey = Key::Escape;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position;  // pixels in the 16:9 reference layout, origin top-left
  Vec2 delta;     // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class InputState {
 public:
  // Called once at the start of every frame: what went down or up last frame is forgotten.
  void begin_frame();

  void set_key(Key k, bool down);
  bool get_key(Key k) const { return held_[index(k)]; }
  bool get_key_down(Key k) const { return went_down_[index(k)]; }
  bool get_key_up(Key k) const { return went_up_[index(k)]; }

  // Named axes: "Horizontal", "Vertical" (-1..1), "Mouse ScrollWheel" (scroll this frame).
  void set_axis(const std::string& name, float v) { axes_[name] = v; }
  void add_axis(const std::string& name, float v) { axes_[name] += v; }
  float get_axis(const std::string& name) const;

  // Pointer (mouse or first touch); buttons 0 left, 1 right, 2 middle.
  void set_pointer(Vec2 pos);
  Vec2 pointer() const { return pointer_; }
  Vec2 pointer_delta() const { return pointer_delta_; }
  void set_mouse_button(int b, bool down);
  bool mouse_button(int b) const { return b >= 0 && b < 3 && mouse_[static_cast<std::size_t>(b)]; }
  bool mouse_button_down(int b) const { return b >= 0 && b < 3 && mouse_down_[static_cast<std::size_t>(b)]; }
  bool mouse_button_up(int b) const { return b >= 0 && b < 3 && mouse_up_[static_cast<std::size_t>(b)]; }

  std::vector<Touch>& touches() { return touches_; }
  const std::vector<Touch>& touches() const { return touches_; }

  // Device tilt, -1..1 left/right (a controller's gyro, a phone's accelerometer, or keys).
  float tilt() const { return tilt_; }
  void set_tilt(float t) { tilt_ = t; }

 private:
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, went_down_{}, went_up_{};
  std::map<std::string, float> axes_;
  Vec2 pointer_, pointer_delta_;
  std::array<bool, 3> mouse_{}, mouse_down_{}, mouse_up_{};
  std::vector<Touch> touches_;
  float tilt_ = 0;
};

}  // namespace mw
