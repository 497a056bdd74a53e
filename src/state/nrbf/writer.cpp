// The writer: the graph in the order the original game's writer produced it, so a record
// built the same way gives the same bytes. One id counter serves objects and the library;
// value-type records written inline (the enumerations) take the next id negated.
#include <bit>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "state/nrbf/codec.h"
#include "state/nrbf/wire.h"

namespace nrbf {
namespace {

// Turns a record graph into a serialized stream. encode() fetches a Schema, which holds the
// unchanging bytes of each class definition for one library name, and a Writer puts them together
// with ids and values. The root is written first; lists, array contents and list elements are only
// referred to and queued, then written in turn until the queue is empty. Class definitions and
// members() overloads describe the same members separately and must agree in order and type.
// Numbers are copied as they lie in memory, hence the demand on byte order.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

using namespace wire;

// This number is baked into the prepared class bytes, so run() must hand the library exactly this
// id.
constexpr std::int32_t kLibraryId = 2;  // the root takes id 1, its library the next one

// Builds the constant part of a class record: name, members, types, extra type info.
class BlobBuilder {
 public:
  // Writes the length 7 bits at a time, lowest first, with the top bit set while more follow: 200
  // becomes 0xC8 0x01. The loop tests at its end, so an empty string still gets its one zero byte.
  void lps(std::string_view s) {
    std::size_t n = s.size();
    do {
      auto b = static_cast<std::uint8_t>(n & 0x7f);
      n >>= 7;
      if (n) b |= 0x80;
      out.push_back(static_cast<char>(b));
    } while (n);
    out.append(s);
  }
  void i32(std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  std::string out;
};

// The kinds of member the records use. class_blob() maps each to a type code and its extra info,
// so a new kind needs a case in both of its switches.
enum class M : std::uint8_t { I32, Bool, F32, Str, I32Arr, List, Enum };
// type has to be set for List and Enum, where class_blob() reads it, and may stay null for the
// rest. The name is a view, so its text must live until the blob is built.
struct MemberDef {
  std::string_view name;
  M kind;
  const char* type = nullptr;  // list element class or enumeration class
};

// Gives the full name of a list class: the shared prefix, the element class, a comma, the library,
// and two closing brackets. For Wheels the part after the prefix is "Wheels, ", the library name
// and "]]".
std::string list_name(std::string_view elem, std::string_view lib) {
  std::string s = kListPrefix;
  s.append(elem).append(", ").append(lib).append("]]");
  return s;
}

// Produces the part of a class record that follows the object id. The format groups it as all
// names, then all type codes, then the extra info of those types that have any, so the members are
// gone through three times.
std::string class_blob(std::string_view name, std::span<const MemberDef> members, std::string_view lib,
                       bool with_library) {
  BlobBuilder b;
  b.lps(name);
  b.i32(static_cast<std::int32_t>(members.size()));
  for (auto& m : members) b.lps(m.name);
  for (auto& m : members) {
    switch (m.kind) {
      case M::I32: case M::Bool: case M::F32: b.u8(Primitive); break;
      case M::Str: b.u8(String); break;
      case M::I32Arr: b.u8(PrimitiveArray); break;
      case M::List: b.u8(SystemClass); break;
      case M::Enum: b.u8(Class); break;
    }
  }
  // This run must keep the member order and write nothing for a plain string, because a reader
  // matches extra info to types by order alone.
  for (auto& m : members) {
    switch (m.kind) {
      case M::I32: b.u8(Int32); break;
      case M::Bool: b.u8(Boolean); break;
      case M::F32: b.u8(Single); break;
      case M::Str: break;
      case M::I32Arr: b.u8(Int32); break;
      case M::List: b.lps(list_name(m.type, lib)); break;
      case M::Enum: b.lps(m.type); b.i32(kLibraryId); break;
    }
  }
  // Only a class from the library ends with its id; system classes carry none, and begin_class()
  // has to pick the record kind that fits.
  if (with_library) b.i32(kLibraryId);
  return b.out;
}
// A braced member list does not convert to a span by itself, so this overload wraps it. The list's
// storage lasts until the call returns, which is long enough as the result is a string of its own.
std::string class_blob(std::string_view name, std::initializer_list<MemberDef> members, std::string_view lib,
                       bool with_library) {
  return class_blob(name, std::span<const MemberDef>(members.begin(), members.size()), lib, with_library);
}

// Builds the list class with its three members. The type codes Class, Primitive, Primitive are
// followed by their extra info: the element array's name with the library id, then Int32 twice. No
// library id closes it, since lists are written as system classes.
std::string list_blob(std::string_view elem, std::string_view lib) {
  BlobBuilder b;
  b.lps(list_name(elem, lib));
  b.i32(3);
  b.lps("_items");
  b.lps("_size");
  b.lps("_version");
  b.u8(Class);
  b.u8(Primitive);
  b.u8(Primitive);
  b.lps(std::string(elem) + "[]");
  b.i32(kLibraryId);
  b.u8(Int32);
  b.u8(Int32);
  return b.out;
}

// The items array header after its id: single-dimension, rank 1, [length], element class.
std::string items_tail(std::string_view elem) {
  BlobBuilder b;
  b.lps(elem);
  b.i32(kLibraryId);
  return b.out;
}

// Indexes the blobs, the system flags and the Writer's table of ids already used. kClassCount
// gives those arrays their size and has to stay last.
enum Cls { kRoot, kCar, kWheels, kEnv, kListCar, kListWheels, kListEnv, kDrive, kUpgrade, kPromoRoot, kPromo,
           kListPromo, kClassCount };

// The prepared bytes for one library name. system tells begin_class() which record kind a blob was
// built for, and the items strings end the header of each element array.
struct Schema {
  std::string lib;
  std::string blob[kClassCount];
  bool system[kClassCount] = {};
  std::string items_car, items_wheels, items_env, items_promo;
};

// Builds the prepared bytes for a library name. Each member list here has to match its members()
// overload in order and kind, as values are written without any tag that would show a mismatch.
Schema build_schema(std::string_view lib) {
  Schema s;
  s.lib = lib;
  s.blob[kRoot] = class_blob("PlayerDataSerializeable",
                             {{"PlayerCash", M::I32}, {"Rank", M::I32}, {"xpoints", M::I32},
                              {"CarsList", M::List, "PlayerCar"}, {"envioronmentList", M::List, "PlayerEnvironment"},
                              {"CurrentSelectedVehicle", M::I32}, {"LastUnlockedVehicle", M::I32},
                              {"CurrentMode", M::I32}, {"CurrentEnvironment", M::I32}, {"SelectedControl", M::I32},
                              {"isSoundOn", M::Bool}, {"isPromoClicked", M::Bool},
                              {"currentSelectMountainLevel", M::I32}, {"currentSelectLevel", M::I32},
                              {"isRateUSDone", M::Bool}, {"LastUnlockedLevel", M::I32},
                              {"LastUnlockedMountainLevel", M::I32}, {"BestTime", M::F32},
                              {"isNotFirstTime", M::Bool}, {"SensivityValue", M::F32}, {"isHighQuality", M::Bool}},
                             lib, true);
  // This list is a vector because the upgrade members are added to it in a loop.
  std::vector<MemberDef> car = {
      {"ID", M::I32}, {"UnlockPrice", M::I32}, {"isLocked", M::Bool}, {"currentlySelectedWheel", M::I32},
      {"wheels", M::List, "Wheels"}, {"speed", M::I32}, {"brake", M::I32}, {"hp", M::I32},
      {"weightInKg", M::I32}, {"engineTorqueInNm", M::I32}, {"driveType", M::Enum, "VehicleDriveType"},
      {"currentFrontCamber", M::F32}, {"defaultFrontCamber", M::F32}, {"currentRearCamber", M::F32},
      {"defaultRearCamber", M::F32}, {"currentFrontSuspension", M::F32}, {"defaultFrontSuspension", M::F32},
      {"currentRearSuspension", M::F32}, {"defaultRearSuspension", M::F32}, {"bodyColor", M::Str},
      {"smokeColor", M::Str}, {"headlightColor", M::Str}};
  // Adds seven members for each entry of kUpgradeStats. members() for PlayerCar goes through the
  // same table, so both sides follow its order.
  for (const UpgradeStat& st : kUpgradeStats) {
    // The order is that of stat(): current, max, start price, price constant, prices, constant,
    // values. Only the second is an enumeration, so only it gets a class name.
    const M kinds[7] = {M::I32, M::Enum, M::I32, M::I32, M::I32Arr, M::I32, M::I32Arr};
    for (int i = 0; i < 7; ++i) car.push_back({st.names[i], kinds[i], i == 1 ? "UpgradeLevel" : nullptr});
  }
  s.blob[kCar] = class_blob("PlayerCar", car, lib, true);
  s.blob[kWheels] = class_blob("Wheels", {{"ID", M::I32}, {"UnlockPrice", M::I32}, {"isLocked", M::Bool}}, lib, true);
  s.blob[kEnv] =
      class_blob("PlayerEnvironment", {{"ID", M::I32}, {"UnlockPrice", M::I32}, {"isLocked", M::Bool}}, lib, true);
  s.blob[kListCar] = list_blob("PlayerCar", lib);
  s.blob[kListWheels] = list_blob("Wheels", lib);
  s.blob[kListEnv] = list_blob("PlayerEnvironment", lib);
  // An enumeration is written as a class with a single integer member, value__, which
  // enumeration() fills in.
  s.blob[kDrive] = class_blob("VehicleDriveType", {{"value__", M::I32}}, lib, true);
  s.blob[kUpgrade] = class_blob("UpgradeLevel", {{"value__", M::I32}}, lib, true);
  s.blob[kPromoRoot] =
      class_blob("PromoDataSrialized", {{"PromoListList", M::List, "PromoDataSerializeableScript"}}, lib, true);
  s.blob[kPromo] = class_blob("PromoDataSerializeableScript",
                              {{"Id", M::I32}, {"gameLink", M::Str}, {"isPromoClicked", M::Bool}}, lib, true);
  s.blob[kListPromo] = list_blob("PromoDataSerializeableScript", lib);
  // Must name exactly the classes built by list_blob(), whose bytes end without a library id.
  s.system[kListCar] = s.system[kListWheels] = s.system[kListEnv] = s.system[kListPromo] = true;
  s.items_car = items_tail("PlayerCar");
  s.items_wheels = items_tail("Wheels");
  s.items_env = items_tail("PlayerEnvironment");
  s.items_promo = items_tail("PromoDataSerializeableScript");
  return s;
}

// Returns the prepared bytes for a library. The usual one is built once and shared; any other is
// kept per thread, one at a time, so the reference returned holds until the same thread asks for
// yet another library.
const Schema& schema_for(std::string_view lib) {
  static const Schema standard = build_schema(kLibraryName);
  if (lib == kLibraryName) return standard;
  thread_local Schema other;
  // A Schema not yet built has an empty lib and would pass for one made for an empty library name,
  // so the root blob is looked at too.
  if (other.lib != lib || other.blob[kRoot].empty()) other = build_schema(lib);
  return other;
}

// Objects waiting to be written, in the order they were first referred to.
enum class P : std::uint8_t { ListCar, ListWheels, ListEnv, ListPromo, ItemsCar, ItemsWheels, ItemsEnv, ItemsPromo,
                              Car, Wheel, Env, Promo, IntArray };
// An object that has its id but no bytes yet. p points into the caller's graph, or at one of its
// lists, so the graph must not change during the run; kind says what type to cast it back to.
struct Pending {
  P kind;
  std::int32_t id;
  const void* p;
};

// Good for a single run: the id counter, the class table and the queue start fresh with the object
// and are not reset. It keeps references to the schema and the output, which both have to outlive
// it.
class Writer {
 public:
  Writer(const Schema& s, std::vector<std::uint8_t>& out) : s_(s), v_(out) {
    v_.clear();
    if (v_.capacity() < 8192) v_.reserve(8192);
    queue_.reserve(256);
  }

