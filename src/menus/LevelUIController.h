#pragma once
// One level button: unlocked, current, next (unlockable by a video) or locked.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw {
class Button;
class Text;
}  // namespace mw
struct PlayerDataSerializeable;

class LevelUIController : public mw::Component {
 public:
  std::int32_t levelID = 1;  // counted from 1
  mw::GameObject* currentImage = nullptr;     // the selected level
  mw::GameObject* freeLockedImage = nullptr;  // the next level, for a video
  mw::GameObject* lockImage = nullptr;
  mw::Button* levelButton = nullptr;          // disabled while locked
  mw::Text* levelNoText = nullptr;
  PlayerDataSerializeable* playerData = nullptr;  // cached when activated

  void on_enable() override;
  void RefreshState();

 private:
  void ShowStars();
};
