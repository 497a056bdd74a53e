#pragma once
// A living town: traffic cars and pedestrians on the town's lanes and pavements.
//
// TrafficSystem sits on one object of the town with the lanes and zebra crossings the town's
// builder lays out. What is shown (a level or free roam) carries a TrafficDensity: how many cars
// and pedestrians, the limit, the lanes the player drives and the object the player starts
// at. When a density comes into view the system places its traffic, drawn from one draw of the
// world's random source (the same seed gives the same town, step by step), and logs
// "traffic: N cars, M pedestrians"; when it goes, the traffic goes.
//
// Cars are kinematic along their lane: a car-following model (intelligent driver) towards
// whatever is nearest ahead (a car, the player, a pedestrian on its way, a stop line it may not
// pass), each physics step. At a lane's end a car picks its next lane at random, blinks towards
// it, and enters the node only when
//   - its light (the junction head at its stop line) shows green, or amber too close to stop;
//   - at a junction nobody controls (blinking amber): after a full stop at a stop sign; at give
//     way, with no car that has priority coming; with no signs, first come first served;
//   - nothing already crossing the node has a movement that crosses its own, there is room on
//     the lane it turns into, and the player is neither in the node nor coming into it (a
//     player at a give-way or stop line with no working light, where the car has priority,
//     holds it only once too close to its line to stop there).
// A car never turns into one of the player's lanes ahead of the player (a level's route), so
// the town's traffic never stands in the player's way; it follows behind. Parked cars stand at
// the kerb of lanes the player neither drives nor meets; a car behind one passes it on the
// other lane once that is clear for 100 m (no car, no player), else it waits behind.
//
// Pedestrians walk the pavements (the right of every walkable lane), turn at the ends, and
// cross at zebra crossings and at the mouths of junctions with working lights while the road
// they cross has red. They step out only when no car could not stop for them, and never while
// the player is near; cars stop for anyone on or waiting at a crossing before them.
//
// Each car and pedestrian has a kinematic body: the player's car hits them and the hooks below
// say so. A car the player hits is handed to the simulation (pushed, it rolls on and stops) and
// stands as an obstacle where it was for 20 s before it drives again elsewhere; a pedestrian
// hit falls and stays down.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bound.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/traffic/lane_graph.h"
#include "platform/traffic/traffic_bodies.h"

namespace mw {

class GameObject;
class TrafficDensity;
struct VehicleTemplate;

struct CrossingData {
  Vec3 position;
  std::string from, to;  // the road it crosses
};

// A car of the traffic, as the rules see it.
struct TrafficCarState {
  int id = 0;
  int lane = -1;
  float s = 0;      // metres along the lane
  float speed = 0;  // m/s
  int blinker = 0;  // -1 left, 1 right, 0 off (a parked car blinks both)
  bool braking = false;
  bool parked = false;  // stands at the kerb for good, hazard lights on
  float offset = 0;     // metres right of the lane's centre (left: passing a parked car)
  Vec3 position, heading;
  GameObject* object = nullptr;
};

enum class WalkState { Walking, Waiting, Crossing, Down };  // Down: hit by the player

struct PedestrianState {
  int id = 0;
  int lane = -1;  // the lane whose right pavement it walks
  float s = 0;
  int dir = 1;  // along the lane (+1) or against it
  float speed = 1.3f;
  WalkState state = WalkState::Walking;
  int crossing = -1;        // the zebra (index) or -2: a junction's mouth; -1 none
  Vec3 cross_from, cross_to;  // kerb to kerb while waiting or crossing
  float cross_t = 0;           // metres walked across
  float wait = 0;              // seconds waited at the kerb
  int next_lane = -1;
  float next_s = 0;
  Vec3 position, heading;
  float phase = 0;  // of the walk cycle
  GameObject* object = nullptr;
};

// What is ahead of a point on a lane: the nearest car (or the player) driving the same way.
struct GapAhead {
  bool found = false;
  bool player = false;
  int car_id = -1;
  float distance = 0;  // metres, back bumper of the one ahead from the point
  float speed = 0;     // m/s of the one ahead
};

class TrafficSystem : public Component {
 public:
  std::vector<LaneData> lanes;
  std::vector<CrossingData> crossings;
  float pavementOffset = 3.75f;  // from a lane's centre to the middle of the pavement at its right
  // The car-following model: wanted gap in time and at rest, comfortable acceleration, braking.
  float timeGap = 1.5f, minGap = 2.5f, accel = 1.4f, comfortBrake = 2.5f;
  float carLength = 4.6f;
  // Bodies farther than this from the player are not drawn (metres; cars, pedestrians).
  float carDrawDistance = 180, pedestrianDrawDistance = 90;
  // Bodies farther than this from the player leave the simulation (metres).
  float physicsDistance = 45;

  static TrafficSystem* of(World& world);  // the town's active one, if any

