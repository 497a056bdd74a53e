/*
 * Connects the player's screen controls and camera to the current car through the world's
 * VehicleRegistry. MobileControls turns the pedals, pads, wheel or stick into a ControlOutput,
 * while dashboard keys act on the active player vehicle and repaint themselves from its state on
 * update. Drags on a TouchDragSurface go to the registry's active camera, which orbits the car and
 * is placed in late_update. The car is looked up at each use, or again once the camera's target is
 * destroyed, so it can be replaced while the HUD stays. The builders at the end assemble the UI
 * objects and fill in the pointers and types the components work with.
 */
#include "platform/vehicle/controls.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui_shortcuts.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/body_mesh.h"

namespace mw {

namespace {

constexpr Color kDashboardIdle{0.78f, 0.8f, 0.84f, 0.9f};
constexpr Color kDashboardGreen{0.25f, 0.95f, 0.35f, 1};
constexpr Color kDashboardAmber{1, 0.7f, 0.1f, 1};

// A null button counts as released, and so does one that is hidden or disabled while its pressed
// flag is still set.
bool held(const TouchButton* b) { return b && b->pressed && b->is_active_and_enabled(); }
// Both pads held cancel out to 0, as does neither.
float axis(const TouchButton* neg, const TouchButton* pos) { return (held(pos) ? 1.0f : 0.0f) - (held(neg) ? 1.0f : 0.0f); }
}  // namespace

// The pedal buttons are read first for every kind, so a kind need only overwrite what it handles
// differently. The handbrake button therefore works in all of them.
ControlOutput MobileControls::read(const InputState& in, MobileControlKind kind) const {
  ControlOutput out;
  out.throttle = held(gas) ? 1.0f : 0.0f;
  out.brake = held(brake) ? 1.0f : 0.0f;
  out.handbrake = held(handbrake) ? 1.0f : 0.0f;
  switch (kind) {
    case MobileControlKind::TouchScreen: out.steer = axis(left, right); break;
    // The product is clamped to full lock: at the default sensitivity of 1.5 a tilt of 0.5 steers
    // 0.75, and any tilt beyond about 0.67 gives 1.
    case MobileControlKind::Gyro: out.steer = std::clamp(in.tilt() * tilt_sensitivity, -1.0f, 1.0f); break;
    case MobileControlKind::SteeringWheel: out.steer = wheel ? wheel->steer() : 0.0f; break;
    case MobileControlKind::Joystick:
      // One stick axis is split into two pedals: y = 0.6 gives throttle 0.6 and brake 0, y = -0.4
      // gives throttle 0 and brake 0.4. Without a stick the pedal button values set above stand.
      if (joystick) {
        out.steer = joystick->value.x;
        out.throttle = std::max(0.0f, joystick->value.y);
        out.brake = std::max(0.0f, -joystick->value.y);
      }
      break;
  }
  return out;
}

// Hiding a part also silences it, since held() ignores inactive buttons. The handbrake is left out
// on purpose of use: read() takes it in every kind, so it keeps whatever visibility it has.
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

// Registers itself and then applies the registry's current kind, so controls enabled after the
// kind was chosen still show the right parts.
void MobileControls::on_enable() {
  VehicleRegistry::of(world()).set_mobile_controls(this);
  show_kind(VehicleRegistry::of(world()).control_kind());
}

// Looked up on every call instead of cached, so the read-out follows a respawned car and drops to
// 0 while there is none.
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

// Each key shows the car's state: the blinker arrows light green with the relay, hazard amber
// with it, the headlight blue with the low beam and white with the high; the engine key reads
// "Start" while the engine is off and "Stop" while it runs (lit), and the gear key shows its
// letter big (D green, N amber, R red) over "Gear D", "Gear N" or "Gear R".
void DashboardButton::update() {
  VehicleController* v = VehicleRegistry::of(world()).active_player_vehicle();
  // Without a car the key keeps the look it last had.
  if (!v) return;
  GameObject* label = game_object().find_child("Label");
  Text* text = label ? label->get_component<Text>() : nullptr;
  GameObject* icon_object = game_object().find_child("Icon");
  Image* icon = icon_object ? icon_object->get_component<Image>() : nullptr;
  const VehicleLights* l = v->lights();
  // True only when l is non-null, which is why the hazard case below can use l without testing it
  // again.
  const bool hazard = l && l->indicator() == IndicatorState::Hazard;
  switch (type) {
    case DashboardButtonType::LeftIndicator:
      // Under hazard the arrows stay idle even though the lamps blink, so that only the hazard key
      // flashes.
      if (icon) icon->color = l && !hazard && l->left_lamp_lit() ? kDashboardGreen : kDashboardIdle;
      break;
    case DashboardButtonType::RightIndicator:
      if (icon) icon->color = l && !hazard && l->right_lamp_lit() ? kDashboardGreen : kDashboardIdle;
      break;
    case DashboardButtonType::HazardLights:
      // The left lamp's state stands for both sides here.
      if (icon) icon->color = hazard && l->left_lamp_lit() ? kDashboardAmber : kDashboardIdle;
      break;
    case DashboardButtonType::Headlights:
      // The low beam is tested first, so with it off the key is idle whatever the high beam
      // reports.
      if (icon) icon->color = !l || !l->low_beam() ? kDashboardIdle : l->high_beam() ? Color{1, 1, 1, 1} : Color{0.35f, 0.7f, 1, 1};
      break;
    case DashboardButtonType::Gear: {
      const char letter = gear_letter(v->gear());
      std::string gear = "Gear ";
      gear += letter;
      if (text && text->text != gear) text->text = gear;
      // On the gear key the Icon object holds a Text in place of an Image, so icon is null here
      // and the letter is fetched separately.
      if (Text* big = icon_object ? icon_object->get_component<Text>() : nullptr) {
        big->text.assign(1, letter);
        big->color = letter == 'R' ? Color{1, 0.35f, 0.3f, 1} : letter == 'N' ? kDashboardAmber : kDashboardGreen;
      }
      break;
    }
    case DashboardButtonType::EngineStart: {
      const bool running = v->engine_running();
      if (text && text->text != (running ? "Stop" : "Start")) text->text = running ? "Stop" : "Start";
      if (auto* image = game_object().get_component<Image>())
        image->color = running ? Color{0.1f, 0.45f, 0.2f, 0.9f} : Color{0.1f, 0.1f, 0.12f, 0.8f};
      if (icon) icon->color = running ? Color{1, 1, 1, 1} : kDashboardIdle;
      break;
    }
    case DashboardButtonType::ChangeCamera: break;
  }
}
void DashboardButton::on_enable() { wire(); }
void DashboardButton::start() { wire(); }

// Once, as soon as the object has its Button; the virtual call reaches the game's subclass.
void DashboardButton::wire() {
  if (wired_) return;
  auto* b = game_object().get_component<Button>();
  if (!b) return;
  wired_ = true;
  // The listener belongs to the Button and may outlive this component, so it holds a weak
  // reference and does nothing once the component is gone or inactive.
  std::weak_ptr<Component> self = weak_from_this();
  b->on_click.add_listener([self] {
    if (auto s = self.lock(); s && s->is_active_and_enabled()) static_cast<DashboardButton&>(*s).on_clicked();
  });
}

void DashboardButton::perform() {
  auto& reg = VehicleRegistry::of(world());
  VehicleController* v = reg.active_player_vehicle();
  // Handled before the vehicle check, so the view can be changed even with no car in the world.
  if (type == DashboardButtonType::ChangeCamera) {
    if (auto* cam = reg.active_camera()) cam->next_view();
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
    // Flips the reverse request on the car; the letter on the key comes from gear() in update(),
    // not from this flag.
    case DashboardButtonType::Gear: v->reverse_gear = !v->reverse_gear; break;
    case DashboardButtonType::ChangeCamera: break;
  }
}

// Ignored outside mobile input mode. pressing stays set between drag events, which lets the input
// stage keep sending this surface a finger that has slid off its rectangle.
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
  // Releasing the flag is what lets late_update() start easing the orbit back to rest.
  if (auto* cam = reg.active_camera()) cam->dragging = false;
}

