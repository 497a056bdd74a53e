#include "platform/vehicle/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/driving_input.h"

namespace mw {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kAirDrag = 0.42f;      // newtons per (m/s)^2
constexpr float kRolling = 0.012f;     // share of the weight
constexpr float kReverseMaxKmh = 30;
// Off the pedals, in gear, the engine holds the car back: this much deceleration in m/s^2, and
// this much more per m/s of road speed (it turns faster), on top of rolling and air resistance:
// about 0.7 m/s^2 in all at 40 km/h.
constexpr float kEngineBrake = 0.45f, kEngineBrakePerMs = 0.012f;
constexpr float kStandstillKmh = 1;    // below this the car counts as stopped
constexpr float kPedalDeadZone = 0.05f;
constexpr float kSteerRate = 2.5f;     // full lock per 0.4 s
constexpr float kSteerKneeKmh = 25;    // the lock is halved (above the high-speed lock) here
constexpr float kBrakeGainPerUnit = 0.015f;  // share of the template's brake force per brake unit
constexpr float kStatFloor = 0.25f;    // brake and engine never fall below this share of the template
// A wheel brakes with at most this many times its load times its grip: below what the tyre
// holds before it locks (twice that along the wheel), so more brake never means a longer,
// sliding stop, and the car stays level enough to steer. On slippery ground the limit falls
// once more with the ground's share (the brakes cannot find the peak on snow), so a stop on
// snow takes about twice the road's distance.
constexpr float kAbsLimit = 1.9f;

// Wheel rays: the nearest solid thing below a wheel, never a trigger or the car itself.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& w, const btCollisionObject* self) : world_(w), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
        m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        m_collisionFilterMask = bullet::kRayMask;
      }
      bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
      }
      const btCollisionObject* self;
    } cb(from, to, self_);
    world_.rayTest(from, to, cb);
    last_material = 0;
    // One ray per wheel and step, in wheel order: a wheel in the air reads as slot 0.
    const auto slot = static_cast<std::size_t>(next_++ % 4);
    materials[slot] = 0;
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    if (Collider* c = bullet::collider_of(cb.m_collisionObject, -1)) last_material = c->ground_material;
    materials[slot] = last_material;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
  std::array<int, 4> materials{};
  int last_material = 0;
  void new_step() { next_ = 0; }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* self_;
  int next_ = 0;
};

float curve_factor(const std::vector<TorquePoint>& c, float kmh) {
  if (c.empty()) return 1;
  if (kmh <= c.front().speed_kmh) return c.front().factor;
  for (std::size_t i = 1; i < c.size(); ++i)
    if (kmh <= c[i].speed_kmh) {
      float t = (kmh - c[i - 1].speed_kmh) / (c[i].speed_kmh - c[i - 1].speed_kmh);
      return lerp(c[i - 1].factor, c[i].factor, t);
    }
  return c.back().factor;
}

}  // namespace

struct VehicleController::Sim {
  PhysicsWorld* physics = nullptr;
  btRigidBody* chassis = nullptr;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool in_world = false;

  void detach() {
    if (in_world && physics) bullet::dynamics(*physics).removeAction(vehicle.get());
    in_world = false;
  }
  // Lets go of the chassis altogether; the next fixed step builds the vehicle afresh.
  void release() {
    detach();
    if (physics) bullet::unwatch_body(*physics, this);
    vehicle.reset();
    raycaster.reset();
    chassis = nullptr;
  }
};

// ------------------------------------------------------------------ wheel

float VehicleWheel::suspension_distance() const {
  auto* v = vehicle();
  return v ? v->suspension_of(index) : 0.0f;
}

VehicleController* VehicleWheel::vehicle() const { return game_object().get_component_in_parent<VehicleController>(); }

// ------------------------------------------------------------------ controller

VehicleController::VehicleController() : sim_(std::make_unique<Sim>()) {}
VehicleController::~VehicleController() = default;

namespace {
// Non-finite stats would poison the simulation: they are refused and the old value stays.
bool finite_stat(const char* what, float v) {
  if (std::isfinite(v)) return true;
  log::warn("vehicle", std::string(what) + ": not a number; kept the previous value");
  return false;
}
}  // namespace

