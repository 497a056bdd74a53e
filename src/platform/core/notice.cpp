/*
 * Keeps one timed line and a list of keyed held lines; the timed one wins while it lasts.
 */
#include "platform/core/notice.h"

#include <algorithm>
#include <memory>

#include "platform/core/world.h"

namespace mw {

void Notice::show(std::string text, double now, float seconds) {
  text_ = std::move(text);
  until_ = now + std::max(0.0f, seconds);
}

void Notice::hold(const std::string& key, std::string text) {
  // Removing the old entry first makes a key held again the latest, so its line shows.
  release(key);
  held_.emplace_back(key, std::move(text));
}

void Notice::release(const std::string& key) {
  std::erase_if(held_, [&](const auto& h) { return h.first == key; });
}

const std::string& Notice::text(double now) const {
  // Static, because the function returns a reference.
  static const std::string none;
  if (passing(now)) return text_;
  return held_.empty() ? none : held_.back().second;
}

float Notice::alpha(double now) const {
  // With 0.15 s left this gives 0.5.
  if (passing(now)) return static_cast<float>(std::min(1.0, (until_ - now) / kFadeSeconds));
  return held_.empty() ? 0.0f : 1.0f;
}

Notice& Notice::of(World& world) {
  if (auto* n = world.service<Notice>()) return *n;
  return world.add_service(std::make_shared<Notice>());
}

}  // namespace mw
