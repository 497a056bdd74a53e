#include "platform/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace mw {

namespace {
GameObject* alive(const std::weak_ptr<GameObject>& w) {
  auto s = w.lock();
  return s && !s->destroyed() ? s.get() : nullptr;
}
float heading_of(const GameObject& o) { return o.euler_angles().y; }
}  // namespace

GameObject* Minimap::target() const { return alive(target_); }
void Minimap::set_target(GameObject* o) { target_ = o ? o->weak() : std::weak_ptr<GameObject>{}; }
GameObject* Minimap::marker() const { return alive(marker_); }
void Minimap::set_marker(GameObject* o) { marker_ = o ? o->weak() : std::weak_ptr<GameObject>{}; }

Vec2 Minimap::to_map(Vec3 p) const {
  Vec2 centre{viewport.x + viewport.w / 2, viewport.y + viewport.h / 2};
  GameObject* t = target();
  if (!t || view_radius <= 0) return centre;
  Vec3 d = p - t->position();
  float yaw = rotate_with_target ? heading_of(*t) * kDegToRad : 0.0f;
  // Turn the offset so the target's heading points up the screen (+z forward, +x right).
  float c = std::cos(yaw), s = std::sin(yaw);
  float right = d.x * c - d.z * s;
  float ahead = d.x * s + d.z * c;
  float ppm = std::min(viewport.w, viewport.h) / 2 / view_radius;
  return {centre.x + right * ppm, centre.y - ahead * ppm};
}

MinimapView Minimap::view() const {
  MinimapView v;
  v.viewport = viewport;
  v.half_extent = view_radius;
  v.pixels_per_metre = view_radius > 0 ? std::min(viewport.w, viewport.h) / 2 / view_radius : 0.0f;
  Vec2 centre{viewport.x + viewport.w / 2, viewport.y + viewport.h / 2};
  v.target_on_map = centre;
  GameObject* t = target();
  if (!t) return v;
  v.has_target = true;
  v.camera_position = t->position() + Vec3{0, camera_height, 0};
  v.camera_yaw = rotate_with_target ? heading_of(*t) : 0.0f;
  v.target_heading = rotate_with_target ? 0.0f : heading_of(*t);
  if (GameObject* m = marker(); m && m->active_in_hierarchy()) {
    v.has_marker = true;
    Vec2 p = to_map(m->position());
    Vec2 d = p - centre;
    float hx = viewport.w / 2, hy = viewport.h / 2;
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
