/*
 * Gives the scene registry the names for the ad manager and the analytics component, together with
 * enum values, settings, events and operations. The strings are the link to scene files, so a C++
 * member can be renamed freely while its string stays the same, but a changed string no longer
 * matches the scenes that use it. Both enums are registered ahead of the AdsManager fields that
 * have those types; keep that order when adding another.
 */
#include "monetisation/components.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"

void register_monetisation_components(mw::ComponentRegistry& r) {
  r.add_enum<AdsManager::AdMode>({{"TestMode", AdsManager::AdMode::TestMode}, {"LiveMode", AdsManager::AdMode::LiveMode}});
  // The names match the enumerators letter for letter, including the lower-case start of
  // isUnLockLevel. A value added to the enum needs its own pair here to have a name.
  r.add_enum<RewardedVideoType>({{"None", RewardedVideoType::None},
                                 {"ForCashLevelSelect", RewardedVideoType::ForCashLevelSelect},
                                 {"ForCashMainMenu", RewardedVideoType::ForCashMainMenu},
                                 {"UnLockWheel", RewardedVideoType::UnLockWheel},
                                 {"UnLockPaint", RewardedVideoType::UnLockPaint},
                                 {"UnLockCamber", RewardedVideoType::UnLockCamber},
                                 {"UnLockSuspension", RewardedVideoType::UnLockSuspension},
                                 {"UnLockSmoke", RewardedVideoType::UnLockSmoke},
                                 {"UnLockHeadlight", RewardedVideoType::UnLockHeadlight},
                                 {"ForGrenade", RewardedVideoType::ForGrenade},
                                 {"CustomizeCash", RewardedVideoType::CustomizeCash},
                                 {"isUnLockLevel", RewardedVideoType::isUnLockLevel}});
  // Settings are registered as fields, the six relayed events as events and the parts a designer
  // may trigger as operations. Runtime state is left out: testMode is worked out from adMode in
  // on_create(), and the stored adverts, isAdapterReady and isShowingAppOpenAd change as the SDK
  // answers. OnUserEarnedReward is in the list, so it can be bound directly to an event, which is
  // why it checks the calling thread itself.
  r.add<AdsManager>("AdsManager")
      .field("_rewardedVideoType", &AdsManager::_rewardedVideoType)
      .field("adMode", &AdsManager::adMode)
      .field("androidBannerId", &AdsManager::androidBannerId)
      .field("androidInterstitialId", &AdsManager::androidInterstitialId)
      .field("androidRewardInterstitialId", &AdsManager::androidRewardInterstitialId)
      .field("androidRewardVideoId", &AdsManager::androidRewardVideoId)
      .field("iosBannerId", &AdsManager::iosBannerId)
      .field("iosInterstitialId", &AdsManager::iosInterstitialId)
      .field("iosRewardInterstitialId", &AdsManager::iosRewardInterstitialId)
      .field("iosRewardVideoId", &AdsManager::iosRewardVideoId)
      .field("testDeviceId", &AdsManager::testDeviceId)
      .field("adRequestKeyword", &AdsManager::adRequestKeyword)
      .field("appOpenAdUnitId", &AdsManager::appOpenAdUnitId)
      .event("OnAdLoadedEvent", &AdsManager::OnAdLoadedEvent)
      .event("OnAdFailedToLoadEvent", &AdsManager::OnAdFailedToLoadEvent)
      .event("OnAdOpeningEvent", &AdsManager::OnAdOpeningEvent)
      .event("OnAdFailedToShowEvent", &AdsManager::OnAdFailedToShowEvent)
      .event("OnUserEarnedRewardEvent", &AdsManager::OnUserEarnedRewardEvent)
      .event("OnAdClosedEvent", &AdsManager::OnAdClosedEvent)
      .op("RequestBannerAd", &AdsManager::RequestBannerAd)
      .op("DestroyBannerAd", &AdsManager::DestroyBannerAd)
      .op("RequestAndLoadInterstitialAd", &AdsManager::RequestAndLoadInterstitialAd)
      .op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .op("DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd)
      .op("RequestAndLoadRewardedAd", &AdsManager::RequestAndLoadRewardedAd)
      .op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
      .op("RequestAndLoadRewardedInterstitialAd", &AdsManager::RequestAndLoadRewardedInterstitialAd)
      .op("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd)
      .op("RequestAndLoadAppOpenAd", &AdsManager::RequestAndLoadAppOpenAd)
      .op("ShowAppOpenAd", &AdsManager::ShowAppOpenAd)
      .op("OpenAdInspector", &AdsManager::OpenAdInspector)
      .op("OnUserEarnedReward", &AdsManager::OnUserEarnedReward)
      .op("HandleMediationTestSuiteDismissed", &AdsManager::HandleMediationTestSuiteDismissed)
      .op("OnApplicationPause", &AdsManager::OnApplicationPause);
  // AddServiceEvent takes a single string and is the one operation offered by name. AddEvent is
  // overloaded and needs a map of parameters, so it is left to calls from code.
  r.add<AnalyticsScript>("AnalyticsScript").op("AddServiceEvent", &AnalyticsScript::AddServiceEvent);
}
