#include "menus/ControlCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle.h"
#include "state/PlayerDataController.h"
#include "state/world_instance.h"

namespace {

// Serves two tests that meet at the edge: dead() keeps a pad value of exactly 0.15, while Steers()
// needs more than that. Values that pass are not rescaled, so 0.16 is shown as 0.16.
constexpr float kDeadZone = 0.15f;
// Indexed by the saved SelectedControl, the same number that is cast to mw::MobileControlKind, so
// the order must follow that enum. Describe checks the index against a literal 4, which has to
// change with this list.
constexpr const char* kKinds[] = {"buttons", "tilt", "steering wheel", "joystick"};

float dead(float v) { return std::fabs(v) < kDeadZone ? 0.0f : v; }
// Gives 1 if either key is held. Steering subtracts two of these, so holding Right and A together
// yields 1 - 1 = 0.
float key(const mw::InputState& in, mw::Key a, mw::Key b) { return in.get_key(a) || in.get_key(b) ? 1.0f : 0.0f; }

// The object is anchored at the middle of its parent, so offsets are measured from there.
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

namespace {

// Filled by position, so the order must follow the members of ControlReading. The "controller "
// prefix matters as well: Describe recognizes pads by it.
ControlReading pad_reading(const mw::PadState& p) {
  return {"controller " + std::to_string(p.id),
          dead(p.axis(mw::PadAxis::LeftX)),
          dead(p.axis(mw::PadAxis::RightTrigger)),
          dead(p.axis(mw::PadAxis::LeftTrigger)),
          p.button(mw::PadButton::A),
          p.button(mw::PadButton::LeftShoulder),
          p.button(mw::PadButton::RightShoulder),
          p.name};
}

// Serves as the row's label and as the mark by which Describe tells the car from the devices.
constexpr const char* kCar = "the car gets";

}  // namespace

std::vector<ControlReading> ControlCheck::Read(const mw::InputState& in, const ControlReading& onScreen,
                                               const ControlReading* mobile) {
  using mw::Key;
  std::vector<ControlReading> out;
  // Keys give full values or nothing, so no dead zone is applied to them.
  out.push_back({"keyboard",
                 key(in, Key::Right, Key::D) - key(in, Key::Left, Key::A),
                 key(in, Key::Up, Key::W),
                 key(in, Key::Down, Key::S),
                 in.get_key(Key::Space),
                 in.get_key(Key::Q),
                 in.get_key(Key::E),
                 {}});
  for (const mw::PadState& p : in.pads()) out.push_back(pad_reading(p));
  out.push_back(onScreen);
  // The name is set again because ReadOnScreen returns an empty reading when the controls are not
  // built or the kind is out of range, and Describe looks for this exact name.
  out.back().device = "mouse / touch";
  // One signed axis is split into two pedals: -0.4 becomes throttle 0 and brake 0.4, so on this
  // path the two are never both pressed.
  const float drive = in.get_axis("Vertical");
  ControlReading car{kCar, in.get_axis("Horizontal"), drive > 0 ? drive : 0, drive < 0 ? -drive : 0, in.get_button("Handbrake"),
                     in.get_button("LeftIndicator"), in.get_button("RightIndicator"), {}};
  if (mobile) {
    // The blinkers stay on the keys and pads: the on-screen controls have none.
    car.steering = mobile->steering, car.throttle = mobile->throttle, car.brake = mobile->brake;
    car.handbrake = mobile->handbrake;
  }
  out.push_back(car);
  return out;
}

namespace {

std::string kind_line(int selectedControl) {
  return std::string("Control kind: ") + (selectedControl >= 0 && selectedControl < 4 ? kKinds[selectedControl] : "unknown");
}

bool any_controller(const std::vector<ControlReading>& r) {
  for (const auto& d : r)
    if (d.device.rfind("controller ", 0) == 0) return true;
  return false;
}

// "2 devices steering at once: keyboard, controller 1"; empty while one or none steers.
std::string steering_at_once(const std::vector<ControlReading>& r) {
  std::vector<std::string> steering;
  for (const auto& d : r)
    if (d.device != kCar && d.Steers()) steering.push_back(d.device);
  if (steering.size() < 2) return {};
  std::string out = std::to_string(steering.size()) + " devices steering at once:";
  for (std::size_t i = 0; i < steering.size(); ++i) out += (i ? ", " : " ") + steering[i];
  return out;
}

std::string device_label(const ControlReading& d) { return d.name.empty() ? d.device : d.device + "  (" + d.name.substr(0, 32) + ")"; }

}  // namespace

std::string ControlCheck::Describe(const std::vector<ControlReading>& r, int selectedControl) {
  std::string out = kind_line(selectedControl) + "\n";
  char line[256];
  const bool controllers = any_controller(r);
  for (const auto& d : r) {
    if (d.device == "mouse / touch" && !controllers) out += "no game controller plugged in\n";
    std::snprintf(line, sizeof line, "%-16s steer %+.2f  throttle %.2f  brake %.2f  handbrake %s  blinker %s",
                  d.device.c_str(), static_cast<double>(d.steering), static_cast<double>(d.throttle),
                  static_cast<double>(d.brake), d.handbrake ? "on" : "off",
                  d.leftBlinker ? "left" : d.rightBlinker ? "right" : "off");
    out += line;
    if (!d.name.empty()) out += "  (" + d.name.substr(0, 32) + ")";
    out += "\n";
  }
  if (const auto both = steering_at_once(r); !both.empty()) out += both + "\n";
  return out;
}

std::string ControlCheck::Heading(const std::vector<ControlReading>& r, int selectedControl) {
  std::string out = kind_line(selectedControl);
  if (!any_controller(r)) out += "   -   no game controller plugged in";
  if (const auto both = steering_at_once(r); !both.empty()) out += "   -   " + both;
  return out;
}

// The keys' line broken at the comma nearest its middle: one line is wider than the panel.
std::string ControlCheck::KeysInTwoLines(const std::string& keys) {
  std::size_t best = std::string::npos;
  for (std::size_t at = keys.find(", "); at != std::string::npos; at = keys.find(", ", at + 1))
    if (best == std::string::npos || std::abs(static_cast<long>(at) - static_cast<long>(keys.size() / 2)) <
                                         std::abs(static_cast<long>(best) - static_cast<long>(keys.size() / 2)))
      best = at;
  return best == std::string::npos ? keys : keys.substr(0, best + 1) + "\n" + keys.substr(best + 2);
}

// Calling this again on the same object returns the component already there, so no second button
// or listener appears.
ControlCheck& ControlCheck::Attach(mw::GameObject& settings) {
  if (auto* c = settings.get_component<ControlCheck>()) return *c;
  return settings.add_component<ControlCheck>();
}

void ControlCheck::on_create() {
  game::claim(world(), *this);
  if (!controlCheckButton) {
    // The bottom row of the settings panel, left of CLOSE (RATE US is on its right).
    controlCheckButton = &button(world(), "controlCheckButton", &game_object(), {0, 0}, "CONTROL CHECK");
    auto* rt = controlCheckButton->game_object().get_component<mw::RectTransform>();
    rt->anchor = {0, 1};
    rt->offset = {190, -80};
    rt->size = {280, 100};
    controlCheckButton->game_object().get_component<mw::Text>()->font_size = 30;
  }
  controlCheckButton->on_click.add_listener([this] { Open(); });
}

// Leaving the settings (back, Escape) closes the check with them: they open on their own panel.
void ControlCheck::on_disable() { Close(); }

void ControlCheck::on_destroy() {
  game::release(world(), *this);
}

namespace {

// The screen the settings panel is part of: its highest object under the canvas.
mw::GameObject& screen_of(mw::GameObject& o) {
  mw::GameObject* s = &o;
  while (s->parent() && !s->get_component<mw::Canvas>() && !s->parent()->get_component<mw::Canvas>()) s = s->parent();
  return *s;
}

}  // namespace

// A dialog over the settings: the whole window dimmed behind an opaque plate, so nothing of the
// screen under it reads through; the dim takes the presses and the focus meant for what it covers.
void ControlCheck::BuildPanel() {
  auto& dim = world().create_object("controlCheckDim", &screen_of(game_object()));
  dim.add_component<mw::RectTransform>().stretch = true;
  dim.add_component<mw::Image>().color = {0, 0, 0, 0.7f};
  controlCheckDim_ = &dim;
  controlCheckPanel = &ui(world(), "controlCheckPanel", &dim, {0, 0}, {1700, 920});
  auto& plate = controlCheckPanel->add_component<mw::Image>();
  plate.sprite = "panel";  // the pop-ups' rounded plate, a shade darker for the pictures' greys
  plate.color = {0.07f, 0.11f, 0.18f, 1};
  // The readings in words, for scripts and tests: the rows of pictures show them.
  auto& words = ui(world(), "readings", controlCheckPanel, {0, -210}, {1600, 460});
  readings = &words.add_component<mw::Text>();
  words.set_active(false);
  BuildRows();
  BuildTryOut();
  // The keys of a level, as the driving keys define them (and --help lists them).
  auto& keys = ui(world(), "keyList", controlCheckPanel, {0, 312}, {1640, 56}).add_component<mw::Text>();
  keys.text = KeysInTwoLines("Keys: " + mw::driving_keys_line());
  keys.font_size = 20;
  keys.color = {0.7f, 0.75f, 0.8f, 1};
  button(world(), "closeControlCheck", controlCheckPanel, {0, 380}, "CLOSE").on_click.add_listener([this] { Close(); });
}

namespace {

// The columns of a row, in reference pixels from the panel's middle.
constexpr float kDeviceX = -370, kWheelX = -50, kBrakeX = 70, kGasX = 170, kHandbrakeX = 300, kLeftX = 420, kRightX = 490;
constexpr float kFirstRowY = -316, kRowStep = 52, kRowHeight = 48;

mw::Text& label(mw::World& w, const char* name, mw::GameObject* parent, mw::Vec2 at, mw::Vec2 size, float font, mw::Color c) {
  auto& t = ui(w, name, parent, at, size).add_component<mw::Text>();
  t.font_size = font;
  t.color = c;
  t.raycast_target = false;
  return t;
}

mw::ControlPicture& picture(mw::World& w, const char* name, mw::GameObject* row, float x, mw::Vec2 size,
                            mw::ControlPicture::Shape shape, mw::Color lit) {
  auto& p = ui(w, name, row, {x, 0}, size).add_component<mw::ControlPicture>();
  p.shape = shape;
  p.lit = lit;
  return p;
}

}  // namespace

// The heading, the columns' captions and a row of pictures per device that can be plugged in;
// the rows not needed hide.
void ControlCheck::BuildRows() {
  const mw::Color grey{0.7f, 0.75f, 0.8f, 1};
  kindLine_ = &label(world(), "checkKind", controlCheckPanel, {0, -418}, {1600, 44}, 30, mw::Color::white());
  kindLine_->align = mw::TextAlign::Left;
  const float captionY = -372;
  label(world(), "captionSteer", controlCheckPanel, {kWheelX, captionY}, {110, 30}, 20, grey).text = "STEER";
  label(world(), "captionBrake", controlCheckPanel, {kBrakeX, captionY}, {100, 30}, 20, grey).text = "BRAKE";
  label(world(), "captionGas", controlCheckPanel, {kGasX, captionY}, {80, 30}, 20, grey).text = "GAS";
  label(world(), "captionHandbrake", controlCheckPanel, {kHandbrakeX, captionY}, {160, 30}, 20, grey).text = "HANDBRAKE";
  label(world(), "captionBlinkers", controlCheckPanel, {(kLeftX + kRightX) / 2, captionY}, {150, 30}, 20, grey).text = "BLINKERS";
  using Shape = mw::ControlPicture::Shape;
  const mw::Vec2 square{kRowHeight, kRowHeight}, pedal{36, kRowHeight};
  for (std::size_t i = 0; i < kRows; ++i) {
    const std::string name = "checkRow" + std::to_string(i + 1);
    Row r;
    r.row = &ui(world(), name, controlCheckPanel, {0, kFirstRowY + kRowStep * static_cast<float>(i)}, {1600, kRowHeight});
    r.device = &label(world(), "device", r.row, {kDeviceX, 0}, {560, kRowHeight}, 28, mw::Color::white());
    r.device->align = mw::TextAlign::Left;
    r.wheel = &picture(world(), "wheel", r.row, kWheelX, square, Shape::Wheel, {1, 0.85f, 0.3f, 1});
    r.brake = &picture(world(), "brake", r.row, kBrakeX, pedal, Shape::Pedal, {0.9f, 0.3f, 0.25f, 1});
    r.gas = &picture(world(), "gas", r.row, kGasX, pedal, Shape::Pedal, {0.35f, 0.8f, 0.4f, 1});
    r.handbrake = &picture(world(), "handbrake", r.row, kHandbrakeX, square, Shape::Handbrake, {0.95f, 0.6f, 0.2f, 1});
    r.left = &picture(world(), "leftBlinker", r.row, kLeftX, square, Shape::LeftArrow, {1, 0.7f, 0.1f, 1});
    r.right = &picture(world(), "rightBlinker", r.row, kRightX, square, Shape::RightArrow, {1, 0.7f, 0.1f, 1});
    r.row->set_active(false);
    rows_.push_back(r);
  }
}

// Each device's reading on its row; what the car gets on the last, its name in the lit colour.
void ControlCheck::ShowRows(const std::vector<ControlReading>& r) {
  const std::size_t shown = std::min(r.size(), rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    row.row->set_active(i < shown);
    if (i >= shown) continue;
    // More devices than rows: the car's row stays last, the last controllers give way.
    const ControlReading& d = i + 1 == shown ? r.back() : r[i];
    row.device->text = device_label(d);
    row.device->color = d.device == kCar ? mw::Color{1, 0.9f, 0.5f, 1} : mw::Color::white();
    row.wheel->set_value(d.steering);
    row.brake->set_value(d.brake);
    row.gas->set_value(d.throttle);
    row.handbrake->set_value(d.handbrake ? 1.0f : 0.0f);
    row.left->set_value(d.leftBlinker ? 1.0f : 0.0f);
    row.right->set_value(d.rightBlinker ? 1.0f : 0.0f);
  }
}

// The on-screen controls of every kind, laid out as on the driving screen (steering on the
// left, pedals on the right); only the chosen kind's are shown.
void ControlCheck::BuildTryOut() {
  auto part = [&](const char* name, mw::Vec2 offset, mw::Vec2 size) -> mw::GameObject& {
    return ui(world(), name, controlCheckPanel, offset, size);
  };
  // Drawn as the driving screen draws them: ribbed pedals, a round handbrake, arrow pads.
  auto pedal = [&](const char* name, const char* label, mw::Vec2 offset, mw::Vec2 size, const char* sprite, mw::Color c) {
    auto& o = part(name, offset, size);
    auto& img = o.add_component<mw::Image>();
    img.sprite = sprite;
    img.color = c;
    auto& l = world().create_object("Label", &o);
    l.add_component<mw::RectTransform>().stretch = true;
    auto& t = l.add_component<mw::Text>();
    t.text = label;
    t.font_size = 26;
    t.raycast_target = false;
    return &o.add_component<mw::TouchButton>();
  };
  auto& caption = ui(world(), "checkCaption", controlCheckPanel, {0, 60}, {1600, 40}).add_component<mw::Text>();
  caption.text = "Try the on-screen controls of the chosen kind:";
  caption.font_size = 26;
  caption.color = {0.7f, 0.75f, 0.8f, 1};
  const mw::Color pad{0.2f, 0.23f, 0.3f, 0.9f};
  tryOut_.gas = pedal("checkGas", "GAS", {720, 200}, {130, 190}, "pedal", {0.35f, 0.8f, 0.4f, 0.8f});
  tryOut_.brake = pedal("checkBrake", "BRAKE", {560, 215}, {130, 160}, "pedal", {0.9f, 0.3f, 0.25f, 0.8f});
  tryOut_.handbrake = pedal("checkHandbrake", "P", {400, 230}, {120, 120}, "circle", pad);
  tryOut_.left = pedal("checkLeft", "", {-700, 215}, {150, 150}, "arrow_left", pad);
  tryOut_.right = pedal("checkRight", "", {-520, 215}, {150, 150}, "arrow_right", pad);
  auto& wheel = part("checkWheel", {-610, 200}, {260, 260});
  wheel.add_component<mw::Image>().sprite = "steering_wheel";
  tryOut_.wheel = &wheel.add_component<mw::SteeringWheelControl>();
  auto& stick = part("checkStick", {-610, 200}, {240, 240});
  stick.add_component<mw::Image>().sprite = "joystick";
  tryOut_.joystick = &stick.add_component<mw::JoystickControl>();
}

ControlReading ControlCheck::ReadOnScreen(int kind) const {
  // A null gas pedal means the panel has not been built. The range check must come before the cast
  // to the enum.
  if (!tryOut_.gas || kind < 0 || kind > 3) return {};
  const auto k = static_cast<mw::MobileControlKind>(kind);
  const mw::ControlOutput o = tryOut_.read(input(), k);
  return {"mouse / touch", o.steer, o.throttle, o.brake, o.handbrake > 0.5f, false, false, {}};
}

void ControlCheck::Open() {
  mw::VehicleRegistry::of(world());  // follows which device was used last, as in a level
  if (!controlCheckPanel) BuildPanel();
  controlCheckDim_->set_active(true);
  controlCheckPanel->set_active(true);
  update();
}

void ControlCheck::Close() {
  if (controlCheckDim_) controlCheckDim_->set_active(false);
  if (controlCheckPanel) controlCheckPanel->set_active(false);
}

void ControlCheck::update() {
  if (!controlCheckPanel || !controlCheckPanel->active_self() || !readings) return;
  const int kind = PlayerDataController::of(world()) ? PlayerDataController::of(world())->playerData.SelectedControl : -1;
  if (kind >= 0 && kind <= 3) tryOut_.show_kind(static_cast<mw::MobileControlKind>(kind));
  // The car follows the device used last: a press on the screen hands it to the on-screen controls.
  const auto* reg = world().service<mw::VehicleRegistry>();
  const bool onScreen = reg && reg->input_mode == mw::InputMode::Mobile;
  const ControlReading mobile = ReadOnScreen(kind);
  ControlReading touch = mobile;
  if (kind == static_cast<int>(mw::MobileControlKind::Gyro)) touch.steering = 0;  // the device steers, not the screen
  const auto r = Read(input(), touch, onScreen ? &mobile : nullptr);
  readings->text = Describe(r, kind);
  if (kindLine_) kindLine_->text = Heading(r, kind);
  ShowRows(r);
}
