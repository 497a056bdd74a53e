/*
 * Runs the adverts from SDK start-up to reward. Once initialised it requests an interstitial and a
 * rewarded advert; the other formats wait for a call. Formats the game creates itself go through
 * Request, formats the SDK hands over go through RequestLoaded, and both keep the advert in a Slot
 * whose flags steer replacing, showing and reloading. SDK callbacks are wrapped by on_main, which
 * moves them to the main thread and drops them if the manager is gone. An earned reward travels
 * from the relay through OnUserEarnedRewardEvent to OnUserEarnedReward, which runs the waiting
 * handlers.
 */
#include "monetisation/AdsManager.h"

#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/world_instance.h"

namespace {

constexpr std::string_view kTag = "ads";
void say(const std::string& line) { mw::log::info(kTag, line); }

// The %g format drops trailing zeros, so 10.0 gives "10" and 0.5 gives "0.5". With its six
// significant digits the result fits the buffer easily.
std::string amount_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void AdsManager::on_create() {
  // Worked out once, here; a later change of adMode does not alter testMode.
  testMode = adMode == AdMode::TestMode;
  game_object().dont_destroy_on_load();
  if (auto* first = of(world()); first && first != this) {
    game_object().destroy();  // the first manager keeps serving
    return;
  }
  game::claim(world(), *this);
  // OnUserEarnedReward compares against this id, so on_create has to run on the main thread.
  main_thread_ = std::this_thread::get_id();
}

void AdsManager::on_enable() {
  // Once, however often the object is shown again: a second listener would be harmless (the
  // list is empty when it runs) but is noise.
  if (listening_) return;
  listening_ = true;
  // The listener holds a weak pointer, so it neither keeps the manager alive nor calls into one
  // that has been destroyed.
  std::weak_ptr<mw::Component> weak = weak_from_this();
  OnUserEarnedRewardEvent.add_listener([this, weak] {
    if (auto self = weak.lock(); self && !self->destroyed()) OnUserEarnedReward();
  });
  // The window coming back after being minimised is the application's resume.
  world().on_application_resumed.add(*this, [this] { OnApplicationPause(false); });
}

void AdsManager::on_destroy() {
  game::release(world(), *this);
}

mw::ads::AdNetwork* AdsManager::sdk() {
  // Found on first use and then kept. While the service is missing, each call looks again.
  if (!network_) network_ = world().service<mw::ads::AdNetwork>();
  return network_;
}

// The callback's argument types are given by the caller and F is deduced; on_main<> makes a
// callback without arguments. The definition can live in this file because the template is private
// and used only here.
template <typename... Args, typename F>
std::function<void(const Args&...)> AdsManager::on_main(F work) {
  // The SDK pointer is taken now, while the wrapper is made. If it is null, the finished callback
  // does nothing.
  return [net = sdk(), weak = weak_from_this(), work = std::move(work)](const Args&... args) {
    if (!net) return;
    // The arguments are copied into the queued job, because the references the SDK passed may no
    // longer be valid when it runs.
    net->run_on_main_thread([weak, work, args...] {
      // Both tests are needed: lock fails once the object is freed, and destroyed() catches a
      // component already destroyed but still referenced. The work may therefore capture a plain
      // this.
      if (auto self = weak.lock(); self && !self->destroyed()) work(args...);
    });
  };
}

void AdsManager::start() {
  auto* net = sdk();
  if (!net) {
    mw::log::error(kTag, "no advertising SDK in this world; adverts are off");
    return;
  }
  net->set_ios_app_pause_on_background(true);
  mw::ads::RequestConfiguration config;
  config.tag_for_child_directed_treatment = mw::ads::ChildDirectedTreatment::Unspecified;
  config.test_device_ids = {mw::ads::kSimulatorDeviceId, testDeviceId};
  // The configuration is set before initialize, so it is in place when the first requests go out.
  net->set_request_configuration(config);
  net->initialize(on_main<mw::ads::InitializationStatus>(
      [this](const mw::ads::InitializationStatus& s) { HandleInitCompleteAction(s); }));
}

// isAdapterReady ends as the state of the last adapter in the map: each adapter clears it first.
void AdsManager::HandleInitCompleteAction(const mw::ads::InitializationStatus& initstatus) {
  // With no adapters in the map the loop does not run and isAdapterReady keeps its value.
  for (const auto& [name, status] : initstatus.adapters) {
    isAdapterReady = false;
    if (status.state == mw::ads::AdapterState::NotReady) say("Adapter: " + name + " not ready.");
    if (status.state == mw::ads::AdapterState::Ready) {
      say("Adapter: " + name + " is initialized.");
      isAdapterReady = true;
    }
  }
  // The first two adverts are requested whatever state the adapters reported.
  on_main<>([this] {
    say("Initialization complete");
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
  })();
}

void AdsManager::HandleMediationTestSuiteDismissed() {
  say("HandleMediationTestSuiteDismissed event received");
}

mw::ads::AdRequest AdsManager::CreateAdRequest() const { return mw::ads::AdRequest{{adRequestKeyword}}; }

void AdsManager::OnApplicationPause(bool pauseStatus) {
  // Only the return to the foreground acts; going to the background does nothing here.
  if (!pauseStatus) ShowAppOpenAd();
}

// ---------------------------------------------------------------- banner, interstitial, rewarded

mw::ads::AdEvents AdsManager::relays(bool with_reward) {
  mw::ads::AdEvents ev;
  ev.loaded = on_main<>([this] { OnAdLoadedEvent.invoke(); });
  ev.failed_to_load = on_main<mw::ads::AdError>([this](const mw::ads::AdError&) { OnAdFailedToLoadEvent.invoke(); });
  ev.opening = on_main<>([this] { OnAdOpeningEvent.invoke(); });
  ev.closed = on_main<>([this] { OnAdClosedEvent.invoke(); });
  // Without a reward, failed_to_show and earned_reward stay unset, so banners and interstitials
  // never raise those two events.
  if (with_reward) {
    ev.failed_to_show = on_main<mw::ads::AdError>([this](const mw::ads::AdError&) { OnAdFailedToShowEvent.invoke(); });
    ev.earned_reward = on_main<mw::ads::Reward>([this](const mw::ads::Reward&) { OnUserEarnedRewardEvent.invoke(); });
  }
  return ev;
}

// ---------------------------------------------------------------- slots

void AdsManager::Request(Slot& slot, const std::function<std::shared_ptr<mw::ads::Ad>(mw::ads::AdNetwork&)>& make,
                         mw::ads::AdEvents events) {
  say(slot.requesting);
  auto* net = sdk();
  if (!net) return;
  // Replaced, not destroyed, where the one on screen must go on to its reward.
  if (slot.destroyOnReplace && slot.ad) slot.ad->destroy();
  slot.ad = make(*net);
  // The events are attached before load, so an early loaded or failed answer is not missed.
  slot.ad->set_events(std::move(events));
  slot.ad->load(CreateAdRequest());
}

void AdsManager::RequestLoaded(Slot& slot, const char* name, const char* loaded,
                               const std::function<void(mw::ads::AdNetwork&, mw::ads::LoadCallback)>& load,
                               void (AdsManager::*subscribe)(const std::shared_ptr<mw::ads::Ad>&)) {
  say(slot.requesting);
  auto* net = sdk();
  if (!net) return;
  using Ad = std::shared_ptr<mw::ads::Ad>;
  using Err = std::optional<mw::ads::AdError>;
  // The callback runs after this method has returned. The slot reference stays good because the
  // slots are members and on_main checks the manager first; name and loaded are kept as bare
  // pointers, so pass string literals.
  auto done = [this, &slot, name, loaded, subscribe](const Ad& ad, const Err& error) {
    // A failed load leaves the slot as it was, so an advert loaded earlier can still be shown.
    // Request differs: it replaces the old advert before the new one has loaded.
    if (error || !ad) {
      say(std::string(name) + " load failed, error: " + (error ? error->message : std::string()));
      return;
    }
    slot.ad = ad;
    say(loaded);
    if (subscribe) (this->*subscribe)(ad);
  };
  load(*net, on_main<Ad, Err>(done));
}

void AdsManager::Show(Slot& slot, void (AdsManager::*reload)(), const char* reloadName) {
  // An empty slot is never shown, whatever showUnloaded says. A rewarded advert still loading is
  // shown, while an interstitial in that state only logs notReady.
  if (slot.ad && (slot.showUnloaded || slot.ad->is_loaded()))
    slot.ad->show();
  else
    say(slot.notReady);
  // Runs after a failed attempt too. With reloadAfterShow at 2 the request follows two seconds
  // later; at -1, or with no reload method, nothing is scheduled.
  if (reload && slot.reloadAfterShow >= 0) invoke(reload, slot.reloadAfterShow, reloadName);
}

// ---------------------------------------------------------------- banner, interstitial, rewarded

void AdsManager::RequestBannerAd() {
  Request(banner, [this](mw::ads::AdNetwork& net) {
    return net.create_banner(androidBannerId, mw::ads::AdSize::banner(), mw::ads::AdPosition::TopRight);
  }, relays(false));
}

void AdsManager::DestroyBannerAd() {
  if (bannerView) bannerView->destroy();
}

void AdsManager::RequestAndLoadInterstitialAd() {
  Request(interstitial, [this](mw::ads::AdNetwork& net) { return net.create_interstitial(androidInterstitialId); },
          relays(false));
}

// The only reload of interstitials: 2 s after every show attempt, loaded or not.
void AdsManager::ShowInterstitialAd() {
  Show(interstitial, &AdsManager::RequestAndLoadInterstitialAd, "RequestAndLoadInterstitialAd");
}

void AdsManager::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->destroy();
}

