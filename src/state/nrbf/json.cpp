/*
 * Converts save records to compact JSON text and back. Writing appends to one string through Emit,
 * whose record overloads call each other for nested lists. Reading parses the text into a tree,
 * wraps each object in a Read that knows its path, and builds the record member by member under
 * the same names the writer uses. A bad member throws Bad, which from_json turns into an Error
 * carrying the path. A list's capacity and version are not part of the JSON, so only its entries
 * make the round trip.
 */
#include "state/nrbf/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace nrbf {
namespace {

// ------------------------------------------------------------------ writing

class Emit {
 public:
  std::string out;
  // True when the next member or element needs no comma before it. One flag serves all nesting
  // levels: open sets it, and close clears it because the enclosing object or array then holds at
  // least the value just closed. After [1,2] closes, the next key therefore starts with a comma.
  bool first = true;

  // The name is written without escaping, so it must contain no quote, backslash or control
  // character.
  void key(const char* k) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += k;
    out += "\":";
  }
  void open(char c) {
    out += c;
    first = true;
  }
  void close(char c) {
    out += c;
    first = false;
  }
  void sep() {
    if (!first) out += ',';
    first = false;
  }
  void i32(std::int32_t v) { out += std::to_string(v); }
  void boolean(bool b) { out += b ? "true" : "false"; }
  // JSON has no literal for NaN or the infinities, so they are written as strings, the same three
  // that Read::f32 accepts. Other values use the shortest decimal that reads back as the same
  // float, so 0.1f is written as 0.1.
  void f32(float f) {
    if (std::isnan(f)) return void(out += "\"NaN\"");
    if (std::isinf(f)) return void(out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    if (f == 0) return void(out += '0');  // -0 shows as 0
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    out.append(buf, r.ptr);
  }
  void str(const NString& s) {
    if (!s) return void(out += "null");
    out += '"';
    for (std::size_t i = 0; i < s->size(); ++i) {
      // The unsigned cast keeps bytes from 0x80 up from turning negative and being taken for
      // control characters.
      auto c = static_cast<unsigned char>((*s)[i]);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        // A sequence is copied whole, and i moves on by n - 1 since the loop adds the last step.
        // When n is 0, one byte is replaced and the scan resumes at the very next byte.
        std::size_t n = utf8_len(*s, i);
        if (n == 0) {
          out += "\xEF\xBF\xBD";  // not UTF-8: shown as the replacement character
        } else {
          out.append(*s, i, n);
          i += n - 1;
        }
      }
    }
    out += '"';
  }
  void ints(const Int32Array& a) {
    if (!a) return void(out += "null");
    open('[');
    for (auto v : *a) {
      sep();
      i32(v);
    }
    close(']');
  }
  // Null and an empty list are written differently, as null and [], and Read::list keeps them
  // apart. The element type selects the record overload.
  template <typename T>
  void list(const RecordList<T>& l) {
    if (l.is_null()) return void(out += "null");
    open('[');
    for (auto& e : l) {
      sep();
      record(e);
    }
    close(']');
  }

