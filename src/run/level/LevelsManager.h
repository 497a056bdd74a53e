#pragma once
// The catalogue of the driving scene's levels: activates the level being played (or the
// free-roam content) when the scene loads, and answers which level is current.
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
}
class Level;

class LevelsManager : public mw::Component {
 public:
  // The world's one LevelsManager (null while there is none).
  static LevelsManager* of(const mw::World& w) { return game::the_one<LevelsManager>(w); }

  std::vector<Level*> Levels;         // level n at index n - 1
  std::vector<mw::GameObject*> Env;   // designer-set; nothing reads it
  mw::GameObject* miniMapPoint = nullptr;
  mw::GameObject* freeMode = nullptr;

  void on_create() override;
  void on_destroy() override;

  // Entry currentLevelNumber - 1, looked up afresh on every call. A number outside the
  // catalogue (an old record, a skip past the end) is clamped to it, with one log line per
  // distinct number; null only when the catalogue is empty.
  Level* CurrentLevel() const;
  std::size_t CurrentIndex() const;
  int LevelCount() const { return static_cast<int>(Levels.size()); }
  // The world's catalogue's current level, or null when there is no catalogue.
  static Level* Current(const mw::World& world);
};