void AdsManager::RequestAndLoadRewardedAd() {
  Request(rewarded, [this](mw::ads::AdNetwork& net) { return net.create_rewarded(androidRewardVideoId); }, relays(true));
}

// Loaded or not: the SDK answers an unloaded one with failed-to-show.
void AdsManager::ShowRewardedAd() { Show(rewarded, &AdsManager::RequestAndLoadRewardedAd, "RequestAndLoadRewardedAd"); }

// Reward handlers change and save the player record: they run on the main thread only, in the
// order they were added, and the list is emptied.
void AdsManager::OnUserEarnedReward() {
  if (std::this_thread::get_id() != main_thread_) {
    // Called straight from the SDK's thread (a designer binding): try again on the main thread.
    std::weak_ptr<mw::Component> weak = weak_from_this();
    // The posted call passes the thread test above and goes on to the handlers, provided the
    // manager still exists.
    world().executor().post([this, weak] {
      if (auto self = weak.lock(); self && !self->destroyed()) OnUserEarnedReward();
    });
    return;
  }
  rewardedSuccess.run_and_clear();
}

// ---------------------------------------------------------------- rewarded interstitial

void AdsManager::RequestAndLoadRewardedInterstitialAd() {
  RequestLoaded(rewardedInterstitial, "RewardedInterstitialAd", "RewardedInterstitialAd loaded.",
                [this](mw::ads::AdNetwork& net, mw::ads::LoadCallback done) {
                  net.load_rewarded_interstitial(androidRewardInterstitialId, CreateAdRequest(), std::move(done));
                },
                &AdsManager::subscribe_rewarded_interstitial);
}

