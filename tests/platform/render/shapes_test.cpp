#include "platform/render/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace mw {
namespace {

Vec3 normal_of(const MeshData& m, std::size_t tri) {
  Vec3 a = m.vertices[m.indices[tri]], b = m.vertices[m.indices[tri + 1]], c = m.vertices[m.indices[tri + 2]];
  return Vec3::cross(b - a, c - a).normalized();
}

Vec3 centre_of(const MeshData& m, std::size_t tri) {
  return (m.vertices[m.indices[tri]] + m.vertices[m.indices[tri + 1]] + m.vertices[m.indices[tri + 2]]) * (1.0f / 3);
}

// The renderer lights a face by its winding: every face of these solids must turn outwards,
// the fronts (facing +z) at the front and the backs at the back.
TEST(Shapes, EveryFaceTurnsOutOfItsSolid) {
  struct Case {
    const char* name;
    MeshData mesh;
    float depth;
    bool convex;  // about the origin: each side face turns away from it too
  };
  const Case cases[] = {
      {"octagon", polygon_plate(8, 0.45f, 0.03f, 22.5f), 0.03f, true},
      {"triangle", polygon_plate(3, 0.5f, 0.02f, 180), 0.02f, true},
      {"ring", ring_plate(24, 0.3f, 0.4f, 0.01f), 0.01f, false},
      {"legend", text_mesh("STOP 40", 0.2f, 0.01f), 0.01f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh.indices.empty());
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
    int fronts = 0, backs = 0;
    for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
      const Vec3 n = normal_of(c.mesh, t), at = centre_of(c.mesh, t);
      if (n.z > 0.99f) {
        EXPECT_NEAR(at.z, c.depth / 2, 1e-5f);
        ++fronts;
      } else if (n.z < -0.99f) {
        EXPECT_NEAR(at.z, -c.depth / 2, 1e-5f);
        ++backs;
      } else {
        EXPECT_NEAR(n.z, 0, 1e-5f) << "a side face stands upright";
        if (c.convex) {
          EXPECT_GT(n.x * at.x + n.y * at.y, 0) << "a side face turns away from the middle";
        }
      }
    }
    EXPECT_EQ(fronts, backs);
    EXPECT_GT(fronts, 0);
  }
  // The ring's band: nothing inside the inner circle or past the outer one.
  for (const Vec3& v : ring_plate(24, 0.3f, 0.4f, 0.01f).vertices) {
    EXPECT_GT(std::hypot(v.x, v.y), 0.3f - 1e-4f);
    EXPECT_LT(std::hypot(v.x, v.y), 0.4f + 1e-4f);
  }
}

struct Bounds {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  explicit Bounds(const std::vector<Vec3>& vs, const std::function<bool(Vec3)>& keep = [](Vec3) { return true; }) {
    for (Vec3 v : vs) {
      if (!keep(v)) continue;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
  }
};

// A legend is centred, as tall and wide as asked, and reads left to right seen from the front
// (looking along -z the reader's left is +x): the first letter lies on the +x half.
TEST(Shapes, TextIsCentredAndReadsFromTheFront) {
  struct Case {
    const char* text;
    float height;
  };
  for (const Case& c : {Case{"40", 0.26f}, Case{"STOP", 0.2f}, Case{"50", 0.3f}}) {
    SCOPED_TRACE(c.text);
    const MeshData m = text_mesh(c.text, c.height, 0.01f);
    const Bounds b(m.vertices);
    const float w = text_width(c.text, c.height);
    EXPECT_NEAR(b.lo.x, -w / 2, 1e-4f);
    EXPECT_NEAR(b.hi.x, w / 2, 1e-4f);
    EXPECT_NEAR(b.lo.y, -c.height / 2, 1e-4f);
    EXPECT_NEAR(b.hi.y, c.height / 2, 1e-4f);
  }
  // "L " : the letter on the reader's left, its upright on the letter's own left.
  const MeshData l = text_mesh("L ", 0.7f, 0.01f);
  const Bounds all(l.vertices);
  EXPECT_GE(all.lo.x, -1e-4f);
  const Bounds top(l.vertices, [](Vec3 v) { return v.y > 0.3f; });
  EXPECT_NEAR(top.hi.x, all.hi.x, 1e-4f);
  EXPECT_LT(top.lo.x, all.hi.x) << "the upright is one column wide";
  EXPECT_GT(top.lo.x, all.hi.x - 0.2f);
  // Letters outside the set leave a gap, not a crash.
  EXPECT_FALSE(has_glyph('?'));
  EXPECT_TRUE(text_mesh("?", 0.2f, 0.01f).vertices.empty());
  EXPECT_EQ(text_width("?1", 0.7f), text_width("11", 0.7f));
}

}  // namespace
}  // namespace mw
