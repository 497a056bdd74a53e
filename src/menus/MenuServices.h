#pragma once
// What the menu screens need from services that live elsewhere: the analytics events, the
// rewarded video, the player record and the engine's settings (sound, quality, control kind).
// The calls go to AnalyticsScript.instance and AdsManager.instance (nothing happens while one
// is absent); a test may set a backend that stands in for both.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "monetisation/AdsManager.h"
#include "platform/core/component.h"

struct PlayerDataSerializeable;

namespace menus {

using Params = std::map<std::string, std::string>;

// The advertising and analytics side as the menus use it.
class MenuBackend {
 public:
  virtual ~MenuBackend() = default;
  virtual void AddEvent(const std::string& name, const Params& params) = 0;
  // A reward handler bound to its component: kept once per (owner, name), dropped with the owner.
  virtual void AddRewardHandler(mw::Component& owner, const std::string& name, std::function<void()> handler) = 0;
  virtual void RemoveRewardHandler(mw::Component& owner, const std::string& name) = 0;
  virtual void ShowRewardedAd() = 0;
  virtual bool IsAdapterReady() const = 0;
};

// The backend in use; null means "no services" (events dropped, no advert shown).
void set_backend(MenuBackend* backend);
MenuBackend* backend();

void AddEvent(const std::string& name, const Params& params = {});
// The operation `method` of `owner` waits for the next earned reward (once, however often it is
// added); use MW_MENU_REWARD(Method) inside a component.
template <typename T>
void AddRewardHandler(T& owner, void (T::*method)(), const std::string& name) {
  if (MenuBackend* b = backend())
    b->AddRewardHandler(owner, name, [&owner, method] { (owner.*method)(); });
  else if (AdsManager::instance)
    AdsManager::instance->rewardedSuccess.add(owner, method, name);
}
void RemoveRewardHandler(mw::Component& owner, const std::string& name);
void ShowRewardedAd();
bool IsAdapterReady();

// The player record of the store, or null (logged) when there is no store.
PlayerDataSerializeable* record(const char* who);
// The level a run of the current career starts from: that career's own selection
// (currentSelectMountainLevel in the second career, else currentSelectLevel).
std::int32_t CareerSelection(const PlayerDataSerializeable& r);
void SaveRecord();

#define MW_MENU_REWARD(method) \
  menus::AddRewardHandler(*this, &std::remove_pointer_t<decltype(this)>::method, #method)

// The back action went down this frame: Escape (the phone's back button) or the pad's B.
bool BackPressed(const mw::InputState& in);

// Engine settings the menus apply.
void ApplySound(mw::World& world, bool on);   // global volume 1.0 or 0.0
void ApplyQuality(bool high);                 // quality level 5 or 1
void ApplyStoredQuality(bool high);           // the same, unless the launch asked for a level
bool ApplyControl(mw::World& world, int index);  // false (logged) outside 0..3
void OpenAddress(const std::string& url);


}  // namespace menus
