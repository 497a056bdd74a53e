// The lanes the town's builder writes into data/scenes/town.json, as the traffic reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/traffic/lane_graph.h"

namespace mw {
namespace {

// Reads the town scene's JSON and checks its road network as data, without running a simulation.
// The file is parsed once into a static that lives for the whole run, so the pointers handed out
// by the child lookup stay valid. One test walks the built graph for reachability and smooth
// turns; the other checks the crossings against the lanes and each level's traffic settings
// against the same graph.
const nlohmann::json& town_templates() {
  static const nlohmann::json templates = [] {
    std::ifstream in(std::string(MARROWIND_SOURCE_DIR) + "/data/scenes/town.json");
    return nlohmann::json::parse(in)["templates"];
  }();
  return templates;
}

// Null when the object has no children or none with that name; the result points into the passed
// JSON and is valid only as long as it is.
const nlohmann::json* child(const nlohmann::json& o, const std::string& name) {
  if (!o.contains("children")) return nullptr;
  for (const auto& c : o["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

struct Town {
  LaneGraph graph;
  std::vector<Vec3> crossings;
};

Town read_town() {
  Town t;
  const auto* traffic = child(town_templates()["Town"], "Traffic");
  // An empty town comes back here, which the assertions at the top of both tests turn into a
  // failure.
  if (!traffic) return t;
  const auto& sys = (*traffic)["components"]["TrafficSystem"];
  std::vector<LaneData> lanes;
  for (const auto& l : sys["lanes"]) {
    LaneData d{l["from"], l["to"], {}, nullptr, l.value("walkable", true)};
    for (const auto& p : l["points"]) d.points.push_back({p[0], p[1], p[2]});
    lanes.push_back(d);
  }
  for (const auto& c : sys["crossings"]) t.crossings.push_back({c["position"][0], c["position"][1], c["position"][2]});
  t.graph.build(lanes);
  return t;
}

TEST(TownLanes, EveryLaneLeadsEverywhereByGentleCurves) {
  const Town town = read_town();
  const auto& g = town.graph;
  ASSERT_GT(g.road_lane_count, 30) << "the town's Traffic object and its lanes";
  for (int i = 0; i < g.road_lane_count; ++i) {
    // from any lane a car can reach every other: nobody is caught in a corner of the town
    std::set<int> seen{i};
    std::vector<int> todo{i};
    while (!todo.empty()) {
      const int l = todo.back();
      todo.pop_back();
      // Only a lane newly added to the set is queued, so the walk ends even though the lanes form
      // loops.
      for (int n : g.lanes[static_cast<std::size_t>(l)].next)
        if (seen.insert(n).second) todo.push_back(n);
    }
    int roads = 0;
    // Road lanes come first in the array and connectors after them, so connectors are walked
    // through but not counted.
    for (int l : seen) roads += l < g.road_lane_count;
    EXPECT_EQ(roads, g.road_lane_count) << g.nodes[static_cast<std::size_t>(g.lanes[static_cast<std::size_t>(i)].from_node)]
                                        << " to " << g.nodes[static_cast<std::size_t>(g.lanes[static_cast<std::size_t>(i)].to_node)];
  }
  for (std::size_t c = static_cast<std::size_t>(g.road_lane_count); c < g.lanes.size(); ++c) {
    const Lane& l = g.lanes[c];
    EXPECT_LT(l.length(), 40) << "a turn across node " << g.nodes[static_cast<std::size_t>(l.to_node)];
    for (std::size_t k = 2; k < l.points.size(); ++k) {
      const Vec3 a = l.points[k - 1] - l.points[k - 2], b = l.points[k] - l.points[k - 1];
      // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. Segments
      // (1,0,0) then (1,0,1) give 0.707, a 45 degree kink, which fails.
      const float turn = std::acos(std::clamp(Vec3::dot(a, b) / (a.length() * b.length()), -1.0f, 1.0f)) * kRadToDeg;
      EXPECT_LT(turn, 35) << "a kink in the turn across node " << g.nodes[static_cast<std::size_t>(l.to_node)];
    }
  }
}

TEST(TownLanes, CrossingsLieAcrossARoadAndLevelsDriveOnLanes) {
  const Town town = read_town();
  const auto& g = town.graph;
  ASSERT_FALSE(town.crossings.empty());
  for (const Vec3& c : town.crossings) {
    int lanes_under = 0;
    for (int i = 0; i < g.road_lane_count; ++i) {
      float beside = 0;
      const float s = g.lanes[static_cast<std::size_t>(i)].project(c, &beside);
      // Lanes 2.25 to either side of the crossing both count, as the offset's sign is dropped.
      lanes_under += std::abs(beside) < 4 && s > 0 && s < g.lanes[static_cast<std::size_t>(i)].length();
    }
    EXPECT_EQ(lanes_under, 2) << "a crossing at " << c.x << ", " << c.z;
  }
  // each level says how much traffic it has and drives lanes the traffic knows
  for (int n = 1; town_templates().contains("Level" + std::to_string(n)); ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    const auto* traffic = child(town_templates()["Level" + std::to_string(n)], "Traffic");
    ASSERT_TRUE(traffic);
    const auto& d = (*traffic)["components"]["TrafficDensity"];
    EXPECT_GE(d["cars"].get<int>(), 20);
    EXPECT_GE(d["pedestrians"].get<int>(), 30);
    const auto route = d["route"].get<std::vector<std::string>>();
    // Written as i + 1 because size() - 1 would wrap on an empty route; three names check two
    // lanes.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) EXPECT_GE(g.road_lane(g.node(route[i]), g.node(route[i + 1])), 0);
  }
}

}  // namespace
}  // namespace mw
