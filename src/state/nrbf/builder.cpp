// The second step of reading: binds the typed record from the scanner's table, from the root
// down, following references through the table. The record classes nest only a fixed number of
// levels deep and every reference is checked for the class it must name, so binding cannot
// loop; members are matched by name once per class record.
#include <algorithm>
#include <array>
#include <type_traits>

#include "state/nrbf/codec.h"
#include "state/nrbf/scanner.h"
#include "state/nrbf/wire.h"

namespace nrbf {
namespace {

using namespace wire;
using detail::ClassMeta;
using detail::fail;
using detail::Fail;
using detail::Obj;
using detail::Scanner;
using detail::Val;

// Each value is also the row index into kKinds and into the blocks of expected_names, so this
// order and the order of kKinds must change together.
enum Kind {
  kRoot, kCar, kWheels, kEnv, kPromoRoot, kPromo, kDrive, kUpgrade,
  kCarList, kWheelsList, kEnvList, kPromoList,  // List`1 of the element kind
};

// Position carries the meaning: bind reads v[0] as PlayerCash and v[20] as isHighQuality, so a
// name moved here needs its index moved there too. The spelling must match the stream byte for
// byte, odd spellings included, because members are found by exact comparison.
constexpr std::string_view kRootMembers[] = {
    "PlayerCash", "Rank", "xpoints", "CarsList", "envioronmentList", "CurrentSelectedVehicle",
    "LastUnlockedVehicle", "CurrentMode", "CurrentEnvironment", "SelectedControl", "isSoundOn",
    "isPromoClicked", "currentSelectMountainLevel", "currentSelectLevel", "isRateUSDone",
    "LastUnlockedLevel", "LastUnlockedMountainLevel", "BestTime", "isNotFirstTime", "SensivityValue",
    "isHighQuality"};
constexpr std::string_view kCarBaseMembers[kCarMembersBeforeStats] = {
    "ID", "UnlockPrice", "isLocked", "currentlySelectedWheel", "wheels", "speed", "brake", "hp",
    "weightInKg", "engineTorqueInNm", "driveType", "currentFrontCamber", "defaultFrontCamber",
    "currentRearCamber", "defaultRearCamber", "currentFrontSuspension", "defaultFrontSuspension",
    "currentRearSuspension", "defaultRearSuspension", "bodyColor", "smokeColor", "headlightColor"};
// Built at compile time: the base names first, then seven names for each upgrade stat. The names
// of stat k therefore start at kCarMembersBeforeStats + 7 * k, the same offset bind uses when it
// calls stat().
constexpr auto kCarMembers = [] {
  std::array<std::string_view, kCarMembersBeforeStats + 7 * std::size(kUpgradeStats)> all{};
  std::size_t n = 0;
  for (auto name : kCarBaseMembers) all[n++] = name;
  for (const UpgradeStat& st : kUpgradeStats)
    for (auto name : st.names) all[n++] = name;
  return all;
}();
constexpr std::string_view kSmallMembers[] = {"ID", "UnlockPrice", "isLocked"};
constexpr std::string_view kPromoRootMembers[] = {"PromoListList"};
constexpr std::string_view kPromoMembers[] = {"Id", "gameLink", "isPromoClicked"};
constexpr std::string_view kEnumMembers[] = {"value__"};
constexpr std::string_view kListMembers[] = {"_items", "_size", "_version"};

struct KindInfo {
  const char* name;  // for lists: the element class (the list's name is checked by prefix)
  const std::string_view* members;
  std::size_t count;
  bool list = false;
};
// Rows stand in the order of Kind. A list row names its element class but holds the members of the
// list itself, which is why the two rows for PlayerCar differ.
const KindInfo kKinds[] = {
    {"PlayerDataSerializeable", kRootMembers, std::size(kRootMembers)},
    {"PlayerCar", kCarMembers.data(), kCarMembers.size()},
    {"Wheels", kSmallMembers, std::size(kSmallMembers)},
    {"PlayerEnvironment", kSmallMembers, std::size(kSmallMembers)},
    {"PromoDataSrialized", kPromoRootMembers, std::size(kPromoRootMembers)},
    {"PromoDataSerializeableScript", kPromoMembers, std::size(kPromoMembers)},
    {"VehicleDriveType", kEnumMembers, std::size(kEnumMembers)},
    {"UpgradeLevel", kEnumMembers, std::size(kEnumMembers)},
    {"PlayerCar", kListMembers, std::size(kListMembers), true},
    {"Wheels", kListMembers, std::size(kListMembers), true},
    {"PlayerEnvironment", kListMembers, std::size(kListMembers), true},
    {"PromoDataSerializeableScript", kListMembers, std::size(kListMembers), true},
};

// Turns the scanner's objects into records that own their data. Each bind overload gets its values
// in expected order from members(), converts them with checking getters such as i32 or str, and
// reaches nested records through list(). A mismatch leaves through fail(), so no half-filled
// record is returned. p_input_ must be set before the first bind, since bind_class and ints read
// the raw input through it.
class Binder {
 public:
  // Shared strings and arrays are copied per use; the copies may cost at most a fixed multiple
  // of the input, so a small file cannot fan out into a huge record.
  explicit Binder(Scanner& p, std::size_t input_size) : p_(p), budget_(32 * input_size + (1u << 20)) {}