  // ---- queries for the rules and tools (indices are into cars() and pedestrians(), whose
  // order never changes while a density lasts; ids are the bodies' own, as the hooks give them)
  const LaneGraph& graph() const { return graph_; }
  const std::vector<TrafficCarState>& cars() const { return cars_; }
  const std::vector<PedestrianState>& pedestrians() const { return peds_; }
  // Pedestrians on a zebra crossing (index into `crossings`) or waiting at its kerb, within
  // `margin` metres of its middle.
  std::vector<int> pedestrians_at_crossing(int crossing, float margin = 6) const;
  // Pedestrians off the pavement (crossing anywhere, waiting at a kerb to cross, or down)
  // within `radius` metres of p: what a driver there must look out for.
  std::vector<int> pedestrians_on_road_near(Vec3 p, float radius) const;
  // The zebra crossing nearest p within `radius` metres, or -1.
  int crossing_near(Vec3 p, float radius) const;
  // Cars within `distance` metres of node `node` on lanes arriving there, whose approach has
  // priority over `from_lane` (a give-way or stop lane there) or, with from_lane -1, any.
  std::vector<int> priority_cars_approaching(int node, int from_lane, float distance = 40) const;
  // The node nearest p within `radius` where three or more roads meet, or -1.
  int junction_near(Vec3 p, float radius) const;
  // The nearest car (or the player) ahead of a point on a lane, up to `range` metres: along the
  // lane and on where the way is single (a connector's road lane, a lane's only connector).
  // The time gap of a driver there is distance / its own speed: with the player's lane and
  // distance from lane_at(), the gap the player keeps to the car ahead.
  GapAhead gap_ahead(int lane, float s, float range = 80) const;
  // The road lane under p heading along `heading` (within 3 m of its centre), with its distance.
  int lane_at(Vec3 p, Vec3 heading, float* s) const;

  // ---- hooks: the player's car hit a traffic car (its id) or a pedestrian (its id), with the
  // speed of the impact in m/s.
  HookList<int, float> on_player_hit_car;
  HookList<int, float> on_player_hit_pedestrian;

  // ---- driving the system (the density does this; tests may too)
  // Places the traffic of `density`; null clears the town.
  void populate(const TrafficDensity* density);
  void step(float dt);
  // One more car or pedestrian where a test or tool wants it (after populate). A car's next
  // connector is drawn as usual unless `next` names one; returns its index in cars().
  std::size_t add_car(int lane, float s, float speed, int next = -1);
  std::size_t add_parked_car(int lane, float s);
  std::size_t add_pedestrian(int lane, float s, int dir);
  // Sends a walking pedestrian to the kerb of a zebra crossing on its pavement, to wait for a gap.
  void send_across(std::size_t pedestrian, int crossing);
  // Staging, for the level validator's driving styles. Each returns the index of what it placed
  // (in cars() or pedestrians()), or -1, placing nothing, for a place that does not exist.
  // A car on road lane `lane`, `s` metres along it (the player's lane, ahead of it), that keeps
  // to `speed` m/s (never more than the limit allows), and once the player has hit it leaves for
  // elsewhere after a few seconds instead of standing there 20 s. -1: no such road lane, s off
  // it, or a speed below 0.
  int stage_car_ahead(int lane, float s, float speed);
  // A pedestrian that sets out across zebra `crossing` at once, whoever is near, from the kerb
  // across the road from `lane` (the pavement of the lane the other way). -1: no such crossing
  // or road lane, or the crossing is not on that road.
  int stage_pedestrian_on_crossing(int crossing, int lane);
  // A pedestrian standing in the middle of road lane `lane`, `s` metres along it, facing across
  // the road: cars stop for it; after `hold` seconds it walks on over the road to the pavement
  // of the lane the other way. -1: no such road lane, no lane the other way, s off the lane, or
  // a hold below 0.
  int stage_pedestrian_in_lane(int lane, float s, float hold);
  // Reads the shown signs onto the lanes they stand at (Lane::rule): populate does it as a
  // density comes into view, and a planner that looks at the lanes before the traffic's first
  // step (the instructor at a level's start) calls it first.
  void read_signs();
  // A road lane into `node` with priority over `from_lane` there, at least `length` metres long;
  // -1: none.
  int priority_lane(int node, int from_lane, float length) const;
  // A car on such a lane (one with nobody nearer the line, where there is one), `distance`
  // metres before the node, keeping to `speed` m/s like a staged car ahead. -1: no such node,
  // `from_lane` is no road lane into it, the node has no such lane, or a distance or speed below 0.
  int stage_priority_car(int node, int from_lane, float distance, float speed);

  void on_create() override;
  void on_disable() override;
  void fixed_update() override;

  // Internal: a body of ours was hit by the player.
  void report_hit(bool car, int id, float speed);

