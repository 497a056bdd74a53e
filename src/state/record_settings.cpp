/*
 * Carries the saved settings over to the engine's audio, quality and vehicle controls; apply runs
 * the three steps in turn. Loudness has two separate factors: the on/off switch sets the global
 * volume, while the stored percentage goes to the mixer's master volume.
 */
#include "state/record_settings.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/vehicle/vehicle.h"
#include "state/preference_keys.h"

namespace record_settings {

void apply_sound(mw::World& world, bool on) {
  mw::audio(world).set_global_volume(on ? 1.0f : 0.0f);
  apply_volume(world, stored_volume());
}

void apply_volume(mw::World& world, int percent) {
  // The cast comes before the division, as whole-number division would turn every percentage below
  // 100 into 0. So 35 gives 0.35, and 150 is cut to 100 and gives 1.0.
  mw::audio(world).mixer().set_master_volume(static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f);
}

int stored_volume() {
  auto* app = mw::Application::current();
  return std::clamp(app ? app->prefs().get_int(kVolumeKey, kDefaultVolume) : kDefaultVolume, 0, 100);
}

void apply_quality(bool high, Quality how) {
  auto* app = mw::Application::current();
  if (!app || how == Quality::Keep) return;
  if (how == Quality::Set) app->set_quality_level(high ? 5 : 1);
  else app->apply_stored_quality_level(high ? 5 : 1);
}

bool apply_control(mw::World& world, int index) {
  // Checked before the cast, so only 0 to 3 ever reach the registry.
  if (index < 0 || index > 3) {
    mw::log::warn("state", "control kind " + std::to_string(index) + " is outside 0..3; unchanged");
    return false;
  }
  mw::VehicleRegistry::of(world).set_mobile_control_kind(static_cast<mw::MobileControlKind>(index));
  return true;
}

void apply(mw::World& world, const PlayerDataSerializeable& r, Quality quality) {
  apply_sound(world, r.isSoundOn);
  apply_quality(r.isHighQuality, quality);
  apply_control(world, r.SelectedControl);
}

}  // namespace record_settings
