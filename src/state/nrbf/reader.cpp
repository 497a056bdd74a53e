// The reader, in two steps. First one pass over the records builds a flat table of objects
// (classes, strings, arrays) keyed by id; nothing is followed yet, so the order of records and
// forward references do not matter and no record is read twice. Then the typed record is bound
// from the root down, following references through the table. The record classes nest only a
// fixed number of levels deep and every reference is checked for the class it must name, so
// the binding cannot loop; inline records in the stream are nested at most kMaxDepth deep.
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "state/nrbf/codec.h"
#include "state/nrbf/wire.h"

namespace nrbf {
namespace {

using namespace wire;

// Top-level records start at depth 0 and each inline record adds one, so depths 0 to 32 pass and
// 33 fails. This bounds the recursion object_record, class_record or obj_array, value_record,
// object_record, and with it the stack used.
constexpr int kMaxDepth = 32;

// Thrown from both steps, at whatever depth, and turned into an Error in guarded, so the reading
// code needs no error returns. It must not leave this file by any other way.
struct Fail {
  std::string what;
  std::size_t offset;
};
// Being noreturn, it may end a function or a switch branch that would otherwise have to return a
// value, as in value_record.
[[noreturn]] void fail(std::string what, std::size_t offset) { throw Fail{std::move(what), offset}; }

// One member value or array slot.
struct Val {
  // A Ref still holds an id that may be defined later in the stream, while an Obj holds an index
  // into Parser::objects because its record stood inline. A NullRun occurs only in array slots.
  enum Kind : std::uint8_t { Null, NullRun, Prim, Ref, Obj } kind = Null;
  // Says which primitive was read, and is checked before the union is. For types other than
  // Boolean, Int32 and Single only this code is kept, not the value.
  std::uint8_t prim = 0;
  // Byte offset for error messages. 32 bits are enough because guarded refuses inputs above 2^28
  // bytes.
  std::uint32_t pos = 0;
  // kind selects the live member, and for Prim the prim code does: i32, f32 or b. Ref uses ref,
  // Obj uses obj and NullRun uses count; a Null has nothing to read.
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

// The layout of one class, shared by the object that declared it and by later ClassWithId records
// that point back to it. The name is a view into the input, so the input must outlive the tables.
struct ClassMeta {
  std::string_view name;
  std::uint32_t first_member = 0;  // into member_names / member_types / member_prims
  std::uint32_t count = 0;
  bool typed = false;
  std::size_t pos = 0;
  // Binding cache: which record class this is and where each expected member sits.
  int bound_as = -1;
  std::uint32_t map_first = 0;  // into Parser::maps: the file member of each expected member
};

// One entry of the object table; kind decides which of the fields below mean anything. Strings
// stay views into the input and primitive arrays stay byte offsets, so nothing is copied until the
// Binder needs it.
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

// Ids to table indexes. Ids are small in practice: a dense table while they stay within what
// the file could hold, a map beyond that, so a hostile id costs no memory.
class IdTable {
 public:
  void reset(std::size_t limit) {
    limit_ = limit;
    pos_.clear();
    neg_.clear();
    sparse_.clear();
  }
  // Finds the cell of an id, where 0 means not defined. Without create the answer may be either
  // null or a pointer to a 0 cell, so callers test both. The pointer lasts only until the next
  // creating call, which can move the storage.
  std::uint32_t* slot(std::int32_t id, bool create) {
    // The negation is done in 64 bits because -2147483648 has no positive counterpart in 32 bits.
    std::uint64_t mag = id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
    auto& dense = id < 0 ? neg_ : pos_;
    // With the limit of 2 * size + 64 that Parser::reset sets, a file of 1000 bytes has limit
    // 2064: id 2063 goes into the dense table and id 2064 into the map.
    if (mag < limit_) {
      if (mag >= dense.size()) {
        if (!create) return nullptr;
        // Growing to at least double keeps rising ids from causing a resize each time. New cells
        // are filled with 0, the mark for not defined.
        dense.resize(std::max<std::size_t>(mag + 1, dense.size() * 2), 0);
      }
      return &dense[mag];
    }
    // The map creates a missing entry as 0, so a fresh cell reads as not defined here as well.
    if (create) return &sparse_[id];
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
  }

 private:
  std::size_t limit_ = 0;
  std::vector<std::uint32_t> pos_, neg_;
  std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

// Makes the single forward pass: p_ moves through the input while objects, metas and vals fill up.
// These refer to each other by index, not by pointer, because the vectors move as they grow.
class Parser {
 public:
  // One parser per thread is reused, so its tables keep their capacity between decodes.
  void reset(Bytes in) {
    in_ = in;
    p_ = 0;
    root_id_ = 0;
    constexpr std::size_t kKeep = 1 << 16;  // after a huge file, give the memory back
    if (vals.capacity() > kKeep || objects.capacity() > kKeep) *this = Parser();
    objects.clear();
    metas.clear();
    vals.clear();
    member_names.clear();
    member_types.clear();
    member_prims.clear();
    maps.clear();
    slots_.clear();
    lib_uses_.clear();
    ids_.reset(2 * in.size() + 64);
    libs_.reset(2 * in.size() + 64);
  }