  // Writes the header, the library and the root, then works through the queue. Objects come out in
  // the order they were referred to: a list with two cars gives the list, its item array, then the
  // two cars, with other queued objects in between.
  template <typename Root>
  void run(const Root& root, Cls root_cls) {
    // Header: root id 1, header id -1, version 1.0.
    u8(SerializedStreamHeader);
    i32(1);
    i32(-1);
    i32(1);
    i32(0);
    // The root's id 1 is already in the header, so counting starts at 2 and the library takes it,
    // in agreement with kLibraryId.
    next_ = 2;
    std::int32_t lib = next_++;
    u8(BinaryLibrary);
    i32(lib);
    lps(s_.lib);
    begin_class(root_cls, 1);
    members(root);
    // Writing an object may queue more of them, so the size is read afresh on each turn and
    // entries are reached by index.
    for (std::size_t head = 0; head < queue_.size(); ++head) write_pending(queue_[head]);
    u8(MessageEnd);
    // room() grows the vector ahead of need; this cuts off the part that was never written.
    v_.resize(n_);
  }

 private:
  // ---- bytes
  std::uint8_t* room(std::size_t k) {
    // The vector's size is the room available and n_ the bytes used. At least doubling keeps
    // growth rare, and the extra 4096 bytes spare an empty buffer many small steps. The pointer
    // returned is good only until the next call, which may move the buffer.
    if (n_ + k > v_.size()) v_.resize(std::max(v_.size() * 2, n_ + k + 4096));
    std::uint8_t* p = v_.data() + n_;
    n_ += k;
    return p;
  }
  void u8(std::uint8_t b) { *room(1) = b; }
  void i32(std::int32_t x) { std::memcpy(room(4), &x, 4); }
  void f32(float x) { std::memcpy(room(4), &x, 4); }
  void raw(std::string_view s) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
  }
  void lps(std::string_view s) {
    std::size_t n = s.size();
    do {
      auto b = static_cast<std::uint8_t>(n & 0x7f);
      n >>= 7;
      if (n) b |= 0x80;
      u8(b);
    } while (n);
    raw(s);
  }

