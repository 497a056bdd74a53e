#pragma once
// What the menu screens need from the rest of the game besides adverts and analytics (those
// go through monetisation/Monetisation.h): the player record and the engine's settings (sound,
// quality, control kind).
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

// Engine settings the menus apply.
void ApplySound(mw::World& world, bool on);   // global volume 1.0 or 0.0
void ApplyQuality(bool high);                 // quality level 5 or 1
void ApplyStoredQuality(bool high);           // the same, unless the launch asked for a level
bool ApplyControl(mw::World& world, int index);  // false (logged) outside 0..3
void OpenAddress(const std::string& url);

}  // namespace menus
