#pragma once
// Private to platform/physics: the bookkeeping between the public components and the
// simulation objects, shared by the files of the physics world.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"

namespace mw {

enum class EntryKind : int { None = 0, Collider = 1, Body = 2 };

struct BodyEntry;

struct ColliderEntry {
  std::uint64_t id = 0;
  Collider* collider = nullptr;
  std::weak_ptr<Component> alive;
  BodyEntry* body = nullptr;  // the body whose compound holds this shape (non-triggers)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<int> mesh_indices;
  std::vector<btScalar> mesh_vertices;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
  int layer = 0;
  bool dynamic_owner = false;  // a trigger riding on a moving body
  bool shape_dirty = true;
  Vec3 last_pos{1e30f, 0, 0};
  Quat last_rot;
  std::uint64_t pose_stamp = 0;  // the transform clock when last_pos / last_rot were read
};

struct BodyEntry {
  std::uint64_t id = 0;
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // compound child i is children[i]
  int layer = 0;
  bool dirty = true;
  bool in_world = false;
  btVector3 pre_lin{0, 0, 0}, pre_ang{0, 0, 0};
  std::vector<std::pair<const void*, std::function<void()>>> watchers;  // see bullet::watch_body
};

using IdPair = std::pair<std::uint64_t, std::uint64_t>;

// What touched during a step, by collider ids: trigger overlaps (trigger first) and contacts
// between solid colliders (lower id first) with a contact point each.
struct Touches {
  std::set<IdPair> overlaps, contacts;
  std::map<IdPair, Vec3> points;
};

// Events are collected first, then delivered: handlers may disable or destroy colliders.
enum class TriggerKind { Enter, Stay, Exit };  // in the order they are delivered
struct TriggerEvent {
  TriggerKind kind;
  std::weak_ptr<Component> trigger, other;
};
struct CollisionEvent {
  std::weak_ptr<Component> a, b;
  Vec3 point;
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  explicit Impl(PhysicsWorld& o) : owner(o) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->getPairCache()->setOverlapFilterCallback(this);
    // Only what moves by itself has its bounds refreshed each step; a static collider's are
    // refreshed when code moves it (sync), so the town's hundreds cost nothing standing still.
    world->setForceUpdateAllAabbs(false);
  }
  ~Impl() override {
    for (auto& [id, b] : bodies)
      if (b->in_world) world->removeRigidBody(b->body.get());
    for (auto& [id, c] : colliders)
      if (c->object) world->removeCollisionObject(c->object.get());
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Nothing to report between two things that do not move by themselves.
    if (!moves(o0) && !moves(o1)) return false;
    int l0 = bullet::layer_of(o0), l1 = bullet::layer_of(o1);
    if (l0 < 0 || l1 < 0) return true;
    return owner.layers_collide(l0, l1);
  }
  static bool moves(const btCollisionObject* o) {
    if (o->getUserIndex() == static_cast<int>(EntryKind::Body)) return !o->isStaticOrKinematicObject();
    return false;
  }

  // Building the simulation's side (physics_build.cpp).
  void add_static(ColliderEntry& e);
  void remove_object(ColliderEntry& e);
  void rebuild_body(BodyEntry& b);
  void remove_body_from_world(BodyEntry& b);
  void add_body_to_world(BodyEntry& b);
  void build_shape(ColliderEntry& e);
  btTransform world_transform(const GameObject& o, Vec3 center) const;

  // The phases of one step after the simulation's own (physics_step.cpp).
  void apply_pending_forces();
  void write_back_bodies();
  Touches gather_touches() const;
  std::vector<TriggerEvent> trigger_events(const Touches& now) const;
  std::vector<CollisionEvent> collision_events(const Touches& now) const;
  void deliver(const std::vector<TriggerEvent>& triggers, const std::vector<CollisionEvent>& collisions);
  void deliver_trigger(const TriggerEvent& ev);
  void deliver_collision(const CollisionEvent& ev);
  Vec3 velocity_at(Collider& c, Vec3 point) const;
  std::weak_ptr<Component> weak(std::uint64_t collider_id) const;

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders;
  std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies;
  std::uint64_t next_id = 1;
  bool pending = false;  // something needs building before the next step
  // The colliders in the world as static objects or triggers, in id order: what sync looks at
  // each step. Gathered again after one joins or leaves.
  std::vector<ColliderEntry*> statics;
  bool statics_stale = true;
  // Overlaps and contacts of the previous step, by collider ids (trigger first / lower first).
  std::set<IdPair> overlaps, contacts;
};

// The nearest active body on the collider's object or above it.
inline Rigidbody* body_for(const Collider& c) {
  for (const GameObject* o = &c.game_object(); o; o = o->parent())
    if (auto* b = o->get_component<Rigidbody>(); b && b->is_active_and_enabled()) return b;
  return nullptr;
}

// Calls fn on every live component of the object (a copy: handlers may change the list).
template <typename F>
inline void each_component(GameObject* o, F&& fn) {
  if (!o || o->destroyed()) return;
  std::vector<std::shared_ptr<Component>> list;
  for (Component* c : o->components())
    if (!c->destroyed()) list.push_back(c->shared_from_this());
  for (auto& c : list)
    if (c->is_active_and_enabled()) fn(*c);
}

inline bool live(const std::weak_ptr<Component>& w) {
  auto s = w.lock();
  return s && !s->destroyed() && s->is_active_and_enabled();
}

}  // namespace mw
