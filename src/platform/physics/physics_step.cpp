// One physics step: the simulation, then what touched, told to the components involved.
#include <algorithm>
#include <optional>

#include "platform/physics/physics.h"
#include "platform/physics/physics_impl.h"

namespace mw {

void PhysicsWorld::step(float dt) {
  Impl& m = *impl_;
  sync();
  m.apply_pending_forces();
  // One fixed sub-step of exactly dt: no interpolation, no wall clock.
  m.world->stepSimulation(dt, 0, dt);
  ++steps_;
  m.write_back_bodies();
  Touches now = m.gather_touches();
  auto triggers = m.trigger_events(now);
  auto collisions = m.collision_events(now);
  m.overlaps = std::move(now.overlaps);
  m.contacts = std::move(now.contacts);
  m.deliver(triggers, collisions);
}

// Forces added since the last step, and the velocities before it (collisions report those).
void PhysicsWorld::Impl::apply_pending_forces() {
  for (auto& [id, b] : bodies) {
    Rigidbody& rb = *b->rb;
    if (!rb.is_kinematic() && (rb.pending_force_.x != 0 || rb.pending_force_.y != 0 || rb.pending_force_.z != 0))
      b->body->applyCentralForce(bullet::to_bt(rb.pending_force_));
    rb.pending_force_ = {};
    b->pre_lin = b->body->getLinearVelocity();
    b->pre_ang = b->body->getAngularVelocity();
  }
}

// Moving bodies hand their new pose and velocities back to their objects.
void PhysicsWorld::Impl::write_back_bodies() {
  for (auto& [id, b] : bodies) {
    Rigidbody& rb = *b->rb;
    if (rb.is_kinematic()) continue;
    const btTransform& xf = b->body->getWorldTransform();
    Quat r = bullet::from_bt(xf.getRotation());
    rb.game_object().set_rotation(r);
    rb.game_object().set_position(bullet::from_bt(xf.getOrigin()) - r * rb.center_of_mass);
    rb.velocity_ = bullet::from_bt(b->body->getLinearVelocity());
    rb.angular_velocity_ = bullet::from_bt(b->body->getAngularVelocity());
  }
}

// This step's overlaps and contacts, from the contact manifolds.
Touches PhysicsWorld::Impl::gather_touches() const {
  Touches t;
  btDispatcher* d = world->getDispatcher();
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
        t.overlaps.insert({c0->handle_, c1->handle_});
      } else {
        if (pt.getDistance() > 0.01f) continue;
        auto key = std::minmax(c0->handle_, c1->handle_);
        if (t.contacts.insert(key).second)
          t.points[key] = bullet::from_bt(c0->handle_ == key.first ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      }
    }
  }
  return t;
}

std::weak_ptr<Component> PhysicsWorld::Impl::weak(std::uint64_t collider_id) const {
  auto it = colliders.find(collider_id);
  return it == colliders.end() ? std::weak_ptr<Component>{} : it->second->alive;
}

// Enter on the first step of an overlap; stay on every step of it, the first included, so a
// collider that crosses a volume within one step is still seen inside it; exit on the first
// step apart. Enters, then stays, then exits, each in id order: a trigger sees a leaving
// collider go after the others.
std::vector<TriggerEvent> PhysicsWorld::Impl::trigger_events(const Touches& now) const {
  std::vector<TriggerEvent> out;
  for (auto& p : now.overlaps) {
    if (!overlaps.count(p)) out.push_back({TriggerKind::Enter, weak(p.first), weak(p.second)});
    out.push_back({TriggerKind::Stay, weak(p.first), weak(p.second)});
  }
  for (auto& p : overlaps)
    if (!now.overlaps.count(p)) out.push_back({TriggerKind::Exit, weak(p.first), weak(p.second)});
  std::stable_sort(out.begin(), out.end(), [](const TriggerEvent& a, const TriggerEvent& b) { return a.kind < b.kind; });
  return out;
}

// A collision is told once, on the first step of a contact.
std::vector<CollisionEvent> PhysicsWorld::Impl::collision_events(const Touches& now) const {
  std::vector<CollisionEvent> out;
  for (auto& p : now.contacts)
    if (!contacts.count(p)) out.push_back({weak(p.first), weak(p.second), now.points.at(p)});
  return out;
}

void PhysicsWorld::Impl::deliver(const std::vector<TriggerEvent>& triggers, const std::vector<CollisionEvent>& collisions) {
  // Outside a frame the world frees destroyed things at once: a hook that destroys an object
  // would free it under the delivery below. Hold that until every event is out.
  std::optional<World::RemovalHold> hold;
  auto hold_world = [&](const std::weak_ptr<Component>& w) {
    if (auto c = w.lock(); c && !hold) hold.emplace(c->world());
  };
  for (auto& ev : triggers) hold_world(ev.trigger);
  for (auto& ev : collisions) hold_world(ev.a);
  for (auto& ev : triggers) deliver_trigger(ev);
  for (auto& ev : collisions) deliver_collision(ev);
}

namespace {

// Every hook goes to the collider's own object and, for a child collider, to its body's object.
template <typename F>
void tell_side(Collider& side, F&& call) {
  GameObject* own = &side.game_object();
  each_component(own, call);
  if (Rigidbody* rb = side.attached_rigidbody(); rb && &rb->game_object() != own) each_component(&rb->game_object(), call);
}

}  // namespace

void PhysicsWorld::Impl::deliver_trigger(const TriggerEvent& ev) {
  // An exit is still told when the pair parted because one side moved away; a collider
  // removed meanwhile dropped its pairs and never gets here.
  if (!live(ev.trigger) || !live(ev.other)) return;
  auto t = ev.trigger.lock();
  auto o = ev.other.lock();
  auto& tc = static_cast<Collider&>(*t);
  auto& oc = static_cast<Collider&>(*o);
  auto tell = [kind = ev.kind](Collider& side, Collider& other) {
    tell_side(side, [&](Component& c) {
      switch (kind) {
        case TriggerKind::Enter: c.on_trigger_enter(other); break;
        case TriggerKind::Stay: c.on_trigger_stay(other); break;
        case TriggerKind::Exit: c.on_trigger_exit(other); break;
      }
    });
  };
  tell(tc, oc);
  if (!live(ev.trigger) || !live(ev.other)) return;
  tell(oc, tc);
}

// The velocity of the collider's body at a point, before the step.
Vec3 PhysicsWorld::Impl::velocity_at(Collider& c, Vec3 point) const {
  Rigidbody* rb = c.attached_rigidbody();
  if (!rb || !rb->physics_handle()) return Vec3{};
  auto it = bodies.find(rb->physics_handle());
  if (it == bodies.end()) return Vec3{};
  btVector3 com = it->second->body->getCenterOfMassPosition();
  btVector3 v = it->second->pre_lin + it->second->pre_ang.cross(bullet::to_bt(point) - com);
  return bullet::from_bt(v);
}

void PhysicsWorld::Impl::deliver_collision(const CollisionEvent& ev) {
  if (!live(ev.a) || !live(ev.b)) return;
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
    tell_side(self, [&](Component& c) { c.on_collision_enter(info); });
  };
  tell(ca, cb, rel);
  if (live(ev.a) && live(ev.b)) tell(cb, ca, -rel);
}

}  // namespace mw
