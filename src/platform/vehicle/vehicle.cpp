#include "platform/vehicle/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/vehicle/controls.h"

namespace mw {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kAirDrag = 0.42f;      // newtons per (m/s)^2
constexpr float kRolling = 0.012f;     // share of the weight
constexpr float kReverseMaxKmh = 30;
constexpr float kSteerRate = 2.5f;     // full lock per 0.4 s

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
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    if (Collider* c = bullet::collider_of(cb.m_collisionObject, -1)) last_material = c->ground_material;
    materials[static_cast<std::size_t>(next_ % 4)] = last_material;
    ++next_;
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

void VehicleController::set_max_speed(float kmh) { max_speed_kmh_ = std::max(0.0f, kmh); }
void VehicleController::set_max_brake(float newtons) { max_brake_ = std::max(0.0f, newtons); }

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

DashboardReadout VehicleController::dashboard() const {
  DashboardReadout d;
  d.speed_kmh = speed_kmh();
  d.engine_running = engine_running_;
  d.reverse = reverse_gear || forward_kmh_ < -1;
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
  for (auto* w : wheels_) {
    w->model = model.name;
    w->width = model.width;
    w->tyre_color = model.color;
    w->rim_color = model.rim_color;
    if (apply_radius) w->radius = model.radius;
    if (auto* mesh = w->game_object().find_child("Mesh"))
      if (auto* r = mesh->get_component<MeshRenderer>()) {
        r->size = {w->radius * 2, w->width, w->radius * 2};
        r->material.color = model.color;
        r->material.pattern = model.pattern;
      }
  }
  apply_wheel_params();
}

void VehicleController::set_front_camber(float degrees) {
  for (auto* w : wheels_)
    if (w->front) w->camber_angle = degrees;
}
void VehicleController::set_rear_camber(float degrees) {
  for (auto* w : wheels_)
    if (!w->front) w->camber_angle = degrees;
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

void VehicleController::apply_wheel_params() {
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
    const InputState& in = input();
    throttle = in.get_axis("Vertical");
    if (in.get_key(Key::Up) || in.get_key(Key::W)) throttle = 1;
    if (in.get_key(Key::Down) || in.get_key(Key::S)) throttle = -1;
    steer = in.get_axis("Horizontal");
    if (in.get_key(Key::Left) || in.get_key(Key::A)) steer = -1;
    if (in.get_key(Key::Right) || in.get_key(Key::D)) steer = 1;
    hand = in.get_key(Key::Space) ? 1.0f : 0.0f;
  }
  throttle_input = std::clamp(throttle, -1.0f, 1.0f);
  steer_input = std::clamp(steer, -1.0f, 1.0f);
  device_handbrake_ = clamp01(hand);
}

void VehicleController::fixed_update() {
  auto* physics = PhysicsWorld::of(world());
  auto* rb = rigidbody();
  if (!physics || !rb) return;
  btRigidBody* chassis = bullet::body_of(*physics, *rb);
  if (!chassis) return;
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

  if (player_input && controllable) read_player_input();
  const float dt = time().fixed_delta_time;
  forward_kmh_ = forward_speed_kmh();
  const float abs_kmh = std::abs(forward_kmh_);

  // Throttle, brake and reverse as one pedal model.
  float drive = 0, brake = clamp01(brake_input);
  float throttle = std::clamp(throttle_input, -1.0f, 1.0f);
  if (reverse_gear) throttle = -std::abs(throttle);
  if (!controllable) throttle = 0;
  if (throttle > 0) {
    if (forward_kmh_ < -1) brake = std::max(brake, throttle);
    else drive = throttle;
  } else if (throttle < 0) {
    if (forward_kmh_ > 1 && !reverse_gear) brake = std::max(brake, -throttle);
    else drive = throttle;
  }
  float force = 0;
  if (engine_running_ && drive != 0) {
    float limit = drive > 0 ? max_speed_kmh_ : std::min(kReverseMaxKmh, max_speed_kmh_);
    // Fade the force out over the last 3 km/h so the car settles on its limit.
    float headroom = clamp01((limit - abs_kmh) / 3.0f);
    force = blueprint.engine_force * curve_factor(blueprint.torque_curve, abs_kmh) * headroom * drive;
  }
  float hand = std::max(clamp01(handbrake_input), device_handbrake_);

  // Speed-sensitive steering, rate limited.
  float t = clamp01(abs_kmh / 120.0f);
  float lock = lerp(blueprint.max_steer_angle, blueprint.high_speed_steer_angle, t);
  float target = controllable ? std::clamp(steer_input, -1.0f, 1.0f) * lock : 0.0f;
  float step = kSteerRate * blueprint.max_steer_angle * dt;
  steer_angle_ += std::clamp(target - steer_angle_, -step, step);

  int driven = blueprint.drive == DriveLayout::AWD ? 4 : 2;
  for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
    bool front = i < 2;
    bool powered = blueprint.drive == DriveLayout::AWD || (front ? blueprint.drive == DriveLayout::FWD : blueprint.drive == DriveLayout::RWD);
    s.vehicle->applyEngineForce(powered ? force / static_cast<float>(driven) : 0.0f, i);
    float share = front ? 0.3f : 0.2f;  // 60 % of braking on the front axle
    float b = brake * max_brake_ * share;
    btWheelInfo& wi = s.vehicle->getWheelInfo(i);
    wi.m_frictionSlip = blueprint.tyre_grip;
    if (!front && hand > 0) {
      b = std::max(b, hand * max_brake_ * 0.5f);
      wi.m_frictionSlip = blueprint.tyre_grip * lerp(1.0f, 0.45f, hand);
    }
    s.vehicle->setBrake(b * dt, i);
    s.vehicle->setSteeringValue(front ? steer_angle_ * kDegToRad : 0.0f, i);
  }
  // Air drag and rolling resistance.
  Vec3 v = rb->velocity();
  float speed = v.length();
  if (speed > 0.01f) rb->add_force(v.normalized() * -(kAirDrag * speed * speed + kRolling * blueprint.mass * 9.81f * std::min(1.0f, speed)));

