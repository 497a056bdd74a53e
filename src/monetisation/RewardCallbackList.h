#pragma once
// The reward handlers waiting for the next earned reward: operations of components, each kept
// with its component so that a handler whose component was destroyed (its scene unloaded) is
// dropped instead of called, and the same operation of the same component waits only once (an
// offer tapped twice must not pay one advert's reward twice).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"

class RewardCallbackList {
 public:
  // Use MW_REWARD_HANDLER(list, Method) inside a component so the operation's name is kept.
  template <typename T>
  void add(T& owner, void (T::*method)(), std::string name) {
    static_assert(std::is_base_of_v<mw::Component, T>, "reward handlers are operations of components");
    T* typed = &owner;
    add_entry(owner, std::move(name), [typed, method] { (typed->*method)(); });
  }
  // Takes the operation of that component out of the list (a handler does this when it runs).
  void remove(const mw::Component& owner, std::string_view name);
  bool contains(const mw::Component& owner, std::string_view name) const;
  // Handlers whose components are still alive.
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // Runs every waiting handler in the order they were added and empties the list. Handlers
  // added while it runs wait for the next reward.
  void run_and_clear();

 private:
  struct Entry {
    std::weak_ptr<mw::Component> owner;
    const mw::Component* key;
    std::string name;
    std::function<void()> call;
  };
  void add_entry(mw::Component& owner, std::string name, std::function<void()> call);
  static bool alive(const Entry& e);
  std::vector<Entry> entries_;
};

#define MW_REWARD_HANDLER(list, method) \
  (list).add(*this, &std::remove_pointer_t<decltype(this)>::method, #method)