  void record(const PlayerDataSerializeable& r) {
    open('{');
    key("PlayerCash"); i32(r.PlayerCash);
    key("Rank"); i32(r.Rank);
    key("xpoints"); i32(r.xpoints);
    key("CarsList"); list(r.CarsList);
    key("envioronmentList"); list(r.envioronmentList);
    key("CurrentSelectedVehicle"); i32(r.CurrentSelectedVehicle);
    key("LastUnlockedVehicle"); i32(r.LastUnlockedVehicle);
    key("CurrentMode"); i32(r.CurrentMode);
    key("CurrentEnvironment"); i32(r.CurrentEnvironment);
    key("SelectedControl"); i32(r.SelectedControl);
    key("isSoundOn"); boolean(r.isSoundOn);
    key("isPromoClicked"); boolean(r.isPromoClicked);
    key("currentSelectMountainLevel"); i32(r.currentSelectMountainLevel);
    key("currentSelectLevel"); i32(r.currentSelectLevel);
    key("isRateUSDone"); boolean(r.isRateUSDone);
    key("LastUnlockedLevel"); i32(r.LastUnlockedLevel);
    key("LastUnlockedMountainLevel"); i32(r.LastUnlockedMountainLevel);
    key("BestTime"); f32(r.BestTime);
    key("isNotFirstTime"); boolean(r.isNotFirstTime);
    key("SensivityValue"); f32(r.SensivityValue);
    key("isHighQuality"); boolean(r.isHighQuality);
    close('}');
  }
  void record(const PlayerCar& c) {
    open('{');
    key("ID"); i32(c.ID);
    key("UnlockPrice"); i32(c.UnlockPrice);
    key("isLocked"); boolean(c.isLocked);
    key("currentlySelectedWheel"); i32(c.currentlySelectedWheel);
    key("wheels"); list(c.wheels);
    key("speed"); i32(c.speed);
    key("brake"); i32(c.brake);
    key("hp"); i32(c.hp);
    key("weightInKg"); i32(c.weightInKg);
    key("engineTorqueInNm"); i32(c.engineTorqueInNm);
    // Enumerations are written as their numbers, and car() reads them back the same way.
    key("driveType"); i32(static_cast<std::int32_t>(c.driveType));
    key("currentFrontCamber"); f32(c.currentFrontCamber);
    key("defaultFrontCamber"); f32(c.defaultFrontCamber);
    key("currentRearCamber"); f32(c.currentRearCamber);
    key("defaultRearCamber"); f32(c.defaultRearCamber);
    key("currentFrontSuspension"); f32(c.currentFrontSuspension);
    key("defaultFrontSuspension"); f32(c.defaultFrontSuspension);
    key("currentRearSuspension"); f32(c.currentRearSuspension);
    key("defaultRearSuspension"); f32(c.defaultRearSuspension);
    key("bodyColor"); str(c.bodyColor);
    key("smokeColor"); str(c.smokeColor);
    key("headlightColor"); str(c.headlightColor);
    // names[0] to names[6] pair with the seven fields in a fixed order, which car() below and the
    // binary reader's stat() follow as well.
    for (const UpgradeStat& st : kUpgradeStats) {
      key(st.names[0]); i32(c.*st.current);
      key(st.names[1]); i32(static_cast<std::int32_t>(c.*st.max));
      key(st.names[2]); i32(c.*st.start_price);
      key(st.names[3]); i32(c.*st.price_constant);
      key(st.names[4]); ints(c.*st.prices);
      key(st.names[5]); i32(c.*st.constant);
      key(st.names[6]); ints(c.*st.values);
    }
    close('}');
  }
  template <typename T>
  void record(const T& w) requires(std::is_same_v<T, Wheels> || std::is_same_v<T, PlayerEnvironment>) {
    open('{');
    key("ID"); i32(w.ID);
    key("UnlockPrice"); i32(w.UnlockPrice);
    key("isLocked"); boolean(w.isLocked);
    close('}');
  }
  void record(const PromoDataSrialized& r) {
    open('{');
    key("PromoListList"); list(r.PromoListList);
    close('}');
  }
  void record(const PromoDataSerializeableScript& p) {
    open('{');
    key("Id"); i32(p.Id);
    key("gameLink"); str(p.gameLink);
    key("isPromoClicked"); boolean(p.isPromoClicked);
    close('}');
  }

 private:
  // Length of the well-formed UTF-8 sequence at i, or 0.
  static std::size_t utf8_len(const std::string& s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 means 2 and 0xE2 means 3. Continuation bytes cannot
    // start a sequence and give 0, as do 0xC0 and 0xC1, which could only begin overlong forms.
    std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // The length is checked before the loop reads the following bytes, so a sequence cut off at
    // the end of the string gives 0.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
    return n;
  }
};

// ------------------------------------------------------------------ reading

using nlohmann::json;

// Thrown by Read on the first problem and caught in from_json; what already includes the path of
// the member.
struct Bad {
  std::string what;
};

