#pragma once
// The objects that live for the whole application: the player data store and the promotion
// data store, with the designer data they seed from. Created once at start-up, before any scene
// looks for PlayerDataController::of(world), and kept across scene loads; with them the advertisement
// manager and the analytics component, over the local test ad network and analytics file.
#include <string>

#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

// Reads the designer data from data_dir (a bad file stops here with a message naming it) and
// creates the stores, which load the saves or seed first records.
Status create_game_state(World& world, const std::string& data_dir);

}  // namespace mw
