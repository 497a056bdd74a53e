/*
 * Supplies the drive type's text form and the reset of the shared static state.
 */
#include "state/MConstants.h"

std::string to_string(VehicleDriveType t) {
  switch (t) {
    case VehicleDriveType::AWD: return "AWD";
    case VehicleDriveType::FWD: return "FWD";
    case VehicleDriveType::RWD: return "RWD";
  }
  return std::to_string(static_cast<std::int32_t>(t));
}

// The values repeat the initialisers in the class, so a new field or changed default needs both
// places; otherwise a reset differs from a fresh start.
void MConstants::reset() {
  currentLevelNumber = 1;
  currentlySelectedVehicle = 1;
  isPlayerWin = false;
  isGameOver = false;
  storyOneEnvironment = "Alaska";
  storyTwoEnvironment = "Alaska";
  FreeModeEnv = "Alaska";
  RATE_US = "https://example.invalid/store/marrowind-express";
  isGameStarted = false;
  isTimeOver = false;
  CurrentGameMode = GAME_MODES::FREE;
}
