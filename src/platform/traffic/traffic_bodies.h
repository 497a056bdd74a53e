#pragma once
// What the traffic looks like: a car is one of the catalogue's low-poly bodies in its own colour
// with wheels, brake lamps and blinkers; a pedestrian a few boxes (legs that swing as it walks,
// a coat, a head, a hat). Each stands on a kinematic body the player's car can hit.
#include "platform/core/math.h"

namespace mw {

class GameObject;
class MeshRenderer;
class Random;
class TrafficSystem;
class World;

struct CarParts {
  GameObject* root = nullptr;
  GameObject* body = nullptr;   // the collider's object
  GameObject* model = nullptr;  // what is drawn (hidden far from the player)
  MeshRenderer* brake = nullptr;
  MeshRenderer* head_lamps = nullptr;
  MeshRenderer* blink_left = nullptr;
  MeshRenderer* blink_right = nullptr;
  float lift = 0;  // of the body's origin over the road
};

struct PedestrianParts {
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* model = nullptr;
  GameObject* leg_left = nullptr;
  GameObject* leg_right = nullptr;
};

CarParts build_car_body(World& world, TrafficSystem& system, int id, Random& rng);
// Places the car and lights its lamps (blinker -1 left, 1 right, 2 both: hazard lights),
// blinking on game time.
// With `night` the head lamps glow and the brake lamps show dimly as tail lamps.
void pose_car_body(CarParts& parts, Vec3 position, Quat rotation, bool braking, int blinker, double time, bool night = false);
// Far from the player a body is not drawn (show_body), and farther still it leaves the
// simulation (physical_body): nothing but the player's car meets it.
void show_body(GameObject* model, bool shown);
void physical_body(GameObject* root, GameObject* body, bool on);

PedestrianParts build_pedestrian_body(World& world, TrafficSystem& system, int id, Random& rng);
// `phase` in radians of the walk cycle; a pedestrian standing still keeps its legs together.
void pose_pedestrian_body(PedestrianParts& parts, Vec3 position, Vec3 heading, float phase, bool moving);

}  // namespace mw
