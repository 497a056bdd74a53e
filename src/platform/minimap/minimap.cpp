/*
 * Projects world positions onto a screen map centred on a target object. view() builds one Frame,
 * holding the map's centre, turn and scale, and places the roads, route, traffic and marker with
 * it, so they all line up. Target and marker are held weakly and looked up again on each call, so
 * one that has been destroyed reads as absent.
 */
#include "platform/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
#include "platform/traffic/traffic_system.h"

namespace mw {

namespace {
// A destroyed object can stay in memory until the frame ends, so a successful lock() is not
// enough: the destroyed flag is checked too.
GameObject* alive(const std::weak_ptr<GameObject>& w) {
  auto s = w.lock();
  return s && !s->destroyed() ? s.get() : nullptr;
}
float heading_of(const GameObject& o) { return o.euler_angles().y; }
Vec2 centre_of(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
}  // namespace

GameObject* Minimap::target() const { return alive(target_); }
void Minimap::set_target(GameObject* o) { target_ = o ? o->weak() : std::weak_ptr<GameObject>{}; }
GameObject* Minimap::marker() const { return alive(marker_); }
void Minimap::set_marker(GameObject* o) { marker_ = o ? o->weak() : std::weak_ptr<GameObject>{}; }

Rect Minimap::screen_viewport() const {
  auto* rt = game_object().get_component<RectTransform>();
  return rt ? rt->screen_rect() : viewport;
}

// The world-to-map turn of one view, worked out once for all the points it places.
struct Minimap::Frame {
  Vec2 centre;
  Vec3 origin;
  float c = 1, s = 0, ppm = 0;
  bool has_target = false;
  Vec2 place(Vec3 p) const {
    if (!has_target) return centre;
    Vec3 d = p - origin;
    // Turn the offset so the target's heading points up the screen (+z forward, +x right).
    float right = d.x * c - d.z * s;
    // At yaw 90 degrees c is 0 and s is 1, so a point 10 m along +x gives right 0 and ahead 10:
    // straight up the map.
    float ahead = d.x * s + d.z * c;
    return {centre.x + right * ppm, centre.y - ahead * ppm};
  }
};

Minimap::Frame Minimap::frame() const {
  Frame f;
  const Rect vp = screen_viewport();
  f.centre = centre_of(vp);
  GameObject* t = target();
  // Leaves has_target false, so place() puts every point at the centre, and the division by
  // view_radius below never sees zero.
  if (!t || view_radius <= 0) return f;
  f.has_target = true;
  f.origin = t->position();
  float yaw = rotate_with_target ? heading_of(*t) * kDegToRad : 0.0f;
  f.c = std::cos(yaw);
  f.s = std::sin(yaw);
  // The shorter side spans the full diameter: 280 pixels and a radius of 80 m give 140 / 80 = 1.75
  // pixels per metre.
  f.ppm = std::min(vp.w, vp.h) / 2 / view_radius;
  return f;
}

Vec2 Minimap::to_map(Vec3 p) const { return frame().place(p); }

// Road pieces are flat boxes: their width across x, their length along z.
std::vector<std::array<Vec2, 4>> Minimap::road_quads(const Frame& f) const {
  std::vector<std::array<Vec2, 4>> out;
  if (road_pattern.empty()) return out;
  const Vec3 centre = f.origin;
  for (MeshRenderer* mr : world().find_components<MeshRenderer>()) {
    if (mr->material.pattern != road_pattern) continue;
    const GameObject& o = mr->game_object();
    Vec3 half_w = o.right() * (mr->size.x / 2), half_l = o.forward() * (mr->size.z / 2);
    Vec3 flat = o.position() - centre;
    flat.y = 0;
    // The factor 1.5 covers a square map's corners (about 1.41 radii away) at any heading; half
    // the width plus half the length keeps a long piece whose centre is outside but whose end
    // reaches in.
    if (flat.length() > view_radius * 1.5f + (mr->size.x + mr->size.z) / 2) continue;  // off the map
    Vec3 p = o.position();
    out.push_back({f.place(p - half_w - half_l), f.place(p + half_w - half_l), f.place(p + half_w + half_l),
                   f.place(p - half_w + half_l)});
  }
  return out;
}

std::vector<MapDot> Minimap::traffic_dots(const Frame& f) const {
  std::vector<MapDot> out;
  TrafficSystem* traffic = show_traffic ? TrafficSystem::of(world()) : nullptr;
  if (!traffic) return out;
  auto near = [&](Vec3 p) { return std::hypot(p.x - f.origin.x, p.z - f.origin.z) < view_radius * 1.5f; };
  for (const auto& c : traffic->cars())
    if (near(c.position)) out.push_back({f.place(c.position), car_color, 6});
  for (const auto& p : traffic->pedestrians())
    if (near(p.position)) out.push_back({f.place(p.position), pedestrian_color, 3.5f});
  return out;
}

MinimapView Minimap::view() const {
  MinimapView v;
  v.viewport = screen_viewport();
  v.half_extent = view_radius;
  v.pixels_per_metre = view_radius > 0 ? std::min(v.viewport.w, v.viewport.h) / 2 / view_radius : 0.0f;
  Vec2 centre = centre_of(v.viewport);
  v.target_on_map = centre;
  GameObject* t = target();
  if (!t) return v;
  v.has_target = true;
  v.camera_position = t->position() + Vec3{0, camera_height, 0};
  v.camera_yaw = rotate_with_target ? heading_of(*t) : 0.0f;
  // Either the map turns or the arrow does, so the heading is never applied twice.
  v.target_heading = rotate_with_target ? 0.0f : heading_of(*t);
  const Frame f = frame();
  v.roads = road_quads(f);
  v.route.reserve(route.size());
  for (const Vec3& p : route) v.route.push_back(f.place(p));
  v.traffic = traffic_dots(f);
  if (GameObject* m = marker(); m && m->active_in_hierarchy()) {
    v.has_marker = true;
    Vec2 p = f.place(m->position());
    Vec2 d = p - centre;
    float hx = v.viewport.w / 2, hy = v.viewport.h / 2;
    // How far out the marker is, in half-viewports on the worse axis. With halves of 140, an
    // offset of (280, 70) gives k = 2 and is pinned at (140, 35), on the border in the same
    // direction.
    float k = std::max(std::abs(d.x) / hx, std::abs(d.y) / hy);
    if (k > 1) {
      v.marker_on_edge = true;
      p = centre + d * (1 / k);
    }
    v.marker_on_map = p;
  }
  return v;
}

}  // namespace mw