  // ---- records
  void begin_class(Cls c, std::int32_t id) {
    // The first instance of a class writes the full definition and leaves its id in meta_; later
    // ones name that id instead. If the first car has id 6, the next is written as ClassWithId,
    // its own id and 6. Ids are never 0, so 0 marks a class not written yet. The caller must
    // follow with the member values straight away.
    if (meta_[c] == 0) {
      meta_[c] = id;
      u8(s_.system[c] ? SystemClassWithMembersAndTypes : ClassWithMembersAndTypes);
      i32(id);
      raw(s_.blob[c]);
    } else {
      u8(ClassWithId);
      i32(id);
      i32(meta_[c]);
    }
  }
  // Gives the object its id now and its bytes later, by way of the queue. Each call takes a new id
  // and queues one write, so an object must be referred to once only for each record it should
  // have.
  void refer(P kind, const void* p) {
    std::int32_t id = next_++;
    queue_.push_back({kind, id, p});
    u8(MemberReference);
    i32(id);
  }
  // Strings are written in place and take their id at once, ahead of objects referred to later. A
  // null string is a single byte and uses no id, so later ids depend on which strings are null.
  void str(const NString& s) {
    if (!s) return u8(ObjectNull);
    u8(BinaryObjectString);
    i32(next_++);
    lps(*s);
  }
  void boolean(bool b) { u8(b ? 1 : 0); }
  template <typename E>
  void enumeration(Cls c, E e) {
    // With the counter at 7 the record gets id -7 and the next object 8. For the first of its
    // class, the negative id is also the one later records refer to.
    begin_class(c, -(next_++));
    i32(static_cast<std::int32_t>(e));
  }
  // The pointer queued is that of the table inside the nullable value, which is the type
  // write_pending() casts back to.
  void ints(const Int32Array& a) {
    if (!a) return u8(ObjectNull);
    refer(P::IntArray, &*a);
  }
  template <typename T>
  void list(P kind, const RecordList<T>& l) {
    if (l.is_null()) return u8(ObjectNull);
    refer(kind, &l);
  }
  // Writes k nulls in the shortest form: nothing for 0, one byte for 1, two bytes up to 255, and
  // five beyond that. 300 becomes ObjectNullMultiple with the number 300.
  void nulls(std::int64_t k) {
    if (k <= 0) return;
    if (k == 1) return u8(ObjectNull);
    if (k < 256) {
      u8(ObjectNullMultiple256);
      u8(static_cast<std::uint8_t>(k));
      return;
    }
    u8(ObjectNullMultiple);
    i32(static_cast<std::int32_t>(k));
  }