// A view of one JSON object with typed, checking getters. It keeps a reference to the tree, so the
// json value must outlive it, while the path is its own copy and serves only the error messages.
class Read {
 public:
  Read(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    // This covers the root and every list entry, so a null or a number inside a list of records is
    // refused here.
    if (!j_.is_object()) throw Bad{where() + "expected an object"};
  }
  // Every member is required. Members the reader does not ask for are ignored.
  const json& at(const char* k) const {
    auto it = j_.find(k);
    if (it == j_.end()) throw Bad{where() + "missing member " + k};
    return *it;
  }
  std::string path(const char* k) const { return path_.empty() ? k : path_ + "." + k; }
  // Gives the prefix of a message, such as "CarsList[2].speed: ", or nothing for the root itself,
  // whose path is empty.
  std::string where(const char* k = nullptr) const {
    std::string p = k ? path(k) : path_;
    return p.empty() ? "" : p + ": ";
  }
  std::int32_t i32(const char* k) const {
    const json& v = at(k);
    if (!v.is_number_integer()) throw Bad{where(k) + "expected an integer"};
    auto x = v.get<std::int64_t>();
    // An unsigned value beyond the Int64 range would wrap in the line above: 18446744073709551615
    // would become -1 and pass. Replacing it with INT64_MAX makes the range check below reject it.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) x = INT64_MAX;
    if (x < INT32_MIN || x > INT32_MAX) throw Bad{where(k) + "out of the Int32 range"};
    return static_cast<std::int32_t>(x);
  }
  bool boolean(const char* k) const {
    const json& v = at(k);
    if (!v.is_boolean()) throw Bad{where(k) + "expected true or false"};
    return v.get<bool>();
  }
  float f32(const char* k) const {
    const json& v = at(k);
    // Only the three spellings written by Emit::f32 are taken; another string falls through to the
    // number check and fails there. Whole numbers are accepted as floats.
    if (v.is_string()) {
      auto s = v.get<std::string>();
      if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
      if (s == "Infinity") return std::numeric_limits<float>::infinity();
      if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    if (!v.is_number()) throw Bad{where(k) + "expected a number"};
    return static_cast<float>(v.get<double>());
  }
  NString str(const char* k) const {
    const json& v = at(k);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) throw Bad{where(k) + "expected a string or null"};
    return v.get<std::string>();
  }
  Int32Array ints(const char* k) const {
    const json& v = at(k);
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) throw Bad{where(k) + "expected an array of integers or null"};
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Wraps the element in an object with one member, so i32() and its range check can be
      // reused. An error then names a path like prices[3].v.
      json wrap = {{"v", v[i]}};
      out.push_back(Read(wrap, path(k) + "[" + std::to_string(i) + "]").i32("v"));
    }
    return out;
  }
  template <typename T, typename F>
  void list(const char* k, RecordList<T>& out, F&& each) const {
    const json& v = at(k);
    if (v.is_null()) return out.set_null();
    if (!v.is_array()) throw Bad{where(k) + "expected an array or null"};
    // Starts from a fresh list, so earlier entries or a null state in out do not survive. An empty
    // array leaves it empty but not null.
    out = RecordList<T>();
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(each(Read(v[i], path(k) + "[" + std::to_string(i) + "]")));
  }

 private:
  const json& j_;
  std::string path_;
};

Wheels small(const Read& r) { return Wheels{r.i32("ID"), r.i32("UnlockPrice"), r.boolean("isLocked")}; }

// Members are read one at a time in the writer's order, so with several bad members the error
// names the first in this order, not the first in the text.
PlayerCar car(const Read& r) {
  PlayerCar c;
  c.ID = r.i32("ID");
  c.UnlockPrice = r.i32("UnlockPrice");
  c.isLocked = r.boolean("isLocked");
  c.currentlySelectedWheel = r.i32("currentlySelectedWheel");
  r.list("wheels", c.wheels, small);
  c.speed = r.i32("speed");
  c.brake = r.i32("brake");
  c.hp = r.i32("hp");
  c.weightInKg = r.i32("weightInKg");
  c.engineTorqueInNm = r.i32("engineTorqueInNm");
  c.driveType = static_cast<VehicleDriveType>(r.i32("driveType"));
  c.currentFrontCamber = r.f32("currentFrontCamber");
  c.defaultFrontCamber = r.f32("defaultFrontCamber");
  c.currentRearCamber = r.f32("currentRearCamber");
  c.defaultRearCamber = r.f32("defaultRearCamber");
  c.currentFrontSuspension = r.f32("currentFrontSuspension");
  c.defaultFrontSuspension = r.f32("defaultFrontSuspension");
  c.currentRearSuspension = r.f32("currentRearSuspension");
  c.defaultRearSuspension = r.f32("defaultRearSuspension");
  c.bodyColor = r.str("bodyColor");
  c.smokeColor = r.str("smokeColor");
  c.headlightColor = r.str("headlightColor");
  for (const UpgradeStat& st : kUpgradeStats) {
    c.*st.current = r.i32(st.names[0]);
    c.*st.max = static_cast<UpgradeLevel>(r.i32(st.names[1]));
    c.*st.start_price = r.i32(st.names[2]);
    c.*st.price_constant = r.i32(st.names[3]);
    c.*st.prices = r.ints(st.names[4]);
    c.*st.constant = r.i32(st.names[5]);
    c.*st.values = r.ints(st.names[6]);
  }
  return c;
}

