/*
 * Keeps reward handlers in the order they were added and uses each for one reward. Adding and
 * removing also sweep out entries whose component is gone, while the const queries merely skip
 * them, so entries_ can hold more than size() reports.
 */
#include "monetisation/RewardCallbackList.h"

#include <algorithm>

void RewardCallbackList::add_entry(std::string name, mw::BoundCallback<> call) {
  std::erase_if(entries_, [](const Entry& e) { return !e.call.alive(); });
  // The order matters: the owner is dereferenced for contains() only after the call is known to be
  // alive.
  if (!call.alive() || contains(*call.owner(), name)) return;
  entries_.push_back({std::move(name), std::move(call)});
}

void RewardCallbackList::remove(const mw::Component& owner, std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return !e.call.alive() || (e.call.owner() == &owner && e.name == name); });
}

void RewardCallbackList::remove(const mw::Component& owner) {
  std::erase_if(entries_, [&](const Entry& e) { return !e.call.alive() || e.call.owner() == &owner; });
}

bool RewardCallbackList::contains(const mw::Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.call.alive() && e.call.owner() == &owner && e.name == name; });
}

std::size_t RewardCallbackList::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.call.alive(); }));
}

void RewardCallbackList::run_and_clear() {
  std::vector<Entry> batch;
  // Swapped out before the first call, so a handler may add or remove entries without disturbing
  // the loop; what it adds lands in the now empty entries_.
  batch.swap(entries_);
  for (auto& e : batch) e.call();  // a destroyed owner's handler does not run
}
