#pragma once
// The instructor's plan of one level, read from the level's own objects: the lane it drives
// (from the start marker through the checkpoints in their order, each corner rounded), where it
// must come to rest (stop zones, traffic lights' stop lines), where each blinker is on, and
// how fast it may go. Distances are along the lane, in metres from the start marker.
#include <vector>

#include "platform/core/math.h"
#include "state/MConstants.h"

class Level;
class StopZone;
class RuleTrafficLight;

struct InstructorRoute {
  using Turn = TurnStatusTypes::Turn;

  struct Corner {
    float from = 0, to = 0;  // the arc
    Turn side = Turn::right;
    float speed = 15;   // km/h through it
    bool bend = false;  // a bend of the road, not a turn at a junction
  };
  struct Stop {
    float at = 0;  // where the car's centre comes to rest
    StopZone* zone = nullptr;
    RuleTrafficLight* light = nullptr;  // set: a stop only while it is not green
    float half = 0;          // a zone's half depth along the lane
    float zoneBefore = -1;   // a light's: where a stop zone just before it begins; < 0: none
  };
  struct Signal {
    float from = 0, to = 0;  // the blinker of `side` is on in between
    Turn side = Turn::right;
  };

  std::vector<mw::Vec3> points;  // the lane, on the ground
  std::vector<float> at;         // distance of each point
  std::vector<Corner> corners;
  std::vector<Stop> stops;        // in order along the lane
  std::vector<Signal> signals;    // in order along the lane
  std::vector<mw::Vec3> checkpoints;  // the route's points as the level places them
  float speedLimit = 0;
  float timeLimit = 0;

  float length() const { return at.empty() ? 0 : at.back(); }
  mw::Vec3 point_at(float s) const;
  // Where the lane passes nearest to p, searching forward from segment `*segment`.
  float project(mw::Vec3 p, std::size_t* segment) const;
  // How far p lies right of the lane (negative: left) abreast of distance s.
  float beside(mw::Vec3 p, float s) const;
  // Distance along the lane of p and how far p lies beside it.
  float locate(mw::Vec3 p, float* beside = nullptr) const;
};

struct InstructorRouteShape {
  float laneOffset = 2.25f;   // the lane's centre right of the road's
  float rightTurnRadius = 6;  // inside the kerb's corner of a crossing
  float leftTurnRadius = 10;
  float rightTurnSpeed = 14, leftTurnSpeed = 17;  // km/h
  float signalAhead = 35;     // metres of blinker before a corner
  float bendLateral = 2.2f;   // m/s² of sideways pull through a bend of the road, kind on snow
  float carHalfLength = 2.4f;
};

// The plan of `level` for a car standing on its start marker; its checkpoints are followed from
// the active one along their next points to the finish.
InstructorRoute plan_route(Level& level, const InstructorRouteShape& shape);
