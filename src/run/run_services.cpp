/*
 * Routes ad and analytics calls to an installed hook or, where none is set, to the AdsManager or
 * AnalyticsScript singleton. Each call first asks whether the service is present and otherwise
 * does nothing or returns false, so callers need no check of their own. Hooks are chosen one by
 * one, so a partly filled set works alongside the real managers.
 */
#include "run/run_services.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"

namespace run_services {

namespace {
Ads g_ads;
Analytics g_analytics;
AdsManager* manager() { return AdsManager::instance; }
}  // namespace

Ads& ads() { return g_ads; }
Analytics& analytics() { return g_analytics; }
// Empties the hooks, so later calls go to the singletons again.
void reset() {
  g_ads = {};
  g_analytics = {};
}

bool ads_present() { return g_ads.present ? g_ads.present() : manager() != nullptr; }
bool ads_adapter_ready() {
  if (!ads_present()) return false;
  return g_ads.adapter_ready ? g_ads.adapter_ready() : manager()->isAdapterReady;
}
bool ads_have_banner() {
  if (!ads_present()) return false;
  return g_ads.has_banner ? g_ads.has_banner() : manager()->bannerView != nullptr;
}
void RequestBannerAd() {
  if (!ads_present()) return;
  // The manager is checked again because a present hook can answer yes while no manager exists.
  if (g_ads.request_banner) g_ads.request_banner();
  else if (manager()) manager()->RequestBannerAd();
}
void DestroyBannerAd() {
  if (!ads_present()) return;
  if (g_ads.destroy_banner) g_ads.destroy_banner();
  else if (manager()) manager()->DestroyBannerAd();
}
void ShowInterstitialAd() {
  if (!ads_present()) return;
  if (g_ads.show_interstitial) g_ads.show_interstitial();
  else if (manager()) manager()->ShowInterstitialAd();
}

bool analytics_present() { return g_analytics.present ? g_analytics.present() : AnalyticsScript::instance != nullptr; }
void AddEvent(const std::string& name, const Params& params) {
  if (!analytics_present()) return;
  if (g_analytics.add_event) g_analytics.add_event(name, params);
  else if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent(name, params);
}
void AddServiceEvent(const std::string& name) {
  if (!analytics_present()) return;
  if (g_analytics.add_service_event) g_analytics.add_service_event(name);
  else if (AnalyticsScript::instance) AnalyticsScript::instance->AddServiceEvent(name);
}

}  // namespace run_services
