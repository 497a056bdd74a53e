#include "platform/vehicle/body_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vehicle/catalogue.h"

namespace mw {

namespace {

// One cross-section of the side profile. z runs from the rear bumper (0) to the nose (1);
// heights are shares of the body box's height from its bottom. Between belt and top is the
// cabin, `narrow` of the full width at the roof. The flags colour the segment to the next
// station: its top face glass (windscreen, rear window) and its cabin sides glass (windows).
struct Station {
  float z, bottom, belt, top, narrow = 1;
  bool glass_top = false, glass_sides = true;
};

using Profile = std::vector<Station>;

const Profile& profile(BodyShape s) {
  static const Profile pickup{  // the cab only: the bed is built of boxes behind it
      {0.42f, 0.05f, 0.55f, 1.0f, 0.88f},        {0.60f, 0.05f, 0.55f, 1.0f, 0.88f, true},
      {0.72f, 0.05f, 0.52f, 0.55f},              {0.97f, 0.08f, 0.52f, 0.52f},
      {1.00f, 0.20f, 0.46f, 0.46f}};
  static const Profile hatchback{
      {0.00f, 0.15f, 0.45f, 0.55f},              {0.03f, 0.06f, 0.60f, 0.72f, 0.86f, true},
      {0.12f, 0.05f, 0.62f, 1.0f, 0.80f},        {0.58f, 0.05f, 0.62f, 1.0f, 0.80f, true},
      {0.74f, 0.05f, 0.58f, 0.58f},              {0.97f, 0.08f, 0.50f, 0.50f},
      {1.00f, 0.20f, 0.42f, 0.42f}};
  static const Profile sedan{
      {0.00f, 0.18f, 0.50f, 0.50f},              {0.03f, 0.08f, 0.60f, 0.60f},
      {0.20f, 0.05f, 0.62f, 0.63f, 0.95f, true}, {0.33f, 0.05f, 0.62f, 1.0f, 0.78f},
      {0.62f, 0.05f, 0.62f, 1.0f, 0.78f, true},  {0.76f, 0.05f, 0.58f, 0.58f},
      {0.97f, 0.08f, 0.50f, 0.50f},              {1.00f, 0.20f, 0.42f, 0.42f}};
  static const Profile suv{
      {0.00f, 0.20f, 0.50f, 0.55f},              {0.02f, 0.10f, 0.58f, 0.95f, 0.88f},
      {0.05f, 0.08f, 0.60f, 1.0f, 0.88f},        {0.66f, 0.08f, 0.60f, 1.0f, 0.88f, true},
      {0.78f, 0.08f, 0.58f, 0.60f},              {0.97f, 0.10f, 0.55f, 0.55f},
      {1.00f, 0.22f, 0.48f, 0.48f}};
  static const Profile van{
      {0.00f, 0.12f, 0.50f, 0.97f, 0.94f, false, false}, {0.02f, 0.06f, 0.50f, 1.0f, 0.94f, false, false},
      {0.70f, 0.06f, 0.50f, 1.0f, 0.94f},               {0.80f, 0.06f, 0.50f, 0.97f, 0.94f, true},
      {0.90f, 0.06f, 0.48f, 0.50f},                     {0.985f, 0.08f, 0.42f, 0.42f},
      {1.00f, 0.20f, 0.38f, 0.38f}};
  static const Profile sports{
      {0.00f, 0.18f, 0.45f, 0.50f},              {0.03f, 0.08f, 0.58f, 0.62f},
      {0.16f, 0.06f, 0.62f, 0.66f, 0.90f, true}, {0.40f, 0.06f, 0.62f, 1.0f, 0.72f},
      {0.56f, 0.06f, 0.62f, 1.0f, 0.72f, true},  {0.72f, 0.06f, 0.56f, 0.56f},
      {0.97f, 0.06f, 0.42f, 0.42f},              {1.00f, 0.14f, 0.34f, 0.34f}};
  switch (s) {
    case BodyShape::Pickup: return pickup;
    case BodyShape::Hatchback: return hatchback;
    case BodyShape::Sedan: return sedan;
    case BodyShape::Suv: return suv;
    case BodyShape::Van: return van;
    case BodyShape::Sports:
    case BodyShape::Box: break;
  }
  return sports;
}

// The profile at a place between stations, in metres of the vehicle's frame.
struct Section {
  float z, bottom, belt, top, half_w, roof_half_w;
  bool glass_top, glass_sides;
};

struct Frame {
  float z0, length, y0, height, half_w;
  Section at(const Station& s) const {
    return {z0 + s.z * length, y0 + s.bottom * height, y0 + s.belt * height, y0 + s.top * height,
            half_w, half_w * s.narrow, s.glass_top, s.glass_sides};
  }
};

Section lerp_section(const Section& a, const Section& b, float z) {
  float t = b.z > a.z ? std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f) : 0.0f;
  auto l = [t](float x, float y) { return x + (y - x) * t; };
  return {z, l(a.bottom, b.bottom), l(a.belt, b.belt), l(a.top, b.top), a.half_w, l(a.roof_half_w, b.roof_half_w),
          a.glass_top, a.glass_sides};
}

// The profile with wheel arches cut in: around each axle the sill rises over the tyre, so the
// wheels show below the body as they do on a real car.
std::vector<Section> with_arches(std::vector<Section> s, const VehicleTemplate& t) {
  if (t.wheels.size() < 4 || s.size() < 2) return s;
  // The wheel as it rides: the springs carry the car some way above their rest length.
  const float sag = 9.81f / (4 * std::max(1.0f, t.suspension_stiffness));
  const float arch = t.wheel_radius + 0.05f;
  for (std::size_t axle : {std::size_t{0}, std::size_t{2}}) {
    const float cz = t.wheels[axle].position.z;
    const float cy = t.wheels[axle].position.y - (axle == 0 ? t.front_suspension : t.rear_suspension) + sag;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
      float a = static_cast<float>(i) / kSteps * 3.14159265f;
      float z = cz + arch * std::cos(a), y = cy + arch * std::sin(a);
      if (z <= s.front().z || z >= s.back().z) continue;
      auto next = std::find_if(s.begin(), s.end(), [z](const Section& x) { return x.z > z; });
      Section here = lerp_section(*(next - 1), *next, z);
      here.bottom = std::min(std::max(here.bottom, y), here.belt - 0.05f);
      s.insert(next, here);
    }
  }
  return s;
}