  // ---- raw reads, each checked against the bytes left
  std::size_t pos() const { return p_; }
  // The subtraction cannot wrap: p_ is advanced only after a check that the bytes are there, so it
  // stays at or below the input size.
  std::size_t left() const { return in_.size() - p_; }
  void need(std::size_t n, const char* what) {
    if (left() < n) fail(std::string("file ends inside ") + what, p_);
  }
  std::uint8_t u8(const char* what) {
    need(1, what);
    return in_[p_++];
  }
  std::int32_t i32(const char* what) {
    // Copied with memcpy because numbers sit at any alignment in the stream. The bytes are taken
    // in the machine's own order, so it has to be little-endian like the format.
    need(4, what);
    std::int32_t v;
    std::memcpy(&v, in_.data() + p_, 4);
    p_ += 4;
    return v;
  }
  float f32(const char* what) {
    need(4, what);
    float v;
    std::memcpy(&v, in_.data() + p_, 4);
    p_ += 4;
    return v;
  }
  // Reads a string whose length comes first, seven bits per byte with the lowest bits first and
  // the top bit meaning that more follow. Bytes AC 02 give 44 + (2 << 7) = 300. The result is a
  // view into the input.
  std::string_view lps(const char* what) {
    std::size_t at = p_;
    std::uint32_t len = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = u8(what);
      // The first four bytes supply 28 bits, so the fifth may add only three to stay within 31.
      // The mask also covers its continuation bit, which ends the loop at five bytes at the
      // latest.
      if (i == 4 && (b & 0xf8)) fail(std::string("bad length prefix of ") + what, at);
      len |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (len > left()) fail(std::string(what) + " of " + std::to_string(len) + " bytes runs past the end", at);
    std::string_view s(reinterpret_cast<const char*>(in_.data() + p_), len);
    p_ += len;
    return s;
  }
  // Reads a count and, when min_bytes_each is set, refuses one that the remaining bytes cannot
  // hold before anything is allocated for it. Array lengths pass 0, because a five-byte null run
  // can stand for a million slots.
  std::int32_t count32(const char* what, std::size_t min_bytes_each) {
    std::size_t at = p_;
    std::int32_t n = i32(what);
    if (n < 0) fail(std::string("negative ") + what, at);
    if (min_bytes_each && static_cast<std::size_t>(n) > left() / min_bytes_each)
      fail(std::string(what) + " " + std::to_string(n) + " is more than the file holds", at);
    return n;
  }

  // ---- ids
  void define(std::int32_t id, std::uint32_t obj, std::size_t at) {
    if (id == 0) fail("object id 0", at);
    // The cell stores the object index plus one, keeping 0 free for not defined: object 0 is
    // stored as 1, and find takes the one off again.
    std::uint32_t* slot = ids_.slot(id, true);
    if (*slot) fail("object id " + std::to_string(id) + " defined twice", at);
    *slot = obj + 1;
  }
  // Obj index of an id, or -1.
  std::int64_t find(std::int32_t id) {
    std::uint32_t* slot = ids_.slot(id, false);
    return slot && *slot ? static_cast<std::int64_t>(*slot) - 1 : -1;
  }

  // ---- the whole stream
  void parse() {
    // Reads the header, then records until MessageEnd. Running out of bytes before that record is
    // an error, since the next u8 fails.
    std::size_t at = p_;
    if (u8("the header") != SerializedStreamHeader) fail("not a serialized stream: no header record", at);
    root_id_ = i32("the header");
    // This number is read just to step over it; nothing depends on its value.
    i32("the header");
    std::int32_t major = i32("the header");
    std::int32_t minor = i32("the header");
    // The offset points at the major version: one byte of record kind and two four-byte numbers
    // come before it, which makes 9.
    if (major != 1 || minor != 0)
      fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor), at + 9);
    for (;;) {
      at = p_;
      std::uint8_t rt = u8("a record");
      if (rt == MessageEnd) break;
      switch (rt) {
        case BinaryLibrary: library(); break;
        case ClassWithId: case SystemClassWithMembers: case ClassWithMembers:
        case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes:
        // Only records that define an object may stand here besides libraries. Nulls, references
        // and typed primitives need a member or slot to belong to, so they fall to the error
        // below.
        case BinaryObjectString: case BinaryArray: case ArraySinglePrimitive: case ArraySingleObject:
        case ArraySingleString:
          object_record(rt, at, 0);
          break;
        default:
          fail("unexpected record kind " + std::to_string(rt) + " at the top level", at);
      }
    }
    if (p_ != in_.size()) fail("bytes after the end of the stream", p_);
    // Libraries named in member or element types are checked only now, because their records may
    // come later in the stream. The library of a class itself must already be known, see
    // class_record.
    for (auto& [lib, at_use] : lib_uses_)
      if (!has_library(lib)) fail("library id " + std::to_string(lib) + " has no library record", at_use);
  }

  std::int32_t root_id() const { return root_id_; }
  std::vector<Obj> objects;
  std::vector<ClassMeta> metas;
  // The values of one class object or object array lie side by side here, so an Obj needs just
  // first and count to find them.
  std::vector<Val> vals;
  std::vector<std::string_view> member_names;
  std::vector<std::uint8_t> member_types;
  std::vector<std::uint8_t> member_prims;
  std::vector<std::int16_t> maps;  // binding maps of the class records, see ClassMeta

 private:
  // Only the fact that the id exists is kept; the name is read to move past it.
  void library() {
    std::size_t at = p_;
    std::int32_t id = i32("a library record");
    lps("a library name");
    std::uint32_t* slot = libs_.slot(id, true);
    if (*slot) fail("library id " + std::to_string(id) + " defined twice", at);
    *slot = 1;
  }

  // Hands back an index, since a reference into objects would dangle as soon as a nested record is
  // added.
  std::uint32_t new_object(Obj o) {
    objects.push_back(o);
    return static_cast<std::uint32_t>(objects.size() - 1);
  }

