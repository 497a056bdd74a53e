#pragma once
// GameObject: a node of the scene tree with a name, a tag, an active flag, a transform and
// components. Objects are owned by the world; destroy() removes one at the end of the frame.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {

class GameObject {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  // Show or hide. Children follow; the hooks of every affected component run at once.
  void set_active(bool on);
  bool active_self() const { return active_self_; }
  // Kept up to date on every change of an active flag or a parent: the passes and look-ups ask
  // it of every component they visit.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }

  GameObject* parent() const { return parent_; }
  // Keeps the local transform (as a scene builder expects), unless keep_world is set.
  void set_parent(GameObject* p, bool keep_world = false);
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* find_child(const std::string& name) const;  // a direct child by name
  GameObject* find_descendant(const std::string& name) const;

  // Transform: local values relative to the parent, world values through the chain.
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { local_position_ = p, moved(); }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) { local_rotation_ = q.normalized(), moved(); }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) { local_scale_ = s, moved(); }
  // A stamp that grows whenever the world transform may have changed: the latest change of a
  // local transform or parent here or on an ancestor. Equal stamps, equal world transforms.
  std::uint64_t transform_stamp() const {
    std::uint64_t t = 0;
    for (const GameObject* o = this; o; o = o->parent_) t = t > o->moved_ ? t : o->moved_;
    return t;
  }
  // The latest stamp given out in this object's world.
  std::uint64_t transform_clock() const;
  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat q);
  Vec3 euler_angles() const { return rotation().to_euler(); }
  void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
  Vec3 forward() const { return rotation().forward(); }
  Vec3 right() const { return rotation().right(); }
  Vec3 up() const { return rotation().up(); }
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;

  template <typename T, typename... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add_component<T>: T must derive from mw::Component");
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <typename T>
  T* get_component() const {
    for (auto* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first; inactive ones too if asked.
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  // Every one on this object and its descendants, inactive ones too if asked; found by a walk
  // that takes an object's last child first.
  template <typename T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    std::vector<const GameObject*> todo{this};
    while (!todo.empty()) {
      const GameObject* o = todo.back();
      todo.pop_back();
      if (!include_inactive && !o->active_in_hierarchy()) continue;
      for (auto* c : o->children_) todo.push_back(c);
      for (auto* t : o->get_components<T>()) out.push_back(t);
    }
    return out;
  }
  template <typename T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<Component*>& components() const { return components_; }

  World& world() const { return world_; }
  // Removed at the end of this frame, with its children.
  void destroy();
  bool destroyed() const { return destroying_; }
  // Survives scene loads with its children. Only a root object can be kept: on a child it is
  // refused with a warning that names the object, as the child goes with its parent's scene
  // (unless its root is kept already, which keeps it too).
  void dont_destroy_on_load();
  bool kept_on_load() const;

  std::weak_ptr<GameObject> weak() const { return self_; }

 private:
  friend class World;
  void attach(std::shared_ptr<Component> c);
  void propagate_activation(bool becoming_active);
  void refresh_active_in_hierarchy();
  void moved();

  World& world_;
  std::weak_ptr<GameObject> self_;
  std::string name_, tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;  // active_self_ here and on every ancestor
  bool destroying_ = false;
  bool keep_on_load_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Component*> components_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_{1, 1, 1};
  std::uint64_t moved_ = 0;
};

}  // namespace mw