PlayerDataSerializeable player(const Read& r) {
  PlayerDataSerializeable p;
  p.PlayerCash = r.i32("PlayerCash");
  p.Rank = r.i32("Rank");
  p.xpoints = r.i32("xpoints");
  r.list("CarsList", p.CarsList, car);
  r.list("envioronmentList", p.envioronmentList, [](const Read& e) {
    return PlayerEnvironment{e.i32("ID"), e.i32("UnlockPrice"), e.boolean("isLocked")};
  });
  p.CurrentSelectedVehicle = r.i32("CurrentSelectedVehicle");
  p.LastUnlockedVehicle = r.i32("LastUnlockedVehicle");
  p.CurrentMode = r.i32("CurrentMode");
  p.CurrentEnvironment = r.i32("CurrentEnvironment");
  p.SelectedControl = r.i32("SelectedControl");
  p.isSoundOn = r.boolean("isSoundOn");
  p.isPromoClicked = r.boolean("isPromoClicked");
  p.currentSelectMountainLevel = r.i32("currentSelectMountainLevel");
  p.currentSelectLevel = r.i32("currentSelectLevel");
  p.isRateUSDone = r.boolean("isRateUSDone");
  p.LastUnlockedLevel = r.i32("LastUnlockedLevel");
  p.LastUnlockedMountainLevel = r.i32("LastUnlockedMountainLevel");
  p.BestTime = r.f32("BestTime");
  p.isNotFirstTime = r.boolean("isNotFirstTime");
  p.SensivityValue = r.f32("SensivityValue");
  p.isHighQuality = r.boolean("isHighQuality");
  return p;
}

PromoDataSrialized promo(const Read& r) {
  PromoDataSrialized p;
  r.list("PromoListList", p.PromoListList, [](const Read& e) {
    return PromoDataSerializeableScript{e.i32("Id"), e.str("gameLink"), e.boolean("isPromoClicked")};
  });
  return p;
}

}  // namespace

std::string to_json(const PlayerDataSerializeable& r) {
  Emit e;
  e.record(r);
  // out is a member of the local Emit, so without the move the whole text would be copied.
  return std::move(e.out);
}
std::string to_json(const PromoDataSrialized& r) {
  Emit e;
  e.record(r);
  return std::move(e.out);
}
std::string to_json(const AnyRecord& r) {
  return std::visit([](const auto& x) { return to_json(x); }, r);
}

Decoded<AnyRecord> from_json(std::string_view text) {
  // The last argument turns off exceptions: a syntax error gives a discarded value, tested on the
  // next line.
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return {Error{"not valid JSON", 0}};
  try {
    Read r(j, "");
    // The record type is told from a member only one of them has. PromoListList is tested first,
    // so text holding both names is read as a promotion record. Read's constructor has already
    // refused a root that is not an object.
    if (j.contains("PromoListList")) return {AnyRecord{promo(r)}};
    if (j.contains("CarsList")) return {AnyRecord{player(r)}};
    return {Error{"neither a player record (CarsList) nor a promotion record (PromoListList)", 0}};
  } catch (const Bad& b) {
    // The offset is 0 because the parsed tree keeps no byte positions; the path in the message
    // shows the place instead.
    return {Error{b.what, 0}};
  }
}

}  // namespace nrbf