  // Writes the list object itself: a reference to its item array, its size and its version. The
  // array is queued with the same list pointer under another kind.
  template <typename T>
  void list_object(Cls c, P items, const Pending& p) {
    auto& l = *static_cast<const RecordList<T>*>(p.p);
    begin_class(c, p.id);
    refer(items, &l);
    i32(static_cast<std::int32_t>(l.size()));
    i32(l.version());
  }
  // Writes the array behind a list, as long as the list's capacity: a reference per element, then
  // nulls for the spare slots. With 3 elements and capacity 8 that is 3 references and a run of 5
  // nulls.
  template <typename T>
  void items_array(const std::string& tail, P elem, const Pending& p) {
    auto& l = *static_cast<const RecordList<T>*>(p.p);
    // A list changed in memory may have outgrown the capacity it was read with.
    std::int64_t cap = std::max<std::int64_t>(l.capacity(), static_cast<std::int64_t>(l.size()));
    u8(BinaryArray);
    i32(p.id);
    u8(0);  // single-dimension
    i32(1);
    i32(static_cast<std::int32_t>(cap));
    u8(Class);
    raw(tail);
    for (auto& e : l) refer(elem, &e);
    nulls(cap - static_cast<std::int64_t>(l.size()));
  }

  // Writes the bytes of one queued object. p lies inside queue_, which refer() may reallocate, so
  // each branch must take what it needs from p before it queues anything.
  void write_pending(const Pending& p) {
    switch (p.kind) {
      case P::ListCar: return list_object<PlayerCar>(kListCar, P::ItemsCar, p);
      case P::ListWheels: return list_object<Wheels>(kListWheels, P::ItemsWheels, p);
      case P::ListEnv: return list_object<PlayerEnvironment>(kListEnv, P::ItemsEnv, p);
      case P::ListPromo: return list_object<PromoDataSerializeableScript>(kListPromo, P::ItemsPromo, p);
      case P::ItemsCar: return items_array<PlayerCar>(s_.items_car, P::Car, p);
      case P::ItemsWheels: return items_array<Wheels>(s_.items_wheels, P::Wheel, p);
      case P::ItemsEnv: return items_array<PlayerEnvironment>(s_.items_env, P::Env, p);
      case P::ItemsPromo: return items_array<PromoDataSerializeableScript>(s_.items_promo, P::Promo, p);
      case P::Car: begin_class(kCar, p.id); return members(*static_cast<const PlayerCar*>(p.p));
      case P::Wheel: begin_class(kWheels, p.id); return members(*static_cast<const Wheels*>(p.p));
      case P::Env: begin_class(kEnv, p.id); return members(*static_cast<const PlayerEnvironment*>(p.p));
      case P::Promo: begin_class(kPromo, p.id); return members(*static_cast<const PromoDataSerializeableScript*>(p.p));
      case P::IntArray: {
        auto& a = *static_cast<const Int32Table*>(p.p);
        u8(ArraySinglePrimitive);
        i32(p.id);
        i32(static_cast<std::int32_t>(a.size()));
        u8(Int32);
        // The whole table goes out in one copy, which relies on its elements lying side by side as
        // 4-byte integers. An empty one is skipped, as its data pointer may be null.
        if (!a.empty()) std::memcpy(room(a.size() * 4), a.data(), a.size() * 4);
        return;
      }
    }
  }

