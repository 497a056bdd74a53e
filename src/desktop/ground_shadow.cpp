#include "desktop/ground_shadow.h"

#include <algorithm>
#include <cmath>

namespace mw {

namespace {

constexpr float kHighest = 7.0f;      // a bottom above this casts nothing: signs, wires, lamps
constexpr float kSmallest = 0.2f;     // a half-width below this casts nothing
constexpr float kFlattest = 0.12f;    // so does anything lower than this: markings, kerbs
constexpr float kMargin = 1.2f;       // the soft edge reaches past the footprint
constexpr float kLongest = 1.6f;      // a shadow reaches at most this many heights from its object

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

bool ground_patch(Vec3 lo, Vec3 hi, Vec3 position, Quat rotation, Vec3 scale, Vec3 sun_dir, float ground_y,
                  bool round_shape, GroundPatch& out) {
  const Vec3 mid_local{(lo.x + hi.x) * 0.5f * scale.x, (lo.y + hi.y) * 0.5f * scale.y, (lo.z + hi.z) * 0.5f * scale.z};
  const Vec3 centre = position + rotation * mid_local;
  // The box's half extents as world vectors.
  const Vec3 a[3] = {rotation * Vec3{(hi.x - lo.x) * 0.5f * std::abs(scale.x), 0, 0},
                     rotation * Vec3{0, (hi.y - lo.y) * 0.5f * std::abs(scale.y), 0},
                     rotation * Vec3{0, 0, (hi.z - lo.z) * 0.5f * std::abs(scale.z)}};
  const float half_h = std::abs(a[0].y) + std::abs(a[1].y) + std::abs(a[2].y);
  const float bottom = centre.y - half_h - ground_y, top = centre.y + half_h - ground_y;
  if (bottom > kHighest || top < kFlattest) return false;
  // The footprint's axes: along whichever horizontal axis of the object is the longer.
  const Vec3 ax = flat(a[0]), az = flat(a[2]);
  Vec3 u = (ax.length() >= az.length() ? ax : az);
  if (u.length() < 1e-4f) u = flat(a[1]);
  u = u.length() < 1e-4f ? Vec3{1, 0, 0} : u.normalized();
  const Vec3 v{-u.z, 0, u.x};
  float hu = 0, hv = 0;
  for (const Vec3& e : a) {
    hu += std::abs(Vec3::dot(e, u));
    hv += std::abs(Vec3::dot(e, v));
  }
  if (std::max(hu, hv) < kSmallest) return false;
  Vec3 c = flat(centre);
  c.y = ground_y;
  // Stretched away from the sun by half the throw of the top, when the sun is up.
  const float height = std::max(top, 0.0f);
  float strength = 0.5f;
  if (sun_dir.y < -0.15f) {
    const Vec3 throw_by = flat(sun_dir) * (std::min(height / -sun_dir.y, height * kLongest) * 0.5f);
    c = c + throw_by;
    hu += std::abs(Vec3::dot(throw_by, u));
    hv += std::abs(Vec3::dot(throw_by, v));
  } else {
    strength = 0.35f;  // no sun: only the darkness right under the object
  }
  // Things in the air leave a lighter patch.
  strength *= std::clamp(1.0f - bottom / kHighest, 0.3f, 1.0f);
  out = {c, u * (hu * kMargin), v * (hv * kMargin), round_shape ? 0.0f : 0.6f, strength};
  return true;
}

void append_patch(const GroundPatch& p, std::vector<float>& out) {
  const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const auto& k : corners) {
    const Vec3 w = p.centre + p.half_u * k[0] + p.half_v * k[1];
    out.insert(out.end(), {w.x, w.y, w.z, k[0], k[1], p.round, p.strength});
  }
}

}  // namespace mw