  // A negative result from find means the id is unknown. The error offset is 1 because the
  // stream's header holds the root id right after its one-byte record type.
  const Obj& root() {
    std::int64_t o = p_.find(p_.root_id());
    if (o < 0) fail("the root object " + std::to_string(p_.root_id()) + " is not in the file", 1);
    return p_.objects[static_cast<std::size_t>(o)];
  }
  // Answers for objects of other kinds too, so decode_any can name the root before anything has
  // checked that it is a class.
  std::string_view class_name(const Obj& o) {
    return o.kind == Obj::Class ? p_.metas[o.meta].name : std::string_view("(not a class)");
  }

  void bind(const Obj& o, PlayerDataSerializeable& r) {
    // v stays valid across the nested list() calls below: it points either into the scanner's
    // values, which binding does not grow, or into a copy kept in held_.
    const Val* v = members(o, kRoot);
    r.PlayerCash = i32(v[0]);
    r.Rank = i32(v[1]);
    r.xpoints = i32(v[2]);
    list<kCarList>(v[3], r.CarsList);
    list<kEnvList>(v[4], r.envioronmentList);
    r.CurrentSelectedVehicle = i32(v[5]);
    r.LastUnlockedVehicle = i32(v[6]);
    r.CurrentMode = i32(v[7]);
    r.CurrentEnvironment = i32(v[8]);
    r.SelectedControl = i32(v[9]);
    r.isSoundOn = boolean(v[10]);
    r.isPromoClicked = boolean(v[11]);
    r.currentSelectMountainLevel = i32(v[12]);
    r.currentSelectLevel = i32(v[13]);
    r.isRateUSDone = boolean(v[14]);
    r.LastUnlockedLevel = i32(v[15]);
    r.LastUnlockedMountainLevel = i32(v[16]);
    r.BestTime = f32(v[17]);
    r.isNotFirstTime = boolean(v[18]);
    r.SensivityValue = f32(v[19]);
    r.isHighQuality = boolean(v[20]);
  }
  void bind(const Obj& o, PromoDataSrialized& r) {
    const Val* v = members(o, kPromoRoot);
    list<kPromoList>(v[0], r.PromoListList);
  }