void AdsManager::subscribe_rewarded_interstitial(const std::shared_ptr<mw::ads::Ad>& ad) {
  // Drops the advert only if it is still the current one (a newer load keeps its own).
  auto drop = [this, weak_ad = std::weak_ptr<mw::ads::Ad>(ad)] {
    // If the advert is already freed, lock gives null, which cannot equal a newer advert in the
    // slot, so the newer one stays.
    if (rewardedInterstitialAd == weak_ad.lock()) rewardedInterstitialAd.reset();
  };
  mw::ads::AdEvents ev;
  ev.opening = on_main<>([] { say("Rewarded Interstitial presented."); });
  ev.closed = on_main<>([drop] {
    say("Rewarded Interstitial dismissed.");
    drop();
  });
  ev.failed_to_show = on_main<mw::ads::AdError>([drop](const mw::ads::AdError&) {
    say("Rewarded Interstitial failed to present.");
    drop();
  });
  ad->set_events(std::move(ev));
}

// Its reward is only logged: it grants nothing and leaves rewardedSuccess alone.
void AdsManager::ShowRewardedInterstitialAd() {
  if (rewardedInterstitialAd) {
    // Starts from a copy of the events set at load time, so the closed and failed handlers that
    // empty the slot are kept. A repeated call replaces the reward handler and does not add a
    // second.
    auto ev = rewardedInterstitialAd->events();
    ev.earned_reward =
        on_main<mw::ads::Reward>([](const mw::ads::Reward& r) { say("User Rewarded: " + amount_text(r.amount)); });
    rewardedInterstitialAd->set_events(std::move(ev));
  }
  Show(rewardedInterstitial, nullptr, nullptr);
}

