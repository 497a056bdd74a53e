// The advertisement manager against the local test network: start-up, the adapter map, every
// format's load / show / reload, the relays, and the reward dispatch with its decided faults.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads_fixture.h"
#include "run/hud/HudMenuManager.h"

namespace mw::test {
namespace {

using ads::AdapterState;
using ads::Format;

// A screen that offers a rewarded video: it queues its handler, then asks for the advert.
class Offer : public Component {
 public:
  // Counts the runs of GiveReward. The tests compare it with 0 or 1, so a reward paid twice or
  // paid for an advert closed early shows up here.
  int granted = 0;
  // Thread of the latest GiveReward, compared with the test's own thread. Until a reward arrives
  // it holds the id that stands for no thread, so an unpaid offer cannot pass that check.
  std::thread::id ran_on;
  void GiveReward() {
    // The handler takes itself off the list while the list is being run, so running the list has
    // to tolerate a removal from inside a handler.
    AdsManager::of(world())->rewardedSuccess.remove(*this, "GiveReward");
    ++granted;
    ran_on = std::this_thread::get_id();
  }
  // The handler has to be on the list before the advert can pay, or the reward would find nothing
  // to run. Nothing here takes it back if the advert is not ready or is closed early; it then
  // waits for a later reward.
  void ShowRewardedAdd() {
    MW_REWARD_HANDLER(AdsManager::of(world())->rewardedSuccess, GiveReward);
    AdsManager::of(world())->ShowRewardedAd();
  }
};

// The world owns the object, so the returned reference is good only until the object or its scene
// goes. Pass a parent kept across scene loads to make the offer outlive its scene.
Offer& offer(World& w, const std::string& name, GameObject* parent = nullptr) {
  return w.create_object(name, parent).add_component<Offer>();
}

// The manager does nothing until the first frame, which is why the flag can be read as false
// between make() and settle(). Of the five formats only two load unasked; the others wait for an
// explicit request.
TEST_F(AdsFixture, StartUpConfiguresInitialisesAndLoadsTheFirstInterstitialAndRewardedVideo) {
  auto s = quick_network();
  s.adapters = {{"First", AdapterState::Ready}, {"Second", AdapterState::NotReady}};
  auto& m = make(s);
  EXPECT_EQ(AdsManager::of(world), &m);
  EXPECT_TRUE(m.testMode);
  EXPECT_FALSE(m.isAdapterReady) << "false until initialisation completes";
  settle();
  // The order matters: the adapters are reported in map order, then completion is logged, and the
  // two loads follow it.
  EXPECT_EQ(lines, (std::vector<std::string>{"Adapter: First is initialized.", "Adapter: Second not ready.",
                                             "Initialization complete", "Requesting Interstitial Ad",
                                             "Requesting Rewarded Ad"}));
  EXPECT_TRUE(net->pauses_on_background());
  auto config = net->request_configuration();
  EXPECT_EQ(config.test_device_ids, (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF"}));
  EXPECT_EQ(config.tag_for_child_directed_treatment, ads::ChildDirectedTreatment::Unspecified);
  auto requests = net->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (auto& r : requests) EXPECT_EQ(r.keywords, std::vector<std::string>{"driving"}) << "a fresh request each load";
  ASSERT_TRUE(m.interstitialAd && m.rewardedAd);
  EXPECT_TRUE(m.interstitialAd->is_loaded());
  EXPECT_EQ(m.interstitialAd->unit_id(), "unit/interstitial");
  EXPECT_TRUE(m.rewardedAd->is_loaded());
}

// Every adapter in the map overwrites the flag, so the last one decides. With A ready and B not,
// it goes true and then false; with an empty map nothing writes it and the value from before
// stays.
TEST_F(AdsFixture, IsAdapterReadyFollowsTheLastAdapterOfTheMap) {
  struct Case {
    std::vector<ads::TestAdapter> adapters;
    bool before, after;
  } cases[] = {
      {{{"A", AdapterState::Ready}, {"B", AdapterState::NotReady}}, false, false},  // the first ready is forgotten
      {{{"A", AdapterState::NotReady}, {"B", AdapterState::Ready}}, false, true},
      {{{"A", AdapterState::Ready}}, false, true},
      {{}, false, false},  // an empty map keeps the previous value
      {{}, true, true},
  };
  for (auto& c : cases) {
    // A world of its own for each case, because a second manager in the same world would destroy
    // itself. The fixture's own world and network stay unused.
    World w;
    auto s = quick_network();
    s.adapters = c.adapters;
    auto n = std::make_shared<ads::TestAdNetwork>(s, w.executor());
    w.add_service<ads::AdNetwork>(n);
    auto& m = w.create_object("AdsManager").add_component<AdsManager>();
    // Set before the first frame, so that initialisation has not yet touched the flag and the
    // empty-map cases can show that it is kept.
    m.isAdapterReady = c.before;
    HeadlessRunner r(w);
    for (int i = 0; i < 4; ++i) n->wait_idle(), r.frame();
    EXPECT_EQ(m.isAdapterReady, c.after) << c.adapters.size() << " adapters, before " << c.before;
  }
}

// The first call puts the advert on screen. The second finds it no longer loaded and logs that,
// yet still schedules a reload, so two reloads fall due about two seconds later and the later one
// replaces what the earlier one made.
TEST_F(AdsFixture, TwoInterstitialRequestsInOneFrameShowOneAdAndScheduleTwoReloads) {
  auto& m = ready();
  auto first = m.interstitialAd;
  m.ShowInterstitialAd();
  m.ShowInterstitialAd();
  // One frame is enough to look at the screen while both reloads are still pending.
  settle(1);
  ASSERT_TRUE(net->screen().full);
  EXPECT_EQ(net->screen().full->format, Format::Interstitial);
  EXPECT_EQ(count("Interstitial ad is not ready yet"), 1) << "the second finds it showing, not loaded";
  EXPECT_EQ(count("Requesting Interstitial Ad"), 0);
  // Just past the two-second reload delay, so both scheduled loads have run and been answered.
  play(2.1f);
  EXPECT_EQ(count("Requesting Interstitial Ad"), 2);
  EXPECT_EQ(first->state(), ads::AdState::Destroyed) << "each reload destroys and recreates";
  EXPECT_NE(m.interstitialAd, first);
  EXPECT_TRUE(m.interstitialAd->is_loaded());
}

TEST_F(AdsFixture, ShowingWhatIsNotLoadedLogsAndStillSchedulesTheReload) {
  auto s = quick_network();
  // The formats are indexed by the enum's value. Without fill the interstitial's load is answered
  // with a failure, while the rewarded video still loads.
  s.formats[static_cast<int>(Format::Interstitial)].fill = false;
  auto& m = make(s);
  // No frame has run, so the call has to cope with a null rewardedAd. It logs, shows nothing and
  // leaves a delayed reload, which is_invoking finds by the method's name.
  m.ShowRewardedAd();  // before initialisation: no rewarded ad object yet
  EXPECT_EQ(count("Rewarded ad is not ready yet"), 1);
  EXPECT_TRUE(m.is_invoking("RequestAndLoadRewardedAd"));
  settle();
  m.ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet"), 1);
  EXPECT_TRUE(m.is_invoking("RequestAndLoadInterstitialAd"));
  EXPECT_FALSE(net->screen().full);
}

// Interstitial and banner get no fill, the rewarded video does. Start-up therefore gives one
// failure and one success, and the banner request adds the second failure.
TEST_F(AdsFixture, AFailedLoadFiresTheRelayOnceAndIsNotRetried) {
  auto s = quick_network();
  s.formats[static_cast<int>(Format::Interstitial)].fill = false;
  s.formats[static_cast<int>(Format::Banner)].fill = false;
  auto& m = make(s);
  int failed = 0, loaded = 0;
  m.OnAdFailedToLoadEvent.add_listener([&] { ++failed; });
  m.OnAdLoadedEvent.add_listener([&] { ++loaded; });
  settle();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(loaded, 1) << "the rewarded video loaded";
  m.RequestBannerAd();
  // Longer than the two-second delay used after a show, so a retry on that delay would appear as a
  // fourth request beside the interstitial, the rewarded video and the banner.
  play(3);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(net->requests().size(), 3u) << "no retries";
  EXPECT_FALSE(net->screen().banner);
}

TEST_F(AdsFixture, TheBannerShowsAtTheTopRightUntilDestroyedAndEachRequestReplacesIt) {
  auto& m = ready();
  m.RequestBannerAd();
  settle();
  EXPECT_EQ(lines, std::vector<std::string>{"Requesting Banner Ad"});
  // Held here so that the first banner's state can still be read after the field has moved on to
  // its replacement.
  auto first = m.bannerView;
  ASSERT_TRUE(net->screen().banner);
  auto r = *net->screen().banner;
  // The right edge meets the 1920-wide screen and the top edge is at 0, which together make the
  // top right corner whatever the banner's size.
  EXPECT_FLOAT_EQ(r.x + r.w, 1920);
  EXPECT_FLOAT_EQ(r.y, 0);
  m.RequestBannerAd();
  settle();
  EXPECT_EQ(first->state(), ads::AdState::Destroyed);
  EXPECT_TRUE(net->screen().banner);
  // No settle() follows: the banner has to leave the screen within the call itself.
  m.DestroyBannerAd();
  EXPECT_FALSE(net->screen().banner);
  EXPECT_NE(m.bannerView, nullptr) << "the field still refers to the destroyed banner";
}

TEST_F(AdsFixture, RelaysRunOnTheMainThreadInTheSdkOrder) {
  auto& m = ready();
  std::vector<std::string> seen;
  bool off_main = false;
  const auto main = std::this_thread::get_id();
  // Makes a listener that records its name and whether it ran off the main thread. The name is
  // captured by value because the parameter is gone by the time an advert calls the listener; the
  // rest are references to locals that outlive the adverts.
  auto note = [&](const char* what) {
    return [&, what] {
      seen.push_back(what);
      off_main |= std::this_thread::get_id() != main;
    };
  };
  m.OnAdOpeningEvent.add_listener(note("opening"));
  m.OnUserEarnedRewardEvent.add_listener(note("earned"));
  m.OnAdClosedEvent.add_listener(note("closed"));
  m.OnAdFailedToShowEvent.add_listener(note("failed to show"));
  m.ShowRewardedAd();
  settle();
  // Runs the half-second countdown out before closing, so the reward comes ahead of the close. The
  // reload is due two seconds after the show, so rewardedAd is still the watched advert on the
  // next line.
  watch_to_end();
  m.rewardedAd->show();  // shown already: the SDK refuses
  settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"opening", "earned", "closed", "failed to show"}));
  EXPECT_FALSE(off_main);
}

// ---------------------------------------------------------------- rewards

TEST_F(AdsFixture, ARewardRunsEveryWaitingHandlerOnTheMainThreadOnceAndEmptiesTheList) {
  // The list belongs to the manager, not to one advert. The wheel's handler survives its own
  // advert, and the reward of the cash offer's advert then runs both handlers and leaves the list
  // empty.
  ready();
  auto& wheel = offer(world, "WheelShop");
  auto& cash = offer(world, "MainMenu");
  wheel.ShowRewardedAdd();
  settle();
  net->close_top();  // closed early: nothing earned, the wheel handler waits
  settle();
  EXPECT_EQ(wheel.granted, 0);
  EXPECT_EQ(AdsManager::of(world)->rewardedSuccess.size(), 1u);
  // Without this wait no rewarded video would be loaded, and the second offer could only log that
  // it is not ready.
  play(2.1f);  // the reload 2 s after the show
  cash.ShowRewardedAdd();
  settle();
  watch_to_end();
  EXPECT_EQ(wheel.granted, 1) << "a handler left by an advert closed early runs with the next reward";
  EXPECT_EQ(cash.granted, 1);
  EXPECT_EQ(wheel.ran_on, std::this_thread::get_id());
  EXPECT_TRUE(AdsManager::of(world)->rewardedSuccess.empty());
}

TEST_F(AdsFixture, TappingAnOfferTwiceBeforeTheAdShowsPaysOneAdvertOnce) {
  ready();
  auto& cash = offer(world, "MainMenu");
  cash.ShowRewardedAdd();
  cash.ShowRewardedAdd();
  // A handler counts once per component and name, so the second tap adds nothing. With two entries
  // the one advert would pay twice.
  EXPECT_EQ(AdsManager::of(world)->rewardedSuccess.size(), 1u);
  settle();
  watch_to_end();
  EXPECT_EQ(cash.granted, 1);
}

TEST_F(AdsFixture, AHandlerWhoseComponentWasDestroyedIsDroppedNeverCalled) {
  ready();
  world.register_scene("UIScene", [](World&) {});
  world.register_scene("Alaska", [](World&) {});
  // Loaded before the offers are made, so that the first offer belongs to this scene and goes with
  // it.
  world.load_scene_now("UIScene");
  auto& gone = offer(world, "LevelSelection");
  // Under the root that is kept across scene loads, this offer and its handler survive the change
  // to the next scene.
  auto& kept = offer(world, "Garage", world.find("Persistent"));
  gone.ShowRewardedAdd();
  kept.ShowRewardedAdd();
  world.load_scene("Alaska");  // the menu scene and its offer go
  // The scene change happens during these frames. From here on the reference gone points at a
  // destroyed component and must not be used; the test reads only the list's size and the
  // surviving offer.
  settle();
  EXPECT_EQ(AdsManager::of(world)->rewardedSuccess.size(), 1u);
  watch_to_end();
  EXPECT_EQ(kept.granted, 1);
  EXPECT_TRUE(AdsManager::of(world)->rewardedSuccess.empty());
}

// The relay and the handler list are separate paths: the earned event still fires, but with no
// handler queued the reward reaches nobody.
TEST_F(AdsFixture, AnOfferWithoutAHandlerGrantsNothing) {
  auto& m = ready();
  int earned = 0;
  m.OnUserEarnedRewardEvent.add_listener([&] { ++earned; });
  m.ShowRewardedAd();  // as the customization menu asks
  settle();
  watch_to_end();
  EXPECT_EQ(earned, 1);
  EXPECT_TRUE(m.rewardedSuccess.empty());
}

TEST_F(AdsFixture, AnEarnedRewardReportedOnAnotherThreadRunsTheHandlersOnTheMainThread) {
  auto& m = ready();
  auto& cash = offer(world, "MainMenu");
  cash.ShowRewardedAdd();
  // Closed at once, before any countdown can run, so the only reward in this test is the one
  // reported by hand from the other thread.
  net->close_top();
  std::thread sdk([&] { m.OnUserEarnedReward(); });
  // Once the thread has been joined its call has returned, so the 0 below is not a matter of
  // timing: the handlers were handed over and wait for the next frame.
  sdk.join();
  EXPECT_EQ(cash.granted, 0) << "not on the SDK's thread";
  settle(1);
  EXPECT_EQ(cash.granted, 1);
  EXPECT_EQ(cash.ran_on, std::this_thread::get_id());
}

TEST_F(AdsFixture, ARewardedVideoClosedBeforeItsEndGrantsNothing) {
  ready();
  auto& cash = offer(world, "MainMenu");
  cash.ShowRewardedAdd();
  // play() also runs the six frames of settle(). At 60 frames a second that makes about 0.35 s of
  // the 0.5 s countdown, and the check on seconds_left guards this margin.
  play(0.25f);  // half of the countdown
  ASSERT_TRUE(net->screen().full);
  EXPECT_GT(net->screen().full->seconds_left, 0);
  net->close_top();
  // Far beyond what was left of the countdown, so a reward still pending after the close would
  // have arrived by now.
  play(1);
  EXPECT_EQ(cash.granted, 0);
  EXPECT_FALSE(net->screen().full);
}

// ---------------------------------------------------------------- the other formats

TEST_F(AdsFixture, ResumingShowsALoadedAppOpenAdOnceThenDestroysIt) {
  // An app-open advert is not among the start-up loads, so the first resume finds nothing to show.
  // After an explicit load the next resume shows it, and closing it clears both the field and the
  // showing flag.
  auto& m = ready();
  m.OnApplicationPause(false);
  settle();
  EXPECT_TRUE(lines.empty()) << "no app-open ad loaded: nothing";
  EXPECT_FALSE(net->screen().full);

  m.RequestAndLoadAppOpenAd();
  settle();
  EXPECT_EQ(lines, (std::vector<std::string>{"Requesting App Open Ad.",
                                             "AppOpenAd loaded. Please background the app and return."}));
  EXPECT_EQ(net->requests().back().keywords, std::vector<std::string>{"driving"});
  lines.clear();
  m.OnApplicationPause(true);  // going to the background shows nothing
  settle();
  EXPECT_FALSE(net->screen().full);
  // Goes through the world rather than calling the manager directly, which also proves that the
  // manager receives the world's resume notice.
  world.notify_resumed();  // the window back from being minimised
  settle();
  ASSERT_TRUE(net->screen().full);
  EXPECT_EQ(net->screen().full->format, Format::AppOpen);
  EXPECT_TRUE(m.isShowingAppOpenAd);
  // The field becomes null when the advert is dismissed, so this copy is what lets the test see
  // that the advert was destroyed too.
  auto shown = m.appOpenAd;
  net->close_top();
  settle();
  EXPECT_EQ(lines, (std::vector<std::string>{"AppOpenAd presented.", "AppOpenAd recorded an impression.",
                                             "AppOpenAd received a paid event. (currency: USD, value: 1500",
                                             "AppOpenAd dismissed."}));
  EXPECT_FALSE(m.isShowingAppOpenAd);
  EXPECT_EQ(m.appOpenAd, nullptr);
  EXPECT_EQ(shown->state(), ads::AdState::Destroyed);
  lines.clear();
  world.notify_resumed();
  settle();
  EXPECT_TRUE(lines.empty()) << "at most once, no reload";
}

// These two formats do not use the shared failure relay: both answers reach the log, while the
// counter stays at 0. A later show still has to cope with the failed load.
TEST_F(AdsFixture, AppOpenAndRewardedInterstitialLoadFailuresOnlyLog) {
  auto s = quick_network();
  s.formats[static_cast<int>(Format::AppOpen)].fill = false;
  s.formats[static_cast<int>(Format::RewardedInterstitial)].fill = false;
  auto& m = ready(s);
  int failed = 0;
  m.OnAdFailedToLoadEvent.add_listener([&] { ++failed; });
  m.RequestAndLoadAppOpenAd();
  m.RequestAndLoadRewardedInterstitialAd();
  settle();
  EXPECT_EQ(lines, (std::vector<std::string>{"Requesting App Open Ad.", "Requesting Rewarded Interstitial Ad",
                                             "AppOpenAd load failed, error: No fill.",
                                             "RewardedInterstitialAd load failed, error: No fill."}));
  EXPECT_EQ(failed, 0);
  m.ShowRewardedInterstitialAd();
  EXPECT_EQ(lines.back(), "Rewarded ad is not ready yet.");
}

// The waiting cash handler is the probe here. If this format ran the reward list, the handler
// would be paid and the list emptied; instead the reward of 10 is only logged.
TEST_F(AdsFixture, ARewardedInterstitialLogsItsRewardGrantsNothingAndIsDroppedAfterUse) {
  auto& m = ready();
  auto& cash = offer(world, "MainMenu");
  cash.ShowRewardedAdd();  // closed early: its handler waits, and must keep waiting
  net->close_top();
  settle();
  lines.clear();
  m.RequestAndLoadRewardedInterstitialAd();
  settle();
  ASSERT_NE(m.rewardedInterstitialAd, nullptr);
  m.ShowRewardedInterstitialAd();
  settle();
  ASSERT_TRUE(net->screen().full);
  EXPECT_EQ(net->screen().full->format, Format::RewardedInterstitial);
  watch_to_end();
  EXPECT_EQ(lines, (std::vector<std::string>{"Requesting Rewarded Interstitial Ad", "RewardedInterstitialAd loaded.",
                                             "Rewarded Interstitial presented.", "User Rewarded: 10",
                                             "Rewarded Interstitial dismissed."}));
  EXPECT_EQ(cash.granted, 0);
  EXPECT_EQ(m.rewardedSuccess.size(), 1u);
  EXPECT_EQ(m.rewardedInterstitialAd, nullptr);
  // Unlike the interstitial and the rewarded video, this format schedules no reload after a show.
  EXPECT_FALSE(m.is_invoking("RequestAndLoadRewardedInterstitialAd"));
}

TEST_F(AdsFixture, TheInspectorListsEachFormatAndLogsHowItClosed) {
  auto& m = ready();
  m.OpenAdInspector();
  // A copy of the screen, so the close button's rectangle stays available for the press below. The
  // rows follow the formats' order: row 0 is the banner, not requested yet, and row 1 the
  // interstitial loaded at start-up.
  auto shown = net->screen();
  ASSERT_TRUE(shown.inspector);
  ASSERT_EQ(shown.inspector_rows.size(), 5u);
  EXPECT_EQ(shown.inspector_rows[1], (std::pair<std::string, std::string>{"Interstitial", "loaded"}));
  EXPECT_EQ(shown.inspector_rows[0].second, "none");
  EXPECT_TRUE(net->press({960, 540})) << "a press elsewhere is swallowed";
  EXPECT_TRUE(net->screen().inspector);
  // Five units inside the button's corner, to be clear of its edge.
  net->press({shown.inspector_close.x + 5, shown.inspector_close.y + 5});
  settle();
  EXPECT_FALSE(net->screen().inspector);
  EXPECT_EQ(lines, (std::vector<std::string>{"Open Ad Inspector.", "Ad Inspector closed."}));

  net->change_settings([](ads::TestNetworkSettings& s) { s.inspector_error = "Inspector unavailable."; });
  lines.clear();
  m.OpenAdInspector();
  settle();
  EXPECT_EQ(lines, (std::vector<std::string>{"Open Ad Inspector.", "Ad Inspector failed to open, error: Inspector unavailable."}));
}

TEST_F(AdsFixture, ALaterManagerDestroysItselfAndTheFirstKeepsServing) {
  auto& first = ready();
  // The newcomer destroys itself while it is being added, so the returned reference is dropped on
  // purpose and must not be kept.
  world.create_object("AdsManager (scene)").add_component<AdsManager>();
  EXPECT_EQ(world.find_any("AdsManager (scene)"), nullptr) << "it removed its own object";
  EXPECT_EQ(AdsManager::of(world), &first);
  settle();
  EXPECT_TRUE(lines.empty()) << "the later one never initialised anything";
  first.HandleMediationTestSuiteDismissed();
  EXPECT_EQ(lines, std::vector<std::string>{"HandleMediationTestSuiteDismissed event received"});
}

TEST_F(AdsFixture, AManagerDestroyedWithAnswersInFlightIsNeverCalledBack) {
  auto s = quick_network();
  // The delay keeps the answer outstanding while the manager is destroyed a frame later.
  s.init_seconds = 0.05f;
  auto& m = make(s);
  run.frame();  // started: initialisation is on its way
  // The manager goes at once, as the next line shows, so m is dangling from here on. An answer
  // that comes later must find nobody to call, and the empty log confirms it.
  m.game_object().destroy();
  EXPECT_EQ(AdsManager::of(world), nullptr);
  net->wait_idle(1);
  settle();
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace mw::test

namespace mw::test {
namespace {

// The driving HUD asks for its interstitial only when the adapter map's last adapter is ready.
TEST_F(AdsFixture, TheHudShowsNoInterstitialWhenTheLastAdapterIsNotReady) {
  struct Case {
    std::vector<ads::TestAdapter> adapters;
    bool shown;
  } cases[] = {
      {{{"First", AdapterState::Ready}, {"Last", AdapterState::NotReady}}, false},
      {{{"First", AdapterState::NotReady}, {"Last", AdapterState::Ready}}, true},
  };
  // The interstitial has time to load in both cases, so the adapter flag alone decides whether the
  // HUD's call shows it.
  for (auto& c : cases) {
    World w;
    auto s = quick_network();
    s.adapters = c.adapters;
    auto n = std::make_shared<ads::TestAdNetwork>(s, w.executor());
    w.add_service<ads::AdNetwork>(n);
    w.create_object("AdsManager").add_component<AdsManager>();
    HeadlessRunner r(w);
    for (int i = 0; i < 6; ++i) n->wait_idle(), r.frame();
    GameObject& hud = w.create_object("HUD");
    // Has to come before the component is added, or the HUD would begin its own start-up.
    hud.set_active(false);  // only its advert call, not a whole run
    hud.add_component<HudMenuManager>().DisplayAds();
    EXPECT_EQ(n->screen().full.has_value(), c.shown) << c.adapters.back().name << " ready: " << c.shown;
  }
}

}  // namespace
}  // namespace mw::test

namespace mw::test {
namespace {

// Offers that queue their handler as a lambda count as one handler per component, as named ones.
TEST(RewardCallbackList, LambdaHandlersAreKeptOncePerComponentAndDroppedWithIt) {
  // The list is used here without a manager. The two lambdas of a count as one entry; b has one
  // lambda and one named handler, which makes three. Destroying b removes both of its entries, and
  // the run adds 1: not 2 for a's repeat, nor 10 for b's lambda.
  World w;
  auto& a = w.create_object("A").add_component<Offer>();
  auto& b = w.create_object("B").add_component<Offer>();
  RewardCallbackList list;
  int ran = 0;
  list.add(a, [&] { ++ran; });
  list.add(a, [&] { ++ran; });
  list.add(b, [&] { ran += 10; });
  list.add(b, &Offer::GiveReward, "GiveReward");
  EXPECT_EQ(list.size(), 3u);
  b.game_object().destroy();
  EXPECT_EQ(list.size(), 1u);
  list.run_and_clear();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace mw::test
