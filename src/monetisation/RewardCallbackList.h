#pragma once
// The reward handlers waiting for the next earned reward. Each is bound to the component that
// added it (platform/core/bound.h): a handler whose component was destroyed (its scene
// unloaded) is dropped, never called. The same handler of the same component waits only once,
// so an offer tapped twice does not pay one advert's reward twice: a handler is known by its
// component and the operation's name (a lambda counts as the component's one unnamed handler).
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/bound.h"

class RewardCallbackList {
 public:
  // Use MW_REWARD_HANDLER(list, Method) inside a component so the operation's name is kept.
  template <typename T>
    requires std::is_base_of_v<mw::Component, T>
  void add(T& owner, void (T::*method)(), std::string name) {
    add_entry(std::move(name), mw::BoundCallback<>(owner, method));
  }
  template <typename F>
    requires std::is_invocable_v<F&>
  void add(mw::Component& owner, F&& fn) {
    add_entry({}, mw::BoundCallback<>(owner, std::forward<F>(fn)));
  }
  // A named handler that is a callable, run only while `owner` lives.
  void add(mw::Component& owner, std::string name, std::function<void()> fn) {
    add_entry(std::move(name), mw::BoundCallback<>(owner, std::move(fn)));
  }
  // Takes the named handler of that component out (a handler does this when it runs).
  void remove(const mw::Component& owner, std::string_view name);
  // Every handler of that component.
  void remove(const mw::Component& owner);
  bool contains(const mw::Component& owner, std::string_view name) const;
  // Handlers whose components are still alive.
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // Runs every waiting handler in the order they were added and empties the list. Handlers
  // added while it runs wait for the next reward.
  void run_and_clear();

 private:
  struct Entry {
    std::string name;
    mw::BoundCallback<> call;
  };
  void add_entry(std::string name, mw::BoundCallback<> call);
  std::vector<Entry> entries_;
};

#define MW_REWARD_HANDLER(list, method) \
  (list).add(*this, &std::remove_pointer_t<decltype(this)>::method, #method)
