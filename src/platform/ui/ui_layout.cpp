#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_screen.h"

namespace mw {

namespace {

Rect clipped(const UiItem& it) {
  const float x0 = std::max(it.rect.x, it.clip.x), y0 = std::max(it.rect.y, it.clip.y);
  const float x1 = std::min(it.rect.x + it.rect.w, it.clip.x + it.clip.w), y1 = std::min(it.rect.y + it.rect.h, it.clip.y + it.clip.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool draws(const GameObject& o) {
  auto* img = o.get_component<Image>();
  auto* txt = o.get_component<Text>();
  auto* pic = o.get_component<ControlPicture>();
  return (img && img->enabled()) || (txt && txt->enabled() && !txt->text.empty()) || (pic && pic->enabled());
}

bool takes_input(const GameObject& o) {
  return ui_takes_presses(o) || o.get_component<HoldButton>() || o.get_component<WheelDial>() || o.get_component<ThumbStick>();
}

bool path_within(const std::string& p, const std::string& ancestor) {
  return p.size() > ancestor.size() && p.compare(0, ancestor.size(), ancestor) == 0 && p[ancestor.size()] == '/';
}

bool is_within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

std::string parent_of(const std::string& p) { return p.substr(0, p.rfind('/')); }

// One path is a child of the folder the two share: "HUD/Tip" beside "HUD/Message/Reason", not
// "Map/Pin1/Number" beside "Map/Pin2/Stem".
bool beside(const std::string& a, const std::string& b) {
  std::size_t common = 0;
  for (std::size_t k = 0; k < std::min(a.size(), b.size()) && a[k] == b[k]; ++k)
    if (a[k] == '/') common = k;
  return common > 0 && (parent_of(a).size() == common || parent_of(b).size() == common);
}

bool same(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

Rect united(Rect a, Rect b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool catches_pointer(const GameObject& o) {
  auto* img = o.get_component<Image>();
  auto* txt = o.get_component<Text>();
  return (img && img->raycast_target && img->enabled()) || (txt && txt->raycast_target && txt->enabled());
}

bool covers(Rect outer, Rect inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w && outer.y + outer.h >= inner.y + inner.h;
}

// A control is out of reach under a backdrop: a picture drawn after it (a pop-up's, over the
// screen under it) that takes the pointer, is no control and covers it whole.
bool blocked(const std::vector<const UiItem*>& order, std::size_t at, Rect r) {
  const GameObject* o = order[at]->object;
  for (std::size_t k = at + 1; k < order.size(); ++k) {
    const GameObject& b = *order[k]->object;
    if (!order[k]->visible() || !b.active_in_hierarchy() || is_within(&b, o) || ui_takes_presses(b) || !catches_pointer(b))
      continue;
    if (covers(clipped(*order[k]), r)) return true;
  }
  return false;
}

std::string path_of(const GameObject& o, const GameObject& canvas) {
  std::string p = o.name();
  for (const GameObject* up = o.parent(); up && up != &canvas; up = up->parent()) p = up->name() + "/" + p;
  return canvas.name() + "/" + p;
}

// Entry `later` lies on a panel drawn after entry `under` that hides it whole (a pop-up over
// the screen, the results over the driving screen).
bool on_backdrop(const std::vector<LayoutEntry>& entries, std::size_t under, std::size_t later) {
  for (std::size_t k = under + 1; k < later; ++k)
    if (path_within(entries[later].path, entries[k].path) && !path_within(entries[under].path, entries[k].path) &&
        covers(entries[k].rect, entries[under].rect))
      return true;
  return false;
}

}  // namespace

std::vector<LayoutEntry> ui_layout(World& world) {
  const UiScreen& screen = UiScreen::of(world);
  const auto layers = ui_layers(world);
  std::vector<const UiItem*> order;  // drawing order over all canvases
  std::vector<const GameObject*> canvas_of;
  for (const UiLayer& layer : layers)
    for (const UiItem& it : layer.items) order.push_back(&it), canvas_of.push_back(&layer.canvas->game_object());
  std::vector<LayoutEntry> out;
  std::unordered_map<const GameObject*, std::size_t> control_entry;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const UiItem& it = *order[i];
    const GameObject& o = *it.object;
    if (!it.visible() || !o.active_in_hierarchy()) continue;
    const bool input = takes_input(o);
    if (!input && !draws(o)) continue;
    // Cut to the scroll view it shows in, but never to the window: what reaches outside says so.
    const Rect r = same(it.clip, screen.rect()) ? it.rect : clipped(it);
    const bool control = input && !blocked(order, i, r);
    if (control) control_entry[&o] = out.size();
    out.push_back({path_of(o, *canvas_of[i]), r, control});
    // A press on a label or picture inside a control is the control's: its reach grows by it.
    if (input || !catches_pointer(o)) continue;
    for (const GameObject* up = o.parent(); up && up != canvas_of[i]; up = up->parent()) {
      if (!ui_takes_presses(*up)) continue;
      if (auto c = control_entry.find(up); c != control_entry.end()) out[c->second].rect = united(out[c->second].rect, r);
      break;
    }
  }
  for (LayoutEntry& e : out) e.rect = screen.to_window(e.rect);
  return out;
}

std::optional<LayoutEntry> parse_layout_line(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  if (w.size() < 7 || w[0] != "layout" || (w.back() != "control" && w.back() != "item")) return std::nullopt;
  LayoutEntry e;
  const std::size_t n = w.size();
  try {
    e.rect = {std::stof(w[n - 5]), std::stof(w[n - 4]), std::stof(w[n - 3]), std::stof(w[n - 2])};
  } catch (const std::exception&) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i + 5 < n; ++i) e.path += (i > 1 ? " " : "") + w[i];
  e.control = w.back() == "control";
  return e;
}

void print_layout(std::ostream& out, const std::vector<LayoutEntry>& entries) {
  auto px = [](float v) { return static_cast<long>(std::lround(v)); };
  for (const LayoutEntry& e : entries)
    out << "layout " << e.path << " " << px(e.rect.x) << " " << px(e.rect.y) << " " << px(e.rect.w) << " " << px(e.rect.h) << " "
        << (e.control ? "control" : "item") << "\n";
}

std::vector<std::string> layout_faults(const std::vector<LayoutEntry>& entries, float window_w, float window_h) {
  constexpr float kSlack = 1;  // rounding: edges that touch do not overlap
  std::vector<std::string> faults;
  auto at = [](const Rect& r) {
    return " at " + std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
           std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h));
  };
  for (const LayoutEntry& e : entries) {
    const Rect& r = e.rect;
    if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > window_w + kSlack || r.y + r.h > window_h + kSlack)
      faults.push_back(e.path + at(r) + " reaches outside the window");
  }
  // A line of text or a picture: an item with nothing shown inside it.
  std::vector<bool> leaf(entries.size(), true);
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = 0; j < entries.size(); ++j)
      if (path_within(entries[j].path, entries[i].path)) leaf[i] = false;
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      const LayoutEntry &a = entries[i], &b = entries[j];
      if (path_within(a.path, b.path) || path_within(b.path, a.path)) continue;
      const float w = std::min(a.rect.x + a.rect.w, b.rect.x + b.rect.w) - std::max(a.rect.x, b.rect.x);
      const float h = std::min(a.rect.y + a.rect.h, b.rect.y + b.rect.h) - std::max(a.rect.y, b.rect.y);
      if (a.control && b.control) {
        if (w > kSlack && h > kSlack) faults.push_back(a.path + at(a.rect) + " overlaps " + b.path + at(b.rect));
        continue;
      }
      // Lines of text may touch where their boxes are taller than their letters, and a label
      // sits on its picture: a line lies over another when they share more than half of the
      // larger box each way, one of them laid out beside the other's panel (not a marker among
      // markers), with no panel hiding the first.
      if (a.control || b.control || !leaf[i] || !leaf[j] || !beside(a.path, b.path) || on_backdrop(entries, i, j)) continue;
      if (w > std::max(a.rect.w, b.rect.w) / 2 && h > std::max(a.rect.h, b.rect.h) / 2)
        faults.push_back(a.path + at(a.rect) + " lies over " + b.path + at(b.rect));
    }
  return faults;
}

}  // namespace mw
