#include "platform/minimap/road_plan.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

namespace mw {

namespace {

// The renderer's road pattern: a dashed centre line, 9 m from one dash to the next.
constexpr float kDashPeriod = 9;
// Paint lies within a few centimetres of the road and is a narrow strip across one way.
constexpr float kPaintThickness = 0.05f, kPaintWidth = 0.6f;

struct Piece {
  Vec3 centre, half_w, half_l;  // across and along, world metres
  float width = 0, length = 0;
};

Piece piece_of(const MeshRenderer& mr) {
  const GameObject& o = mr.game_object();
  return {o.position(), o.right() * (mr.size.x / 2), o.forward() * (mr.size.z / 2), mr.size.x, mr.size.z};
}

bool over(const Piece& road, Vec3 p) {
  if (road.width <= 0 || road.length <= 0) return false;
  Vec3 d = p - road.centre;
  d.y = 0;
  const float across = std::abs(Vec3::dot(d, road.half_w)) / (road.width / 2);
  const float along = std::abs(Vec3::dot(d, road.half_l)) / (road.length / 2);
  return across <= road.width / 2 && along <= road.length / 2;
}

bool is_paint(const MeshRenderer& mr) {
  return mr.shape == MeshShape::Box && mr.material.pattern.empty() && mr.size.y <= kPaintThickness &&
         std::min(mr.size.x, mr.size.z) <= kPaintWidth;
}

}  // namespace

// The world-to-plan step of one view: north up, one scale both ways.
struct RoadPlan::Frame {
  Vec2 screen_centre;
  Vec2 world_centre;
  float ppm = 0;
  float half_x = 0, half_z = 0;  // world metres from the centre to the viewport's edges
  Vec2 place(Vec3 p) const {
    return {screen_centre.x + (p.x - world_centre.x) * ppm, screen_centre.y - (p.z - world_centre.y) * ppm};
  }
  bool shows(const Piece& p) const {
    const float reach = (p.width + p.length) / 2;
    return std::abs(p.centre.x - world_centre.x) <= half_x + reach && std::abs(p.centre.z - world_centre.y) <= half_z + reach;
  }
};

Rect RoadPlan::screen_viewport() const {
  auto* rt = game_object().get_component<RectTransform>();
  return rt ? rt->screen_rect() : viewport;
}

void RoadPlan::frame_to(const std::vector<Vec3>& points) {
  if (points.empty()) return;
  float x0 = points[0].x, x1 = x0, z0 = points[0].z, z1 = z0;
  for (const Vec3& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
  }
  centre_ = {(x0 + x1) / 2, (z0 + z1) / 2};
  extent_ = {std::max(x1 - x0 + 2 * margin, min_extent), std::max(z1 - z0 + 2 * margin, min_extent)};
}

RoadPlan::Frame RoadPlan::frame() const {
  const Rect vp = screen_viewport();
  Frame f;
  f.screen_centre = {vp.x + vp.w / 2, vp.y + vp.h / 2};
  f.world_centre = centre_;
  f.ppm = std::min(vp.w / extent_.x, vp.h / extent_.y);
  f.half_x = f.ppm > 0 ? vp.w / 2 / f.ppm : 0;
  f.half_z = f.ppm > 0 ? vp.h / 2 / f.ppm : 0;
  return f;
}

Vec2 RoadPlan::to_plan(Vec3 p) const { return frame().place(p); }

// The surface, and the centre dashes away from the ends: where pieces meet is a junction,
// plain asphalt as the town paints it.
void RoadPlan::add_road(RoadPlanView& v, const Frame& f, const MeshRenderer& road) const {
  const Piece p = piece_of(road);
  const Vec3 c = p.centre;
  v.roads.push_back({f.place(c - p.half_w - p.half_l), f.place(c + p.half_w - p.half_l), f.place(c + p.half_w + p.half_l),
                     f.place(c - p.half_w + p.half_l)});
  const float inset = std::min(p.width, p.length / 2);
  if (p.length / 2 <= inset) return;  // too short to leave its junctions
  const Vec3 along = p.half_l * ((p.length / 2 - inset) / (p.length / 2));
  v.lines.push_back({f.place(c - along), f.place(c + along), thinnest_line, centre_color, kDashPeriod / 2 * f.ppm});
}

RoadPlanView RoadPlan::view() const {
  RoadPlanView v;
  const Frame f = frame();
  v.viewport = screen_viewport();
  v.pixels_per_metre = f.ppm;
  v.ground = ground_color;
  v.road = road_color;
  v.route_color = route_color;
  if (f.ppm <= 0) return v;
  std::vector<Piece> roads;
  std::vector<const MeshRenderer*> paint;
  for (const MeshRenderer* mr : world().find_components<MeshRenderer>()) {
    if (!road_pattern.empty() && mr->material.pattern == road_pattern) {
      const Piece p = piece_of(*mr);
      if (!f.shows(p)) continue;
      roads.push_back(p);
      add_road(v, f, *mr);
    } else if (is_paint(*mr)) {
      paint.push_back(mr);
    }
  }
  for (const MeshRenderer* mr : paint) {
    const Piece p = piece_of(*mr);
    if (std::none_of(roads.begin(), roads.end(), [&](const Piece& r) { return over(r, p.centre); })) continue;
    // Drawn along its long side, as wide as its short side (or the thinnest line).
    const bool long_along = p.length >= p.width;
    const Vec3 half = long_along ? p.half_l : p.half_w;
    const float across = long_along ? p.width : p.length;
    v.lines.push_back({f.place(p.centre - half), f.place(p.centre + half), std::max(across * f.ppm, thinnest_line),
                       mr->material.color, 0});
  }
  for (const Vec3& p : route) v.route.push_back(f.place(p));
  v.route_width = std::max(thinnest_line * 2, 1.2f * f.ppm);
  return v;
}

}  // namespace mw
