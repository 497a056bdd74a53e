#include "platform/vehicle/driving_input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/onscreen_controls.h"

namespace mw {

namespace {

constexpr int kDrivingKeysOrder = 0, kOnScreenOrder = 200;
constexpr float kStickDeadZone = 0.15f, kTriggerDeadZone = 0.05f;
constexpr float kKeySteerIn = 3, kKeySteerReturn = 6;  // of full lock per second
constexpr PadButton kNoPad = PadButton::Count;

constexpr DrivingControl kControls[] = {
    {"Handbrake", Key::Space, PadButton::A, "Space", "A", "handbrake"},
    {"LeftIndicator", Key::Q, PadButton::LeftShoulder, "Q", "left shoulder", "left blinker"},
    {"RightIndicator", Key::E, PadButton::RightShoulder, "E", "right shoulder", "right blinker"},
    {"Horn", Key::H, PadButton::Y, "H", "Y", "horn"},
    {"Lights", Key::L, PadButton::X, "L", "X", "headlights"},
    {"SeatBelt", Key::B, kNoPad, "B", "", "seat belt"},
    {"Engine", Key::I, kNoPad, "I", "", "engine start / stop"},
    {"Gear", Key::G, kNoPad, "G", "", "gear (drive / reverse)"},
    {"Hazard", Key::Z, kNoPad, "Z", "", "hazard lights"},
    {"Camera", Key::C, kNoPad, "C", "", "camera: chase, cockpit, look back"},
    {"Pause", Key::Escape, PadButton::Start, "Escape", "Start", "pause / resume"},
};

class DrivingKeys : public InputStage {
 public:
  void process(World& world) override {
    InputState& in = world.input();
    auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
      return static_cast<float>(static_cast<int>(in.get_key(pos1) || in.get_key(pos2)) -
                                static_cast<int>(in.get_key(neg1) || in.get_key(neg2)));
    };
    const float dt = world.time().unscaled_delta_time;
    float h = ease_keys(keys(Key::Left, Key::A, Key::Right, Key::D), dt);
    float v = keys(Key::Down, Key::S, Key::Up, Key::W);
    float stick = in.pad_axis(PadAxis::LeftX);
    if (std::abs(stick) > kStickDeadZone) h += stick;
    float pedals = in.pad_axis(PadAxis::RightTrigger) - in.pad_axis(PadAxis::LeftTrigger);
    if (std::abs(pedals) > kTriggerDeadZone) v += pedals;
    in.set_axis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    in.set_axis("Vertical", std::clamp(v, -1.0f, 1.0f));

    // With a focus ring shown, pad A presses the focused control and is no handbrake.
    const UiFocus* focus = world.service<UiFocus>();
    const bool ring = focus && focus->focused();
    for (const DrivingControl& c : driving_controls()) {
      bool pad = c.pad != PadButton::Count && in.pad_button(c.pad) && !(ring && c.pad == PadButton::A);
      in.set_button(c.button, in.get_key(c.key) || pad);
    }

    if (auto sensor = in.sensor_tilt()) {
      in.set_tilt(std::clamp(*sensor, -1.0f, 1.0f));
    } else {
      eased_ += (in.get_axis("Horizontal") - eased_) * std::min(1.0f, world.time().unscaled_delta_time * 6.0f);
      in.set_tilt(eased_);
    }
  }

