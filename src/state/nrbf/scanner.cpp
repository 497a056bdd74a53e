// The record pass: reads every record once into the scanner's tables (see scanner.h).
#include "state/nrbf/scanner.h"

#include <algorithm>

#include "state/nrbf/wire.h"

namespace nrbf::detail {

using namespace wire;

// Reads a serialized stream front to back once and files what it finds in flat tables of objects,
// class layouts, member values and member names, tied together by indexes instead of pointers.
// reset() has to take the input first, then parse() walks the top-level records. object_record()
// handles an object, and value_record() calls back into it for records nested inline, so the two
// recurse together. IdTable turns ids into object indexes, while references are stored unresolved.
// Strings and names are views into the input, which must outlive the tables. Faults leave by
// exception, and the next reset() clears the half-filled tables.
void fail(std::string what, std::size_t offset) { throw Fail{std::move(what), offset}; }
void fail_end(const char* what, std::size_t offset) { fail(std::string("file ends inside ") + what, offset); }

// ---------------------------------------------------------------- ids

namespace {
// Widens to 64 bits before negating, because the lowest 32-bit id, -2147483648, has no positive
// counterpart in 32 bits.
std::uint64_t magnitude(std::int32_t id) {
  return id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
}
}  // namespace

// Reached for ids that are zero, negative, or beyond the positive dense table. An id below limit_
// in size can only be in a dense table, so one past the table's end was never stored and reads as
// 0; the map is searched just for the larger ones. get and put must split ids by the same test, or
// a stored id would not be found again.
std::uint32_t IdTable::get_slow(std::int32_t id) const {
  std::uint64_t mag = magnitude(id);
  if (mag < limit_) {
    const auto& dense = id < 0 ? neg_ : pos_;
    return mag < dense.size() ? dense[mag] : 0;
  }
  auto it = sparse_.find(id);
  return it == sparse_.end() ? 0 : it->second;
}

// Returns the slot for an id, creating it as 0 when it is new, so the caller can tell a first
// definition from a repeat. The reference holds only until the next put, which may resize the same
// table.
std::uint32_t& IdTable::put_slow(std::int32_t id) {
  std::uint64_t mag = magnitude(id);
  if (mag < limit_) {
    auto& dense = id < 0 ? neg_ : pos_;
    // At least doubling keeps ids that arrive in rising order from resizing at each step: with 100
    // entries, id 100 grows the table to 200. New entries are 0, which means no object.
    if (mag >= dense.size()) dense.resize(std::max<std::size_t>(mag + 1, dense.size() * 2), 0);
    return dense[mag];
  }
  return sparse_[id];
}

// ---------------------------------------------------------------- scanner

void Scanner::reset(Bytes in) {
  base_ = p_ = in.data();
  end_ = in.data() + in.size();
  root_id_ = 0;
  constexpr std::size_t kKeep = 1 << 16;  // after a huge file, give the memory back
  // Assigning a fresh Scanner also drops the remembered class definitions and nulls the input
  // pointers, which is why the pointers are set again right below.
  if (vals.capacity() > kKeep || objects.capacity() > kKeep) *this = Scanner();
  base_ = p_ = in.data();
  end_ = in.data() + in.size();
  objects.clear();
  metas.clear();
  vals.clear();
  member_names.clear();
  member_types.clear();
  member_prims.clear();
  maps.clear();
  slots_.clear();
  lib_uses_.clear();
  // Room for a typical save in one step: each entry stands for at least this many input bytes
  // (a value one, an object or a member name about ten), so this never outgrows the file.
  const std::size_t n = std::min(in.size(), kKeep);
  // An input of 64000 bytes reserves 8000 values and 2000 objects; one above kKeep gets no more
  // than an input of 65536 bytes would, and the tables grow from there as needed.
  vals.reserve(n / 8);
  objects.reserve(n / 32);
  member_names.reserve(n / 16);
  member_types.reserve(n / 16);
  member_prims.reserve(n / 16);
  // The limit decides which ids go into the dense tables: for an input of 1000 bytes, ids from
  // -2063 to 2063 do, and larger ones go to the map.
  ids_.reset(2 * in.size() + 64);
  libs_.reset(2 * in.size() + 64);
}

// Reads a string with its length in front and returns a view into the input, without copying. A
// length below 128 is one byte. For 300 the bytes are 0xAC 0x02: 0x2C gives 44, and 2 shifted by 7
// adds 256.
std::string_view Scanner::lps(const char* what) {
  std::size_t at = pos();
  std::uint32_t len = u8(what);
  if (len & 0x80) {  // lengths of 128 and more take further bytes, 7 bits each
    len &= 0x7f;
    for (int i = 1;; ++i) {
      std::uint8_t b = u8(what);
      // The fifth byte lands at bit 28, so only its low three bits fit a non-negative 32-bit
      // length. The test also refuses its continuation bit, which ends the loop here at the
      // latest.
      if (i == 4 && (b & 0xf8)) fail(std::string("bad length prefix of ") + what, at);
      len |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
  }
  // Checked before the view is made, since the length comes straight from the input. The offset
  // reported is that of the length prefix.
  if (len > left()) fail(std::string(what) + " of " + std::to_string(len) + " bytes runs past the end", at);
  std::string_view s(reinterpret_cast<const char*>(p_), len);
  p_ += len;
  return s;
}

// Reads a count and refuses it early when the bytes left cannot hold that many entries, so that no
// table is sized from an impossible number. With 50 bytes left and one byte each, 51 fails.
// Passing 0 for min_bytes_each skips the test, for callers that cannot give a minimum per entry.
std::int32_t Scanner::count32(const char* what, std::size_t min_bytes_each) {
  std::size_t at = pos();
  std::int32_t n = i32(what);
  if (n < 0) fail(std::string("negative ") + what, at);
  if (min_bytes_each && static_cast<std::size_t>(n) > left() / min_bytes_each)
    fail(std::string(what) + " " + std::to_string(n) + " is more than the file holds", at);
  return n;
}

// The code has already been consumed by primitive_code(), hence the step back by one byte.
void Scanner::bad_primitive(std::uint8_t t) const { fail("unknown primitive type " + std::to_string(t), pos() - 1); }

// Serves both faults that define() finds, so its inline part needs a single cold call for each.
// The offset passed in is that of the id field, one byte after the start of the record.
void Scanner::bad_define(std::int32_t id, std::size_t at) const {
  if (id == 0) fail("object id 0", at);
  fail("object id " + std::to_string(id) + " defined twice", at);
}

// Notes that a library id exists. The name is read to move past it and is not kept, so the table
// entry is a plain 1 and not an index as it is for objects.
void Scanner::library() {
  std::size_t at = pos();
  std::int32_t id = i32("a library record");
  lps("a library name");
  std::uint32_t& slot = libs_.put(id);
  if (slot) fail("library id " + std::to_string(id) + " defined twice", at);
  slot = 1;
}

void Scanner::parse() {
  std::size_t at = pos();
  if (u8("the header") != SerializedStreamHeader) fail("not a serialized stream: no header record", at);
  root_id_ = i32("the header");
  // The second header number is read only to step over it; nothing here depends on its value.
  i32("the header");
  std::int32_t major = i32("the header");
  std::int32_t minor = i32("the header");
  // The major version starts 9 bytes into the header: one byte for the record kind and four for
  // each of the two numbers before it.
  if (major != 1 || minor != 0)
    fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor), at + 9);
  for (;;) {
    // Remembers where the record starts before its kind byte is consumed; the object's position
    // and the error offsets are taken from it.
    at = pos();
    std::uint8_t rt = u8("a record");
    if (rt == MessageEnd) break;
    switch (rt) {
      case BinaryLibrary: library(); break;
      case ClassWithId: case SystemClassWithMembers: case ClassWithMembers:
      case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes:
      case BinaryObjectString: case BinaryArray: case ArraySinglePrimitive: case ArraySingleObject:
      case ArraySingleString:
        object_record(rt, at, 0);
        break;
      default:
        fail("unexpected record kind " + std::to_string(rt) + " at the top level", at);
    }
  }
  // The end record has to be the last byte of the input, so trailing data fails the whole read.
  if (p_ != end_) fail("bytes after the end of the stream", pos());
  // Libraries named in member or array element types are checked only now, because their record
  // may come after the use. A class's own library is held to a stricter rule and must be known
  // when the class is defined.
  for (auto& [lib, at_use] : lib_uses_)
    if (!has_library(lib)) fail("library id " + std::to_string(lib) + " has no library record", at_use);
}