 private:
  void bind(const Obj& o, PlayerCar& c) {
    const Val* v = members(o, kCar);
    c.ID = i32(v[0]);
    c.UnlockPrice = i32(v[1]);
    c.isLocked = boolean(v[2]);
    c.currentlySelectedWheel = i32(v[3]);
    list<kWheelsList>(v[4], c.wheels);
    c.speed = i32(v[5]);
    c.brake = i32(v[6]);
    c.hp = i32(v[7]);
    c.weightInKg = i32(v[8]);
    c.engineTorqueInNm = i32(v[9]);
    c.driveType = static_cast<VehicleDriveType>(enumeration(v[10], kDrive));
    // The targets must follow kCarBaseMembers from index 11 on: v[11] goes to currentFrontCamber
    // and v[18] to defaultRearSuspension.
    float* floats[] = {&c.currentFrontCamber, &c.defaultFrontCamber, &c.currentRearCamber, &c.defaultRearCamber,
                       &c.currentFrontSuspension, &c.defaultFrontSuspension, &c.currentRearSuspension,
                       &c.defaultRearSuspension};
    for (int i = 0; i < 8; ++i) *floats[i] = f32(v[11 + i]);
    c.bodyColor = str(v[19]);
    c.smokeColor = str(v[20]);
    c.headlightColor = str(v[21]);
    for (std::size_t k = 0; k < std::size(kUpgradeStats); ++k) stat(v + kCarMembersBeforeStats + 7 * k, c, kUpgradeStats[k]);
  }
  // Reads the seven values of one stat, in the order of UpgradeStat's names. st holds member
  // pointers, so this one body fills the fields of whichever stat it is given.
  void stat(const Val* v, PlayerCar& c, const UpgradeStat& st) {
    c.*st.current = i32(v[0]);
    c.*st.max = static_cast<UpgradeLevel>(enumeration(v[1], kUpgrade));
    c.*st.start_price = i32(v[2]);
    c.*st.price_constant = i32(v[3]);
    c.*st.prices = ints(v[4]);
    c.*st.constant = i32(v[5]);
    c.*st.values = ints(v[6]);
  }
  template <typename T>
  void bind(const Obj& o, T& w) requires(std::is_same_v<T, Wheels> || std::is_same_v<T, PlayerEnvironment>) {
    // Both kinds share the same three member names, so only the class name check keeps a wheel
    // from being read as an environment.
    const Val* v = members(o, std::is_same_v<T, Wheels> ? kWheels : kEnv);
    w.ID = i32(v[0]);
    w.UnlockPrice = i32(v[1]);
    w.isLocked = boolean(v[2]);
  }
  void bind(const Obj& o, PromoDataSerializeableScript& e) {
    const Val* v = members(o, kPromo);
    e.Id = i32(v[0]);
    e.gameLink = str(v[1]);
    e.isPromoClicked = boolean(v[2]);
  }

