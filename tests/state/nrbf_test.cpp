// The codec against the reference files, the list bookkeeping, and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/nrbf/codec.h"
#include "state/nrbf/json.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened is
// recorded as a failure and gives an empty vector; the fatal ASSERT form cannot be used in a
// function that returns a value.
Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::string ref_path(const std::string& name) { return std::string(MARROWIND_TEST_DATA) + "/nrbf/" + name; }
Bytes ref_bin(const std::string& name) { return slurp(ref_path(name + ".bin")); }
// The JSON form serves as the independent description of what the binary file of the same name
// holds. The parser gets a view of the bytes, so t has to stay alive during the call.
nrbf::AnyRecord ref_json(const std::string& name) {
  Bytes t = slurp(ref_path(name + ".json"));
  auto r = nrbf::from_json(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()));
  EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error().what);
  return r.value();
}
Bytes encode_any(const nrbf::AnyRecord& r) {
  Bytes out;
  // The visit picks the encode overload for whichever record type the variant holds, so callers
  // need not know which one was decoded.
  std::visit([&](const auto& x) { nrbf::encode(x, out); }, r);
  return out;
}
// Gives the offset of the first match at or after from. The pattern carries its own length, so it
// may contain zero bytes, and its chars are compared as unsigned bytes because char may be signed.
// When there is no match, a failure is recorded and the size of b is returned.
std::size_t find(const Bytes& b, std::string_view pat, std::size_t from = 0) {
  auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), pat.begin(), pat.end(),
                        [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); });
  EXPECT_NE(it, b.end()) << "pattern not found";
  return static_cast<std::size_t>(it - b.begin());
}
// Overwrites four bytes in place, lowest byte first, so nothing after them moves: 99 becomes 63 00
// 00 00 and -1 becomes ff ff ff ff. The caller must make sure that at + 4 does not pass the end.
void put32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

const char* const kAllFiles[] = {"fresh", "promo", "edge", "shared"};

TEST(NrbfReference, ReadingEachFileGivesItsJson) {
  for (const char* name : kAllFiles) {
    SCOPED_TRACE(name);
    auto got = nrbf::decode_any(ref_bin(name));
    ASSERT_TRUE(got.ok()) << got.error().message();
    // Records compare members by value (floats as 32-bit values, so -0 equals 0); list
    // capacity and counters are not part of the JSON.
    EXPECT_TRUE(got.value() == ref_json(name));
    // Also checks the kind of record chosen, since the file itself decides which alternative
    // decode_any returns.
    EXPECT_EQ(got.value().index(), ref_json(name).index());
  }
}

