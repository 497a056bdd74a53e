/*
 * Reads the designers' JSON files, checks the values and hands them on as plain structs,
 * components or settings. Each loader gives mw::data::read_file a lambda that pulls values through
 * Field and refuses a bad one by throwing Bad or calling fail_at, which the caller sees as a
 * failed Result. The two fill functions chain loaders, pass on the first error and move the
 * results into the components that the stores seed from. The ranges enforced here are what lets
 * the seeding do its 32-bit sums without checks of its own.
 */
#include "state/designer_data.h"

#include <memory>

#include "platform/core/designer_data.h"
#include "platform/core/world.h"
#include "platform/ui/icons.h"

namespace {

using mw::data::Bad;
using mw::data::Field;

// The match is exact, capitals included, and uses the same names that to_string gives. fail_at
// does not come back, so no value is returned after it.
VehicleDriveType drive(const Field& f, const char* k) {
  std::string s = f.str(k);
  if (s == "AWD") return VehicleDriveType::AWD;
  if (s == "FWD") return VehicleDriveType::FWD;
  if (s == "RWD") return VehicleDriveType::RWD;
  f.fail_at(k, "expected \"AWD\", \"FWD\" or \"RWD\", got \"" + s + "\"");
}
// The file holds a plain number; the range 0 to 20 matches Level0 to Level20, so the cast lands on
// a named level.
UpgradeLevel level(const Field& f, const char* k) { return static_cast<UpgradeLevel>(f.i32(k, 0, 20)); }

// The seeding draws each price table entry as the previous plus the constant plus up to 9, and
// each stat increase as the constant plus up to 3. Refused here when the dearest price, or the
// stat after every step the shop sells, would not fit the record's 32 bits; the message names
// the start price or the constant, whichever makes up most of the dearest price.
void check_upgrade_room(const Field& f, const char* const* name, int steps, std::int64_t start, std::int64_t price_const,
                        std::int64_t constant, std::int64_t stat, const char* stat_name) {
  constexpr std::int64_t kMax = INT32_MAX;
  // With no steps the seeding draws no tables, and the sums below count on steps - 1 not being
  // negative.
  if (steps == 0) return;
  // The first price is the start price itself, so only steps - 1 increases follow. With 20 steps,
  // start 100 and constant 50 this is 100 + 19 x 59 = 1221. The sums are 64-bit, so the check
  // itself cannot overflow on 32-bit inputs.
  const std::int64_t dearest = start + (steps - 1) * (price_const + 9);
  if (dearest > kMax)
    f.fail_at(start > (steps - 1) * (price_const + 9) ? name[2] : name[3], "the dearest of " + std::to_string(steps) + " steps would cost up to " + std::to_string(dearest) +
                           ", more than the largest price " + std::to_string(kMax));
  // A stat of 180 with constant 5 and 20 steps gives 180 + 19 x 8 = 332.
  const std::int64_t top = stat + (steps - 1) * (constant + 3);
  // With a single step, top is just the stat, so the constant needs its own test; with more steps,
  // top already includes it.
  if (constant + 3 > kMax || top > kMax)
    f.fail_at(name[5], "after " + std::to_string(steps - 1) + " steps " + stat_name + " would reach up to " +
                           std::to_string(top) + ", more than " + std::to_string(kMax));
}

// Builds one vehicle from its JSON object. The order of reads matters in two places: the wheels
// come before the selected wheel and each maximum level before its current level, because the
// first value sets the range of the second.
DataContainerCar car(const Field& f) {
  DataContainerCar c;
  c.ID = f.i32("ID");
  c.UnlockPrice = f.i32("UnlockPrice", 0);
  c.isLocked = f.boolean("isLocked");
  c.wheels.clear();
  f.each("wheels", [&](const Field& w) {
    c.wheels.push_back({w.i32("ID"), w.i32("UnlockPrice", 0), w.boolean("isLocked")});
  });
  // An empty list would also leave no valid index for currentlySelectedWheel, whose upper bound
  // would be -1.
  if (c.wheels.empty()) throw Bad{f.name("wheels") + ": expected at least one wheel set"};
  // This is a position in the wheel list, not a wheel ID: three sets allow 0 to 2.
  c.currentlySelectedWheel = f.i32("currentlySelectedWheel", 0, static_cast<std::int64_t>(c.wheels.size()) - 1);
  c.weightInKg = f.i32("weightInKg", 0);
  c.driveType = drive(f, "driveType");
  c.speed = f.i32("speed", 0);
  c.defaultFrontCamber = f.f32("defaultFrontCamber");
  c.defaultRearCamber = f.f32("defaultRearCamber");
  c.defaultFrontSuspension = f.f32("defaultFrontSuspension");
  c.defaultRearSuspension = f.f32("defaultRearSuspension");
  c.bodyColor = f.color("bodyColor");
  c.smokeColor = f.color("smokeColor");
  c.headlightColor = f.color("headlightColor");
  c.hp = f.i32("hp", 0);
  c.engineTorqueInNm = f.i32("engineTorqueInNm", 0);
  c.brake = f.i32("brake", 0);
  for (std::size_t k = 0; k < std::size(kUpgradeStats); ++k) {
    const DesignerUpgradeStat& d = kDesignerUpgradeStats[k];
    // The field names come from the record's table: 0 is the current level, 1 the maximum, 2 the
    // start price, 3 the price constant and 5 the stat constant.
    const auto& name = kUpgradeStats[k].names;
    c.*d.max = level(f, name[1]);
    // A maximum of 5 allows 0 to 4, the indexes of its five-entry tables. Maximums of 0 and 1 both
    // allow only 0.
    c.*d.current = f.i32(name[0], 0, std::max(0, static_cast<int>(c.*d.max) - 1));
    c.*d.start_price = f.i32(name[2], 0);
    c.*d.price_constant = f.i32(name[3], 0);
    c.*d.constant = f.i32(name[5], 0);
  }
  // Both arrays must follow the order of kUpgradeStats. The static_assert in the header compares
  // table lengths only, so a reordered stat would be checked against the wrong starting value
  // without a compile error.
  const std::int32_t stats[] = {c.speed, c.hp, c.engineTorqueInNm, c.brake};
  const char* stat_names[] = {"speed", "hp", "engineTorqueInNm", "brake"};
  for (std::size_t k = 0; k < std::size(kUpgradeStats); ++k) {
    const DesignerUpgradeStat& d = kDesignerUpgradeStats[k];
    check_upgrade_room(f, kUpgradeStats[k].names, static_cast<int>(c.*d.max), c.*d.start_price, c.*d.price_constant,
                       c.*d.constant, stats[k], stat_names[k]);
  }
  return c;
}

// An optional picture: one of the game's icons, so a typo shows at start, not as a blank card.
std::string picture(const Field& e) {
  // A missing picture becomes empty text and is accepted; only text that is present and does not
  // parse as an icon is refused.
  std::string p = e.str_or("picture", "");
  auto icon = mw::parse_icon_sprite(p);
  if (!p.empty() && !icon)
    e.fail_at("picture", "expected an icon sprite \"icon:NAME\" of the game's icon set, got \"" + p + "\"");
  return p;
}

}  // namespace