void VehicleController::set_max_speed(float kmh) {
  if (finite_stat("set_max_speed", kmh)) max_speed_kmh_ = std::max(0.0f, kmh);
}
void VehicleController::set_max_brake(float units) {
  if (finite_stat("set_max_brake", units)) max_brake_units_ = units;
}
void VehicleController::set_engine_torque(float nm) {
  if (finite_stat("set_engine_torque", nm)) engine_torque_nm_ = nm;
}

float VehicleController::max_brake_force() const {
  float k = 1 + kBrakeGainPerUnit * (max_brake_units_ - blueprint.brake_rating);
  return blueprint.brake_force * std::max(kStatFloor, k);
}

float VehicleController::engine_force() const {
  float k = blueprint.engine_torque_nm > 0 ? engine_torque_nm_ / blueprint.engine_torque_nm : 1.0f;
  return blueprint.engine_force * std::max(kStatFloor, k);
}

void VehicleController::start_engine() {
  ignition = true;
  engine_running_ = true;
  fuel_input = 1;
}

void VehicleController::kill_engine() {
  fuel_input = 0;
  engine_running_ = false;
  ignition = false;
}

void VehicleController::kill_or_start_engine() {
  // The hook may replace itself while it runs; a hook whose component is gone does not run.
  if (!VehicleRegistry::of(world()).engine_toggle_hook(*this)) default_kill_or_start_engine();
}

void VehicleController::default_kill_or_start_engine() {
  if (engine_running_) kill_engine();
  else start_engine();
}

Rigidbody* VehicleController::rigidbody() const { return game_object().get_component<Rigidbody>(); }
VehicleLights* VehicleController::lights() const { return game_object().get_component<VehicleLights>(); }
TyreSmoke* VehicleController::smoke() const { return game_object().get_component<TyreSmoke>(); }

MeshRenderer* VehicleController::body_mesh() const {
  auto* m = game_object().find_descendant("BodyMesh");
  return m ? m->get_component<MeshRenderer>() : nullptr;
}

float VehicleController::speed_kmh() const {
  auto* rb = rigidbody();
  if (!rb) return 0.0f;
  // Road speed: along the ground, not the suspension's bobbing.
  Vec3 v = rb->velocity();
  Vec3 up = game_object().up();
  return (v - up * Vec3::dot(v, up)).length() * kMsToKmh;
}

float VehicleController::forward_speed_kmh() const {
  auto* rb = rigidbody();
  return rb ? Vec3::dot(rb->velocity(), game_object().forward()) * kMsToKmh : 0.0f;
}

char gear_letter(Gear g) { return g == Gear::Drive ? 'D' : g == Gear::Reverse ? 'R' : 'N'; }

Gear VehicleController::gear() const {
  if (!engine_running_) return Gear::Neutral;
  return reverse_gear || pedal_reverse_ ? Gear::Reverse : Gear::Drive;
}

DashboardReadout VehicleController::dashboard() const {
  DashboardReadout d;
  d.speed_kmh = speed_kmh();
  d.engine_running = engine_running_;
  d.gear = gear();
  d.reverse = reverse_gear || pedal_reverse_ || forward_kmh_ < -1;
  // A notional five-speed box: enough for a needle that climbs and drops.
  if (engine_running_) {
    float v = std::abs(forward_kmh_);
    float gear_span = std::max(max_speed_kmh_, 1.0f) / 5.0f;
    float in_gear = std::fmod(v, gear_span) / gear_span;
    d.rpm = 800 + in_gear * 5200 + throttle_input * 300;
  }
  return d;
}

float VehicleController::suspension_of(int wheel_index) const {
  if (wheel_index < 0 || wheel_index >= 4) return 0;
  return suspension_[static_cast<std::size_t>(wheel_index)];
}