  // Reads the type of every member of a class (its binary types, then their extra info).
  void member_type_info(ClassMeta& m) {
    // The stream gives all the type bytes first and the extra info after them, hence two loops.
    // For types Primitive, String, Class the extra part is one primitive code, nothing, then a
    // class name and a library id. The caller must have sized member_types and member_prims
    // already.
    std::size_t first = m.first_member;
    need(m.count, "member types");
    for (std::uint32_t i = 0; i < m.count; ++i) {
      std::size_t at = p_;
      std::uint8_t t = u8("member types");
      if (t > PrimitiveArray) fail("unknown member type " + std::to_string(t), at);
      member_types[first + i] = t;
    }
    for (std::uint32_t i = 0; i < m.count; ++i) {
      switch (member_types[first + i]) {
        case Primitive: case PrimitiveArray: member_prims[first + i] = primitive_code(); break;
        case SystemClass: lps("a class name"); break;
        case Class: {
          lps("a class name");
          std::size_t at = p_;
          // Noted with its offset and checked at the end of parse, since the library may not have
          // been read yet.
          lib_uses_.emplace_back(i32("a library id"), at);
          break;
        }
        default: break;
      }
    }
  }
  std::uint8_t primitive_code() {
    std::size_t at = p_;
    // PString passes here although it cannot be an inline value; value_record, primitive and
    // prim_array each refuse it where a value would have to be read.
    std::uint8_t t = u8("a primitive type");
    if (t < Boolean || t > PString || t == 4 || t == Null)
      fail("unknown primitive type " + std::to_string(t), at);
    return t;
  }

  // Reads a class object: first its layout, either given here or borrowed from an earlier object,
  // then one value per member. Returns its index in objects.
  std::uint32_t class_record(std::uint8_t rt, std::size_t at, int depth) {
    std::int32_t id = i32("a class record");
    std::uint32_t meta;
    // This form carries no layout, just the id of an object that has one. That object must already
    // be defined, so this is the one link followed during the first pass.
    if (rt == ClassWithId) {
      std::size_t mat = p_;
      std::int32_t mid = i32("a class record");
      std::int64_t o = find(mid);
      if (o < 0 || objects[static_cast<std::size_t>(o)].kind != Obj::Class)
        fail("class record refers to class info of id " + std::to_string(mid) + ", which no earlier class has", mat);
      meta = objects[static_cast<std::size_t>(o)].meta;
    } else {
      ClassMeta m;
      m.pos = at;
      m.name = lps("a class name");
      // A name takes at least its length byte, so a count above the bytes left is refused before
      // the names are read.
      m.count = static_cast<std::uint32_t>(count32("member count", 1));
      m.first_member = static_cast<std::uint32_t>(member_names.size());
      for (std::uint32_t i = 0; i < m.count; ++i) member_names.push_back(lps("a member name"));
      // Without type info each member counts as Object, so its value is read as a full record. The
      // resize has to come before member_type_info, which writes into these cells by index.
      member_types.resize(member_names.size(), wire::Object);
      member_prims.resize(member_names.size(), 0);
      m.typed = rt == SystemClassWithMembersAndTypes || rt == ClassWithMembersAndTypes;
      if (m.typed) member_type_info(m);
      // Unlike the libraries in member types, this one must have been read already, or the class
      // is refused on the spot.
      if (rt == ClassWithMembersAndTypes || rt == ClassWithMembers) {
        std::size_t lat = p_;
        std::int32_t lib = i32("a library id");
        if (!has_library(lib)) fail("class " + std::string(m.name) + " names library id " + std::to_string(lib) + ", not defined before", lat);
      }
      metas.push_back(std::move(m));
      meta = static_cast<std::uint32_t>(metas.size() - 1);
    }
    Obj o;
    o.kind = Obj::Class;
    o.meta = meta;
    o.pos = at;
    // The object is entered and its id defined before its values are read, so a record nested
    // inside it can already borrow its class layout by that id.
    std::uint32_t idx = new_object(o);
    define(id, idx, at + 1);
    // Values: primitives inline, everything else one record each (possibly nested inline).
    const ClassMeta& m = metas[meta];
    std::uint32_t first = static_cast<std::uint32_t>(vals.size());
    // Copied out because nested records may add to metas and move it, after which m must not be
    // used.
    std::uint32_t count = m.count, mfirst = m.first_member;
    // The whole block is claimed at once; nested records append their values behind it, so the
    // members of this object stay together.
    vals.resize(vals.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint8_t t = member_types[mfirst + i];
      if (t == Primitive) {
        // Passing a reference into vals is fine here because reading a primitive adds nothing to
        // vals.
        primitive(member_prims[mfirst + i], vals[first + i]);
      } else {
        // Held in a local so that vals is indexed only after value_record returns, as that call
        // can grow and move it.
        Val v = value_record(depth, false);
        vals[first + i] = v;
      }
    }
    objects[idx].first = first;
    objects[idx].count = count;
    return idx;
  }

  Val primitive(std::uint8_t t) {
    Val v;
    primitive(t, v);
    return v;
  }
  // Written in place: building a Val on the stack and copying it out stalls on the partial
  // stores, which showed in the decode profile.
  void primitive(std::uint8_t t, Val& v) {
    v.kind = Val::Prim;
    v.prim = t;
    v.pos = static_cast<std::uint32_t>(p_);
    switch (t) {
      case Boolean: {
        std::uint8_t b = u8("a Boolean");
        if (b > 1) fail("Boolean value " + std::to_string(b), p_ - 1);
        v.b = b != 0;
        break;
      }
      case Int32: v.i32 = i32("an Int32"); break;
      case Single: v.f32 = f32("a Single"); break;
      // For these types the bytes are skipped and only the type code is kept. That is enough for
      // members the records do not use; if an expected member has such a type, the Binder rejects
      // it.
      case Byte: case SByte: need(1, "a primitive"); p_ += 1; break;
      case Int16: case UInt16: need(2, "a primitive"); p_ += 2; break;
      case UInt32: need(4, "a primitive"); p_ += 4; break;
      case Int64: case UInt64: case Double: case TimeSpan: case DateTime: need(8, "a primitive"); p_ += 8; break;
      case Decimal: lps("a Decimal"); break;
      case Char: {
        std::uint8_t b = u8("a Char");
        // The lead byte of the UTF-8 sequence tells how many bytes follow: E2 has two more, 41 has
        // none. The following bytes are skipped without a look at their content.
        std::size_t extra = b < 0x80 ? 0 : b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : 1;
        need(extra, "a Char");
        p_ += extra;
        break;
      }
      default: fail("primitive type " + std::to_string(t) + " cannot hold a value", p_);
    }
  }

