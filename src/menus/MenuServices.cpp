#include "menus/MenuServices.h"

#include "monetisation/AnalyticsScript.h"

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "state/PlayerDataController.h"

namespace menus {
namespace {
constexpr std::string_view kTag = "menus";
MenuBackend* g_backend = nullptr;
}  // namespace

void set_backend(MenuBackend* b) { g_backend = b; }
MenuBackend* backend() { return g_backend; }

void AddEvent(const std::string& name, const Params& params) {
  if (g_backend)
    g_backend->AddEvent(name, params);
  else if (AnalyticsScript::instance)
    AnalyticsScript::instance->AddEvent(name, params);
}

void RemoveRewardHandler(mw::Component& owner, const std::string& name) {
  if (g_backend)
    g_backend->RemoveRewardHandler(owner, name);
  else if (AdsManager::instance)
    AdsManager::instance->rewardedSuccess.remove(owner, name);
}

void ShowRewardedAd() {
  if (g_backend)
    g_backend->ShowRewardedAd();
  else if (AdsManager::instance)
    AdsManager::instance->ShowRewardedAd();
  else
    mw::log::warn(kTag, "no advertising service: rewarded video not shown");
}

bool IsAdapterReady() {
  if (g_backend) return g_backend->IsAdapterReady();
  return AdsManager::instance && AdsManager::instance->isAdapterReady;
}

bool BackPressed(const mw::InputState& in) {
  return in.get_key_down(mw::kBackKey) || in.pad_button_down(mw::PadButton::B);
}

std::int32_t CareerSelection(const PlayerDataSerializeable& r) {
  return MConstants::CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS ? r.currentSelectMountainLevel
                                                                               : r.currentSelectLevel;
}

PlayerDataSerializeable* record(const char* who) {
  if (PlayerDataController::Instance) return &PlayerDataController::Instance->playerData;
  mw::log::warn(kTag, std::string(who) + ": no player data store");
  return nullptr;
}

void SaveRecord() {
  if (PlayerDataController::Instance) PlayerDataController::Instance->Save();
}

void ApplySound(mw::World& world, bool on) { mw::audio(world).set_global_volume(on ? 1.0f : 0.0f); }

void ApplyQuality(bool high) {
  if (auto* app = mw::Application::current()) app->set_quality_level(high ? 5 : 1);
}

void ApplyStoredQuality(bool high) {
  if (auto* app = mw::Application::current()) app->apply_stored_quality_level(high ? 5 : 1);
}

bool ApplyControl(mw::World& world, int index) {
  if (index < 0 || index > 3) {
    mw::log::warn(kTag, "control kind " + std::to_string(index) + " is outside 0..3; unchanged");
    return false;
  }
  mw::VehicleRegistry::of(world).set_mobile_control_kind(static_cast<mw::MobileControlKind>(index));
  return true;
}

void OpenAddress(const std::string& url) {
  auto* app = mw::Application::current();
  if (!app) return;
  if (auto st = app->open_url(url); !st) mw::log::warn(kTag, "address not opened: " + st.error());
}

}  // namespace menus