mw::Result<PlayerDefaults> load_player_defaults(const std::string& path) {
  return mw::data::read_file<PlayerDefaults>(path, [](const Field& f) {
    PlayerDefaults d;
    d.PlayerCash = f.i32("PlayerCash", 0);
    d.CurrentPlayerLevel = f.i32("CurrentPlayerLevel");
    d.CurrentMode = f.i32("CurrentMode");
    // A refusal inside car() leaves the whole lambda, so one bad vehicle fails the file and no
    // shortened list is returned.
    f.each("CarsList", [&](const Field& c) { d.CarsList.push_back(car(c)); });
    if (d.CarsList.empty()) throw Bad{"CarsList: expected at least one vehicle"};
    return d;
  });
}

mw::Result<std::vector<PlayerEnvironmentDefaultData>> load_environment_defaults(const std::string& path) {
  return mw::data::read_file<std::vector<PlayerEnvironmentDefaultData>>(path, [](const Field& f) {
    std::vector<PlayerEnvironmentDefaultData> out;
    f.each("environments", [&](const Field& e) {
      out.push_back({e.i32("ID"), e.i32("UnlockPrice", 0), e.boolean("isLocked")});
    });
    // The screens look environments up by number 1..3.
    if (out.size() != 3) throw Bad{"environments: expected 3 entries (first career, second career, free roam)"};
    return out;
  });
}

