#pragma once
// The main menu of the menu scene: its screens, the menu stack and the back rules.
#include "platform/core/component.h"

class MainMenuManager : public mw::Component {
 public:
  // Menu entry flags: one-shot requests left by the driving scene before it loads the menu
  // scene; the next activation of the main menu reads and clears them. They outlive scene loads
  // and start false with the application.
  static inline bool isRankUp = false;        // open the level-up pop-up
  static inline bool isGoToGrage = false;     // open the environment selection
  static inline bool isGoToMountain = false;  // with isGoToGrage: second career first
  static inline bool isGoToCampaign = false;  // with isGoToGrage: first career first (wins)
  static inline bool isModeScreen = false;    // open the mode selection

  // Puts the five flags back to their start values (a new application run; tests).
  static void ResetEntryFlags() {
    isRankUp = isGoToGrage = isGoToMountain = isGoToCampaign = isModeScreen = false;
  }
};
