#pragma once
// The game's one gateway to the advertising SDK: initialises it, keeps one advert per format,
// loads, shows, reloads and destroys them, relays the SDK's events to six designer-bindable
// events, and turns an earned reward into the reward handlers waiting in `rewardedSuccess`.
//
// The SDK calls back on its own thread. Every callback is handed to the SDK's main-thread
// executor before it touches this component, so the relays, the reward handlers (which change
// and save the player record), the logging and the stored adverts all live on the main thread.
#include <memory>
#include <string>
#include <thread>

#include "monetisation/RewardCallbackList.h"
#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/ui/widgets.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

class AdsManager : public mw::Component, public AdsManagerModes {
 public:
  // The world's one AdsManager (null while there is none).
  static AdsManager* of(const mw::World& w) { return game::the_one<AdsManager>(w); }

  RewardCallbackList rewardedSuccess;
  RewardedVideoType _rewardedVideoType = RewardedVideoType::None;
  AdMode adMode = AdMode::TestMode;
  bool testMode = false;
  std::string androidBannerId, androidInterstitialId, androidRewardInterstitialId, androidRewardVideoId;
  std::string iosBannerId, iosInterstitialId, iosRewardInterstitialId, iosRewardVideoId;  // not used
  // One slot per advert format: its current advert and how it is asked for, shown and reloaded
  // (AdsManager.cpp, "slots"). The fields below are the slots' adverts, under their usual names.
  struct Slot {
    const char* requesting;  // the log line of a request
    const char* notReady;    // the log line of a show with nothing to show
    bool destroyOnReplace;   // a new request destroys the advert it replaces
    bool showUnloaded;       // shown even before it loaded (the SDK answers failed-to-show)
    float reloadAfterShow;   // seconds after every show attempt; negative: never
    std::shared_ptr<mw::ads::Ad> ad;
  };
  Slot banner{"Requesting Banner Ad", "", true, false, -1, {}};
  Slot interstitial{"Requesting Interstitial Ad", "Interstitial ad is not ready yet", true, false, 2.0f, {}};
  Slot rewarded{"Requesting Rewarded Ad", "Rewarded ad is not ready yet", false, true, 2.0f, {}};
  Slot rewardedInterstitial{"Requesting Rewarded Interstitial Ad", "Rewarded ad is not ready yet.", false, true, -1, {}};
  Slot appOpen{"Requesting App Open Ad.", "", false, false, -1, {}};
  std::shared_ptr<mw::ads::Ad>& appOpenAd = appOpen.ad;
  std::shared_ptr<mw::ads::Ad>& bannerView = banner.ad;
  std::shared_ptr<mw::ads::Ad>& interstitialAd = interstitial.ad;
  std::shared_ptr<mw::ads::Ad>& rewardedAd = rewarded.ad;
  std::shared_ptr<mw::ads::Ad>& rewardedInterstitialAd = rewardedInterstitial.ad;
  bool isShowingAppOpenAd = false;
  mw::Event<> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent, OnUserEarnedRewardEvent,
      OnAdClosedEvent;
  bool isAdapterReady = false;
  // Settings: the test device's 16 hexadecimal digits, the one request keyword, the app-open unit.
  std::string testDeviceId, adRequestKeyword, appOpenAdUnitId;

  RewardedVideoType rewardedVideoType() const { return _rewardedVideoType; }
  void rewardedVideoType(RewardedVideoType v) { _rewardedVideoType = v; }

  void on_create() override;
  void on_enable() override;
  void start() override;
  void on_destroy() override;

  void RequestBannerAd();
  void DestroyBannerAd();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();
  void OpenAdInspector();
  void OnUserEarnedReward();
  void HandleInitCompleteAction(const mw::ads::InitializationStatus& initstatus);
  // The mediation test suite's dismissal (sender and arguments carry nothing the game reads).
  void HandleMediationTestSuiteDismissed();
  mw::ads::AdRequest CreateAdRequest() const;
  // The application went to the background (true) or came back (false).
  void OnApplicationPause(bool pauseStatus);

 private:
  mw::ads::AdNetwork* sdk();
  // A callback for the SDK's thread that runs `work` on the main thread, if this manager is
  // still alive by then.
  template <typename... Args, typename F>
  std::function<void(const Args&...)> on_main(F work);
  mw::ads::AdEvents relays(bool with_reward);
  // The slot's request: made by `make` (null without an SDK), given `events`, loaded.
  void Request(Slot& slot, const std::function<std::shared_ptr<mw::ads::Ad>(mw::ads::AdNetwork&)>& make,
               mw::ads::AdEvents events);
  // A format the SDK loads and hands over: kept in the slot once loaded, then `subscribe`d.
  void RequestLoaded(Slot& slot, const char* name, const char* loaded,
                     const std::function<void(mw::ads::AdNetwork&, mw::ads::LoadCallback)>& load,
                     void (AdsManager::*subscribe)(const std::shared_ptr<mw::ads::Ad>&));
  // Shows the slot's advert if it may be shown (else logs), then schedules its reload.
  void Show(Slot& slot, void (AdsManager::*reload)(), const char* reloadName);
  void subscribe_rewarded_interstitial(const std::shared_ptr<mw::ads::Ad>& ad);
  void subscribe_app_open(const std::shared_ptr<mw::ads::Ad>& ad);

  mw::ads::AdNetwork* network_ = nullptr;
  std::thread::id main_thread_;
  bool listening_ = false;
};
