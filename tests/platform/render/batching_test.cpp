/*
 * Checks how still meshes are gathered into shared batches and what keeps a mesh out or takes it
 * out again. Scene supplies a world, steps it and then shows the batches each mesh it finds, so a
 * test builds objects, runs frames, changes something and runs more frames. Joining takes
 * kSettleFrames frames of observation, so tests that expect a batch run at least that many first.
 * Results are read from the batch list and from the per-mesh answers batched() and moving().
 */
#include "platform/render/batching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/animation.h"

namespace {

// A world whose frames are "drawn" into the batches as the renderer does: every live mesh
// observed once per frame, after the world's step.
struct Scene {
  mw::World world;
  // Members are initialised in this order and destroyed in reverse: the runner needs the world
  // already built, and the batches, which hold plain pointers to meshes, go before the world that
  // owns them.
  mw::HeadlessRunner runner{world};
  mw::StaticBatches batches;
  float slab = 0;  // the radius "Slab" is seen with; the others are seen with 1

  // The position is relative to the parent. Meshes made without a colour share the same opaque
  // grey, so they can merge; passing another colour is enough to put a mesh in a different batch.
  mw::MeshRenderer& mesh(mw::GameObject& parent, const std::string& name, mw::Vec3 at, mw::Color c = {0.5f, 0.5f, 0.5f, 1}) {
    auto& o = world.create_object(name, &parent);
    o.set_local_position(at);
    auto& m = o.add_component<mw::MeshRenderer>();
    m.material.color = c;
    return m;
  }
  // The world steps first, so the batches see the placements this frame ended up with. All
  // observations must fall between begin_frame() and end_frame().
  void frame() {
    runner.frame();
    batches.begin_frame();
    for (auto* m : world.find_components<mw::MeshRenderer>())
      batches.observe(*m, mw::placement_of(*m), m->game_object().name() == "Slab" ? slab : 1);
    batches.end_frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Searches the member lists themselves, as a cross-check on batched(). It compares addresses
  // only and does not read the mesh.
  bool in_some_batch(const mw::MeshRenderer* m) const {
    for (const auto* b : batches.batches())
      if (std::count(b->members.begin(), b->members.end(), m)) return true;
    return false;
  }
};

// Both parents must exist, as neither pointer is checked. For a mesh under Piece, under Part, this
// gives Part, which is below the root and so leaves the root's other children alone.
mw::GameObject& grandparent(mw::MeshRenderer& m) { return *m.game_object().parent()->parent(); }

}  // namespace

TEST(StaticBatches, StillMeshesOfOneRootMaterialAndCellShareABatch) {
  Scene s;
  auto& town = s.world.create_object("Town");
  auto& level = s.world.create_object("Level1");
  auto& a = s.mesh(town, "A", {0, 0, 0});
  auto& b = s.mesh(town, "B", {5, 0, 5});
  auto& red = s.mesh(town, "Red", {2, 0, 2}, {1, 0, 0, 1});
  // Three cell widths along x puts this mesh in another cell than A, whatever the cell size is.
  auto& far = s.mesh(town, "Far", {3 * mw::StaticBatches::kCellSize, 0, 0});
  auto& other_root = s.mesh(level, "Gate", {1, 0, 1});
  s.frames(mw::StaticBatches::kSettleFrames - 1);
  EXPECT_FALSE(s.batches.batched(a)) << "joins only after settling";
  s.frame();
  for (auto* m : {&a, &b, &red, &far, &other_root}) EXPECT_TRUE(s.batches.batched(*m)) << m->game_object().name();
  ASSERT_EQ(s.batches.batches().size(), 4u);  // {A, B}, {Red}, {Far}, {Gate}
  // Finds A's batch by its content, so the test does not depend on the order of the batches. With
  // radius 1, A at x = 0 reaches down to -1 and B at x = 5 reaches up to 6.
  for (const auto* batch : s.batches.batches()) {
    if (std::count(batch->members.begin(), batch->members.end(), &a)) {
      EXPECT_EQ(batch->members.size(), 2u);
      EXPECT_EQ(batch->root, &town);
      EXPECT_LE(batch->lo.x, -1);  // the members' bounds, with their radius
      EXPECT_GE(batch->hi.x, 6);
    } else {
      EXPECT_EQ(batch->members.size(), 1u);
    }
  }
}

TEST(StaticBatches, AMeshSwitchedOffOrDestroyedLeavesItsBatch) {
  struct Case {
    const char* what;
    std::function<void(mw::GameObject& root, mw::MeshRenderer& m)> change;
  };
  const Case cases[] = {
      {"object deactivated", [](mw::GameObject&, mw::MeshRenderer& m) { m.game_object().set_active(false); }},
      {"root deactivated", [](mw::GameObject& root, mw::MeshRenderer&) { root.set_active(false); }},
      {"renderer disabled", [](mw::GameObject&, mw::MeshRenderer& m) { m.set_enabled(false); }},
      {"object destroyed", [](mw::GameObject&, mw::MeshRenderer& m) { m.game_object().destroy(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    auto& root = s.world.create_object("Town");
    auto& keep = s.mesh(root, "Keep", {0, 0, 0});
    auto& gone = s.mesh(root, "Gone", {1, 0, 0});
    s.frames(mw::StaticBatches::kSettleFrames);
    ASSERT_TRUE(s.batches.batched(gone));
    // A copy taken while both meshes are in the one batch, to compare with the version after one
    // has left.
    const auto before = s.batches.batches().front()->version;
    // Must match the case's text above exactly: only there does Keep go too, leaving no batch to
    // look at.
    const bool whole_root = std::string(c.what) == "root deactivated";
    c.change(root, gone);
    s.frame();
    EXPECT_FALSE(s.in_some_batch(&gone));
    EXPECT_FALSE(s.batches.batched(gone));
    if (whole_root) {
      EXPECT_TRUE(s.batches.batches().empty());
    } else {
      ASSERT_EQ(s.batches.batches().size(), 1u);
      EXPECT_EQ(s.batches.batches().front()->members, std::vector<const mw::MeshRenderer*>{&keep});
      EXPECT_NE(s.batches.batches().front()->version, before) << "the renderer must rebuild it";
    }
  }
}

TEST(StaticBatches, ARootSwitchedBackOnFillsItsBatchesAgain) {
  Scene s;
  auto& level = s.world.create_object("Level1");
  auto& gate = s.mesh(level, "Gate", {0, 0, 0});
  s.frames(mw::StaticBatches::kSettleFrames);
  level.set_active(false);
  s.frame();
  ASSERT_TRUE(s.batches.batches().empty());
  level.set_active(true);
  // The mesh gets a full settling period again after its root returns.
  s.frames(mw::StaticBatches::kSettleFrames);
  EXPECT_TRUE(s.batches.batched(gate));
  EXPECT_FALSE(s.batches.moving(gate)) << "switched off is not moved";
}

TEST(StaticBatches, AMovingMeshIsNeverBatched) {
  struct Case {
    const char* what;
    // Checking starts at this frame. With 10, the single change comes at f == 10 and frames 10 to
    // 39 must all find the mesh unbatched, so one change keeps it out long after it is still
    // again.
    int still_frames;  // before it starts changing
    std::function<void(mw::MeshRenderer& m, int frame)> change;
  };
  const Case cases[] = {
      {"moves every frame", 0, [](mw::MeshRenderer& m, int f) { m.game_object().set_local_position({0.1f * static_cast<float>(f), 0, 0}); }},
      {"turns every frame", 0, [](mw::MeshRenderer& m, int f) { m.game_object().set_euler_angles({0, static_cast<float>(f), 0}); }},
      {"its parent moves", 0, [](mw::MeshRenderer& m, int f) { m.game_object().parent()->set_local_position({0, 0, static_cast<float>(f)}); }},
      {"moves after standing still", 10, [](mw::MeshRenderer& m, int f) { if (f == 10) m.game_object().set_local_position({0, 0, 1}); }},
      {"a lamp changes colour", 10, [](mw::MeshRenderer& m, int f) { if (f == 10) m.material.emission = {1, 0, 0, 1}; }},
      {"grows", 10, [](mw::MeshRenderer& m, int f) { if (f == 10) m.size = {2, 2, 2}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    auto& root = s.world.create_object("Car");
    auto& body = s.world.create_object("Body", &root);
    auto& m = s.mesh(body, "Wheel", {0, 0, 0});
    for (int f = 0; f < 40; ++f) {
      c.change(m, f);
      s.frame();
      if (f >= c.still_frames) {
        EXPECT_FALSE(s.batches.batched(m)) << "frame " << f;
      }
    }
    EXPECT_FALSE(s.in_some_batch(&m));
    // Holds for the colour and size cases too: a changed look counts as moving just as a changed
    // place does.
    EXPECT_TRUE(s.batches.moving(m));
    EXPECT_TRUE(s.batches.batches().empty());
  }
}

// Kept apart however still they stand: what the renderer draws sorted back to front or orders
// apart, and what an animator or the physics moves (even before it first moves).
TEST(StaticBatches, SortedSlabAnimatedAndPhysicalMeshesAreNeverMerged) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(Scene& s, mw::MeshRenderer& m)> set;
  };
  const Case cases[] = {
      {"transparent", "Glass", [](Scene&, mw::MeshRenderer& m) { m.material.transparent = true; }},
      {"faded colour", "Ghost", [](Scene&, mw::MeshRenderer& m) { m.material.color.a = 0.5f; }},
      {"ground slab", "Slab", [](Scene& s, mw::MeshRenderer&) { s.slab = mw::kSlabRadius + 1; }},
      {"animated above", "Flag", [](Scene&, mw::MeshRenderer& m) { grandparent(m).add_component<mw::Animator>(); }},
      {"body above", "Door", [](Scene&, mw::MeshRenderer& m) { grandparent(m).add_component<mw::Rigidbody>().set_kinematic(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    auto& root = s.world.create_object("Town");
    auto& part = s.world.create_object("Part", &root);
    auto& m = s.mesh(s.world.create_object("Piece", &part), c.name, {0, 0, 0});
    auto& wall = s.mesh(root, "Wall", {1, 0, 0});
    // Applied before the first frame, so the mesh is never observed without the property under
    // test.
    c.set(s, m);
    // Twice the settling time, to tell a mesh that is kept out from one that merely joins late.
    s.frames(2 * mw::StaticBatches::kSettleFrames);
    EXPECT_FALSE(s.batches.batched(m));
    // It is excluded for what it is, not because it was seen to change.
    EXPECT_FALSE(s.batches.moving(m));
    EXPECT_TRUE(s.batches.batched(wall)) << "its neighbour still merges";
  }
  Scene s;
  // The limit itself is still allowed: kSlabRadius merges, while kSlabRadius + 1 in the case above
  // does not.
  s.slab = mw::kSlabRadius;
  auto& root = s.world.create_object("Town");
  auto& edge = s.mesh(root, "Slab", {0, 0, 0});
  s.frames(mw::StaticBatches::kSettleFrames);
  EXPECT_TRUE(s.batches.batched(edge)) << "a mesh as wide as the limit still merges";
}