  // ---- member values, in member order
  void members(const PlayerDataSerializeable& r) {
    i32(r.PlayerCash);
    i32(r.Rank);
    i32(r.xpoints);
    list(P::ListCar, r.CarsList);
    list(P::ListEnv, r.envioronmentList);
    i32(r.CurrentSelectedVehicle);
    i32(r.LastUnlockedVehicle);
    i32(r.CurrentMode);
    i32(r.CurrentEnvironment);
    i32(r.SelectedControl);
    boolean(r.isSoundOn);
    boolean(r.isPromoClicked);
    i32(r.currentSelectMountainLevel);
    i32(r.currentSelectLevel);
    boolean(r.isRateUSDone);
    i32(r.LastUnlockedLevel);
    i32(r.LastUnlockedMountainLevel);
    f32(r.BestTime);
    boolean(r.isNotFirstTime);
    f32(r.SensivityValue);
    boolean(r.isHighQuality);
  }
  // The enumerations and strings are written inside the car's own record, while wheels and the
  // integer arrays only leave a reference. Ids are handed out along the way, so moving a line
  // changes the ids as well as the layout.
  void members(const PlayerCar& c) {
    i32(c.ID);
    i32(c.UnlockPrice);
    boolean(c.isLocked);
    i32(c.currentlySelectedWheel);
    list(P::ListWheels, c.wheels);
    i32(c.speed);
    i32(c.brake);
    i32(c.hp);
    i32(c.weightInKg);
    i32(c.engineTorqueInNm);
    enumeration(kDrive, c.driveType);
    f32(c.currentFrontCamber);
    f32(c.defaultFrontCamber);
    f32(c.currentRearCamber);
    f32(c.defaultRearCamber);
    f32(c.currentFrontSuspension);
    f32(c.defaultFrontSuspension);
    f32(c.currentRearSuspension);
    f32(c.defaultRearSuspension);
    str(c.bodyColor);
    str(c.smokeColor);
    str(c.headlightColor);
    // The table holds pointers to members, which pick the seven fields of each upgrade out of the
    // car.
    for (const UpgradeStat& st : kUpgradeStats)
      stat(c.*st.current, c.*st.max, c.*st.start_price, c.*st.price_constant, c.*st.prices, c.*st.constant,
           c.*st.values);
  }
  // Writes the seven values of one upgrade in the order build_schema() declares them; the two
  // arrays may each be null.
  void stat(std::int32_t current, UpgradeLevel max, std::int32_t start, std::int32_t price_const,
            const Int32Array& prices, std::int32_t constant, const Int32Array& values) {
    i32(current);
    enumeration(kUpgrade, max);
    i32(start);
    i32(price_const);
    ints(prices);
    i32(constant);
    ints(values);
  }
  // Both classes have the same three members, so one body serves them. The constraint keeps other
  // types from landing here.
  template <typename T>
  void members(const T& w) requires(std::is_same_v<T, Wheels> || std::is_same_v<T, PlayerEnvironment>) {
    i32(w.ID);
    i32(w.UnlockPrice);
    boolean(w.isLocked);
  }
  void members(const PromoDataSrialized& r) { list(P::ListPromo, r.PromoListList); }
  void members(const PromoDataSerializeableScript& p) {
    i32(p.Id);
    str(p.gameLink);
    boolean(p.isPromoClicked);
  }

