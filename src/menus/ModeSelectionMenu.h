#pragma once
// The mode selection: free roam or one of the two careers.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

class ModeSelectionMenu : public mw::Component {
 public:
  mw::GameObject* endlessModeInfo = nullptr;  // about the locked mode
  mw::GameObject* lockOverlay = nullptr;      // over the locked mode's button

  void on_enable() override;

  void SelectMode(int id);
  void LoadLevel(int id);  // buttons count from 1: free roam, first career, second career
  void showEndlessLockInfo();
  void hideEndlessLockInfo();
  void showAd();
};