// Reads the type of every member of a class (its binary types, then their extra info).
void Scanner::member_type_info(ClassMeta& m) {
  std::size_t first = m.first_member;
  // One check covers the whole run of type bytes, which lets the loop read through the raw
  // pointer. define_class() has already sized member_types and member_prims for this class.
  need(m.count, "member types");
  for (std::uint32_t i = 0; i < m.count; ++i) {
    std::uint8_t t = *p_++;
    if (t > PrimitiveArray) fail("unknown member type " + std::to_string(t), pos() - 1);
    member_types[first + i] = t;
  }
  // The extra info follows in a second run, in member order, and only for types that have some. A
  // class with types Primitive, String, Class is thus followed by a primitive code, then a class
  // name and a library id, with nothing for the string.
  for (std::uint32_t i = 0; i < m.count; ++i) {
    switch (member_types[first + i]) {
      case Primitive: case PrimitiveArray: member_prims[first + i] = primitive_code(); break;
      case SystemClass: lps("a class name"); break;
      case Class: {
        lps("a class name");
        std::size_t at = pos();
        lib_uses_.emplace_back(i32("a library id"), at);
        break;
      }
      default: break;
    }
  }
}

// A class definition read from its bytes: name, member names, types, library.
void Scanner::define_class(ClassMeta& m, std::size_t at, std::uint8_t rt) {
  // Both starting points are kept for remember_definition(), which copies exactly the bytes and
  // the library uses that this definition added.
  std::size_t from = pos();
  std::size_t lib_uses_from = lib_uses_.size();
  m.pos = at;
  m.name = lps("a class name");
  // Each member name takes at least its length byte, so a count above the bytes left cannot be
  // true.
  m.count = static_cast<std::uint32_t>(count32("member count", 1));
  m.first_member = static_cast<std::uint32_t>(member_names.size());
  m.names_at = static_cast<std::uint32_t>(pos());
  for (std::uint32_t i = 0; i < m.count; ++i) member_names.push_back(lps("a member name"));
  m.names_len = static_cast<std::uint32_t>(pos() - m.names_at);
  // Records without type information keep Object for each member, which makes class_record() read
  // each value as a record of its own. The three member tables must stay equally long, as one
  // index serves them all.
  member_types.resize(member_names.size(), wire::Object);
  member_prims.resize(member_names.size(), 0);
  if (rt == SystemClassWithMembersAndTypes || rt == ClassWithMembersAndTypes) member_type_info(m);
  if (rt == ClassWithMembersAndTypes || rt == ClassWithMembers) {
    std::size_t lat = pos();
    std::int32_t lib = i32("a library id");
    if (!has_library(lib))
      fail("class " + std::string(m.name) + " names library id " + std::to_string(lib) + ", not defined before", lat);
  }
  // Comes last, so that a definition which failed a check above is never remembered.
  remember_definition(m, from, rt, lib_uses_from);
}