  const Schema& s_;
  std::vector<std::uint8_t>& v_;
  // Bytes written so far. Until run() ends, the output vector is usually longer than this.
  std::size_t n_ = 0;
  std::int32_t next_ = 1;
  // For each class, the id of the first object written with it, or 0 before that.
  std::int32_t meta_[kClassCount] = {};
  // Entries are never removed; run() moves an index along, so the queue ends up listing each
  // object referred to.
  std::vector<Pending> queue_;
};

}  // namespace

// Replaces whatever out held but reuses its memory, which helps a caller that encodes repeatedly.
// r is only read, and nothing points to it once the call returns.
void encode(const PlayerDataSerializeable& r, std::vector<std::uint8_t>& out, std::string_view library) {
  Writer(schema_for(library), out).run(r, kRoot);
}
void encode(const PromoDataSrialized& r, std::vector<std::uint8_t>& out, std::string_view library) {
  Writer(schema_for(library), out).run(r, kPromoRoot);
}
// For callers without a buffer to reuse: the same bytes in a vector of their own.
std::vector<std::uint8_t> encode(const PlayerDataSerializeable& r, std::string_view library) {
  std::vector<std::uint8_t> out;
  encode(r, out, library);
  return out;
}
std::vector<std::uint8_t> encode(const PromoDataSrialized& r, std::string_view library) {
  std::vector<std::uint8_t> out;
  encode(r, out, library);
  return out;
}

}  // namespace nrbf
