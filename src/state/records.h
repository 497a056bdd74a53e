#pragma once
// The persisted records: the player record and the promotion record, members in file order.
// Plain data; the codec (state/nrbf) reads and writes them, the stores own them.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/MConstants.h"

// A string member: null is a value of its own in the file.
using NString = std::optional<std::string>;
// The Int32 tables of a vehicle (upgrade prices and values). A table of up to kInline entries,
// the most a level range of the designer data has, lives inside the record, so reading a save
// allocates nothing for its 24 tables; a longer one (a file may hold any length) goes to the heap.
class Int32Table {
 public:
  using value_type = std::int32_t;
  using iterator = std::int32_t*;
  using const_iterator = const std::int32_t*;
  static constexpr std::size_t kInline = 10;

  Int32Table() = default;
  explicit Int32Table(std::size_t n) { resize_uninit(n); std::fill_n(data(), n, 0); }
  Int32Table(const std::int32_t* p, std::size_t n) { assign(p, n); }
  Int32Table(const std::vector<std::int32_t>& v) : Int32Table(v.data(), v.size()) {}  // NOLINT: implicit
  Int32Table(std::initializer_list<std::int32_t> l) : Int32Table(l.begin(), l.size()) {}
  Int32Table(const Int32Table& o) { assign(o.data(), o.size()); }
  Int32Table(Int32Table&& o) noexcept { take(o); }
  Int32Table& operator=(const Int32Table& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  Int32Table& operator=(Int32Table&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }
  ~Int32Table() = default;

  void assign(const std::int32_t* p, std::size_t n) { assign_bytes(p, n); }
  // n entries from bytes in memory order, which need not be aligned (a file's array).
  void assign_bytes(const void* p, std::size_t n) {
    resize_uninit(n);
    if (n) std::memcpy(data(), p, n * sizeof(std::int32_t));
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::int32_t* data() { return heap_ ? heap_.get() : inline_; }
  const std::int32_t* data() const { return heap_ ? heap_.get() : inline_; }
  std::int32_t& operator[](std::size_t i) { return data()[i]; }
  const std::int32_t& operator[](std::size_t i) const { return data()[i]; }
  const std::int32_t& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("Int32Table::at");
    return data()[i];
  }
  std::int32_t* begin() { return data(); }
  std::int32_t* end() { return data() + size_; }
  const std::int32_t* begin() const { return data(); }
  const std::int32_t* end() const { return data() + size_; }

  friend bool operator==(const Int32Table& a, const Int32Table& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  void resize_uninit(std::size_t n) {
    if (n <= kInline) {
      heap_.reset();
    } else if (!heap_ || n > size_) {
      heap_ = std::make_unique_for_overwrite<std::int32_t[]>(n);
    }
    size_ = n;
  }
  void take(Int32Table& o) {
    heap_ = std::move(o.heap_);
    size_ = o.size_;
    if (!heap_ && size_) std::memcpy(inline_, o.inline_, size_ * sizeof(std::int32_t));
    o.size_ = 0;
  }
  std::unique_ptr<std::int32_t[]> heap_;
  std::size_t size_ = 0;
  std::int32_t inline_[kInline];
};

// An Int32 table member; null is possible in a file.
using Int32Array = std::optional<Int32Table>;

// A list as the file keeps it: its entries plus the capacity and change counter of the list
// object it came from. Appending grows the capacity 0, 4, 8, 16, ... and counts every change,
// so a list built here is written exactly as one built by appending in the original game.
template <typename T>
class RecordList {
 public:
  RecordList() = default;
  static RecordList null_list() {
    RecordList l;
    l.null_ = true;
    return l;
  }

  bool is_null() const { return null_; }
  void set_null() {
    items_.clear();
    capacity_ = 0;
    version_ = 0;
    null_ = true;
  }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& at(std::size_t i) { return items_.at(i); }
  const T& at(std::size_t i) const { return items_.at(i); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& items() const { return items_; }

  void push_back(T v) {
    null_ = false;
    if (items_.size() == static_cast<std::size_t>(capacity_)) capacity_ = capacity_ == 0 ? 4 : capacity_ * 2;
    items_.push_back(std::move(v));
    bump();
  }
  void Add(T v) { push_back(std::move(v)); }
  void RemoveAt(std::size_t i) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    bump();
  }
  void Clear() {
    items_.clear();
    bump();
  }

  std::int32_t capacity() const { return capacity_; }
  std::int32_t version() const { return version_; }
  // Used by the reader: the list exactly as a file described it.
  void assign_from_file(std::vector<T> items, std::int32_t capacity, std::int32_t version) {
    items_ = std::move(items);
    capacity_ = capacity;
    version_ = version;
    null_ = false;
  }

  friend bool operator==(const RecordList& a, const RecordList& b) {
    return a.null_ == b.null_ && a.items_ == b.items_;
  }

 private:
  // The counter comes from the file and may be at its largest: it wraps, never overflows.
  void bump() { version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u); }
  std::vector<T> items_;
  std::int32_t capacity_ = 0;
  std::int32_t version_ = 0;
  bool null_ = false;
};

struct Wheels {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
  friend bool operator==(const Wheels&, const Wheels&) = default;
};

struct PlayerEnvironment {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
  friend bool operator==(const PlayerEnvironment&, const PlayerEnvironment&) = default;
};

struct PlayerCar {
  std::int32_t ID = 0;
  std::int32_t UnlockPrice = 0;
  bool isLocked = false;
  std::int32_t currentlySelectedWheel = 0;
  RecordList<Wheels> wheels;
  std::int32_t speed = 0;
  std::int32_t brake = 0;
  std::int32_t hp = 0;
  std::int32_t weightInKg = 0;
  std::int32_t engineTorqueInNm = 0;
  VehicleDriveType driveType = VehicleDriveType::AWD;
  float currentFrontCamber = 0;
  float defaultFrontCamber = 0;
  float currentRearCamber = 0;
  float defaultRearCamber = 0;
  float currentFrontSuspension = 0;
  float defaultFrontSuspension = 0;
  float currentRearSuspension = 0;
  float defaultRearSuspension = 0;
  NString bodyColor;
  NString smokeColor;
  NString headlightColor;
  std::int32_t currentSpeedLevel = 0;
  UpgradeLevel maxSpeedLevel = UpgradeLevel::Level0;
  std::int32_t speedStartLevelPrice = 0;
  std::int32_t speedUpgradePriceConstant = 0;
  Int32Array speedUpgradePrice;
  std::int32_t speedUpgradeConstant = 0;
  Int32Array speedUpgradeValues;
  std::int32_t currentHpLevel = 0;
  UpgradeLevel maxHpLevel = UpgradeLevel::Level0;
  std::int32_t hpStartLevelPrice = 0;
  std::int32_t hpUpgradePriceConstant = 0;
  Int32Array hpUpgradePrice;
  std::int32_t hpUpgradeConstant = 0;
  Int32Array hpUpgradeValues;
  std::int32_t currentTorqueLevel = 0;
  UpgradeLevel maxTorqueLevel = UpgradeLevel::Level0;
  std::int32_t torqueStartLevelPrice = 0;
  std::int32_t torqueUpgradePriceConstant = 0;
  Int32Array torqueUpgradePrice;
  std::int32_t torqueUpgradeConstant = 0;
  Int32Array torqueUpgradeValues;
  std::int32_t currentBrakeLevel = 0;
  UpgradeLevel maxBrakeLevel = UpgradeLevel::Level0;
  std::int32_t brakeStartLevelPrice = 0;
  std::int32_t brakeUpgradePriceConstant = 0;
  Int32Array brakeUpgradePrice;
  std::int32_t brakeUpgradeConstant = 0;
  Int32Array brakeUpgradeValues;
  friend bool operator==(const PlayerCar&, const PlayerCar&) = default;
};

// The four upgradeable stats of a vehicle (speed, hp, torque, brake), in file order, each with
// its seven members in file order. The codec, the JSON form, the designer data and the seeding
// walk this one table instead of spelling the 28 members out again.
struct UpgradeStat {
  // currentXLevel, maxXLevel, xStartLevelPrice, xUpgradePriceConstant, xUpgradePrice,
  // xUpgradeConstant, xUpgradeValues
  const char* names[7];
  std::int32_t PlayerCar::*current;
  UpgradeLevel PlayerCar::*max;
  std::int32_t PlayerCar::*start_price;
  std::int32_t PlayerCar::*price_constant;
  Int32Array PlayerCar::*prices;
  std::int32_t PlayerCar::*constant;
  Int32Array PlayerCar::*values;
};
inline constexpr UpgradeStat kUpgradeStats[] = {
    {{"currentSpeedLevel", "maxSpeedLevel", "speedStartLevelPrice", "speedUpgradePriceConstant", "speedUpgradePrice",
      "speedUpgradeConstant", "speedUpgradeValues"},
     &PlayerCar::currentSpeedLevel, &PlayerCar::maxSpeedLevel, &PlayerCar::speedStartLevelPrice,
     &PlayerCar::speedUpgradePriceConstant, &PlayerCar::speedUpgradePrice, &PlayerCar::speedUpgradeConstant,
     &PlayerCar::speedUpgradeValues},
    {{"currentHpLevel", "maxHpLevel", "hpStartLevelPrice", "hpUpgradePriceConstant", "hpUpgradePrice",
      "hpUpgradeConstant", "hpUpgradeValues"},
     &PlayerCar::currentHpLevel, &PlayerCar::maxHpLevel, &PlayerCar::hpStartLevelPrice,
     &PlayerCar::hpUpgradePriceConstant, &PlayerCar::hpUpgradePrice, &PlayerCar::hpUpgradeConstant,
     &PlayerCar::hpUpgradeValues},
    {{"currentTorqueLevel", "maxTorqueLevel", "torqueStartLevelPrice", "torqueUpgradePriceConstant",
      "torqueUpgradePrice", "torqueUpgradeConstant", "torqueUpgradeValues"},
     &PlayerCar::currentTorqueLevel, &PlayerCar::maxTorqueLevel, &PlayerCar::torqueStartLevelPrice,
     &PlayerCar::torqueUpgradePriceConstant, &PlayerCar::torqueUpgradePrice, &PlayerCar::torqueUpgradeConstant,
     &PlayerCar::torqueUpgradeValues},
    {{"currentBrakeLevel", "maxBrakeLevel", "brakeStartLevelPrice", "brakeUpgradePriceConstant", "brakeUpgradePrice",
      "brakeUpgradeConstant", "brakeUpgradeValues"},
     &PlayerCar::currentBrakeLevel, &PlayerCar::maxBrakeLevel, &PlayerCar::brakeStartLevelPrice,
     &PlayerCar::brakeUpgradePriceConstant, &PlayerCar::brakeUpgradePrice, &PlayerCar::brakeUpgradeConstant,
     &PlayerCar::brakeUpgradeValues},
};
// PlayerCar's members before the stats; the stats' 28 end the class.
inline constexpr std::size_t kCarMembersBeforeStats = 22;

// The root of "/GameState.Gd". Start values are those of a new record before seeding.
struct PlayerDataSerializeable {
  std::int32_t PlayerCash = 100000;
  std::int32_t Rank = 1;
  std::int32_t xpoints = 0;
  RecordList<PlayerCar> CarsList;
  RecordList<PlayerEnvironment> envioronmentList = RecordList<PlayerEnvironment>::null_list();
  // 0-based index into CarsList for every reader in this build.
  std::int32_t CurrentSelectedVehicle = 0;
  std::int32_t LastUnlockedVehicle = 0;
  std::int32_t CurrentMode = 0;
  std::int32_t CurrentEnvironment = 0;
  std::int32_t SelectedControl = 0;
  bool isSoundOn = true;
  bool isPromoClicked = false;
  std::int32_t currentSelectMountainLevel = 1;
  std::int32_t currentSelectLevel = 1;
  bool isRateUSDone = false;
  std::int32_t LastUnlockedLevel = 1;
  std::int32_t LastUnlockedMountainLevel = 1;
  float BestTime = 500000.0f;
  bool isNotFirstTime = false;
  float SensivityValue = 1.0f;
  bool isHighQuality = false;
  friend bool operator==(const PlayerDataSerializeable&, const PlayerDataSerializeable&) = default;
};

struct PromoDataSerializeableScript {
  std::int32_t Id = 0;
  NString gameLink;
  bool isPromoClicked = false;
  friend bool operator==(const PromoDataSerializeableScript&, const PromoDataSerializeableScript&) = default;
};

// The root of "/Promodata.Gd".
struct PromoDataSrialized {
  RecordList<PromoDataSerializeableScript> PromoListList;
  friend bool operator==(const PromoDataSrialized&, const PromoDataSrialized&) = default;
};
