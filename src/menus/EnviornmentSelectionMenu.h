#pragma once
// The environment selection: chooses an environment and unlocks one for cash. A career's
// environment leads to that career's level list (the run starts from a level there); free roam
// loads its driving scene at once.
#include "platform/core/component.h"

class MainMenuManager;
class ScreenSwitch;
struct PlayerEnvironment;
struct PlayerDataSerializeable;

class EnviornmentSelectionMenu : public mw::Component {
 public:
  MainMenuManager* menuManger = nullptr;
  // Opens the level list (and hides the cards and the unlock pop-up). Without it a career's
  // environment loads the driving scene at the career's own selected level.
  ScreenSwitch* levelList = nullptr;

  void SelectEnviornMent(int id);  // 1 first career, 2 second career, 3 free roam
  void UnlockEnviornment();        // the environment CurrentEnvironment
};

namespace menus {
// The record's entry of environment `id` (counted from 1), or null (logged) outside the list.
PlayerEnvironment* environment(PlayerDataSerializeable& r, int id);
}  // namespace menus