// A triangle facing away from `inside`; a degenerate one is left out (no normal to light).
void add_tri(MeshData& p, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  Vec3 n = Vec3::cross(b - a, c - a);
  if (n.length() < 1e-6f) return;
  if (Vec3::dot(n, (a + b + c) * (1.0f / 3) - inside) < 0) std::swap(b, c);
  auto base = static_cast<std::uint32_t>(p.vertices.size());
  p.vertices.insert(p.vertices.end(), {a, b, c});
  p.indices.insert(p.indices.end(), {base, base + 1, base + 2});
}

void add_quad(MeshData& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
  add_tri(p, a, b, c, inside);
  add_tri(p, a, c, d, inside);
}

class Builder {
 public:
  explicit Builder(BodyMeshes& out) : out_(out) {}

  void tri(BodyPart& p, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) { add_tri(p, a, b, c, inside); }
  void quad(BodyPart& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    tri(p, a, b, c, inside);
    tri(p, a, c, d, inside);
  }
  void box(BodyPart& p, Vec3 centre, Vec3 size) {
    Vec3 h = size * 0.5f;
    auto v = [&](float x, float y, float z) { return centre + Vec3{x * h.x, y * h.y, z * h.z}; };
    for (float s : {-1.0f, 1.0f}) {
      quad(p, v(s, -1, -1), v(s, 1, -1), v(s, 1, 1), v(s, -1, 1), centre);
      quad(p, v(-1, s, -1), v(1, s, -1), v(1, s, 1), v(-1, s, 1), centre);
      quad(p, v(-1, -1, s), v(1, -1, s), v(1, 1, s), v(-1, 1, s), centre);
    }
  }

