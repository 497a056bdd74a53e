/*
 * Finds the edges of a triangle mesh that can show as lines, then picks the ones on the outline
 * for a given eye. mesh_edges pairs up the faces at each edge by rounded corner positions,
 * edge_sides reduces an edge to its middle and two normals, and outline_strips tests those and
 * writes triangle indices. The edges must stay in one order through all three, because a strip is
 * found only by its edge's place in the list.
 */
#include "desktop/renderer_edges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace mw {

namespace {

using Key = std::tuple<long, long, long>;

// Corners closer than a tenth of a millimetre are one corner.
Key key_of(Vec3 p) {
  auto q = [](float v) { return std::lround(static_cast<double>(v) * 1e4); };
  return {q(p.x), q(p.y), q(p.z)};
}

struct EdgeFaces {
  MeshEdge edge;
  Vec3 first_normal;
  int faces = 0;
  bool creased = false;  // two faces at an angle, or more than two
};

}  // namespace

std::vector<MeshEdge> mesh_edges(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& idx) {
  std::map<std::pair<Key, Key>, EdgeFaces> edges;
  std::vector<std::pair<Key, Key>> order;  // first seen first: the result does not depend on the map's order
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 p[3] = {positions[idx[t]], positions[idx[t + 1]], positions[idx[t + 2]]};
    const Vec3 cross = Vec3::cross(p[1] - p[0], p[2] - p[0]);
    if (cross.length() < 1e-12f) continue;  // a sliver that covers no pixels
    const Vec3 n = cross.normalized();
    for (int k = 0; k < 3; ++k) {
      Vec3 a = p[k], b = p[(k + 1) % 3];
      const Vec3 corner = p[(k + 2) % 3];
      Key ka = key_of(a), kb = key_of(b);
      if (ka == kb) continue;
      float wind = 1;
      // The smaller key goes first, so both faces reach the same map entry whichever way they run
      // along the edge; wind remembers that the ends were swapped.
      if (kb < ka) std::swap(ka, kb), std::swap(a, b), wind = -1;
      auto [it, fresh] = edges.try_emplace({ka, kb});
      EdgeFaces& e = it->second;
      if (fresh) {
        e.edge = {a, b, corner, wind, {}, 0};
        e.first_normal = n;
        order.push_back(it->first);
      } else {
        // A dot product below 0.999 means the faces meet at more than about 2.6 degrees. A third
        // face counts as a crease at any angle.
        if (Vec3::dot(e.first_normal, n) < 0.999f || e.faces >= 2) e.creased = true;
        if (e.faces == 1) e.edge.corner2 = corner, e.edge.wind2 = wind;
      }
      ++e.faces;
    }
  }
  std::vector<MeshEdge> out;
  for (const auto& k : order) {
    const EdgeFaces& e = edges[k];
    if (e.faces == 1 || e.creased) out.push_back(e.edge);
  }
  return out;
}

EdgeSides edge_sides(const MeshEdge& e) {
  auto normal = [&](Vec3 corner, float wind) { return Vec3::cross(e.b - e.a, corner - e.a) * wind; };
  return {(e.a + e.b) * 0.5f, normal(e.corner1, e.wind1), e.wind2 == 0 ? Vec3{} : normal(e.corner2, e.wind2)};
}

void outline_strips(const std::vector<EdgeSides>& edges, Vec3 eye, float max_dist, std::vector<std::uint32_t>& out) {
  const float max_d2 = max_dist * max_dist;
  std::uint32_t base = 0;
  for (const EdgeSides& e : edges) {
    const Vec3 to = eye - e.mid;
    const bool border = e.n2.x == 0 && e.n2.y == 0 && e.n2.z == 0;
    const bool shows = border || (Vec3::dot(e.n1, to) > 0) != (Vec3::dot(e.n2, to) > 0);
    if (shows && Vec3::dot(to, to) <= max_d2)
      out.insert(out.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    // Skipped edges advance the base too: edge 2 has corners 8 to 11 whether or not edges 0 and 1
    // were drawn.
    base += 4;
  }
}

}  // namespace mw
