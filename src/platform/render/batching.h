#pragma once
// Static meshes merged into batches, so the renderer draws one call per material and area of a
// scene root instead of one per object. Which meshes are static is decided here. Some never are:
// what is drawn sorted (transparent) or ordered apart (the ground and road slabs), and what an
// animator or the physics moves. For the rest it is seen, not declared: a mesh joins a batch once
// it has looked the same (pose, extent, material, shape) for its first few frames, and the first
// frame it looks different it leaves its batch or never joins one: a mesh that changed once is
// drawn on its own from then on. A mesh that is deactivated or destroyed leaves its batch the
// frame it is no longer drawn, so a root switched off empties its batches and one switched on
// fills them again after the settling frames. Nothing here touches a graphics API: the renderer
// uploads a batch's vertices whenever its version changes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace mw {

class GameObject;

// Where a mesh is drawn this frame: its world pose and full extent, after any animation.
struct MeshPlacement {
  Vec3 position;
  Quat rotation;
  Vec3 size;
};
MeshPlacement placement_of(const MeshRenderer& mr);

// Ground and road slabs reach past this radius (metres): never merged, and drawn after the
// rest, smallest first, so the depth test spares the pixels the rest covers.
inline constexpr float kSlabRadius = 100;

class StaticBatches {
 public:
  static constexpr int kSettleFrames = 3;  // unchanged frames before a mesh joins a batch
  static constexpr float kCellSize = 64;   // metres: a batch covers one square of its root

  struct Batch {
    const GameObject* root = nullptr;
    Material material;
    bool cast_shadows = true;
    std::vector<const MeshRenderer*> members;
    std::vector<MeshPlacement> placements;  // the members' as they were merged, same order
    Vec3 lo, hi;                            // world bounds of the members, loosely
    std::uint64_t version = 0;              // new whenever the members change
  };

  // Whether a mesh that bounds `radius` as placed may ever be merged (asked once per mesh, the
  // first frame it is seen).
  static bool may_batch(const MeshRenderer& mr, float radius);

  // Called for every mesh drawn this frame, between begin_frame and end_frame; true when the
  // mesh is drawn by its batch and so not on its own. `radius` bounds the placed mesh.
  void begin_frame();
  bool observe(const MeshRenderer& mr, const MeshPlacement& p, float radius);
  // Meshes not observed since begin_frame left the scene (deactivated or destroyed).
  void end_frame();

  const std::vector<const Batch*>& batches() const { return list_; }
  bool batched(const MeshRenderer& mr) const;
  bool moving(const MeshRenderer& mr) const;

 private:
  // What must stay the same for a mesh to stay in its batch.
  struct Look {
    MeshPlacement placement;
    Material material;
    MeshShape shape;
    bool cast_shadows;
    const void* vertices;  // custom meshes: their data and size
    std::size_t vertex_count;
    bool matches(const MeshRenderer& mr, const MeshPlacement& p) const;
  };
  // Root, cell and material: the meshes one batch may hold.
  using Key = std::tuple<const GameObject*, int, int, float, float, float, float, float, float, float, float, std::string, bool>;
  struct Entry {
    std::weak_ptr<const Component> alive;  // a new mesh at a freed one's address is not it
    Look look;
    int stable = 0;
    bool allowed = false, moving = false;
    Batch* batch = nullptr;
    unsigned seen = 0;
    float radius = 0;
  };
  static Look look_of(const MeshRenderer& mr, const MeshPlacement& p);
  static Key key_of(const MeshRenderer& mr, const MeshPlacement& p);
  void join(const MeshRenderer& mr, Entry& e);
  void leave(const MeshRenderer& mr, Entry& e);
  void refresh(Batch& b);
  static void grow(Batch& b, Vec3 centre, float radius);  // widens its bounds to hold a sphere

  std::unordered_map<const MeshRenderer*, Entry> entries_;
  std::map<Key, Batch> by_key_;
  std::vector<const Batch*> list_;
  bool list_dirty_ = false;
  unsigned frame_ = 0;
  std::uint64_t next_version_ = 1;
};

}  // namespace mw