  // One record standing for a value: a member's value or an array slot.
  Val value_record(int depth, bool in_array) {
    // Goes round again only after a library record, which is no value itself; every other kind
    // returns or fails.
    for (;;) {
      std::size_t at = p_;
      std::uint8_t rt = u8("a value record");
      Val v;
      v.pos = static_cast<std::uint32_t>(at);
      switch (rt) {
        case ObjectNull: v.kind = Val::Null; return v;
        // The id is kept as it is, because the object may come later in the stream. Binder::deref
        // resolves it.
        case MemberReference: v.kind = Val::Ref; v.ref = i32("a reference"); return v;
        case MemberPrimitiveTyped: {
          std::uint8_t t = primitive_code();
          if (t == PString) fail("a typed primitive cannot be a string", at);
          Val p = primitive(t);
          // Moves the position from the value back to the start of its record, as for the other
          // kinds of value.
          p.pos = v.pos;
          return p;
        }
        case ObjectNullMultiple256: case ObjectNullMultiple: {
          // A member needs exactly one value, so a run makes sense only where slots are being
          // counted.
          if (!in_array) fail("a run of nulls outside an array", at);
          std::int32_t n = rt == ObjectNullMultiple256 ? u8("a null run") : i32("a null run");
          if (n < 1) fail("null run of " + std::to_string(n), at);
          v.kind = Val::NullRun;
          v.count = static_cast<std::uint32_t>(n);
          return v;
        }
        case BinaryLibrary: library(); continue;  // may precede the inline record it serves
        case ClassWithId: case SystemClassWithMembers: case ClassWithMembers:
        case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes:
        case BinaryObjectString: case BinaryArray: case ArraySinglePrimitive: case ArraySingleObject:
        case ArraySingleString:
          v.kind = Val::Obj;
          // The only place where depth grows, so kMaxDepth counts inline nesting and not the
          // members or slots along the way.
          v.obj = object_record(rt, at, depth + 1);
          return v;
        default:
          fail("unexpected record kind " + std::to_string(rt) + " where a value belongs", at);
      }
    }
  }

 public:
  // Reads the rest of a record whose kind byte, at offset at, is already consumed, and returns its
  // index in objects. It serves both parse and value_record, so top-level and inline records end
  // up in the same table.
  std::uint32_t object_record(std::uint8_t rt, std::size_t at, int depth) {
    if (depth > kMaxDepth) fail("records nested more than " + std::to_string(kMaxDepth) + " deep", at);
    switch (rt) {
      case BinaryObjectString: {
        std::int32_t id = i32("a string record");
        Obj o;
    o.kind = Obj::String;
        o.str = lps("a string");
        o.pos = at;
        std::uint32_t idx = new_object(o);
        define(id, idx, at + 1);
        return idx;
      }
      case ArraySinglePrimitive: {
        std::int32_t id = i32("an array record");
        std::int32_t len = count32("array length", 0);
        std::uint8_t t = primitive_code();
        return prim_array(id, len, t, at);
      }
      // Both kinds are stored alike. Whether the slots hold the right things is checked when they
      // are bound.
      case ArraySingleObject: case ArraySingleString: {
        std::int32_t id = i32("an array record");
        std::int32_t len = count32("array length", 0);
        return obj_array(id, len, at, depth);
      }
      case BinaryArray: {
        std::int32_t id = i32("an array record");
        std::size_t tat = p_;
        std::uint8_t kind = u8("an array record");
        if (kind > 5) fail("unknown array kind " + std::to_string(kind), tat);
        std::size_t rat = p_;
        std::int32_t rank = i32("an array record");
        if (rank != 1) fail("arrays of rank " + std::to_string(rank) + " are not supported", rat);
        std::int32_t len = count32("array length", 0);
        // Kinds from 3 up carry one lower bound per dimension, so with rank 1 there is a single
        // number. It is read past and not used.
        if (kind >= 3) i32("an array lower bound");
        std::size_t eat = p_;
        std::uint8_t et = u8("an array element type");
        if (et > PrimitiveArray) fail("unknown array element type " + std::to_string(et), eat);
        // Gives the same kind of table entry as ArraySinglePrimitive, so the Binder need not know
        // which record form the file chose.
        if (et == Primitive) return prim_array(id, len, primitive_code(), at);
        if (et == PrimitiveArray) primitive_code();
        else if (et == SystemClass) lps("a class name");
        else if (et == Class) {
          lps("a class name");
          std::size_t lat = p_;
          lib_uses_.emplace_back(i32("a library id"), lat);
        }
        return obj_array(id, len, at, depth);
      }
      default:
        return class_record(rt, at, depth);
    }
  }

