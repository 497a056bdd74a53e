/*
 * Turns a list of directed roads into a graph of drivable lanes, and answers where a distance
 * along a lane lies, which way it heads and where a point projects onto it. build() fills `lanes`
 * with road lanes first, then calls connect() to append curves between them, linked through `next`
 * as road lane, connector, road lane. Lanes refer to each other by index, so the order of `lanes`
 * must not change after building. The lane queries rest on `at`, the running distances that
 * measure() derives from `points`.
 */
#include "platform/traffic/lane_graph.h"

#include <algorithm>
#include <cmath>

namespace mw {

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Points closer than 1e-5 on the ground give +z instead of a division by almost zero, so callers
// get a unit vector even from doubled points.
Vec3 unit_flat(Vec3 v) {
  v = flat(v);
  const float l = v.length();
  return l > 1e-5f ? v / l : Vec3{0, 0, 1};
}

// Must run again whenever `points` changes: the queries index `at` and `points` side by side.
// Distances include height, so a slope counts at its full length.
void measure(Lane& lane) {
  lane.at.clear();
  for (std::size_t i = 0; i < lane.points.size(); ++i)
    lane.at.push_back(i == 0 ? 0 : lane.at.back() + Vec3::distance(lane.points[i], lane.points[i - 1]));
}

LaneTurn turn_between(Vec3 h_in, Vec3 h_out) {
  const float dot = Vec3::dot(h_in, h_out);
  // 0.7 is the cosine of about 45 degrees: headings within that angle count as straight on, and
  // those within it of the reverse as turning back.
  if (dot > 0.7f) return LaneTurn::Straight;
  if (dot < -0.7f) return LaneTurn::Back;
  // the right of (x, z) is (z, -x): turning towards it the cross product is negative
  const float cross = h_in.x * h_out.z - h_in.z * h_out.x;
  return cross < 0 ? LaneTurn::Right : LaneTurn::Left;
}

}  // namespace

Vec3 flat_right(Vec3 h) { return {h.z, 0, -h.x}; }

Vec3 Lane::point_at(float s) const {
  if (points.empty()) return {};
  if (points.size() == 1) return points[0];
  if (s <= 0) return points[0] + heading_at(0) * s;
  if (s >= length()) return points.back() + heading_at(length()) * (s - length());
  // For s strictly inside the lane this finds the first point beyond s, so i is at least 1 and in
  // range. With `at` = {0, 10, 25} and s = 16, i is 2 and t is (16 - 10) / 15 = 0.4.
  auto it = std::upper_bound(at.begin(), at.end(), s);
  const auto i = static_cast<std::size_t>(it - at.begin());
  const float t = (s - at[i - 1]) / std::max(1e-5f, at[i] - at[i - 1]);
  return Vec3::lerp(points[i - 1], points[i], t);
}

Vec3 Lane::heading_at(float s) const {
  if (points.size() < 2) return {0, 0, 1};
  // Stopping just short of the end makes s = length(), or a huge s, pick the last segment. The
  // clamp on i below still holds the index in range where rounding swallows the 1e-4.
  auto it = std::upper_bound(at.begin(), at.end(), std::clamp(s, 0.0f, length() - 1e-4f));
  auto i = static_cast<std::size_t>(std::clamp<long>(it - at.begin(), 1, static_cast<long>(points.size()) - 1));
  return unit_flat(points[i] - points[i - 1]);
}

// Nearness is judged on the ground plane, but the result is in the lane's own distances, height
// included. Beyond an end, t stays at 0 or 1 and `beside` keeps only the sideways part. A lane
// under two points gives 0 for both.
float Lane::project(Vec3 p, float* beside) const {
  float best = 1e30f, best_s = 0, best_side = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 a = flat(points[i]), ab = flat(points[i + 1]) - a;
    const float len2 = std::max(1e-6f, Vec3::dot(ab, ab));
    const float t = std::clamp(Vec3::dot(flat(p) - a, ab) / len2, 0.0f, 1.0f);
    const Vec3 q = a + ab * t;
    const float d = Vec3::distance(flat(p), q);
    if (d < best) {
      best = d;
      best_s = at[i] + t * (at[i + 1] - at[i]);
      best_side = Vec3::dot(flat(p) - q, flat_right(unit_flat(ab)));
    }
  }
  if (beside) *beside = best_side;
  return best_s;
}

