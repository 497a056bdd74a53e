/*
 * Adds a report button to the results screen and, behind it, a panel with a plan of the driven
 * route and a list of rule events. Attach puts the component on the results object, on_create
 * wires the button, and the first Open builds the panel. Later calls only show, refill or hide
 * that panel. Map and list are both read from RunReport::instance at each Open.
 */
#include "run/ReportScreen.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "run/CarStatus.h"
#include "run/RunReport.h"

namespace {

// Anchors are fractions of the parent, and y grows downwards: the title sits 40 below the top edge
// (y 0), the buttons 70 above the bottom edge (y 1).
mw::GameObject& ui(mw::World& w, const std::string& name, mw::GameObject* parent, mw::Vec2 anchor, mw::Vec2 offset,
                   mw::Vec2 size) {
  auto& o = w.create_object(name, parent);
  auto& r = o.add_component<mw::RectTransform>();
  r.anchor = anchor;
  r.offset = offset;
  r.size = size;
  return o;
}

mw::Text& label(mw::GameObject& o, const std::string& text, float font, mw::TextAlign align = mw::TextAlign::Center) {
  auto& t = o.add_component<mw::Text>();
  t.text = text;
  t.font_size = font;
  t.align = align;
  return t;
}

mw::Button& button(mw::World& w, const std::string& name, mw::GameObject* parent, mw::Vec2 anchor, mw::Vec2 offset,
                   const std::string& text) {
  auto& o = ui(w, name, parent, anchor, offset, {260, 90});
  o.add_component<mw::Image>().color = {0.12f, 0.3f, 0.55f, 0.95f};
  label(o, text, 40).raycast_target = false;
  return o.add_component<mw::Button>();
}

}  // namespace

ReportScreen& ReportScreen::Attach(mw::GameObject& results) {
  // A repeated call returns the component already there, so the screen does not gain a second
  // button.
  if (auto* s = results.get_component<ReportScreen>()) return *s;
  return results.add_component<ReportScreen>();
}

void ReportScreen::on_create() {
  instance = this;
  // A button that is already set is kept; the listener below is added in either case.
  if (!reportButton) reportButton = &button(world(), "reportButton", &game_object(), {0.5f, 1}, {0, -70}, "Report");
  reportButton->on_click.add_listener([this] { Open(); });
}

void ReportScreen::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ReportScreen::BuildPanel() {
  auto& w = world();
  reportPanel = &ui(w, "reportPanel", &game_object(), {0.5f, 0.5f}, {0, 0}, {1800, 1000});
  reportPanel->add_component<mw::Image>().color = {0.04f, 0.05f, 0.08f, 0.97f};
  label(ui(w, "title", reportPanel, {0.5f, 0}, {0, 40}, {1000, 60}), "Run report", 48);
  map_ = &ui(w, "map", reportPanel, {0, 0.5f}, {40 + mapSize / 2, 20}, {mapSize, mapSize});
  map_->add_component<mw::Image>().color = {0.16f, 0.2f, 0.18f, 1};
  label(ui(w, "legend", reportPanel, {0, 1}, {40 + mapSize / 2, -40}, {mapSize, 50}),
        "green pin: reward   red pin: fine   grey: route driven", 28);
  // Offsets place the centre of a box: the list is 920 wide, so 40 + 460 = 500 from the right edge
  // leaves a margin of 40.
  auto& list = ui(w, "eventList", reportPanel, {1, 0.5f}, {-40 - 460, 0}, {920, 820});
  eventList = &label(list, "", 26, mw::TextAlign::Left);
  auto& close = button(w, "closeReport", reportPanel, {1, 1}, {-170, -70}, "Close");
  close.on_click.add_listener([this] { Close(); });
}

// A plan of the route from above (x right, z up the screen), scaled to fit with a margin.
void ReportScreen::DrawMap(const RunReport& r) {
  // The dots and pins of the last Open are removed first, or they would pile up. The list is
  // copied before the loop because destroy acts on the children it names.
  const auto old = map_->children();
  for (auto* c : old) c->destroy();
  std::vector<mw::Vec3> points = r.route;
  // Events join the bounds so that a pin away from the recorded route still lands on the map.
  for (const auto& e : r.events) points.push_back(e.position);
  if (points.empty()) return;
  float x0 = points[0].x, x1 = x0, z0 = points[0].z, z1 = z0;
  for (auto p : points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
  // The larger extent sets one scale for both axes, which keeps the route's shape. The minimum of
  // 20 prevents a division by zero when all points coincide. For an extent of 100 by 40 the span
  // is 115; if mapSize were 460, the scale would be 4 and the route 400 wide, with 30 free at each
  // side.
  const float span = std::max({x1 - x0, z1 - z0, 20.0f}) * 1.15f;
  const float scale = mapSize / span, cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  // The middle of the bounds lands on the map's centre, and z is negated because screen y grows
  // downwards.
  auto at = [&](mw::Vec3 p) { return mw::Vec2{(p.x - cx) * scale, -(p.z - cz) * scale}; };
  for (auto p : r.route) ui(world(), "route", map_, {0.5f, 0.5f}, at(p), {6, 6}).add_component<mw::Image>().color = {0.7f, 0.7f, 0.7f, 1};
  int n = 0;
  for (const auto& e : r.events) {
    auto& pin = ui(world(), "pin" + std::to_string(++n), map_, {0.5f, 0.5f}, at(e.position), {34, 34});
    pin.add_component<mw::Image>().color = e.mistake ? CarStatus::kFineColor : CarStatus::kRewardColor;
    label(pin, std::to_string(n), 24).color = mw::Color{0, 0, 0, 1};
  }
}

void ReportScreen::Open() {
  // This must come first: it creates map_ and eventList, which the lines below use without a
  // check.
  if (!reportPanel) BuildPanel();
  reportPanel->set_active(true);
  if (auto* r = RunReport::instance) {
    DrawMap(*r);
    eventList->text = RunReport::Describe(r->ToJson());
  } else {
    eventList->text = "No rule events were recorded in this run.";
  }
}

void ReportScreen::Close() {
  if (reportPanel) reportPanel->set_active(false);
}
