#include "run/run_services.h"

namespace run_services {

namespace {
Ads g_ads;
Analytics g_analytics;
}  // namespace

Ads& ads() { return g_ads; }
Analytics& analytics() { return g_analytics; }
void reset() {
  g_ads = {};
  g_analytics = {};
}

bool ads_present() { return g_ads.present && g_ads.present(); }
bool ads_adapter_ready() { return ads_present() && g_ads.adapter_ready && g_ads.adapter_ready(); }
bool ads_have_banner() { return ads_present() && g_ads.has_banner && g_ads.has_banner(); }
void RequestBannerAd() {
  if (ads_present() && g_ads.request_banner) g_ads.request_banner();
}
void DestroyBannerAd() {
  if (ads_present() && g_ads.destroy_banner) g_ads.destroy_banner();
}
void ShowInterstitialAd() {
  if (ads_present() && g_ads.show_interstitial) g_ads.show_interstitial();
}
bool analytics_present() { return g_analytics.present && g_analytics.present(); }
void AddEvent(const std::string& name, const Params& params) {
  if (analytics_present() && g_analytics.add_event) g_analytics.add_event(name, params);
}
void AddServiceEvent(const std::string& name) {
  if (analytics_present() && g_analytics.add_service_event) g_analytics.add_service_event(name);
}

}  // namespace run_services