 private:
  // A key is all or nothing; a thumb on a wheel is not. Held, the steering comes in over
  // about a third of a second; let go (or turned the other way), it is back at the centre
  // in a sixth, so a tap is a small correction and a held key a full turn.
  float ease_keys(float target, float dt) {
    // The sign test catches a reversal: from 0.5 towards -1 the size grows, yet the quick rate
    // applies until the value crosses zero. A frame of 1/60 s moves it by 0.05 coming in and 0.1
    // going back.
    const bool letting_go = std::abs(target) < std::abs(keys_) || target * keys_ < 0;
    const float rate = letting_go ? kKeySteerReturn : kKeySteerIn;
    keys_ += std::clamp(target - keys_, -rate * dt, rate * dt);
    return keys_;
  }
  float eased_ = 0, keys_ = 0;
};

struct Finger {
  Vec2 pos, delta;
  bool ended;
};

// Every touch, and the mouse while its left button is held (or was just let go).
std::vector<Finger> fingers(const InputState& in) {
  std::vector<Finger> out;
  for (const Touch& t : in.touches())
    out.push_back({t.position, t.delta, t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
  // The release frame is included so that a drag surface receives the end of a mouse drag.
  if (in.mouse_button(0) || in.mouse_button_up(0)) out.push_back({in.pointer(), in.pointer_delta(), in.mouse_button_up(0)});
  return out;
}

// The control's rectangle on screen, where a finger could be on it: with no finger down (most
// frames, and every headless one) it is not laid out at all.
bool shown_rect(const GameObject& o, const std::vector<Finger>& fs, Rect& r) {
  if (fs.empty()) return false;
  auto* rt = o.get_component<RectTransform>();
  if (!rt || !o.active_in_hierarchy()) return false;
  r = rt->screen_rect();
  return true;
}

class OnScreenControls : public InputStage {
 public:
  void process(World& world) override {
    // First the input mode, so a drag that starts now already counts as touch input.
    if (auto* reg = world.service<VehicleRegistry>()) reg->follow_input(world.input());
    const auto fs = fingers(world.input());
    for (auto* b : world.find_components<TouchButton>()) press(*b, fs);
    for (auto* w : world.find_components<SteeringWheelControl>()) turn(*w, fs);
    for (auto* j : world.find_components<JoystickControl>()) push(*j, fs);
    for (auto* s : world.find_components<TouchDragSurface>()) drag(*s, fs);
  }

 private:
  static void press(TouchButton& b, const std::vector<Finger>& fs) {
    b.pressed = false;
    Rect r;
    if (!shown_rect(b.game_object(), fs, r)) return;
    for (auto& f : fs)
      if (!f.ended && r.contains(f.pos)) b.pressed = true;
  }
  static void turn(SteeringWheelControl& w, const std::vector<Finger>& fs) {
    bool held = false;
    Rect r;
    if (shown_rect(w.game_object(), fs, r))
      for (auto& f : fs)
        if (!f.ended && r.contains(f.pos)) {
          held = true;
          w.drag(f.delta.x * 0.5f);
        }
    w.held = held;
  }
  static void push(JoystickControl& j, const std::vector<Finger>& fs) {
    Vec2 v{};
    Rect r;
    if (shown_rect(j.game_object(), fs, r))
      for (auto& f : fs)
        if (!f.ended && r.contains(f.pos))
          v = {(f.pos.x - (r.x + r.w / 2)) / (r.w / 2), -(f.pos.y - (r.y + r.h / 2)) / (r.h / 2)};
    j.set_value(v);
  }
  static void drag(TouchDragSurface& s, const std::vector<Finger>& fs) {
    Rect r;
    if (!shown_rect(s.game_object(), fs, r)) return;
    for (auto& f : fs) {
      if (!r.contains(f.pos) && !s.pressing) continue;
      if (f.ended) s.on_end_drag({f.pos, f.delta});
      else if (f.delta.x != 0 || f.delta.y != 0) s.on_drag({f.pos, f.delta});
    }
  }
};

}  // namespace

std::span<const DrivingControl> driving_controls() { return kControls; }

std::string describe_driving_controls() {
  std::string out;
  for (const DrivingControl& c : kControls) {
    std::string keys = c.key_name;
    if (*c.pad_name) keys += std::string(" / pad ") + c.pad_name;
    keys.resize(std::max<std::size_t>(keys.size() + 2, 26), ' ');
    out += "      " + keys + c.what + "\n";
  }
  return out;
}

std::string driving_keys_line() {
  std::string out;
  for (const DrivingControl& c : kControls) out += (out.empty() ? "" : ", ") + std::string(c.key_name) + " " + c.what;
  return out;
}

void install_driving_input(World& world) {
  // One stage stands for both, since they are added together.
  if (world.service<DrivingKeys>()) return;
  world.add_input_stage(world.add_service(std::make_shared<DrivingKeys>()), kDrivingKeysOrder);
  world.add_input_stage(world.add_service(std::make_shared<OnScreenControls>()), kOnScreenOrder);
}

void TouchButton::on_create() { install_driving_input(world()); }
void JoystickControl::on_create() { install_driving_input(world()); }
void SteeringWheelControl::on_create() { install_driving_input(world()); }

void SteeringWheelControl::update() {
  if (held) return;
  float step = return_speed * time().unscaled_delta_time;
  // The limits at zero stop the wheel from swinging past the centre: with a step of 9 degrees, an
  // angle of 5 goes to 0, not -4.
  angle = angle > 0 ? std::max(0.0f, angle - step) : std::min(0.0f, angle + step);
}

}  // namespace mw
