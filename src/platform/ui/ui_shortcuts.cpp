#include "platform/ui/ui_shortcuts.h"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {

// After the pointer (100), before the focus ring (110): a shortcut that opens a pop-up takes
// the focus off a control it now covers before the ring could press it.
constexpr int kShortcutOrder = 105;

class ShortcutStage : public InputStage {
 public:
  void process(World& world) override {
    const InputState& in = world.input();
    std::set<std::string> pressed;
    for (auto* s : world.find_components<ButtonShortcut>())
      if (!s->input.empty() && in.get_button_down(s->input)) pressed.insert(s->input);
    if (pressed.empty()) return;
    // Topmost first: the controls a press could reach, in drawing order, walked backwards.
    const auto reach = UiFocus::reachable(world);
    for (auto it = reach.rbegin(); it != reach.rend() && !pressed.empty(); ++it) {
      auto* s = (*it)->get_component<ButtonShortcut>();
      if (!s || !s->is_active_and_enabled() || !pressed.erase(s->input)) continue;
      if (auto* b = (*it)->get_component<Button>()) b->click();
      else if (auto* t = (*it)->get_component<Toggle>()) t->click();
    }
  }
};

}  // namespace

void install_button_shortcuts(World& world) {
  if (world.service<ShortcutStage>()) return;
  world.add_input_stage(world.add_service(std::make_shared<ShortcutStage>()), kShortcutOrder);
}

void ButtonShortcut::on_create() { install_button_shortcuts(world()); }

void UiNavigation::on_enable() {
  UiFocus& focus = UiFocus::of(world());
  focus.set_navigation(true);
  focus.set_arrow_keys(arrow_keys);
}

void UiNavigation::on_disable() {
  if (auto* focus = world().service<UiFocus>()) {
    focus->set_navigation(false);
    focus->set_arrow_keys(true);
  }
}

}  // namespace mw
