// The local test ad network on its own: its thread, its delays and fills, and what the player
// sees and presses.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/ads/test_network.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "platform/ui/script.h"

namespace mw::ads {
namespace {

// Loads and start-up answer without delay, so a test can call load() and then just wait_idle().
// The reward countdown keeps one second so that tests can act on both sides of it: 30 frames fall
// short of it, 70 go past it.
TestNetworkSettings instant() {
  TestNetworkSettings s;
  s.init_seconds = 0;
  for (auto& f : s.formats) f.load_seconds = 0;
  s.reward_seconds = 1;
  return s;
}

// Records which events arrived, and on which thread.
struct Events {
  // Guards `seen`, which the network's thread fills while the test's thread reads it.
  std::mutex m;
  std::vector<std::string> seen;
  std::atomic<bool> on_caller{false};
  // Taken when the struct is built, so an Events has to be made on the test's own thread for
  // `on_caller` to mean anything.
  std::thread::id caller = std::this_thread::get_id();
  // The handler keeps `this` and the bare pointer, so both must outlive it; the string literals
  // passed below do.
  std::function<void()> note(const char* what) {
    return [this, what] { add(what); };
  }
  void add(const std::string& what) {
    std::lock_guard lock(m);
    seen.push_back(what);
    // Once set it stays set, so one check at the end of a test covers all the events before it.
    if (std::this_thread::get_id() == caller) on_caller = true;
  }
  // Hands back a copy made under the lock, so a test can compare it while more events arrive.
  std::vector<std::string> get() {
    std::lock_guard lock(m);
    return seen;
  }
  // Details go into the recorded text, so comparing one list checks order and content together: a
  // reward of 10 "coins" becomes "earned 10 coins". The cast drops any fraction of the amount.
  AdEvents all() {
    AdEvents e;
    e.loaded = note("loaded");
    e.opening = note("opening");
    e.closed = note("closed");
    e.impression = note("impression");
    e.failed_to_load = [this](const AdError& err) { add("failed to load: " + err.message); };
    e.failed_to_show = [this](const AdError& err) { add("failed to show: " + err.message); };
    e.earned_reward = [this](const Reward& r) { add("earned " + std::to_string(static_cast<int>(r.amount)) + " " + r.type); };
    e.paid = [this](const AdValue& v) { add("paid " + v.currency_code); };
    return e;
  }
};

struct NetworkTest : ::testing::Test {
  World world;
  HeadlessRunner run{world};
  Events events;  // outlives the network's thread
  // Null until make() runs, so a test calls that before anything else.
  std::shared_ptr<TestAdNetwork> net;
  // The network works with the world's executor, and the installed input is what lets presses and
  // keys given to the world reach the adverts.
  void make(TestNetworkSettings s = instant()) {
    net = std::make_shared<TestAdNetwork>(std::move(s), world.executor());
    TestAdNetworkInput::install(world, net);
  }
  // Presses for one step, then lifts the button without stepping again: the world sees the release
  // in whatever frame the test runs next.
  void click(Vec2 p) {
    world.input().set_pointer(p);
    world.input().set_mouse_button(0, true);
    world.step(run.frame_time());
    world.input().set_mouse_button(0, false);
  }
  static Vec2 centre(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // Plays a script to its end, its prints into `printed`; the error that stopped it, or "".
  std::string script(const std::string& text) {
    // EXPECT does not stop the function, so a script that fails to parse must be replaced by an
    // empty list below rather than dereferenced.
    auto steps = parse_script(text);
    EXPECT_TRUE(steps.ok()) << text;
    ScriptRunner runner(world, steps.ok() ? *steps : std::vector<ScriptStep>{}, "ads.txt", {nullptr, &printed});
    // The cap of 600 frames keeps a script that never finishes from hanging the test.
    for (int i = 0; i < 600 && !runner.finished(); ++i) {
      // Each step acts before its frame; one that fails returns its error at once, and that frame
      // is not run.
      if (auto st = runner.before_frame(); !st) return st.error();
      run.frame();
    }
    return {};
  }
  // Gathers the prints of successive script() calls until a test clears it.
  std::ostringstream printed;
};

TEST_F(NetworkTest, CallbacksArriveOnTheNetworksOwnThreadAfterTheLoadDelay) {
  auto s = instant();
  s.formats[static_cast<int>(Format::Interstitial)].load_seconds = 0.3f;
  // One adapter is not ready, yet the count below is 2: the status lists adapters whatever their
  // state.
  s.adapters = {{"A", AdapterState::NotReady}, {"B", AdapterState::Ready}};
  make(s);
  // Starts at -1 so that an unanswered call differs from an empty list; atomic because the
  // callback runs on the network's thread.
  std::atomic<int> adapters{-1};
  net->initialize([&](const InitializationStatus& st) { adapters = static_cast<int>(st.adapters.size()); });
  auto ad = net->create_interstitial("unit");
  // Set before load(), since with short delays the answer could come before a later line ran.
  ad->set_events(events.all());
  ad->load({{"kw"}});
  EXPECT_EQ(ad->state(), AdState::Loading);
  // Shorter than the 0.3 s load delay but ample for the undelayed initialization, so exactly one
  // of the two has answered here.
  net->wait_idle(0.1);
  EXPECT_EQ(adapters, 2);
  EXPECT_TRUE(events.get().empty()) << "not before its delay";
  net->wait_idle(1);
  EXPECT_EQ(events.get(), std::vector<std::string>{"loaded"});
  EXPECT_FALSE(events.on_caller) << "delivered on the network's thread";
  EXPECT_TRUE(ad->is_loaded());
}

// Headless, delays count the world's seconds: an hour-long load answers after an hour of frames
// (paused or not) in a moment of wall time, within the frame it fell due, still on the network's
// thread; what was already waiting keeps the time it had left.
TEST_F(NetworkTest, OnTheWorldsClockDelaysCountGameSecondsAndAnswerInTheirFrame) {
  auto s = instant();
  s.init_seconds = 1;
  s.formats[static_cast<int>(Format::Interstitial)].load_seconds = 3600;
  make(s);
  std::atomic<bool> ready{false};
  net->initialize([&](const InitializationStatus&) { ready = true; });
  // Called after initialize(), so its one-second delay is already waiting when the clock changes.
  // The 0.5 s run leaves it unanswered; 0.6 s more makes 1.1 s and passes it.
  net->count_on_world_clock();
  EXPECT_TRUE(net->counts_on_world_clock());
  run.seconds(0.5);
  EXPECT_FALSE(ready);
  run.seconds(0.6);
  EXPECT_TRUE(ready) << "answered by the end of the frame it fell due in";

  auto ad = net->create_interstitial("unit");
  ad->set_events(events.all());
  ad->load({});
  world.set_time_scale(0);  // a paused game still loads adverts
  // With 60-second frames, 59 of them make 3540 s, short of the 3600 s load; two more make 3660 s
  // and pass it.
  run.set_frame_time(60);
  run.frames(59);
  EXPECT_TRUE(events.get().empty());
  run.frames(2);
  EXPECT_EQ(events.get(), std::vector<std::string>{"loaded"});
  EXPECT_FALSE(events.on_caller) << "delivered on the network's thread";
}

TEST_F(NetworkTest, FillFailuresAndDestroyedAdvertsAreAnsweredAsARealNetworkWould) {
  auto s = instant();
  s.formats[static_cast<int>(Format::Rewarded)].fill = false;
  make(s);
  auto r = net->create_rewarded("unit");
  r->set_events(events.all());
  r->load({});
  net->wait_idle();
  // Showing after a failed load gives an answer of its own, and the state remains Failed.
  r->show();
  net->wait_idle();
  EXPECT_EQ(events.get(), (std::vector<std::string>{"failed to load: No fill.", "failed to show: The ad is not ready."}));
  EXPECT_EQ(r->state(), AdState::Failed);

  auto gone = net->create_interstitial("unit");
  gone->set_events(events.all());
  // A small delay leaves time for destroy() to come between load() and its answer; with none,
  // "loaded" could arrive first. The wait of up to a second then outlasts the delay, and the list
  // must still hold just the two earlier entries.
  net->change_settings([](TestNetworkSettings& t) { t.formats[static_cast<int>(Format::Interstitial)].load_seconds = 0.05f; });
  gone->load({});
  gone->destroy();
  net->wait_idle(1);
  EXPECT_EQ(events.get().size(), 2u) << "a destroyed advert gets no answer";

  std::optional<AdError> error;
  // This format hands its advert to the callback instead of returning it, along with an error that
  // is empty on success.
  net->load_app_open("unit", ScreenOrientation::Portrait, {}, [&](std::shared_ptr<Ad> ad, std::optional<AdError> e) {
    error = e;
    EXPECT_NE(ad, nullptr);
  });
  net->wait_idle();
  EXPECT_FALSE(error);
}

TEST_F(NetworkTest, ARewardedVideoCountsDownGrantsAtItsEndAndTheCloseButtonEndsIt) {
  make();
  auto r = net->create_rewarded("unit");
  r->set_events(events.all());
  r->load({});
  net->wait_idle();
  r->show();
  // A copy of that moment: its close button's place is used again after the countdown has moved
  // on.
  auto shown = net->screen();
  ASSERT_TRUE(shown.full);
  EXPECT_TRUE(shown.full->rewarded);
  EXPECT_FLOAT_EQ(shown.full->seconds_left, 1);
  EXPECT_TRUE(net->captures({100, 900})) << "a full-screen advert takes every press";
  click({100, 900});
  EXPECT_TRUE(net->screen().full) << "only the close button closes it";
  // Takes the countdown past its one second. The reward is then earned but the advert stays up,
  // which is why "earned" comes before "closed" in the list.
  run.frames(70);
  EXPECT_TRUE(net->screen().full->reward_earned);
  click(centre(shown.close_button));
  EXPECT_FALSE(net->screen().full);
  net->wait_idle();
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "opening", "earned 10 coins", "closed"}));
  EXPECT_EQ(r->state(), AdState::Closed);
}

