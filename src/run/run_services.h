#pragma once
// What the run needs from the ad manager and the analytics component. The calls go to the
// world's AdsManager and AnalyticsScript (each does nothing when its component is absent); a
// test may put recorders in place of any of them through ads(world) and analytics(world).
#include <functional>
#include <map>
#include <string>

namespace mw {
class World;
}

namespace run_services {

using Params = std::map<std::string, std::string>;

struct Ads {
  std::function<bool()> present;        // the world has an AdsManager
  std::function<bool()> adapter_ready;  // its isAdapterReady flag
  std::function<bool()> has_banner;     // it currently holds a banner
  std::function<void()> request_banner, destroy_banner, show_interstitial;
};

struct Analytics {
  std::function<bool()> present;  // the world has an AnalyticsScript
  std::function<void(const std::string&, const Params&)> add_event;
  std::function<void(const std::string&)> add_service_event;
};

// The world's stand-ins (empty: the world's own components serve).
Ads& ads(mw::World& world);
Analytics& analytics(mw::World& world);

// Calls through the seams; each does nothing when the service or the call is missing.
bool ads_present(mw::World& world);
bool ads_adapter_ready(mw::World& world);
bool ads_have_banner(mw::World& world);
void RequestBannerAd(mw::World& world);
void DestroyBannerAd(mw::World& world);
void ShowInterstitialAd(mw::World& world);
bool analytics_present(mw::World& world);
void AddEvent(mw::World& world, const std::string& name, const Params& params = {});
void AddServiceEvent(mw::World& world, const std::string& name);

}  // namespace run_services