// Reads one class instance: its layout, either new or borrowed from an earlier object, then one
// value per member. Returns the object's index. The kind byte at offset at has been consumed by
// the caller.
std::uint32_t Scanner::class_record(std::uint8_t rt, std::size_t at, int depth) {
  std::int32_t id = i32("a class record");
  std::uint32_t meta;
  if (rt == ClassWithId) {
    std::size_t mat = pos();
    std::int32_t mid = i32("a class record");
    std::int64_t o = find(mid);
    // The id must belong to a class object already read. An instance that itself borrowed its
    // layout will do as well, since its meta index points at the same ClassMeta.
    if (o < 0 || objects[static_cast<std::size_t>(o)].kind != Obj::Class)
      fail("class record refers to class info of id " + std::to_string(mid) + ", which no earlier class has", mat);
    meta = objects[static_cast<std::size_t>(o)].meta;
  } else {
    meta = static_cast<std::uint32_t>(metas.size());
    ClassMeta& m = metas.emplace_back();  // nothing below adds metas, so m stays put
    // Tries the remembered definitions first. A miss consumes nothing, so define_class() starts at
    // the same byte.
    if (!replay_definition(m, at, rt)) define_class(m, at, rt);
  }
  std::uint32_t idx = new_object(Obj::Class, at);
  // The layout and the id are entered before the values are read, because a record nested in those
  // values may already name this object's id as its class info.
  objects[idx].meta = meta;
  define(id, idx, at + 1);
  // Values: primitives inline, everything else one record each (possibly nested inline).
  const ClassMeta& m = metas[meta];
  const std::uint32_t first = static_cast<std::uint32_t>(vals.size());
  const std::uint32_t count = m.count, mfirst = m.first_member;
  // Claims the object's whole range at once, so its values stay side by side even though nested
  // records append their own behind them.
  vals.resize(vals.size() + count);
  // Nested records grow these tables, so they are indexed afresh, never held by pointer.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (member_types[mfirst + i] == Primitive) {
      const std::uint8_t t = member_prims[mfirst + i];
      Val& v = vals[first + i];
      // With fewer than 4 bytes left the slower branch is taken, where primitive() raises the
      // error.
      if ((t == Int32 || t == Single) && left() >= 4) {  // most members: no call, no switch
        v.kind = Val::Prim;
        v.prim = t;
        v.pos = static_cast<std::uint32_t>(pos());
        std::memcpy(&v.i32, p_, 4);  // the Single shares the bytes' storage
        p_ += 4;
      } else {
        primitive(t, v);
      }
    } else {
      // The nested read may reallocate vals, so its result is taken first and the slot is looked
      // up afterwards.
      Val v = value_record(depth, false);
      vals[first + i] = v;
    }
  }
  objects[idx].first = first;
  objects[idx].count = count;
  return idx;
}

