#include "platform/vehicle/controls.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui_shortcuts.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {
bool held(const TouchButton* b) { return b && b->pressed && b->is_active_and_enabled(); }
float axis(const TouchButton* neg, const TouchButton* pos) { return (held(pos) ? 1.0f : 0.0f) - (held(neg) ? 1.0f : 0.0f); }
}  // namespace

ControlOutput MobileControls::read(const InputState& in, MobileControlKind kind) const {
  ControlOutput out;
  out.throttle = held(gas) ? 1.0f : 0.0f;
  out.brake = held(brake) ? 1.0f : 0.0f;
  out.handbrake = held(handbrake) ? 1.0f : 0.0f;
  switch (kind) {
    case MobileControlKind::TouchScreen: out.steer = axis(left, right); break;
    case MobileControlKind::Gyro: out.steer = std::clamp(in.tilt() * tilt_sensitivity, -1.0f, 1.0f); break;
    case MobileControlKind::SteeringWheel: out.steer = wheel ? wheel->steer() : 0.0f; break;
    case MobileControlKind::Joystick:
      if (joystick) {
        out.steer = joystick->value.x;
        out.throttle = std::max(0.0f, joystick->value.y);
        out.brake = std::max(0.0f, -joystick->value.y);
      }
      break;
  }
  return out;
}

void MobileControls::show_kind(MobileControlKind kind) {
  auto show = [](Component* c, bool on) {
    if (c) c->game_object().set_active(on);
  };
  bool pedals = kind != MobileControlKind::Joystick;
  show(gas, pedals);
  show(brake, pedals);
  show(left, kind == MobileControlKind::TouchScreen);
  show(right, kind == MobileControlKind::TouchScreen);
  show(wheel, kind == MobileControlKind::SteeringWheel);
  show(joystick, kind == MobileControlKind::Joystick);
}

void MobileControls::on_enable() {
  VehicleRegistry::of(world()).set_mobile_controls(this);
  show_kind(VehicleRegistry::of(world()).control_kind());
}

float DashboardInputs::speed_kmh() const {
  auto* v = VehicleRegistry::of(world()).active_player_vehicle();
  return v ? v->speed_kmh() : 0.0f;
}
float DashboardInputs::rpm() const {
  auto* v = VehicleRegistry::of(world()).active_player_vehicle();
  return v ? v->dashboard().rpm : 0.0f;
}
bool DashboardInputs::engine_running() const {
  auto* v = VehicleRegistry::of(world()).active_player_vehicle();
  return v && v->engine_running();
}

void DashboardButton::on_create() { wire(); }

// The engine and gear buttons read out the car: "Start" while the engine is off and "Stop"
// while it runs (lit), the gear as "Gear D", "Gear N" or "Gear R".
void DashboardButton::update() {
  if (type != DashboardButtonType::EngineStart && type != DashboardButtonType::Gear) return;
  GameObject* label = game_object().find_child("Label");
  Text* text = label ? label->get_component<Text>() : nullptr;
  VehicleController* v = VehicleRegistry::of(world()).active_player_vehicle();
  if (!text || !v) return;
  if (type == DashboardButtonType::Gear) {
    const std::string gear = std::string("Gear ") + gear_letter(v->gear());
    if (text->text != gear) text->text = gear;
    return;
  }
  const bool running = v->engine_running();
  if (text->text != (running ? "Stop" : "Start")) text->text = running ? "Stop" : "Start";
  if (auto* image = game_object().get_component<Image>())
    image->color = running ? Color{0.1f, 0.45f, 0.2f, 0.9f} : Color{0.1f, 0.1f, 0.12f, 0.8f};
}
void DashboardButton::on_enable() { wire(); }
void DashboardButton::start() { wire(); }

// Once, as soon as the object has its Button; the virtual call reaches the game's subclass.
void DashboardButton::wire() {
  if (wired_) return;
  auto* b = game_object().get_component<Button>();
  if (!b) return;
  wired_ = true;
  std::weak_ptr<Component> self = weak_from_this();
  b->on_click.add_listener([self] {
    if (auto s = self.lock(); s && s->is_active_and_enabled()) static_cast<DashboardButton&>(*s).on_clicked();
  });
}