TEST_F(NetworkTest, ARewardedVideoClosedEarlyEarnsNothing) {
  make();
  auto r = net->create_rewarded("unit");
  r->set_events(events.all());
  r->load({});
  net->wait_idle();
  r->show();
  // Half-way through the countdown. The 60 frames after closing would have finished it had it gone
  // on, so the missing "earned" shows that closing ended it.
  run.frames(30);
  click(centre(TestAdNetwork::kCloseRect));
  run.frames(60);
  net->wait_idle();
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(NetworkTest, TheBannerSitsTopRightAndTakesOnlyPressesOnIt) {
  make();
  auto b = net->create_banner("unit", AdSize::banner(), AdPosition::TopRight);
  b->set_events(events.all());
  b->load({});
  net->wait_idle();
  // Kept as a copy so that the banner's old place can still be tested once it is destroyed.
  auto s = net->screen();
  ASSERT_TRUE(s.banner);
  EXPECT_FALSE(net->captures({100, 900}));
  EXPECT_TRUE(net->captures(centre(*s.banner)));
  click(centre(*s.banner));
  net->wait_idle();
  // One press on a banner reports both an opening and a closing, though nothing covers the screen.
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  b->destroy();
  EXPECT_FALSE(net->screen().banner);
  EXPECT_FALSE(net->captures(centre(*s.banner)));
}

// On an ultra-wide screen the banner and the close button stay in the top-right corner.
TEST_F(NetworkTest, TheBannerAndCloseButtonKeepToTheCornerOfAWideScreen) {
  make();
  net->set_screen({2520, 1080});
  auto b = net->create_banner("unit", AdSize::banner(), AdPosition::TopRight);
  b->load({});
  net->wait_idle();
  const auto s = net->screen();
  ASSERT_TRUE(s.banner);
  // The banner's right edge touches the screen's, while the close button stops 20 units short of
  // it, at 2500.
  EXPECT_FLOAT_EQ(s.banner->x + s.banner->w, 2520);
  EXPECT_FLOAT_EQ(s.close_button.x + s.close_button.w, 2520 - 20);
  EXPECT_TRUE(net->captures(centre(*s.banner)));
  // The constant is the place for a 16:9 screen, 1920 wide at this height, so it lies 600 units
  // left of the real corner.
  EXPECT_FALSE(net->captures(centre(TestAdNetwork::kBannerRect))) << "the 16:9 corner is mid-screen here";
}

TEST_F(NetworkTest, OneFullScreenAdvertAtATimeAndTheInspectorListsEveryFormat) {
  make();
  auto a = net->create_interstitial("one"), b = net->create_interstitial("two");
  // Events are attached to the second advert alone, so the list below leaves out what happens to
  // the first.
  b->set_events(events.all());
  a->load({});
  b->load({});
  net->wait_idle();
  a->show();
  b->show();
  net->wait_idle();
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "failed to show: Another ad is being shown."}));
  EXPECT_EQ(net->screen().full->unit_id, "one");
  a->destroy();
  EXPECT_TRUE(net->screen().full) << "a destroyed advert on screen stays until closed";
  // The result says whether there was something to close: the first call removes the advert, the
  // second finds nothing.
  EXPECT_TRUE(net->close_top());
  EXPECT_FALSE(net->close_top());

  // 0 means not called yet, 1 closed without an error, -1 closed with one.
  std::atomic<int> closed{0};
  net->open_ad_inspector([&](std::optional<AdError> e) { closed = e ? -1 : 1; });
  auto s = net->screen();
  ASSERT_TRUE(s.inspector);
  ASSERT_EQ(s.inspector_rows.size(), static_cast<std::size_t>(kFormatCount));
  // "two" is still loaded because its refused show() did not use it up, whereas "one" has been
  // shown and closed.
  EXPECT_EQ(s.inspector_rows[1].second, "loaded") << "the newest interstitial";
  click(centre(s.inspector_close));
  net->wait_idle();
  EXPECT_EQ(closed, 1);
}

