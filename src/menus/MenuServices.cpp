/*
 * Small helpers that reach the world's player data store and the running application for the menu
 * screens. Either may be absent: record logs it and returns null, while SaveRecord and OpenAddress
 * then do nothing.
 */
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
  // Free roam falls into the second branch as well and gets currentSelectLevel.
  return Career::of(world).CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS ? r.currentSelectMountainLevel
                                                                                    : r.currentSelectLevel;
}

PlayerDataSerializeable* record(const mw::World& world, const char* who) {
  // The pointer leads into the store itself, so changes made through it are live at once but are
  // kept on disk only after SaveRecord.
  if (auto* store = PlayerDataController::of(world)) return &store->playerData;
  mw::log::warn(kTag, std::string(who) + ": no player data store");
  return nullptr;
}

void SaveRecord(const mw::World& world) {
  if (auto* store = PlayerDataController::of(world)) store->Save();
}

void OpenAddress(const std::string& url) {
  auto* app = mw::Application::current();
  if (!app) return;
  if (auto st = app->open_url(url); !st) mw::log::warn(kTag, "address not opened: " + st.error());
}

}  // namespace menus
