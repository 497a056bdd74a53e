/*
 * Puts a slider and a percentage text on a panel and keeps both in step with the stored volume.
 * Showing the panel loads the stored value into the widgets; moving the slider runs SetVolume,
 * which stores the value, applies it and rewrites the text. The component claims its place in the
 * world on creation and gives it up on destruction.
 */
#include "menus/SoundVolume.h"

#include <cmath>
#include <string>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/preference_keys.h"
#include "state/record_settings.h"

namespace {

// From the panel's top, as the toggles are laid out.
mw::GameObject& placed(mw::World& w, const char* name, mw::GameObject& panel, mw::Vec2 offset, mw::Vec2 size) {
  return mw::ui_part(w, name, panel, {0.5f, 0}, offset, size);
}

std::string percent_text(int v) { return std::to_string(v) + "%"; }

}  // namespace

SoundVolume& SoundVolume::Attach(mw::GameObject& panel) {
  if (auto* s = panel.get_component<SoundVolume>()) return *s;
  return panel.add_component<SoundVolume>();
}

void SoundVolume::on_create() {
  game::claim(world(), *this);
  if (soundVolume) return;
  // Right of the SOUND label, within the panel's right edge.
  soundVolume = &placed(world(), "soundVolume", game_object(), {305, 420}, {180, 60}).add_component<mw::Slider>();
  soundVolume->whole_numbers = true;
  soundVolume->set_range(0, 100);
  auto& value = placed(world(), "soundVolumeValue", game_object(), {485, 420}, {100, 60});
  soundVolumeValue = &value.add_component<mw::Text>();
  soundVolumeValue->font_size = 32;
  soundVolumeValue->align = mw::TextAlign::Left;
  soundVolumeValue->raycast_target = false;
  soundVolume->on_value_changed.add_listener([this](float v) { SetVolume(v); });
  on_enable();
}

void SoundVolume::on_enable() {
  const int v = record_settings::stored_volume();
  // Set without notifying, since the listener would run SetVolume and store the value that was
  // just read.
  if (soundVolume) soundVolume->set_value_without_notify(static_cast<float>(v));
  if (soundVolumeValue) soundVolumeValue->text = percent_text(v);
}

void SoundVolume::on_destroy() {
  game::release(world(), *this);
}

void SoundVolume::SetVolume(float percent) {
  // Nearest whole percent: 79.6 becomes 80.
  const int v = static_cast<int>(std::lround(percent));
  if (auto* app = mw::Application::current()) app->prefs().set_int(kVolumeKey, v);
  record_settings::apply_volume(world(), v);
  // Read back from the store, so the text matches what on_enable would show next time.
  if (soundVolumeValue) soundVolumeValue->text = percent_text(record_settings::stored_volume());
}
