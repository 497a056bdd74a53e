#pragma once
// The first step of reading: one pass over the records into a flat table of objects (classes,
// strings, arrays) keyed by id. Nothing is followed here, so the order of records and forward
// references do not matter and no record is read twice; the builder (builder.cpp) binds the
// typed record from this table afterwards. Inline records are nested at most kMaxDepth deep.
//
// Every read is checked against the bytes left; a fault throws Fail with the reason and the
// offset, which the decode entry points turn into an Error.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "state/nrbf/codec.h"
#include "state/nrbf/wire.h"

namespace nrbf::detail {

inline constexpr int kMaxDepth = 32;

struct Fail {
  std::string what;
  std::size_t offset;
};
// Out of line and cold, so the checks on the hot path stay a compare and a branch.
[[noreturn, gnu::cold, gnu::noinline]] void fail(std::string what, std::size_t offset);
[[noreturn, gnu::cold, gnu::noinline]] void fail_end(const char* what, std::size_t offset);

// One member value or array slot.
struct Val {
  enum Kind : std::uint8_t { Null, NullRun, Prim, Ref, Obj } kind = Null;
  std::uint8_t prim = 0;
  std::uint32_t pos = 0;
  union {
    std::int32_t i32;
    float f32;
    bool b;
    std::int32_t ref;
    std::uint32_t obj;
    std::uint32_t count;
  };
  Val() : i32(0) {}
};

struct ClassMeta {
  std::string_view name;
  std::uint32_t first_member = 0;  // into member_names / member_types / member_prims
  std::uint32_t count = 0;
  std::size_t pos = 0;
  std::uint32_t names_at = 0, names_len = 0;  // the bytes of the member names in the input
  // Binding cache, filled by the builder: which record class this is, where each expected
  // member sits, and whether the file keeps the expected order (then no reordering is needed).
  int bound_as = -1;
  bool identity = false;
  std::uint32_t map_first = 0;  // into Scanner::maps: the file member of each expected member
};

struct Obj {
  enum Kind : std::uint8_t { Class, String, PrimArray, ObjArray } kind = Class;
  std::uint8_t prim = 0;
  std::uint32_t meta = 0;   // Class
  std::uint32_t first = 0;  // Class / ObjArray: into vals; PrimArray: byte offset of the elements
  std::uint32_t count = 0;  // Class / ObjArray: number of vals; PrimArray: number of elements
  std::uint32_t length = 0; // ObjArray: declared length
  std::string_view str;
  std::size_t pos = 0;
};

// Ids to table entries (index + 1, 0 for none). Ids are small in practice: a dense table
// while they stay within what the file could hold, a map beyond that, so a hostile id costs
// no memory.
class IdTable {
 public:
  void reset(std::size_t limit) {
    limit_ = limit;
    pos_.clear();
    neg_.clear();
    sparse_.clear();
  }
  std::uint32_t get(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < pos_.size()) return pos_[static_cast<std::size_t>(id)];
    return get_slow(id);
  }
  std::uint32_t& put(std::int32_t id) {
    if (id > 0 && static_cast<std::size_t>(id) < pos_.size()) return pos_[static_cast<std::size_t>(id)];
    return put_slow(id);
  }

 private:
  std::uint32_t get_slow(std::int32_t id) const;
  std::uint32_t& put_slow(std::int32_t id);
  std::size_t limit_ = 0;
  std::vector<std::uint32_t> pos_, neg_;
  std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

class Scanner {
 public:
  // One scanner per thread is reused, so its tables keep their capacity between decodes.
  void reset(Bytes in);
  void parse();
  void forget_definitions() {
    memos_.clear();
    memo_bytes_.clear();
    memo_words_.clear();
  }

  std::int32_t root_id() const { return root_id_; }
  // Table index of an id, or -1.
  std::int64_t find(std::int32_t id) const { return static_cast<std::int64_t>(ids_.get(id)) - 1; }

  std::vector<Obj> objects;
  std::vector<ClassMeta> metas;
  std::vector<Val> vals;
  std::vector<std::string_view> member_names;
  std::vector<std::uint8_t> member_types;
  std::vector<std::uint8_t> member_prims;
  std::vector<std::int32_t> maps;  // binding maps of the class records, see ClassMeta

