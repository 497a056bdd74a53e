#pragma once
// The most stars each career level was won with (0: never won), kept in the preferences: the
// results panel keeps a new best, the level tiles show it.
#include <algorithm>
#include <string>

#include "platform/core/application.h"

namespace best_stars {

constexpr int kMax = 3;

inline std::string Key(int mode, int level) { return "BestStars." + std::to_string(mode) + "." + std::to_string(level); }

inline int Get(int mode, int level) {
  auto* app = mw::Application::current();
  return app ? std::clamp(app->prefs().get_int(Key(mode, level), 0), 0, kMax) : 0;
}

// Keeps stars when they beat the level's best.
inline void Keep(int mode, int level, int stars) {
  auto* app = mw::Application::current();
  if (!app || stars <= Get(mode, level)) return;
  app->prefs().set_int(Key(mode, level), std::min(stars, kMax));
}

}  // namespace best_stars
