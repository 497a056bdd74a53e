#include "monetisation/RewardCallbackList.h"

#include <algorithm>

bool RewardCallbackList::alive(const Entry& e) {
  auto c = e.owner.lock();
  return c && !c->destroyed();
}

void RewardCallbackList::add_entry(mw::Component& owner, std::string name, std::function<void()> call) {
  std::erase_if(entries_, [](const Entry& e) { return !alive(e); });
  if (contains(owner, name)) return;
  entries_.push_back({owner.weak_from_this(), &owner, std::move(name), std::move(call)});
}

void RewardCallbackList::remove(const mw::Component& owner, std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.key == &owner && e.name == name; });
}

bool RewardCallbackList::contains(const mw::Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.key == &owner && e.name == name && alive(e); });
}

std::size_t RewardCallbackList::size() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), alive));
}

void RewardCallbackList::run_and_clear() {
  std::vector<Entry> batch;
  batch.swap(entries_);
  for (auto& e : batch)
    if (alive(e)) e.call();
}