void VehicleController::change_wheels(const WheelModel& model, bool apply_radius) {
  auto fitted = [](float size, float own, float reference) { return reference > 0 ? size * own / reference : size; };
  for (auto* w : wheels_) {
    w->model = model.name;
    w->width = fitted(model.width, blueprint.wheel_width, blueprint.wheel_reference_width);
    w->tyre_color = model.color;
    w->rim_color = model.rim_color;
    if (apply_radius) w->radius = fitted(model.radius, blueprint.wheel_radius, blueprint.wheel_reference_radius);
    if (auto* mesh = w->game_object().find_child("Mesh"))
      if (auto* r = mesh->get_component<MeshRenderer>()) {
        r->size = {w->radius * 2, w->width, w->radius * 2};
        r->material.color = model.color;
        r->material.pattern = model.pattern;
      }
    if (auto* rim = w->game_object().find_child("Rim"))
      if (auto* r = rim->get_component<MeshRenderer>()) {
        set_custom_mesh(*r, build_rim_mesh(w->radius, w->width, w->left));
        r->material.color = model.rim_color;
      }
  }
  apply_wheel_params();
}

void VehicleController::set_front_camber(float degrees) {
  for (auto* w : wheels_)
    if (w->front) w->camber_angle = degrees;
  apply_wheel_params();
}
void VehicleController::set_rear_camber(float degrees) {
  for (auto* w : wheels_)
    if (!w->front) w->camber_angle = degrees;
  apply_wheel_params();
}
void VehicleController::set_front_suspension(float distance) {
  suspension_[0] = suspension_[1] = std::max(0.01f, distance);
  apply_wheel_params();
}
void VehicleController::set_rear_suspension(float distance) {
  suspension_[2] = suspension_[3] = std::max(0.01f, distance);
  apply_wheel_params();
}

void VehicleController::set_headlight_color(Color c) {
  if (auto* l = lights()) l->set_headlight_color(c);
}
void VehicleController::set_smoke_color(int slot, Color c) {
  if (auto* s = smoke()) s->set_color(slot, c);
}

// Hands the wheels' sizes and springs to the simulation; a car on its stage shows them at once.
void VehicleController::apply_wheel_params() {
  if (on_stage_) stand_on_stage();
  if (!sim_->vehicle) return;
  for (int i = 0; i < sim_->vehicle->getNumWheels() && static_cast<std::size_t>(i) < wheels_.size(); ++i) {
    btWheelInfo& wi = sim_->vehicle->getWheelInfo(i);
    wi.m_wheelsRadius = wheels_[static_cast<std::size_t>(i)]->radius;
    wi.m_suspensionRestLength1 = suspension_[static_cast<std::size_t>(i)];
    wi.m_maxSuspensionTravelCm = suspension_[static_cast<std::size_t>(i)] * 100;
  }
}

void VehicleController::on_enable() {}

// The chassis body may go while the controller is off: let go of it now.
void VehicleController::on_disable() { sim_->release(); }

void VehicleController::read_player_input() {
  auto& reg = VehicleRegistry::of(world());
  float throttle = 0, steer = 0, hand = 0;
  if (reg.input_mode == InputMode::Mobile && reg.mobile_controls()) {
    ControlOutput out = reg.mobile_controls()->read(input(), reg.control_kind());
    throttle = out.throttle - out.brake;
    steer = out.steer;
    hand = out.handbrake;
  } else {
    // Keys and pads reach the car only through the driving stage's axes and buttons.
    const InputState& in = input();
    throttle = in.get_axis("Vertical");
    steer = in.get_axis("Horizontal");
    hand = in.get_button("Handbrake") ? 1.0f : 0.0f;
  }
  throttle_input = std::clamp(throttle, -1.0f, 1.0f);
  steer_input = std::clamp(steer, -1.0f, 1.0f);
  device_handbrake_ = clamp01(hand);
}