  if (auto* l = lights()) l->brake_lit_ = brake > 0.05f || hand > 0.05f;

  // Wheel visuals from the last step; tyre smoke where tyres slip.
  TyreSmoke* smoke_fx = smoke();
  for (int i = 0; i < s.vehicle->getNumWheels() && static_cast<std::size_t>(i) < wheels_.size(); ++i) {
    VehicleWheel& w = *wheels_[static_cast<std::size_t>(i)];
    const btWheelInfo& wi = s.vehicle->getWheelInfo(i);
    w.grounded = wi.m_raycastInfo.m_isInContact;  // read first: the transform update clears it
    Vec3 contact = bullet::from_bt(wi.m_raycastInfo.m_contactPointWS);
    w.slip = w.grounded ? clamp01(1.0f - wi.m_skidInfo) : 0.0f;
    if (!w.front && hand > 0.5f && abs_kmh > 8 && w.grounded) w.slip = std::max(w.slip, 0.6f);
    w.ground_material = s.raycaster->materials[static_cast<std::size_t>(i)];
    w.steer_angle = wi.m_steering * kRadToDeg;
    w.spin = std::fmod(wi.m_rotation * kRadToDeg, 360.0f);
    s.vehicle->updateWheelTransform(i, false);
    const btTransform& xf = wi.m_worldTransform;
    GameObject& o = w.game_object();
    o.set_position(bullet::from_bt(xf.getOrigin()));
    float camber = w.left ? -w.camber_angle : w.camber_angle;
    o.set_rotation(game_object().rotation() * Quat::euler(0, w.steer_angle, camber) * Quat::axis_angle({1, 0, 0}, w.spin));
    if (smoke_fx && w.slip > 0.25f && w.grounded) {
      smoke_fx->emit(contact, v * 0.2f, w.ground_material, w.slip);
    }
  }
}

// ------------------------------------------------------------------ lights

void VehicleLights::set_low_beam(bool on) {
  low_beam_ = on;
  refresh();
}
void VehicleLights::set_high_beam(bool on) {
  high_beam_ = on;
  refresh();
}
void VehicleLights::toggle_headlights() {
  if (!low_beam_) {
    low_beam_ = true;
    high_beam_ = false;
  } else if (!high_beam_) {
    high_beam_ = true;
  } else {
    low_beam_ = high_beam_ = false;
  }
  refresh();
}
void VehicleLights::set_headlight_color(Color c) {
  color_ = c;
  refresh();
}
void VehicleLights::set_indicator(IndicatorState s) {
  if (s != indicator_) blink_clock_ = 0;
  indicator_ = s;
  refresh();
}
void VehicleLights::toggle_left_indicator() {
  set_indicator(indicator_ == IndicatorState::Left ? IndicatorState::Off : IndicatorState::Left);
}
void VehicleLights::toggle_right_indicator() {
  set_indicator(indicator_ == IndicatorState::Right ? IndicatorState::Off : IndicatorState::Right);
}
void VehicleLights::toggle_hazard() {
  set_indicator(indicator_ == IndicatorState::Hazard ? IndicatorState::Off : IndicatorState::Hazard);
}