  // The lofted shell: twelve edges per section (floor, chamfered sills, sides, a shoulder at the
  // belt line, cabin sides, chamfered roof edges), joined to the next section.
  void loft(const std::vector<Section>& s, float bevel) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      auto a = ring(s[i], bevel), b = ring(s[i + 1], bevel);
      Vec3 inside{0, (s[i].bottom + s[i].top) * 0.5f, (s[i].z + s[i + 1].z) * 0.5f};
      for (std::size_t e = 0; e < kRing; ++e) {
        std::size_t f = (e + 1) % kRing;
        bool cabin_side = e == 4 || e == 8, roof = e == 6;
        BodyPart& part = (roof && s[i].glass_top) || (cabin_side && s[i].glass_sides) ? out_.glass : out_.paint;
        quad(part, a[e], a[f], b[f], b[e], inside);
      }
    }
    cap(s.front(), -1, bevel);
    cap(s.back(), 1, bevel);
  }

 private:
  static constexpr std::size_t kRing = 12;
  // A section's outline, going round from the floor's left edge. Chamfers shrink where the
  // section is shallow, so a bonnet's cabin edges fold flat onto its top.
  static std::array<Vec3, kRing> ring(const Section& s, float bevel) {
    // Over a wheel arch the sill rises to near the belt: the shoulder keeps its line and the
    // side below it folds away.
    const float sill = std::min(bevel, (s.belt - s.bottom) * 0.3f), shoulder = bevel * 0.6f;
    const float side_low = s.bottom + sill, side_high = std::max(side_low, s.belt - shoulder);
    const float cabin = s.top - s.belt, roof_edge = std::min(bevel, cabin * 0.4f);
    const float hw = s.half_w, cw = std::min(s.roof_half_w, hw - shoulder);
    return {Vec3{-hw + sill, s.bottom, s.z},         Vec3{hw - sill, s.bottom, s.z},
            Vec3{hw, side_low, s.z},                 Vec3{hw, side_high, s.z},
            Vec3{hw - shoulder, s.belt, s.z},        Vec3{cw, s.top - roof_edge, s.z},
            Vec3{cw - roof_edge, s.top, s.z},        Vec3{-cw + roof_edge, s.top, s.z},
            Vec3{-cw, s.top - roof_edge, s.z},       Vec3{-hw + shoulder, s.belt, s.z},
            Vec3{-hw, side_high, s.z},               Vec3{-hw, side_low, s.z}};
  }
  void cap(const Section& s, float outward, float bevel) {
    auto r = ring(s, bevel);
    Vec3 inside{0, (s.bottom + s.top) * 0.5f, s.z - outward};
    for (std::size_t e = 1; e + 1 < kRing; ++e) tri(out_.paint, r[0], r[e], r[e + 1], inside);
  }
  BodyMeshes& out_;
};

