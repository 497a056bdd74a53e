#pragma once
// The career and session the game carries from scene to scene for as long as its world runs:
// which mode and level is being played, how the last run ended, which menu to open when the
// menu scene comes back, the advert counter, and the catalogue's size. It is a service of the
// world (`Career::of(world)`), made on first use and kept across scene loads; a new world starts
// from these values. The field names are the ones the game's roles have always used for them.
#include <cstdint>
#include <string>

#include "state/MConstants.h"

namespace mw {
class World;
}

class Career {
 public:
  using GAME_MODES = MConstants::GAME_MODES;

  // ---- what is being played
  GAME_MODES CurrentGameMode = GAME_MODES::FREE;
  std::int32_t currentLevelNumber = 1;
  std::int32_t currentlySelectedVehicle = 1;
  std::string storyOneEnvironment = "Alaska";
  std::string storyTwoEnvironment = "Alaska";
  std::string FreeModeEnv = "Alaska";
  // How many levels the driving scene's catalogue holds (read from its scene file at start-up;
  // 0: unknown, the level selection keeps the buttons it has).
  int catalogueLevels = 0;

  // ---- the run in progress and how it ended
  bool isGameStarted = false;
  bool isGameOver = false;
  bool isPlayerWin = false;
  bool isTimeOver = false;
  // The next run is driven by the instructor (the pause panel's "watch" button).
  bool watchNextRun = false;
  // Runs ended since the last interstitial (the HUD shows one every few).
  std::int32_t adsCounter = 0;

  // ---- what the menu scene opens when it comes back
  bool isRankUp = false;        // the level-up pop-up
  bool isGoToGrage = false;     // the environment selection
  bool isGoToMountain = false;  // with isGoToGrage: second career first
  bool isGoToCampaign = false;  // with isGoToGrage: first career first (wins)
  bool isModeScreen = false;    // the mode selection
  void ResetEntryFlags() { isRankUp = isGoToGrage = isGoToMountain = isGoToCampaign = isModeScreen = false; }

  // The world's career, made on first use.
  static Career& of(mw::World& world);
};