  // The values of a class object in the order of the expected members, found by name once per
  // class record and checked for the expected class.
  const Val* members(const Obj& o, Kind k) {
    if (o.kind != Obj::Class) [[unlikely]]
      fail(std::string("expected an object of class ") + (kKinds[k].list ? "List" : kKinds[k].name), o.pos);
    ClassMeta& m = p_.metas[o.meta];
    // The binding is remembered in the class record, so further objects of the same class skip the
    // name matching.
    if (m.bound_as != k) [[unlikely]]
      bind_class(m, k);
    if (m.identity) return &p_.vals[o.first];  // the usual case needs no copy
    const std::size_t n = kKinds[k].count;
    const std::int32_t* map = &p_.maps[m.map_first];
    // Nested binds may run before these values are used, so hand out a copy of its own.
    held_.emplace_back(n);
    for (std::size_t i = 0; i < n; ++i) held_.back()[i] = p_.vals[o.first + static_cast<std::uint32_t>(map[i])];
    return held_.back().data();
  }
  void bind_class(ClassMeta& m, Kind k) {
    check_name(m, k, m.pos);  // one name fits one kind, so a class record binds once
    const KindInfo& ki = kKinds[k];
    // The map is remembered by index, not by address, because p_.maps grows as more classes bind
    // and may move. The local pointer is taken only after the resize for the same reason. The fill
    // value -1 marks a member not found yet.
    m.map_first = static_cast<std::uint32_t>(p_.maps.size());
    p_.maps.resize(p_.maps.size() + ki.count, -1);
    std::int32_t* map = &p_.maps[m.map_first];
    // Saves list the members in the expected order: then the member-name bytes equal the
    // expected names as the stream writes them, and one compare binds the class.
    std::string_view names(reinterpret_cast<const char*>(p_input_) + m.names_at, m.names_len);
    if (m.count == ki.count && names == expected_names(k)) {
      for (std::size_t i = 0; i < ki.count; ++i) map[i] = static_cast<std::int32_t>(i);
      m.identity = true;
      m.bound_as = k;
      return;
    }
    // The slow path starts out assuming the expected order and drops that on the first member out
    // of place. Extra members at the end of the file's class leave identity true and are simply
    // not read.
    m.identity = true;
    for (std::size_t i = 0; i < ki.count; ++i) {
      if (i < m.count && p_.member_names[m.first_member + i] == ki.members[i]) {  // the usual order
        map[i] = static_cast<std::int32_t>(i);
        continue;
      }
      m.identity = false;
      // map[i] becomes the file's position of expected member i. If a file lists isLocked, ID,
      // UnlockPrice, the expected order ID, UnlockPrice, isLocked gives the map 1, 2, 0, and
      // members() then copies the values in that order.
      for (std::uint32_t j = 0; j < m.count; ++j)
        if (p_.member_names[m.first_member + j] == ki.members[i]) {
          map[i] = static_cast<std::int32_t>(j);
          break;
        }
      if (map[i] < 0) fail("class " + std::string(m.name) + " lacks member " + std::string(ki.members[i]), m.pos);
    }
    // Set only after every member was found, so a class record that failed here is not taken for a
    // bound one later.
    m.bound_as = k;
  }
  // The member names of a kind as the stream writes them: each behind its one-byte length.
  static std::string_view expected_names(Kind k) {
    // Built once, on first use, and indexed by Kind. For kWheels the block is byte 2 and "ID",
    // byte 11 and "UnlockPrice", byte 8 and "isLocked", 24 bytes in all.
    static const auto blocks = [] {
      std::array<std::string, std::size(kKinds)> b;
      for (std::size_t i = 0; i < std::size(kKinds); ++i)
        for (std::size_t j = 0; j < kKinds[i].count; ++j) {
          std::string_view n = kKinds[i].members[j];
          b[i] += static_cast<char>(n.size());  // every name is shorter than 128 bytes
          b[i] += n;
        }
      return b;
    }();
    return blocks[k];
  }
  static void check_name(const ClassMeta& m, Kind k, std::size_t at) {
    const KindInfo& ki = kKinds[k];
    if (!ki.list) {
      if (m.name != ki.name) fail("expected class " + std::string(ki.name) + ", found " + std::string(m.name), at);
      return;
    }
    // System.Collections.Generic.List`1[[Elem, any library]]
    constexpr std::string_view prefix = kListPrefix;
    const std::string_view elem = ki.name;
    std::string_view rest = m.name;
    // The comma right after the element name stops a longer class name that merely begins with it
    // from passing. The 3 leaves room for that comma and the closing brackets, so the index into
    // rest stays in range.
    const bool fits = rest.starts_with(prefix) && rest.substr(prefix.size()).starts_with(elem) &&
                      rest.size() >= prefix.size() + elem.size() + 3 && rest[prefix.size() + elem.size()] == ',' &&
                      rest.ends_with("]]");
    if (!fits)
      fail("expected a list of " + std::string(ki.name) + ", found class " + std::string(m.name), at);
  }