void DrivingCamera::on_create() {
  auto& reg = VehicleRegistry::of(world());
  // Takes the active slot only if it is free, so an extra camera does not displace the one in use.
  if (!reg.active_camera()) reg.set_active_camera(this);
}

void DrivingCamera::on_destroy() {
  auto& reg = VehicleRegistry::of(world());
  // Clears the slot only if it is still this camera's; another may have taken it since.
  if (reg.active_camera() == this) reg.set_active_camera(nullptr);
}

void DrivingCamera::on_drag(const DragEvent& e) {
  dragging = true;
  orbit_yaw += e.delta.x * drag_sensitivity;
  // At the default 0.2 degrees per pixel a 100 pixel drag turns 20 degrees. Pitch is held between
  // -5 and 60 so the view neither dives far under the car nor tips over the top; yaw is free.
  orbit_pitch = std::clamp(orbit_pitch + e.delta.y * drag_sensitivity, -5.0f, 60.0f);
}

void DrivingCamera::next_view() {
  view = view == CameraView::Chase ? CameraView::Cockpit : view == CameraView::Cockpit ? CameraView::LookBack : CameraView::Chase;
  // Each view starts at its own resting place rather than swinging over from the last one.
  orbit_yaw = view == CameraView::LookBack ? 180.0f : 0.0f;
  orbit_pitch = 10;
}

