#pragma once
// The driving instructor: an autopilot that drives the player's car through the current level
// by the rules, as a good learner would. It fastens the seat belt before the engine, signals
// before each turn of the route, comes to rest in stop zones and at red lights, keeps its lane
// and stays under the limit. It only works the controls a player has: the throttle, brake and
// steering axes and the handbrake button of the input state (an input stage after the driving
// keys), and the HUD's buttons clicked through the UI. In traffic it keeps a safe time gap to
// the car ahead, waits at a give-way or stop line until no car with priority is coming and the
// junction is clear, and stops before a zebra crossing while someone walks across it. It passes
// a parked car or a pole that stands in its lane by keeping to the left of the lane beside it,
// never over the centre line. It plans each run afresh (a retry, the
// next level) and records the rule events in their order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "run/instructor/InstructorRoute.h"
#include "state/Career.h"
#include "state/world_instance.h"

namespace mw {
class InputState;
class TrafficSystem;
class VehicleController;
class World;
}  // namespace mw
class CarStatus;

class Instructor : public mw::Component {
 public:
  // The world's one Instructor (null while there is none).
  static Instructor* of(const mw::World& w) { return game::the_one<Instructor>(w); }

  float speedMargin = 3;      // km/h under the limit
  float brakeRate = 2.5f;     // m/s², the comfortable slowing the plan allows for
  float restSeconds = 1.0f;   // at rest in a stop zone after its reward
  float crossTrackGain = 1.5f;  // 1/s: steering back towards the lane per metre beside it, at speed
  float followGap = 2.6f;     // seconds behind the car ahead (the rule asks for 2)
  float standGap = 5;         // metres to the car ahead when both stand
  float passClearance = 0.6f;  // metres kept from a parked car or pole beside the lane
  float carHalfWidth = 1.0f;
  float lineClearance = 0.35f;  // metres kept from the centre line's edge while passing, at any speed
  float lineHalfWidth = 0.25f;  // of the solid centre line as the judge sees it
  float priorityWait = 4.5f;    // seconds: a priority car nearer its junction than this is waited for
  InstructorRouteShape shape;
  bool quitWhenDone = false;
  // How it drives (the fairness check's driving styles); empty: by the book, as always.
  //   lawful:  waits-at-red (reaches every light on red and waits through it), near-stop and
  //            far-stop (comes to rest at the near or the far end of each stop zone), wobble
  //            (drifts up to 0.7 m either side of its lane), slow (half the limit), keys (every
  //            control by its key: arrows, Up and Down, Space, B, I, Q and E)
  //   offences: runs-red (through every light on red), runs-stop (through every stop zone
  //            without stopping), touches-line (one brief touch of the first solid line),
  //            speeds (15 s over the limit), no-blinker, no-belt, hits-parked-car (one glancing
  //            blow to the first parked car beside its lane), tailgates (closes up under 2 s
  //            behind a slow car staged ahead of it until fined, then drops back), hits-traffic
  //            (bumps the back of a slow car staged ahead of it), ignores-pedestrian (drives
  //            over the first zebra crossing of the route while someone staged there walks
  //            across the far lane), no-give-way (pulls out at the first give-way or stop
  //            junction without a working light before a car with priority staged there),
  //            hits-pedestrian (drives into a pedestrian staged standing in its lane ahead, which
  //            loses the run at once)
  std::string style;
  static const std::vector<std::string>& Styles();
  static bool Lawful(const std::string& style);
  // What the style should earn on this level, known once the run is planned: the fines it
  // is out for and how many (none for a lawful style), or why it does not apply here.
  struct Target {
    bool applies = true;
    std::string why;                 // when it does not apply
    std::vector<std::string> fines;  // the rule events it may be fined with
    int count = 0;
    bool fails = false;  // its fine ends the run: a lost run is what it is out for
  };
  Target target;
  float secondsOverLimit() const { return overFor_; }  // asks the application to quit a second after the results show

