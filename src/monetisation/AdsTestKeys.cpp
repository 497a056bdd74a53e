/*
 * Polls the function keys on each update and turns a press into a call on the world's ad manager,
 * doing nothing while there is none.
 */
#include "monetisation/AdsTestKeys.h"

#include "monetisation/AdsManager.h"
#include "platform/core/input.h"
#include "platform/core/log.h"

void AdsTestKeys::update() {
  AdsManager* ads = AdsManager::of(world());
  if (!ads) return;
  const mw::InputState& in = input();
  if (in.get_key_down(mw::Key::F5)) {
    banner_on_ = !banner_on_;
    banner_on_ ? ads->RequestBannerAd() : ads->DestroyBannerAd();
  }
  if (in.get_key_down(mw::Key::F6)) ads->ShowInterstitialAd();
  if (in.get_key_down(mw::Key::F7)) {
    // Added before the show so that the reward finds it waiting. Pressing F7 twice before a reward
    // still leaves one entry, as the list knows it by component and name.
    MW_REWARD_HANDLER(ads->rewardedSuccess, GrantTestReward);
    ads->ShowRewardedAd();
  }
  if (in.get_key_down(mw::Key::F8))
    ads->rewardedInterstitialAd ? ads->ShowRewardedInterstitialAd() : ads->RequestAndLoadRewardedInterstitialAd();
  if (in.get_key_down(mw::Key::F9)) ads->RequestAndLoadAppOpenAd();
  if (in.get_key_down(mw::Key::F10)) ads->OpenAdInspector();
}

void AdsTestKeys::GrantTestReward() {
  // The string must match the method name that MW_REWARD_HANDLER recorded, or nothing is removed.
  if (AdsManager::of(world())) AdsManager::of(world())->rewardedSuccess.remove(*this, "GrantTestReward");
  mw::log::info("ads", "Test reward granted");
}
