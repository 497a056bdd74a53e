#pragma once
// Callbacks that may outlive the component that registered them: a reward handler kept by a
// manager that lives for the whole run, the vehicle package's engine and "vehicle built" hooks.
// Each one is bound to its component and dropped, never called, once that component is
// destroyed, so hooks registered by a scene go away with the scene and a reload does not pile
// them up.
//
// How game code uses them:
//   // a component's own operation
//   VehicleRegistry::of(world()).engine_toggle_hook = mw::BoundCallback<VehicleController&>(*this, &CarStatus::OnEngine);
//   // or a lambda, kept only while `*this` lives
//   registry.on_vehicle_built.add(*this, [this](VehicleController& v) { Customize(v); });
//   AdsManager::Instance->rewardedSuccess.add(*this, [this] { UnlockLevel(); });
// Capture only what the owner keeps alive: the owner is the one thing checked before a call.
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace mw {

// A weak handle to a component: get() is null once the component is destroyed (from the
// moment destroy() runs, not only once the memory goes at the end of the frame).
template <typename T>
class ComponentHandle {
 public:
  ComponentHandle() = default;
  ComponentHandle(T& c) : weak_(c.weak_from_this()), raw_(&c) {}  // NOLINT: implicit on purpose
  T* get() const {
    auto c = weak_.lock();
    return c && !c->destroyed() ? raw_ : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() {
    weak_.reset();
    raw_ = nullptr;
  }

 private:
  std::weak_ptr<Component> weak_;
  T* raw_ = nullptr;
};

template <typename... Args>
class BoundCallback {
 public:
  BoundCallback() = default;
  // One of the owner's own operations.
  template <typename C>
    requires std::is_base_of_v<Component, C>
  BoundCallback(C& owner, void (C::*method)(Args...))
      : owner_(owner), fn_([o = &owner, method](Args... a) { (o->*method)(std::forward<Args>(a)...); }) {}
  // Any callable, run only while the owner lives.
  template <typename F>
    requires std::is_invocable_v<F&, Args...>
  BoundCallback(Component& owner, F&& fn) : owner_(owner), fn_(std::forward<F>(fn)) {}

  // Bound, and the owner not destroyed.
  bool alive() const { return fn_ && owner_.get(); }
  explicit operator bool() const { return alive(); }
  const Component* owner() const { return owner_.get(); }
  void reset() { *this = {}; }

  // Runs the callback if its owner lives; tells whether it ran. The callback may replace or
  // reset the very object that holds it.
  bool operator()(Args... args) const {
    if (!alive()) return false;
    auto keep = fn_;
    keep(std::forward<Args>(args)...);
    return true;
  }

 private:
  ComponentHandle<Component> owner_;
  std::function<void(Args...)> fn_;
};

// Hooks run in the order added; each is bound to its component and dropped with it.
template <typename... Args>
class HookList {
 public:
  void add(BoundCallback<Args...> hook) {
    if (hook.alive()) hooks_.push_back(std::move(hook));
  }
  template <typename C, typename F>
  void add(C& owner, F&& fn) {
    add(BoundCallback<Args...>(owner, std::forward<F>(fn)));
  }
  // Every hook of `owner` goes (a component that unsubscribes before it is destroyed).
  void remove(const Component& owner) {
    std::erase_if(hooks_, [&](const BoundCallback<Args...>& h) { return !h.alive() || h.owner() == &owner; });
  }
  void clear() { hooks_.clear(); }
  // Runs the live hooks (those added meanwhile wait for the next run) and forgets the dead.
  // Returns how many ran.
  int run(Args... args) {
    auto now = hooks_;
    int ran = 0;
    for (auto& h : now) ran += h(args...) ? 1 : 0;
    std::erase_if(hooks_, [](const BoundCallback<Args...>& h) { return !h.alive(); });
    return ran;
  }
  // Live hooks only.
  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(hooks_.begin(), hooks_.end(), [](const BoundCallback<Args...>& h) { return h.alive(); }));
  }
  bool empty() const { return size() == 0; }

 private:
  std::vector<BoundCallback<Args...>> hooks_;
};

}  // namespace mw
