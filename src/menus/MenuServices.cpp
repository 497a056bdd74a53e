#include "menus/MenuServices.h"

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"

namespace menus {
namespace {
constexpr std::string_view kTag = "menus";
}  // namespace

bool BackPressed(const mw::InputState& in) {
  return in.get_key_down(mw::kBackKey) || in.pad_button_down(mw::PadButton::B);
}

std::int32_t CareerSelection(mw::World& world, const PlayerDataSerializeable& r) {
  return Career::of(world).CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS ? r.currentSelectMountainLevel
                                                                                    : r.currentSelectLevel;
}

PlayerDataSerializeable* record(const mw::World& world, const char* who) {
  if (auto* store = PlayerDataController::of(world)) return &store->playerData;
  mw::log::warn(kTag, std::string(who) + ": no player data store");
  return nullptr;
}

void SaveRecord(const mw::World& world) {
  if (auto* store = PlayerDataController::of(world)) store->Save();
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
