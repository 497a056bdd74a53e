#pragma once
// The vehicle package: a raycast car on the physics world, its wheels, lights and tyre smoke,
// the scene registry and spawning from the catalogue.
//
// Units: metres, seconds, degrees, newtons; speeds in km/h. The game hands the player record's
// numbers over unchanged: maximum speed in km/h, maximum brake in brake units (the record's
// `brake` scale, see set_max_brake), engine torque in N·m; camber in degrees, suspension
// distance in metres.
//
// A spawned vehicle is this tree (the collider tagged "Player" sits two levels below the
// object that carries the controller, as the game expects):
//   <template name>      Rigidbody, VehicleController, VehicleLights, ParticleSystem (the
//                        smoke's puffs), TyreSmoke
//     Colliders / Body   BoxCollider (tag "Player" for the player vehicle)
//     Model / BodyMesh   MeshRenderer (the paint), Model / Cabin
//     Wheels / FL FR RL RR    VehicleWheel, child "Mesh" with a MeshRenderer
//     Lights / ...       headlights (Light), brake and indicator lamps (MeshRenderer)
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bound.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
#include "platform/vehicle/catalogue.h"

namespace mw {

class VehicleController;
class DrivingCamera;
class InputState;
class MobileControls;
class Rigidbody;

class VehicleWheel : public Component {
 public:
  bool front = true, left = true;
  int index = 0;  // 0 FL, 1 FR, 2 RL, 3 RR
  float radius = 0.34f, width = 0.24f;
  float camber_angle = 0;  // degrees; tilts the drawn wheel only
  std::string model;       // the fitted wheel model's name
  Color tyre_color{0.15f, 0.15f, 0.15f, 1}, rim_color{0.75f, 0.75f, 0.78f, 1};

  // Read back from the simulation after each step.
  float steer_angle = 0;  // degrees
  float spin = 0;         // degrees of roll about the axle
  bool grounded = false;
  float slip = 0;  // 0 gripping .. 1 sliding
  int ground_material = 0;

  // The physics wheel's suspension rest length, metres.
  float suspension_distance() const;
  VehicleController* vehicle() const;
};

enum class IndicatorState { Off, Left, Right, Hazard };

class VehicleLights : public Component {
 public:
  bool low_beam() const { return low_beam_; }
  bool high_beam() const { return high_beam_; }
  void set_low_beam(bool on);
  void set_high_beam(bool on);
  // The dashboard's headlight switch: off -> low -> low and high -> off.
  void toggle_headlights();
  Color headlight_color() const { return color_; }
  void set_headlight_color(Color c);

  IndicatorState indicator() const { return indicator_; }
  void set_indicator(IndicatorState s);
  void toggle_left_indicator();
  void toggle_right_indicator();
  void toggle_hazard();
  // Blinking lamps are lit for the first half of each 0.8 s of game time.
  bool left_lamp_lit() const;
  bool right_lamp_lit() const;
  bool brake_lamps_lit() const { return brake_lit_; }

  void update() override;

 private:
  friend class VehicleController;
  void refresh();
  bool low_beam_ = false, high_beam_ = false, brake_lit_ = false;
  Color color_ = Color::white();
  IndicatorState indicator_ = IndicatorState::Off;
  float blink_clock_ = 0;
};

// Tyre smoke, in the colour of the ground-material slot a wheel stands on, as puffs of the
// car's particle system (the one particle model the renderer draws). Two sources:
//   - slipping tyres, whenever slip_smoke is on (handbrake turns, wheelspin, skids);
//   - the effect switched on by code (set_particles_enabled): a steady plume from the driven
//     wheels, standing or moving, as the smoke shop previews it.
class TyreSmoke : public Component {
 public:
  static constexpr int kMaterialSlots = 4;
  bool enabled() const { return on_; }
  void set_particles_enabled(bool on) { on_ = on; }
  bool slip_smoke = true;
  Color color(int slot) const;
  void set_color(int slot, Color c);
  // The puffs alive now (empty without a particle system on the car).
  const std::vector<ParticleSystem::Particle>& particles() const;
  ParticleSystem* system() const;

  // A puff at a tyre's contact point; strength 0..1 makes it bigger.
  void emit(Vec3 at, Vec3 velocity, int material_slot, float strength);
  // The plume while switched on.
  void fixed_update() override;

