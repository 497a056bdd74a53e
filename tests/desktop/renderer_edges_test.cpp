// Which edges of a mesh the outline smoothing draws, and what it knows of the faces beside them.
#include "desktop/renderer_edges.h"

#include <gtest/gtest.h>

#include <limits>

namespace mw {
namespace {

// A unit box with a vertex set per face, as the renderer builds it: faces meet by position.
void add_face(std::vector<Vec3>& p, std::vector<std::uint32_t>& idx, Vec3 c, Vec3 u, Vec3 v) {
  const auto base = static_cast<std::uint32_t>(p.size());
  for (auto [s, t] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) p.push_back(c + u * (0.5f * s) + v * (0.5f * t));
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

struct Mesh {
  std::vector<Vec3> p;
  std::vector<std::uint32_t> idx;
};

Mesh box() {
  Mesh m;
  const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  add_face(m.p, m.idx, x * 0.5f, z * -1.0f, y);
  add_face(m.p, m.idx, x * -0.5f, z, y);
  add_face(m.p, m.idx, y * 0.5f, x, z * -1.0f);
  add_face(m.p, m.idx, y * -0.5f, x, z);
  add_face(m.p, m.idx, z * 0.5f, x, y);
  add_face(m.p, m.idx, z * -0.5f, x * -1.0f, y);
  return m;
}

Mesh square() {
  Mesh m;
  add_face(m.p, m.idx, {}, {1, 0, 0}, {0, 0, -1});
  return m;
}

// Two triangles folded along their shared edge, or lying flat.
Mesh hinge(float fold) {
  return {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {-1, fold, 0}}, {0, 1, 2, 1, 0, 3}};
}

Vec3 face_normal(const MeshEdge& e, Vec3 corner, float wind) { return Vec3::cross(e.b - e.a, corner - e.a) * wind; }

TEST(MeshEdges, KeepsCreasesAndBordersOnly) {
  struct Case {
    const char* what;
    Mesh mesh;
    std::size_t edges, borders;
  } cases[] = {
      {"a box: its twelve corners, no face diagonals", box(), 12, 0},
      {"a flat square: its border, not the diagonal", square(), 4, 4},
      {"two flat triangles: the shared edge never shows", hinge(0), 4, 4},
      {"two folded triangles: the fold shows", hinge(0.5f), 5, 4},
  };
  for (const auto& c : cases) {
    const auto edges = mesh_edges(c.mesh.p, c.mesh.idx);
    EXPECT_EQ(edges.size(), c.edges) << c.what;
    std::size_t borders = 0;
    for (const auto& e : edges) borders += e.wind2 == 0 ? 1 : 0;
    EXPECT_EQ(borders, c.borders) << c.what;
  }
}

// The outline test in the shader turns on each face's outward normal: on a box the two faces
// at an edge must point away from the box's middle, the one way round the winding gives.
TEST(MeshEdges, FacesBesideAnEdgeFaceOutwards) {
  const Mesh m = box();
  for (const auto& e : mesh_edges(m.p, m.idx)) {
    const Vec3 mid = (e.a + e.b) * 0.5f;
    ASSERT_NE(e.wind2, 0);
    const Vec3 n1 = face_normal(e, e.corner1, e.wind1), n2 = face_normal(e, e.corner2, e.wind2);
    EXPECT_GT(Vec3::dot(n1, mid), 0);
    EXPECT_GT(Vec3::dot(n2, mid), 0);
    EXPECT_LT(Vec3::dot(n1.normalized(), n2.normalized()), 0.5f) << "two different faces";
  }
}

}  // namespace
// The strips one frame draws: the edges between a face turned to the eye and one turned away,
// every border, none past the distance. A box seen square on from the front shows the four
// edges round that face; seen from a corner, the six round its silhouette.
TEST(MeshEdges, OutlineStripsAreTheEdgesBetweenFacesTurnedToAndAwayFromTheEye) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Mesh mesh;
    Vec3 eye;
    float max_dist;
    std::size_t strips;
  } cases[] = {
      {"a box square on", box(), {0, 0, 5}, inf, 4},
      {"a box from a corner", box(), {5, 5, 5}, inf, 6},
      {"a box from inside: every face turned away", box(), {0, 0, 0}, inf, 0},
      {"a square from either side: its border", square(), {0, -3, 0}, inf, 4},
      {"a box farther than the cut", box(), {0, 0, 5}, 4, 0},
  };
  for (const auto& c : cases) {
    std::vector<EdgeSides> sides;
    for (const auto& e : mesh_edges(c.mesh.p, c.mesh.idx)) sides.push_back(edge_sides(e));
    std::vector<std::uint32_t> idx;
    outline_strips(sides, c.eye, c.max_dist, idx);
    ASSERT_EQ(idx.size() % 6, 0u) << c.what;
    EXPECT_EQ(idx.size() / 6, c.strips) << c.what;
    for (std::size_t i = 0; i < idx.size(); i += 6) {
      const std::uint32_t base = idx[i];
      EXPECT_EQ(base % 4, 0u) << c.what << ": a strip starts at its edge's first corner";
      EXPECT_LT(base / 4, sides.size()) << c.what;
    }
  }
}

// The outline is the same whether the eye is taken into a mesh's frame or the mesh out into
// the world, for a placement that stretches and mirrors it too.
TEST(MeshEdges, OutlineStripsDoNotDependOnTheFrame) {
  const Mesh m = box();
  const auto edges = mesh_edges(m.p, m.idx);
  const Vec3 scale{2, -0.5f, 3};  // mirrored in y
  const Vec3 shift{10, 1, -4};
  std::vector<EdgeSides> local, placed;
  for (const auto& e : edges) {
    local.push_back(edge_sides(e));
    auto put = [&](Vec3 p) { return Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z} + shift; };
    const MeshEdge w{put(e.a), put(e.b), put(e.corner1), e.wind1, put(e.corner2), e.wind2};
    placed.push_back(edge_sides(w));
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec3 eye : {Vec3{4, 3, 9}, Vec3{-7, 0.2f, -2}, Vec3{10.5f, 8, -4}}) {
    const Vec3 d = eye - shift;
    const Vec3 in_frame{d.x / scale.x, d.y / scale.y, d.z / scale.z};
    std::vector<std::uint32_t> a, b;
    outline_strips(local, in_frame, inf, a);
    outline_strips(placed, eye, inf, b);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.empty());
  }
}

}  // namespace mw