mw::Result<std::vector<PromoDataScript>> load_promotion_defaults(const std::string& path) {
  return mw::data::read_file<std::vector<PromoDataScript>>(path, [](const Field& f) {
    std::vector<PromoDataScript> out;
    f.each("PromoListList", [&](const Field& e) {
      // Ids start at 1 because they also pick the picture. An empty list is accepted here, unlike
      // the vehicles and environments.
      out.push_back({e.i32("Id", 1), e.str("gameLink"), e.boolean("isPromoClicked")});
    });
    return out;
  });
}

namespace {
// Both card files share this reader and differ only in the key of the list and the key of the
// name. Cards come out in file order, as the entries do from their own loader, so index i means
// the same entry in both lists.
mw::Result<std::vector<DesignerCard>> cards(const std::string& path, const char* list, const char* name) {
  return mw::data::read_file<std::vector<DesignerCard>>(path, [&](const Field& f) {
    std::vector<DesignerCard> out;
    f.each(list, [&](const Field& e) { out.push_back({e.str_or(name, ""), picture(e)}); });
    return out;
  });
}
}  // namespace

mw::Result<std::vector<DesignerCard>> load_environment_cards(const std::string& path) {
  return cards(path, "environments", "name");
}
mw::Result<std::vector<DesignerCard>> load_promotion_cards(const std::string& path) {
  return cards(path, "PromoListList", "title");
}

// environments.json is read twice, once for the entries that go into the record and once for the
// cards that are only shown.
mw::Status fill_player_data(PlayerData& into, const std::string& data_dir) {
  auto p = load_player_defaults(data_dir + "/player.json");
  if (!p) return mw::Error{p.error()};
  auto e = load_environment_defaults(data_dir + "/environments.json");
  if (!e) return mw::Error{e.error()};
  into.PlayerCash = p->PlayerCash;
  into.CurrentPlayerLevel = p->CurrentPlayerLevel;
  into.CurrentMode = p->CurrentMode;
  into.CarsList = std::move(p->CarsList);
  auto c = load_environment_cards(data_dir + "/environments.json");
  if (!c) return mw::Error{c.error()};
  into.EnvironmentList = std::move(*e);
  into.EnvironmentCards = std::move(*c);
  return {};
}

// Both reads finish before either list is assigned, so an error leaves `into` as it was.
mw::Status fill_promo_data(PromoData& into, const std::string& data_dir) {
  auto p = load_promotion_defaults(data_dir + "/promotions.json");
  if (!p) return mw::Error{p.error()};
  auto c = load_promotion_cards(data_dir + "/promotions.json");
  if (!c) return mw::Error{c.error()};
  into.PromoListList = std::move(*p);
  into.PromoCards = std::move(*c);
  return {};
}

// ---------------------------------------------------------------- settings

