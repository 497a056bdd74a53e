/*
 * Keeps the player record between runs and builds the first one from the designer's defaults.
 * Creation leads to Load, which either takes the record from disk or hands over to the seeding,
 * which fills playerData with cars, upgrade tables and environments and then saves. Reads and
 * writes of the file both go through file_, so load and save failures are tracked in one place.
 * The colour helpers translate between mw::Color and the hex text the record stores.
 */
#include "state/PlayerDataController.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/save_file.h"
#include "state/world_instance.h"

namespace {
constexpr std::string_view kTag = "state";
}

// dataDirectory, fileName and defaultPlayerDataObject must be set before creation, as Load uses
// them here.
void PlayerDataController::on_create() {
  game::claim(world(), *this);
  Load();
  game_object().dont_destroy_on_load();
}

void PlayerDataController::on_destroy() {
  game::release(world(), *this);
}

std::string PlayerDataController::path() const { return save_file::path_of(dataDirectory, fileName); }

const PlayerData* PlayerDataController::designer() const {
  return defaultPlayerDataObject ? defaultPlayerDataObject->get_component<PlayerData>() : nullptr;
}

void PlayerDataController::Load() {
  if (file_.load(path(), playerData) != save_file::LoadOutcome::Loaded) {
    LoadSaveDeafultData();
    return;
  }
  // The environment screens look entries up by number; a record without them gets the
  // designer's, as a first run would.
  if (playerData.envioronmentList.is_null() || playerData.envioronmentList.empty()) fill_environments();
}

// Without a designer component the list ends up empty but not null. Nothing is saved here: after
// Load, the refilled list reaches the file with the next Save.
void PlayerDataController::fill_environments() {
  playerData.envioronmentList = RecordList<PlayerEnvironment>();
  if (const PlayerData* d = designer())
    for (const auto& e : d->EnvironmentList) playerData.envioronmentList.push_back({e.ID, e.UnlockPrice, e.isLocked});
}

namespace {

// Price table: start price, then each entry the previous plus the constant plus 1..9.
// Value table: the constant, then each entry the constant plus its own 1..3 (not cumulative).
void tables(mw::Random& rng, UpgradeLevel max, std::int32_t start, std::int32_t price_const, std::int32_t constant,
            Int32Array& prices, Int32Array& values) {
  // Level5 gives five entries and Level0 none. With start 100 and price constant 50, prices run
  // 100, then 151 to 159, then 202 to 218; with constant 5, values run 5, then 6 to 8 each.
  int n = std::max(0, static_cast<int>(max));
  std::vector<std::int32_t> p(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto k = static_cast<std::size_t>(i);
    p[k] = i == 0 ? start : p[k - 1] + price_const + rng.range(1, 10);
  }
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i == 0 ? constant : constant + rng.range(1, 4);
  prices = std::move(p);
  values = std::move(v);
}

}  // namespace

void PlayerDataController::LoadSaveDeafultData() {
  playerData = PlayerDataSerializeable();
  const PlayerData* d = designer();
  // Stopping before Save keeps the blank record just assigned out of the file.
  if (!d) {
    mw::log::error(kTag, "no PlayerData designer component on defaultPlayerDataObject; seeding stopped");
    return;
  }
  mw::Random& rng = world().random();
  playerData.PlayerCash = d->PlayerCash;
  playerData.CarsList = RecordList<PlayerCar>();
  for (const DataContainerCar& c : d->CarsList) {
    PlayerCar car;
    car.ID = c.ID;
    car.isLocked = c.isLocked;
    car.UnlockPrice = c.UnlockPrice;
    car.currentlySelectedWheel = c.currentlySelectedWheel;
    car.speed = c.speed;
    car.hp = c.hp;
    car.brake = c.brake;
    car.weightInKg = c.weightInKg;
    car.engineTorqueInNm = c.engineTorqueInNm;
    car.driveType = c.driveType;
    car.bodyColor = ColorToHex(c.bodyColor);
    car.smokeColor = ColorToHex(c.smokeColor);
    car.headlightColor = ColorToHex(c.headlightColor);
    car.defaultFrontCamber = car.currentFrontCamber = c.defaultFrontCamber;
    car.defaultRearCamber = car.currentRearCamber = c.defaultRearCamber;
    car.defaultFrontSuspension = car.currentFrontSuspension = c.defaultFrontSuspension;
    car.defaultRearSuspension = car.currentRearSuspension = c.defaultRearSuspension;
    // Entry k of both tables must mean the same stat, since the member pointers are paired by
    // index alone.
    for (std::size_t k = 0; k < std::size(kUpgradeStats); ++k) {
      const UpgradeStat& r = kUpgradeStats[k];
      const DesignerUpgradeStat& from = kDesignerUpgradeStats[k];
      car.*r.current = c.*from.current;
      car.*r.max = c.*from.max;
      car.*r.start_price = c.*from.start_price;
      car.*r.price_constant = c.*from.price_constant;
      car.*r.constant = c.*from.constant;
      tables(rng, c.*from.max, c.*from.start_price, c.*from.price_constant, c.*from.constant, car.*r.prices,
             car.*r.values);
    }
    playerData.CarsList.push_back(std::move(car));
    // car has been moved from, so the wheels go into the stored element. The reference is used
    // only before the next push_back, which could move the elements.
    auto& added = playerData.CarsList[playerData.CarsList.size() - 1];
    for (const DataContainerWheels& w : c.wheels) added.wheels.push_back(Wheels{w.ID, w.UnlockPrice, w.isLocked});
  }
  fill_environments();
  Save();
}

void PlayerDataController::Save() { file_.tell(world(), file_.save(path(), playerData)); }

std::string PlayerDataController::ColorToHex(mw::Color c) {
  auto byte = [](float v) {
    // Round to nearest, ties to even (0.5 * 255 = 127.5 gives 128).
    return static_cast<unsigned>(std::nearbyint(mw::clamp01(v) * 255.0f));
  };
  // Clamping keeps each byte at 255 or below, so the text is six digits plus the terminator, 7 of
  // the 8 bytes. Colour (1, 0.5, 0) gives "FF8000"; alpha is dropped.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

mw::Color PlayerDataController::HexToColor(std::string_view hex) {
  auto digit = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  float ch[3];
  // Pair i sits at characters 2i and 2i+1: "FF8000" gives 255, 128 and 0, so 1, about 0.502 and 0.
  // Text shorter than six is not indexed, characters past the sixth are ignored, and a leading #
  // makes the result white.
  for (int i = 0; i < 3; ++i) {
    int hi = hex.size() >= 6 ? digit(hex[static_cast<std::size_t>(2 * i)]) : -1;
    int lo = hex.size() >= 6 ? digit(hex[static_cast<std::size_t>(2 * i + 1)]) : -1;
    if (hi < 0 || lo < 0) {
      mw::log::warn(kTag, "colour \"" + std::string(hex) + "\" is not six hex digits; using white");
      return mw::Color::white();
    }
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], 1.0f};
}
