#pragma once
// What the run needs from the ad manager and the analytics component. The calls go to
// AdsManager.instance and AnalyticsScript.instance (each does nothing when its component is
// absent); a test may put recorders in place of any of them through ads() and analytics().
#include <functional>
#include <map>
#include <string>

namespace run_services {

using Params = std::map<std::string, std::string>;

struct Ads {
  std::function<bool()> present;        // AdsManager.instance exists
  std::function<bool()> adapter_ready;  // its isAdapterReady flag
  std::function<bool()> has_banner;     // it currently holds a banner
  std::function<void()> request_banner, destroy_banner, show_interstitial;
};

struct Analytics {
  std::function<bool()> present;  // AnalyticsScript.instance exists
  std::function<void(const std::string&, const Params&)> add_event;
  std::function<void(const std::string&)> add_service_event;
};

Ads& ads();
Analytics& analytics();
// Both seams back to empty (tests).
void reset();

// Calls through the seams; each does nothing when the service or the call is missing.
bool ads_present();
bool ads_adapter_ready();
bool ads_have_banner();
void RequestBannerAd();
void DestroyBannerAd();
void ShowInterstitialAd();
bool analytics_present();
void AddEvent(const std::string& name, const Params& params = {});
void AddServiceEvent(const std::string& name);

}  // namespace run_services
