#include "platform/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"

namespace mw {

namespace {

enum class EntryKind : int { None = 0, Collider = 1, Body = 2 };

}  // namespace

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

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  explicit Impl(PhysicsWorld& o) : owner(o) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->getPairCache()->setOverlapFilterCallback(this);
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

  void add_static(ColliderEntry& e);
  void remove_object(ColliderEntry& e);
  void rebuild_body(BodyEntry& b);
  void remove_body_from_world(BodyEntry& b);
  void add_body_to_world(BodyEntry& b);
  void build_shape(ColliderEntry& e);
  btTransform world_transform(const GameObject& o, Vec3 center) const;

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
  // Overlaps and contacts of the previous step, by collider ids (trigger first / lower first).
  std::set<std::pair<std::uint64_t, std::uint64_t>> overlaps, contacts;
};

namespace {

Rigidbody* body_for(const Collider& c) {
  for (const GameObject* o = &c.game_object(); o; o = o->parent())
    if (auto* b = o->get_component<Rigidbody>(); b && b->is_active_and_enabled()) return b;
  return nullptr;
}

// Calls fn on every live component of the object (a copy: handlers may change the list).
template <typename F>
void each_component(GameObject* o, F&& fn) {
  if (!o || o->destroyed()) return;
  std::vector<std::shared_ptr<Component>> list;
  for (Component* c : o->components())
    if (!c->destroyed()) list.push_back(c->shared_from_this());
  for (auto& c : list)
    if (c->is_active_and_enabled()) fn(*c);
}

bool live(const std::weak_ptr<Component>& w) {
  auto s = w.lock();
  return s && !s->destroyed() && s->is_active_and_enabled();
}

}  // namespace

// ------------------------------------------------------------------ components

Rigidbody* Collider::attached_rigidbody() const { return body_for(*this); }

void Collider::on_enable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->add(*this);
}
void Collider::on_disable() {
  if (auto* pw = PhysicsWorld::of(world())) pw->remove(*this);
}
void Collider::mark_dirty() {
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
      b->activate(true);
    }
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  if (freeze_rotation_ || kinematic_) w = {};
  angular_velocity_ = w;
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_)
    if (auto* b = bullet::body_of(*pw, *this)) b->setAngularVelocity(bullet::to_bt(w));
}

void Rigidbody::add_force(Vec3 f) { pending_force_ += f; }

void Rigidbody::teleport() {
  if (auto* pw = PhysicsWorld::of(world()); pw && handle_) pw->body_changed(*this);
}

// ------------------------------------------------------------------ world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  layer_masks_.fill(kAllLayers);
  impl_->world->setGravity(bullet::to_bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (auto* existing = of(world)) return *existing;
  auto pw = std::make_shared<PhysicsWorld>();
  world.set_physics(pw);
  return world.add_service<PhysicsWorld>(pw);
}

void PhysicsWorld::set_gravity(Vec3 g) {
  gravity_ = g;
  impl_->world->setGravity(bullet::to_bt(g));
  for (auto& [id, b] : impl_->bodies)
    if (b->body && b->rb->use_gravity) b->body->setGravity(bullet::to_bt(g));
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "set_layer_collision: layers are 0..31");
  auto bit = [](int l) { return 1u << static_cast<unsigned>(l); };
  auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (collide) {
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
  c.handle_ = 0;
  if (it == impl_->colliders.end()) return;
  ColliderEntry& e = *it->second;
  if (e.object) impl_->remove_object(e);
  if (e.body) {
    // The compound still points at this shape: take the body out until it is rebuilt.
    impl_->remove_body_from_world(*e.body);
    e.body->dirty = true;
    std::erase(e.body->children, &e);
    impl_->pending = true;
  }
  auto id = e.id;
  std::erase_if(impl_->overlaps, [id](auto& p) { return p.first == id || p.second == id; });
  std::erase_if(impl_->contacts, [id](auto& p) { return p.first == id || p.second == id; });
  impl_->colliders.erase(it);
}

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
  for (auto& [owner, gone] : watchers) gone();
  for (ColliderEntry* c : e.children) c->body = nullptr;  // they become static at the next sync
  impl_->bodies.erase(it);
  impl_->pending = true;
}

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

btTransform PhysicsWorld::Impl::world_transform(const GameObject& o, Vec3 center) const {
  Quat r = o.rotation();
  Vec3 p = o.position() + r * center;
  return btTransform(bullet::to_bt(r), bullet::to_bt(p));
}