// Fixes the eye to the car's full rotation, so the view pitches and rolls with the body, unlike
// the orbit views, which use the car's yaw alone.
void DrivingCamera::follow_cockpit(const GameObject& t) {
  Vec3 eye{0, height, 0};  // a vehicle without a template: over its middle
  if (auto* v = t.get_component<VehicleController>()) eye = cockpit_eye(v->blueprint);
  constexpr float kLookDown = 3;  // degrees: the road ahead sits a little below the horizon
  game_object().set_position(t.transform_point(eye));
  game_object().set_rotation(t.rotation() * Quat::euler(kLookDown, 0, 0));
}

void DrivingCamera::late_update() {
  GameObject* t = target;
  // The target is looked up again only when it is unset or destroyed, which is how the camera
  // moves on to a car that replaced the old one.
  if (!t || t->destroyed()) {
    auto* v = VehicleRegistry::of(world()).active_player_vehicle();
    t = v ? &v->game_object() : nullptr;
    target = t;
  }
  if (!t) return;
  if (view == CameraView::Cockpit) {
    // Drags have no effect on this view, so the flag is dropped each frame and cannot hold up the
    // return in the next one.
    dragging = false;
    follow_cockpit(*t);
    return;
  }
  const float rest_yaw = view == CameraView::LookBack ? 180.0f : 0.0f;
  if (!dragging) {
    // The share of the remaining angle covered this frame: at rate 2 and 1/60 s it is about 0.033,
    // so a yaw of 90 falls to 87. The clamp stops a long frame from overshooting the rest angle.
    float k = clamp01(return_rate * time().delta_time);
    orbit_yaw = lerp(orbit_yaw, rest_yaw, k);
    orbit_pitch = lerp(orbit_pitch, 10.0f, k);
  }
  float yaw = t->euler_angles().y + orbit_yaw;
  Quat q = Quat::euler(orbit_pitch, yaw, 0);
  Vec3 focus = t->position() + Vec3{0, height * 0.5f, 0};
  // Half the height lifts the orbit's centre and half is added after the rotation. With the
  // defaults at pitch 10 the camera sits about 5.9 behind the car and 3.2 above its origin (2.2
  // plus 6 sin 10°).
  game_object().set_position(focus + q * Vec3{0, 0, -distance} + Vec3{0, height * 0.5f, 0});
  game_object().set_rotation(q);
}

