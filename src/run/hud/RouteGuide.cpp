/*
 * Projects the player's car onto the planned route each frame and derives the minimap line, the
 * sign and its arrow from that distance. The route and the checkpoints' places on it are worked
 * out once, in start; without a level planned_ stays false and update does nothing. NextTarget and
 * DrawRoute read s_, so update must set it before calling them.
 */
#include "run/hud/RouteGuide.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/icons.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/CheckPoint.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "state/Career.h"

namespace {

const char* side_name(InstructorRoute::Turn t) { return t == InstructorRoute::Turn::left ? "left" : "right"; }

}  // namespace

void RouteGuide::start() {
  if (!map && HudMenuManager::of(world())) map = HudMenuManager::of(world())->miniMap;
  Level* level = Career::of(world()).CurrentGameMode == MConstants::GAME_MODES::FREE ? nullptr : LevelsManager::Current(world());
  if (!level) return;
  route_ = plan_route(*level, InstructorRouteShape{});
  // A line needs two points; a shorter plan leaves the guide idle.
  planned_ = route_.points.size() >= 2;
  // Only the places are stored; NextTarget asks which checkpoints are active each time, so the
  // list needs no rebuilding.
  for (CheckPoint* c : level->game_object().get_components_in_children<CheckPoint>(true))
    points_.push_back({c, route_.locate(c->game_object().position())});
  MakeSign();
}

void RouteGuide::MakeSign() {
  // A sign set beforehand is kept and gets no arrow here, which is why update checks the arrow for
  // null.
  if (sign) return;
  auto& o = mw::ui_part(world(), "turnSign", game_object(), {1, 0}, {-180, 575}, {330, 90});
  sign = &o.add_component<mw::Text>();
  sign->font_size = 30;
  sign->color = mw::Color::white();
  sign->plate_color = {0.08f, 0.3f, 0.7f, 0.92f};
  sign->plate_padding = 16;
  sign->min_pixel_size = 18;
  sign->raycast_target = false;
  auto& a = mw::ui_part(world(), "turnArrow", o, {0, 0.5f}, {-40, 0}, {64, 64});
  arrow = &a.add_component<mw::Image>();
  o.set_active(false);
}

// The active checkpoint nearest ahead; the end of the route when none is.
float RouteGuide::NextTarget() const {
  // The 5 metre allowance below keeps a checkpoint the car has just reached: at s_ 100 one at 96
  // still counts, one at 94 does not.
  float best = route_.length();
  for (const auto& [c, at] : points_)
    if (c->game_object().active_in_hierarchy() && at > s_ - 5 && at < best) best = at;
  return best;
}

const InstructorRoute::Corner* RouteGuide::NextTurn(float s) const {
  // A corner counts until its end is passed, so the one the car is turning through is still the
  // next.
  for (const auto& c : route_.corners)
    if (!c.bend && c.to > s) return &c;
  return nullptr;
}

std::string RouteGuide::SignText(float s, float beside) const {
  if (std::fabs(beside) > offRoute) return "off the route:\nfollow the purple line";
  const InstructorRoute::Corner* c = NextTurn(s);
  if (!c) return "";
  // Negative inside the corner, which keeps the "now" text up until the corner's end.
  const float ahead = c->from - s;
  if (ahead > announceAhead) return "";
  if (ahead < 10) return std::string("turn ") + side_name(c->side) + " now";
  // Rounded to tens so the number does not flicker: 84 gives 80 and 86 gives 90.
  const int metres = static_cast<int>(std::round(ahead / 10)) * 10;
  return std::string("turn ") + side_name(c->side) + " in " + std::to_string(metres) + " m";
}

void RouteGuide::DrawRoute(float to) {
  if (!map) return;
  map->route.clear();
  map->route.push_back(route_.point_at(s_));
  for (std::size_t i = 0; i < route_.points.size(); ++i)
    if (route_.at[i] > s_ && route_.at[i] < to) map->route.push_back(route_.points[i]);
  map->route.push_back(route_.point_at(to));
}

void RouteGuide::update() {
  mw::VehicleController* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!planned_ || !car) return;
  const mw::Vec3 pos = car->game_object().position();
  s_ = route_.project(pos, &segment_);
  const mw::Vec3 on = route_.point_at(s_);
  // Height is left out, so a car above or below the lane does not read as off the route.
  const float off = off_ = std::hypot(pos.x - on.x, pos.z - on.z);
  const bool decided = HudMenuManager::RunDecided(world());
  if (decided) {
    if (map) map->route.clear();
  } else {
    DrawRoute(NextTarget());
  }
  const std::string text = decided ? "" : SignText(s_, off);
  if (!sign) return;
  sign->text = text;
  sign->game_object().set_active(!text.empty());
  if (arrow) {
    const InstructorRoute::Corner* c = NextTurn(s_);
    // The arrow depends on SignText's wording: its turn texts begin with "turn " and the off-route
    // text does not, so the two must change together.
    const bool turn = c && text.rfind("turn ", 0) == 0;
    arrow->game_object().set_active(turn);
    if (turn) arrow->sprite = mw::icon_sprite(c->side == InstructorRoute::Turn::left ? "back" : "next");
  }
}
