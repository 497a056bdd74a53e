/*
 * Adds a message-length toggle and a tips button to a settings panel and ties both to the
 * application's preferences. Attach puts the component on the panel, on_create builds the
 * controls, and on_enable brings the toggle in line with the stored value each time. The player
 * record is not involved.
 */
#include "menus/MessageSettings.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "state/world_instance.h"

namespace {
// The same key the rule monitor reads (run/rules/CarStatus.h).
constexpr const char* kKey = "LongMessages";
}  // namespace

MessageSettings& MessageSettings::Attach(mw::GameObject& panel) {
  // Settings screens may call this on every opening; the existing component is returned, so the
  // controls are not built twice.
  if (auto* s = panel.get_component<MessageSettings>()) return *s;
  return panel.add_component<MessageSettings>();
}

void MessageSettings::on_create() {
  game::claim(world(), *this);
  // A toggle that is already assigned ends the setup here, and the tips button is not built
  // either.
  if (toggleLongMessages) return;
  auto& o = mw::ui_part(world(), "toggleLongMessages", game_object(), {0.5f, 0}, {-200, 620}, {90, 90});
  toggleLongMessages = &o.add_component<mw::Toggle>();
  auto& l = mw::ui_part(world(), "Label", o, {1, 0.5f}, {280, 0}, {460, 60});
  auto& t = l.add_component<mw::Text>();
  t.text = "MESSAGES STAY LONGER";
  t.font_size = 38;
  t.align = mw::TextAlign::Left;
  toggleLongMessages->on_value_changed.add_listener([this](bool on) { ToggleLongMessages(on); });
  // under the toggles, above the panel's bottom row
  auto& b = mw::ui_part(world(), "showTipsAgain", game_object(), {0.5f, 0}, {0, 720}, {420, 80});
  b.add_component<mw::Image>().color = {0.12f, 0.3f, 0.55f, 0.95f};
  auto& bt = b.add_component<mw::Text>();
  bt.text = "SHOW TIPS AGAIN";
  bt.font_size = 34;
  showTipsAgain = &b.add_component<mw::Button>();
  showTipsAgain->on_click.add_listener([] { ShowTipsAgain(); });
  // The toggle has only just been made, so the stored value is loaded into it now.
  on_enable();
}

void MessageSettings::on_enable() {
  auto* app = mw::Application::current();
  // A preference that was never written reads as 0, so the toggle starts off. Setting it without
  // notifying keeps this load from going through ToggleLongMessages and writing the value back.
  if (toggleLongMessages && app) toggleLongMessages->set_is_on_without_notify(app->prefs().get_int(kKey, 0) == 1);
}

void MessageSettings::on_destroy() {
  game::release(world(), *this);
}

void MessageSettings::ToggleLongMessages(bool on) {
  if (auto* app = mw::Application::current()) app->prefs().set_int(kKey, on ? 1 : 0);
}

void MessageSettings::ShowTipsAgain() {
  auto* app = mw::Application::current();
  if (!app) return;
  // The marks are set to 0, not removed; 1 is what counts as learnt.
  for (const char* key : kTipKeys) app->prefs().set_int(key, 0);
}
