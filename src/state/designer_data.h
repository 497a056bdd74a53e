#pragma once
// The designers' defaults the stores seed from: the vehicle list with its wheel sets, the
// starting cash, the environments and the promoted games. In the game they sit on the
// `defaultPlayerDataObject` as `PlayerData` / `PromoData` components; their values come from
// data/player.json, data/environments.json and data/promotions.json, validated on load.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ads/test_settings.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/result.h"
#include "state/MConstants.h"
#include "state/records.h"

struct DataContainerWheels {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
};

struct PlayerEnvironmentDefaultData {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
};

struct DataContainerCar {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
  std::int32_t currentlySelectedWheel = 0;
  std::vector<DataContainerWheels> wheels;
  std::int32_t weightInKg = 0;
  VehicleDriveType driveType = VehicleDriveType::AWD;
  std::int32_t speed = 0;
  std::int32_t currentSpeedLevel = 0;
  UpgradeLevel maxSpeedLevel = UpgradeLevel::Level0;
  std::int32_t speedStartLevelPrice = 0;
  std::int32_t speedUpgradePriceConstant = 0;
  std::vector<std::int32_t> speedUpgradePrice;  // not read
  std::int32_t speedUpgradeConstant = 0;
  float defaultFrontCamber = 0;
  float defaultRearCamber = 0;
  float defaultFrontSuspension = 0;
  float defaultRearSuspension = 0;
  mw::Color bodyColor;
  mw::Color smokeColor;
  mw::Color headlightColor;
  std::int32_t hp = 0;
  std::int32_t currentHpLevel = 0;
  UpgradeLevel maxHpLevel = UpgradeLevel::Level0;
  std::int32_t hpStartLevelPrice = 0;
  std::int32_t hpUpgradePriceConstant = 0;
  std::vector<std::int32_t> hpUpgradePrice;  // not read
  std::int32_t hpUpgradeConstant = 0;
  std::int32_t engineTorqueInNm = 0;
  std::int32_t currentTorqueLevel = 0;
  UpgradeLevel maxTorqueLevel = UpgradeLevel::Level0;
  std::int32_t torqueStartLevelPrice = 0;
  std::int32_t torqueUpgradePriceConstant = 0;
  std::vector<std::int32_t> torqueUpgradePrice;  // not read
  std::int32_t torqueUpgradeConstant = 0;
  std::int32_t brake = 0;
  std::int32_t currentBrakeLevel = 0;
  UpgradeLevel maxBrakeLevel = UpgradeLevel::Level0;
  std::int32_t brakeStartLevelPrice = 0;
  std::int32_t brakeUpgradePriceConstant = 0;
  std::vector<std::int32_t> brakeUpgradePrice;  // not read
  std::int32_t brakeUpgradeConstant = 0;
};

// The designer's five members of each upgradeable stat, in the order of kUpgradeStats, whose
// names they share (the designer has no tables of its own).
struct DesignerUpgradeStat {
  std::int32_t DataContainerCar::*current;
  UpgradeLevel DataContainerCar::*max;
  std::int32_t DataContainerCar::*start_price;
  std::int32_t DataContainerCar::*price_constant;
  std::int32_t DataContainerCar::*constant;
};
inline constexpr DesignerUpgradeStat kDesignerUpgradeStats[] = {
    {&DataContainerCar::currentSpeedLevel, &DataContainerCar::maxSpeedLevel, &DataContainerCar::speedStartLevelPrice,
     &DataContainerCar::speedUpgradePriceConstant, &DataContainerCar::speedUpgradeConstant},
    {&DataContainerCar::currentHpLevel, &DataContainerCar::maxHpLevel, &DataContainerCar::hpStartLevelPrice,
     &DataContainerCar::hpUpgradePriceConstant, &DataContainerCar::hpUpgradeConstant},
    {&DataContainerCar::currentTorqueLevel, &DataContainerCar::maxTorqueLevel, &DataContainerCar::torqueStartLevelPrice,
     &DataContainerCar::torqueUpgradePriceConstant, &DataContainerCar::torqueUpgradeConstant},
    {&DataContainerCar::currentBrakeLevel, &DataContainerCar::maxBrakeLevel, &DataContainerCar::brakeStartLevelPrice,
     &DataContainerCar::brakeUpgradePriceConstant, &DataContainerCar::brakeUpgradeConstant},
};
static_assert(std::size(kDesignerUpgradeStats) == std::size(kUpgradeStats), "one designer entry per stat");