// Bumpers, grille and mirrors on every shape; a pickup's open bed behind its cab.
void add_fittings(Builder& b, BodyMeshes& m, BodyShape shape, const Frame& f, const Profile& p) {
  const float w = f.half_w * 2;
  auto y = [&](float share) { return f.y0 + share * f.height; };
  auto z = [&](float share) { return f.z0 + share * f.length; };
  b.box(m.trim, {0, y(0.22f), z(0.0f) - 0.02f}, {w * 0.96f, f.height * 0.14f, 0.12f});
  b.box(m.trim, {0, y(0.22f), z(1.0f) + 0.02f}, {w * 0.96f, f.height * 0.14f, 0.12f});
  b.box(m.trim, {0, y(0.34f), z(1.0f)}, {w * 0.4f, f.height * 0.08f, 0.04f});
  // Mirrors at the foot of the windscreen.
  auto screen = std::find_if(p.begin(), p.end(), [](const Station& s) { return s.glass_top && s.z > 0.4f; });
  if (screen != p.end())
    for (float side : {-1.0f, 1.0f})
      b.box(m.trim, {side * (f.half_w + 0.08f), y(screen->belt + 0.06f), z(screen->z + 0.03f)}, {0.14f, 0.1f, 0.08f});
  // A door pillar halfway along the roof splits the windows into front and rear.
  auto roof_begin = std::find_if(p.begin(), p.end(), [](const Station& s) { return s.top >= 0.99f; });
  auto roof_end = std::find_if(p.rbegin(), p.rend(), [](const Station& s) { return s.top >= 0.99f; });
  if (roof_begin != p.end() && shape != BodyShape::Pickup && roof_end.base() - 1 != roof_begin) {
    const Station& r = *roof_begin;
    const float zc = z((r.z + roof_end->z) / 2), out = 1.01f;
    for (float side : {-1.0f, 1.0f}) {
      Vec3 low{side * f.half_w * out, y(r.belt), zc}, high{side * f.half_w * r.narrow * out, y(r.top) - 0.01f, zc};
      Vec3 along{0, 0, 0.07f}, inside{0, y(r.belt), zc};
      b.quad(m.paint, low - along, low + along, high + along, high - along, inside);
    }
  }
  // Upright backs (a cab, a tailgate, van doors) carry their rear window on the end face.
  if (shape == BodyShape::Pickup || shape == BodyShape::Suv || shape == BodyShape::Van) {
    const Station& back = p.front();
    const float low = back.belt + 0.06f, high = back.top - 0.07f;
    b.box(m.glass, {0, y((low + high) / 2), z(back.z) - 0.012f}, {w * back.narrow * 0.8f, f.height * (high - low), 0.02f});
  }
  if (shape != BodyShape::Pickup) return;
  // The bed's floor rides above the rear tyres; its walls come down to the sill.
  const float bed_end = p.front().z, wall = 0.05f, floor_low = 0.3f, floor_top = 0.36f, rim = p.front().belt;
  b.box(m.paint, {0, y((floor_low + floor_top) / 2), z(bed_end / 2)}, {w - 2 * wall, f.height * (floor_top - floor_low), f.length * bed_end});
  for (float side : {-1.0f, 1.0f})
    b.box(m.paint, {side * (f.half_w - wall / 2), y((floor_low + rim) / 2), z(bed_end / 2)},
          {wall, f.height * (rim - floor_low), f.length * bed_end});
  b.box(m.paint, {0, y((0.1f + rim) / 2), z(0) + wall / 2}, {w, f.height * (rim - 0.1f), wall});
}

}  // namespace

bool body_shape_from_name(std::string_view name, BodyShape& out) {
  static const std::pair<std::string_view, BodyShape> kNames[] = {
      {"", BodyShape::Box},       {"box", BodyShape::Box},     {"pickup", BodyShape::Pickup},
      {"hatchback", BodyShape::Hatchback}, {"sedan", BodyShape::Sedan}, {"suv", BodyShape::Suv},
      {"van", BodyShape::Van},    {"sports", BodyShape::Sports}};
  for (const auto& [n, s] : kNames)
    if (n == name) {
      out = s;
      return true;
    }
  return false;
}