void DashboardButton::perform() {
  auto& reg = VehicleRegistry::of(world());
  VehicleController* v = reg.active_player_vehicle();
  if (type == DashboardButtonType::ChangeCamera) {
    if (auto* cam = reg.active_camera()) cam->orbit_yaw = std::fmod(cam->orbit_yaw + 180.0f, 360.0f);
    return;
  }
  if (!v) return;
  VehicleLights* l = v->lights();
  switch (type) {
    case DashboardButtonType::Headlights: if (l) l->toggle_headlights(); break;
    case DashboardButtonType::LeftIndicator: if (l) l->toggle_left_indicator(); break;
    case DashboardButtonType::RightIndicator: if (l) l->toggle_right_indicator(); break;
    case DashboardButtonType::HazardLights: if (l) l->toggle_hazard(); break;
    case DashboardButtonType::EngineStart: v->kill_or_start_engine(); break;
    case DashboardButtonType::Gear: v->reverse_gear = !v->reverse_gear; break;
    case DashboardButtonType::ChangeCamera: break;
  }
}

void TouchDragSurface::on_drag(const DragEvent& e) {
  auto& reg = VehicleRegistry::of(world());
  if (reg.input_mode != InputMode::Mobile) return;
  pressing = true;
  if (auto* cam = reg.active_camera()) cam->on_drag(e);
}

void TouchDragSurface::on_end_drag(const DragEvent&) {
  auto& reg = VehicleRegistry::of(world());
  if (reg.input_mode != InputMode::Mobile) return;
  pressing = false;
  if (auto* cam = reg.active_camera()) cam->dragging = false;
}

void DrivingCamera::on_create() {
  auto& reg = VehicleRegistry::of(world());
  if (!reg.active_camera()) reg.set_active_camera(this);
}

void DrivingCamera::on_destroy() {
  auto& reg = VehicleRegistry::of(world());
  if (reg.active_camera() == this) reg.set_active_camera(nullptr);
}

void DrivingCamera::on_drag(const DragEvent& e) {
  dragging = true;
  orbit_yaw += e.delta.x * drag_sensitivity;
  orbit_pitch = std::clamp(orbit_pitch + e.delta.y * drag_sensitivity, -5.0f, 60.0f);
}

void DrivingCamera::late_update() {
  GameObject* t = target;
  if (!t || t->destroyed()) {
    auto* v = VehicleRegistry::of(world()).active_player_vehicle();
    t = v ? &v->game_object() : nullptr;
    target = t;
  }
  if (!t) return;
  if (!dragging) {
    float k = clamp01(return_rate * time().delta_time);
    orbit_yaw = lerp(orbit_yaw, 0.0f, k);
    orbit_pitch = lerp(orbit_pitch, 10.0f, k);
  }
  float yaw = t->euler_angles().y + orbit_yaw;
  Quat q = Quat::euler(orbit_pitch, yaw, 0);
  Vec3 focus = t->position() + Vec3{0, height * 0.5f, 0};
  game_object().set_position(focus + q * Vec3{0, 0, -distance} + Vec3{0, height * 0.5f, 0});
  game_object().set_rotation(q);
}

void VehicleDemoSpawner::spawn() { spawn_at(game_object().position(), game_object().rotation()); }

void VehicleDemoSpawner::spawn_at(Vec3 position, Quat rotation) {
  auto& reg = VehicleRegistry::of(world());
  if (auto* old = reg.active_player_vehicle()) {
    position = old->game_object().position();
    rotation = old->game_object().rotation();
    old->game_object().destroy();
    reg.set_active_player_vehicle(nullptr);
    if (position == Vec3{})
      if (auto* cam = reg.active_camera()) {
        position = cam->game_object().position();
        rotation = cam->game_object().rotation();
      }
  }
  spawn_vehicle(world(), selected_vehicle_index, position, rotation, true, true, true);
}