 private:
  bool on_ = false;
  std::array<Color, kMaterialSlots> colors_{};
  int emit_counter_ = 0;
};

// The gear the dashboard shows: N while the engine is off, R while reverse is engaged (by the
// Gear button or by the brake pedal from a standstill), D otherwise.
enum class Gear { Drive, Neutral, Reverse };
char gear_letter(Gear g);  // 'D', 'N' or 'R'

// What the game and the dashboard read from the car.
struct DashboardReadout {
  float speed_kmh = 0;  // absolute road speed
  float rpm = 0;
  bool reverse = false;
  bool engine_running = false;
  Gear gear = Gear::Neutral;
};

class VehicleController : public Component {
 public:
  VehicleController();
  ~VehicleController() override;

  VehicleTemplate blueprint;  // the template it was built from

  // ---- control inputs: throttle -1..1, brake 0..1, steer -1 (left)..1 (right), handbrake 0..1.
  // A handbrake set by code holds until cleared. A negative throttle is the brake pedal of the
  // keys and pads: it brakes the car and holds it once stopped; only a press that begins at a
  // standstill (the pedal let go and pressed again) engages reverse and drives backwards, and
  // a positive throttle at a standstill leaves reverse again. brake_input only ever brakes.
  // Off the pedals the car slows as one in gear does (engine braking, rolling and air
  // resistance) and stands still at rest.
  float throttle_input = 0, brake_input = 0, steer_input = 0, handbrake_input = 0;
  // Drives at all (display vehicles in the garage do not).
  bool controllable = true;
  // A display vehicle stands on its stage: spawned with all three switches off, it neither falls
  // nor drifts. Its body is held (kinematic) at its pose, raised to stand on its wheels as the
  // suspension would carry it, and tilted when the front and rear stand differently; engine,
  // lights and smoke still switch, and wheel, camber and suspension changes show at once.
  bool on_stage() const { return on_stage_; }
  void set_on_stage(bool on);
  // Reads the keyboard, controller or mobile controls each step; off when code drives it.
  bool player_input = false;
  // The Gear button's reverse: a positive throttle drives backwards, a negative one brakes.
  bool reverse_gear = false;
  Gear gear() const;

  // ---- the three tuned stats, on the player record's scales (the game hands the record's
  // numbers over unchanged):
  // Maximum speed in km/h: the drive fades out over the last 3 km/h below it (reverse is held to
  // 30 km/h or this, whichever is lower).
  float max_speed() const { return max_speed_kmh_; }
  void set_max_speed(float kmh);
  // Maximum brake in brake units, the record's `brake` scale: the template's brake_rating units
  // brake with its brake_force, and each unit more adds 1.5 % of that force (each unit less takes
  // 1.5 % off, down to a quarter of it), so an upgrade step of 3 to 6 units shortens the stop by
  // some 4 to 7 %. The force is shared by the load each tyre carries and never locks a wheel
  // (each wheel's share stops at what its tyre holds), so more brake never stops later; near the
  // tyres' limit (about twice the templates' force) the gain fades.
  float max_brake() const { return max_brake_units_; }
  void set_max_brake(float units);
  float max_brake_force() const;  // newtons at full pedal, all wheels together
  // Engine torque in N·m, the record's `engineTorqueInNm`: the engine force scales with it from
  // the template's engine_force at its engine_torque_nm (never below a quarter of it).
  float engine_torque() const { return engine_torque_nm_; }
  void set_engine_torque(float nm);
  float engine_force() const;  // newtons at the driven wheels, full throttle, before the torque curve

  // ---- engine
  bool engine_running() const { return engine_running_; }
  bool ignition = false;
  float fuel_input = 0;
  void start_engine();
  void kill_engine();  // fuel 0, running and ignition cleared
  // The start/stop toggle: runs the registry's engine hook if set, else the default below.
  void kill_or_start_engine();
  void default_kill_or_start_engine();

  // ---- readings
  float speed_kmh() const;         // absolute
  float forward_speed_kmh() const;  // signed along the car's nose
  DashboardReadout dashboard() const;
  // The steering lock at a road speed, degrees: max_steer_angle at rest, falling towards
  // high_speed_steer_angle far above the knee.
  float steer_lock(float abs_kmh) const;
  Rigidbody* rigidbody() const;

  // ---- wheels and tuning (front pair / rear pair)
  const std::vector<VehicleWheel*>& wheels() const { return wheels_; }
  VehicleWheel* front_left_wheel() const { return wheel(0); }
  VehicleWheel* front_right_wheel() const { return wheel(1); }
  VehicleWheel* rear_left_wheel() const { return wheel(2); }
  VehicleWheel* rear_right_wheel() const { return wheel(3); }
  void change_wheels(const WheelModel& model, bool apply_radius);
  void set_front_camber(float degrees);
  void set_rear_camber(float degrees);
  void set_front_suspension(float distance);
  void set_rear_suspension(float distance);

