// Which edges of a mesh the outline smoothing draws, and what it knows of the faces beside them.
#include "desktop/renderer_edges.h"

#include <gtest/gtest.h>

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
}  // namespace mw