TEST(NrbfReference, WritingAppendBuiltRecordsGivesTheFileBytes) {
  // Only files whose lists were built purely by appending can be rebuilt from JSON. Capacity and
  // change counter are missing from the JSON, so they have to come out right from the appends
  // alone, and edge has values that appends would not give.
  for (const char* name : {"fresh", "promo"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(encode_any(ref_json(name)), ref_bin(name));
  }
}

TEST(NrbfReference, ReadThenWriteGivesTheSameBytes) {
  // Reading keeps capacity and counter, so edge can take part here. The shared file cannot,
  // because its shared objects are read as separate copies and are then written out separately.
  for (const char* name : {"fresh", "promo", "edge"}) {
    SCOPED_TRACE(name);
    Bytes in = ref_bin(name);
    auto r = nrbf::decode_any(in);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(encode_any(r.value()), in);
  }
}

TEST(NrbfReference, EdgeKeepsListCapacityAndCounter) {
  auto r = nrbf::decode_player(ref_bin("edge"));
  ASSERT_TRUE(r.ok());
  auto& cars = r.value().CarsList;
  EXPECT_EQ(cars.size(), 5u);
  // Five entries with room for eight leave three spare slots, which have to be remembered for the
  // file to be written back unchanged.
  EXPECT_EQ(cars.capacity(), 8);
  EXPECT_FALSE(cars[1].bodyColor.has_value());
  bool removal_seen = false;
  // Every append adds one to the counter, so a list built by appends alone has a counter equal to
  // its size. A larger counter shows that something was also removed or changed, and one such list
  // anywhere in the file is enough.
  for (auto& c : cars) removal_seen |= c.wheels.version() > static_cast<std::int32_t>(c.wheels.size());
  removal_seen |= cars.version() > static_cast<std::int32_t>(cars.size());
  EXPECT_TRUE(removal_seen);
  // A null list and an empty one are different values in the file, and reading must not merge
  // them.
  EXPECT_FALSE(r.value().envioronmentList.is_null());
  EXPECT_TRUE(r.value().envioronmentList.empty());
}

TEST(NrbfWriter, RunsOfEmptyListSlotsOfEveryLengthReadBack) {
  // The spare capacity of a list is written as runs of nulls: one byte counts up to 255, a
  // longer run takes the four-byte form. Each side of that border must read back exactly.
  for (std::int32_t spare : {1, 2, 255, 256, 257, 70000}) {
    SCOPED_TRACE(spare);
    PromoDataSrialized rec;
    std::vector<PromoDataSerializeableScript> items{{1, "https://a.invalid", false}, {2, std::nullopt, true}};
    // The arguments are the entries, the capacity and the change counter. With 255 spare slots the
    // capacity is 257 and the run still fits the one-byte count; with 256 it no longer does.
    rec.PromoListList.assign_from_file(items, 2 + spare, 9);
    auto back = nrbf::decode_promo(nrbf::encode(rec));
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(back.value().PromoListList.capacity(), 2 + spare);
    EXPECT_EQ(back.value().PromoListList.version(), 9);
    EXPECT_TRUE(back.value() == rec);
  }
}

TEST(NrbfReference, SharedObjectsReadAsCopiesAndWriteBackReadable) {
  auto r = nrbf::decode_player(ref_bin("shared"));
  ASSERT_TRUE(r.ok());
  Bytes again = nrbf::encode(r.value());
  auto back = nrbf::decode_player(again);
  ASSERT_TRUE(back.ok()) << back.error().message();
  // The bytes may differ from the file that was read, since the copies are no longer shared, so
  // the comparison is between the decoded values.
  EXPECT_TRUE(back.value() == r.value());
}

TEST(NrbfReference, AnyLibraryNameReads) {
  auto r = nrbf::decode_player(ref_bin("fresh"));
  ASSERT_TRUE(r.ok());
  // The second argument replaces the library name written to the file, so this decode would fail
  // if the reader insisted on a particular name or version.
  Bytes other = nrbf::encode(r.value(), "SomeOtherModule, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
  auto back = nrbf::decode_player(other);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_TRUE(back.value() == r.value());
}

// Members are matched by name, not position: a file that lists two Int32 members the other way
// round reads each value into the member it names (and a second decode of the usual order,
// after one of the other order, is not fooled by what the first one bound).
TEST(NrbfReference, MembersInAnotherOrderReadByName) {
  Bytes b = ref_bin("fresh");
  auto usual = nrbf::decode_player(b);
  ASSERT_TRUE(usual.ok());
  // Both names are 18 characters long, so they can change places without touching their length
  // prefixes or moving anything else. The values stay where they were, so each one now belongs to
  // the other member.
  std::size_t a = find(b, "CurrentEnvironment"), c = find(b, "currentSelectLevel");
  std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(a), b.begin() + static_cast<std::ptrdiff_t>(a + 18),
                   b.begin() + static_cast<std::ptrdiff_t>(c));
  auto swapped = nrbf::decode_player(b);
  ASSERT_TRUE(swapped.ok()) << swapped.error().message();
  EXPECT_EQ(swapped.value().CurrentEnvironment, usual.value().currentSelectLevel);
  EXPECT_EQ(swapped.value().currentSelectLevel, usual.value().CurrentEnvironment);
  // With equal values the two checks above would pass even for a reader that goes by position.
  ASSERT_NE(usual.value().CurrentEnvironment, usual.value().currentSelectLevel);
  auto again = nrbf::decode_player(ref_bin("fresh"));
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.value() == usual.value());
}

