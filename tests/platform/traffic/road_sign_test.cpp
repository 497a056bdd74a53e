/*
 * Builds one sign per table row in a fresh world and inspects the child objects and mesh vertices
 * it ends up with. Each row pairs a kind and a text with the legend expected from them. Rows with
 * no legend stop once its absence is checked, while the others go on to compare the legend's
 * vertices with the face's.
 */
#include "platform/traffic/road_sign.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

namespace mw {
namespace {

// Looks at direct children only and returns null when none matches, so callers assert on the
// result before using it.
GameObject* child(GameObject& o, const std::string& name) {
  for (auto* c : o.children())
    if (c->name() == name) return c;
  return nullptr;
}

// Each kind builds its pole, plate and face; words stand in front of the face and inside it,
// whatever their length.
TEST(RoadSign, BuildsItsPlateWithTheLegendInFrontAndInside) {
  struct Case {
    SignKind kind;
    std::string text, legend;
    float inside;  // the radius the legend must stay within
  };
  const Case cases[] = {
      {SignKind::Stop, "", "STOP", 0.41f},       {SignKind::SpeedLimit, "40", "40", 0.3f},
      {SignKind::SpeedLimit, "100", "100", 0.3f}, {SignKind::GiveWay, "", "", 0},
      {SignKind::Priority, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend + " " + std::to_string(static_cast<int>(c.kind)));
    World world;
    auto& o = world.create_object("Sign");
    // Kind and text go in while the object is inactive, so both are set by the time it is
    // activated.
    o.set_active(false);
    auto& sign = o.add_component<RoadSign>();
    sign.kind = c.kind;
    sign.text = c.text;
    o.set_active(true);
    EXPECT_EQ(sign.legend_text(), c.legend);
    GameObject* pole = child(o, "Pole");
    ASSERT_NE(pole, nullptr);
    const auto* pm = pole->get_component<MeshRenderer>();
    // The position is the pole's middle, so half its length is added to get the top: a 2 m pole
    // centred at 1 ends at 2.
    EXPECT_NEAR(pole->local_position().y + pm->size.y / 2, sign.height, 1e-4f) << "the pole reaches the plate";
    ASSERT_NE(sign.plate(), nullptr);
    GameObject* face = child(o, "Face");
    ASSERT_NE(face, nullptr);
    for (auto* part : {sign.plate(), face}) EXPECT_FALSE(part->get_component<MeshRenderer>()->vertices.empty());
    // Comparing the two conditions catches an unwanted legend as well as a missing one.
    ASSERT_EQ(sign.legend() != nullptr, !c.legend.empty());
    if (!sign.legend()) continue;
    float face_front = -1e9f, legend_back = 1e9f;
    for (Vec3 v : face->get_component<MeshRenderer>()->vertices) face_front = std::max(face_front, face->local_position().z + v.z);
    for (Vec3 v : sign.legend()->get_component<MeshRenderer>()->vertices) {
      legend_back = std::min(legend_back, sign.legend()->local_position().z + v.z);
      // Distance is taken from the legend's own origin for every vertex: a corner at (0.3, 0.2) is
      // about 0.36 out, inside 0.41 but outside 0.3.
      EXPECT_LT(std::hypot(v.x, v.y), c.inside);
    }
    EXPECT_GE(legend_back, face_front - 1e-5f);
  }
}

}  // namespace
}  // namespace mw
