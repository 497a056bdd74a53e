#pragma once
// What the menu screens need from the rest of the game besides adverts and analytics (those
// go through monetisation/Monetisation.h, the record's engine settings through
// state/record_settings.h): the player record, the back key and addresses.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

struct PlayerDataSerializeable;

namespace menus {

// The player record of the world's store, or null (logged) when there is no store.
PlayerDataSerializeable* record(const mw::World& world, const char* who);
// The level a run of the current career starts from: that career's own selection
// (currentSelectMountainLevel in the second career, else currentSelectLevel).
std::int32_t CareerSelection(mw::World& world, const PlayerDataSerializeable& r);
void SaveRecord(const mw::World& world);

// The back action went down this frame: Escape (the phone's back button) or the pad's B.
bool BackPressed(const mw::InputState& in);

// Opens an address with the application (logged when it cannot).
void OpenAddress(const std::string& url);

}  // namespace menus
