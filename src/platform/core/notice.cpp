/*
 * Keeps one line of text and the time it expires; readers compare their own clock with that time,
 * so nothing has to tick.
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

const std::string& Notice::text(double now) const {
  static const std::string none;
  return visible(now) ? text_ : none;
}

float Notice::alpha(double now) const {
  if (!visible(now)) return 0;
  // Halfway through the 0.3 s fade this gives 0.5; earlier the quotient is above 1 and gets
  // capped.
  return static_cast<float>(std::min(1.0, (until_ - now) / kFadeSeconds));
}

Notice& Notice::of(World& world) {
  if (auto* n = world.service<Notice>()) return *n;
  return world.add_service(std::make_shared<Notice>());
}

}  // namespace mw