TEST(RecordList, AppendingGrowsCapacityAsTheOriginalListDid) {
  RecordList<Wheels> l;
  EXPECT_EQ(l.capacity(), 0);
  // The first append makes room for 4 and a full list doubles: the fifth append gives 8 and the
  // ninth 16.
  const std::int32_t caps[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; ++i) {
    l.push_back(Wheels{i, 0, false});
    EXPECT_EQ(l.capacity(), caps[i]) << "after " << i + 1 << " appends";
    EXPECT_EQ(l.version(), i + 1);
  }
  // A removal counts as a change, so nine appends and one removal make 10, while the capacity is
  // never given back.
  l.RemoveAt(0);
  EXPECT_EQ(l.version(), 10);
  EXPECT_EQ(l.capacity(), 16);
  // The writer pads the items array to the capacity with one run of nulls.
  PromoDataSrialized p;
  // Five entries in room for eight leave a run of three nulls in the file; they must come back as
  // spare capacity and not as entries.
  for (int i = 0; i < 5; ++i) p.PromoListList.push_back({i, "x", false});
  auto back = nrbf::decode_promo(nrbf::encode(p));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value().PromoListList.capacity(), 8);
  EXPECT_EQ(back.value().PromoListList.version(), 5);
  // A file may carry any counter: the next change wraps it as the original's unchecked one did.
  RecordList<Wheels> read;
  read.assign_from_file({Wheels{}}, 4, INT32_MAX);
  read.push_back(Wheels{});
  EXPECT_EQ(read.version(), INT32_MIN);
  read.RemoveAt(0);
  read.Clear();
  // The append wrapped the counter from the largest value to the smallest, and the removal and the
  // clearing each added one more.
  EXPECT_EQ(read.version(), INT32_MIN + 2);
}


// Tables short enough to sit inside the record and long ones on the heap keep their entries
// through copies, moves and reassignment from one size class to the other.
TEST(Int32Table, KeepsEntriesAcrossCopyMoveAndResize) {
  // The sizes include the empty table and both sides of the inline limit, where storage changes
  // from inside the object to the heap.
  for (std::size_t n : {std::size_t{0}, std::size_t{3}, Int32Table::kInline, Int32Table::kInline + 1, std::size_t{40}}) {
    std::vector<std::int32_t> want(n);
    // The values are all different and none is zero (1, 8, 15 and so on), so a misplaced or
    // unwritten entry cannot pass unnoticed.
    for (std::size_t i = 0; i < n; ++i) want[i] = static_cast<std::int32_t>(i * 7 + 1);
    Int32Table t(want);
    // The copy is taken before the move and checked against want, so it can then serve as the
    // standard for the moved table.
    Int32Table copy = t;
    Int32Table moved = std::move(t);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), want.begin(), want.end())) << n;
    EXPECT_TRUE(moved == copy) << n;
    // The target already holds 2 or 25 entries, so the assignment has to replace storage that is
    // in use and take over the new size.
    for (std::size_t m : {std::size_t{2}, std::size_t{25}}) {
      Int32Table other(m);
      other = copy;
      EXPECT_TRUE(other == copy) << n << " over " << m;
      // Assigning from a new table must leave nothing of the earlier entries: all m values have to
      // read as zero.
      other = Int32Table(m);
      EXPECT_EQ(other.size(), m);
      EXPECT_EQ(std::count(other.begin(), other.end(), 0), static_cast<std::ptrdiff_t>(m));
    }
  }
}
// ---------------------------------------------------------------- hostile input

