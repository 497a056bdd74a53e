#pragma once
// The level selection of the current career: one button per level of the driving scene's
// catalogue, the start of a level, and the unlock of the next level for a rewarded video.
#include <vector>

#include "platform/core/component.h"
#include "state/Career.h"
#include "state/world_instance.h"

namespace mw {
class Scrollbar;
}
class MainMenuManager;
class LevelUIController;
struct PlayerDataSerializeable;

class LevelSelectionMenuManager : public mw::Component {
 public:
  // The world's one LevelSelectionMenuManager (null while there is none).
  static LevelSelectionMenuManager* of(const mw::World& w) { return game::the_one<LevelSelectionMenuManager>(w); }
  // The number of levels in the driving scene's catalogue is the world's
  // Career::catalogueLevels, set at start-up; 0 keeps the scene's buttons as they are. Buttons
  // past it are hidden and left out of levelsList.

  PlayerDataSerializeable* playerData = nullptr;  // cached when activated
  MainMenuManager* menuManger = nullptr;
  std::vector<float> floatValues;  // scroll positions: [0] up to level 4, then one per level
  std::vector<LevelUIController*> levelsList;
  mw::Scrollbar* scrollbar = nullptr;

  void on_create() override;
  void on_enable() override;
  void on_destroy() override;

  void onLevelClick(LevelUIController* LUIControllr);
  void SelectEnviornMent();  // starts the chosen level
  void UnlockLevelButtonClik();
  void UnlockLevel();  // the reward of the video
  void LoadLevel();
  void showAd();
  void Method();  // scrolls the list to the last unlocked level

 private:
  void match_catalogue();
  void fit_list_content();
};
