#pragma once
// Component: a role attached to a scene object. The world calls its hooks; each has an empty
// default. See world.h for the order within one frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/routine.h"

namespace mw {

class GameObject;
class World;
class Collider;  // defined by platform/physics
struct Collision;
struct Time;
class InputState;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Lifecycle hooks.
  virtual void on_create() {}   // once, when the object is first active with this component
  virtual void on_enable() {}   // every time it becomes active and enabled
  // The empty defaults of the three per-frame hooks note that they ran, so the world stops
  // calling a component that has no use for them; an override never calls them.
  virtual void start() {}       // once, before its first frame update or physics step
  virtual void update() { mark_hook_unused(kUpdateHook); }             // every frame
  virtual void fixed_update() { mark_hook_unused(kFixedUpdateHook); }  // every physics step (0.02 s of game time)
  virtual void late_update() { mark_hook_unused(kLateUpdateHook); }    // every frame, after all updates
  virtual void on_disable() {}  // every time it stops being active and enabled
  virtual void on_destroy() {}  // once, when destroyed (only if on_create ran)
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}

  GameObject& game_object() const { return *owner_; }
  World& world() const;
  const Time& time() const;
  InputState& input() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an object that is active in the hierarchy, and not being destroyed.
  bool is_active_and_enabled() const;
  bool destroyed() const { return destroying_; }

  // Delayed call of one of this component's own operations after `seconds` of game time.
  // Use MW_INVOKE(Method, seconds) so the operation's name is kept for logs and tests.
  // Dropped if the component is destroyed first; not stopped by deactivation.
  template <typename T>
  void invoke(void (T::*method)(), float seconds, std::string name) {
    T* typed = static_cast<T*>(this);
    schedule_invoke(std::move(name), seconds, [typed, method] { (typed->*method)(); });
  }
  void cancel_invoke(std::string_view name);  // every pending call of that name
  void cancel_invoke();                        // every pending call of this component
  bool is_invoking(std::string_view name) const;

  // Starts a step routine owned by this component; it runs at once to its first co_await.
  void start_routine(Routine routine);
  void stop_all_routines();

 private:
  friend class World;
  friend class GameObject;
  void schedule_invoke(std::string name, float seconds, std::function<void()> call);
  // The per-frame hooks, numbered as the world's lists of the components that use them.
  static constexpr int kUpdateHook = 0, kFixedUpdateHook = 1, kLateUpdateHook = 2;
  void mark_hook_unused(int hook) { unused_hooks_ = static_cast<std::uint8_t>(unused_hooks_ | 1u << hook); }

  GameObject* owner_ = nullptr;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // on_enable ran and on_disable has not (World::set_live)
  bool destroying_ = false;
  // The world's lists of live components (see World::ComponentList): the ones this component
  // has an entry in, the lists by type it belongs to and how many lists it was checked against.
  std::uint64_t listed_ = 0;
  std::uint64_t types_ = 0;
  std::uint32_t types_checked_ = 0;
  std::uint8_t unused_hooks_ = 0;  // bits by hook number: the empty default ran
};

}  // namespace mw

// MW_INVOKE(HideWarningText, 2.0f) inside a component: invoke(&ThisClass::HideWarningText, 2, "HideWarningText").
#define MW_INVOKE(method, seconds) \
  this->invoke(&std::remove_pointer_t<decltype(this)>::method, static_cast<float>(seconds), #method)
