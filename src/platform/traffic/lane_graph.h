#pragma once
// The lanes traffic drives: one per direction of each road (from where it leaves a node to its
// stop line, corner or turning place, as the town's builder lays them), and a connector across
// each node from every lane that arrives there to every lane that leaves it (a curve from one
// lane's end to the other's start; at a dead end the turn back). Distances run along a lane
// from its start, in metres; points lie on the road, its height included.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mw {

class TrafficLight;

enum class LaneTurn { Straight, Left, Right, Back };

// What a car arriving at a lane's end obeys there (the signs of the shown level, or the lights).
enum class LaneRule { None, Priority, GiveWay, Stop };

struct Lane {
  std::vector<Vec3> points;
  std::vector<float> at;  // distance of each point
  int from_node = -1, to_node = -1;
  bool connector = false;
  int in_lane = -1, out_lane = -1;  // a connector's road lanes
  LaneTurn turn = LaneTurn::Straight;
  std::vector<int> next;  // lanes that may follow this one
  TrafficLight* light = nullptr;  // the head at a road lane's end
  LaneRule rule = LaneRule::None;
  bool walkable = true;  // a pavement runs on its right

  float length() const { return at.empty() ? 0 : at.back(); }
  // Past either end the lane goes on straight along its end's heading.
  Vec3 point_at(float s) const;
  Vec3 heading_at(float s) const;  // on the ground, unit
  // Distance along the lane of the point nearest p and how far p lies beside it (right +).
  float project(Vec3 p, float* beside) const;
};

struct LaneData {
  std::string from, to;
  std::vector<Vec3> points;
  TrafficLight* light = nullptr;
  bool walkable = true;
};

class LaneGraph {
 public:
  void build(const std::vector<LaneData>& roads);

  std::vector<Lane> lanes;
  std::vector<std::string> nodes;
  std::vector<Vec3> node_positions;  // where a node's lanes meet (their ends' middle)
  int road_lane_count = 0;  // road lanes come first, connectors after them

  int node(const std::string& name) const;  // -1: unknown
  int road_lane(int from, int to) const;    // -1: none
  // Whether two movements across one node can share it at once.
  bool conflict(int connector_a, int connector_b) const;

 private:
  void connect(int in, int out);
};

Vec3 flat_right(Vec3 heading);

}  // namespace mw