  // "Watch the instructor" on the pause panel (Career::watchNextRun): the next driving scene
  // gets an instructor of its own for that one run, which earns nothing (the results hand the XP
  // back to what it was).
  bool watching = false;
  std::int32_t xpAtStart = 0;
  // A watched run's XP goes back to what it was at its start (and is saved), if it changed.
  void GiveBackXp();
  // The driving scene's start: calls the instructor in when the pause panel asked for it.
  static void StartWatchedRun(mw::World& world);

  // What happened, in order: the rule events by name ("SeatBeltReward"...), and "press NAME"
  // for each HUD button it pressed.
  std::vector<std::string> events;
  float maxOffLane = 0;  // metres: the farthest the car has been from its lane's centre while driving
  const InstructorRoute& route() const { return route_; }

  void on_create() override;
  void on_destroy() override;

  // The run has been decided, won or lost.
  static bool RunOver(mw::World& world);

  // The input stage's turn: reads the car and sets this frame's controls.
  void Drive(mw::World& world);

 private:
  enum class Phase { Belt, Engine, Drive, Done };
  struct Controls {
    float throttle = 0, steer = 0;
    bool handbrake = false;
  };

  void Plan(mw::VehicleController& car);
  bool Press(const std::string& name);
  void Prepare(mw::VehicleController& car, Controls& out);
  void Steer(mw::VehicleController& car, Controls& out);
  void Pace(mw::VehicleController& car, Controls& out);
  void Signal(mw::VehicleController& car);
  float StopAhead(float speed_mps);
  float LightAhead(std::size_t i, float left, float speed_mps);
  float TargetSpeed(float speed_mps);
  // Metres right of the lane the style wants at distance s (wobble, the line touch, the hit).
  float Swerve(float s) const;
  void PlanStyle();
  void ReleaseKeys();
  void DriveByKeys(mw::InputState& in, float throttle, float steer, bool handbrake);
  float InTraffic(mw::VehicleController& car);
  void FindObstacles();
  float Aside(float s) const;
  float Lateral(float s) const;
  bool Staging() const { return style == "tailgates" || style == "hits-traffic"; }
  float StageSpot();
  float CrossingSpot(int* crossing, int* lane);
  float GiveWaySpot(int* lane);
  bool PullingOut(const mw::TrafficSystem& t, int lane, float s) const;
  void Stage(mw::TrafficSystem& t, int lane, float s);
  bool WalkerFits(float s) const;
  float WalkerSpot() const;
  void StageWalker(mw::TrafficSystem& t, int lane, float s);

  InstructorRoute route_;
  CarStatus* plannedFor_ = nullptr;
  Phase phase_ = Phase::Belt;
  std::size_t segment_ = 0;
  float s_ = 0;
  float sinceClick_ = 10;
  float restedFor_ = 0;
  float doneFor_ = 0;
  std::vector<bool> stopDone_;
  std::vector<bool> sawRed_;
  float overFor_ = 0;        // seconds above the limit (speeds)
  bool speedFined_ = false;
  float touchAt_ = -1;       // where the line touch or the hit begins along the lane; < 0: none
  float touchBy_ = 0;        // how far it swerves, metres right (negative: left)
  float touchLength_ = 0;
  float throttleShare_ = 0;
  std::vector<int> keysDown_;  // keys pressed last frame, let go this one
  struct Obstacle {
    float at = 0, halfLength = 0;
    float edge = 0;  // its near side, metres right of the lane's centre
  };
  std::vector<Obstacle> obstacles_;
  float stageAt_ = -1;  // where along the route a slow car is staged ahead; < 0: none
  int stagedId_ = -1;   // that car's id, once staged
  bool stagedDone_ = false;  // its fine earned: driven lawfully from then on
  int stageCrossing_ = -1, stageLane_ = -1;  // ignores-pedestrian: the zebra and the lane over it
};