// What a menu card shows of a designer entry: its name and picture, an icon sprite
// "icon:NAME" of the game's icon set (checked on load). Neither is kept in the record.
struct DesignerCard {
  std::string name;
  std::string picture;
};

// Designer component on defaultPlayerDataObject.
class PlayerData : public mw::Component {
 public:
  std::int32_t PlayerCash = 100;
  std::int32_t CurrentPlayerLevel = 1;
  std::int32_t CurrentMode = 1;
  std::vector<DataContainerCar> CarsList;
  // The environments seeded into envioronmentList: first career, second career, free roam.
  std::vector<PlayerEnvironmentDefaultData> EnvironmentList;
  // Their cards, in the same order (shown only, never in the record).
  std::vector<DesignerCard> EnvironmentCards;
};

// One promoted game (plain values; the entries need no scene objects of their own).
struct PromoDataScript {
  std::int32_t Id = 0;  // counted from 1; also picks the picture
  std::string gameLink;
  bool isPromoClicked = false;
};

// Designer component on the promotion controller's defaultPlayerDataObject.
class PromoData : public mw::Component {
 public:
  std::vector<PromoDataScript> PromoListList;
  std::vector<DesignerCard> PromoCards;  // one per entry, in order
};

// Loaders: a bad file gives an error naming the file, the field and what was expected.
struct PlayerDefaults {
  std::int32_t PlayerCash = 100;
  std::int32_t CurrentPlayerLevel = 1;
  std::int32_t CurrentMode = 1;
  std::vector<DataContainerCar> CarsList;
};
mw::Result<PlayerDefaults> load_player_defaults(const std::string& path);
mw::Result<std::vector<PlayerEnvironmentDefaultData>> load_environment_defaults(const std::string& path);
mw::Result<std::vector<PromoDataScript>> load_promotion_defaults(const std::string& path);
// The cards of the entries of environments.json ("name", "picture") or promotions.json
// ("title", "picture"), in order; both fields may be left out.
mw::Result<std::vector<DesignerCard>> load_environment_cards(const std::string& path);
mw::Result<std::vector<DesignerCard>> load_promotion_cards(const std::string& path);

// Fills the designer components from data/ (player.json, environments.json, promotions.json).
mw::Status fill_player_data(PlayerData& into, const std::string& data_dir);
mw::Status fill_promo_data(PromoData& into, const std::string& data_dir);

// data/settings.json: the addresses the game opens, the ad units and the test ad network.
struct GameSettings {
  // Addresses, all https: the game's store page (RATE_US), the maker's video channel,
  // developer page (more games) and social page, and the privacy policy.
  std::string RATE_US = "https://example.invalid/store/marrowind-express";
  std::string videoChannel, developerPage, socialPage, privacyPolicy;
  AdsManagerModes::AdMode adMode = AdsManagerModes::AdMode::TestMode;
  std::string androidBannerId, androidInterstitialId, androidRewardInterstitialId, androidRewardVideoId;
  std::string iosBannerId, iosInterstitialId, iosRewardInterstitialId, iosRewardVideoId;
  std::string appOpenAdUnitId;
  std::string testDeviceId;  // 16 hexadecimal digits
  std::string requestKeyword;
  mw::ads::TestNetworkSettings testNetwork;
  std::int32_t xpPerRank = 1000;  // rank r is reached at r x xpPerRank XP
};
mw::Result<GameSettings> load_game_settings(const std::string& path);
// The world's settings: start-up stores what it read here (defaults until then).
GameSettings& game_settings(mw::World& world);
