/*
 * Looks up objects of a running world by name and acts on them or reports on them for a caller
 * that holds only strings. Lookups go through find, and the calls that use it pass its error on. A
 * click is first checked against the layers and hit test the pointer stage uses, then left in the
 * world's input as a press, so nothing changes until that input is processed. set_slider instead
 * changes the widget at once. Adverts have no object in the world: questions about them go to the
 * AdvertLayer service, and a world without one counts as showing none.
 */
#include "platform/ui/ui_driver.h"

#include "platform/core/input.h"
#include "platform/ui/advert_layer.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

#include <cmath>
#include <vector>

namespace mw {

namespace {
// "Panel/Close": an object named Close somewhere under an object named Panel (names themselves
// hold no "/"), so names repeated on several screens can be told apart.
GameObject* find_path(const World& world, const std::string& path) {
  std::vector<std::string> parts;
  // At the last part slash is npos, and substr cuts the oversized count to what is left.
  // "Panel/Close" gives Panel from 0, then Close from 6.
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Depth first. When the rest of the path is not found under a match, the search goes on into its
  // children and later roots, so another object with the same first name still gets its turn. A
  // destroyed object ends its whole branch.
  auto under = [&](auto&& self, GameObject* o) -> GameObject* {
    if (o->destroyed()) return nullptr;
    if (o->name() == parts[0]) {
      GameObject* at = o;
      for (std::size_t i = 1; at && i < parts.size(); ++i) at = at->find_descendant(parts[i]);
      if (at) return at;
    }
    for (GameObject* ch : o->children())
      if (GameObject* hit = self(self, ch)) return hit;
    return nullptr;
  };
  for (GameObject* root : world.roots())
    if (GameObject* hit = under(under, root)) return hit;
  return nullptr;
}
}  // namespace

Result<GameObject*> UiDriver::find(const std::string& name) const {
  if (auto* o = name.find('/') == std::string::npos ? world_.find_any(name) : find_path(world_, name)) return o;
  return Error{"no object named \"" + name + "\" in scene \"" + world_.active_scene() + "\""};
}

Status UiDriver::click(const std::string& name) {
  // Tested before the lookup, since find would report the name as missing.
  if (name == kAdClose) return close_advert();
  auto o = find(name);
  if (!o) return Error{o.error()};
  GameObject* g = *o;
  if (!g->active_in_hierarchy()) return Error{"\"" + name + "\" is hidden"};
  auto* b = g->get_component<Button>();
  auto* t = g->get_component<Toggle>();
  if (!b && !t) return Error{"\"" + name + "\" has no button or toggle"};
  // On an object with both components the button alone decides, as it does in UiInput::release.
  if (b ? !b->interactable || !b->enabled() : !t->interactable || !t->enabled())
    return Error{std::string(b ? "button" : "toggle") + " \"" + name + "\" is not interactable"};
  auto* rt = g->get_component<RectTransform>();
  if (!rt || !g->get_component_in_parent<Canvas>()) return Error{"\"" + name + "\" is not on a canvas"};
  Rect r = rt->screen_rect();
  Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  // The press will go to whatever is topmost at the centre, so that is checked first. The
  // comparison is with hit.control, not hit.target: a label inside a button is the target while
  // the button is still the control.
  UiHit hit = ui_hit(ui_layers(world_), centre);
  if (!hit.target) return Error{"\"" + name + "\" cannot be reached at its centre (clipped, or its canvas is off)"};
  if (hit.control != g) return Error{"\"" + name + "\" is covered by \"" + hit.target->name() + "\""};
  // Adverts are not in the UI layers, so ui_hit cannot see them.
  if (auto by = covered_by_advert(centre)) return Error{"\"" + name + "\" is covered by " + *by};
  return press_at(centre);
}

Status UiDriver::press_at(Vec2 point) {
  InputState& in = world_.input();
  // The pointer moves first so that both edges happen at the point. UiInput::process can take hold
  // and release in one pass when it sees both.
  in.set_pointer(point);
  in.set_mouse_button(0, true);
  in.set_mouse_button(0, false);
  return {};
}

// The round X of the advert on screen, pressed as a player's tap presses it. A rewarded
// advert takes no tap there until its reward is earned.
Status UiDriver::close_advert() {
  auto* layer = world_.service<AdvertLayer>();
  const AdvertView v = layer ? layer->advert_view() : AdvertView{};
  if (!v.full) return Error{std::string("\"") + kAdClose + "\": no advert is shown"};
  if (v.inspector) return Error{std::string("\"") + kAdClose + "\" is covered by the ad inspector"};
  // The seconds are rounded up, so 0.4 s left reads as 1 and not as 0.
  if (v.full->rewarded && !v.full->reward_earned)
    return Error{std::string("\"") + kAdClose + "\": the " + v.full->format + " counts down to its reward (" +
                 std::to_string(static_cast<int>(std::ceil(v.full->seconds_left))) + " s left)"};
  return press_at({v.close_button.x + v.close_button.w / 2, v.close_button.y + v.close_button.h / 2});
}

std::optional<std::string> UiDriver::covered_by_advert(Vec2 point) const {
  auto* layer = world_.service<AdvertLayer>();
  if (!layer) return std::nullopt;
  return layer->advert_view().covering(point);
}

std::string UiDriver::advert_state() const {
  auto* layer = world_.service<AdvertLayer>();
  const AdvertView v = layer ? layer->advert_view() : AdvertView{};
  // A full advert is reported in preference to a banner.
  std::string s = v.full ? v.full->format : v.banner ? "Banner" : "none";
  if (v.full && v.full->rewarded)
    s += v.full->reward_earned ? ", reward earned"
                               : ", reward in " + std::to_string(static_cast<int>(std::ceil(v.full->seconds_left))) + " s";
  if (v.inspector) s += " (ad inspector open)";
  return s;
}

Result<std::string> UiDriver::label(const std::string& name) const {
  auto o = find(name);
  if (!o) return Error{o.error()};
  if (auto* t = (*o)->get_component<Text>()) return t->text;
  if (auto* t = (*o)->get_component_in_children<Text>(true)) return t->text;
  return Error{"\"" + name + "\" has no text label"};
}

Result<bool> UiDriver::shown(const std::string& name) const {
  if (name == kAdClose) {
    // No service is an answer of false, not an error. An open inspector does not change the
    // answer, though click refuses then.
    auto* layer = world_.service<AdvertLayer>();
    return layer && layer->advert_view().full.has_value();
  }
  auto o = find(name);
  if (!o) return Error{o.error()};
  return (*o)->active_in_hierarchy();
}

Status UiDriver::set_slider(const std::string& name, float value) {
  auto o = find(name);
  if (!o) return Error{o.error()};
  auto* s = (*o)->get_component<Slider>();
  if (!s) return Error{"\"" + name + "\" has no slider"};
  // Unlike click, this path checks neither visibility nor interactable.
  s->set_value(value);
  return {};
}

}  // namespace mw