void VehicleDemoSpawner::spawn() { spawn_at(game_object().position(), game_object().rotation()); }

// The pose passed in is used only when there is no current car; otherwise the old car's pose
// replaces it. That pose must be read before the car is destroyed, and the registry is cleared
// before the new one is spawned.
void VehicleDemoSpawner::spawn_at(Vec3 position, Quat rotation) {
  auto& reg = VehicleRegistry::of(world());
  if (auto* old = reg.active_player_vehicle()) {
    position = old->game_object().position();
    rotation = old->game_object().rotation();
    old->game_object().destroy();
    reg.set_active_player_vehicle(nullptr);
    // An old car at exactly the origin is taken as having no useful pose, and the active camera's
    // is used if there is one.
    if (position == Vec3{})
      if (auto* cam = reg.active_camera()) {
        position = cam->game_object().position();
        rotation = cam->game_object().rotation();
      }
  }
  spawn_vehicle(world(), selected_vehicle_index, position, rotation, true, true, true);
}

GameObject& build_dashboard(World& world, GameObject& canvas,
                            const std::function<DashboardButton&(GameObject&)>& add_button) {
  // kCount must match the rows of kDefs, as it sets both the panel's width and the first key's
  // position.
  constexpr float kStep = 136, kCount = 7;
  auto& root = ui_part(world, "Dashboard", canvas, {0.5f, 1}, {0, -66}, {kStep * kCount, 112});
  struct Def {
    const char* name;
    const char* label;
    const char* icon;  // empty: the gear's letter instead
    DashboardButtonType type;
    const char* input;  // the driving keys' button that clicks it (driving_input.h)
  };
  static const Def kDefs[] = {{"LeftIndicatorButton", "<", "blink_left", DashboardButtonType::LeftIndicator, "LeftIndicator"},
                              {"HeadlightsButton", "Lights", "headlight", DashboardButtonType::Headlights, "Lights"},
                              {"HazardButton", "Hazard", "hazard", DashboardButtonType::HazardLights, "Hazard"},
                              {"EngineStartButton", "Start", "power", DashboardButtonType::EngineStart, "Engine"},
                              {"GearButton", "Gear", "", DashboardButtonType::Gear, "Gear"},
                              {"CameraButton", "Camera", "camera", DashboardButtonType::ChangeCamera, "Camera"},
                              {"RightIndicatorButton", ">", "blink_right", DashboardButtonType::RightIndicator, "RightIndicator"}};
  // Centres the row: seven keys 136 apart run from -408 to 408.
  float x = -kStep * (kCount - 1) / 2;
  for (const Def& d : kDefs) {
    // A key of the dashboard: its picture (or the gear's letter) above a caption.
    auto& b = ui_part(world, d.name, root, {0.5f, 0.5f}, {x, 0}, {124, 104});
    b.add_component<Image>().color = {0.1f, 0.1f, 0.12f, 0.8f};
    b.add_component<Button>();
    // The name must match a button in the driving_controls() table for its key to click this one.
    b.add_component<ButtonShortcut>().input = d.input;
    auto& icon = ui_part(world, "Icon", b, {0.5f, 0}, {0, 38}, {60, 60});
    if (*d.icon) {
      auto& img = icon.add_component<Image>();
      // Builds a name such as "icon:headlight:glyph".
      img.sprite = "icon:";
      img.sprite += d.icon;
      img.sprite += ":glyph";
      img.color = kDashboardIdle;
      // The picture and the caption are not raycast targets, so a tap on them reaches the key
      // itself.
      img.raycast_target = false;
    } else {
      auto& letter = icon.add_component<Text>();  // the gear's letter, from the car (update)
      letter.font_size = 52;
      letter.raycast_target = false;
    }
    auto& label = ui_part(world, "Label", b, {0.5f, 1}, {0, -17}, {124, 30});
    auto& txt = label.add_component<Text>();
    txt.text = d.label;
    txt.font_size = 21;
    txt.raycast_target = false;
    // Added after the Button, so wire() can find it at once. The type may be set afterwards
    // because wiring does not read it, only update() and perform() do.
    add_button(b).type = d.type;
    x += kStep;
  }
  return root;
}