 private:
  struct Car {
    float factor = 0.9f;  // of the limit this driver keeps to
    int next = -1;        // the connector chosen at the end of a road lane
    bool stopped_at_line = false;
    double arrived = -1;  // when it reached the node's queue (first come, first served)
    double knocked = -1;  // when the player hit it: the simulation moves it for a while
    int passing = -1;     // the id of the parked car it is passing on the other lane
    float hold = -1;      // m/s a staged car keeps to; < 0: the limit's share as usual
    double knockedFor = 20;  // seconds it stands where a hit left it
    CarParts parts;
  };
  struct Ped {
    PedestrianParts parts;
    int light_lane = -1;   // at a junction's mouth: the lane whose light holds the road
    double red_seen = -1;  // when that light turned red while it waited
    bool was_red = false;
    float hold = 0;  // seconds a staged pedestrian still stands in the road before walking on
  };
  void spawn_cars(int count, Random& rng);
  bool free_spot(Random& rng, int* lane, float* s) const;
  void knock(bool car, int id);
  void step_knocked(std::size_t i);
  bool already_hit(bool car, int id) const;
  bool is_road_lane(int lane) const { return lane >= 0 && lane < graph_.road_lane_count; }
  bool on_lane(int lane, float s) const { return s >= 0 && s <= graph_.lanes[static_cast<std::size_t>(lane)].length(); }
  void spawn_pedestrians(int count, Random& rng);
  void clear();
  void track_player();
  void step_car(std::size_t i, float dt);
  float car_accel(std::size_t i);
  float obstacle_ahead(std::size_t i, float* lead_speed);
  float stop_before_node(std::size_t i);
  bool may_enter(std::size_t i);
  GapAhead gap_along(int lane, float s, int next, float range, int ignore = -1) const;
  bool may_pass(std::size_t i, const TrafficCarState& parked) const;
  float pass_offset(std::size_t i) const;
  const TrafficCarState* car_by_id(int id) const;
  void park_cars(int count, Random& rng);
  bool player_near_node(int node, int own_lane, float own_s) const;
  bool priority_into(int lane, int node, int from_lane, float length) const;
  bool player_gives_way(int node, int own_lane) const;
  bool allowed_lane(int lane) const;
  int choose_next(std::size_t i, int road_lane);
  void advance(std::size_t i, float ds);
  void place_car(std::size_t i);
  void step_ped(std::size_t i, float dt);
  bool ped_may_cross(std::size_t i) const;
  void ped_arrive_end(std::size_t i);
  void ped_try_zebra(std::size_t i, float s_before);
  void begin_zebra(std::size_t i, int crossing, float zs);
  void make_car(int lane, float s, float speed, float factor, Random& rng);
  void make_pedestrian(int lane, float s, int dir, Random& rng);
  void place_ped(std::size_t i);
  void lay_down(std::size_t i);
  float ped_block(std::size_t car, float range) const;
  int find_lane(Vec3 p, Vec3 flat_heading, float* s) const;
  float player_along(int lane, float* beside) const;

  LaneGraph graph_;
  std::vector<TrafficCarState> cars_;
  std::vector<Car> car_extra_;
  std::vector<PedestrianState> peds_;
  std::vector<Ped> ped_extra_;
  std::vector<std::vector<std::pair<int, float>>> zebra_on_lane_;  // per lane: (crossing, s)
  const TrafficDensity* density_ = nullptr;
  std::weak_ptr<Component> density_ref_;
  std::unique_ptr<Random> rng_;
  float limit_ = 40;  // km/h
  bool night_ = false;
  std::vector<int> route_lanes_;
  int player_progress_ = -1;  // the furthest of the route's lanes the player has reached
  bool has_player_ = false;
  Vec3 player_pos_, player_vel_, player_heading_;
  int player_lane_ = -1;
  float player_s_ = 0;
  float player_still_ = 0;  // seconds the player has stood still
  double time_ = 0;
  int next_id_ = 0;
  // The last answer of lane_at: the player's car is looked up several times a frame (the
  // traffic, its rules, the instructor) where it stands still between physics steps.
  struct LaneMemo {
    bool valid = false;
    Vec3 p, heading;
    int lane = -1;
    float s = 0;
  };
  mutable LaneMemo lane_memo_;
  // Where the player stands on each lane (along, beside) since track_player last ran, filled
  // in as the cars ask: each looks along a lane or three ahead of it every step.
  struct OnLane {
    bool known = false;
    float along = 0, beside = 0;
  };
  mutable std::vector<OnLane> player_on_lane_;
};

// How much traffic the shown level or free roam has (on an object that comes and goes with it).
class TrafficDensity : public Component {
 public:
  int cars = 20;
  int pedestrians = 30;
  int parked = 3;  // cars at the kerb of a lane, never one the player drives or meets
  float speedLimit = 40;            // km/h: cars drive at or under it
  std::vector<std::string> route;   // the player's nodes in order
  GameObject* clearOf = nullptr;    // nothing is placed near it (the player's start)
  bool night = false;               // cars drive with their lamps lit
  float clearRadius = 60;
};

// On each body of the traffic: tells the system when the player's car hits it.
class TrafficBody : public Component {
 public:
  TrafficSystem* system = nullptr;
  bool car = true;
  int id = 0;
  void on_collision_enter(const Collision& c) override;
};

}  // namespace mw