 private:
  // ---- raw reads, each checked against the bytes left
  std::size_t pos() const { return static_cast<std::size_t>(p_ - base_); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  void need(std::size_t n, const char* what) const {
    if (left() < n) [[unlikely]]
      fail_end(what, pos());
  }
  std::uint8_t u8(const char* what) {
    need(1, what);
    return *p_++;
  }
  std::int32_t i32(const char* what) {
    need(4, what);
    std::int32_t v;
    std::memcpy(&v, p_, 4);
    p_ += 4;
    return v;
  }
  std::string_view lps(const char* what);
  std::int32_t count32(const char* what, std::size_t min_bytes_each);
  std::uint8_t primitive_code() {
    std::uint8_t t = u8("a primitive type");
    if (t < wire::Boolean || t > wire::PString || t == 4 || t == wire::Null) [[unlikely]]
      bad_primitive(t);
    return t;
  }
  [[noreturn, gnu::cold, gnu::noinline]] void bad_primitive(std::uint8_t t) const;

  void define(std::int32_t id, std::uint32_t obj, std::size_t at) {
    if (id == 0) [[unlikely]]
      bad_define(id, at);
    std::uint32_t& slot = ids_.put(id);
    if (slot) [[unlikely]]
      bad_define(id, at);
    slot = obj + 1;
  }
  [[noreturn, gnu::cold, gnu::noinline]] void bad_define(std::int32_t id, std::size_t at) const;
  void library();
  bool has_library(std::int32_t id) const { return libs_.get(id) != 0; }
  // Built in place: a stack copy stored into the table stalls on its partial stores.
  std::uint32_t new_object(Obj::Kind kind, std::size_t at) {
    Obj& o = objects.emplace_back();
    o.kind = kind;
    o.pos = at;
    return static_cast<std::uint32_t>(objects.size() - 1);
  }

  void member_type_info(ClassMeta& m);
  void define_class(ClassMeta& m, std::size_t at, std::uint8_t rt);
  std::uint32_t class_record(std::uint8_t rt, std::size_t at, int depth);
  void primitive(std::uint8_t t, Val& v);
  Val value_record(int depth, bool in_array);
  std::uint32_t object_record(std::uint8_t rt, std::size_t at, int depth);
  std::uint32_t prim_array(std::int32_t id, std::int32_t len, std::uint8_t t, std::size_t at);
  std::uint32_t obj_array(std::int32_t id, std::int32_t len, std::size_t at, int depth);

  // A class definition already read in an earlier decode, kept by its bytes: the same bytes
  // read the same way, so only the library checks, which depend on the stream, run again.
  // Kept flat (two shared buffers) so remembering costs the first decode no allocations each.
  struct DefMemo {
    std::uint8_t rt = 0;
    std::uint32_t bytes_at = 0, bytes_len = 0;  // into memo_bytes_: the definition from the class
                                                // name on, then the member types, then the prims
    std::uint32_t words_at = 0;                 // into memo_words_: per member name its offset and
                                                // length, then per library use its id and offset
    std::uint32_t count = 0, lib_count = 0;
    std::uint32_t name_at = 0, name_len = 0, names_at = 0, names_len = 0;
    bool has_lib = false;
    std::int32_t lib = 0;
    std::uint32_t lib_at = 0;
  };
  static constexpr std::size_t kMaxMemos = 32;
  bool replay_definition(ClassMeta& m, std::size_t at, std::uint8_t rt);
  void remember_definition(const ClassMeta& m, std::size_t from, std::uint8_t rt, std::size_t lib_from);
  std::vector<DefMemo> memos_;
  std::vector<std::uint8_t> memo_bytes_;
  std::vector<std::uint32_t> memo_words_;

  const std::uint8_t* base_ = nullptr;
  const std::uint8_t* p_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::vector<Val> slots_;  // a stack: arrays nested inline gather above their parent's slots
  std::int32_t root_id_ = 0;
  IdTable ids_, libs_;
  std::vector<std::pair<std::int32_t, std::size_t>> lib_uses_;
};

}  // namespace nrbf::detail
