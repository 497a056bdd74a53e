/*
 * Connects the settings panel to the player record and the engine. Opening the panel copies the
 * record into the controls; a change by the player goes the other way, applied through
 * record_settings, then written to the record and saved. Quality takes a detour: ToggleQuality
 * shows a dialog, DecrementCount waits a second, and changeQuality does the work.
 */
#include "menus/SettingMenuManger.h"

#include <array>

#include "menus/ControlCheck.h"
#include "menus/MenuServices.h"
#include "menus/MessageSettings.h"
#include "menus/SoundVolume.h"
#include "monetisation/Monetisation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/PlayerDataController.h"
#include "state/record_settings.h"

namespace {
// Indexed by the control number, so the order must match the options array in ChangeController: 1
// is Tilt in both.
constexpr const char* kControllerNames[] = {"Buttons", "Tilt", "Steering", "Joystick"};

void picture(mw::Image* image, const std::vector<std::string>& sprites, bool chosen) {
  // Picture 0 is the unselected look and 1 the selected one; a list too short for the wanted look
  // leaves the image unchanged.
  const std::size_t i = chosen ? 1 : 0;
  if (image && i < sprites.size()) image->sprite = sprites[i];
}
}  // namespace

// The toggles are set without raising their change handlers: they show the record, they do
// not change it (a raised quality handler would open the dialog on every opening).
void SettingMenuManger::on_enable() {
  // The extra controls go on the toggle's parent, next to it, so a toggle without a parent gets
  // none.
  if (toggleSound && toggleSound->game_object().parent()) {
    MessageSettings::Attach(*toggleSound->game_object().parent());
    SoundVolume::Attach(*toggleSound->game_object().parent());
    ControlCheck::Attach(*toggleSound->game_object().parent());
  }
  if (!PlayerDataController::of(world())) return;
  const auto& r = PlayerDataController::of(world())->playerData;
  // This is the same path a tap takes, so opening the panel also applies the stored control again
  // and saves the record.
  ChangeController(r.SelectedControl);
  if (toggleSound) toggleSound->set_is_on_without_notify(r.isSoundOn);
  if (toggleQuality) {
    toggleQuality->set_is_on_without_notify(r.isHighQuality);
    if (qualityDialog) qualityDialog->set_active(false);
  }
}

void SettingMenuManger::ChangeController(int index) {
  auto* r = menus::record(world(), "ChangeController");
  if (!r) return;
  // The names and pictures below are indexed without a further check, so apply_control must accept
  // nothing outside 0 to 3.
  if (record_settings::apply_control(world(), index)) {
    const std::array<std::pair<mw::Image*, const std::vector<std::string>*>, 4> options{
        {{buttons, &buttonsSprite}, {Tilt, &TiltSprite}, {Steering, &SteeringSprite}, {Joystick, &joystickSprite}}};
    // All four images are rewritten, which clears the earlier choice: for index 2 Steering gets
    // its selected picture and the other three their plain one.
    for (int i = 0; i < 4; ++i) picture(options[static_cast<std::size_t>(i)].first, *options[static_cast<std::size_t>(i)].second, i == index);
    r->SelectedControl = index;
    monetisation::AddEvent(world(), "ChangeController", {{"ControllerType", kControllerNames[index]}});
  }
  menus::SaveRecord(world());
}

void SettingMenuManger::ToggleQuality() {
  if (!toggleQuality) return;
  if (qualityDialog) qualityDialog->set_active(true);
  // The warning appears only when high quality is being switched on; switching it off shows the
  // dialog without it.
  if (highQualityWarning) highQualityWarning->set_active(toggleQuality->is_on());
  start_routine(DecrementCount());
}

// Real time, so the delay also passes while the game's time is stopped. The routine goes with
// the panel: closing it within the second applies and stores nothing.
mw::Routine SettingMenuManger::DecrementCount() {
  const double end = time().realtime_since_startup + 1.0;
  while (time().realtime_since_startup < end) co_await mw::next_frame();
  changeQuality();
}

void SettingMenuManger::changeQuality() {
  if (!toggleQuality) return;
  // The toggle is read after the wait, not when it was tapped, so its position at that moment is
  // what gets applied and stored.
  const bool high = toggleQuality->is_on();
  // Quality is applied even when there is no record; only the storing depends on one.
  record_settings::apply_quality(high);
  if (qualityDialog) qualityDialog->set_active(false);
  if (auto* r = menus::record(world(), "changeQuality")) {
    r->isHighQuality = high;
    menus::SaveRecord(world());
  }
}

void SettingMenuManger::ToggleSound() {
  if (!toggleSound) return;
  const bool on = toggleSound->is_on();
  // The sound changes at once, with no dialog or delay, and before the record is looked up, so it
  // works without a store too.
  record_settings::apply_sound(world(), on);
  if (auto* r = menus::record(world(), "ToggleSound")) {
    r->isSoundOn = on;
    menus::SaveRecord(world());
  }
}