namespace {

std::string web_address(const Field& f, const char* k) {
  std::string s = f.str(k);
  if (s.rfind("https://", 0) != 0 || s.size() <= 8 || s.find_first_of(" \t\r\n\"'<>\\") != std::string::npos)
    throw Bad{f.name(k) + ": expected an https:// address without spaces or quotes"};
  return s;
}

// Ad unit identifiers are letters, digits and - _ / . ~ only: they go into requests as they are.
std::string unit_id(const Field& f, const char* k) {
  std::string s = f.str(k);
  // Empty text needs its own test, because find_first_not_of finds nothing wrong in it.
  if (s.empty() || s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_/.~") !=
                       std::string::npos)
    throw Bad{f.name(k) + ": expected an ad unit identifier (letters, digits, - _ / . ~)"};
  return s;
}

float seconds(const Field& f, const char* k) {
  float v = f.f32(k);
  // The negated form also refuses NaN, for which both comparisons are false. 0 and 600 themselves
  // are allowed.
  if (!(v >= 0 && v <= 600)) throw Bad{f.name(k) + ": expected seconds from 0 to 600"};
  return v;
}

mw::ads::TestNetworkSettings test_network(const Field& f) {
  mw::ads::TestNetworkSettings t;
  // Clears the adapters the struct starts with, so the file's list replaces them instead of adding
  // to them.
  t.adapters.clear();
  f.each("adapters", [&](const Field& a) {
    std::string state = a.str("state");
    if (state != "Ready" && state != "NotReady") throw Bad{a.name("state") + ": expected \"Ready\" or \"NotReady\""};
    t.adapters.push_back({a.str("name"), state == "Ready" ? mw::ads::AdapterState::Ready : mw::ads::AdapterState::NotReady});
  });
  t.init_seconds = seconds(f, "initSeconds");
  // The position of a name here is its index in t.formats, so a reordering would give one format's
  // timing and fill to another.
  static constexpr const char* kFormats[] = {"banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"};
  Field formats = f.child("formats");
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    Field one = formats.child(kFormats[i]);
    t.formats[i] = {seconds(one, "loadSeconds"), one.boolean("fill")};
  }
  t.reward_seconds = seconds(f, "rewardSeconds");
  t.reward_type = f.str("rewardType");
  t.reward_amount = f.i32("rewardAmount", 0);
  t.inspector_error = f.str("inspectorError");
  return t;
}

}  // namespace

mw::Result<GameSettings> load_game_settings(const std::string& path) {
  return mw::data::read_file<GameSettings>(path, [](const Field& top) {
    GameSettings s;
    Field a = top.child("addresses");
    s.RATE_US = web_address(a, "RATE_US");
    s.videoChannel = web_address(a, "videoChannel");
    s.developerPage = web_address(a, "developerPage");
    s.socialPage = web_address(a, "socialPage");
    s.privacyPolicy = web_address(a, "privacyPolicy");
    Field ads = top.child("ads");
    std::string mode = ads.str("adMode");
    // With other spellings refused here, the choice below can treat anything but "TestMode" as
    // live.
    if (mode != "TestMode" && mode != "LiveMode") throw Bad{ads.name("adMode") + ": expected \"TestMode\" or \"LiveMode\""};
    s.adMode = mode == "TestMode" ? AdsManagerModes::AdMode::TestMode : AdsManagerModes::AdMode::LiveMode;
    std::string* units[] = {&s.androidBannerId, &s.androidInterstitialId, &s.androidRewardInterstitialId,
                            &s.androidRewardVideoId, &s.iosBannerId, &s.iosInterstitialId,
                            &s.iosRewardInterstitialId, &s.iosRewardVideoId, &s.appOpenAdUnitId};
    const char* names[] = {"androidBannerId", "androidInterstitialId", "androidRewardInterstitialId",
                           "androidRewardVideoId", "iosBannerId", "iosInterstitialId", "iosRewardInterstitialId",
                           "iosRewardVideoId", "appOpenAdUnitId"};
    // Target and field name are paired by position, and the loop runs to the length of units. A
    // new identifier must go into both arrays at the same place.
    for (std::size_t i = 0; i < std::size(units); ++i) *units[i] = unit_id(ads, names[i]);
    s.testDeviceId = ads.str("testDeviceId");
    if (s.testDeviceId.size() != 16 || s.testDeviceId.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw Bad{ads.name("testDeviceId") + ": expected 16 hexadecimal digits"};
    s.requestKeyword = ads.str("requestKeyword");
    if (s.requestKeyword.empty() || s.requestKeyword.size() > 100) throw Bad{ads.name("requestKeyword") + ": expected 1 to 100 characters"};
    s.testNetwork = test_network(top.child("testNetwork"));
    // The XP a rank needs: rank r is reached at r x xpPerRank (optional; 1000 without it).
    if (top.has("progress")) s.xpPerRank = top.child("progress").i32("xpPerRank", 1, 100000000);
    return s;
  });
}

// The first call adds default settings as a world service and later calls return that same object,
// so start-up can assign through the reference and other callers see the result.
GameSettings& game_settings(mw::World& world) {
  if (auto* s = world.service<GameSettings>()) return *s;
  return world.add_service(std::make_shared<GameSettings>());
}
