/*
 * Builds the object trees for traffic cars and pedestrians, then poses them and switches them on
 * and off. Each builder hangs a root under the traffic system's object, gives it a kinematic body
 * and a separate model, and returns pointers to the pieces that change later. The pose functions
 * write transforms and lamp emission through those pointers, without creating anything. Model and
 * collider are separate children, so show_body() can hide one while physical_body() leaves the
 * other in the simulation.
 */
#include "platform/traffic/traffic_bodies.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/shapes.h"
#include "platform/traffic/traffic_system.h"
#include "platform/vehicle/body_mesh.h"
#include "platform/vehicle/catalogue.h"
#include "platform/vehicle/vehicle.h"

namespace mw {

namespace {

// The Off colours are painted on as the lamps' base colour when built; the On colours and kRedTail
// are written as emission when posed, so a dark lamp still shows its tint.
constexpr Color kAmberOff{0.45f, 0.28f, 0.05f, 1}, kAmberOn{1, 0.6f, 0.1f, 1};
constexpr Color kRedOff{0.4f, 0.05f, 0.05f, 1}, kRedOn{1, 0.08f, 0.05f, 1}, kRedTail{0.45f, 0.03f, 0.02f, 1};
constexpr Color kLampOff{0.75f, 0.75f, 0.72f, 1}, kLampOn{1, 0.95f, 0.8f, 1};

GameObject& child(World& w, GameObject& parent, const char* name, Vec3 local = {}) {
  auto& o = w.create_object(name, &parent);
  o.set_local_position(local);
  return o;
}

MeshRenderer& custom(GameObject& o, MeshData mesh, Color c, bool shadows = true) {
  auto& m = o.add_component<MeshRenderer>();
  set_custom_mesh(m, std::move(mesh));
  m.material.color = c;
  m.cast_shadows = shadows;
  return m;
}

// A wheel's tyre: a prism round the x axis.
MeshData wheel_mesh(Vec3 centre, float radius, float width) {
  // The plate's thickness runs along z; the quarter turn about y lays it along x, the axle, before
  // moving it to the wheel's centre.
  MeshData plate = polygon_plate(10, radius, width);
  for (auto& v : plate.vertices) v = Vec3{v.z, v.y, -v.x} + centre;
  return plate;
}

// The rigidbody and TrafficBody sit on the root, the collider on a child, which is returned so
// that physical_body() can switch it off without touching the model. TrafficBody carries the
// system and id, leading from a root back to its traffic entry.
GameObject* add_body(World& world, GameObject& root, TrafficSystem& system, int id, bool car, Vec3 size, Vec3 centre) {
  auto& rb = root.add_component<Rigidbody>();
  rb.mass = car ? 1300 : 75;
  rb.set_kinematic(true);
  auto& body = child(world, root, "Body");
  auto& box = body.add_component<BoxCollider>();
  box.size = size;
  box.center = centre;
  auto& tb = root.add_component<TrafficBody>();
  tb.system = &system;
  tb.car = car;
  tb.id = id;
  return &body;
}

// Without a registry, a catalogue or any vehicles in it, a plain sedan stands in, and no random
// number is drawn. The reference points into the catalogue or at the static fallback, so it is not
// the caller's to keep beyond the catalogue's life.
const VehicleTemplate& pick_template(World& world, Random& rng) {
  static const VehicleTemplate fallback = [] {
    VehicleTemplate t;
    t.shape = BodyShape::Sedan;
    t.wheels = {{{-0.78f, 0.6f, 1.35f}, true}, {{0.78f, 0.6f, 1.35f}, true}, {{-0.78f, 0.6f, -1.35f}, false}, {{0.78f, 0.6f, -1.35f}, false}};
    return t;
  }();
  auto* reg = world.service<VehicleRegistry>();
  if (!reg || !reg->catalogue || reg->catalogue->vehicles.empty()) return fallback;
  const auto& all = reg->catalogue->vehicles;
  // Used as an index, this relies on range() leaving out its upper bound for integers, as do the
  // coat and skin picks further down.
  return all[static_cast<std::size_t>(rng.range(0, static_cast<int>(all.size())))];
}

}  // namespace

CarParts build_car_body(World& world, TrafficSystem& system, int id, Random& rng) {
  const VehicleTemplate& t = pick_template(world, rng);
  CarParts parts;
  auto& root = world.create_object("TrafficCar" + std::to_string(id), &system.game_object());
  // Inactive until the end, so that nothing below it goes live before its sizes, meshes and
  // TrafficBody fields are set.
  root.set_active(false);
  parts.root = &root;
  parts.body = add_body(world, root, system, id, true, t.body_size, t.body_center);
  auto& model = child(world, root, "Model");
  parts.model = &model;
  BodyMeshes shaped = build_body_meshes(t);
  // A template that yields no paint mesh is drawn as a plain box of the collider's size.
  if (shaped.paint.vertices.empty()) shaped.paint.add_box(t.body_center - t.body_size / 2, t.body_center + t.body_size / 2);
  custom(child(world, model, "Paint"), std::move(shaped.paint), t.body_color).material.roughness = 0.35f;
  if (!shaped.glass.vertices.empty()) custom(child(world, model, "Glass"), std::move(shaped.glass), {0.12f, 0.16f, 0.2f, 1}, false);
  // the tyres share the trim's dark mesh and the number plates the rims' light one: one draw each
  MeshData trim = std::move(shaped.trim), rims = std::move(shaped.plates);
  // The wheels are baked into the meshes and do not move on springs, so they are set where three
  // quarters of the suspension length puts them.
  const float sag = 0.75f;
  for (const auto& w : t.wheels) {
    const float rest = w.front ? t.front_suspension : t.rear_suspension;
    const Vec3 at = w.position - Vec3{0, rest * sag, 0};
    trim.append(wheel_mesh(at, t.wheel_radius, t.wheel_width));
    MeshData rim = build_rim_mesh(t.wheel_radius, t.wheel_width, w.position.x < 0);
    for (auto& v : rim.vertices) v = v + at;
    rims.append(rim);
  }
  custom(child(world, model, "Trim"), std::move(trim), {0.08f, 0.08f, 0.09f, 1});
  custom(child(world, model, "Rims"), std::move(rims), {0.7f, 0.7f, 0.72f, 1}, false).material.roughness = 0.3f;
  // the ground under the wheels' resting contact
  if (!t.wheels.empty()) parts.lift = t.wheel_radius + t.front_suspension * sag - t.wheels[0].position.y;
  // The lamps as the player's car has them: shaped lenses, each pair one mesh.
  const LampLayout layout = lamp_layout(t);
  // The layout gives the left lamp's place; the right one mirrors x. Merging the chosen sides into
  // one mesh lets a single material light them together.
  auto lenses = [&](LampKind k, bool left, bool right) {
    MeshData m;
    for (bool l : {true, false}) {
      if (l ? !left : !right) continue;
      MeshData lens = build_lamp_lens(layout, k, l);
      const Vec3 at = layout.of(k).at;
      for (auto& v : lens.vertices) v = v + Vec3{l ? at.x : -at.x, at.y, at.z};
      m.append(lens);
    }
    return m;
  };
  parts.brake = &custom(child(world, model, "BrakeLamps"), lenses(LampKind::Tail, true, true), kRedOff, false);
  parts.head_lamps = &custom(child(world, model, "HeadLamps"), lenses(LampKind::Head, true, true), kLampOff, false);
  // Front and rear indicators of a side share one mesh, so they cannot fall out of step.
  for (bool left : {true, false}) {
    MeshData blink = lenses(LampKind::FrontIndicator, left, !left);
    blink.append(lenses(LampKind::RearIndicator, left, !left));
    (left ? parts.blink_left : parts.blink_right) =
        &custom(child(world, model, left ? "BlinkerLeft" : "BlinkerRight"), std::move(blink), kAmberOff, false);
  }
  root.set_active(true);
  return parts;
}

void pose_car_body(CarParts& parts, Vec3 position, Quat rotation, bool braking, int blinker, double time, bool night) {
  if (!parts.root) return;
  // `position` is on the road. Lift goes straight up in world space, not along the tilted body,
  // with 2 cm to spare.
  parts.root->set_position(position + Vec3{0, parts.lift + 0.02f, 0});
  parts.root->set_rotation(rotation);
  // On for the first half of each 0.8 s: at time 1.0 the remainder is 0.2 and the lamps are lit,
  // at 1.3 it is 0.5 and they are dark. The phase comes from the time passed in, so cars posed
  // with the same time blink together.
  const bool lit = std::fmod(time, 0.8) < 0.4;
  auto glow = [](MeshRenderer* m, bool on, Color c) {
    if (m) m->material.emission = on ? c : Color{0, 0, 0, 1};
  };
  // Braking outranks the dim tail light, so brakes stay readable at night.
  if (parts.brake) parts.brake->material.emission = braking ? kRedOn : night ? kRedTail : Color{0, 0, 0, 1};
  glow(parts.head_lamps, night, kLampOn);
  // 2 lights both sides: it is named here and passes the `> 0` test for the right. 0 lights
  // neither.
  glow(parts.blink_left, (blinker < 0 || blinker == 2) && lit, kAmberOn);
  glow(parts.blink_right, blinker > 0 && lit, kAmberOn);
}

PedestrianParts build_pedestrian_body(World& world, TrafficSystem& system, int id, Random& rng) {
  static const Color kCoats[] = {{0.7f, 0.12f, 0.1f, 1}, {0.15f, 0.3f, 0.6f, 1}, {0.2f, 0.45f, 0.25f, 1},
                                 {0.85f, 0.65f, 0.15f, 1}, {0.35f, 0.3f, 0.4f, 1}, {0.9f, 0.9f, 0.88f, 1}};
  static const Color kSkins[] = {{0.95f, 0.78f, 0.65f, 1}, {0.75f, 0.55f, 0.4f, 1}, {0.45f, 0.3f, 0.2f, 1}};
  // Coat, skin and height are drawn in this order; changing it changes how pedestrians look for
  // the same random sequence.
  const Color coat = kCoats[rng.range(0, 6)], skin = kSkins[rng.range(0, 3)];
  const float tall = rng.range(0.92f, 1.08f);
  PedestrianParts parts;
  auto& root = world.create_object("Pedestrian" + std::to_string(id), &system.game_object());
  root.set_active(false);
  parts.root = &root;
  // The centre is at half the height, so the collider stands on the root's origin, at the feet.
  parts.body = add_body(world, root, system, id, false, {0.55f, 1.75f * tall, 0.4f}, {0, 0.875f * tall, 0});
  // Heights are built up from the hip. At tall = 1 the coat spans 0.88 to 1.50, the head 1.52 to
  // 1.72 and the hat ends at 1.78.
  const float hip = 0.88f * tall;
  MeshData torso;
  torso.add_box({-0.22f, hip, -0.13f}, {0.22f, hip + 0.62f * tall, 0.13f});  // coat
  torso.add_box({-0.29f, hip + 0.05f, -0.08f}, {-0.22f, hip + 0.58f * tall, 0.08f});  // arms
  torso.add_box({0.22f, hip + 0.05f, -0.08f}, {0.29f, hip + 0.58f * tall, 0.08f});
  torso.add_box({-0.1f, hip + 0.84f * tall, -0.1f}, {0.1f, hip + 0.9f * tall, 0.1f});  // hat
  auto& model = child(world, root, "Model");
  parts.model = &model;
  custom(child(world, model, "Coat"), std::move(torso), coat);
  MeshData head;
  head.add_box({-0.1f, hip + 0.64f * tall, -0.1f}, {0.1f, hip + 0.84f * tall, 0.11f});
  custom(child(world, model, "Head"), std::move(head), skin, false);
  MeshData leg;
  // Hangs down from its own origin, which is placed at the hip, so rotating the object swings the
  // leg from there.
  leg.add_box({-0.08f, -hip, -0.09f}, {0.08f, 0, 0.09f});
  parts.leg_left = &child(world, model, "LegLeft", {-0.11f, hip, 0});
  parts.leg_right = &child(world, model, "LegRight", {0.11f, hip, 0});
  custom(*parts.leg_left, leg, {0.15f, 0.15f, 0.18f, 1});
  custom(*parts.leg_right, std::move(leg), {0.15f, 0.15f, 0.18f, 1});
  root.set_active(true);
  return parts;
}

void show_body(GameObject* model, bool shown) {
  if (model && model->active_self() != shown) model->set_active(shown);
}

void physical_body(GameObject* root, GameObject* body, bool on) {
  // The collider object's own active flag serves as the record of the present state, so repeated
  // calls cost nothing.
  if (!root || !body || body->active_self() == on) return;
  if (auto* rb = root->get_component<Rigidbody>()) rb->set_enabled(on);
  body->set_active(on);
  // Comes last, with rigidbody and collider both back on: the pose functions keep moving the root
  // while it is out of the simulation.
  if (auto* rb = root->get_component<Rigidbody>(); rb && on) rb->teleport();
}

void pose_pedestrian_body(PedestrianParts& parts, Vec3 position, Vec3 heading, float phase, bool moving) {
  if (!parts.root) return;
  parts.root->set_position(position);
  // atan2(x, z) measures yaw from +z: heading (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
  parts.root->set_rotation(Quat::axis_angle({0, 1, 0}, std::atan2(heading.x, heading.z) * kRadToDeg));
  // Up to 28 degrees either way, the legs always opposite; a phase of pi / 2 puts them at 28 and
  // -28.
  const float swing = moving ? 28 * std::sin(phase) : 0;
  if (parts.leg_left) parts.leg_left->set_local_rotation(Quat::axis_angle({1, 0, 0}, swing));
  if (parts.leg_right) parts.leg_right->set_local_rotation(Quat::axis_angle({1, 0, 0}, -swing));
}

}  // namespace mw
