#pragma once
// Traffic lights: designer-ordered phases (0 green, 1 yellow, 2 red by convention) that cycle
// with their own durations in game time, and a trigger volume in front of the stop line whose
// collider can be switched off and on. The game extends on_collider_entered().
//
// A light in Flashing mode stands at a junction nobody controls: its amber lamp blinks and it
// has no stop-line volume. While a cycling light stands at the same junction (traffic_junction.h)
// it follows that light's cycle instead.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {

class Collider;
class GameObject;
class World;

struct LightPhase {
  float duration = 5;              // seconds of game time
  GameObject* lamp = nullptr;      // shown while this phase is on (may be empty)
  Color color = Color::white();    // the lamp's glow when lit
};

enum class LightMode { Cycle, Flashing };

class TrafficLight : public Component {
 public:
  static constexpr int kAmber = 1;
  std::vector<LightPhase> phases;
  Collider* trigger = nullptr;  // the stop-line volume
  LightMode mode = LightMode::Cycle;
  float flash_period = 1;  // seconds; the amber lamp is lit for the first half

  int current_phase() const { return current_; }  // the index of the phase shown
  float time_in_phase() const { return static_cast<float>(elapsed_); }
  void set_phase(int index);
  bool lamp_lit(int index) const { return lit_ && index == current_; }
  // Blinking amber: in Flashing mode and following no light.
  bool flashing() const { return mode == LightMode::Flashing && !leader_; }

  // Shows another light's cycle: its phase on the same road, or with `crossing` the crossing
  // road's: red while the leader is green or yellow; while the leader is red, green until the
  // leader's yellow time and one second of all-red remain, then yellow, then red. Null returns
  // to the light's own mode.
  void follow(const TrafficLight* leader, bool crossing);
  const TrafficLight* leader() const { return leader_; }
  // The phase a driver at this head sees: -1 while it blinks (nobody controls the junction);
  // a head that stepped aside for a level's own light shows that light's phase.
  int phase_seen() const;

  void disable_collider();
  void enable_collider();
  bool collider_enabled() const;

  // A collider entered the trigger volume, or left it; the defaults do nothing.
  virtual void on_collider_entered(Collider& other);
  virtual void on_collider_left(Collider& other);

  // A light placed by a scene file builds its own parts: a flashing one has no stop-line volume.
  void on_create() override;
  // A cycling light offers itself to the junction it stands at.
  void on_enable() override;
  void on_disable() override;
  void start() override;
  void fixed_update() override;

 private:
  void show();
  void step_flashing();
  void step_following();
  int current_ = 0;
  double elapsed_ = 0;  // double: long cycles must not drift a step
  bool lit_ = true;
  const TrafficLight* leader_ = nullptr;
  bool crossing_ = false;
};

// Sits on the trigger's object and hands entries and exits to its light.
class TrafficLightTrigger : public Component {
 public:
  TrafficLight* light = nullptr;
  void on_trigger_enter(Collider& other) override;
  void on_trigger_exit(Collider& other) override;
};

// What attach_traffic_light_parts builds besides the pole, the housing and the lamps.
struct LightParts {
  bool stop_line = true;    // the trigger volume `trigger_size` wide, `trigger_offset` in front
  bool lamp_lights = true;  // a point light in each lamp (else the lamps only glow)
};

// A pole with three lamps (green, yellow, red) and a stop-line trigger `trigger_size` wide,
// `trigger_offset` in front of the pole. T lets the game build its own light class.
template <typename T = TrafficLight>
T& build_traffic_light(World& world, const std::string& name, Vec3 position, Quat rotation,
                       std::vector<float> durations = {8, 2, 8}, Vec3 trigger_size = {7, 3, 2},
                       Vec3 trigger_offset = {0, 1.5f, 4});
void attach_traffic_light_parts(World& world, TrafficLight& light, const std::vector<float>& durations, Vec3 trigger_size,
                                Vec3 trigger_offset, LightParts parts = {});

}  // namespace mw

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace mw {

template <typename T>
T& build_traffic_light(World& world, const std::string& name, Vec3 position, Quat rotation, std::vector<float> durations,
                       Vec3 trigger_size, Vec3 trigger_offset) {
  auto& o = world.create_object(name);
  o.set_active(false);
  o.set_position(position);
  o.set_rotation(rotation);
  auto& light = o.add_component<T>();
  attach_traffic_light_parts(world, light, durations, trigger_size, trigger_offset);
  o.set_active(true);
  return light;
}

}  // namespace mw