// Looks for a remembered definition whose bytes equal those at the read position and, on a match,
// fills the tables as define_class() would have. Returns false with nothing consumed or changed if
// there is none.
bool Scanner::replay_definition(ClassMeta& m, std::size_t at, std::uint8_t rt) {
  const std::size_t from = pos();
  for (const DefMemo& d : memos_) {
    // The record kind has to match too, because the same bytes read differently with and without
    // type information. The length test keeps the comparison inside the input.
    if (d.rt != rt || d.bytes_len > left() || std::memcmp(&memo_bytes_[d.bytes_at], p_, d.bytes_len) != 0) continue;
    // Remembered offsets count from the start of the definition, so views are rebuilt on the
    // present input. A name stored at offset 1, in a definition that now starts at 500, is found
    // at 501; nothing points into the memo buffers, which may move.
    auto view = [&](std::uint32_t off, std::uint32_t len) {
      return std::string_view(reinterpret_cast<const char*>(base_ + from + off), len);
    };
    m.pos = at;
    m.name = view(d.name_at, d.name_len);
    m.count = d.count;
    m.first_member = static_cast<std::uint32_t>(member_names.size());
    m.names_at = static_cast<std::uint32_t>(from + d.names_at);
    m.names_len = d.names_len;
    const std::uint32_t* w = &memo_words_[d.words_at];
    // Names, types and primitive codes are appended in equal number, as define_class() does, so
    // the next class's first_member is right for all three tables.
    for (std::uint32_t i = 0; i < d.count; ++i) member_names.push_back(view(w[2 * i], w[2 * i + 1]));
    w += 2 * d.count;
    for (std::uint32_t i = 0; i < d.lib_count; ++i)
      lib_uses_.emplace_back(static_cast<std::int32_t>(w[2 * i]), from + w[2 * i + 1]);
    const std::uint8_t* tp = &memo_bytes_[d.bytes_at + d.bytes_len];
    member_types.insert(member_types.end(), tp, tp + d.count);
    member_prims.insert(member_prims.end(), tp + d.count, tp + 2 * d.count);
    // Equal bytes do not mean the library exists in this stream, so the check is made again, with
    // the offset moved to the present position.
    if (d.has_lib && !has_library(d.lib))
      fail("class " + std::string(m.name) + " names library id " + std::to_string(d.lib) + ", not defined before",
           from + d.lib_at);
    p_ += d.bytes_len;
    return true;
  }
  return false;
}