// The back key (Escape, a pad's B) closes what covers the screen, the inspector first, as its
// close button does; the press goes no further. With nothing shown it passes on untouched.
TEST_F(NetworkTest, TheBackKeyClosesTheAdvertOnTopAndGoesNoFurther) {
  make();
  std::vector<std::string> seen;  // the back presses a later stage still sees
  struct Probe : Component {
    std::vector<std::string>* seen = nullptr;
    void update() override {
      if (input().get_key_down(kBackKey)) seen->push_back("escape");
      if (input().pad_button_down(PadButton::B)) seen->push_back("pad B");
    }
  };
  world.create_object("Probe").add_component<Probe>().seen = &seen;
  auto back = [&](bool pad) {
    if (pad) world.input().set_pad_button(PadButton::B, true);
    else world.input().set_key(kBackKey, true);
    // The key is held for one frame and up for the next, so a later call counts as a fresh press.
    run.frame();
    world.input().set_pad_button(PadButton::B, false);
    world.input().set_key(kBackKey, false);
    run.frame();
  };
  auto ad = net->create_interstitial("unit");
  ad->set_events(events.all());
  ad->load({});
  net->wait_idle();
  ad->show();
  // Opened over the advert, so two back presses are needed, one by key and one by pad, to clear
  // the screen.
  net->open_ad_inspector([](std::optional<AdError>) {});
  back(false);
  EXPECT_FALSE(net->screen().inspector);
  EXPECT_TRUE(net->screen().full) << "the inspector was on top";
  back(true);
  EXPECT_FALSE(net->screen().full);
  EXPECT_TRUE(seen.empty()) << "the closing presses went no further";
  back(false);
  EXPECT_EQ(seen, std::vector<std::string>{"escape"}) << "with no advert the key is the game's";
  net->wait_idle();
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(NetworkTest, PressesOnAnAdvertNeverReachTheUiUnderIt) {
  make();
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& under = world.create_object("Under", &canvas);
  // Stretched over the whole canvas, so a press anywhere would reach this button unless an advert
  // takes it.
  under.add_component<RectTransform>().stretch = true;
  int clicks = 0;
  under.add_component<Button>().on_click.add_listener([&] { ++clicks; });
  // click() lifts the button but runs no frame after that; this runs it, so the press is complete
  // before `clicks` is read.
  auto release = [&] {
    world.input().set_mouse_button(0, false);
    run.frame();
  };
  auto b = net->create_banner("unit", AdSize::banner(), AdPosition::TopRight);
  b->load({});
  net->wait_idle();
  click(centre(TestAdNetwork::kBannerRect));
  release();
  EXPECT_EQ(clicks, 0) << "the banner took it";
  click({200, 900});
  release();
  EXPECT_EQ(clicks, 1) << "beside the banner the UI works";

  auto ad = net->create_interstitial("unit");
  ad->load({});
  net->wait_idle();
  ad->show();
  // The same point that counted a click a moment ago, so the full-screen advert is what makes the
  // difference.
  click({200, 900});
  release();
  // The press that closes the advert must not fall through to the button beneath it either.
  click(centre(TestAdNetwork::kCloseRect));
  release();
  EXPECT_FALSE(net->screen().full);
  EXPECT_EQ(clicks, 1) << "nothing under the full-screen advert was pressed";
}

// A script meets the adverts as a player's taps do: the round X by the name adClose, refused
// while a rewarded advert counts down to its reward; "print ad" says what is on screen; a
// control under an advert cannot be tapped through it.
TEST_F(NetworkTest, ScriptsCloseAnAdvertByNameOnceItsRewardIsEarned) {
  make();
  // On the world's clock an undelayed load answers within a frame, so run.frame() takes the place
  // of wait_idle() in this test.
  net->count_on_world_clock();
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& play = world.create_object("Play", &canvas);
  play.add_component<RectTransform>().stretch = true;
  int clicks = 0;
  play.add_component<Button>().on_click.add_listener([&] { ++clicks; });
  auto r = net->create_rewarded("unit");
  r->set_events(events.all());
  r->load({});
  run.frame();

  EXPECT_NE(script("print ad\nprint shown adClose\ntap adClose").find("adClose\": no advert is shown"), std::string::npos);
  r->show();
  // The tap is the script's second line, hence the "ads.txt:2" in the error. The print before it
  // has already run and stays in `printed`.
  const std::string counting = script("print ad\ntap adClose");
  EXPECT_NE(counting.find("ads.txt:2: \"adClose\": the Rewarded video counts down to its reward (1 s left)"),
            std::string::npos)
      << counting;
  EXPECT_NE(script("tap Play").find("\"Play\" is covered by the advert"), std::string::npos);
  // The wait of 1.1 s outlasts the one-second countdown, so the same tap is now accepted, and Play
  // can be tapped once the advert is gone.
  EXPECT_EQ(script("wait 1.1s\nprint ad\nprint shown adClose\ntap adClose\nprint ad\ntap Play"), "");
  run.frame();
  // Joins the prints of all the runs so far, including those that ended in an error; the refused
  // tap on Play printed nothing.
  EXPECT_EQ(printed.str(),
            "ad: none\nshown adClose: false\n"
            "ad: Rewarded video, reward in 1 s\n"
            "ad: Rewarded video, reward earned\nshown adClose: true\nad: none\n");
  EXPECT_EQ(events.get(), (std::vector<std::string>{"loaded", "opening", "earned 10 coins", "closed"}));
  EXPECT_EQ(clicks, 1) << "only the tap once the advert had gone";

  printed.str("");
  auto i = net->create_interstitial("unit");
  i->load({});
  run.frame();
  i->show();
  // An interstitial has no reward to count down to, so it can be closed at once, without a wait.
  EXPECT_EQ(script("print ad\ntap adClose\nprint shown adClose"), "");
  EXPECT_EQ(printed.str(), "ad: Interstitial\nshown adClose: false\n");
}

}  // namespace
}  // namespace mw::ads