// One physics step of the car, in phases: the simulation on the chassis, the pedals, the
// steering, the wheel forces, the road's resistance, then the wheels as drawn.
void VehicleController::fixed_update() {
  if (on_stage_) {
    forward_kmh_ = 0;
    stand_on_stage();
    return;
  }
  if (!sync_simulation()) return;
  if (player_input && controllable) read_player_input();
  const float dt = time().fixed_delta_time;
  forward_kmh_ = forward_speed_kmh();
  const float abs_kmh = std::abs(forward_kmh_);
  update_pedal_reverse(controllable ? std::clamp(throttle_input, -1.0f, 1.0f) : 0.0f, abs_kmh);
  const Pedals p = pedals(abs_kmh);
  steer(abs_kmh, dt);
  drive_wheels(p, dt);
  add_resistance(p.force == 0);
  if (auto* l = lights()) l->brake_lit_ = p.brake > 0.05f || p.hand > 0.05f;
  pose_wheels(p.hand, abs_kmh);
}

// The raycast vehicle rides on the chassis body: built on the first step, built again when the
// body was rebuilt, and out of the simulation while the body is kinematic.
bool VehicleController::sync_simulation() {
  auto* physics = PhysicsWorld::of(world());
  auto* rb = rigidbody();
  if (!physics || !rb) return false;
  btRigidBody* chassis = bullet::body_of(*physics, *rb);
  if (!chassis) return false;
  Sim& s = *sim_;
  if (s.chassis != chassis || !s.vehicle) {
    s.release();
    s.physics = physics;
    s.chassis = chassis;
    // The body may leave the simulation at any time (switched off, destroyed): the wheels must
    // not act on it after it is freed.
    bullet::watch_body(*physics, *rb, &s, [&s] {
      s.detach();
      s.vehicle.reset();
      s.raycaster.reset();
      s.chassis = nullptr;
    });
    s.tuning.m_suspensionStiffness = blueprint.suspension_stiffness;
    s.tuning.m_suspensionDamping = blueprint.suspension_damping;
    s.tuning.m_suspensionCompression = blueprint.suspension_damping * 0.8f;
    s.tuning.m_frictionSlip = blueprint.tyre_grip;
    s.raycaster = std::make_unique<WheelRaycaster>(bullet::dynamics(*physics), chassis);
    s.vehicle = std::make_unique<btRaycastVehicle>(s.tuning, chassis, s.raycaster.get());
    s.vehicle->setCoordinateSystem(0, 1, 2);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
      VehicleWheel& w = *wheels_[i];
      Vec3 cs = blueprint.wheels[i].position - rb->center_of_mass;
      s.vehicle->addWheel(bullet::to_bt(cs), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension_[i], w.radius, s.tuning,
                          w.front);
      btWheelInfo& wi = s.vehicle->getWheelInfo(static_cast<int>(i));
      wi.m_rollInfluence = 0.1f;
      wi.m_maxSuspensionForce = blueprint.mass * 40;
    }
    apply_wheel_params();
  }
  if (!s.in_world && !rb->is_kinematic()) {
    bullet::dynamics(*physics).addAction(s.vehicle.get());
    s.in_world = true;
  } else if (s.in_world && rb->is_kinematic()) {
    s.detach();
  }
  s.raycaster->new_step();
  return true;
}

// The brake pedal of the keys and pads (a negative throttle) engages reverse only with a press
// that begins at a standstill: the press that stopped the car holds it. Throttle at a
// standstill, or while still rolling forwards, takes the car out of reverse again.
void VehicleController::update_pedal_reverse(float throttle, float abs_kmh) {
  const bool pressed = throttle < -kPedalDeadZone;
  const bool standing = abs_kmh < kStandstillKmh;
  if (pressed && !brake_pedal_held_) press_began_at_rest_ = standing;
  brake_pedal_held_ = pressed;
  if (reverse_gear) pedal_reverse_ = false;
  else if (throttle > kPedalDeadZone && forward_kmh_ > -kStandstillKmh) pedal_reverse_ = false;
  else if (pressed && press_began_at_rest_ && standing) pedal_reverse_ = true;
}

