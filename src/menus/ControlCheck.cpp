#include "menus/ControlCheck.h"

#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/PlayerDataController.h"

namespace {

constexpr float kDeadZone = 0.15f;
constexpr const char* kKinds[] = {"buttons", "tilt", "steering wheel", "joystick"};

float dead(float v) { return std::fabs(v) < kDeadZone ? 0.0f : v; }
float key(const mw::InputState& in, mw::Key a, mw::Key b) { return in.get_key(a) || in.get_key(b) ? 1.0f : 0.0f; }

mw::GameObject& ui(mw::World& w, const std::string& name, mw::GameObject* parent, mw::Vec2 offset, mw::Vec2 size) {
  auto& o = w.create_object(name, parent);
  auto& r = o.add_component<mw::RectTransform>();
  r.anchor = {0.5f, 0.5f};
  r.offset = offset;
  r.size = size;
  return o;
}

mw::Button& button(mw::World& w, const std::string& name, mw::GameObject* parent, mw::Vec2 offset, const std::string& text) {
  auto& o = ui(w, name, parent, offset, {320, 90});
  o.add_component<mw::Image>().color = {0.12f, 0.3f, 0.55f, 0.95f};
  auto& t = o.add_component<mw::Text>();
  t.text = text;
  t.font_size = 34;
  return o.add_component<mw::Button>();
}

}  // namespace

bool ControlReading::Steers() const { return std::fabs(steering) > kDeadZone; }

std::vector<ControlReading> ControlCheck::Read(const mw::InputState& in) {
  using mw::Key;
  ControlReading keys{"keyboard",
                      key(in, Key::Right, Key::D) - key(in, Key::Left, Key::A),
                      key(in, Key::Up, Key::W),
                      key(in, Key::Down, Key::S),
                      in.get_key(Key::Space),
                      in.get_key(Key::Q),
                      in.get_key(Key::E)};
  ControlReading pad{"game controller",
                     dead(in.pad_axis(mw::PadAxis::LeftX)),
                     dead(in.pad_axis(mw::PadAxis::RightTrigger)),
                     dead(in.pad_axis(mw::PadAxis::LeftTrigger)),
                     in.pad_button(mw::PadButton::A),
                     in.pad_button(mw::PadButton::LeftShoulder),
                     in.pad_button(mw::PadButton::RightShoulder)};
  // The on-screen controls turn presses into the named axes: what those hold beyond the keys
  // and the controller came from the mouse or a touch.
  const float steer = in.get_axis("Horizontal"), drive = in.get_axis("Vertical");
  const bool pressing = in.mouse_button(0) || !in.touches().empty();
  ControlReading screen{"mouse / touch", 0, 0, 0, false, false, false};
  if (pressing) {
    screen.steering = dead(steer - keys.steering - pad.steering);
    const float rest = drive - (keys.throttle - keys.brake) - (pad.throttle - pad.brake);
    screen.throttle = rest > kDeadZone ? rest : 0;
    screen.brake = rest < -kDeadZone ? -rest : 0;
  }
  ControlReading car{"the car gets", steer, drive > 0 ? drive : 0, drive < 0 ? -drive : 0, in.get_button("Handbrake"),
                     in.get_button("LeftIndicator"), in.get_button("RightIndicator")};
  return {keys, pad, screen, car};
}

std::string ControlCheck::Describe(const std::vector<ControlReading>& r, int selectedControl) {
  std::string out = "Control kind: ";
  out += selectedControl >= 0 && selectedControl < 4 ? kKinds[selectedControl] : "unknown";
  out += "\n";
  std::vector<std::string> steering;
  char line[256];
  for (const auto& d : r) {
    std::snprintf(line, sizeof line, "%-16s steer %+.2f  throttle %.2f  brake %.2f  handbrake %s  blinker %s\n",
                  d.device.c_str(), static_cast<double>(d.steering), static_cast<double>(d.throttle),
                  static_cast<double>(d.brake), d.handbrake ? "on" : "off",
                  d.leftBlinker ? "left" : d.rightBlinker ? "right" : "off");
    out += line;
    if (d.device != "the car gets" && d.Steers()) steering.push_back(d.device);
  }
  if (steering.size() >= 2) {
    out += std::to_string(steering.size()) + " devices steering at once:";
    for (const auto& s : steering) out += " " + s;
    out += "\n";
  }
  return out;
}

ControlCheck& ControlCheck::Attach(mw::GameObject& settings) {
  if (auto* c = settings.get_component<ControlCheck>()) return *c;
  return settings.add_component<ControlCheck>();
}

void ControlCheck::on_create() {
  instance = this;
  if (!controlCheckButton) controlCheckButton = &button(world(), "controlCheckButton", &game_object(), {350, 250}, "CONTROL CHECK");
  controlCheckButton->on_click.add_listener([this] { Open(); });
}

void ControlCheck::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ControlCheck::BuildPanel() {
  controlCheckPanel = &ui(world(), "controlCheckPanel", &game_object(), {0, 0}, {1500, 700});
  controlCheckPanel->add_component<mw::Image>().color = {0.04f, 0.05f, 0.08f, 0.97f};
  readings = &ui(world(), "readings", controlCheckPanel, {0, -40}, {1400, 520}).add_component<mw::Text>();
  readings->font_size = 30;
  readings->align = mw::TextAlign::Left;
  button(world(), "closeControlCheck", controlCheckPanel, {0, 280}, "CLOSE").on_click.add_listener([this] { Close(); });
}

void ControlCheck::Open() {
  if (!controlCheckPanel) BuildPanel();
  controlCheckPanel->set_active(true);
  update();
}

void ControlCheck::Close() {
  if (controlCheckPanel) controlCheckPanel->set_active(false);
}

void ControlCheck::update() {
  if (!controlCheckPanel || !controlCheckPanel->active_self() || !readings) return;
  const int kind = PlayerDataController::Instance ? PlayerDataController::Instance->playerData.SelectedControl : -1;
  readings->text = Describe(Read(input()), kind);
}