// Stores a freshly read definition for replay_definition(). It must run while m is still the last
// class in the member tables, because it copies from first_member to their ends.
void Scanner::remember_definition(const ClassMeta& m, std::size_t from, std::uint8_t rt, std::size_t lib_from) {
  const std::size_t len = pos() - from;
  // Beyond 32 definitions or 4096 bytes nothing is stored and nothing evicted; such a class is
  // simply read in full each time.
  if (memos_.size() >= kMaxMemos || len > 4096) return;  // the record classes are few and small
  if (memos_.empty()) {  // the first decode of a thread: room for the usual classes at once
    memos_.reserve(kMaxMemos);
    memo_bytes_.reserve(4096);
    memo_words_.reserve(512);
  }
  DefMemo d;
  d.rt = rt;
  d.bytes_at = static_cast<std::uint32_t>(memo_bytes_.size());
  d.bytes_len = static_cast<std::uint32_t>(len);
  d.count = m.count;
  memo_bytes_.insert(memo_bytes_.end(), base_ + from, p_);
  memo_bytes_.insert(memo_bytes_.end(), member_types.begin() + m.first_member, member_types.end());
  memo_bytes_.insert(memo_bytes_.end(), member_prims.begin() + m.first_member, member_prims.end());
  // Turns a pointer into the input into an offset from the start of the definition. That is what
  // lets the entry serve other inputs, whose buffers lie elsewhere.
  auto rel = [&](const char* p) { return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(p) - (base_ + from)); };
  d.name_at = rel(m.name.data());
  d.name_len = static_cast<std::uint32_t>(m.name.size());
  d.names_at = static_cast<std::uint32_t>(m.names_at - from);
  d.names_len = m.names_len;
  d.words_at = static_cast<std::uint32_t>(memo_words_.size());
  for (std::uint32_t i = 0; i < m.count; ++i) {
    std::string_view n = member_names[m.first_member + i];
    memo_words_.push_back(rel(n.data()));
    memo_words_.push_back(static_cast<std::uint32_t>(n.size()));
  }
  d.lib_count = static_cast<std::uint32_t>(lib_uses_.size() - lib_from);
  for (std::size_t i = lib_from; i < lib_uses_.size(); ++i) {
    memo_words_.push_back(static_cast<std::uint32_t>(lib_uses_[i].first));
    memo_words_.push_back(static_cast<std::uint32_t>(lib_uses_[i].second - from));
  }
  if (rt == ClassWithMembersAndTypes || rt == ClassWithMembers) {
    d.has_lib = true;
    // In these two kinds the library id is the last thing read, so it fills the final four bytes:
    // a definition of 120 bytes has it at offset 116.
    d.lib_at = static_cast<std::uint32_t>(len - 4);
    std::memcpy(&d.lib, p_ - 4, 4);
  }
  memos_.push_back(d);
}

