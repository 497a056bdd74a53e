/*
 * Keeps one node of the scene tree: its parent and child links, its local placement and the
 * activation of its components. World placement is not stored but computed by climbing the parents
 * on each call. An activity change runs in two passes: refresh_active_in_hierarchy() first settles
 * the flags of the subtree, then propagate_activation() runs the hooks, which may themselves
 * change the tree. Components are held by raw pointer, since attach() hands their ownership to the
 * world.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace mw {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

// Stamps this object alone; descendants keep their old stamps although their world placement
// shifts with it.
void GameObject::moved() { moved_ = ++world_.transform_clock_; }
std::uint64_t GameObject::transform_clock() const { return world_.transform_clock_; }

// Reads the parent's stored flag, so the parent must be refreshed first; the recursion keeps that
// order.
void GameObject::refresh_active_in_hierarchy() {
  const bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // then nothing below changes either
  active_in_hierarchy_ = now;
  for (GameObject* ch : children_) ch->refresh_active_in_hierarchy();
}

void GameObject::dont_destroy_on_load() {
  if (parent_ && kept_on_load()) return;  // kept already, with the root it belongs to
  if (parent_) {
    log::warn("scene", "cannot keep \"" + name_ + "\" across scene loads: it is a child of \"" + parent_->name_ +
                           "\"; only root objects are kept");
    return;
  }
  keep_on_load_ = true;
}

bool GameObject::kept_on_load() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->keep_on_load_;
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  World::RemovalHold hold(world_);
  bool was = active_in_hierarchy();
  active_self_ = on;
  refresh_active_in_hierarchy();
  bool now = active_in_hierarchy();
  if (was != now) propagate_activation(now);
}

void GameObject::propagate_activation(bool becoming_active) {
  // Hooks may add components; those handle their own activation in attach().
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->destroying_) continue;
    if (becoming_active) {
      if (!active_in_hierarchy()) break;  // a hook hid the object again
      if (!c->created_) {
        c->created_ = true;
        c->on_create();
      }
      // Checked again because on_create may have disabled the component, hidden the object or
      // already made it live through a nested activation; on_enable must not run twice.
      if (c->enabled_ && !c->live_ && active_in_hierarchy()) {
        world_.set_live(*c, true);
        c->on_enable();
      }
    } else if (c->live_) {
      // Marked not live before the hook, so a nested deactivation from on_disable skips this
      // component.
      world_.set_live(*c, false);
      c->stop_all_routines();
      c->on_disable();
    }
  }
  // A copy, because a hook that reparents a child edits children_ during the loop.
  auto kids = children_;
  for (GameObject* ch : kids)
    if (ch->active_self_ && !ch->destroying_) ch->propagate_activation(becoming_active);
}

void GameObject::attach(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  World::RemovalHold hold(world_);
  raw->owner_ = this;
  world_.register_component(std::move(c));
  components_.push_back(raw);
  // On an inactive object created_ stays false, and the first activation runs on_create instead.
  if (active_in_hierarchy() && !destroying_) {
    raw->created_ = true;
    raw->on_create();
    if (raw->enabled_ && !raw->live_ && active_in_hierarchy() && !raw->destroying_) {
      world_.set_live(*raw, true);
      raw->on_enable();
    }
  }
}

void GameObject::set_parent(GameObject* p, bool keep_world) {
  assert(p != this && "set_parent: an object cannot be its own parent");
  // A cycle would leave the climbs to the root, as in kept_on_load(), without an end.
  for (GameObject* a = p; a; a = a->parent_)
    assert(a != this && "set_parent: the new parent is a descendant of this object");
  if (p == parent_) return;
  World::RemovalHold hold(world_);
  // Read before the relink, while the old parent still defines them. Scale is not carried over, so
  // world size can change.
  Vec3 wp = position();
  Quat wr = rotation();
  bool was = active_in_hierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  moved();
  if (p) p->children_.push_back(this);
  refresh_active_in_hierarchy();
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
  }
  bool now = active_in_hierarchy();
  if (was != now) propagate_activation(now);
}

GameObject* GameObject::find_child(const std::string& n) const {
  for (auto* ch : children_)
    if (ch->name_ == n && !ch->destroying_) return ch;
  return nullptr;
}

// Depth first: a match below the first child wins over a second child of that name.
GameObject* GameObject::find_descendant(const std::string& n) const {
  for (auto* ch : children_) {
    if (ch->destroying_) continue;
    if (ch->name_ == n) return ch;
    if (auto* d = ch->find_descendant(n)) return d;
  }
  return nullptr;
}

static Vec3 scale_mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
static Vec3 scale_div(Vec3 a, Vec3 b) {
  // A zero scale has no inverse, so that axis gives 0: {6, 5, 4} by {2, 0, 1} is {3, 0, 4}.
  auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Scale, then rotation, then offset: unrotated, with scale 2 and position x = 5, local x = 1
// becomes 7 in the parent's space.
Vec3 GameObject::transform_point(Vec3 local) const {
  Vec3 p = local_position_ + local_rotation_ * scale_mul(local_scale_, local);
  return parent_ ? parent_->transform_point(p) : p;
}

Vec3 GameObject::inverse_transform_point(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
  // Undoes those steps in reverse: (7 - 5) / 2 = 1. The conjugate is the inverse only for a unit
  // quaternion, hence the normalizing in set_rotation().
  return scale_div(local_rotation_.conjugate() * (p - local_position_), local_scale_);
}

Vec3 GameObject::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

void GameObject::set_position(Vec3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  moved();
}

Quat GameObject::rotation() const { return parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_; }

void GameObject::set_rotation(Quat q) {
  local_rotation_ = parent_ ? (parent_->rotation().conjugate() * q).normalized() : q.normalized();
  moved();
}

void GameObject::destroy() { world_.destroy(*this); }

}  // namespace mw