MobileControls& build_mobile_controls(World& world, GameObject& canvas) {
  auto& root = ui_part(world, "MobileControls", canvas, {0.5f, 0.5f}, {}, {1920, 1080});
  root.get_component<RectTransform>()->stretch = true;  // the window's corners, whatever its shape
  // Each drawn as what it is: ribbed pedals with their arrow, a round handbrake, arrow pads.
  auto button = [&](const char* name, Vec2 anchor, Vec2 offset, Vec2 size, const char* sprite, Color c) -> TouchButton& {
    auto& o = ui_part(world, name, root, anchor, offset, size);
    auto& img = o.add_component<Image>();
    img.sprite = sprite;
    img.color = c;
    // Creating a TouchButton also installs the driving input stages, through its on_create.
    return o.add_component<TouchButton>();
  };
  auto caption = [&](TouchButton& b, const char* text, Vec2 offset, float font) {
    auto& l = ui_part(world, "Label", b.game_object(), {0.5f, 0.5f}, offset, {200, 60});
    auto& t = l.add_component<Text>();
    t.text = text;
    t.font_size = font;
    t.raycast_target = false;
    t.outline_width = 2;
  };
  auto& mc = root.add_component<MobileControls>();
  // Offsets run from the anchored corner with y down, so the pedals' negative values reach in from
  // the bottom right.
  mc.gas = &button("Gas", {1, 1}, {-120, -170}, {150, 220}, "pedal", {0.35f, 0.8f, 0.4f, 0.75f});
  caption(*mc.gas, "GAS", {0, 70}, 30);
  mc.brake = &button("Brake", {1, 1}, {-300, -150}, {150, 180}, "pedal", {0.9f, 0.3f, 0.25f, 0.75f});
  caption(*mc.brake, "BRAKE", {0, 55}, 30);
  mc.handbrake = &button("Handbrake", {1, 1}, {-210, -380}, {130, 130}, "circle", {0.15f, 0.17f, 0.22f, 0.8f});
  caption(*mc.handbrake, "P", {0, 0}, 64);
  mc.left = &button("Left", {0, 1}, {130, -150}, {180, 180}, "arrow_left", {0.15f, 0.17f, 0.22f, 0.7f});
  mc.right = &button("Right", {0, 1}, {340, -150}, {180, 180}, "arrow_right", {0.15f, 0.17f, 0.22f, 0.7f});
  // The wheel, the stick and the arrow pads overlap in the bottom left corner; show_kind() leaves
  // at most one set visible.
  auto& wheel = ui_part(world, "SteeringWheel", root, {0, 1}, {250, -230}, {380, 380});
  wheel.add_component<Image>().sprite = "steering_wheel";
  mc.wheel = &wheel.add_component<SteeringWheelControl>();
  auto& stick = ui_part(world, "Joystick", root, {0, 1}, {250, -230}, {320, 320});
  stick.add_component<Image>().sprite = "joystick";
  mc.joystick = &stick.add_component<JoystickControl>();
  // Must come after all the pointers are assigned, since show_kind() skips null parts and would
  // leave them visible.
  mc.show_kind(VehicleRegistry::of(world).control_kind());
  VehicleRegistry::of(world).set_mobile_controls(&mc);
  return mc;
}

DrivingCamera& create_driving_camera(World& world) {
  auto& o = world.create_object("DrivingCamera");
  o.add_component<Camera>().depth = 1;
  auto& cam = o.add_component<DrivingCamera>();
  // Takes over as the active camera even if another was registered, where on_create would have
  // left that one in place.
  VehicleRegistry::of(world).set_active_camera(&cam);
  // With no car yet the target stays null and late_update() finds one later.
  if (auto* v = VehicleRegistry::of(world).active_player_vehicle()) cam.target = &v->game_object();
  return cam;
}

}  // namespace mw
