#include "run/report/ReportScreen.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/road_plan.h"
#include "platform/ui/widgets.h"
#include "run/level/CheckPoint.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/report/RunReport.h"
#include "run/rules/CarStatus.h"
#include "state/world_instance.h"

namespace {

constexpr float kListHeight = 760, kListFont = 26;
constexpr float kLineSpacing = 1.3f;  // a line's height over its font size, with room to spare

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

// Where the level's route runs: its start and every checkpoint, shown or still to come.
std::vector<mw::Vec3> level_route(const mw::World& world) {
  std::vector<mw::Vec3> out;
  Level* level = LevelsManager::Current(world);
  if (!level) return out;
  if (level->LastKnownPosition) out.push_back(level->LastKnownPosition->position());
  for (auto* cp : level->game_object().get_components_in_children<CheckPoint>(true))
    out.push_back(cp->game_object().position());
  return out;
}

}  // namespace

ReportScreen& ReportScreen::Attach(mw::GameObject& results) {
  if (auto* s = results.get_component<ReportScreen>()) return *s;
  return results.add_component<ReportScreen>();
}

void ReportScreen::on_create() {
  game::claim(world(), *this);
  if (!reportButton) {
    // In the results panel, right of the cash row: it belongs to the panel at any window shape.
    mw::GameObject* panel = &game_object();
    for (auto* c : game_object().children())
      if (c->name() == "GameOverMenu") panel = c;
    reportButton = &button(world(), "reportButton", panel, {1, 0.5f}, {-150, 115}, "Report");
    reportButton->game_object().get_component<mw::RectTransform>()->size = {220, 80};
  }
  reportButton->on_click.add_listener([this] { Open(); });
}

void ReportScreen::on_destroy() {
  game::release(world(), *this);
}

void ReportScreen::BuildPanel() {
  auto& w = world();
  reportPanel = &ui(w, "reportPanel", &game_object(), {0.5f, 0.5f}, {0, 0}, {1800, 1000});
  reportPanel->add_component<mw::Image>().color = {0.04f, 0.05f, 0.08f, 1};
  label(ui(w, "title", reportPanel, {0.5f, 0}, {0, 40}, {1000, 60}), "Run report", 48);
  map_ = &ui(w, "map", reportPanel, {0, 0.5f}, {40 + mapSize / 2, 20}, {mapSize, mapSize});
  roadPlan = &map_->add_component<mw::RoadPlan>();
  label(ui(w, "legend", reportPanel, {0, 1}, {40 + mapSize / 2, -52}, {mapSize, 64}),
        "numbered pins: green a reward, red a fine\nblue line: the route driven   north up", 26);
  // A long run (speeding again and again) lists more than the panel holds: the list scrolls.
  auto& list = ui(w, "eventList", reportPanel, {1, 0.5f}, {-40 - 490, -30}, {980, kListHeight});  // above Close
  auto& scroll = list.add_component<mw::ScrollRect>();
  auto& lines = ui(w, "eventLines", &list, {0.5f, 0}, {0, kListHeight / 2}, {980, kListHeight});
  scroll.content = lines.get_component<mw::RectTransform>();
  eventList = &label(lines, "", kListFont, mw::TextAlign::Left);
  auto& close = button(w, "closeReport", reportPanel, {1, 1}, {-170, -70}, "Close");
  close.on_click.add_listener([this] { Close(); });
}

// The town's roads from above, framed to the level's route and what was driven, with the
// route and a numbered pin where each event happened.
void ReportScreen::DrawMap(const RunReport& r) {
  const auto old = map_->children();
  for (auto* c : old) c->destroy();
  std::vector<mw::Vec3> framed = level_route(world());
  framed.insert(framed.end(), r.route.begin(), r.route.end());
  for (const auto& e : r.events) framed.push_back(e.position);
  roadPlan->route = r.route;
  roadPlan->frame_to(framed);
  const mw::Rect vp = roadPlan->screen_viewport();
  const mw::Vec2 centre{vp.x + vp.w / 2, vp.y + vp.h / 2};
  std::vector<mw::Vec2> badges;
  int n = 0;
  for (const auto& e : r.events) PlaceEvent(++n, e, roadPlan->to_plan(e.position) - centre, badges);
}

// A dot where the event happened and its numbered badge on a stem above it. Events close
// together (a stop just after a light) would hide each other's numbers: a badge that would
// cover an earlier one climbs above it on a longer stem.
void ReportScreen::PlaceEvent(int n, const RunEvent& e, mw::Vec2 at, std::vector<mw::Vec2>& badges) {
  constexpr float kBadge = 34, kDot = 14;
  const mw::Color colour = e.mistake ? CarStatus::kFineColor : CarStatus::kRewardColor;
  auto& dot = ui(world(), "pin" + std::to_string(n), map_, {0.5f, 0.5f}, at, {kDot, kDot});
  auto& disc = dot.add_component<mw::Image>();
  disc.sprite = "circle";
  disc.color = colour;
  mw::Vec2 badge = at + mw::Vec2{0, -kBadge};
  auto covers = [&](mw::Vec2 b) { return std::abs(b.x - badge.x) < kBadge && std::abs(b.y - badge.y) < kBadge; };
  while (std::any_of(badges.begin(), badges.end(), covers)) badge.y -= kBadge + 2;
  badges.push_back(badge);
  const float rise = at.y - badge.y;
  ui(world(), "stem", &dot, {0.5f, 0.5f}, {0, -rise / 2}, {3, rise}).add_component<mw::Image>().color = {0.1f, 0.1f, 0.12f, 1};
  auto& number = ui(world(), "number", &dot, {0.5f, 0.5f}, {0, -rise}, {kBadge, kBadge});
  auto& face = number.add_component<mw::Image>();
  face.sprite = "circle";
  face.color = colour;
  label(number, std::to_string(n), 24).color = mw::Color{0, 0, 0, 1};
}

void ReportScreen::Open() {
  if (!reportPanel) BuildPanel();
  reportPanel->set_active(true);
  if (auto* r = RunReport::of(world())) {
    DrawMap(*r);
    ShowList(RunReport::Describe(r->ToJson()));
  } else {
    ShowList("No rule events were recorded in this run.");
  }
}

// The list's text, its block as tall as its lines (at least the viewport), scrolled to the top.
void ReportScreen::ShowList(const std::string& text) {
  eventList->text = text;
  const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  auto* block = eventList->game_object().get_component<mw::RectTransform>();
  block->size.y = std::max(kListHeight, lines * kListFont * kLineSpacing);
  block->offset.y = block->size.y / 2;
  if (auto* scroll = eventList->game_object().get_component_in_parent<mw::ScrollRect>()) scroll->set_normalized_position({0, 1});
}

void ReportScreen::Close() {
  if (reportPanel) reportPanel->set_active(false);
}