bool VehicleLights::left_lamp_lit() const {
  bool blinking = indicator_ == IndicatorState::Left || indicator_ == IndicatorState::Hazard;
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}
bool VehicleLights::right_lamp_lit() const {
  bool blinking = indicator_ == IndicatorState::Right || indicator_ == IndicatorState::Hazard;
  return blinking && std::fmod(blink_clock_, 0.8f) < 0.4f;
}

void VehicleLights::update() {
  blink_clock_ += time().delta_time;
  refresh();
}

void VehicleLights::refresh() {
  GameObject* root = game_object().find_child("Lights");
  if (!root) return;
  auto lamp = [&](const char* name, bool lit, Color c) {
    GameObject* o = root->find_child(name);
    if (!o) return;
    if (auto* l = o->get_component<Light>()) {
      l->set_enabled(lit);
      l->color = c;
    }
    if (auto* m = o->get_component<MeshRenderer>()) m->material.emission = lit ? c : Color{0, 0, 0, 1};
  };
  Color amber{1, 0.6f, 0.05f, 1};
  for (const char* n : {"LowBeamL", "LowBeamR"}) lamp(n, low_beam_, color_);
  for (const char* n : {"HighBeamL", "HighBeamR"}) lamp(n, high_beam_, color_);
  for (const char* n : {"BrakeL", "BrakeR"}) lamp(n, brake_lit_, Color{0.9f, 0.05f, 0.05f, 1});
  for (const char* n : {"IndicatorFL", "IndicatorRL"}) lamp(n, left_lamp_lit(), amber);
  for (const char* n : {"IndicatorFR", "IndicatorRR"}) lamp(n, right_lamp_lit(), amber);
}

// ------------------------------------------------------------------ smoke

Color TyreSmoke::color(int slot) const {
  if (slot < 0 || slot >= kMaterialSlots) return Color::white();
  return colors_[static_cast<std::size_t>(slot)];
}

void TyreSmoke::set_color(int slot, Color c) {
  if (slot < 0 || slot >= kMaterialSlots) return;
  colors_[static_cast<std::size_t>(slot)] = c;
}

void TyreSmoke::emit(Vec3 at, Vec3 velocity, int material_slot, float strength) {
  if (!on_ || particles_.size() >= max_particles) return;
  // A fixed pattern of sideways drift keeps the effect deterministic.
  int k = emit_counter_++ % 7;
  Vec3 drift{static_cast<float>(k - 3) * 0.15f, 0.6f + 0.1f * static_cast<float>(k % 3), 0};
  SmokeParticle p;
  p.position = at + Vec3{0, 0.1f, 0};
  p.velocity = velocity + drift;
  p.size = 0.25f + 0.3f * strength;
  p.color = color(material_slot);
  particles_.push_back(p);
}

void TyreSmoke::fixed_update() {
  const float dt = time().fixed_delta_time;
  for (auto& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    p.velocity = p.velocity * 0.96f;
    p.size += 0.8f * dt;
    p.color.a = clamp01(1.0f - p.age / p.lifetime) * 0.7f;
  }
  std::erase_if(particles_, [](const SmokeParticle& p) { return p.age >= p.lifetime; });
}

// ------------------------------------------------------------------ registry

namespace {
template <typename T>
T* lock_as(const std::weak_ptr<Component>& w) {
  auto s = w.lock();
  if (!s || s->destroyed()) return nullptr;
  return dynamic_cast<T*>(s.get());
}
}  // namespace

VehicleRegistry& VehicleRegistry::of(World& world) {
  if (auto* r = world.service<VehicleRegistry>()) return *r;
  return world.add_service(std::make_shared<VehicleRegistry>());
}

