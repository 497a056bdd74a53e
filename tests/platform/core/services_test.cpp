/*
 * Exercises the small services around the world: random draws, files, preferences, the
 * application, input, sharing and notices. Tests that touch the disk get a fresh directory from
 * temp_dir and remove it at their end. Input is stepped by hand with end_frame, which separates
 * what happened this frame from what is merely held. Sharing runs a whole world under a headless
 * runner because its notice is timed by the world's real clock, while the notice test passes the
 * time in itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <random>
#include <set>
#include <unistd.h>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/core/headless.h"
#include "platform/core/notice.h"
#include "platform/core/share.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;

namespace {
// The process id keeps test runs at the same time apart, and clearing first drops what an earlier
// run with the same id left behind. The caller removes the directory.
std::string temp_dir(const char* name) {
  auto d = fs::temp_directory_path() / ("mw-core-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}
}  // namespace

TEST(Random, IntegerRangeExcludesUpperBound) {
  mw::Random r(42);
  // An empty or reversed range gives its lower bound, so (5, 3) yields 5.
  EXPECT_EQ(r.range(0, 0), 0);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 3), 5);
  std::set<int> seen;
  // With a fixed seed the outcome is the same on each run, and 2000 draws over nine values are
  // plenty to meet them all.
  for (int i = 0; i < 2000; ++i) seen.insert(r.range(1, 10));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  mw::Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "same seed, same draws";
}

// The world's source is the game's one: seeding it fixes every later draw, and without a seed
// two worlds (two launches) start from different entropy.
// A seed gives the same draws wherever the game runs; on the desktop they are what the C++
// library's distributions draw from the same engine.
TEST(Random, DrawsAreTheDesktopLibrarysForTheSameSeed) {
#ifndef __GLIBCXX__
  GTEST_SKIP() << "the reference draws are GNU libstdc++'s";
#else
  // The last pair spans 4294967294 values, more than an int can hold, so the width has to be
  // worked out in a wider or unsigned type.
  const std::pair<int, int> ints[] = {{0, 2}, {0, 4}, {-5, 5}, {1, 17}, {0, 1000003}, {-2147483647, 2147483647}};
  const std::pair<float, float> floats[] = {{0.0f, 1.0f}, {-3.5f, 2.25f}, {10.0f, 10.5f}, {0.0f, 1e6f}};
  for (std::uint64_t seed : {1ull, 42ull, 0x9e3779b97f4a7c15ull}) {
    mw::Random ours(seed);
    std::mt19937_64 engine(seed);
    // Integer and float draws take turns on one engine. Each must use up as many engine steps as
    // the library does, or all later draws would shift and fail too.
    for (int i = 0; i < 2000; ++i) {
      const auto [lo, hi] = ints[static_cast<std::size_t>(i) % std::size(ints)];
      // The library's integer range includes its upper end and ours does not, hence hi - 1: {0, 2}
      // draws 0 or 1.
      ASSERT_EQ(ours.range(lo, hi), std::uniform_int_distribution<int>(lo, hi - 1)(engine)) << seed << " " << i;
      const auto [flo, fhi] = floats[static_cast<std::size_t>(i) % std::size(floats)];
      // The library's float range leaves out its upper end. Moving that end up by one
      // representable step lets fhi itself be drawn, and the next line caps a result that lands
      // above it.
      float want = std::uniform_real_distribution<float>(flo, std::nextafter(fhi, fhi + 1.0f))(engine);
      ASSERT_EQ(ours.range(flo, fhi), want > fhi ? fhi : want) << seed << " " << i;
    }
  }
#endif
}

TEST(Random, TheWorldsSourceIsSeededFromEntropyAndFixedBySeeding) {
  auto draws = [](mw::World& w) {
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<float>(w.random().range(0, 1 << 30)) + w.random().value());
    return out;
  };
  mw::World a, b;
  EXPECT_NE(a.random().current_seed(), b.random().current_seed());
  EXPECT_NE(draws(a), draws(b));
  // Both sources have already been drawn from, so equal draws below also show that seeding
  // restarts the sequence whatever came before.
  a.random().seed(1234);
  b.random().seed(1234);
  EXPECT_EQ(a.random().current_seed(), 1234u);
  EXPECT_EQ(draws(a), draws(b));
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  auto dir = temp_dir("files");
  std::string path = dir + "/GameState.Gd";
  ASSERT_TRUE(mw::files::write_atomic(path, std::string("first version, longer")).ok());
  // The second text is shorter on purpose: overwriting in place without truncating would leave the
  // tail of the first.
  ASSERT_TRUE(mw::files::write_atomic(path, std::string("second")).ok());
  EXPECT_EQ(*mw::files::read_text(path), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // The parent directories do not exist. The write reports this as an error naming the path
  // instead of creating them.
  auto bad = mw::files::write_atomic(dir + "/missing/sub/x", std::string("y"));
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("missing"), std::string::npos);
  fs::remove_all(dir);
}

TEST(Preferences, PersistAcrossInstancesAndSurviveACorruptFile) {
  auto dir = temp_dir("prefs");
  std::string path = dir + "/preferences.json";
  {
    // The block ends this instance before the file is opened again. No save is called, so the
    // setters or the destructor must have stored the values.
    mw::Preferences p(path);
    p.set_int("SeatBelt", 1);
    p.set_string("name", "snow");
  }
  mw::Preferences again(path);
  EXPECT_EQ(again.get_int("SeatBelt"), 1);
  EXPECT_EQ(again.get_string("name"), "snow");
  EXPECT_EQ(again.get_int("missing", 7), 7);

  ASSERT_TRUE(mw::files::write_atomic(path, std::string("{not json")).ok());
  // Text that does not parse counts as no preferences at all; construction still succeeds and the
  // old keys are gone.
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
  // The scheme is matched without regard to case, an address needs something after it, and one
  // with a space and a shell command behind it is refused.
  const Case cases[] = {
      {"https://example.org/store?id=1", true}, {"HTTP://example.org", true},
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
      {"https://a.org/x; rm -rf ~", false},    {"https://", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(app.open_url(c.url).ok(), c.ok) << c.url;
  // The opener saw just the two accepted addresses, in order and with their spelling unchanged, so
  // a refused one never reaches it.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store?id=1", "HTTP://example.org"}));
  EXPECT_EQ(app.persistent_data_path(), dir);
  // A level above the top one is clamped, so 9 becomes 5.
  app.set_quality_level(9);
  EXPECT_EQ(app.quality_level(), 5);
  fs::remove_all(dir);
}

TEST(Input, KeysGoDownAndUpForOneFrameOnly) {
  mw::InputState in;
  in.set_key(mw::Key::Escape, true);
  in.add_axis("Mouse ScrollWheel", 0.5f);
  EXPECT_TRUE(in.get_key_down(mw::kBackKey));
  EXPECT_TRUE(in.get_key(mw::kBackKey));
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.5f);
  in.set_button("Horn", true);
  in.set_pad_button(mw::PadButton::A, true);
  EXPECT_TRUE(in.get_button_down("Horn") && in.pad_button_down(mw::PadButton::A));
  // Ending the frame clears the down and up marks but keeps what is held, which is why Horn still
  // reads as pressed without having just gone down.
  in.end_frame();
  EXPECT_TRUE(in.get_button("Horn") && !in.get_button_down("Horn"));
  EXPECT_TRUE(in.pad_button(mw::PadButton::A) && !in.pad_button_down(mw::PadButton::A));
  in.set_button("Horn", false);
  EXPECT_TRUE(in.get_button_up("Horn"));
  EXPECT_FALSE(in.get_key_down(mw::kBackKey)) << "held, but it went down last frame";
  EXPECT_TRUE(in.get_key(mw::kBackKey));
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), 0.0f) << "scroll is per frame";
  in.set_key(mw::Key::Escape, false);
  EXPECT_TRUE(in.get_key_up(mw::kBackKey));

  in.touches().push_back({1, {10, 10}, {}, mw::TouchPhase::Ended});
  in.end_frame();
  EXPECT_TRUE(in.touches().empty()) << "ended touches are dropped at the next frame";
}

// Each controller is its own pad; driving and menus read them folded into one.
TEST(Input, PadsKeepTheirOwnStateAndFoldIntoOne) {
  mw::InputState in;
  in.set_pad_axis(mw::PadAxis::LeftX, 0.5f);  // no pad announced: the first one appears
  ASSERT_EQ(in.pads().size(), 1u);
  EXPECT_EQ(in.pads()[0].name, "game controller");
  const int second = in.connect_pad("Second");
  const int third = in.connect_pad("Third", 7);
  const int clash = in.connect_pad("Clash", 7);
  // The first pad took number 1, so the second gets 2. Third asks for 7 and gets it; Clash asks
  // for 7 as well, finds it taken and falls back to the free number 3.
  EXPECT_EQ((std::vector<int>{second, third, clash}), (std::vector<int>{2, 7, 3}));
  in.disconnect_pad(clash);

  in.set_pad_axis(second, mw::PadAxis::LeftX, 0.75f);
  in.set_pad_axis(third, mw::PadAxis::LeftX, -0.5f);
  in.set_pad_axis(42, mw::PadAxis::LeftX, 1);  // not connected: nothing
  // The pads' axes are added: 0.5 + 0.75 - 0.5 = 0.75. With the third at +0.5 the sum is 1.75,
  // held to 1, while each pad keeps its own value.
  EXPECT_FLOAT_EQ(in.pad_axis(mw::PadAxis::LeftX), 0.75f);
  in.set_pad_axis(third, mw::PadAxis::LeftX, 0.5f);
  EXPECT_FLOAT_EQ(in.pad_axis(mw::PadAxis::LeftX), 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(in.find_pad(third)->axis(mw::PadAxis::LeftX), 0.5f);

  // A held by two pads: one press, one release, whichever pad lets go first.
  in.set_pad_button(second, mw::PadButton::A, true);
  in.set_pad_button(third, mw::PadButton::A, true);
  EXPECT_TRUE(in.pad_button_down(mw::PadButton::A));
  // This uses up the press, so a down mark seen later would have to be a new one.
  in.end_frame();
  in.set_pad_button(second, mw::PadButton::A, false);
  EXPECT_TRUE(in.pad_button(mw::PadButton::A));
  // Repeating the pressed state of a button already held must not count as another press.
  in.set_pad_button(third, mw::PadButton::A, true);
  EXPECT_FALSE(in.pad_button_down(mw::PadButton::A));
  EXPECT_TRUE(in.find_pad(third)->button(mw::PadButton::A) && !in.find_pad(second)->button(mw::PadButton::A));

  // Pulled out while pressing and steering: nothing stays held.
  in.disconnect_pad(third);
  EXPECT_FALSE(in.pad_button(mw::PadButton::A));
  EXPECT_FLOAT_EQ(in.pad_axis(mw::PadAxis::LeftX), 1.0f) << "0.5 and 0.75 are left";
  // Number 1 is the pad that appeared by itself when the first axis was set.
  in.disconnect_pad(1);
  in.disconnect_pad(second);
  EXPECT_TRUE(in.pads().empty());
  EXPECT_FLOAT_EQ(in.pad_axis(mw::PadAxis::LeftX), 0.0f);
  EXPECT_EQ(in.connect_pad("Again"), 1) << "numbers are free again once pulled out";
}

namespace {
struct FakeClipboard : mw::Clipboard {
  std::string text;
  // Switches the copy to failing, for the path where a clipboard is present but refuses the text.
  bool fail = false;
  mw::Status set_text(const std::string& t) override {
    if (fail) return mw::Error{"clipboard owner went away"};
    text = t;
    return {};
  }
};
}  // namespace

// The share call stands in for the phone's share sheet: the intent is kept whole, its message
// lands on the clipboard, and the notice says so for a moment of real time, even paused.
TEST(Share, RecordsTheIntentCopiesTheMessageAndNoticesIt) {
  mw::World world;
  mw::HeadlessRunner run(world, 0.1f);
  const mw::ShareIntent intent{mw::ShareIntent::kActionSend, "text/plain", "Korvane Games Studio",
                               "Free Download Marrowind Express https://example.org/app"};
  auto& notice = mw::Notice::of(world);

  EXPECT_FALSE(mw::share(world, intent).ok()) << "no clipboard: said so";
  EXPECT_FALSE(notice.visible(world.time().realtime_since_startup)) << "and no notice claims a copy";

  FakeClipboard clip;
  mw::Sharing::of(world).set_clipboard(&clip);
  // Stopping game time shows that the notice runs on real time: it still has to fade and end
  // below.
  world.set_time_scale(0);
  ASSERT_TRUE(mw::share(world, intent).ok());
  EXPECT_EQ(clip.text, intent.text);
  // The first share failed for want of a clipboard, yet its intent was recorded too, hence two.
  ASSERT_EQ(mw::Sharing::of(world).intents().size(), 2u);
  const auto& got = mw::Sharing::of(world).intents().back();
  EXPECT_EQ(got.action, "android.intent.action.SEND");
  EXPECT_EQ(got.type, "text/plain");
  EXPECT_EQ(got.subject, intent.subject);
  EXPECT_EQ(got.text, intent.text);
  EXPECT_EQ(notice.text(world.time().realtime_since_startup), "Copied to clipboard");
  run.frames(19);  // 1.9 s
  EXPECT_TRUE(notice.visible(world.time().realtime_since_startup));
  EXPECT_LT(notice.alpha(world.time().realtime_since_startup), 1.0f) << "fading at the end";
  // That makes 2.1 s since the copy, so the notice ends somewhere between 1.9 and 2.1 s.
  run.frames(2);
  EXPECT_FALSE(notice.visible(world.time().realtime_since_startup));

  clip.fail = true;
  EXPECT_FALSE(mw::share(world, intent).ok());
  // The earlier notice had already run out, so this shows that a failed copy raises no new one.
  EXPECT_FALSE(notice.visible(world.time().realtime_since_startup));
}

// A held line (a trouble that lasts) outlives passing ones: it shows again when they end, and
// only its own holder takes it away.
TEST(Notice, AHeldLineStaysUnderPassingOnesUntilItsHolderReleasesIt) {
  mw::Notice n;
  n.hold("save", "Progress is not being kept");
  n.hold("promo", "Promotions are not being kept");
  EXPECT_EQ(n.text(0), "Promotions are not being kept") << "the latest held line";
  EXPECT_EQ(n.alpha(100), 1.0f);
  // A passing line covers the held ones from the time given: shown at 0, it is still up at 1 and
  // over by 3.
  n.show("Copied to clipboard", 0);
  EXPECT_EQ(n.text(1), "Copied to clipboard");
  EXPECT_EQ(n.text(3), "Promotions are not being kept") << "back once the passing line is over";
  n.release("promo");
  EXPECT_EQ(n.text(3), "Progress is not being kept");
  // Releasing a key that is no longer held does nothing, and the line held under "save" stays.
  n.release("promo");
  EXPECT_TRUE(n.visible(3));
  n.release("save");
  EXPECT_FALSE(n.visible(3));
  EXPECT_EQ(n.text(3), "");
}
