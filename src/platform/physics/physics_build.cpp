// Building the simulation's side of colliders and bodies, and keeping it in step with the scene.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/physics_impl.h"

namespace mw {

// Turns registered colliders and rigid bodies into Bullet shapes and objects, then keeps their
// poses in step with the scene. sync() drives it all: bodies are built first, each claiming the
// solid colliders beneath it into one compound shape, and the colliders left unclaimed then enter
// the world as objects of their own. That order matters, because the collider pass skips whatever
// a body has claimed. After building, sync() moves the objects and kinematic bodies whose
// transforms lead them. Bullet holds plain pointers to the shapes, so the entries own them for as
// long as they are in use.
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
    // Bullet takes half extents, and a mirrored scale must not make them negative: size 4 at scale
    // -0.5 gives 1.
    Vec3 h{std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2, std::abs(box->size.z * s.z) / 2};
    e.shape = std::make_unique<btBoxShape>(bullet::to_bt(h));
  } else if (auto* sph = dynamic_cast<SphereCollider*>(e.collider)) {
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 0.5)
    // becomes 1.
    float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    e.shape = std::make_unique<btSphereShape>(sph->radius * k);
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(e.collider); mesh && mesh->indices.size() >= 3) {
    // Bullet reads these arrays in place instead of copying them, so they live in the entry and
    // must not change while the shape built on them is in use.
    e.mesh_vertices.clear();
    for (Vec3 v : mesh->vertices) {
      e.mesh_vertices.push_back(v.x * s.x);
      e.mesh_vertices.push_back(v.y * s.y);
      e.mesh_vertices.push_back(v.z * s.z);
    }
    // Drops an incomplete last triangle: of 8 indices, 6 are kept.
    e.mesh_indices.assign(mesh->indices.begin(), mesh->indices.end() - static_cast<std::ptrdiff_t>(mesh->indices.size() % 3));
    // Bullet does not check indices. With 4 vertices, index 7 becomes 0; an unsigned index too big
    // for int arrives here negative and is caught by the first test.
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

// Also serves triggers, those riding on a body included. The object must be out of the world when
// this is called.
void PhysicsWorld::Impl::add_static(ColliderEntry& e) {
  build_shape(e);
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    // The index and pointer lead from a Bullet object back to its entry; needBroadphaseCollision
    // relies on the index to tell bodies from the rest.
    e.object->setUserIndex(static_cast<int>(EntryKind::Collider));
    e.object->setUserPointer(&e);
  }
  e.object->setCollisionShape(e.shape.get());
  GameObject& o = e.collider->game_object();
  e.object->setWorldTransform(world_transform(o, e.collider->center));
  e.last_pos = o.position();
  e.last_rot = o.rotation();
  // Zero makes the next sync compare the pose in full instead of trusting the stamp.
  e.pose_stamp = 0;
  e.layer = o.layer();
  int group, mask;
  if (e.collider->is_trigger) {
    e.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (e.dynamic_owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    group = bullet::kTriggerGroup;
    // A pair needs both sides' masks to agree, so this alone keeps triggers from pairing with
    // static colliders or each other.
    mask = btBroadphaseProxy::AllFilter & ~(bullet::kTriggerGroup | btBroadphaseProxy::StaticFilter);
  } else {
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter;
  }
  world->addCollisionObject(e.object.get(), group, mask);
  statics_stale = true;
  // Asleep, its bounds wait for sync; every pair it can make holds a body that is awake.
  e.object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::remove_object(ColliderEntry& e) {
  // The broadphase handle exists only while the object is in the world, so a second removal does
  // nothing. The object itself is kept for adding again.
  if (!e.object || !e.object->getBroadphaseHandle()) return;
  world->removeCollisionObject(e.object.get());
  statics_stale = true;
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

// Rebuilds the compound from scratch but keeps an existing btRigidBody, so pointers to it survive.
// A former child that is not claimed again is left with no body, and sync() then adds it as a
// static.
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
      // A collider that stood alone until now must leave the world, or it would collide both by
      // itself and as part of the body.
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
    // Bullet puts a body's centre of mass at its origin, so children are shifted back by it: a
    // shape centred at height 1 on a body whose centre of mass is at 0.4 sits at 0.6.
    Vec3 lp = inv * (co.position() - origin) + lr * c->collider->center - rb.center_of_mass;
    b.compound->addChildShape(btTransform(bullet::to_bt(lr), bullet::to_bt(lp)), c->shape.get());
  }
  if (b.children.empty()) {
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  }
  // Bullet treats mass 0 as immovable, which suits a kinematic body; a moving one with zero or
  // negative mass gets 0.001 instead.
  float mass = rb.is_kinematic() ? 0.0f : std::max(rb.mass, 1e-3f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b.compound->calculateLocalInertia(mass, inertia);
  // The pose is that of the centre of mass, not of the object; write_back_bodies() takes the same
  // offset off again.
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
  // Without this Bullet could read the change from the old pose as motion.
  b.body->setInterpolationWorldTransform(xf);
  // Damping is the share of speed lost per second: 0.5 leaves half after one second, and 1 or more
  // stops the body at once.
  b.body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angular_drag, 0.0f, 1.0f));
  // Bullet marks a zero-mass body static, so that flag is cleared before the kinematic one is
  // chosen.
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.is_kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  b.body->setActivationState(DISABLE_DEACTIVATION);  // no sleeping: steps stay identical run to run
  b.body->setAngularFactor(rb.freeze_rotation() ? 0.0f : 1.0f);
  // write_back_bodies() refreshes these stored velocities after each step, so a rebuild does not
  // halt a moving body.
  b.body->setLinearVelocity(rb.is_kinematic() ? btVector3(0, 0, 0) : bullet::to_bt(rb.velocity_));
  b.body->setAngularVelocity(rb.is_kinematic() || rb.freeze_rotation() ? btVector3(0, 0, 0) : bullet::to_bt(rb.angular_velocity_));
  // Keeps the world from replacing the gravity that add_body_to_world() sets for this body.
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
      // No handle means new or taken out of the world; either way it has to be added.
      if (!e->object || !e->object->getBroadphaseHandle()) {
        e->dynamic_owner = e->collider->is_trigger && body_for(*e->collider) != nullptr;
        m.add_static(*e);
      }
    }
  }
  if (m.statics_stale) {
    m.statics_stale = false;
    m.statics.clear();
    for (auto& [id, e] : m.colliders)
      if (e->object && e->object->getBroadphaseHandle()) m.statics.push_back(e.get());
  }
  // Static colliders and triggers follow their transforms when code moves them.
  for (ColliderEntry* e : m.statics) {
    GameObject& o = e->collider->game_object();
    // Bullet asks the layer filter when a pair forms, so a new layer counts only once the object
    // is added afresh. That marks the list stale for the next sync but leaves it unchanged during
    // this loop.
    if (o.layer() != e->layer) {
      m.remove_object(*e);
      m.add_static(*e);
      continue;
    }
    // Nothing on the way to the root moved since the pose was read: it is the same.
    if (e->pose_stamp && o.transform_stamp() <= e->pose_stamp) continue;
    Vec3 p = o.position();
    Quat r = o.rotation();
    const bool numbers = p == p && r.x == r.x && r.y == r.y && r.z == r.z && r.w == r.w;
    e->pose_stamp = numbers ? o.transform_clock() : 0;  // a NaN pose is looked at every step
    if (p == e->last_pos && r.x == e->last_rot.x && r.y == e->last_rot.y && r.z == e->last_rot.z && r.w == e->last_rot.w) continue;
    e->last_pos = p;
    e->last_rot = r;
    e->object->setWorldTransform(m.world_transform(o, e->collider->center));
    // Automatic bounds updates are off for these objects; without this call the broadphase would
    // keep looking for them at the old place.
    m.world->updateSingleAabb(e->object.get());
  }
  for (auto& [id, b] : m.bodies) {
    Rigidbody& rb = *b->rb;
    if (rb.game_object().layer() != b->layer) {
      m.remove_body_from_world(*b);
      m.add_body_to_world(*b);
    }
    // A kinematic body takes its object's pose on every sync, whereas other bodies write theirs to
    // the object after the step.
    if (rb.is_kinematic()) {
      GameObject& o = rb.game_object();
      btTransform xf(bullet::to_bt(o.rotation()), bullet::to_bt(o.position() + o.rotation() * rb.center_of_mass));
      b->body->setWorldTransform(xf);
      b->body->setInterpolationWorldTransform(xf);
    }
  }
}

}  // namespace mw