VehicleController* VehicleRegistry::active_player_vehicle() const { return lock_as<VehicleController>(player_); }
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

}  // namespace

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
  auto& vc = root.add_component<VehicleController>();
  vc.blueprint = t;
  vc.controllable = controllable;
  vc.player_input = register_as_player && controllable;
  vc.max_speed_kmh_ = t.top_speed_kmh;
  vc.max_brake_ = t.brake_force;
  vc.suspension_ = {t.front_suspension, t.front_suspension, t.rear_suspension, t.rear_suspension};
  auto& lights = root.add_component<VehicleLights>();
  lights.set_headlight_color(t.headlight_color);
  auto& smoke = root.add_component<TyreSmoke>();
  for (int i = 0; i < TyreSmoke::kMaterialSlots; ++i) smoke.set_color(i, t.smoke_color);

  auto& colliders = child(world, root, "Colliders");
  auto& body = child(world, colliders, "Body");
  if (register_as_player) body.set_tag("Player");
  auto& box = body.add_component<BoxCollider>();
  box.size = t.body_size;
  box.center = t.body_center;

  auto& model = child(world, root, "Model");
  Vec3 lower{t.body_size.x, t.body_size.y * 0.55f, t.body_size.z};
  auto& bm = child(world, model, "BodyMesh", t.body_center - Vec3{0, t.body_size.y * 0.225f, 0});
  mesh(bm, MeshShape::Box, lower, t.body_color).material.roughness = 0.35f;
  auto& cabin = child(world, model, "Cabin", t.body_center + Vec3{0, t.body_size.y * 0.275f, -t.body_size.z * 0.05f});
  mesh(cabin, MeshShape::Box, {t.body_size.x * 0.85f, t.body_size.y * 0.45f, t.body_size.z * 0.5f}, {0.2f, 0.25f, 0.3f, 1})
      .material.transparent = true;

  auto& wheels = child(world, root, "Wheels");
  static const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};
  for (std::size_t i = 0; i < t.wheels.size() && i < 4; ++i) {
    Vec3 p = t.wheels[i].position - Vec3{0, (i < 2 ? t.front_suspension : t.rear_suspension), 0};
    auto& wo = child(world, wheels, kWheelNames[i], p);
    auto& w = wo.add_component<VehicleWheel>();
    w.index = static_cast<int>(i);
    w.front = i < 2;
    w.left = i % 2 == 0;
    w.radius = t.wheel_radius;
    w.width = t.wheel_width;
    w.camber_angle = w.front ? t.front_camber : t.rear_camber;
    auto& m = child(world, wo, "Mesh");
    m.set_local_rotation(Quat::axis_angle({0, 0, 1}, 90));  // the cylinder's axis along the axle
    mesh(m, MeshShape::Cylinder, {t.wheel_radius * 2, t.wheel_width, t.wheel_radius * 2}, w.tyre_color);
    vc.wheels_.push_back(&w);
  }

  auto& lamps = child(world, root, "Lights");
  float hx = t.body_size.x * 0.35f, fz = t.body_center.z + t.body_size.z / 2, rz = t.body_center.z - t.body_size.z / 2;
  float ly = t.body_center.y - t.body_size.y * 0.15f;
  auto beam = [&](const char* name, float x, float range, float angle, float intensity) {
    auto& o = child(world, lamps, name, {x, ly, fz});
    auto& l = o.add_component<Light>();
    l.kind = LightKind::Spot;
    l.range = range;
    l.spot_angle = angle;
    l.intensity = intensity;
    l.set_enabled(false);
    mesh(o, MeshShape::Box, {0.3f, 0.12f, 0.05f}, {0.9f, 0.9f, 0.9f, 1});
  };
  beam("LowBeamL", -hx, 30, 60, 1.2f);
  beam("LowBeamR", hx, 30, 60, 1.2f);
  beam("HighBeamL", -hx, 80, 30, 2.0f);
  beam("HighBeamR", hx, 80, 30, 2.0f);
  auto lamp = [&](const char* name, Vec3 at, Color c) { mesh(child(world, lamps, name, at), MeshShape::Box, {0.2f, 0.1f, 0.05f}, c); };
  Color amber_off{0.5f, 0.3f, 0.05f, 1}, red_off{0.45f, 0.05f, 0.05f, 1};
  lamp("BrakeL", {-hx, ly, rz}, red_off);
  lamp("BrakeR", {hx, ly, rz}, red_off);
  lamp("IndicatorFL", {-t.body_size.x * 0.47f, ly, fz}, amber_off);
  lamp("IndicatorFR", {t.body_size.x * 0.47f, ly, fz}, amber_off);
  lamp("IndicatorRL", {-t.body_size.x * 0.47f, ly, rz}, amber_off);
  lamp("IndicatorRR", {t.body_size.x * 0.47f, ly, rz}, amber_off);

  reg.on_vehicle_built.run(vc);
  if (engine_running) vc.start_engine();
  root.set_active(true);
  lights.set_low_beam(false);
  if (register_as_player) reg.set_active_player_vehicle(&vc);
  return vc;
}

VehicleController* spawn_vehicle(World& world, int template_index, Vec3 position, Quat rotation, bool register_as_player,
                                 bool controllable, bool engine_running) {
  auto& reg = VehicleRegistry::of(world);
  if (!reg.catalogue || template_index < 0 || static_cast<std::size_t>(template_index) >= reg.catalogue->vehicles.size()) {
    log::error("vehicle", "spawn: no vehicle template at index " + std::to_string(template_index));
    return nullptr;
  }
  return &spawn_vehicle(world, reg.catalogue->vehicles[static_cast<std::size_t>(template_index)], position, rotation,
                        register_as_player, controllable, engine_running);
}

}  // namespace mw
