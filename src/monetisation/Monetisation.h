#pragma once
// The game's one seam to its adverts and analytics. A world holds an Ads and an Analytics; by
// default they are the world's AdsManager and AnalyticsScript (each call does nothing while
// its component is absent), and a test gives the world one recorder in their place
// (tests/monetisation/recorder.h). Screens and the run call the functions below with their
// world; nothing else reaches the two components.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/component.h"

namespace mw {
class World;
}

namespace monetisation {

using Params = std::map<std::string, std::string>;

class Ads {
 public:
  virtual ~Ads() = default;
  virtual bool present() const = 0;  // an ad manager serves this world
  virtual bool adapter_ready() const = 0;
  virtual bool has_banner() const = 0;
  virtual void request_banner() = 0;
  virtual void destroy_banner() = 0;
  virtual void show_interstitial() = 0;
  virtual void show_rewarded() = 0;
  // A reward handler bound to its component: kept once per (owner, name), dropped with the owner.
  virtual void add_reward_handler(mw::Component& owner, const std::string& name, std::function<void()> handler) = 0;
  virtual void remove_reward_handler(const mw::Component& owner, const std::string& name) = 0;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual bool present() const = 0;  // an analytics component serves this world
  virtual void add_event(const std::string& name, const Params& params) = 0;
  virtual void add_service_event(const std::string& name) = 0;
};

// The world's two; made on first use over its own components.
Ads& ads(mw::World& world);
Analytics& analytics(mw::World& world);
// Puts stand-ins in place of either (null keeps what is there).
void use(mw::World& world, std::shared_ptr<Ads> ads, std::shared_ptr<Analytics> analytics);
// Back to the world's own components.
void use_own(mw::World& world);

// ---- the calls as the game makes them
bool ads_present(mw::World& world);
bool ads_adapter_ready(mw::World& world);
bool ads_have_banner(mw::World& world);
void RequestBannerAd(mw::World& world);
void DestroyBannerAd(mw::World& world);
void ShowInterstitialAd(mw::World& world);
void ShowRewardedAd(mw::World& world);
bool IsAdapterReady(mw::World& world);
bool analytics_present(mw::World& world);
void AddEvent(mw::World& world, const std::string& name, const Params& params = {});
void AddServiceEvent(mw::World& world, const std::string& name);

// The operation `method` of `owner` waits for the next earned reward (once, however often it is
// added); use MW_AD_REWARD(Method) inside a component.
template <typename T>
void AddRewardHandler(T& owner, void (T::*method)(), const std::string& name) {
  ads(owner.world()).add_reward_handler(owner, name, [&owner, method] { (owner.*method)(); });
}
void RemoveRewardHandler(mw::Component& owner, const std::string& name);

}  // namespace monetisation

#define MW_AD_REWARD(method) \
  monetisation::AddRewardHandler(*this, &std::remove_pointer_t<decltype(this)>::method, #method)