TEST(NrbfMalformed, EveryTruncationIsAnErrorWithinTheFile) {
  for (const char* name : {"fresh", "edge", "promo"}) {
    Bytes full = ref_bin(name);
    // Runs from the empty file up to the file that lacks only its last byte, so there is a cut
    // inside every field and between every two.
    for (std::size_t n = 0; n < full.size(); ++n) {
      Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      auto r = nrbf::decode_any(cut);
      ASSERT_FALSE(r.ok()) << name << " cut at " << n;
      // The reported offset may equal n, the end of what is there, but must not point past it.
      ASSERT_LE(r.error().offset, n) << r.error().message();
    }
  }
}

TEST(NrbfMalformed, ByteDamageNeverCrashes) {
  Bytes base = ref_bin("promo");
  for (std::size_t i = 0; i < base.size(); ++i)
    for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0xff}, std::uint8_t{0x7f}}) {
      // Each byte is damaged by itself in a fresh copy. Some changes, such as one inside a string,
      // still leave a readable file, so success is allowed and only the offset of an error is
      // checked.
      Bytes b = base;
      b[i] = v;
      auto r = nrbf::decode_any(b);
      if (!r.ok()) {
        EXPECT_LE(r.error().offset, b.size());
      }
    }
}

struct Damage {
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*apply)(Bytes&);
  const char* expect;  // part of the message
};

