#pragma once
// The input state of one frame: what the devices did since the last frame, filled between
// frames by the desktop shell, a script or a test, and read inside the frame. The world's input
// stages (see world.h) turn it into named axes and buttons, UI presses and on-screen controls;
// the world forgets this frame's edges (went down, went up, ended touches) at the frame's end.
#include <array>
#include <map>
#include <optional>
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

// A game controller's buttons and axes (sticks -1..1, triggers 0..1).
enum class PadButton : int { A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, DPadUp, DPadDown, DPadLeft, DPadRight, Count };
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// A button's state this frame: held, and whether it went down or up since the last frame.
struct ButtonEdges {
  bool held = false, down = false, up = false;
  void set(bool on) {
    if (on && !held) down = true;
    if (!on && held) up = true;
    held = on;
  }
};

// One connected game controller. Its number is the lowest free one (from 1) when it connected
// and stays its own until it is pulled out.
struct PadState {
  int id = 0;
  std::string name;
  std::array<ButtonEdges, static_cast<std::size_t>(PadButton::Count)> buttons{};
  std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
  bool button(PadButton b) const { return buttons[static_cast<std::size_t>(b)].held; }
  float axis(PadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
};

struct Touch {
  int id = 0;
  Vec2 position;  // pixels in the 16:9 reference layout, origin top-left
  Vec2 delta;     // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool ends_next_frame = false;  // lifted in the frame it began: Ended comes a frame later
};

class InputState {
 public:
  // Called by the world at the end of every frame: what went down or up is forgotten, ended
  // touches go, the others become stationary.
  void end_frame();
  // The same at once: for code that fills input by hand and wants last frame's edges gone
  // first (the world has done it already after every step).
  void begin_frame() { end_frame(); }

  void set_key(Key k, bool down);
  bool get_key(Key k) const { return held_[index(k)]; }
  bool get_key_down(Key k) const { return went_down_[index(k)]; }
  bool get_key_up(Key k) const { return went_up_[index(k)]; }
  // Takes this frame's press of a key out of the input, for a stage that used it (an advert
  // closed by the back key): later stages do not see it go down.
  void consume_key_press(Key k) { went_down_[index(k)] = false; }

  // Named axes: "Horizontal", "Vertical" (-1..1, set by the driving input stage from keys and
  // pads), "Mouse ScrollWheel" (scroll this frame, set by the device).
  void set_axis(const std::string& name, float v) { axes_[name] = v; }
  void add_axis(const std::string& name, float v) { axes_[name] += v; }
  float get_axis(const std::string& name) const;

  // Named buttons ("Handbrake", "Horn"...), set by the input stages from keys and pads.
  void set_button(const std::string& name, bool down);
  bool get_button(const std::string& name) const { return flag(name, &Edges::held); }
  bool get_button_down(const std::string& name) const { return flag(name, &Edges::down); }
  bool get_button_up(const std::string& name) const { return flag(name, &Edges::up); }

  // Game controllers, each on its own, in the order of their numbers. Connecting takes the
  // number asked for when it is free (0: the lowest free one) and returns the one taken.
  // Pulling a pad out lets go of everything it held, so nothing stays pressed or steering.
  int connect_pad(std::string name, int wanted = 0);
  void disconnect_pad(int id);
  const std::vector<PadState>& pads() const { return pads_; }
  const PadState* find_pad(int id) const;
  // Input of one pad; ignored for a number that is not connected.
  void set_pad_button(int id, PadButton b, bool down);
  void set_pad_axis(int id, PadAxis a, float v);

  // All pads folded into one, as driving and menus read them: a button is held while any pad
  // holds it (and goes down or up once), the axes add up, clamped to -1..1. The setters without
  // a number feed the first pad, connecting one called "game controller" if there is none.
  void set_pad_button(PadButton b, bool down);
  void set_pad_axis(PadAxis a, float v);
  bool pad_button(PadButton b) const { return merged_[pad_index(b)].held; }
  bool pad_button_down(PadButton b) const { return merged_[pad_index(b)].down; }
  // As consume_key_press, for a pad button on every pad.
  void consume_pad_press(PadButton b);
  float pad_axis(PadAxis a) const;

  // Pointer (mouse or first touch); buttons 0 left, 1 right, 2 middle.
  void set_pointer(Vec2 pos);
  Vec2 pointer() const { return pointer_; }
  Vec2 pointer_delta() const { return pointer_delta_; }
  void set_mouse_button(int b, bool down);
  bool mouse_button(int b) const { return b >= 0 && b < 3 && mouse_[static_cast<std::size_t>(b)]; }
  bool mouse_button_down(int b) const { return b >= 0 && b < 3 && mouse_down_[static_cast<std::size_t>(b)]; }
  bool mouse_button_up(int b) const { return b >= 0 && b < 3 && mouse_up_[static_cast<std::size_t>(b)]; }
  // Takes this frame's press of a button out of the input, for a stage that used it (an advert
  // over the UI): later stages see the button neither go down nor held, nor its release.
  void consume_mouse_press(int b);

  // Fingers as the system reports them. A touch that begins and ends before any frame sees it
  // (a quick tap) is Began for one frame and Ended in the next, so the tap is never lost; one
  // that began in an earlier frame ends at once. Each finger has its own phase.
  void touch_down(int id, Vec2 pos);
  void touch_move(int id, Vec2 pos);
  void touch_up(int id, Vec2 pos);

  std::vector<Touch>& touches() { return touches_; }
  const std::vector<Touch>& touches() const { return touches_; }

  // What a tilt sensor reads, -1..1 left/right (a controller's or the device's accelerometer);
  // none without one.
  std::optional<float> sensor_tilt() const { return sensor_tilt_; }
  void set_sensor_tilt(std::optional<float> t) { sensor_tilt_ = t; }
  // The tilt the game steers by: the sensor's, or keys and sticks eased (the driving stage).
  float tilt() const { return tilt_; }
  void set_tilt(float t) { tilt_ = t; }

 private:
  using Edges = ButtonEdges;
  PadState* pad_state(int id);
  int first_pad();
  void merge_pad_button(PadButton b);
  bool flag(const std::string& name, bool Edges::*f) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.*f;
  }
  static std::size_t pad_index(PadButton b) { return static_cast<std::size_t>(b); }
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, went_down_{}, went_up_{};
  std::map<std::string, float> axes_;
  Vec2 pointer_, pointer_delta_;
  std::array<bool, 3> mouse_{}, mouse_down_{}, mouse_up_{};
  std::vector<Touch> touches_;
  std::map<std::string, Edges, std::less<>> buttons_;
  std::vector<PadState> pads_;
  std::array<Edges, static_cast<std::size_t>(PadButton::Count)> merged_{};
  std::optional<float> sensor_tilt_;
  float tilt_ = 0;
};

}  // namespace mw
