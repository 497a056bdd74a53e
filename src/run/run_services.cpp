/*
 * Routes the run's ad and analytics calls to a replacement function where one is set, and
 * otherwise to the world's own component. Each call first passes the presence check, which can
 * itself be replaced. The replacements live in one Seams object per world, so setting one affects
 * that world alone.
 */
#include "run/run_services.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "state/world_instance.h"

namespace run_services {

namespace {
struct Seams {
  Ads ads;
  Analytics analytics;
};
Seams& seams(mw::World& world) { return game::per_world<Seams>(world); }
}  // namespace

Ads& ads(mw::World& world) { return seams(world).ads; }
Analytics& analytics(mw::World& world) { return seams(world).analytics; }

bool ads_present(mw::World& world) {
  auto& a = ads(world);
  // A replaced present decides alone, without looking for an AdsManager.
  return a.present ? a.present() : AdsManager::of(world) != nullptr;
}
bool ads_adapter_ready(mw::World& world) {
  if (!ads_present(world)) return false;
  auto& a = ads(world);
  return a.adapter_ready ? a.adapter_ready() : AdsManager::of(world)->isAdapterReady;
}
bool ads_have_banner(mw::World& world) {
  if (!ads_present(world)) return false;
  auto& a = ads(world);
  return a.has_banner ? a.has_banner() : AdsManager::of(world)->bannerView != nullptr;
}
void RequestBannerAd(mw::World& world) {
  if (!ads_present(world)) return;
  // The replacement goes first and the manager is not called as well. The manager is checked for
  // null again because a replaced present may report true in a world that has none.
  if (auto& a = ads(world); a.request_banner) a.request_banner();
  else if (auto* m = AdsManager::of(world)) m->RequestBannerAd();
}
void DestroyBannerAd(mw::World& world) {
  if (!ads_present(world)) return;
  if (auto& a = ads(world); a.destroy_banner) a.destroy_banner();
  else if (auto* m = AdsManager::of(world)) m->DestroyBannerAd();
}
void ShowInterstitialAd(mw::World& world) {
  if (!ads_present(world)) return;
  if (auto& a = ads(world); a.show_interstitial) a.show_interstitial();
  else if (auto* m = AdsManager::of(world)) m->ShowInterstitialAd();
}

bool analytics_present(mw::World& world) {
  auto& a = analytics(world);
  return a.present ? a.present() : AnalyticsScript::of(world) != nullptr;
}
void AddEvent(mw::World& world, const std::string& name, const Params& params) {
  // A present that returns false also silences a replaced add_event.
  if (!analytics_present(world)) return;
  if (auto& a = analytics(world); a.add_event) a.add_event(name, params);
  else if (auto* s = AnalyticsScript::of(world)) s->AddEvent(name, params);
}
void AddServiceEvent(mw::World& world, const std::string& name) {
  if (!analytics_present(world)) return;
  if (auto& a = analytics(world); a.add_service_event) a.add_service_event(name);
  else if (auto* s = AnalyticsScript::of(world)) s->AddServiceEvent(name);
}

}  // namespace run_services