 private:
  // Notes where the elements start and steps over them without copying; Binder::ints copies them
  // out later.
  std::uint32_t prim_array(std::int32_t id, std::int32_t len, std::uint8_t t, std::size_t at) {
    Obj o;
    o.kind = Obj::PrimArray;
    o.prim = t;
    o.pos = at;
    o.count = static_cast<std::uint32_t>(len);
    o.first = static_cast<std::uint32_t>(p_);
    // Stays 0 for types whose elements vary in length, which then have to be stepped over one at a
    // time.
    std::size_t size = 0;
    switch (t) {
      case Boolean: case Byte: case SByte: size = 1; break;
      case Int16: case UInt16: size = 2; break;
      case Int32: case UInt32: case Single: size = 4; break;
      case Int64: case UInt64: case Double: case TimeSpan: case DateTime: size = 8; break;
      default: break;
    }
    if (size) {
      // Dividing the bytes left avoids overflow in a product. Ten Int32 elements with 39 bytes
      // left fail, since 39 / 4 is 9.
      if (static_cast<std::size_t>(len) > left() / size)
        fail("array of " + std::to_string(len) + " elements runs past the end", at);
      p_ += static_cast<std::size_t>(len) * size;
    } else {
      if (t == PString) fail("a primitive array cannot hold strings", at);
      for (std::int32_t i = 0; i < len; ++i) primitive(t);  // each element takes at least a byte
    }
    std::uint32_t idx = new_object(o);
    define(id, idx, at + 1);
    return idx;
  }

  std::uint32_t obj_array(std::int32_t id, std::int32_t len, std::size_t at, int depth) {
    Obj o;
    o.kind = Obj::ObjArray;
    o.pos = at;
    o.length = static_cast<std::uint32_t>(len);
    std::uint32_t idx = new_object(o);
    define(id, idx, at + 1);
    // Slots are gathered apart: inline records inside them append their own values meanwhile.
    std::size_t base = slots_.size();
    // Counts declared slots, whereas slots_ gains one entry per record. For length 5 holding a
    // reference, a run of 3 nulls and a reference, filled goes 1, 4, 5 and three entries are
    // stored.
    std::uint64_t filled = 0;
    while (filled < static_cast<std::uint64_t>(len)) {
      // Gives a clearer message than value_record would for an array cut short by the end record.
      if (left() && in_[p_] == MessageEnd)
        fail("array of " + std::to_string(len) + " elements ends after " + std::to_string(filled), p_);
      Val v = value_record(depth, true);
      std::uint64_t n = v.kind == Val::NullRun ? v.count : 1;
      // The sum is 64 bits wide, so a large run cannot wrap round and slip under the length.
      if (filled + n > static_cast<std::uint64_t>(len)) fail("null run overflows its array", v.pos);
      filled += n;
      slots_.push_back(v);  // slots are backed: each took at least one byte of input
    }
    // Taken only now, since inline records in the slots have been appending to vals in the
    // meantime.
    objects[idx].first = static_cast<std::uint32_t>(vals.size());
    objects[idx].count = static_cast<std::uint32_t>(slots_.size() - base);
    vals.insert(vals.end(), slots_.begin() + static_cast<std::ptrdiff_t>(base), slots_.end());
    // Drops this array's entries from the stack, leaving those of an enclosing array as they were.
    slots_.resize(base);
    return idx;
  }

  Bytes in_;
  std::size_t p_ = 0;
  std::vector<Val> slots_;  // a stack: arrays nested inline gather above their parent's slots
  std::int32_t root_id_ = 0;
  // Two separate tables, so an object and a library with the same number do not clash.
  IdTable ids_, libs_;
  bool has_library(std::int32_t id) {
    std::uint32_t* slot = libs_.slot(id, false);
    return slot && *slot;
  }
  std::vector<std::pair<std::int32_t, std::size_t>> lib_uses_;
};

// ---------------------------------------------------------------- binding

enum Kind { kRoot, kCar, kWheels, kEnv, kPromoRoot, kPromo, kDrive, kUpgrade, kListAny };

// The bind functions use positions in these tables as indexes: CarsList is entry 3 and is read as
// v[3]. Adding or moving a name means changing the matching bind as well.
constexpr std::string_view kRootMembers[] = {
    "PlayerCash", "Rank", "xpoints", "CarsList", "envioronmentList", "CurrentSelectedVehicle",
    "LastUnlockedVehicle", "CurrentMode", "CurrentEnvironment", "SelectedControl", "isSoundOn",
    "isPromoClicked", "currentSelectMountainLevel", "currentSelectLevel", "isRateUSDone",
    "LastUnlockedLevel", "LastUnlockedMountainLevel", "BestTime", "isNotFirstTime", "SensivityValue",
    "isHighQuality"};
// Entries 22 to 49 are four groups of seven in the same inner order, for speed, hp, torque and
// brake; Binder::stat relies on that.
constexpr std::string_view kCarMembers[] = {
    "ID", "UnlockPrice", "isLocked", "currentlySelectedWheel", "wheels", "speed", "brake", "hp",
    "weightInKg", "engineTorqueInNm", "driveType", "currentFrontCamber", "defaultFrontCamber",
    "currentRearCamber", "defaultRearCamber", "currentFrontSuspension", "defaultFrontSuspension",
    "currentRearSuspension", "defaultRearSuspension", "bodyColor", "smokeColor", "headlightColor",
    "currentSpeedLevel", "maxSpeedLevel", "speedStartLevelPrice", "speedUpgradePriceConstant",
    "speedUpgradePrice", "speedUpgradeConstant", "speedUpgradeValues", "currentHpLevel", "maxHpLevel",
    "hpStartLevelPrice", "hpUpgradePriceConstant", "hpUpgradePrice", "hpUpgradeConstant", "hpUpgradeValues",
    "currentTorqueLevel", "maxTorqueLevel", "torqueStartLevelPrice", "torqueUpgradePriceConstant",
    "torqueUpgradePrice", "torqueUpgradeConstant", "torqueUpgradeValues", "currentBrakeLevel",
    "maxBrakeLevel", "brakeStartLevelPrice", "brakeUpgradePriceConstant", "brakeUpgradePrice",
    "brakeUpgradeConstant", "brakeUpgradeValues"};
constexpr std::string_view kSmallMembers[] = {"ID", "UnlockPrice", "isLocked"};
constexpr std::string_view kPromoRootMembers[] = {"PromoListList"};
constexpr std::string_view kPromoMembers[] = {"Id", "gameLink", "isPromoClicked"};
// An enumeration is stored as an object with this one member, which holds its number.
constexpr std::string_view kEnumMembers[] = {"value__"};
constexpr std::string_view kListMembers[] = {"_items", "_size", "_version"};

struct KindInfo {
  const char* name;  // nullptr for lists (checked by prefix)
  const std::string_view* members;
  std::size_t count;
};
// Indexed by Kind, so the entries must stay in the order of that enumeration.
const KindInfo kKinds[] = {
    {"PlayerDataSerializeable", kRootMembers, std::size(kRootMembers)},
    {"PlayerCar", kCarMembers, std::size(kCarMembers)},
    {"Wheels", kSmallMembers, std::size(kSmallMembers)},
    {"PlayerEnvironment", kSmallMembers, std::size(kSmallMembers)},
    {"PromoDataSrialized", kPromoRootMembers, std::size(kPromoRootMembers)},
    {"PromoDataSerializeableScript", kPromoMembers, std::size(kPromoMembers)},
    {"VehicleDriveType", kEnumMembers, std::size(kEnumMembers)},
    {"UpgradeLevel", kEnumMembers, std::size(kEnumMembers)},
    {nullptr, kListMembers, std::size(kListMembers)},
};

// The second step: walks from the root object, checks class and member types, and copies the data
// into the record. It adds only binding maps to the Parser and leaves objects and vals alone, so
// references and pointers into those stay valid while binding.
class Binder {
 public:
  // Shared strings and arrays are copied per use; the copies may cost at most a fixed multiple
  // of the input, so a small file cannot fan out into a huge record.
  explicit Binder(Parser& p, std::size_t input_size) : p_(p), budget_(32 * input_size + (1u << 20)) {}