// Damage to promo.bin at places found by their bytes.
const Damage kPromoDamage[] = {
    {"no header", [](Bytes& b) { b[0] = 5; }, "no header"},
    {"wrong version", [](Bytes& b) { put32(b, 9, 2); }, "version"},
    {"missing member",
     [](Bytes& b) { b[find(b, "PromoListList")] = 'Q'; }, "lacks member PromoListList"},
    {"list larger than its array",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x09\x04\x00\x00\x00", 5)) + 5, 9); }, "exceeds its array"},
    {"negative list size",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x09\x04\x00\x00\x00", 5)) + 5, -1); }, "negative list size"},
    {"dangling reference",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x09\x05\x00\x00\x00", 5)) + 1, 99); }, "not in the file"},
    {"duplicate id",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x06\x0b\x00\x00\x00", 5)) + 1, 10); }, "defined twice"},
    {"huge string length",
     [](Bytes& b) {
       // Skips the record type byte and the four bytes of the object id, which leaves at on the
       // length prefix of the string.
       std::size_t at = find(b, std::string_view("\x06\x0a\x00\x00\x00", 5)) + 5;
       // Each byte gives seven bits, lowest first, so ff ff ff ff 07 stands for 0x7fffffff, far
       // more than the file holds. This overwrites the old prefix and the first characters of the
       // string.
       b[at] = 0xff; b[at + 1] = 0xff; b[at + 2] = 0xff; b[at + 3] = 0xff; b[at + 4] = 0x07;
     }, "runs past the end"},
    {"huge array length",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x07\x04\x00\x00\x00\x00\x01\x00\x00\x00", 10)) + 10, 0x7fffffff); },
     "elements ends after"},
    {"entry of the wrong class",
     [](Bytes& b) { put32(b, find(b, std::string_view("\x09\x05\x00\x00\x00", 5)) + 1, 3); }, "expected class PromoDataSerializeableScript"},
    {"bad Boolean", [](Bytes& b) { b[find(b, "game-one") + 8] = 7; }, "Boolean"},
    {"trailing bytes", [](Bytes& b) { b.push_back(0); }, "after the end"},
};

TEST(NrbfMalformed, DamagedPromoFilesSayWhatAndWhere) {
  Bytes base = ref_bin("promo");
  for (const auto& d : kPromoDamage) {
    SCOPED_TRACE(d.name);
    // Every entry works on its own copy, so the places it searches for are still intact when it
    // runs.
    Bytes b = base;
    d.apply(b);
    auto r = nrbf::decode_promo(b);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find(d.expect), std::string::npos) << r.error().message();
    // Measured against b and not base, because one of the entries makes the file a byte longer.
    EXPECT_LE(r.error().offset, b.size());
  }
}

// A stream builder for shapes the reference files do not have.
struct Stream {
  Bytes b;
  // Returns the stream itself, so that a whole record can be written as one chain in the order of
  // its bytes.
  Stream& u8(std::uint8_t v) { b.push_back(v); return *this; }
  Stream& i32(std::int32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i))); return *this; }
  Stream& str(std::string_view s) {
    std::size_t n = s.size();
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 100000 becomes a0 8d 06. The loop body runs at least once, so an empty string still
    // gets its single zero byte.
    do {
      u8(static_cast<std::uint8_t>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
      n >>= 7;
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Writes the stream header with root id 1 and format version 1.0, then a library record with id
  // 2 named "L". The streams built on it therefore give their root object id 1 and refer to
  // library 2 from their classes.
  Stream& header() { return u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).str("L"); }
};

TEST(NrbfMalformed, DeepInlineNestingStopsAtTheCap) {
  Stream s;
  s.header();
  // Each round opens a class whose only member is an object, so the next round's record becomes
  // that member's value and the nesting grows by one. The reader must stop at its limit rather
  // than go 10,000 levels down and risk the call stack.
  for (int i = 0; i < 10000; ++i) {
    s.u8(5).i32(i + 1).str("Box").i32(1).str("v").u8(2).i32(2);  // one member of type Object
  }
  // A null ends the innermost member and 11 ends the stream, so the depth is the only thing wrong
  // with it.
  s.u8(10).u8(11);
  auto r = nrbf::decode_any(s.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().what.find("nested"), std::string::npos) << r.error().message();
}

// A class may carry members we do not know; the ones we want are found wherever they stand,
// even past the 65,536th (where a narrow index would wrap onto another member).
TEST(NrbfReference, WantedMemberFarDownALongClassIsFound) {
  Stream s;
  s.header();
  // The wanted member has index 70000. Cut to 16 bits that would be 4464, which is one of the
  // Int32 fillers.
  constexpr int kFillers = 70000;
  s.u8(5).i32(1).str("PromoDataSrialized").i32(kFillers + 1);
  for (int i = 0; i < kFillers; ++i) s.str(std::to_string(i).insert(0, 1, 'f'));
  s.str("PromoListList");
  // The type bytes of all members come first, followed by the extra details in the same member
  // order: one primitive type byte for each filler and then the class name for the list.
  for (int i = 0; i < kFillers; ++i) s.u8(0);  // primitive
  s.u8(3);                                      // system class
  for (int i = 0; i < kFillers; ++i) s.u8(8);  // Int32
  s.str("System.Collections.Generic.List`1[[PromoDataSerializeableScript, MarrowindExpress, Version=1.0.0.0, "
        "Culture=neutral, PublicKeyToken=null]]");
  s.i32(2);
  // The values follow in member order too, so a reader has to step over all the fillers, four
  // bytes each, before it reaches the list.
  for (int i = 0; i < kFillers; ++i) s.i32(i);
  s.u8(10).u8(11);  // the list is null; end of stream
  auto r = nrbf::decode_promo(s.b);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_TRUE(r.value().PromoListList.is_null());
}

// Each stream claims more than it holds or refers to something that is not there, and the message
// must name that exact problem. The claimed sizes are close to 2^31, so reserving memory from the
// count alone would ask for gigabytes.
TEST(NrbfMalformed, HugeCountsAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    Stream s;
    const char* expect;
  };
  std::vector<Case> cases;
  {
    Stream s;
    // 0x7ffffff0 Int32 values would need about 8.6 GB, yet the stream ends right after the element
    // type.
    s.header().u8(15).i32(1).i32(0x7ffffff0).u8(8);
    cases.push_back({"primitive array", s, "runs past the end"});
  }
  {
    Stream s;
    // Every member needs at least one byte for the length of its name, so a count above the number
    // of remaining bytes cannot be true.
    s.header().u8(5).i32(1).str("C").i32(0x7ffffff0);
    cases.push_back({"member count", s, "more than the file holds"});
  }
  {
    Stream s;
    // The array claims 0x7ffffff0 slots and the run of nulls is 15 longer. The run takes five
    // bytes whatever its count, so the size of the file alone does not limit it.
    s.header().u8(16).i32(1).i32(0x7ffffff0).u8(14).i32(0x7fffffff);
    cases.push_back({"null run", s, "null run overflows"});
  }
  {
    Stream s;
    // The same rule at a small size and with the one-byte count: three nulls do not fit into two
    // slots.
    s.header().u8(16).i32(1).i32(2).u8(13).u8(3);
    cases.push_back({"run past array", s, "null run overflows"});
  }
  {
    Stream s;
    // This record borrows its member layout from the class of object 7, and none was defined
    // before it.
    s.header().u8(1).i32(1).i32(7);
    cases.push_back({"class info from nowhere", s, "no earlier class"});
  }
  {
    Stream s;
    // The header declares library 2 only, so the class points to a library that does not exist.
    s.header().u8(5).i32(1).str("C").i32(0).i32(9).u8(11);
    cases.push_back({"unknown library", s, "library id 9"});
  }
  {
    Stream s;
    // A well-formed string under the root id: the stream can be read, but its root is not a record
    // that the game saves.
    s.header().u8(6).i32(1).str("x").u8(11);
    cases.push_back({"root not a record", s, "not a save record"});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = nrbf::decode_any(c.s.b);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find(c.expect), std::string::npos) << r.error().message();
  }
}