  // Accepts an object given in place or a reference by id, and gives the object itself either way.
  // Null is refused here, so callers that allow null test for it first.
  const Obj& deref(const Val& v, const char* what) {
    if (v.kind == Val::Obj) return p_.objects[v.obj];
    if (v.kind != Val::Ref) fail(std::string("expected ") + what, v.pos);
    std::int64_t o = p_.find(v.ref);
    if (o < 0) fail("reference to id " + std::to_string(v.ref) + ", which is not in the file", v.pos);
    return p_.objects[static_cast<std::size_t>(o)];
  }
  // Compares before subtracting, because budget_ is unsigned and would wrap to a huge allowance.
  void spend(std::size_t n, std::size_t at) {
    if (n > budget_) fail("shared objects expand beyond what the file size allows", at);
    budget_ -= n;
  }

  // Both the value kind and the primitive type must match exactly; nothing is converted, so an
  // integer of another width is an error. boolean and f32 work the same way.
  std::int32_t i32(const Val& v) {
    if (v.kind != Val::Prim || v.prim != Int32) fail("expected an Int32", v.pos);
    return v.i32;
  }
  bool boolean(const Val& v) {
    if (v.kind != Val::Prim || v.prim != Boolean) fail("expected a Boolean", v.pos);
    return v.b;
  }
  float f32(const Val& v) {
    if (v.kind != Val::Prim || v.prim != Single) fail("expected a Single", v.pos);
    return v.f32;
  }
  // Null becomes an empty optional, distinct from an empty string. The copy is charged each time
  // it is made, so a string shared by ten members pays ten times.
  NString str(const Val& v) {
    if (v.kind == Val::Null) return std::nullopt;
    const Obj& o = deref(v, "a string");
    if (o.kind != Obj::String) fail("expected a string", v.pos);
    spend(o.str.size() + sizeof(std::string), v.pos);
    return std::string(o.str);
  }
  Int32Array ints(const Val& v) {
    if (v.kind == Val::Null) return std::nullopt;
    const Obj& o = deref(v, "an Int32 array");
    if (o.kind != Obj::PrimArray || o.prim != Int32) fail("expected an Int32 array", v.pos);
    spend(std::size_t{o.count} * 4 + sizeof(Int32Table), v.pos);
    Int32Array a(std::in_place);
    // For a primitive array, first is a byte offset into the input, while for class objects and
    // object arrays it is an index into p_.vals.
    a->assign_bytes(p_input_ + o.first, o.count);
    return a;
  }
  // An enumeration may arrive as a bare Int32 or as an object with the single member value__.
  // Following an object costs one unit of budget, so repeated references are not free.
  std::int32_t enumeration(const Val& v, Kind k) {
    if (v.kind == Val::Prim) return i32(v);
    const Obj& o = deref(v, kKinds[k].name);
    spend(1, v.pos);
    return i32(members(o, k)[0]);
  }
  // Reads a list object of kind L and the items array behind it. A null list stays null, which
  // differs from an empty one, and capacity and version are passed on so the record keeps them
  // along with the entries.
  template <Kind L, typename T>
  void list(const Val& v, RecordList<T>& out) {
    if (v.kind == Val::Null) {
      out.set_null();
      return;
    }
    const Obj& lo = deref(v, "a list");
    const Val* lv = members(lo, L);
    Val items = lv[0];
    std::int32_t size = i32(lv[1]);
    std::int32_t version = i32(lv[2]);
    if (size < 0) fail("negative list size", lv[1].pos);
    std::vector<T> entries;
    std::int32_t capacity = 0;
    if (items.kind == Val::Null) {
      if (size != 0) fail("list of " + std::to_string(size) + " entries has no items array", lv[1].pos);
    } else {
      const Obj& ao = deref(items, "the list's items array");
      if (ao.kind != Obj::ObjArray) fail("the list's items are not an object array", items.pos);
      // The sign was checked above, so the cast keeps the value. The array may have more slots
      // than the list uses: size 5 in an array of 8 gives five entries and capacity 8.
      if (static_cast<std::uint32_t>(size) > ao.length)
        fail("list size " + std::to_string(size) + " exceeds its array of " + std::to_string(ao.length), lv[1].pos);
      capacity = static_cast<std::int32_t>(ao.length);
      // Charged before the reserve, so an oversized expansion fails before its memory is
      // requested. A list referenced twice pays twice.
      spend(static_cast<std::size_t>(size) * sizeof(T) + sizeof(RecordList<T>), items.pos);
      entries.reserve(static_cast<std::size_t>(size));  // size <= slots, each backed by input
      // Stops at size, so unused slots at the end of the array are never looked at and may be
      // null; a null within the first size entries is an error.
      for (std::uint32_t i = 0; i < ao.count && entries.size() < static_cast<std::size_t>(size); ++i) {
        const Val& e = p_.vals[ao.first + i];
        if (e.kind == Val::Null || e.kind == Val::NullRun) fail("null entry inside a list", e.pos);
        const Obj& eo = deref(e, "a list entry");
        bind(eo, entries.emplace_back());  // built in place: no copy of a whole vehicle
      }
    }
    out.assign_from_file(std::move(entries), capacity, version);
  }