namespace {

GameObject& ui_object(World& world, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto& o = world.create_object(name, &parent);
  auto& rt = o.add_component<RectTransform>();
  rt.anchor = anchor;
  rt.offset = offset;
  rt.size = size;
  return o;
}

}  // namespace

GameObject& build_dashboard(World& world, GameObject& canvas,
                            const std::function<DashboardButton&(GameObject&)>& add_button) {
  auto& root = ui_object(world, canvas, "Dashboard", {0.5f, 1}, {0, -60}, {900, 110});
  struct Def {
    const char* name;
    const char* label;
    DashboardButtonType type;
    const char* input;  // the driving keys' button that clicks it (driving_input.h)
  };
  static const Def kDefs[] = {{"LeftIndicatorButton", "<", DashboardButtonType::LeftIndicator, "LeftIndicator"},
                              {"HeadlightsButton", "Lights", DashboardButtonType::Headlights, "Lights"},
                              {"HazardButton", "Hazard", DashboardButtonType::HazardLights, "Hazard"},
                              {"EngineStartButton", "Start", DashboardButtonType::EngineStart, "Engine"},
                              {"GearButton", "Gear", DashboardButtonType::Gear, "Gear"},
                              {"CameraButton", "Camera", DashboardButtonType::ChangeCamera, "Camera"},
                              {"RightIndicatorButton", ">", DashboardButtonType::RightIndicator, "RightIndicator"}};
  float x = -390;
  for (const Def& d : kDefs) {
    auto& b = ui_object(world, root, d.name, {0.5f, 0.5f}, {x, 0}, {110, 90});
    b.add_component<Image>().color = {0.1f, 0.1f, 0.12f, 0.8f};
    b.add_component<Button>();
    b.add_component<ButtonShortcut>().input = d.input;
    auto& label = world.create_object("Label", &b);
    label.add_component<RectTransform>().stretch = true;
    auto& txt = label.add_component<Text>();
    txt.text = d.label;
    txt.font_size = 26;
    add_button(b).type = d.type;
    x += 130;
  }
  return root;
}

MobileControls& build_mobile_controls(World& world, GameObject& canvas) {
  auto& root = ui_object(world, canvas, "MobileControls", {0.5f, 0.5f}, {}, {1920, 1080});
  auto button = [&](const char* name, Vec2 anchor, Vec2 offset, Vec2 size) -> TouchButton& {
    auto& o = ui_object(world, root, name, anchor, offset, size);
    o.add_component<Image>().color = {1, 1, 1, 0.35f};
    return o.add_component<TouchButton>();
  };
  auto& mc = root.add_component<MobileControls>();
  mc.gas = &button("Gas", {1, 1}, {-120, -170}, {150, 220});
  mc.brake = &button("Brake", {1, 1}, {-300, -150}, {150, 180});
  mc.handbrake = &button("Handbrake", {1, 1}, {-210, -380}, {130, 130});
  mc.left = &button("Left", {0, 1}, {130, -150}, {180, 180});
  mc.right = &button("Right", {0, 1}, {340, -150}, {180, 180});
  auto& wheel = ui_object(world, root, "SteeringWheel", {0, 1}, {250, -230}, {380, 380});
  wheel.add_component<Image>().sprite = "steering_wheel";
  mc.wheel = &wheel.add_component<SteeringWheelControl>();
  auto& stick = ui_object(world, root, "Joystick", {0, 1}, {250, -230}, {320, 320});
  stick.add_component<Image>().sprite = "joystick";
  mc.joystick = &stick.add_component<JoystickControl>();
  mc.show_kind(VehicleRegistry::of(world).control_kind());
  VehicleRegistry::of(world).set_mobile_controls(&mc);
  return mc;
}

DrivingCamera& create_driving_camera(World& world) {
  auto& o = world.create_object("DrivingCamera");
  o.add_component<Camera>().depth = 1;
  auto& cam = o.add_component<DrivingCamera>();
  VehicleRegistry::of(world).set_active_camera(&cam);
  if (auto* v = VehicleRegistry::of(world).active_player_vehicle()) cam.target = &v->game_object();
  return cam;
}

}  // namespace mw