TEST(NrbfMalformed, SharedObjectsCannotFanOutWithoutBound) {
  // One promotion entry holding a 100 KB link, referred to from 100,000 list slots: a 600 KB
  // file that would be 10 GB as copies.
  auto build = [](int slots) {
    Stream s;
    std::string list = "System.Collections.Generic.List`1[[PromoDataSerializeableScript, L]]";
    s.header();
    // The root has one member, the list, given as a reference to object 3, which is defined by the
    // next record.
    s.u8(5).i32(1).str("PromoDataSrialized").i32(1).str("PromoListList").u8(3).str(list).i32(2).u8(9).i32(3);
    s.u8(4).i32(3).str(list).i32(3).str("_items").str("_size").str("_version").u8(4).u8(0).u8(0)
        .str("PromoDataSerializeableScript[]").i32(2).u8(8).u8(8);
    // The list's values are a reference to array 4 and then its size and counter, both equal to
    // the number of slots.
    s.u8(9).i32(4).i32(slots).i32(slots);
    s.u8(16).i32(4).i32(slots);
    // The first slot defines the entry in place as object 5, with its three members typed as
    // Int32, string and Boolean.
    s.u8(5).i32(5).str("PromoDataSerializeableScript").i32(3).str("Id").str("gameLink").str("isPromoClicked")
        .u8(0).u8(1).u8(0).u8(8).u8(1).i32(2);
    s.i32(1).u8(6).i32(6).str(std::string(100000, 'a')).u8(0);
    // Each further slot is a five-byte reference to that same entry, so the file grows by 5 bytes
    // where the decoded copy grows by more than 100,000.
    for (int i = 1; i < slots; ++i) s.u8(9).i32(5);
    s.u8(11);
    return s.b;
  };
  // Three slots come to about 300 KB when copied out, so sharing on a modest scale must still be
  // read in full.
  auto few = nrbf::decode_promo(build(3));
  ASSERT_TRUE(few.ok()) << few.error().message();  // sharing itself is allowed
  EXPECT_EQ(few.value().PromoListList.size(), 3u);
  auto many = nrbf::decode_promo(build(100000));
  ASSERT_FALSE(many.ok());
  // The reader has to refuse on the total size of the copies, since each single reference in this
  // file is valid.
  EXPECT_NE(many.error().what.find("expand"), std::string::npos) << many.error().message();
}

}  // namespace
