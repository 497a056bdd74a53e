/*
 * Routes the game's advert and analytics calls through one Seam, kept as a service of each world.
 * The free functions reach it through seam(), which on first use fills it with WorldAds and
 * WorldAnalytics. These two look up their component afresh on each call, so one that comes or goes
 * later is noticed. use() swaps in other implementations and use_own() puts the defaults back.
 */
#include "monetisation/Monetisation.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace monetisation {

namespace {

// The world's own components behind the seam.
class WorldAds : public Ads {
 public:
  explicit WorldAds(mw::World& world) : world_(world) {}
  bool present() const override { return manager() != nullptr; }
  bool adapter_ready() const override { return manager() && manager()->isAdapterReady; }
  bool has_banner() const override { return manager() && manager()->bannerView != nullptr; }
  void request_banner() override {
    if (auto* m = manager()) m->RequestBannerAd();
  }
  void destroy_banner() override {
    if (auto* m = manager()) m->DestroyBannerAd();
  }
  void show_interstitial() override {
    if (auto* m = manager()) m->ShowInterstitialAd();
  }
  void show_rewarded() override {
    if (auto* m = manager()) m->ShowRewardedAd();
    else mw::log::warn("menus", "no advertising service: rewarded video not shown");
  }
  void add_reward_handler(mw::Component& owner, const std::string& name, std::function<void()> handler) override {
    // With no manager the handler is dropped, not kept for a manager that appears later.
    if (auto* m = manager()) m->rewardedSuccess.add(owner, name, std::move(handler));
  }
  void remove_reward_handler(const mw::Component& owner, const std::string& name) override {
    if (auto* m = manager()) m->rewardedSuccess.remove(owner, name);
  }

 private:
  AdsManager* manager() const { return AdsManager::of(world_); }
  mw::World& world_;
};

class WorldAnalytics : public Analytics {
 public:
  explicit WorldAnalytics(mw::World& world) : world_(world) {}
  bool present() const override { return AnalyticsScript::of(world_) != nullptr; }
  void add_event(const std::string& name, const Params& params) override {
    if (auto* a = AnalyticsScript::of(world_)) a->AddEvent(name, params);
  }
  void add_service_event(const std::string& name) override {
    if (auto* a = AnalyticsScript::of(world_)) a->AddServiceEvent(name);
  }

 private:
  mw::World& world_;
};

struct Seam {
  std::shared_ptr<Ads> ads;
  std::shared_ptr<Analytics> analytics;
};

Seam& seam(mw::World& world) {
  auto* s = world.service<Seam>();
  if (!s) {
    // The empty Seam is registered before use_own() runs, because use_own() calls seam() again.
    // That second call finds the service and returns; in the other order the two would call each
    // other without end.
    s = &world.add_service(std::make_shared<Seam>());
    use_own(world);
  }
  return *s;
}

}  // namespace

Ads& ads(mw::World& world) { return *seam(world).ads; }
Analytics& analytics(mw::World& world) { return *seam(world).analytics; }
void use(mw::World& world, std::shared_ptr<Ads> a, std::shared_ptr<Analytics> an) {
  // seam() has filled both halves by now, so on a fresh world use(world, recorder, nullptr) swaps
  // the adverts and leaves analytics on WorldAnalytics.
  if (a) seam(world).ads = std::move(a);
  if (an) seam(world).analytics = std::move(an);
}

// The old objects are freed here unless someone else holds them, so a reference from ads() or
// analytics() must not be kept across this call or use().
void use_own(mw::World& world) {
  Seam& s = seam(world);
  s.ads = std::make_shared<WorldAds>(world);
  s.analytics = std::make_shared<WorldAnalytics>(world);
}

bool ads_present(mw::World& world) { return ads(world).present(); }
bool ads_adapter_ready(mw::World& world) { return ads_present(world) && ads(world).adapter_ready(); }
bool ads_have_banner(mw::World& world) { return ads_present(world) && ads(world).has_banner(); }
void RequestBannerAd(mw::World& world) {
  if (ads_present(world)) ads(world).request_banner();
}
void DestroyBannerAd(mw::World& world) {
  if (ads_present(world)) ads(world).destroy_banner();
}
void ShowInterstitialAd(mw::World& world) {
  if (ads_present(world)) ads(world).show_interstitial();
}
// There is no presence test here, so that without a manager the call still reaches
// WorldAds::show_rewarded() and its warning is logged.
void ShowRewardedAd(mw::World& world) { ads(world).show_rewarded(); }
bool IsAdapterReady(mw::World& world) { return ads(world).adapter_ready(); }
void RemoveRewardHandler(mw::Component& owner, const std::string& name) {
  ads(owner.world()).remove_reward_handler(owner, name);
}

bool analytics_present(mw::World& world) { return analytics(world).present(); }
void AddEvent(mw::World& world, const std::string& name, const Params& params) {
  if (analytics_present(world)) analytics(world).add_event(name, params);
}
void AddServiceEvent(mw::World& world, const std::string& name) {
  if (analytics_present(world)) analytics(world).add_service_event(name);
}

}  // namespace monetisation
