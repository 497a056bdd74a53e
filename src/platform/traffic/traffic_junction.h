#pragma once
// A crossroads or T-junction and the lights at its approaches (TrafficLight children, in
// Flashing mode: nobody controls the junction). While a cycling light stands within `radius`
// of it (a level's own light), the heads take up that light's cycle: the head on the cycling
// light's own approach steps aside (the cycling light's pole stands there), the head facing it
// shows the same phase and the heads of the crossing road the crossing phase.
#include <vector>

#include "platform/core/component.h"

namespace mw {

class TrafficLight;
class World;

class TrafficJunction : public Component {
 public:
  float radius = 16;  // metres, on the ground

  std::vector<TrafficLight*> heads() const;
  const std::vector<const TrafficLight*>& leaders() const { return leaders_; }
  // Hands the heads to the cycling lights among `lights` that stand at this junction.
  void take_up(const std::vector<TrafficLight*>& lights);

  void on_enable() override;
  void on_disable() override;

 private:
  void assign(TrafficLight& head);
  std::vector<const TrafficLight*> leaders_;
};

// The world's junctions and cycling lights; pairs them again whenever either comes or goes.
class TrafficNetwork {
 public:
  static TrafficNetwork& of(World& world);  // created on first use
  void add_light(TrafficLight& light);
  void remove_light(TrafficLight& light);
  void add_junction(TrafficJunction& junction);
  void remove_junction(TrafficJunction& junction);

 private:
  void pair();
  std::vector<TrafficLight*> lights_;
  std::vector<TrafficJunction*> junctions_;
};

}  // namespace mw