// ---------------------------------------------------------------- app-open

void AdsManager::RequestAndLoadAppOpenAd() {
  RequestLoaded(appOpen, "AppOpenAd", "AppOpenAd loaded. Please background the app and return.",
                [this](mw::ads::AdNetwork& net, mw::ads::LoadCallback done) {
                  net.load_app_open(appOpenAdUnitId, mw::ads::ScreenOrientation::Portrait, CreateAdRequest(), std::move(done));
                },
                nullptr);
}

// Shown at most once, then destroyed; no reload.
void AdsManager::ShowAppOpenAd() {
  // Returning to the game while an app-open advert is on screen must not show it again.
  if (isShowingAppOpenAd || !appOpenAd) return;
  // The events are attached just before showing, since RequestAndLoadAppOpenAd passes no subscribe
  // method.
  subscribe_app_open(appOpenAd);
  appOpenAd->show();
}

void AdsManager::subscribe_app_open(const std::shared_ptr<mw::ads::Ad>& ad) {
  // Shared by closing and failing to show. It destroys the advert that was shown but empties the
  // slot only if that advert is still in it, so one loaded meanwhile is kept for the next return.
  auto finish = [this, weak_ad = std::weak_ptr<mw::ads::Ad>(ad)] {
    auto shown = weak_ad.lock();
    if (shown) shown->destroy();
    if (appOpenAd == shown) appOpenAd.reset();
  };
  mw::ads::AdEvents ev;
  ev.closed = on_main<>([this, finish] {
    isShowingAppOpenAd = false;
    say("AppOpenAd dismissed.");
    finish();
  });
  ev.failed_to_show = on_main<mw::ads::AdError>([this, finish](const mw::ads::AdError& e) {
    isShowingAppOpenAd = false;
    say("AppOpenAd present failed, error:" + e.message);
    finish();
  });
  ev.opening = on_main<>([this] {
    // The flag follows the SDK's opening event and not the call to show; closing or a failure
    // clears it.
    isShowingAppOpenAd = true;
    say("AppOpenAd presented.");
  });
  ev.impression = on_main<>([] { say("AppOpenAd recorded an impression."); });
  ev.paid = on_main<mw::ads::AdValue>([](const mw::ads::AdValue& v) {
    say("AppOpenAd received a paid event. (currency: " + v.currency_code + ", value: " + std::to_string(v.value));
  });
  ad->set_events(std::move(ev));
}

// ---------------------------------------------------------------- inspector

void AdsManager::OpenAdInspector() {
  say("Open Ad Inspector.");
  auto* net = sdk();
  if (!net) return;
  // An empty error means the inspector was opened and has been closed.
  net->open_ad_inspector(on_main<std::optional<mw::ads::AdError>>([](const std::optional<mw::ads::AdError>& error) {
    if (error)
      say("Ad Inspector failed to open, error: " + error->message);
    else
      say("Ad Inspector closed.");
  }));
}
