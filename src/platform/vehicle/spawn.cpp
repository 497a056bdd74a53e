// The scene registry and spawning a vehicle from its template.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/shapes.h"
#include "platform/vehicle/body_mesh.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_sound.h"

namespace mw {

// ------------------------------------------------------------------ registry

namespace {
// Turns a stored weak reference into a usable pointer. It gives null in three cases: the component
// is gone, it is marked destroyed while something still holds it, or it is not a T. Callers
// therefore have to test the result each time they ask.
template <typename T>
T* lock_as(const std::weak_ptr<Component>& w) {
  auto s = w.lock();
  if (!s || s->destroyed()) return nullptr;
  return dynamic_cast<T*>(s.get());
}
}  // namespace

// The first request in a world installs the driving input and adds the registry as a service;
// later requests find that service and return early, so the input is not installed a second time.
VehicleRegistry& VehicleRegistry::of(World& world) {
  if (auto* r = world.service<VehicleRegistry>()) return *r;
  install_driving_input(world);
  return world.add_service(std::make_shared<VehicleRegistry>());
}

// Picks the input mode from this frame's activity, and a frame with none leaves the mode as it
// was. A touch counts only in the frame it begins, whereas a held left mouse button counts on
// every frame. A finger resting on the screen while a key is tapped therefore does not win the
// mode back until a new touch starts.
void VehicleRegistry::follow_input(const InputState& in) {
  bool keys = in.get_axis("Horizontal") != 0 || in.get_axis("Vertical") != 0 || in.get_button("Handbrake");
  bool pointer = in.mouse_button_down(0);
  for (const Touch& t : in.touches()) pointer = pointer || t.phase == TouchPhase::Began;
  // Keys win a frame that has both: a click on a dashboard button does not take the car away.
  if (keys) input_mode = InputMode::KeyboardAndController;
  else if (pointer) input_mode = InputMode::Mobile;
}

VehicleController* VehicleRegistry::active_player_vehicle() const { return lock_as<VehicleController>(player_); }
// Only a weak reference is kept, so the registry does not extend the vehicle's life. A camera that
// is already active is turned to the new vehicle; passing null clears the player but leaves the
// camera on its old target.
void VehicleRegistry::set_active_player_vehicle(VehicleController* v) {
  player_ = v ? v->weak_from_this() : std::weak_ptr<Component>{};
  if (auto* cam = active_camera(); cam && v) cam->target = &v->game_object();
}
DrivingCamera* VehicleRegistry::active_camera() const { return lock_as<DrivingCamera>(camera_); }
void VehicleRegistry::set_active_camera(DrivingCamera* c) {
  camera_ = c ? c->weak_from_this() : std::weak_ptr<Component>{};
}
MobileControls* VehicleRegistry::mobile_controls() const { return lock_as<MobileControls>(mobile_); }
void VehicleRegistry::set_mobile_controls(MobileControls* m) { mobile_ = m ? m->weak_from_this() : std::weak_ptr<Component>{}; }

// ------------------------------------------------------------------ spawn

namespace {

GameObject& child(World& w, GameObject& parent, const char* name, Vec3 local = {}) {
  auto& o = w.create_object(name, &parent);
  o.set_local_position(local);
  return o;
}

MeshRenderer& mesh(GameObject& o, MeshShape shape, Vec3 size, Color c) {
  auto& m = o.add_component<MeshRenderer>();
  m.shape = shape;
  m.size = size;
  m.material.color = c;
  return m;
}

// The collider the game sees (tagged "Player" two levels down) and the painted body.
void add_body(World& world, GameObject& root, const VehicleTemplate& t, bool player) {
  auto& colliders = child(world, root, "Colliders");
  auto& body = child(world, colliders, "Body");
  if (player) body.set_tag("Player");
  auto& box = body.add_component<BoxCollider>();
  box.size = t.body_size;
  box.center = t.body_center;

  auto& model = child(world, root, "Model");
  // An empty paint mesh means there is no shaped body for this template, and the two plain boxes
  // further down are used instead.
  BodyMeshes shaped = build_body_meshes(t);
  if (!shaped.paint.vertices.empty()) {
    // The silhouette of its shape: paint, windows and trim, each a mesh of its own.
    auto part = [&](const char* name, BodyPart& p, Color c) -> MeshRenderer& {
      auto& m = mesh(child(world, model, name), MeshShape::Custom, {1, 1, 1}, c);
      // The part is moved out of the build result, so each one can be handed over only once.
      set_custom_mesh(m, std::move(p));
      return m;
    };
    part("BodyMesh", shaped.paint, t.body_color).material.roughness = 0.35f;
    auto& glass = part("Cabin", shaped.glass, {0.12f, 0.16f, 0.2f, 1});
    glass.material.roughness = 0.1f;
    part("Trim", shaped.trim, {0.08f, 0.08f, 0.09f, 1});
    part("Plates", shaped.plates, {0.85f, 0.85f, 0.8f, 1}).cast_shadows = false;
    return;
  }
  // Two stacked boxes fill the body's height, 55% below and 45% above, and each is shifted by half
  // of the other's share so that they meet. With a height of 2, the lower box is 1.1 tall, centred
  // at -0.45, and spans -1.0 to 0.1; the cabin is 0.9 tall, centred at 0.55, and spans 0.1 to 1.0.
  Vec3 lower{t.body_size.x, t.body_size.y * 0.55f, t.body_size.z};
  auto& bm = child(world, model, "BodyMesh", t.body_center - Vec3{0, t.body_size.y * 0.225f, 0});
  mesh(bm, MeshShape::Box, lower, t.body_color).material.roughness = 0.35f;
  auto& cabin = child(world, model, "Cabin", t.body_center + Vec3{0, t.body_size.y * 0.275f, -t.body_size.z * 0.05f});
  mesh(cabin, MeshShape::Box, {t.body_size.x * 0.85f, t.body_size.y * 0.45f, t.body_size.z * 0.5f}, {0.2f, 0.25f, 0.3f, 1})
      .material.transparent = true;
}

// The four wheels, resting at the top of their travel until the first step places them.
std::vector<VehicleWheel*> add_wheels(World& world, GameObject& root, const VehicleTemplate& t) {
  std::vector<VehicleWheel*> out;
  auto& wheels = child(world, root, "Wheels");
  static const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};
  // The order is a contract: front pair first, left before right. The controller uses the same
  // index for its suspension values, the template's wheel positions and the simulated wheels, and
  // treats indices below 2 as front. Entries past the fourth are ignored.
  for (std::size_t i = 0; i < t.wheels.size() && i < 4; ++i) {
    // The template gives the point where the suspension is mounted, and the wheel hangs its
    // suspension length below it. A mount at height 0.5 with a suspension of 0.2 puts the wheel at
    // 0.3.
    Vec3 p = t.wheels[i].position - Vec3{0, (i < 2 ? t.front_suspension : t.rear_suspension), 0};
    auto& wo = child(world, wheels, kWheelNames[i], p);
    auto& w = wo.add_component<VehicleWheel>();
    w.index = static_cast<int>(i);
    w.front = i < 2;
    w.left = i % 2 == 0;
    w.radius = t.wheel_radius;
    w.width = t.wheel_width;
    w.camber_angle = w.front ? t.front_camber : t.rear_camber;
    // The tyre has its own child object because pose_wheels overwrites the wheel object's rotation
    // at every step, which would wipe out this quarter turn. The names "Mesh" and "Rim" matter
    // too: change_wheels finds the children by them.
    auto& m = child(world, wo, "Mesh");
    m.set_local_rotation(Quat::axis_angle({0, 0, 1}, 90));  // the cylinder's axis along the axle
    // The size is diameter, width, diameter, with the cylinder's axis on y before the turn.
    // change_wheels writes the same order when it resizes the tyre.
    mesh(m, MeshShape::Cylinder, {t.wheel_radius * 2, t.wheel_width, t.wheel_radius * 2}, w.tyre_color);
    auto& rim = mesh(child(world, wo, "Rim"), MeshShape::Custom, {1, 1, 1}, w.rim_color);
    set_custom_mesh(rim, build_rim_mesh(w.radius, w.width, w.left));
    rim.material.roughness = 0.3f;
    out.push_back(&w);
  }
  return out;
}

// Head, brake and indicator lamps, all off: each a lens shaped for the body, set in its housing
// on the nose or the tail. The high beams shine from the low beams' lenses.
void add_lamps(World& world, GameObject& root, const VehicleTemplate& t) {
  auto& lamps = child(world, root, "Lights");
  const LampLayout layout = lamp_layout(t);
  // The layout holds one position per lamp kind, used as it stands for the left side and with x
  // negated for the right.
  auto place = [&](const char* name, LampKind k, bool left) -> GameObject& {
    const Vec3 at = layout.of(k).at;
    return child(world, lamps, name, {left ? at.x : -at.x, at.y, at.z});
  };
  auto lens = [&](GameObject& o, LampKind k, bool left, Color c) {
    auto& m = mesh(o, MeshShape::Custom, {1, 1, 1}, c);
    set_custom_mesh(m, build_lamp_lens(layout, k, left));
    m.cast_shadows = false;
  };
  // Adds a spot light at the head lamp's position, switched off. It returns the object so that a
  // lens can be put on the same one, as the low beams do.
  auto beam = [&](const char* name, bool left, float range, float angle, float intensity) -> GameObject& {
    auto& o = place(name, LampKind::Head, left);
    auto& l = o.add_component<Light>();
    l.kind = LightKind::Spot;
    l.range = range;
    l.spot_angle = angle;
    l.intensity = intensity;
    l.set_enabled(false);
    return o;
  };
  const Color lens_white{0.9f, 0.9f, 0.9f, 1}, amber_off{0.5f, 0.3f, 0.05f, 1}, red_off{0.45f, 0.05f, 0.05f, 1};
  lens(beam("LowBeamL", true, 30, 60, 1.2f), LampKind::Head, true, lens_white);
  lens(beam("LowBeamR", false, 30, 60, 1.2f), LampKind::Head, false, lens_white);
  beam("HighBeamL", true, 80, 30, 2.0f);
  beam("HighBeamR", false, 80, 30, 2.0f);
  lens(place("BrakeL", LampKind::Tail, true), LampKind::Tail, true, red_off);
  lens(place("BrakeR", LampKind::Tail, false), LampKind::Tail, false, red_off);
  lens(place("IndicatorFL", LampKind::FrontIndicator, true), LampKind::FrontIndicator, true, amber_off);
  lens(place("IndicatorFR", LampKind::FrontIndicator, false), LampKind::FrontIndicator, false, amber_off);
  lens(place("IndicatorRL", LampKind::RearIndicator, true), LampKind::RearIndicator, true, amber_off);
  lens(place("IndicatorRR", LampKind::RearIndicator, false), LampKind::RearIndicator, false, amber_off);
}

}  // namespace