MeshData build_rim_mesh(float radius, float width, bool left) {
  MeshData m;
  const float out = left ? -1.0f : 1.0f, wall = out * width * 0.5f;
  auto at = [](float x, float r, float a) { return Vec3{x, r * std::cos(a), r * std::sin(a)}; };
  const Vec3 centre{};
  constexpr int kSides = 10;
  constexpr float kTurn = 6.2831853f;
  // The lip: a flat band round the spokes' ends, with its edge down to the tyre's wall.
  const float lip_in = radius * 0.5f, lip_out = radius * 0.66f, lip_x = wall + out * 0.012f;
  for (int i = 0; i < kSides; ++i) {
    const float a = kTurn * static_cast<float>(i) / kSides, b = kTurn * static_cast<float>(i + 1) / kSides;
    add_quad(m, at(lip_x, lip_out, a), at(lip_x, lip_out, b), at(lip_x, lip_in, b), at(lip_x, lip_in, a), centre);
    add_quad(m, at(wall, lip_out, a), at(wall, lip_out, b), at(lip_x, lip_out, b), at(lip_x, lip_out, a), centre);
  }
  // Five spokes from the hub to the lip.
  constexpr int kSpokes = 5;
  const float half = radius * 0.05f, spoke_x = wall + out * 0.01f;
  for (int i = 0; i < kSpokes; ++i) {
    const float a = kTurn * static_cast<float>(i) / kSpokes;
    const Vec3 dir{0, std::cos(a), std::sin(a)}, side{0, -std::sin(a), std::cos(a)};
    const Vec3 lo = dir * (radius * 0.15f), hi = dir * lip_in;
    auto p = [&](Vec3 r, float s, float x) { return Vec3{x, r.y + side.y * s, r.z + side.z * s}; };
    const Vec3 inside{wall, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    add_quad(m, p(lo, -half, spoke_x), p(hi, -half, spoke_x), p(hi, half, spoke_x), p(lo, half, spoke_x), inside);
    for (float s : {-half, half}) add_quad(m, p(lo, s, wall), p(hi, s, wall), p(hi, s, spoke_x), p(lo, s, spoke_x), inside);
  }
  // The hub: a six-sided cap standing out of the middle.
  const float hub = radius * 0.2f, hub_x = wall + out * 0.03f;
  for (int i = 0; i < 6; ++i) {
    const float a = kTurn * static_cast<float>(i) / 6, b = kTurn * static_cast<float>(i + 1) / 6;
    add_tri(m, Vec3{hub_x, 0, 0}, at(hub_x, hub, a), at(hub_x, hub, b), centre);
    add_quad(m, at(wall, hub, a), at(wall, hub, b), at(hub_x, hub, b), at(hub_x, hub, a), centre);
  }
  return m;
}

BodyMeshes build_body_meshes(const VehicleTemplate& t) {
  BodyMeshes m;
  if (t.shape == BodyShape::Box) return m;
  const Frame f{t.body_center.z - t.body_size.z / 2, t.body_size.z, t.body_center.y - t.body_size.y / 2, t.body_size.y,
                t.body_size.x / 2};
  const Profile& p = profile(t.shape);
  std::vector<Section> sections;
  for (const Station& s : p) sections.push_back(f.at(s));
  Builder b(m);
  b.loft(with_arches(std::move(sections), t), std::min(0.09f, t.body_size.y * 0.08f));
  add_fittings(b, m, t.shape, f, p);
  return m;
}

Vec3 cockpit_eye(const VehicleTemplate& t) {
  const Frame f{t.body_center.z - t.body_size.z / 2, t.body_size.z, t.body_center.y - t.body_size.y / 2, t.body_size.y,
                t.body_size.x / 2};
  constexpr float kOverBonnet = 0.4f, kAhead = 0.06f;
  float z = 0.7f, top = 1.0f;  // a plain box: a third of the way back from the nose, over its top
  if (t.shape != BodyShape::Box) {
    // The bonnet begins at the station after the windscreen.
    const Profile& p = profile(t.shape);
    auto screen = std::find_if(p.begin(), p.end(), [](const Station& s) { return s.glass_top && s.z > 0.4f; });
    if (screen != p.end() && screen + 1 != p.end()) {
      z = (screen + 1)->z;
      top = (screen + 1)->top;
    }
  }
  return {0, f.y0 + top * f.height + kOverBonnet, f.z0 + z * f.length + kAhead};
}

}  // namespace mw
