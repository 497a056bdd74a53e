// The designer-data reader: every message names the file and the path of the field.
#include "platform/core/designer_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

using mw::data::Field;

// One faulty text, the read that trips over it and the complete message expected. `read` is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct Case {
  const char* text;
  void (*read)(const Field&);
  const char* message;
};

TEST(DesignerData, EveryMessageNamesTheFileAndTheFieldPath) {
  // The first case has an empty reader because the text fails before a field can be asked for. In
  // the second, entry 0 of "b" is a number without "c" and is skipped, so the path has to carry
  // index 1: a.b[1].c.
  const Case cases[] = {
      {"{", [](const Field&) {}, "t.json: not valid JSON"},
      {R"({"a":{"b":[1,{"c":"x"}]}})",
       [](const Field& f) { f.child("a").each("b", [](const Field& e) { if (e.has("c")) e.i32("c"); }); },
       "t.json: a.b[1].c: expected a whole number"},
      {R"({"a":{}})", [](const Field& f) { f.child("a").str("name"); }, "t.json: a.name: missing"},
      {R"([1])", [](const Field& f) { f.i32("x"); }, "t.json: top level: expected an object"},
      {R"({"w":5})", [](const Field& f) { f.f32("w", 1, 3); }, "t.json: w: expected a number from 1 to 3, got 5"},
      {R"({"w":0.5})", [](const Field& f) { f.f32("w", 0.75f, 1.5f); }, "t.json: w: expected a number from 0.75 to 1.5, got 0.5"},
      {R"({"n":70000})", [](const Field& f) { f.i32("n", 0, 20); }, "t.json: n: expected a number from 0 to 20, got 70000"},
      {R"({"col":[1,2,0]})", [](const Field& f) { f.color("col"); }, "t.json: col[1]: expected a number from 0 to 1"},
      {R"({"p":[1,2]})", [](const Field& f) { f.vec3("p"); }, "t.json: p: expected [x, y, z]"},
      {R"({"l":[]})", [](const Field& f) { f.each("l", [](const Field&) {}, 1); }, "t.json: l: expected at least 1 entries"},
      {R"({"d":[1,"x"]})", [](const Field& f) { f.floats("d"); }, "t.json: d[1]: expected a finite number"},
      {R"({"b":1})", [](const Field& f) { f.boolean("b"); }, "t.json: b: expected true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The 0 is a dummy result. A fault met inside c.read comes back as the error of `r`, although
    // the reader itself returns nothing.
    auto r = mw::data::read_text<int>(c.text, "t.json", [&](const Field& f) {
      c.read(f);
      return 0;
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.message);
  }
}

TEST(DesignerData, FallbacksApplyOnlyToMissingFields) {
  auto r = mw::data::read_text<float>(R"({"a":2})", "t.json", [](const Field& f) {
    // "a" is present and gives 2, "b" is missing and gives 7, and the missing "s" gives "x" with
    // size 1, so the sum is 10.
    return f.f32_or("a", 7) + f.f32_or("b", 7) + static_cast<float>(f.str_or("s", "x").size());
  });
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FLOAT_EQ(*r, 10);
  // A field that is present with the wrong type is an error; falling back to 7 would hide a typing
  // mistake in the data.
  auto bad = mw::data::read_text<float>(R"({"a":"two"})", "t.json", [](const Field& f) { return f.f32_or("a", 7); });
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "t.json: a: expected a number");
}

TEST(DesignerData, AFileThatCannotBeReadIsNamed) {
  // The temporary directory exists on the machine but is no file, so the failure comes from the
  // kind of path and not from its absence. The message begins with the path itself.
  auto r = mw::data::read_file<int>(std::filesystem::temp_directory_path().string(), [](const Field&) { return 0; });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), std::filesystem::temp_directory_path().string() + " is a directory, not a file");
}

}  // namespace