void PhysicsWorld::Impl::build_shape(ColliderEntry& e) {
  if (!e.shape_dirty && e.shape) return;
  e.shape_dirty = false;
  Vec3 s = e.collider->game_object().local_scale();
  if (auto* box = dynamic_cast<BoxCollider*>(e.collider)) {
    Vec3 h{std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2, std::abs(box->size.z * s.z) / 2};
    e.shape = std::make_unique<btBoxShape>(bullet::to_bt(h));
  } else if (auto* sph = dynamic_cast<SphereCollider*>(e.collider)) {
    float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    e.shape = std::make_unique<btSphereShape>(sph->radius * k);
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(e.collider); mesh && mesh->indices.size() >= 3) {
    e.mesh_vertices.clear();
    for (Vec3 v : mesh->vertices) {
      e.mesh_vertices.push_back(v.x * s.x);
      e.mesh_vertices.push_back(v.y * s.y);
      e.mesh_vertices.push_back(v.z * s.z);
    }
    e.mesh_indices.assign(mesh->indices.begin(), mesh->indices.end() - static_cast<std::ptrdiff_t>(mesh->indices.size() % 3));
    for (int& i : e.mesh_indices)
      if (i < 0 || static_cast<std::size_t>(i) >= mesh->vertices.size()) i = 0;
    e.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(e.mesh_indices.size() / 3), e.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), e.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
  } else {
    e.shape = std::make_unique<btSphereShape>(0.01f);  // an empty mesh: a point
  }
}

void PhysicsWorld::Impl::add_static(ColliderEntry& e) {
  build_shape(e);
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(static_cast<int>(EntryKind::Collider));
    e.object->setUserPointer(&e);
  }
  e.object->setCollisionShape(e.shape.get());
  GameObject& o = e.collider->game_object();
  e.object->setWorldTransform(world_transform(o, e.collider->center));
  e.last_pos = o.position();
  e.last_rot = o.rotation();
  e.layer = o.layer();
  int group, mask;
  if (e.collider->is_trigger) {
    e.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (e.dynamic_owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    group = bullet::kTriggerGroup;
    mask = btBroadphaseProxy::AllFilter & ~(bullet::kTriggerGroup | btBroadphaseProxy::StaticFilter);
  } else {
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter;
  }
  world->addCollisionObject(e.object.get(), group, mask);
}

void PhysicsWorld::Impl::remove_object(ColliderEntry& e) {
  if (!e.object || !e.object->getBroadphaseHandle()) return;
  world->removeCollisionObject(e.object.get());
}

void PhysicsWorld::Impl::remove_body_from_world(BodyEntry& b) {
  if (b.in_world) world->removeRigidBody(b.body.get());
  b.in_world = false;
}

void PhysicsWorld::Impl::add_body_to_world(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  b.layer = rb.game_object().layer();
  int group = rb.is_kinematic() ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  world->addRigidBody(b.body.get(), group, btBroadphaseProxy::AllFilter);
  // addRigidBody gives the world's gravity; a body that ignores it keeps none.
  b.body->setGravity(rb.use_gravity ? bullet::to_bt(owner.gravity_) : btVector3(0, 0, 0));
  b.in_world = true;
}

