#pragma once
// What the menu screens need from services that live elsewhere: the analytics events, the
// rewarded video, the player record and the engine's settings (sound, quality, control kind).
// Kept in one place so that every screen reaches them the same way, and so that tests can
// stand in for the advertising and analytics services.
#include <functional>
#include <map>
#include <string>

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
void AddRewardHandler(mw::Component& owner, const std::string& name, std::function<void()> handler);
void RemoveRewardHandler(mw::Component& owner, const std::string& name);
void ShowRewardedAd();
bool IsAdapterReady();

// The player record of the store, or null (logged) when there is no store.
PlayerDataSerializeable* record(const char* who);
void SaveRecord();

// Engine settings the menus apply.
void ApplySound(mw::World& world, bool on);   // global volume 1.0 or 0.0
void ApplyQuality(bool high);                 // quality level 5 or 1
bool ApplyControl(mw::World& world, int index);  // false (logged) outside 0..3
void OpenAddress(const std::string& url);

// The maker's addresses the main menu opens (settings of the designer data).
struct Addresses {
  std::string videoChannel = "https://example.invalid/korvane/videos?sub_confirmation=1";
  std::string developerPage = "https://example.invalid/store/developer/korvane-games";
  std::string socialPage = "https://example.invalid/korvanegames";
  std::string privacyPolicy = "https://example.invalid/korvane/privacy";
};
Addresses& addresses();

}  // namespace menus
