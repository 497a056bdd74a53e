#pragma once
// The player record's settings applied to the engine: sound (global volume 1 or 0), quality
// (level 5 or 1) and the mobile control kind (0..3). The main menu's activation, a run started
// straight from the command line and the driving scene's set-up all apply them through here.
#include "state/records.h"

namespace mw {
class World;
}

namespace record_settings {

enum class Quality {
  Set,                   // the record's quality, always
  StoredUnlessLaunched,  // unless the launch asked for a level (a command-line option)
  Keep,                  // left as it is
};

// The sound on or off (the global volume), and the preferences' volume on the mixer.
void apply_sound(mw::World& world, bool on);
// The volume in percent (kept within 0..100) on the mixer's master volume.
void apply_volume(mw::World& world, int percent);
// The preferences' volume (kDefaultVolume when none is kept).
int stored_volume();
void apply_quality(bool high, Quality how = Quality::Set);
// A kind outside 0..3 (a damaged save) leaves the kind as it is, with a log line; false then.
bool apply_control(mw::World& world, int index);

// All three from the record.
void apply(mw::World& world, const PlayerDataSerializeable& r, Quality quality);

}  // namespace record_settings