void PhysicsWorld::Impl::rebuild_body(BodyEntry& b) {
  b.dirty = false;
  Rigidbody& rb = *b.rb;
  GameObject& bo = rb.game_object();
  if (b.in_world) remove_body_from_world(b);
  // Gather the non-trigger colliders whose nearest body is this one, in registration order.
  for (ColliderEntry* c : b.children) c->body = nullptr;
  b.children.clear();
  for (auto& [id, ce] : colliders)
    if (!ce->collider->is_trigger && body_for(*ce->collider) == &rb) {
      if (ce->object) remove_object(*ce);
      ce->body = &b;
      b.children.push_back(ce.get());
    }
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()) + 1);
  Quat inv = bo.rotation().conjugate();
  Vec3 origin = bo.position();
  for (ColliderEntry* c : b.children) {
    build_shape(*c);
    GameObject& co = c->collider->game_object();
    Quat lr = inv * co.rotation();
    Vec3 lp = inv * (co.position() - origin) + lr * c->collider->center - rb.center_of_mass;
    b.compound->addChildShape(btTransform(bullet::to_bt(lr), bullet::to_bt(lp)), c->shape.get());
  }
  if (b.children.empty()) {
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  }
  float mass = rb.is_kinematic() ? 0.0f : std::max(rb.mass, 1e-3f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b.compound->calculateLocalInertia(mass, inertia);
  btTransform xf(bullet::to_bt(bo.rotation()), bullet::to_bt(origin + bo.rotation() * rb.center_of_mass));
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(static_cast<int>(EntryKind::Body));
    b.body->setUserPointer(&b);
  } else {
    b.body->setCollisionShape(b.compound.get());
    b.body->setMassProps(mass, inertia);
  }
  b.body->setWorldTransform(xf);
  b.body->setInterpolationWorldTransform(xf);
  b.body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angular_drag, 0.0f, 1.0f));
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.is_kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  b.body->setActivationState(DISABLE_DEACTIVATION);  // no sleeping: steps stay identical run to run
  b.body->setAngularFactor(rb.freeze_rotation() ? 0.0f : 1.0f);
  b.body->setLinearVelocity(rb.is_kinematic() ? btVector3(0, 0, 0) : bullet::to_bt(rb.velocity_));
  b.body->setAngularVelocity(rb.is_kinematic() || rb.freeze_rotation() ? btVector3(0, 0, 0) : bullet::to_bt(rb.angular_velocity_));
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  add_body_to_world(b);
}

void PhysicsWorld::sync() {
  Impl& m = *impl_;
  if (m.pending) {
    m.pending = false;
    for (auto& [id, b] : m.bodies)
      if (b->dirty || !b->body) m.rebuild_body(*b);
    for (auto& [id, e] : m.colliders) {
      if (e->body) continue;
      if (!e->object || !e->object->getBroadphaseHandle()) {
        e->dynamic_owner = e->collider->is_trigger && body_for(*e->collider) != nullptr;
        m.add_static(*e);
      }
    }
  }
  // Static colliders and triggers follow their transforms when code moves them.
  for (auto& [id, e] : m.colliders) {
    if (!e->object || !e->object->getBroadphaseHandle()) continue;
    GameObject& o = e->collider->game_object();
    if (o.layer() != e->layer) {
      m.remove_object(*e);
      m.add_static(*e);
      continue;
    }
    Vec3 p = o.position();
    Quat r = o.rotation();
    if (p == e->last_pos && r.x == e->last_rot.x && r.y == e->last_rot.y && r.z == e->last_rot.z && r.w == e->last_rot.w) continue;
    e->last_pos = p;
    e->last_rot = r;
    e->object->setWorldTransform(m.world_transform(o, e->collider->center));
    m.world->updateSingleAabb(e->object.get());
  }
  for (auto& [id, b] : m.bodies) {
    Rigidbody& rb = *b->rb;
    if (rb.game_object().layer() != b->layer) {
      m.remove_body_from_world(*b);
      m.add_body_to_world(*b);
    }
    if (rb.is_kinematic()) {
      GameObject& o = rb.game_object();
      btTransform xf(bullet::to_bt(o.rotation()), bullet::to_bt(o.position() + o.rotation() * rb.center_of_mass));
      b->body->setWorldTransform(xf);
      b->body->setInterpolationWorldTransform(xf);
    }
  }
}