// Written in place: building a Val on the stack and copying it out stalls on the partial
// stores, which showed in the decode profile.
void Scanner::primitive(std::uint8_t t, Val& v) {
  v.kind = Val::Prim;
  v.prim = t;
  // For an inline primitive this is the offset of the value itself. The kinds that are only
  // skipped below keep no decoded value in v, so their bytes are found through it.
  v.pos = static_cast<std::uint32_t>(pos());
  switch (t) {
    case Int32: v.i32 = i32("an Int32"); break;
    case Boolean: {
      std::uint8_t b = u8("a Boolean");
      if (b > 1) fail("Boolean value " + std::to_string(b), pos() - 1);
      v.b = b != 0;
      break;
    }
    case Single: {
      need(4, "a Single");
      std::memcpy(&v.f32, p_, 4);
      p_ += 4;
      break;
    }
    case Byte: case SByte: need(1, "a primitive"); p_ += 1; break;
    case Int16: case UInt16: need(2, "a primitive"); p_ += 2; break;
    case UInt32: need(4, "a primitive"); p_ += 4; break;
    case Int64: case UInt64: case Double: case TimeSpan: case DateTime: need(8, "a primitive"); p_ += 8; break;
    case Decimal: lps("a Decimal"); break;
    case Char: {
      std::uint8_t b = u8("a Char");
      // The lead byte of a UTF-8 character tells how many bytes follow it: 0x41 has none, 0xC3
      // one, 0xE2 two and 0xF0 three.
      std::size_t extra = b < 0x80 ? 0 : b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : 1;
      need(extra, "a Char");
      p_ += extra;
      break;
    }
    // primitive_code() lets PString through as a type, so a member declared with it ends up here.
    default: fail("primitive type " + std::to_string(t) + " cannot hold a value", pos());
  }
}