int LaneGraph::node(const std::string& name) const {
  auto it = std::find(nodes.begin(), nodes.end(), name);
  return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

int LaneGraph::road_lane(int from, int to) const {
  // Connectors are left out, and the first of several parallel lanes wins.
  for (int i = 0; i < road_lane_count; ++i)
    if (lanes[static_cast<std::size_t>(i)].from_node == from && lanes[static_cast<std::size_t>(i)].to_node == to) return i;
  return -1;
}

void LaneGraph::build(const std::vector<LaneData>& roads) {
  lanes.clear();
  nodes.clear();
  auto node_of = [&](const std::string& name) {
    int n = node(name);
    if (n >= 0) return n;
    nodes.push_back(name);
    return static_cast<int>(nodes.size()) - 1;
  };
  for (const auto& r : roads) {
    // Skipped before node_of(), so a road too short to have a heading adds no node either.
    if (r.points.size() < 2) continue;
    Lane lane;
    lane.points = r.points;
    lane.from_node = node_of(r.from);
    lane.to_node = node_of(r.to);
    lane.light = r.light;
    lane.walkable = r.walkable;
    measure(lane);
    lanes.push_back(std::move(lane));
  }
  // Fixed before connect() starts appending, since the loops below must run over road lanes alone.
  road_lane_count = static_cast<int>(lanes.size());
  // a node's centre: the middle of the ends of the lanes that meet there
  node_positions.assign(nodes.size(), Vec3{});
  // Lane ends per node, arriving and leaving alike: the end of one two-way road counts 2, which is
  // why more than 2 rules out turning back below.
  std::vector<int> count(nodes.size(), 0);
  for (const auto& l : lanes) {
    node_positions[static_cast<std::size_t>(l.to_node)] += l.points.back();
    node_positions[static_cast<std::size_t>(l.from_node)] += l.points.front();
    count[static_cast<std::size_t>(l.to_node)]++;
    count[static_cast<std::size_t>(l.from_node)]++;
  }
  for (std::size_t n = 0; n < nodes.size(); ++n)
    if (count[n]) node_positions[n] = node_positions[n] / static_cast<float>(count[n]);
  for (int in = 0; in < road_lane_count; ++in) {
    int outs = 0;
    for (int out = 0; out < road_lane_count; ++out) {
      const auto& a = lanes[static_cast<std::size_t>(in)];
      const auto& b = lanes[static_cast<std::size_t>(out)];
      if (b.from_node != a.to_node) continue;
      // turning back is for dead ends only
      if (b.to_node == a.from_node && count[static_cast<std::size_t>(a.to_node)] > 2) continue;
      connect(in, out);
      ++outs;
    }
    (void)outs;
  }
}

// A cubic curve from the end of `in` to the start of `out`, its handles along both lanes.
void LaneGraph::connect(int in, int out) {
  const Lane& a = lanes[static_cast<std::size_t>(in)];
  const Lane& b = lanes[static_cast<std::size_t>(out)];
  const Vec3 p0 = a.points.back(), p3 = b.points.front();
  const Vec3 h0 = a.heading_at(a.length()), h3 = b.heading_at(0);
  Lane c;
  c.connector = true;
  c.in_lane = in;
  c.out_lane = out;
  c.from_node = c.to_node = a.to_node;
  c.turn = turn_between(h0, h3);
  const float chord = Vec3::distance(flat(p0), flat(p3));
  // A turn back between parallel lanes reaches 3/4 of the handle past their ends: lanes 6 m apart
  // get a handle of 5 and swing out 3.75 m. The added 1 keeps a curve even when the ends coincide.
  const float handle = c.turn == LaneTurn::Back ? chord * 2 / 3 + 1 : chord * 0.4f;
  const Vec3 p1 = p0 + h0 * handle, p2 = p3 - h3 * handle;
  const int steps = c.turn == LaneTurn::Straight ? 2 : 10;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps), u = 1 - t;
    c.points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
  }
  measure(c);
  const int index = static_cast<int>(lanes.size());
  // May reallocate `lanes`, so `a` and `b` must not be used from here on.
  lanes.push_back(std::move(c));
  lanes[static_cast<std::size_t>(in)].next.push_back(index);
  lanes[static_cast<std::size_t>(index)].next.push_back(out);
}

// True means the two paths get in each other's way. Both arguments must be connectors, as the
// headings are looked up through in_lane.
bool LaneGraph::conflict(int ca, int cb) const {
  if (ca == cb) return false;
  const Lane& a = lanes[static_cast<std::size_t>(ca)];
  const Lane& b = lanes[static_cast<std::size_t>(cb)];
  if (a.to_node != b.to_node) return false;
  if (a.in_lane == b.in_lane) return false;  // one after the other from the same lane
  if (a.out_lane == b.out_lane) return true;  // merging
  if (a.turn == LaneTurn::Right && b.turn == LaneTurn::Right) return false;
  const Vec3 ha = lanes[static_cast<std::size_t>(a.in_lane)].heading_at(1e9f);
  const Vec3 hb = lanes[static_cast<std::size_t>(b.in_lane)].heading_at(1e9f);
  const bool opposite = Vec3::dot(ha, hb) < -0.7f;
  const bool turns_across = a.turn == LaneTurn::Left || b.turn == LaneTurn::Left || a.turn == LaneTurn::Back ||
                            b.turn == LaneTurn::Back;
  // Oncoming movements pass each other unless one turns left or back; from other directions they
  // clash.
  return !(opposite && !turns_across);
}

}  // namespace mw
