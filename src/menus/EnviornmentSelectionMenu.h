#pragma once
// The environment selection: starts an environment and unlocks one for cash.
#include "platform/core/component.h"

class MainMenuManager;
struct PlayerEnvironment;
struct PlayerDataSerializeable;

class EnviornmentSelectionMenu : public mw::Component {
 public:
  MainMenuManager* menuManger = nullptr;

  void SelectEnviornMent(int id);  // 1 first career, 2 second career, 3 free roam
  void UnlockEnviornment();        // the environment CurrentEnvironment
};

namespace menus {
// The record's entry of environment `id` (counted from 1), or null (logged) outside the list.
PlayerEnvironment* environment(PlayerDataSerializeable& r, int id);
}  // namespace menus
