#pragma once
// The game's shared run-time state and every enumeration, with the numbers that screens and
// the player record rely on (menu lists are indexed by them; the save file stores some).
#include <cstdint>
#include <string>

enum class MissionType : std::int32_t { TimedMission = 0, SurvivalMission = 1 };

enum class CheckPointType : std::int32_t { StartingPoint = 0, SimpleWaypoint = 1, FinishPoint = 2 };

enum class CarStates : std::int32_t {
  SeatBelt = 0, LeftIndicator = 1, RightIndicator = 2, CrashWithVehicle = 3, CrashWithProbs = 4,
  SpeedLimit = 5, RedLight = 6, YellowLight = 7, GreenLight = 8, none = 9,
};

enum class VehicleDriveType : std::int32_t { AWD = 0, FWD = 1, RWD = 2 };
// "AWD", "FWD", "RWD"; the number itself for a value outside the three.
std::string to_string(VehicleDriveType t);

enum class UpgradeLevel : std::int32_t {
  Level0 = 0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10,
  Level11, Level12, Level13, Level14, Level15, Level16, Level17, Level18, Level19, Level20,
};

enum class CustomizeCategoryType : std::int32_t {
  Wheels = 0, Suspension = 1, Camber = 2, Speed = 3, Paint = 4, Brakes = 5, EngineTorque = 6,
  HeadlightColor = 7, WheelSmokeColor = 8,
};

enum class PaintType : std::int32_t { Paint = 0, Texture = 1 };

enum class MenuNames : std::int32_t {
  MAIN_MENU = 0, MODE_SELCT_MENU = 1, ENVIORNMENT_SELECTION = 2, GARAGE_MENU = 3, CUSTOMIZE_MENU = 4,
};

// Values that nothing opens keep their places so the others keep their list indexes.
enum class SubMenuNames : std::int32_t {
  SETTING_MENU = 0, CAR_UNLOCK_POPUP = 1, CAR_UPGRADE_POPUP = 2, OUT_OF_CASH = 3, LOADING = 4,
  CONGRATS_POPUP = 5, FREE_GOLD_POPUP = 6, LEVEL_UP = 7, LEVEL_UNLOCK_POPUP = 8, NO_VIDEO_POPUP = 9,
  VIEWING_AD = 10, PRIVACY_POLICY = 11, MODE_LOCK_INFO = 12,
};

enum class RewardedVideoType : std::int32_t {
  None = 0, ForCashLevelSelect = 1, ForCashMainMenu = 2, UnLockWheel = 3, UnLockPaint = 4,
  UnLockCamber = 5, UnLockSuspension = 6, UnLockSmoke = 7, UnLockHeadlight = 8, ForGrenade = 9,
  CustomizeCash = 10, isUnLockLevel = 11,
};

enum class AdsBehaviour : std::int32_t { TestMode = 0, LiveMode = 1 };

enum class CurrentScene : std::int32_t { GarageScene = 0, GameplayScene = 1 };

// Holders of the nested enumerations; the components of the level run derive from them to keep
// the nested spelling (RoadSides::roadSide::left, TurnStatus::Turn::right).
struct RoadSidesTypes {
  enum class roadSide : std::int32_t { left = 0, right = 1, up = 2, down = 3 };
};
struct TurnStatusTypes {
  enum class Turn : std::int32_t { left = 0, right = 1 };
};
struct AdsManagerModes {
  enum class AdMode : std::int32_t { TestMode = 0, LiveMode = 1 };
};

// The holder of the game-mode enumeration (MConstants::GAME_MODES); what the game carries
// between scenes is the world's Career (state/Career.h).
class MConstants {
 public:
  enum class GAME_MODES : std::int32_t { FREE = 0, LEVEL = 1, MOUNTAIN_LEVELS = 2 };
};

