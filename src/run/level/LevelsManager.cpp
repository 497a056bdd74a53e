/*
 * Switches on the content to be played when the catalogue is created and turns the career's level
 * number into an index on demand. The index is recomputed from Career at each call, so a changed
 * number takes effect without any notice to this class. The static lookup goes through the world's
 * claimed instance and gives null without one.
 */
#include "run/level/LevelsManager.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "run/level/Level.h"
#include "run/level/NightLook.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

namespace {
// The last out-of-range level number this world reported (0: none).
struct ClampLogged {
  int number = 0;
};
}  // namespace

void LevelsManager::on_create() {
  game::claim(world(), *this);
  // Comes before the level is activated, because Level::start() may then turn the scene to night.
  run_night::daylight(world());  // a night level played before leaves its sky in the world
  if (Career::of(world()).CurrentGameMode != MConstants::GAME_MODES::FREE) {
    mw::log::info("run", "ZZZZZZZZZZZZZZZZZZZZ");
    if (Level* l = CurrentLevel()) l->game_object().set_active(true);
  } else if (freeMode) {
    freeMode->set_active(true);
  }
}

void LevelsManager::on_destroy() {
  game::release(world(), *this);
}

std::size_t LevelsManager::CurrentIndex() const {
  const int n = Career::of(world()).currentLevelNumber;
  const int count = LevelCount();
  if (count == 0) return 0;
  // With 30 levels, 35 becomes 30 (index 29) and -2 becomes 1 (index 0).
  int clamped = n < 1 ? 1 : (n > count ? count : n);
  if (auto& logged = game::per_world<ClampLogged>(world()).number; clamped != n && logged != n) {
    logged = n;
    mw::log::warn("run", "level " + std::to_string(n) + " is outside the catalogue of " + std::to_string(count) +
                             " levels; level " + std::to_string(clamped) + " is used");
  }
  return static_cast<std::size_t>(clamped - 1);
}

Level* LevelsManager::CurrentLevel() const {
  if (Levels.empty()) return nullptr;
  return Levels[CurrentIndex()];
}

Level* LevelsManager::Current(const mw::World& world) {
  auto* m = of(world);
  return m ? m->CurrentLevel() : nullptr;
}