void PhysicsWorld::step(float dt) {
  Impl& m = *impl_;
  sync();
  for (auto& [id, b] : m.bodies) {
    Rigidbody& rb = *b->rb;
    if (!rb.is_kinematic() && (rb.pending_force_.x != 0 || rb.pending_force_.y != 0 || rb.pending_force_.z != 0))
      b->body->applyCentralForce(bullet::to_bt(rb.pending_force_));
    rb.pending_force_ = {};
    b->pre_lin = b->body->getLinearVelocity();
    b->pre_ang = b->body->getAngularVelocity();
  }
  // One fixed sub-step of exactly dt: no interpolation, no wall clock.
  m.world->stepSimulation(dt, 0, dt);
  ++steps_;
  for (auto& [id, b] : m.bodies) {
    Rigidbody& rb = *b->rb;
    if (rb.is_kinematic()) continue;
    const btTransform& xf = b->body->getWorldTransform();
    Quat r = bullet::from_bt(xf.getRotation());
    rb.game_object().set_rotation(r);
    rb.game_object().set_position(bullet::from_bt(xf.getOrigin()) - r * rb.center_of_mass);
    rb.velocity_ = bullet::from_bt(b->body->getLinearVelocity());
    rb.angular_velocity_ = bullet::from_bt(b->body->getAngularVelocity());
  }

  // Gather this step's overlaps and contacts from the contact manifolds.
  struct NewContact {
    std::uint64_t a, b;
    Vec3 point;
  };
  std::set<std::pair<std::uint64_t, std::uint64_t>> now_overlaps, now_contacts;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Vec3> contact_points;
  btDispatcher* d = m.world->getDispatcher();
  const int n = d->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* mf = d->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = mf->getBody0();
    const btCollisionObject* o1 = mf->getBody1();
    for (int k = 0; k < mf->getNumContacts(); ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      Collider* c0 = bullet::collider_of(o0, pt.m_index0);
      Collider* c1 = bullet::collider_of(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->is_trigger || c1->is_trigger) {
        if (pt.getDistance() > 0) continue;
        if (c0->is_trigger && c1->is_trigger) continue;
        if (c1->is_trigger) std::swap(c0, c1);
        now_overlaps.insert({c0->handle_, c1->handle_});
      } else {
        if (pt.getDistance() > 0.01f) continue;
        auto key = std::minmax(c0->handle_, c1->handle_);
        if (now_contacts.insert(key).second)
          contact_points[key] = bullet::from_bt(c0->handle_ == key.first ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      }
    }
  }

  // Events are collected first, then delivered: handlers may disable or destroy colliders.
  enum class Ev { Enter, Stay, Exit };
  struct TriggerEvent {
    Ev kind;
    std::weak_ptr<Component> trigger, other;
  };
  std::vector<TriggerEvent> trig;
  auto weak = [&](std::uint64_t id) {
    auto it = m.colliders.find(id);
    return it == m.colliders.end() ? std::weak_ptr<Component>{} : it->second->alive;
  };
  // Stay comes on every step of an overlap, the first included, so a collider that crosses a
  // volume within one step is still seen inside it.
  for (auto& p : now_overlaps) {
    if (!m.overlaps.count(p)) trig.push_back({Ev::Enter, weak(p.first), weak(p.second)});
    trig.push_back({Ev::Stay, weak(p.first), weak(p.second)});
  }
  for (auto& p : m.overlaps)
    if (!now_overlaps.count(p)) trig.push_back({Ev::Exit, weak(p.first), weak(p.second)});
  // Enters, then stays, then exits, each in id order: a trigger sees a leaving collider go after
  // the others.
  std::stable_sort(trig.begin(), trig.end(), [](const TriggerEvent& a, const TriggerEvent& b) { return a.kind < b.kind; });
  struct CollisionEvent {
    std::weak_ptr<Component> a, b;
    Vec3 point;
  };
  std::vector<CollisionEvent> coll;
  for (auto& p : now_contacts)
    if (!m.contacts.count(p)) coll.push_back({weak(p.first), weak(p.second), contact_points[p]});
  m.overlaps = std::move(now_overlaps);
  m.contacts = std::move(now_contacts);

  auto deliver_trigger = [](Ev kind, Collider& target_side, Collider& other) {
    auto call = [&](Component& c) {
      switch (kind) {
        case Ev::Enter: c.on_trigger_enter(other); break;
        case Ev::Stay: c.on_trigger_stay(other); break;
        case Ev::Exit: c.on_trigger_exit(other); break;
      }
    };
    GameObject* own = &target_side.game_object();
    each_component(own, call);
    if (Rigidbody* rb = target_side.attached_rigidbody(); rb && &rb->game_object() != own) each_component(&rb->game_object(), call);
  };
  // Outside a frame the world frees destroyed things at once: a hook that destroys an object
  // would free it under the delivery below. Hold that until every event is out.
  std::optional<World::RemovalHold> hold;
  auto hold_world = [&](const std::weak_ptr<Component>& w) {
    if (auto c = w.lock(); c && !hold) hold.emplace(c->world());
  };
  for (auto& ev : trig) hold_world(ev.trigger);
  for (auto& ev : coll) hold_world(ev.a);
  for (auto& ev : trig) {
    auto t = ev.trigger.lock();
    auto o = ev.other.lock();
    // An exit is still told when the pair parted because one side moved away; a collider
    // removed meanwhile dropped its pairs above and never gets here.
    if (!live(ev.trigger) || !live(ev.other)) continue;
    auto& tc = static_cast<Collider&>(*t);
    auto& oc = static_cast<Collider&>(*o);
    deliver_trigger(ev.kind, tc, oc);
    if (!live(ev.trigger) || !live(ev.other)) continue;
    deliver_trigger(ev.kind, oc, tc);
  }

  auto velocity_at = [&](Collider& c, Vec3 point) {
    Rigidbody* rb = c.attached_rigidbody();
    if (!rb || !rb->physics_handle()) return Vec3{};
    auto it = m.bodies.find(rb->physics_handle());
    if (it == m.bodies.end()) return Vec3{};
    btVector3 com = it->second->body->getCenterOfMassPosition();
    btVector3 v = it->second->pre_lin + it->second->pre_ang.cross(bullet::to_bt(point) - com);
    return bullet::from_bt(v);
  };
  for (auto& ev : coll) {
    if (!live(ev.a) || !live(ev.b)) continue;
    auto a_ptr = ev.a.lock(), b_ptr = ev.b.lock();
    auto& ca = static_cast<Collider&>(*a_ptr);
    auto& cb = static_cast<Collider&>(*b_ptr);
    Vec3 rel = velocity_at(ca, ev.point) - velocity_at(cb, ev.point);
    auto tell = [&](Collider& self, Collider& other, Vec3 v) {
      Collision info;
      info.collider = &other;
      info.game_object = &other.game_object();
      info.rigidbody = other.attached_rigidbody();
      info.relative_velocity = v;
      info.relative_speed = v.length();
      info.point = ev.point;
      auto call = [&](Component& c) { c.on_collision_enter(info); };
      GameObject* own = &self.game_object();
      each_component(own, call);
      if (Rigidbody* rb = self.attached_rigidbody(); rb && &rb->game_object() != own) each_component(&rb->game_object(), call);
    };
    tell(ca, cb, rel);
    if (live(ev.a) && live(ev.b)) tell(cb, ca, -rel);
  }
}