// One record standing for a value: a member's value or an array slot.
Val Scanner::value_record(int depth, bool in_array) {
  for (;;) {
    std::size_t at = pos();
    std::uint8_t rt = u8("a value record");
    Val v;
    v.pos = static_cast<std::uint32_t>(at);
    switch (rt) {
      case ObjectNull: v.kind = Val::Null; return v;
      case MemberReference: v.kind = Val::Ref; v.ref = i32("a reference"); return v;
      case MemberPrimitiveTyped: {
        std::uint8_t t = primitive_code();
        if (t == PString) fail("a typed primitive cannot be a string", at);
        primitive(t, v);
        // primitive() has set the position to the value; this puts it back to the start of the
        // record, as for the other values returned here.
        v.pos = static_cast<std::uint32_t>(at);
        return v;
      }
      case ObjectNullMultiple256: case ObjectNullMultiple: {
        // A class member takes exactly one value, so a run could not be matched to members.
        // Whether a run fits its array is checked by obj_array(), which knows the length.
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
        v.obj = object_record(rt, at, depth + 1);
        return v;
      default:
        fail("unexpected record kind " + std::to_string(rt) + " where a value belongs", at);
    }
  }
}

std::uint32_t Scanner::object_record(std::uint8_t rt, std::size_t at, int depth) {
  // Bounds the recursion through value_record(), and with it the stack. A top-level record has
  // depth 0, so depth 32 still passes and 33 fails.
  if (depth > kMaxDepth) fail("records nested more than " + std::to_string(kMaxDepth) + " deep", at);
  switch (rt) {
    case BinaryObjectString: {
      std::int32_t id = i32("a string record");
      std::string_view str = lps("a string");
      std::uint32_t idx = new_object(Obj::String, at);
      objects[idx].str = str;
      define(id, idx, at + 1);
      return idx;
    }
    case ArraySinglePrimitive: {
      std::int32_t id = i32("an array record");
      // No minimum size is given, as the element type comes after the length; prim_array() makes
      // the check once it knows the type.
      std::int32_t len = count32("array length", 0);
      std::uint8_t t = primitive_code();
      return prim_array(id, len, t, at);
    }
    case ArraySingleObject: case ArraySingleString: {
      std::int32_t id = i32("an array record");
      // The length cannot be held against the bytes left, because a null run of a few bytes may
      // stand for a great many elements.
      std::int32_t len = count32("array length", 0);
      return obj_array(id, len, at, depth);
    }
    case BinaryArray: {
      std::int32_t id = i32("an array record");
      std::size_t tat = pos();
      std::uint8_t kind = u8("an array record");
      if (kind > 5) fail("unknown array kind " + std::to_string(kind), tat);
      std::size_t rat = pos();
      std::int32_t rank = i32("an array record");
      if (rank != 1) fail("arrays of rank " + std::to_string(rank) + " are not supported", rat);
      std::int32_t len = count32("array length", 0);
      // Kinds 3 to 5 carry a lower bound after the length. It is read past and dropped, so
      // elements are counted from 0 whatever it says.
      if (kind >= 3) i32("an array lower bound");
      std::size_t eat = pos();
      std::uint8_t et = u8("an array element type");
      if (et > PrimitiveArray) fail("unknown array element type " + std::to_string(et), eat);
      if (et == Primitive) return prim_array(id, len, primitive_code(), at);
      // The element type's extra info must be consumed even though it is not stored, or the first
      // element would be read from the wrong byte.
      if (et == PrimitiveArray) primitive_code();
      else if (et == SystemClass) lps("a class name");
      else if (et == Class) {
        lps("a class name");
        std::size_t lat = pos();
        lib_uses_.emplace_back(i32("a library id"), lat);
      }
      return obj_array(id, len, at, depth);
    }
    default:
      return class_record(rt, at, depth);
  }
}

// Steps over the elements and records only where they start and how many there are; nothing is
// copied out of the input.
std::uint32_t Scanner::prim_array(std::int32_t id, std::int32_t len, std::uint8_t t, std::size_t at) {
  const auto first = static_cast<std::uint32_t>(pos());
  std::size_t size = 0;
  switch (t) {
    case Boolean: case Byte: case SByte: size = 1; break;
    case Int16: case UInt16: size = 2; break;
    case Int32: case UInt32: case Single: size = 4; break;
    case Int64: case UInt64: case Double: case TimeSpan: case DateTime: size = 8; break;
    default: break;
  }
  if (size) {
    // Dividing the bytes left avoids a product that could overflow. For 10 elements of 4 bytes
    // with 39 bytes left, 39 / 4 is 9, so the array is refused.
    if (static_cast<std::size_t>(len) > left() / size)
      fail("array of " + std::to_string(len) + " elements runs past the end", at);
    p_ += static_cast<std::size_t>(len) * size;
  } else {
    if (t == PString) fail("a primitive array cannot hold strings", at);
    Val scratch;
    // Elements of varying length, such as Char and Decimal, have to be walked one at a time to
    // find the end; the values themselves are thrown away.
    for (std::int32_t i = 0; i < len; ++i) primitive(t, scratch);  // each element takes at least a byte
  }
  std::uint32_t idx = new_object(Obj::PrimArray, at);
  Obj& o = objects[idx];
  o.prim = t;
  o.count = static_cast<std::uint32_t>(len);
  o.first = first;
  define(id, idx, at + 1);
  return idx;
}

// Reads an array whose elements are records. A null run stays a single slot, so count can be
// smaller than length: 2 references and a run of 6 give count 3 and length 8. Anyone indexing by
// element has to expand the runs.
std::uint32_t Scanner::obj_array(std::int32_t id, std::int32_t len, std::size_t at, int depth) {
  std::uint32_t idx = new_object(Obj::ObjArray, at);
  objects[idx].length = static_cast<std::uint32_t>(len);
  define(id, idx, at + 1);
  // Slots are gathered apart: inline records inside them append their own values meanwhile.
  std::size_t base = slots_.size();
  std::uint64_t filled = 0;
  while (filled < static_cast<std::uint64_t>(len)) {
    // Looks ahead at the next byte so that an array cut short is reported as such, with the number
    // of elements found, and not as an unexpected record kind.
    if (left() && *p_ == MessageEnd)
      fail("array of " + std::to_string(len) + " elements ends after " + std::to_string(filled), pos());
    Val v = value_record(depth, true);
    std::uint64_t n = v.kind == Val::NullRun ? v.count : 1;
    if (filled + n > static_cast<std::uint64_t>(len)) fail("null run overflows its array", v.pos);
    filled += n;
    slots_.push_back(v);  // slots are backed: each took at least one byte of input
  }
  // Taken only after all elements are read. Nested records have finished appending by then, so
  // this array's slots go into vals as one unbroken range.
  objects[idx].first = static_cast<std::uint32_t>(vals.size());
  objects[idx].count = static_cast<std::uint32_t>(slots_.size() - base);
  vals.insert(vals.end(), slots_.begin() + static_cast<std::ptrdiff_t>(base), slots_.end());
  // Pops this array's slots and leaves those of the array around it, which is still being read, as
  // they were.
  slots_.resize(base);
  return idx;
}

}  // namespace nrbf::detail
