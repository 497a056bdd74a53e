/*
 * Tracks the meshes drawn each frame and gathers those that hold still into batches keyed by scene
 * root, grid square and material. The calls must run in order: begin_frame() starts a new frame
 * number, observe() stamps it on a mesh's entry and decides whether it joins or leaves a batch,
 * and end_frame() drops the entries without that stamp and rebuilds the list the renderer reads.
 * An entry points at its batch while the batch lists the mesh, so both sides must change together,
 * through join() and leave().
 */
#include "platform/render/batching.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/animation.h"

namespace mw {

namespace {

Vec3 world_scale_of(const GameObject& o) {
  Vec3 s = o.local_scale();
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    const Vec3 ps = p->local_scale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

const GameObject& root_of(const GameObject& o) {
  const GameObject* r = &o;
  while (r->parent()) r = r->parent();
  return *r;
}

// Exact comparison, with no tolerance: the smallest drift in a pose counts as a change and keeps a
// mesh out of batches.
bool same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

MeshPlacement placement_of(const MeshRenderer& mr) {
  const GameObject& o = mr.game_object();
  const Vec3 ws = world_scale_of(o);
  MeshPlacement p{o.position(), o.rotation(), {mr.size.x * ws.x, mr.size.y * ws.y, mr.size.z * ws.z}};
  // Applied last, to the finished world pose, so the batcher compares what is really drawn.
  if (auto* an = o.get_component_in_parent<Animator>(); an && an->is_active_and_enabled()) an->apply(p.position, p.rotation, p.size);
  return p;
}

// Compared in place, without copying the mesh's look (its material's pattern name) each frame.
bool StaticBatches::Look::matches(const MeshRenderer& mr, const MeshPlacement& p) const {
  const Material& a = material;
  const Material& b = mr.material;
  return same(placement.position, p.position) && same(placement.rotation, p.rotation) && same(placement.size, p.size) &&
         same(a.color, b.color) && same(a.emission, b.emission) && a.roughness == b.roughness &&
         a.transparent == b.transparent && a.pattern == b.pattern && shape == mr.shape && cast_shadows == mr.cast_shadows &&
         vertices == mr.vertices.data() && vertex_count == mr.vertices.size();
}

StaticBatches::Look StaticBatches::look_of(const MeshRenderer& mr, const MeshPlacement& p) {
  return {p, mr.material, mr.shape, mr.cast_shadows, mr.vertices.data(), mr.vertices.size()};
}

StaticBatches::Key StaticBatches::key_of(const MeshRenderer& mr, const MeshPlacement& p) {
  const Material& m = mr.material;
  // floor, not a plain cast, which rounds towards zero: x = -10 gives cell -1 and x = 10 gives
  // cell 0, where a cast would put both in cell 0 and make that cell twice as wide.
  const int ix = static_cast<int>(std::floor(p.position.x / kCellSize));
  const int iz = static_cast<int>(std::floor(p.position.z / kCellSize));
  return {&root_of(mr.game_object()), ix, iz, m.color.r, m.color.g, m.color.b, m.color.a, m.emission.r, m.emission.g,
          m.emission.b, m.roughness, m.pattern, mr.cast_shadows};
}

// The answer is kept in the entry; a material changed later is caught by Look::matches() instead.
bool StaticBatches::may_batch(const MeshRenderer& mr, float radius) {
  if (sorted_transparent(mr.material) || radius > kSlabRadius) return false;
  const GameObject& o = mr.game_object();
  return !o.get_component_in_parent<Animator>() && !o.get_component_in_parent<Rigidbody>();
}

void StaticBatches::begin_frame() { ++frame_; }

bool StaticBatches::observe(const MeshRenderer& mr, const MeshPlacement& p, float radius) {
  auto it = entries_.find(&mr);
  if (it != entries_.end() && it->second.alive.lock().get() != &mr) {
    // The one that lived here was destroyed and this is a new mesh in its memory.
    leave(mr, it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e;
    e.alive = mr.weak_from_this();
    e.look = look_of(mr, p);
    e.allowed = may_batch(mr, radius);
    it = entries_.emplace(&mr, std::move(e)).first;
  }
  Entry& e = it->second;
  e.seen = frame_;
  e.radius = radius;
  if (!e.look.matches(mr, p)) {
    // It changed once: it will change again (a car, a wheel, a lamp that switches).
    e.look = look_of(mr, p);
    // Stays set as long as the entry lives. A mesh that goes unobserved for a frame loses its
    // entry and starts afresh when it returns.
    e.moving = true;
    leave(mr, e);
    return false;
  }
  if (e.batch) return true;
  // The first sighting counts too: stable goes 1, 2, 3, so with kSettleFrames at 3 an unchanged
  // mesh joins on its third frame.
  if (!e.allowed || e.moving || ++e.stable < kSettleFrames) return false;
  join(mr, e);
  return true;
}

void StaticBatches::end_frame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    // Must come before the erase: the batch still lists this mesh, and a later refresh() would
    // look it up with entries_.at(), which throws for a missing entry.
    leave(*it->first, it->second);
    it = entries_.erase(it);
  }
  if (!list_dirty_) return;
  list_dirty_ = false;
  list_.clear();
  for (auto it = by_key_.begin(); it != by_key_.end();) {
    if (it->second.members.empty()) {
      // Empty batches are freed only here, in the same pass that refills list_, so the list keeps
      // no pointer to a freed one. The others stay put, since erasing from a std::map does not
      // move its other elements.
      it = by_key_.erase(it);
      continue;
    }
    list_.push_back(&it->second);
    ++it;
  }
}

bool StaticBatches::batched(const MeshRenderer& mr) const {
  auto it = entries_.find(&mr);
  return it != entries_.end() && it->second.batch;
}

bool StaticBatches::moving(const MeshRenderer& mr) const {
  auto it = entries_.find(&mr);
  return it != entries_.end() && it->second.moving;
}

// The mesh pointer is only a key here: a destroyed mesh leaves without being read.
void StaticBatches::join(const MeshRenderer& mr, Entry& e) {
  Key key = key_of(mr, e.look.placement);
  // Read before the key is moved into the map on the next line.
  const GameObject* root = std::get<0>(key);
  Batch& b = by_key_[std::move(key)];
  if (b.members.empty()) {
    b.root = root;
    b.material = e.look.material;
    b.cast_shadows = e.look.cast_shadows;
    // Inside-out bounds, so the first grow() sets them outright: centre x 10 with radius 2 gives 8
    // to 12.
    b.lo = {1e30f, 1e30f, 1e30f};
    b.hi = {-1e30f, -1e30f, -1e30f};
  }
  b.members.push_back(&mr);
  b.placements.push_back(e.look.placement);
  e.batch = &b;
  // A joining member only widens the bounds (a whole recount for each would be quadratic when
  // a scene settles); a leaving one recounts them in refresh().
  b.version = next_version_++;
  list_dirty_ = true;
  grow(b, e.look.placement.position, e.radius);
}

void StaticBatches::leave(const MeshRenderer& mr, Entry& e) {
  // Makes the call harmless for a mesh that never joined, so callers need not check.
  if (!e.batch) return;
  Batch& b = *e.batch;
  e.batch = nullptr;
  for (std::size_t i = 0; i < b.members.size(); ++i)
    if (b.members[i] == &mr) {
      b.members.erase(b.members.begin() + static_cast<std::ptrdiff_t>(i));
      // Same index as in members, which keeps the two lists parallel.
      b.placements.erase(b.placements.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  refresh(b);
}

void StaticBatches::refresh(Batch& b) {
  // One counter serves all batches, so a batch recreated under an old key still gets a version not
  // used before.
  b.version = next_version_++;
  list_dirty_ = true;
  b.lo = {1e30f, 1e30f, 1e30f};
  b.hi = {-1e30f, -1e30f, -1e30f};
  for (std::size_t i = 0; i < b.members.size(); ++i) grow(b, b.placements[i].position, entries_.at(b.members[i]).radius);
}

void StaticBatches::grow(Batch& b, Vec3 c, float r) {
  b.lo = {std::min(b.lo.x, c.x - r), std::min(b.lo.y, c.y - r), std::min(b.lo.z, c.z - r)};
  b.hi = {std::max(b.hi.x, c.x + r), std::max(b.hi.y, c.y + r), std::max(b.hi.z, c.z + r)};
}

}  // namespace mw