  VehicleLights* lights() const;
  TyreSmoke* smoke() const;
  void set_headlight_color(Color c);
  void set_smoke_color(int slot, Color c);
  MeshRenderer* body_mesh() const;

  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;

  struct Sim;  // the simulation side (vehicle.cpp)
  float suspension_of(int wheel_index) const;

 private:
  friend class VehicleWheel;
  friend VehicleController& spawn_vehicle(World&, const VehicleTemplate&, Vec3, Quat, bool, bool, bool);
  VehicleWheel* wheel(std::size_t i) const { return i < wheels_.size() ? wheels_[i] : nullptr; }
  void read_player_input();
  void apply_wheel_params();
  // The phases of one physics step (see fixed_update).
  struct Pedals {
    float force = 0;  // newtons of drive, signed
    float brake = 0, hand = 0;
  };
  bool sync_simulation();
  Pedals pedals(float abs_kmh) const;
  void steer(float abs_kmh, float dt);
  void drive_wheels(const Pedals& p, float dt);
  void update_pedal_reverse(float throttle, float abs_kmh);
  float coast_force(float abs_kmh) const;
  void add_resistance(bool coasting);
  float surface_grip(int wheel) const;
  void pose_wheels(float hand, float abs_kmh);
  void stand_on_stage();
  std::unique_ptr<Sim> sim_;
  std::vector<VehicleWheel*> wheels_;
  std::array<float, 4> suspension_{0.2f, 0.2f, 0.2f, 0.2f};
  float max_speed_kmh_ = 160, max_brake_units_ = 800, engine_torque_nm_ = 300;
  bool engine_running_ = false;
  bool on_stage_ = false;
  float stage_lift_ = 0, stage_pitch_ = 0;  // what stand_on_stage() last added to the pose
  float device_handbrake_ = 0;
  float steer_angle_ = 0;
  float forward_kmh_ = 0;
  bool pedal_reverse_ = false;      // reverse engaged by the brake pedal from a standstill
  bool brake_pedal_held_ = false;   // the negative throttle of the last step
  bool press_began_at_rest_ = false;
};

enum class MobileControlKind { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
enum class InputMode { Mobile, KeyboardAndController };

// The scene registry: which vehicle the player drives and which camera follows it, the input
// settings, the catalogue, and the hooks the game extends. One per World (a service).
class VehicleRegistry {
 public:
  static VehicleRegistry& of(World& world);  // created on first use

  VehicleController* active_player_vehicle() const;
  void set_active_player_vehicle(VehicleController* v);
  DrivingCamera* active_camera() const;
  void set_active_camera(DrivingCamera* c);
  MobileControls* mobile_controls() const;
  void set_mobile_controls(MobileControls* m);

  // Follows the device in use (follow_input, run by the on-screen controls' input stage each
  // frame): mobile touch input once the screen is touched or the mouse presses on it (the
  // desktop's stand-in for a finger, so mouse drags reach the drag surface), keyboard and
  // controller once a key or stick drives. Code may set it too.
  InputMode input_mode = InputMode::KeyboardAndController;
  void follow_input(const InputState& in);
  MobileControlKind control_kind() const { return kind_; }
  void set_mobile_control_kind(MobileControlKind k) { kind_ = k; }

  std::shared_ptr<const VehicleCatalogue> catalogue;

  // Replaces the engine toggle (the game adds its seat-belt check and calls the default).
  // Bound to the component that set it: once that is destroyed the default toggle runs again.
  BoundCallback<VehicleController&> engine_toggle_hook;
  // Runs on every new vehicle before it is shown (the game adds its own components here);
  // each hook goes with the component that added it (see platform/core/bound.h).
  HookList<VehicleController&> on_vehicle_built;

 private:
  std::weak_ptr<Component> player_, camera_, mobile_;
  MobileControlKind kind_ = MobileControlKind::TouchScreen;
};

// Builds a vehicle from a template at a pose; the three switches as named. With
// register_as_player the new vehicle is activated and then becomes the active player vehicle
// (and the active driving camera's target). With all three off it is a display vehicle that
// stands on its stage (VehicleController::on_stage).
VehicleController& spawn_vehicle(World& world, const VehicleTemplate& t, Vec3 position, Quat rotation,
                                 bool register_as_player, bool controllable, bool engine_running);
// From the registry's catalogue; null when the index is outside it (logged).
VehicleController* spawn_vehicle(World& world, int template_index, Vec3 position, Quat rotation,
                                 bool register_as_player, bool controllable, bool engine_running);

}  // namespace mw