// Builds the whole car under an inactive root, lets the registry's hook adjust it, starts the
// engine if asked, and only then activates it. Registration as the player's car and the sound come
// last, once the car is live.
VehicleController& spawn_vehicle(World& world, const VehicleTemplate& t, Vec3 position, Quat rotation,
                                 bool register_as_player, bool controllable, bool engine_running) {
  PhysicsWorld::install(world);
  auto& reg = VehicleRegistry::of(world);
  // Built hidden, then shown in one go, so every part joins the simulation together.
  auto& root = world.create_object(t.name);
  root.set_active(false);
  root.set_position(position);
  root.set_rotation(rotation);

  auto& rb = root.add_component<Rigidbody>();
  rb.mass = t.mass;
  rb.center_of_mass = t.center_of_mass;
  rb.angular_drag = 0.1f;
  // A display vehicle (no switch set) stands on its stage instead of being simulated.
  const bool on_stage = !register_as_player && !controllable && !engine_running;
  rb.set_kinematic(on_stage);
  auto& vc = root.add_component<VehicleController>();
  vc.blueprint = t;
  vc.controllable = controllable;
  // Devices drive the car only when both switches are set. A registered car that is not
  // controllable is still the active vehicle, but fixed_update does not read input for it.
  vc.player_input = register_as_player && controllable;
  // Starting at the template's own figures makes the upgrade factors neutral: the brake gain is 1
  // + 0.015 * 0 = 1, and the torque ratio is 1 for any positive torque. Later changes scale from
  // there.
  vc.max_speed_kmh_ = t.top_speed_kmh;
  vc.max_brake_units_ = t.brake_rating;
  vc.engine_torque_nm_ = t.engine_torque_nm;
  // One entry per wheel in the order add_wheels uses: front, front, rear, rear.
  vc.suspension_ = {t.front_suspension, t.front_suspension, t.rear_suspension, t.rear_suspension};
  auto& lights = root.add_component<VehicleLights>();
  lights.set_headlight_color(t.headlight_color);
  auto& puffs = root.add_component<ParticleSystem>();  // emits only what the tyre smoke hands it
  puffs.max_particles = 256;
  puffs.damping = 2;
  auto& smoke = root.add_component<TyreSmoke>();
  for (int i = 0; i < TyreSmoke::kMaterialSlots; ++i) smoke.set_color(i, t.smoke_color);

  add_body(world, root, t, register_as_player);
  vc.wheels_ = add_wheels(world, root, t);
  add_lamps(world, root, t);

  if (on_stage) vc.set_on_stage(true);
  // The hook sees a car with body, wheels and lamps in place, but still inactive, with its engine
  // not yet started here and not yet registered. A handler that asks for the active player vehicle
  // does not get this one.
  reg.on_vehicle_built.run(vc);
  if (engine_running) vc.start_engine();
  root.set_active(true);
  lights.set_low_beam(false);
  if (register_as_player) reg.set_active_player_vehicle(&vc);
  if (register_as_player && controllable) attach_vehicle_sound(vc);
  return vc;
}

// Spawns by position in the catalogue. A missing catalogue or an index out of range is logged and
// gives null, so callers must check the result; with five templates, 0 to 4 are accepted.
VehicleController* spawn_vehicle(World& world, int template_index, Vec3 position, Quat rotation, bool register_as_player,
                                 bool controllable, bool engine_running) {
  auto& reg = VehicleRegistry::of(world);
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number.
  if (!reg.catalogue || template_index < 0 || static_cast<std::size_t>(template_index) >= reg.catalogue->vehicles.size()) {
    log::error("vehicle", "spawn: no vehicle template at index " + std::to_string(template_index));
    return nullptr;
  }
  return &spawn_vehicle(world, reg.catalogue->vehicles[static_cast<std::size_t>(template_index)], position, rotation,
                        register_as_player, controllable, engine_running);
}

}  // namespace mw