// Throttle and brake: pressing against the motion brakes; reverse drives backwards on the
// throttle (the Gear button's) or on the brake pedal (the pedal's, see update_pedal_reverse).
VehicleController::Pedals VehicleController::pedals(float abs_kmh) const {
  Pedals p;
  p.brake = clamp01(brake_input);
  const float throttle = controllable ? std::clamp(throttle_input, -1.0f, 1.0f) : 0.0f;
  const float press = std::abs(throttle);
  const bool forwards = forward_kmh_ > kStandstillKmh, backwards = forward_kmh_ < -kStandstillKmh;
  float drive = 0;
  if (reverse_gear) {
    if (throttle < 0) p.brake = std::max(p.brake, press);
    else if (forwards) p.brake = std::max(p.brake, press);
    else drive = -press;
  } else if (throttle > 0) {
    if (backwards) p.brake = std::max(p.brake, press);
    else drive = press;
  } else if (throttle < 0) {
    if (pedal_reverse_ && !forwards) drive = -press;
    else p.brake = std::max(p.brake, press);
  }
  if (engine_running_ && drive != 0) {
    float limit = drive > 0 ? max_speed_kmh_ : std::min(kReverseMaxKmh, max_speed_kmh_);
    // Fade the force out over the last 3 km/h so the car settles on its limit.
    float headroom = clamp01((limit - abs_kmh) / 3.0f);
    p.force = engine_force() * curve_factor(blueprint.torque_curve, abs_kmh) * headroom * drive;
  }
  p.hand = std::max(clamp01(handbrake_input), device_handbrake_);
  return p;
}

// What holds a car back when nothing drives it, newtons at the tyres: rolling resistance, and
// the engine braking while it runs in gear. The wheels take it as a brake, so it also keeps a
// car at rest from creeping.
float VehicleController::coast_force(float abs_kmh) const {
  constexpr float kG = 9.81f;
  float decel = kRolling * kG;
  if (engine_running_) decel += kEngineBrake + kEngineBrakePerMs * abs_kmh / kMsToKmh;
  return blueprint.mass * decel;
}

// Speed-sensitive steering, rate limited. The lock falls with the square of the speed past a
// knee, the way a road car's driver turns less the faster it goes: full lock at walking pace,
// about what the tyres hold at town speeds (so a held key corners at the limit, not past it),
// a lane change's worth on the open road.
void VehicleController::steer(float abs_kmh, float dt) {
  float lock = steer_lock(abs_kmh);
  float target = controllable ? std::clamp(steer_input, -1.0f, 1.0f) * lock : 0.0f;
  float step = kSteerRate * blueprint.max_steer_angle * dt;
  steer_angle_ += std::clamp(target - steer_angle_, -step, step);
}

float VehicleController::steer_lock(float abs_kmh) const {
  const float r = abs_kmh / kSteerKneeKmh;
  const float low = std::min(blueprint.high_speed_steer_angle, blueprint.max_steer_angle);
  return low + (blueprint.max_steer_angle - low) / (1 + r * r);
}

// Engine force to the driven wheels; the brakes shared by the load each tyre carried in the
// last step (so the force goes where the grip is as the weight moves forward), 60/40 front to
// rear before there is any; the handbrake on the rear pair (which also lets those tyres slide).
void VehicleController::drive_wheels(const Pedals& p, float dt) {
  btRaycastVehicle& v = *sim_->vehicle;
  const float brake_force = max_brake_force();
  // Off the throttle the wheels also carry what holds the car back (the brake covers it).
  const float coast = p.force == 0 ? coast_force(std::abs(forward_kmh_)) : 0.0f;
  const int n = std::min(v.getNumWheels(), 4);
  std::array<float, 4> share{0.3f, 0.3f, 0.2f, 0.2f};
  float load = 0;
  for (int i = 0; i < n; ++i)
    if (v.getWheelInfo(i).m_raycastInfo.m_isInContact) load += std::max(0.0f, v.getWheelInfo(i).m_wheelsSuspensionForce);
  if (load > 0)
    for (int i = 0; i < n; ++i) {
      const btWheelInfo& wi = v.getWheelInfo(i);
      share[static_cast<std::size_t>(i)] = wi.m_raycastInfo.m_isInContact ? std::max(0.0f, wi.m_wheelsSuspensionForce) / load : 0.0f;
    }
  int driven = blueprint.drive == DriveLayout::AWD ? 4 : 2;
  for (int i = 0; i < n; ++i) {
    bool front = i < 2;
    bool powered = blueprint.drive == DriveLayout::AWD || (front ? blueprint.drive == DriveLayout::FWD : blueprint.drive == DriveLayout::RWD);
    v.applyEngineForce(powered ? p.force / static_cast<float>(driven) : 0.0f, i);
    float b = std::max(p.brake * brake_force, coast) * share[static_cast<std::size_t>(i)];
    btWheelInfo& wi = v.getWheelInfo(i);
    const float ground = surface_grip(i);
    wi.m_frictionSlip = blueprint.tyre_grip * ground;
    // The load of the last step: what this tyre can take before it locks.
    if (wi.m_raycastInfo.m_isInContact)
      b = std::min(b, kAbsLimit * std::min(1.0f, ground) * wi.m_wheelsSuspensionForce * wi.m_frictionSlip);
    if (!front && p.hand > 0) {
      b = std::max(b, p.hand * brake_force * 0.5f);
      wi.m_frictionSlip = blueprint.tyre_grip * ground * lerp(1.0f, 0.45f, p.hand);
    }
    v.setBrake(b * dt, i);
    v.setSteeringValue(front ? steer_angle_ * kDegToRad : 0.0f, i);
  }
}

