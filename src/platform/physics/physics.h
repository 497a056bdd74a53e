#pragma once
// Rigid bodies, colliders, trigger volumes, collisions and line casts, as the game sees them.
// The simulation behind it lives in physics.cpp; no physics-engine header leaks from here.
//
// How the pieces meet:
//   - PhysicsWorld is a world service and the world's physics system: install it once per World
//     (PhysicsWorld::install), and it is stepped after every component's fixed_update().
//   - A Collider registers itself while it is active and enabled. A non-trigger collider with a
//     Rigidbody on its own object or an ancestor becomes part of that body's shape; without one
//     it is static (the road, kerbs, walls) and follows its transform if code moves it.
//   - A trigger collider never blocks anything: it sits in its own collision group, so wheel
//     rays and line casts pass through it. After each step it reports enter (first step of an
//     overlap), stay (every step of it, the first included, after all enters) and exit (the first
//     step apart) for each collider that touches it; a collider that is disabled or removed
//     simply drops out of its overlaps.
//   - Layers (GameObject::layer, 0..31) decide which colliders meet, triggers included.
// Every hook is called on each component of the objects involved: the trigger's object, the
// other collider's object and, for a child collider, the object of its rigid body.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace mw {

class GameObject;
class Collider;
class Rigidbody;

// What a collision tells each side about the other.
struct Collision {
  GameObject* game_object = nullptr;  // the other collider's object
  Collider* collider = nullptr;       // the other collider
  Rigidbody* rigidbody = nullptr;     // the other side's body, if it has one
  Vec3 relative_velocity;             // this side's velocity minus the other's, at first contact
  float relative_speed = 0;           // its magnitude
  Vec3 point;                         // a contact point in world space
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;  // from the cast's start
};

class Collider : public Component {
 public:
  bool is_trigger = false;
  Vec3 center;             // offset of the shape in the object's local frame
  int ground_material = 0;  // slot used by tyre effects driving on it

  // The body this collider belongs to (on its object or an ancestor), if any.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

  // Internal: the shape changed (size, radius, mesh); rebuilt before the next step.
  void mark_dirty();

 protected:
  friend class PhysicsWorld;
  struct Impl;
  std::uint64_t handle_ = 0;  // 0 while not registered
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // full extents
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// Triangles in the object's local frame; always static (roads, terrain).
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;          // linear damping per second
  float angular_drag = 0.05f;
  bool use_gravity = true;
  // Where the centre of mass sits in the body's local frame.
  Vec3 center_of_mass;

  // A kinematic body is no longer moved by the simulation; it follows its transform.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool on);
  bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool on);

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(Vec3 w);
  // Applied during the next step (newtons at the centre of mass).
  void add_force(Vec3 f);
  // The transform was moved by code: the body jumps there (velocities kept).
  void teleport();

  void on_enable() override;
  void on_disable() override;
  std::uint64_t physics_handle() const { return handle_; }  // 0 while not registered

 private:
  friend class PhysicsWorld;
  bool kinematic_ = false;
  bool freeze_rotation_ = false;
  std::uint64_t handle_ = 0;
  // Kept here so reads are cheap and values set before registration are not lost.
  Vec3 velocity_, angular_velocity_, pending_force_;
};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

class PhysicsWorld : public PhysicsSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Creates a fresh simulation for the world, registers it as a service and as the world's
  // physics system. Returns the existing one if already installed.
  static PhysicsWorld& install(World& world);
  static PhysicsWorld* of(const World& world) { return world.service<PhysicsWorld>(); }

  void step(float dt) override;

  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 g);

  // Which layers meet (symmetric); all do by default.
  void set_layer_collision(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // First hit on the segment from -> to, triggers ignored; colliders on layers outside the
  // mask are ignored too.
  bool line_cast(Vec3 from, Vec3 to, RaycastHit* hit = nullptr, std::uint32_t layer_mask = kAllLayers) const;

  // Builds pending shapes and bodies now (normally done at the start of each step).
  void sync();

  std::size_t collider_count() const;
  std::size_t step_count() const { return steps_; }

  // Internal plumbing for the vehicle package (see bullet_bridge.h).
  struct Impl;
  Impl& impl() { return *impl_; }

  // Registration, called by the components.
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void shape_changed(Collider& c);
  void body_changed(Rigidbody& b);

 private:
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  std::array<std::uint32_t, kLayerCount> layer_masks_;
  std::size_t steps_ = 0;
};

}  // namespace mw