 public:
  const std::uint8_t* p_input_ = nullptr;

 private:
  Scanner& p_;
  // Bytes still allowed for copies. An input of 1000 bytes starts with 32 * 1000 + 1048576 =
  // 1080576.
  std::size_t budget_;
  // Owns the reordered value rows handed out by members() for as long as the Binder lives. Growing
  // the outer vector moves the inner ones but leaves their buffers in place, so earlier pointers
  // remain good.
  std::vector<std::vector<Val>> held_;

};

// One scanner per thread, reused so its tables keep their capacity between decodes.
thread_local Scanner t_scanner;

// Runs one whole decode: the size limit, then the scan that fills the tables, then f on the root
// object. This is where Fail and bad_alloc become an Error, so neither reaches the caller. The
// record f returns must own its data, since the scanner's tables are reused by the next decode on
// this thread.
template <typename F>
auto guarded(Bytes in, F&& f) -> Decoded<decltype(f(std::declval<Binder&>(), std::declval<const Obj&>()))> {
  if (in.size() > (std::size_t{1} << 28)) return {Error{"file larger than 256 MiB", 0}};
  try {
    Scanner& p = t_scanner;
    p.reset(in);
    p.parse();
    Binder b(p, in.size());
    b.p_input_ = in.data();
    const Obj& root = b.root();
    return {f(b, root)};
  } catch (const Fail& e) {
    return {Error{e.what, e.offset}};
  } catch (const std::bad_alloc&) {
    return {Error{"out of memory while reading", 0}};
  }
}

}  // namespace

// Touches only the calling thread's scanner, since t_scanner is thread local.
void reset_reader_state(bool tables_too) {
  if (tables_too) t_scanner = Scanner();
  else t_scanner.forget_definitions();
}

// A file with another root class gives an Error, because members() checks the class name against
// kRoot.
Decoded<PlayerDataSerializeable> decode_player(Bytes in) {
  return guarded(in, [](Binder& b, const Obj& root) {
    PlayerDataSerializeable r;
    b.bind(root, r);
    return r;
  });
}

Decoded<PromoDataSrialized> decode_promo(Bytes in) {
  return guarded(in, [](Binder& b, const Obj& root) {
    PromoDataSrialized r;
    b.bind(root, r);
    return r;
  });
}

Decoded<AnyRecord> decode_any(Bytes in) {
  return guarded(in, [](Binder& b, const Obj& root) -> AnyRecord {
    // The name only picks the record type; bind still checks the class and its members in full.
    if (b.class_name(root) == "PromoDataSrialized") {
      PromoDataSrialized r;
      b.bind(root, r);
      return r;
    }
    if (b.class_name(root) != "PlayerDataSerializeable")
      fail("root object is of class " + std::string(b.class_name(root)) + ", not a save record", root.pos);
    PlayerDataSerializeable r;
    b.bind(root, r);
    return r;
  });
}

}  // namespace nrbf