namespace {

struct LineCallback : btCollisionWorld::ClosestRayResultCallback {
  LineCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
      : ClosestRayResultCallback(from, to), layer_mask(mask) {
    m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    m_collisionFilterMask = bullet::kRayMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    int l = bullet::layer_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return l < 0 || ((layer_mask >> static_cast<unsigned>(l)) & 1u);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  std::uint32_t layer_mask;
  int child = -1;
};

}  // namespace

bool PhysicsWorld::line_cast(Vec3 from, Vec3 to, RaycastHit* hit, std::uint32_t layer_mask) const {
  const_cast<PhysicsWorld*>(this)->sync();
  btVector3 a = bullet::to_bt(from), b = bullet::to_bt(to);
  LineCallback cb(a, b, layer_mask);
  impl_->world->rayTest(a, b, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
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
  if (!it->second->body || it->second->dirty) w.sync();
  return it->second->body.get();
}

void watch_body(PhysicsWorld& w, Rigidbody& b, const void* owner, std::function<void()> gone) {
  unwatch_body(w, owner);
  auto it = w.impl().bodies.find(b.physics_handle());
  if (it != w.impl().bodies.end()) it->second->watchers.emplace_back(owner, std::move(gone));
}

void unwatch_body(PhysicsWorld& w, const void* owner) {
  for (auto& [id, b] : w.impl().bodies) std::erase_if(b->watchers, [owner](auto& x) { return x.first == owner; });
}

Collider* collider_of(const btCollisionObject* o, int child_index) {
  if (!o) return nullptr;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Collider)) return static_cast<ColliderEntry*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Body)) {
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (child_index < 0 || static_cast<std::size_t>(child_index) >= b->children.size()) return b->children.front()->collider;
    return b->children[static_cast<std::size_t>(child_index)]->collider;
  }
  return nullptr;
}

int layer_of(const btCollisionObject* o) {
  if (!o) return -1;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Collider)) return static_cast<ColliderEntry*>(o->getUserPointer())->layer;
  if (o->getUserIndex() == static_cast<int>(EntryKind::Body)) return static_cast<BodyEntry*>(o->getUserPointer())->layer;
  return -1;
}

}  // namespace bullet

}  // namespace mw
