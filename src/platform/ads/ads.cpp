/*
 * Turns advert formats and states into short readable labels. The results are string literals, so
 * they stay valid for the whole run and must not be freed.
 */
#include "platform/ads/ads.h"

namespace mw::ads {

const char* format_name(Format f) {
  switch (f) {
    case Format::Banner: return "Banner";
    case Format::Interstitial: return "Interstitial";
    case Format::Rewarded: return "Rewarded video";
    case Format::RewardedInterstitial: return "Rewarded interstitial";
    case Format::AppOpen: return "App open";
  }
  // Reached only by a number cast to Format that matches no enumerator. Leaving out a default case
  // lets compilers warn when a new format has no label.
  return "?";
}

const char* state_name(AdState s) {
  switch (s) {
    case AdState::None: return "none";
    case AdState::Loading: return "loading";
    case AdState::Loaded: return "loaded";
    case AdState::Showing: return "showing";
    case AdState::Closed: return "closed";
    case AdState::Failed: return "failed";
    case AdState::Destroyed: return "destroyed";
  }
  return "?";
}

}  // namespace mw::ads