  const Obj& root() {
    std::int64_t o = p_.find(p_.root_id());
    // Offset 1 is where the header holds the root id.
    if (o < 0) fail("the root object " + std::to_string(p_.root_id()) + " is not in the file", 1);
    return p_.objects[static_cast<std::size_t>(o)];
  }
  std::string_view class_name(const Obj& o) {
    return o.kind == Obj::Class ? p_.metas[o.meta].name : std::string_view("(not a class)");
  }

  // members returns the values in table order, whatever order the file used, so fixed indexes can
  // be used here.
  void bind(const Obj& o, PlayerDataSerializeable& r) {
    const Val* v = members(o, kRoot);
    r.PlayerCash = i32(v[0]);
    r.Rank = i32(v[1]);
    r.xpoints = i32(v[2]);
    list(v[3], "PlayerCar", r.CarsList);
    list(v[4], "PlayerEnvironment", r.envioronmentList);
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
    list(v[0], "PromoDataSerializeableScript", r.PromoListList);
  }

 private:
  void bind(const Obj& o, PlayerCar& c) {
    const Val* v = members(o, kCar);
    c.ID = i32(v[0]);
    c.UnlockPrice = i32(v[1]);
    c.isLocked = boolean(v[2]);
    c.currentlySelectedWheel = i32(v[3]);
    list(v[4], "Wheels", c.wheels);
    c.speed = i32(v[5]);
    c.brake = i32(v[6]);
    c.hp = i32(v[7]);
    c.weightInKg = i32(v[8]);
    c.engineTorqueInNm = i32(v[9]);
    c.driveType = static_cast<VehicleDriveType>(enumeration(v[10], kDrive));
    float* floats[] = {&c.currentFrontCamber, &c.defaultFrontCamber, &c.currentRearCamber, &c.defaultRearCamber,
                       &c.currentFrontSuspension, &c.defaultFrontSuspension, &c.currentRearSuspension,
                       &c.defaultRearSuspension};
    // The pointers follow the order of kCarMembers from entry 11: i = 3 reads v[14] into
    // defaultRearCamber.
    for (int i = 0; i < 8; ++i) *floats[i] = f32(v[11 + i]);
    c.bodyColor = str(v[19]);
    c.smokeColor = str(v[20]);
    c.headlightColor = str(v[21]);
    // Each call takes seven values, so the starts are 22, 29, 36 and 43 and the last group ends at
    // entry 49.
    stat(v + 22, c.currentSpeedLevel, c.maxSpeedLevel, c.speedStartLevelPrice, c.speedUpgradePriceConstant,
         c.speedUpgradePrice, c.speedUpgradeConstant, c.speedUpgradeValues);
    stat(v + 29, c.currentHpLevel, c.maxHpLevel, c.hpStartLevelPrice, c.hpUpgradePriceConstant, c.hpUpgradePrice,
         c.hpUpgradeConstant, c.hpUpgradeValues);
    stat(v + 36, c.currentTorqueLevel, c.maxTorqueLevel, c.torqueStartLevelPrice, c.torqueUpgradePriceConstant,
         c.torqueUpgradePrice, c.torqueUpgradeConstant, c.torqueUpgradeValues);
    stat(v + 43, c.currentBrakeLevel, c.maxBrakeLevel, c.brakeStartLevelPrice, c.brakeUpgradePriceConstant,
         c.brakeUpgradePrice, c.brakeUpgradeConstant, c.brakeUpgradeValues);
  }
  // Binds one group of seven values; v points at the first of them, the current level.
  void stat(const Val* v, std::int32_t& current, UpgradeLevel& max, std::int32_t& start, std::int32_t& price_const,
            Int32Array& prices, std::int32_t& constant, Int32Array& values) {
    current = i32(v[0]);
    max = static_cast<UpgradeLevel>(enumeration(v[1], kUpgrade));
    start = i32(v[2]);
    price_const = i32(v[3]);
    prices = ints(v[4]);
    constant = i32(v[5]);
    values = ints(v[6]);
  }
  template <typename T>
  void bind(const Obj& o, T& w) requires(std::is_same_v<T, Wheels> || std::is_same_v<T, PlayerEnvironment>) {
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
  const Val* members(const Obj& o, Kind k, std::string_view list_elem = {}) {
    // Inline records and references alike arrive here as an Obj, so this check and check_name
    // below are what guarantee the class for every bind.
    if (o.kind != Obj::Class) fail(std::string("expected an object of class ") + kind_name(k, list_elem), o.pos);
    ClassMeta& m = p_.metas[o.meta];
    // Lists get a tag per element class, so a layout accepted as a list of Wheels, tag 1001, is
    // not taken for a list of PlayerCar, tag 1000, without a new name check.
    int tag = k == kListAny ? 1000 + static_cast<int>(elem_tag(list_elem)) : static_cast<int>(k);
    // Objects sharing a class layout reuse its map, so the names are compared for the first of
    // them only.
    if (m.bound_as != tag) {
      check_name(m, k, list_elem, o.pos);  // one name fits one kind, so this binds once
      const KindInfo& ki = kKinds[k];
      m.map_first = static_cast<std::uint32_t>(p_.maps.size());
      // -1 marks a member not found yet and is tested after the search.
      p_.maps.resize(p_.maps.size() + ki.count, -1);
      std::int16_t* map = &p_.maps[m.map_first];
      for (std::size_t i = 0; i < ki.count; ++i) {
        // Tries the same position first and searches by name only when that misses. Members in the
        // file that the table does not list are passed over, so extra ones do no harm.
        if (i < m.count && p_.member_names[m.first_member + i] == ki.members[i]) {  // the usual order
          map[i] = static_cast<std::int16_t>(i);
          continue;
        }
        for (std::uint32_t j = 0; j < m.count; ++j)
          if (p_.member_names[m.first_member + j] == ki.members[i]) {
            map[i] = static_cast<std::int16_t>(j);
            break;
          }
        if (map[i] < 0) fail("class " + std::string(m.name) + " lacks member " + std::string(ki.members[i]), m.pos);
      }
      m.bound_as = tag;
    }
    // Identity layout (the usual case) needs no copy.
    const std::size_t n = kKinds[k].count;
    const std::int16_t* map = &p_.maps[m.map_first];
    scratch_.clear();
    bool identity = true;
    // Only the expected members count: extra ones after them still leave the layout an identity,
    // while an extra one in front shifts the rest and leads to the copy.
    for (std::size_t i = 0; i < n; ++i)
      if (map[i] != static_cast<std::int16_t>(i)) identity = false;
    if (identity) return &p_.vals[o.first];
    for (std::size_t i = 0; i < n; ++i) scratch_.push_back(p_.vals[o.first + static_cast<std::uint32_t>(map[i])]);
    // Nested binds reuse scratch_, so hand out a stable copy.
    held_.emplace_back(scratch_);
    // The pointer survives later additions to held_: when the outer vector grows, the inner ones
    // are moved and keep their buffers. It stays valid as long as the Binder.
    return held_.back().data();
  }
  static const char* kind_name(Kind k, std::string_view) { return k == kListAny ? "List" : kKinds[k].name; }
  // 3 stands for PromoDataSerializeableScript, the one other element class in use. A further class
  // needs a number of its own, or members would accept its cached layout without checking the
  // name.
  static int elem_tag(std::string_view elem) {
    if (elem == "PlayerCar") return 0;
    if (elem == "Wheels") return 1;
    if (elem == "PlayerEnvironment") return 2;
    return 3;
  }
  void check_name(const ClassMeta& m, Kind k, std::string_view elem, std::size_t at) {
    if (k != kListAny) {
      if (m.name != kKinds[k].name)
        fail("expected class " + std::string(kKinds[k].name) + ", found " + std::string(m.name), at);
      return;
    }
    // System.Collections.Generic.List`1[[Elem, any library]]
    std::string want = std::string(kListPrefix) + std::string(elem) + ",";
    // The comma in the wanted prefix ends the element name, so a longer name that merely starts
    // with it does not match. What stands between the comma and the closing brackets is not
    // compared.
    if (m.name.substr(0, want.size()) != want || m.name.substr(m.name.size() >= 2 ? m.name.size() - 2 : 0) != "]]")
      fail("expected a list of " + std::string(elem) + ", found class " + std::string(m.name), at);
  }

  // One step is enough, because an id leads straight to an object and not to another reference. A
  // null fails here, so callers that allow null test for it first.
  const Obj& deref(const Val& v, const char* what) {
    if (v.kind == Val::Obj) return p_.objects[v.obj];
    if (v.kind != Val::Ref) fail(std::string("expected ") + what, v.pos);
    std::int64_t o = p_.find(v.ref);
    if (o < 0) fail("reference to id " + std::to_string(v.ref) + ", which is not in the file", v.pos);
    return p_.objects[static_cast<std::size_t>(o)];
  }
  void spend(std::size_t n, std::size_t at) {
    // Compared before subtracting, since the unsigned budget would otherwise wrap. A file of 1000
    // bytes starts with 32000 + 1048576 = 1080576 bytes to spend.
    if (n > budget_) fail("shared objects expand beyond what the file size allows", at);
    budget_ -= n;
  }

  std::int32_t i32(const Val& v) {
    // The type must match exactly; an Int16 or Byte is not widened.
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
  NString str(const Val& v) {
    // Null becomes an empty optional, which keeps it apart from a string of length zero.
    if (v.kind == Val::Null) return std::nullopt;
    const Obj& o = deref(v, "a string");
    if (o.kind != Obj::String) fail("expected a string", v.pos);
    // The size of the string object is charged too, so many references to a very short string
    // still use up the budget.
    spend(o.str.size() + sizeof(std::string), v.pos);
    return std::string(o.str);
  }
  Int32Array ints(const Val& v) {
    if (v.kind == Val::Null) return std::nullopt;
    const Obj& o = deref(v, "an Int32 array");
    if (o.kind != Obj::PrimArray || o.prim != Int32) fail("expected an Int32 array", v.pos);
    spend(std::size_t{o.count} * 4 + sizeof(std::vector<std::int32_t>), v.pos);
    std::vector<std::int32_t> a(o.count);
    // The range was checked when prim_array stepped over it, so first plus count * 4 lies inside
    // the input. A zero count is skipped because data() may then be null.
    if (o.count) std::memcpy(a.data(), p_input_ + o.first, std::size_t{o.count} * 4);
    return a;
  }
  std::int32_t enumeration(const Val& v, Kind k) {
    // Accepts a bare Int32 as well as the usual object with value__. Any number passes through; it
    // is not compared with the named values of the enumeration.
    if (v.kind == Val::Prim) return i32(v);
    const Obj& o = deref(v, kKinds[k].name);
    spend(1, v.pos);
    return i32(members(o, k)[0]);
  }
  // Turns a stored list object into entries: _items gives the slots, _size how many are in use,
  // and the rest of the array is spare capacity. Elements are bound through the bind overload for
  // T, which for a car leads back here for its wheels.
  template <typename T>
  void list(const Val& v, std::string_view elem, RecordList<T>& out) {
    if (v.kind == Val::Null) {
      out.set_null();
      return;
    }
    const Obj& lo = deref(v, "a list");
    const Val* lv = members(lo, kListAny, elem);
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
      // Compared with the declared length, not with the number of stored slots, since a null run
      // is one slot. Size 3 in an array of 8 may be three references and a run of 5, which is four
      // slots.
      if (static_cast<std::uint32_t>(size) > ao.length)
        fail("list size " + std::to_string(size) + " exceeds its array of " + std::to_string(ao.length), lv[1].pos);
      capacity = static_cast<std::int32_t>(ao.length);
      // Charged before the reserve below, so a large size is refused before memory is taken for
      // it.
      spend(static_cast<std::size_t>(size) * sizeof(T) + sizeof(RecordList<T>), items.pos);
      entries.reserve(static_cast<std::size_t>(size));  // size <= slots, each backed by input
      // Stops once size entries are bound, so trailing nulls are not looked at. Each slot visited
      // gives one entry or fails, and the slots cover at least size places, so the loop ends with
      // exactly size entries.
      for (std::uint32_t i = 0; i < ao.count && entries.size() < static_cast<std::size_t>(size); ++i) {
        const Val& e = p_.vals[ao.first + i];
        if (e.kind == Val::Null || e.kind == Val::NullRun) fail("null entry inside a list", e.pos);
        const Obj& eo = deref(e, "a list entry");
        T t;
        bind(eo, t);
        entries.push_back(std::move(t));
      }
    }
    out.assign_from_file(std::move(entries), capacity, version);
  }

 public:
  // Start of the input bytes, needed by ints to turn an offset into data. It must be set before
  // the first bind, which guarded does.
  const std::uint8_t* p_input_ = nullptr;

 private:
  Parser& p_;
  // Shared by the whole record and only ever reduced, so it limits the total of the copies and not
  // each one.
  std::size_t budget_;
  std::vector<Val> scratch_;
  std::vector<std::vector<Val>> held_;
};

// Runs both steps and then f, which binds the root into the record it returns. Failures in the
// parse, the binding or f itself come back as an Error.
template <typename F>
auto guarded(Bytes in, F&& f) -> Decoded<decltype(f(std::declval<Binder&>(), std::declval<const Obj&>()))> {
  // Checked before anything is read; the 32-bit offsets in Val and Obj rely on it.
  if (in.size() > (std::size_t{1} << 28)) return {Error{"file larger than 256 MiB", 0}};
  try {
    // As a static inside a template, it exists once per thread for each of the three decode
    // functions below. The tables still view the input after returning, but the record holds its
    // own copies of strings and arrays.
    thread_local Parser p;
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

// A file with another root class fails in members, where the class name is compared.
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

// Picks the record type from the root's class name. The return type is spelled out because the
// branches return different types, which both convert to AnyRecord.
Decoded<AnyRecord> decode_any(Bytes in) {
  return guarded(in, [](Binder& b, const Obj& root) -> AnyRecord {
    if (b.class_name(root) == "PromoDataSrialized") {
      PromoDataSrialized r;
      b.bind(root, r);
      return r;
    }
    // Also catches a root that is a string or an array, for which class_name gives its placeholder
    // text.
    if (b.class_name(root) != "PlayerDataSerializeable")
      fail("root object is of class " + std::string(b.class_name(root)) + ", not a save record", root.pos);
    PlayerDataSerializeable r;
    b.bind(root, r);
    return r;
  });
}

}  // namespace nrbf
