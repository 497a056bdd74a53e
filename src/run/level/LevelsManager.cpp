#include "run/level/LevelsManager.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "run/level/Level.h"
#include "run/level/NightLook.h"
#include "state/MConstants.h"

namespace {
int g_clamp_logged = 0;  // the last out-of-range number reported (0: none)
}

void LevelsManager::on_create() {
  instance = this;
  run_night::daylight(world());  // a night level played before leaves its sky in the world
  if (MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE) {
    mw::log::info("run", "ZZZZZZZZZZZZZZZZZZZZ");
    if (Level* l = CurrentLevel()) l->game_object().set_active(true);
  } else if (freeMode) {
    freeMode->set_active(true);
  }
}

void LevelsManager::on_destroy() {
  if (instance == this) instance = nullptr;
}

std::size_t LevelsManager::CurrentIndex() const {
  const int n = MConstants::currentLevelNumber;
  const int count = LevelCount();
  if (count == 0) return 0;
  int clamped = n < 1 ? 1 : (n > count ? count : n);
  if (clamped != n && g_clamp_logged != n) {
    g_clamp_logged = n;
    mw::log::warn("run", "level " + std::to_string(n) + " is outside the catalogue of " + std::to_string(count) +
                             " levels; level " + std::to_string(clamped) + " is used");
  }
  return static_cast<std::size_t>(clamped - 1);
}

Level* LevelsManager::CurrentLevel() const {
  if (Levels.empty()) return nullptr;
  return Levels[CurrentIndex()];
}

Level* LevelsManager::Current() { return instance ? instance->CurrentLevel() : nullptr; }
