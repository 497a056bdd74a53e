#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;

namespace {
std::string temp_dir(const char* name) {
  auto d = fs::temp_directory_path() / ("mw-core-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}
}  // namespace

TEST(Random, IntegerRangeExcludesUpperBound) {
  mw::Random r(42);
  EXPECT_EQ(r.range(0, 0), 0);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 3), 5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(r.range(1, 10));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  mw::Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "same seed, same draws";
}

// The world's source is the game's one: seeding it fixes every later draw, and without a seed
// two worlds (two launches) start from different entropy.
TEST(Random, TheWorldsSourceIsSeededFromEntropyAndFixedBySeeding) {
  auto draws = [](mw::World& w) {
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<float>(w.random().range(0, 1 << 30)) + w.random().value());
    return out;
  };
  mw::World a, b;
  EXPECT_NE(a.random().current_seed(), b.random().current_seed());
  EXPECT_NE(draws(a), draws(b));
  a.random().seed(1234);
  b.random().seed(1234);
  EXPECT_EQ(a.random().current_seed(), 1234u);
  EXPECT_EQ(draws(a), draws(b));
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  auto dir = temp_dir("files");
  std::string path = dir + "/GameState.Gd";
  ASSERT_TRUE(mw::files::write_atomic(path, std::string("first version, longer")).ok());
  ASSERT_TRUE(mw::files::write_atomic(path, std::string("second")).ok());
  EXPECT_EQ(*mw::files::read_text(path), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  auto bad = mw::files::write_atomic(dir + "/missing/sub/x", std::string("y"));
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("missing"), std::string::npos);
  fs::remove_all(dir);
}

TEST(Preferences, PersistAcrossInstancesAndSurviveACorruptFile) {
  auto dir = temp_dir("prefs");
  std::string path = dir + "/preferences.json";
  {
    mw::Preferences p(path);
    p.set_int("SeatBelt", 1);
    p.set_string("name", "snow");
  }
  mw::Preferences again(path);
  EXPECT_EQ(again.get_int("SeatBelt"), 1);
  EXPECT_EQ(again.get_string("name"), "snow");
  EXPECT_EQ(again.get_int("missing", 7), 7);

  ASSERT_TRUE(mw::files::write_atomic(path, std::string("{not json")).ok());
  mw::Preferences broken(path);
  EXPECT_FALSE(broken.has_key("SeatBelt"));
  fs::remove_all(dir);
}

TEST(Application, OpensOnlyWebAddressesAndPassesThemWhole) {
  auto dir = temp_dir("app");
  mw::Application app(dir);
  std::vector<std::string> opened;
  app.set_url_opener([&](const std::string& u) -> mw::Status {
    opened.push_back(u);
    return {};
  });
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.org/store?id=1", true}, {"HTTP://example.org", true},
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
      {"https://a.org/x; rm -rf ~", false},    {"https://", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(app.open_url(c.url).ok(), c.ok) << c.url;
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store?id=1", "HTTP://example.org"}));
  EXPECT_EQ(app.persistent_data_path(), dir);
  app.set_quality_level(9);
  EXPECT_EQ(app.quality_level(), 5);
  fs::remove_all(dir);
}

TEST(Input, KeysGoDownAndUpForOneFrameOnly) {
  mw::InputState in;
  in.begin_frame();
  in.set_key(mw::Key::Escape, true);
  in.add_axis("Mouse ScrollWheel", 0.5f);
  EXPECT_TRUE(in.get_key_down(mw::kBackKey));
  EXPECT_TRUE(in.get_key(mw::kBackKey));
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.5f);
  in.begin_frame();
  EXPECT_FALSE(in.get_key_down(mw::kBackKey)) << "held, but it went down last frame";
  EXPECT_TRUE(in.get_key(mw::kBackKey));
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.0f) << "scroll is per frame";
  in.set_key(mw::Key::Escape, false);
  EXPECT_TRUE(in.get_key_up(mw::kBackKey));

  in.touches().push_back({1, {10, 10}, {}, mw::TouchPhase::Ended});
  in.begin_frame();
  EXPECT_TRUE(in.touches().empty()) << "ended touches are dropped at the next frame";
}