// The share of the tyres' grip the ground under a wheel gives (its ray of the last step).
float VehicleController::surface_grip(int wheel) const {
  int slot = sim_->raycaster ? sim_->raycaster->materials[static_cast<std::size_t>(wheel % 4)] : 0;
  if (slot < 0 || slot >= static_cast<int>(blueprint.surface_grip.size())) slot = 0;
  return blueprint.surface_grip[static_cast<std::size_t>(slot)];
}

// Air drag, and rolling resistance while the engine drives (coasting, the wheels carry it).
void VehicleController::add_resistance(bool coasting) {
  Rigidbody* rb = rigidbody();
  Vec3 v = rb->velocity();
  float speed = v.length();
  float rolling = coasting ? 0.0f : kRolling * blueprint.mass * 9.81f * std::min(1.0f, speed);
  if (speed > 0.01f) rb->add_force(v.normalized() * -(kAirDrag * speed * speed + rolling));
}

// The wheels as drawn, from the last step, and tyre smoke where they slip.
void VehicleController::pose_wheels(float hand, float abs_kmh) {
  btRaycastVehicle& v = *sim_->vehicle;
  TyreSmoke* smoke_fx = smoke();
  const Vec3 velocity = rigidbody()->velocity();
  for (int i = 0; i < v.getNumWheels() && static_cast<std::size_t>(i) < wheels_.size(); ++i) {
    VehicleWheel& w = *wheels_[static_cast<std::size_t>(i)];
    const btWheelInfo& wi = v.getWheelInfo(i);
    w.grounded = wi.m_raycastInfo.m_isInContact;  // read first: the transform update clears it
    Vec3 contact = bullet::from_bt(wi.m_raycastInfo.m_contactPointWS);
    w.slip = w.grounded ? clamp01(1.0f - wi.m_skidInfo) : 0.0f;
    if (!w.front && hand > 0.5f && abs_kmh > 8 && w.grounded) w.slip = std::max(w.slip, 0.6f);
    w.ground_material = sim_->raycaster->materials[static_cast<std::size_t>(i)];
    w.steer_angle = wi.m_steering * kRadToDeg;
    w.spin = std::fmod(wi.m_rotation * kRadToDeg, 360.0f);
    v.updateWheelTransform(i, false);
    const btTransform& xf = wi.m_worldTransform;
    GameObject& o = w.game_object();
    o.set_position(bullet::from_bt(xf.getOrigin()));
    float camber = w.left ? -w.camber_angle : w.camber_angle;
    o.set_rotation(game_object().rotation() * Quat::euler(0, w.steer_angle, camber) * Quat::axis_angle({1, 0, 0}, w.spin));
    if (smoke_fx && smoke_fx->slip_smoke && w.slip > 0.25f && w.grounded) smoke_fx->emit(contact, velocity * 0.2f, w.ground_material, w.slip);
  }
}

}  // namespace mw
