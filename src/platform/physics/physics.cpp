/*
 * Keeps the scene's colliders and rigid bodies matched with Bullet objects. Enabling a component
 * registers an entry and stores its id in handle_, where 0 means not registered; disabling it
 * takes the entry out again. Most changes only mark entries dirty and set pending, leaving the
 * rebuilding to sync(), which line_cast() and body_of() run before they rely on the simulation.
 * Objects that must not be met in their old state are taken out of the simulation at once. The
 * bridge functions at the end lead from Bullet objects back to entries through their user index
 * and pointer.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_impl.h"

namespace mw {

// ------------------------------------------------------------------ components

Rigidbody* Collider::attached_rigidbody() const { return body_for(*this); }

void Collider::on_enable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->add(*this);
}
void Collider::on_disable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->remove(*this);
}
void Collider::mark_dirty() {
  // Without a handle there is no entry to refresh.
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_) pw->shape_changed(*this);
}

void Rigidbody::on_enable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->add(*this);
}
void Rigidbody::on_disable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->remove(*this);
}

void Rigidbody::set_kinematic(bool on) {
  if (on == kinematic_) return;
  kinematic_ = on;
  // A body that turns kinematic drops its motion, so it does not resume an old speed when it is
  // switched back.
  if (on) velocity_ = angular_velocity_ = {};
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_) pw->body_changed(*this);
}

void Rigidbody::set_freeze_rotation(bool on) {
  if (on == freeze_rotation_) return;
  freeze_rotation_ = on;
  if (on) angular_velocity_ = {};
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_) pw->body_changed(*this);
}

Vec3 Rigidbody::velocity() const { return velocity_; }
Vec3 Rigidbody::angular_velocity() const { return angular_velocity_; }

void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_)
    if (auto* b = bullet::body_of(*pw, *this)) {
      b->setLinearVelocity(bullet::to_bt(v));
      // Bullet puts resting bodies to sleep, and setting a velocity does not wake them; without
      // this the body would stay where it is.
      b->activate(true);
    }
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  // The stored spin is zeroed too, so angular_velocity() agrees with what the simulation is given.
  if (freeze_rotation_ || kinematic_) w = {};
  angular_velocity_ = w;
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_)
    if (auto* b = bullet::body_of(*pw, *this)) b->setAngularVelocity(bullet::to_bt(w));
}

// Only summed here: several calls before the pending force is used add together.
void Rigidbody::add_force(Vec3 f) { pending_force_ += f; }

// Marks the body for rebuilding instead of moving the Bullet object here.
void Rigidbody::teleport() {
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_) pw->body_changed(*this);
}

// ------------------------------------------------------------------ world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  layer_masks_.fill(kAllLayers);
  impl_->world->setGravity(bullet::to_bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

// Calling it again returns the world already installed. The same object is shared as the system
// that World steps and as a service. Install it before components are enabled: those enabled
// earlier are not registered from here.
PhysicsWorld& PhysicsWorld::install(World& world) {
  if (auto* existing = of(world)) return *existing;
  auto pw = std::make_shared<PhysicsWorld>();
  world.set_physics(pw);
  return world.add_service<PhysicsWorld>(pw);
}

void PhysicsWorld::set_gravity(Vec3 g) {
  gravity_ = g;
  impl_->world->setGravity(bullet::to_bt(g));
  // Bullet passes a new world gravity on to awake bodies only, so sleeping ones are given it here.
  // Bodies not built yet are skipped.
  for (auto& [id, b] : impl_->bodies)
    if (b->body && b->rb->use_gravity) b->body->setGravity(bullet::to_bt(g));
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "set_layer_collision: layers are 0..31");
  auto bit = [](int l) { return 1u << static_cast<unsigned>(l); };
  auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (collide) {
    // Both directions are written, so the order of the layers never matters: for 3 and 8, mask 3
    // gets bit 8 and mask 8 gets bit 3.
    layer_masks_[ua] |= bit(b);
    layer_masks_[ub] |= bit(a);
  } else {
    layer_masks_[ua] &= ~bit(b);
    layer_masks_[ub] &= ~bit(a);
  }
  // Existing pairs were admitted under the old rules: re-admit everything.
  for (auto& [id, e] : impl_->colliders)
    if (e->object) {
      impl_->remove_object(*e);
      impl_->add_static(*e);
    }
  for (auto& [id, bd] : impl_->bodies)
    if (bd->in_world) {
      impl_->remove_body_from_world(*bd);
      impl_->add_body_to_world(*bd);
    }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  // An unknown layer, such as the -1 from layer_of(), collides with everything.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
  return (layer_masks_[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u;
}

std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }

void PhysicsWorld::add(Collider& c) {
  if (c.handle_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->id = impl_->next_id++;
  e->collider = &c;
  e->alive = c.weak_from_this();
  c.handle_ = e->id;
  // The key refers to the id inside the heap entry, which stays put when the pointer to it is
  // moved in the same call.
  impl_->colliders.emplace(e->id, std::move(e));
  impl_->pending = true;
  // A body built earlier must take this shape in.
  if (!c.is_trigger)
    if (auto* rb = body_for(c); rb && rb->handle_)
      if (auto it = impl_->bodies.find(rb->handle_); it != impl_->bodies.end()) it->second->dirty = true;
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.handle_) return;
  auto it = impl_->colliders.find(c.handle_);
  // Cleared before anything else, so a repeated remove() does nothing and a later add() starts
  // with a new id.
  c.handle_ = 0;
  if (it == impl_->colliders.end()) return;
  ColliderEntry& e = *it->second;
  if (e.object) impl_->remove_object(e);
  if (e.body) {
    // The compound still points at this shape: take the body out until it is rebuilt.
    impl_->remove_body_from_world(*e.body);
    e.body->dirty = true;
    // The position in children is what collider_of() looks up by compound child index. Erasing
    // shifts the later ones, which is another reason the body stays out of the world until it is
    // rebuilt.
    std::erase(e.body->children, &e);
    impl_->pending = true;
  }
  auto id = e.id;
  // Pairs name colliders by id, and this one may stand on either side.
  std::erase_if(impl_->overlaps, [id](auto& p) { return p.first == id || p.second == id; });
  std::erase_if(impl_->contacts, [id](auto& p) { return p.first == id || p.second == id; });
  impl_->colliders.erase(it);
}

// A solid collider with no body above it has a static object of its own. When its body registers,
// that object is taken out and the collider is left for the next sync() to make part of the body;
// triggers keep theirs.
void PhysicsWorld::add(Rigidbody& b) {
  if (b.handle_) return;
  auto e = std::make_unique<BodyEntry>();
  e->id = impl_->next_id++;
  e->rb = &b;
  b.handle_ = e->id;
  impl_->bodies.emplace(e->id, std::move(e));
  impl_->pending = true;
  // Colliders already registered as static under this body now belong to it.
  for (auto& [id, ce] : impl_->colliders)
    if (ce->object && !ce->collider->is_trigger && body_for(*ce->collider) == &b) impl_->remove_object(*ce);
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (!b.handle_) return;
  auto it = impl_->bodies.find(b.handle_);
  b.handle_ = 0;
  if (it == impl_->bodies.end()) return;
  BodyEntry& e = *it->second;
  if (e.in_world) impl_->remove_body_from_world(e);
  // Actions on this body (a vehicle) let go before it is freed; a watcher may not re-register.
  auto watchers = std::move(e.watchers);
  // The list was moved out first because gone() may call unwatch_body(), which erases from the
  // entry's own list and would upset this loop.
  for (auto& [owner, gone] : watchers) gone();
  // The children point straight at this entry, so they must let go before the erase below frees
  // it.
  for (ColliderEntry* c : e.children) c->body = nullptr;  // they become static at the next sync
  impl_->bodies.erase(it);
  impl_->pending = true;
}

// A collider's own object is taken out now, so nothing hits the old shape in the meantime. One
// that belongs to a body has the whole body marked instead, since its shape is part of the
// compound.
void PhysicsWorld::shape_changed(Collider& c) {
  auto it = impl_->colliders.find(c.handle_);
  if (it == impl_->colliders.end()) return;
  it->second->shape_dirty = true;
  if (it->second->body) it->second->body->dirty = true;
  if (it->second->object) impl_->remove_object(*it->second);
  impl_->pending = true;
}

void PhysicsWorld::body_changed(Rigidbody& b) {
  auto it = impl_->bodies.find(b.handle_);
  if (it == impl_->bodies.end()) return;
  it->second->dirty = true;
  impl_->pending = true;
}

namespace {

struct LineCallback : btCollisionWorld::ClosestRayResultCallback {
  LineCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
      : ClosestRayResultCallback(from, to), layer_mask(mask) {
    m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    m_collisionFilterMask = bullet::kRayMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The group test drops triggers first; the layer is looked up only for what is left.
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    int l = bullet::layer_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // A mask of binary 101 lets layers 0 and 2 through and stops layer 1. Objects of unknown layer
    // are always hit.
    return l < 0 || ((layer_mask >> static_cast<unsigned>(l)) & 1u);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound, Bullet passes the child's index in the triangle field. Later results are
    // never farther than earlier ones, so the last child stored belongs to the closest hit.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  std::uint32_t layer_mask;
  int child = -1;
};

}  // namespace

bool PhysicsWorld::line_cast(Vec3 from, Vec3 to, RaycastHit* hit, std::uint32_t layer_mask) const {
  // Brings in pending changes, so the cast sees colliders enabled or altered since the last step.
  const_cast<PhysicsWorld*>(this)->sync();
  btVector3 a = bullet::to_bt(from), b = bullet::to_bt(to);
  LineCallback cb(a, b, layer_mask);
  impl_->world->rayTest(a, b, cb);
  // On a miss the caller's hit is left untouched.
  if (!cb.hasHit()) return false;
  if (hit) {
    // Only a compound's index names a child; for another shape it could be a triangle number, so
    // -1 is passed instead.
    bool compound = cb.m_collisionObject->getCollisionShape()->isCompound();
    hit->collider = bullet::collider_of(cb.m_collisionObject, compound ? cb.child : -1);
    hit->point = bullet::from_bt(cb.m_hitPointWorld);
    hit->normal = bullet::from_bt(cb.m_hitNormalWorld);
    hit->distance = Vec3::distance(from, hit->point);
  }
  return true;
}

// ------------------------------------------------------------------ bridge

namespace bullet {

btDiscreteDynamicsWorld& dynamics(PhysicsWorld& w) { return *w.impl().world; }

btRigidBody* body_of(PhysicsWorld& w, Rigidbody& b) {
  auto& bodies = w.impl().bodies;
  auto it = bodies.find(b.physics_handle());
  if (it == bodies.end()) return nullptr;
  // Syncing first means the caller never acts on a body that still has its old settings.
  if (!it->second->body || it->second->dirty) w.sync();
  return it->second->body.get();
}

void watch_body(PhysicsWorld& w, Rigidbody& b, const void* owner, std::function<void()> gone) {
  // Watching a second body ends the owner's watch on the first. If the body is not registered, no
  // watch is kept and gone() is never called.
  unwatch_body(w, owner);
  auto it = w.impl().bodies.find(b.physics_handle());
  if (it != w.impl().bodies.end()) it->second->watchers.emplace_back(owner, std::move(gone));
}

// The owner does not say which body it watches, so all of them are searched.
void unwatch_body(PhysicsWorld& w, const void* owner) {
  for (auto& [id, b] : w.impl().bodies) std::erase_if(b->watchers, [owner](auto& x) { return x.first == owner; });
}

Collider* collider_of(const btCollisionObject* o, int child_index) {
  if (!o) return nullptr;
  // The user index tells which entry type the user pointer holds, so it must be checked before the
  // cast.
  if (o->getUserIndex() == static_cast<int>(EntryKind::Collider)) return static_cast<ColliderEntry*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Body)) {
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // An unknown or outdated index falls back to the first child: with three children, both -1 and
    // 5 give child 0.
    if (child_index < 0 || static_cast<std::size_t>(child_index) >= b->children.size()) return b->children.front()->collider;
    return b->children[static_cast<std::size_t>(child_index)]->collider;
  }
  return nullptr;
}

int layer_of(const btCollisionObject* o) {
  if (!o) return -1;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Collider)) return static_cast<ColliderEntry*>(o->getUserPointer())->layer;
  // A body has one layer for its whole compound, whichever child was hit.
  if (o->getUserIndex() == static_cast<int>(EntryKind::Body)) return static_cast<BodyEntry*>(o->getUserPointer())->layer;
  return -1;
}

}  // namespace bullet

}  // namespace mw
