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
      {0.00f, 0.15f, 0.45f, 0.55f},              {0.03f, 0.06f, 0.60f, 0.72f, 0.86f, true, false},
      {0.12f, 0.05f, 0.62f, 1.0f, 0.80f},        {0.58f, 0.05f, 0.62f, 1.0f, 0.80f, true},
      {0.74f, 0.05f, 0.58f, 0.58f},              {0.97f, 0.08f, 0.50f, 0.50f},
      {1.00f, 0.20f, 0.42f, 0.42f}};
  static const Profile sedan{
      {0.00f, 0.18f, 0.50f, 0.50f},              {0.03f, 0.08f, 0.60f, 0.60f},
      {0.20f, 0.05f, 0.62f, 0.63f, 0.95f, true, false}, {0.33f, 0.05f, 0.62f, 1.0f, 0.78f},
      {0.62f, 0.05f, 0.62f, 1.0f, 0.78f, true},  {0.76f, 0.05f, 0.58f, 0.58f},
      {0.97f, 0.08f, 0.50f, 0.50f},              {1.00f, 0.20f, 0.42f, 0.42f}};
  static const Profile suv{
      {0.00f, 0.20f, 0.50f, 0.55f, 1, true, false}, {0.02f, 0.10f, 0.58f, 0.95f, 0.88f, false, false},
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
      {0.16f, 0.06f, 0.62f, 0.66f, 0.90f, true, false}, {0.40f, 0.06f, 0.62f, 1.0f, 0.72f},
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

Frame frame_of(const VehicleTemplate& t) {
  return {t.body_center.z - t.body_size.z / 2, t.body_size.z, t.body_center.y - t.body_size.y / 2, t.body_size.y,
          t.body_size.x / 2};
}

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
    // A station of the profile inside the arch rises with it too (else it hangs into the tyre).
    for (Section& x : s) {
      const float dz = x.z - cz;
      if (std::abs(dz) >= arch) continue;
      x.bottom = std::min(std::max(x.bottom, cy + std::sqrt(arch * arch - dz * dz)), x.belt - 0.05f);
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

  // A bumper from `root` (its middle, where it meets the body) standing `out` along z, its
  // outer corners cut back so it wraps round the car's corners.
  void bumper(BodyPart& p, Vec3 root, float half_w, float height, float out) {
    const float cut = std::min(0.08f, std::abs(out) * 0.6f), tip = root.z + out, back = tip - (out > 0 ? cut : -cut);
    const std::array<std::array<float, 2>, 6> plan{{{-half_w, root.z}, {half_w, root.z}, {half_w, back},
                                                    {half_w - cut, tip}, {-half_w + cut, tip}, {-half_w, back}}};
    const float lo = root.y - height / 2, hi = root.y + height / 2;
    const Vec3 inside{0, root.y, root.z + out / 2};
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const auto& a = plan[i];
      const auto& c = plan[(i + 1) % plan.size()];
      quad(p, {a[0], lo, a[1]}, {c[0], lo, c[1]}, {c[0], hi, c[1]}, {a[0], hi, a[1]}, inside);
    }
    for (float y : {lo, hi})
      for (std::size_t i = 1; i + 1 < plan.size(); ++i)
        tri(p, {plan[0][0], y, plan[0][1]}, {plan[i][0], y, plan[i][1]}, {plan[i + 1][0], y, plan[i + 1][1]}, inside);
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

  // A dark seal round every window: strips along the pane's two long edges and across its two
  // ends, laid just proud of the glass.
  void seal_windows(const std::vector<Section>& s, float bevel) {
    for (std::size_t e : {kLeftCabin, kRoof, kRightCabin}) {
      for (std::size_t i = 0; i + 1 < s.size();) {
        std::size_t j = i;
        while (j + 1 < s.size() && pane(s, j, e, bevel)) ++j;
        if (j > i) seal_pane(s, i, j, e, bevel);
        i = std::max(j, i + 1);
      }
    }
  }

  // A door pillar across the side windows at `z`, `half` as wide either way, with the seal
  // along both its edges.
  void pillar(const std::vector<Section>& s, float z, float half, float bevel) {
    auto at = [&](float zz) {
      auto next = std::find_if(s.begin(), s.end(), [zz](const Section& x) { return x.z > zz; });
      if (next == s.begin() || next == s.end()) return s.front();
      return lerp_section(*(next - 1), *next, zz);
    };
    const std::array<Section, 4> cut{at(z - half - kSeal), at(z - half), at(z + half), at(z + half + kSeal)};
    if (!cut[1].glass_sides || !cut[2].glass_sides) return;  // a blank side (a van's load space)
    for (std::size_t e : {kLeftCabin, kRightCabin}) {
      std::array<std::array<Vec3, 2>, 4> edge;
      for (std::size_t k = 0; k < 4; ++k) {
        auto r = ring(cut[k], bevel);
        edge[k] = {r[e], r[(e + 1) % kRing]};
      }
      const Vec3 inside{0, (cut[1].bottom + cut[1].top) / 2, z}, n = outward(edge[1][0], edge[1][1], edge[2][0], inside);
      strip(out_.paint, edge[1][0], edge[1][1], edge[2][1], edge[2][0], n * (kLift * 2), inside);
      strip(out_.trim, edge[0][0], edge[0][1], edge[1][1], edge[1][0], n * kLift, inside);
      strip(out_.trim, edge[2][0], edge[2][1], edge[3][1], edge[3][0], n * kLift, inside);
    }
  }

 private:
  static constexpr std::size_t kLeftCabin = 8, kRoof = 6, kRightCabin = 4;
  static constexpr float kSeal = 0.035f, kLift = 0.006f;

  static bool glass(const Section& s, std::size_t e) {
    return e == kRoof ? s.glass_top : (e == kLeftCabin || e == kRightCabin) && s.glass_sides;
  }
  // The segment from section i on edge e is a window with some size to it.
  static bool pane(const std::vector<Section>& s, std::size_t i, std::size_t e, float bevel) {
    if (!glass(s[i], e)) return false;
    auto a = ring(s[i], bevel), b = ring(s[i + 1], bevel);
    const std::size_t f = (e + 1) % kRing;
    return std::max((a[f] - a[e]).length(), (b[f] - b[e]).length()) > 2 * kSeal;
  }
  static Vec3 outward(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 inside) {
    Vec3 n = Vec3::cross(a1 - a0, b0 - a0);
    if (n.length() < 1e-6f) return {};
    n = n * (1.0f / n.length());
    return Vec3::dot(n, a0 - inside) < 0 ? n * -1.0f : n;
  }
  void strip(BodyPart& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 lift, Vec3 inside) {
    quad(p, a + lift, b + lift, c + lift, d + lift, inside);
  }
  // Sections i..j carry one pane on edge e.
  void seal_pane(const std::vector<Section>& s, std::size_t i, std::size_t j, std::size_t e, float bevel) {
    const std::size_t f = (e + 1) % kRing;
    auto toward = [](Vec3 a, Vec3 b, float d) {
      const float len = (b - a).length();
      return len > 1e-6f ? a + (b - a) * std::min(0.45f, d / len) : a;
    };
    for (std::size_t k = i; k <= j; ++k) {
      auto a = ring(s[k], bevel);
      const Vec3 inside{0, (s[k].bottom + s[k].top) / 2, s[k].z};
      if (k < j) {  // the long edges of this segment
        auto b = ring(s[k + 1], bevel);
        const Vec3 n = outward(a[e], a[f], b[e], inside) + outward(b[f], b[e], a[f], inside);
        const Vec3 lift = n.length() > 1e-6f ? n * (kLift / n.length()) : Vec3{};
        strip(out_.trim, a[e], toward(a[e], a[f], kSeal), toward(b[e], b[f], kSeal), b[e], lift, inside);
        strip(out_.trim, a[f], toward(a[f], a[e], kSeal), toward(b[f], b[e], kSeal), b[f], lift, inside);
      }
      if (k == i || k == j) {  // across an end, reaching into the pane
        auto c = ring(s[k == i ? k + 1 : k - 1], bevel);
        const Vec3 n = outward(a[e], a[f], c[e], inside);
        strip(out_.trim, a[e], a[f], toward(a[f], c[f], kSeal), toward(a[e], c[e], kSeal), n * kLift, inside);
      }
    }
  }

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

// The nose's and the tail's upright end faces, in shares of the body's height: from the bottom
// to the belt line, full width below the shoulder (a pickup's tail is its tailgate). The
// bumpers ride on their feet and the lamps sit between the bumpers and the shoulders.
struct EndFaces {
  float nose_lo = 0.2f, nose_hi = 0.5f, tail_lo = 0.2f, tail_hi = 0.5f;
  static constexpr float kBumper = 0.14f, kBumperLift = 0.02f;
  float bumper_top(float face_lo) const { return face_lo + kBumperLift + kBumper / 2; }
};

EndFaces end_faces(BodyShape shape) {
  EndFaces e;
  if (shape == BodyShape::Box) return e;
  const Profile& p = profile(shape);
  e.nose_lo = p.back().bottom;
  e.nose_hi = p.back().belt;
  e.tail_lo = shape == BodyShape::Pickup ? 0.1f : p.front().bottom;
  e.tail_hi = p.front().belt;
  return e;
}

float bevel_of(const Frame& f) { return std::min(0.09f, f.height * 0.08f); }

// Bumpers, grille and mirrors on every shape; a pickup's open bed behind its cab.
void add_fittings(Builder& b, BodyMeshes& m, BodyShape shape, const Frame& f, const Profile& p, const LampLayout& lamps) {
  const float w = f.half_w * 2;
  auto y = [&](float share) { return f.y0 + share * f.height; };
  auto z = [&](float share) { return f.z0 + share * f.length; };
  const EndFaces e = end_faces(shape);
  const float bumper_h = f.height * EndFaces::kBumper;
  b.bumper(m.trim, {0, y(e.tail_lo + EndFaces::kBumperLift), z(0.0f) + 0.04f}, w * 0.48f, bumper_h, -0.12f);
  b.bumper(m.trim, {0, y(e.nose_lo + EndFaces::kBumperLift), z(1.0f) - 0.04f}, w * 0.48f, bumper_h, 0.12f);
  // A number plate on each bumper's face, a little proud of it.
  const Vec3 plate{0.23f, std::min(0.06f, bumper_h * 0.35f), 0};
  for (float end : {0.0f, 1.0f}) {
    const float out = end > 0 ? 1.0f : -1.0f, face = z(end) + out * 0.085f;
    const Vec3 c{0, y((end > 0 ? e.nose_lo : e.tail_lo) + EndFaces::kBumperLift), face};
    b.quad(m.plates, c + Vec3{-plate.x, -plate.y, 0}, c + Vec3{plate.x, -plate.y, 0}, c + Vec3{plate.x, plate.y, 0},
           c + Vec3{-plate.x, plate.y, 0}, c - Vec3{0, 0, out});
  }
  // The grille between the headlamps' housings, just over the bumper.
  const float grille_lo = e.bumper_top(e.nose_lo), grille_h = std::min(0.09f, (e.nose_hi - grille_lo) * 0.5f);
  const float grille_w = 2 * (std::abs(lamps.head.at.x) - lamps.head.half.x - 0.035f);
  b.box(m.trim, {0, y(grille_lo + grille_h / 2), z(1.0f)}, {grille_w, f.height * grille_h, 0.04f});
  // Mirrors at the foot of the windscreen.
  auto screen = std::find_if(p.begin(), p.end(), [](const Station& s) { return s.glass_top && s.z > 0.4f; });
  if (screen != p.end())
    for (float side : {-1.0f, 1.0f})
      b.box(m.trim, {side * (f.half_w + 0.08f), y(screen->belt + 0.06f), z(screen->z + 0.03f)}, {0.14f, 0.1f, 0.08f});
  // Upright backs (a cab, van doors) carry their rear window on the end face, in a dark seal.
  if (shape == BodyShape::Pickup || shape == BodyShape::Van) {
    const Station& back = p.front();
    const float low = back.belt + 0.06f, high = back.top - 0.07f, pane_w = w * back.narrow * 0.8f;
    const Vec3 centre{0, y((low + high) / 2), z(back.z)};
    b.box(m.glass, centre - Vec3{0, 0, 0.012f}, {pane_w, f.height * (high - low), 0.02f});
    b.box(m.trim, centre - Vec3{0, 0, 0.006f}, {pane_w + 0.07f, f.height * (high - low) + 0.07f, 0.012f});
    if (shape == BodyShape::Van) {  // the seam between the two rear doors, across their windows
      const float from = e.bumper_top(e.tail_lo), to = back.top - 0.02f;
      b.box(m.trim, {0, y((from + to) / 2), z(back.z) - 0.012f}, {0.02f, f.height * (to - from), 0.05f});
    }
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


// ------------------------------------------------------------------ lamps

// A lamp's outline in shares of its half-size: u across (+1 towards the car's side), v up.
using Outline = std::vector<std::array<float, 2>>;

const Outline& outline(LampKind k, bool upright) {
  // A headlamp swept back at its inner top corner; a tail lamp a wedge rising to the side, or
  // a tall lamp with cut corners on the upright backs; an indicator a plain oblong.
  static const Outline head{{-1, -1}, {0.8f, -1}, {1, -0.6f}, {1, 1}, {-0.3f, 1}, {-1, 0.1f}};
  static const Outline tail{{-1, -1}, {1, -1}, {1, 1}, {-0.2f, 1}, {-1, 0.3f}};
  static const Outline tall{{-1, -0.85f}, {-0.7f, -1}, {0.7f, -1}, {1, -0.85f},
                            {1, 0.85f},   {0.7f, 1},   {-0.7f, 1}, {-1, 0.85f}};
  static const Outline oblong{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  switch (k) {
    case LampKind::Head: return head;
    case LampKind::Tail: return upright ? tall : tail;
    case LampKind::FrontIndicator:
    case LampKind::RearIndicator: break;
  }
  return oblong;
}

bool upright_back(BodyShape s) { return s == BodyShape::Pickup || s == BodyShape::Van || s == BodyShape::Suv; }

// The outline pushed `grow` metres outwards and stood `depth` out of the face at `origin`: its
// front and its walls (the back is inside the body).
void add_lens(MeshData& m, const Outline& o, Vec3 origin, Vec3 half, float grow, float depth, bool left, float facing) {
  const float side = left ? -1.0f : 1.0f;
  std::vector<Vec3> back, front;
  for (const auto& [u, v] : o) {
    Vec3 q = origin + Vec3{side * u * (half.x + grow), v * (half.y + grow), 0};
    back.push_back(q);
    front.push_back(q + Vec3{0, 0, facing * depth});
  }
  const Vec3 inside = origin + Vec3{0, 0, facing * depth * 0.5f};
  for (std::size_t i = 1; i + 1 < front.size(); ++i) add_tri(m, front[0], front[i], front[i + 1], origin);
  for (std::size_t i = 0; i < front.size(); ++i) {
    const std::size_t n = (i + 1) % front.size();
    add_quad(m, back[i], back[n], front[n], front[i], inside);
  }
}

// The dark housings the head and tail lenses sit in.
void add_lamp_housings(MeshData& trim, const LampLayout& l) {
  const bool upright = l.tall_tail;
  for (bool left : {true, false}) {
    const float mirror = left ? 1.0f : -1.0f;
    for (LampKind k : {LampKind::Head, LampKind::Tail}) {
      const LampPlace& p = l.of(k);
      const float facing = k == LampKind::Head ? 1.0f : -1.0f;
      add_lens(trim, outline(k, upright), {p.at.x * mirror, p.at.y, p.at.z}, p.half, 0.02f, p.half.z * 0.5f, left, facing);
    }
  }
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

const LampPlace& LampLayout::of(LampKind k) const {
  switch (k) {
    case LampKind::Head: return head;
    case LampKind::Tail: return tail;
    case LampKind::FrontIndicator: return front_indicator;
    case LampKind::RearIndicator: break;
  }
  return rear_indicator;
}

LampLayout lamp_layout(const VehicleTemplate& t) {
  const Frame f = frame_of(t);
  const EndFaces e = end_faces(t.shape);
  constexpr float kEdge = 0.05f, kGap = 0.045f, kHousing = 0.02f;
  const float hw = f.half_w, front = f.z0 + f.length, back = f.z0, shoulder = bevel_of(f) * 0.6f;
  // Between a face's bumper and its shoulder, leaving room for the housings.
  auto band = [&](float lo, float hi) {
    const float from = f.y0 + e.bumper_top(lo) * f.height + kHousing, to = f.y0 + hi * f.height - shoulder - kHousing;
    return std::array<float, 2>{from, std::max(from, to)};
  };
  LampLayout l;
  l.tall_tail = upright_back(t.shape);
  // The indicator at the corner, the headlamp inboard of it just under the bonnet's edge.
  const auto nose = band(e.nose_lo, e.nose_hi);
  const float nose_h = nose[1] - nose[0];
  const Vec3 ind{0.05f, std::min(0.035f, nose_h * 0.25f), 0.012f}, head{hw * 0.2f, std::min(0.07f, nose_h * 0.5f), 0.018f};
  l.head = {{-(hw - kEdge - 2 * ind.x - kGap - head.x), nose[1] - head.y, front}, head};
  l.front_indicator = {{-(hw - kEdge - ind.x), l.head.at.y, front}, ind};
  // Tail lamps at the corners, the indicators inboard of them.
  const auto tail_band = band(e.tail_lo, l.tall_tail ? std::min(e.tail_hi, 0.62f) : e.tail_hi);
  const float tail_h = tail_band[1] - tail_band[0];
  const Vec3 tail = l.tall_tail ? Vec3{0.06f, tail_h * 0.5f, 0.018f} : Vec3{hw * 0.22f, std::min(0.07f, tail_h * 0.5f), 0.018f};
  l.tail = {{-(hw - kEdge - tail.x), tail_band[1] - tail.y, back}, tail};
  const Vec3 rind{0.045f, std::min(0.03f, tail.y * 0.6f), 0.012f};
  l.rear_indicator = {{l.tail.at.x + tail.x + kGap + rind.x, l.tail.at.y - (l.tall_tail ? tail.y - rind.y : 0), back}, rind};
  return l;
}

MeshData build_lamp_lens(const LampLayout& layout, LampKind kind, bool left) {
  MeshData m;
  const LampPlace& p = layout.of(kind);
  const float facing = kind == LampKind::Head || kind == LampKind::FrontIndicator ? 1.0f : -1.0f;
  add_lens(m, outline(kind, layout.tall_tail), {}, p.half, 0, p.half.z, left, facing);
  return m;
}

BodyMeshes build_body_meshes(const VehicleTemplate& t) {
  BodyMeshes m;
  if (t.shape == BodyShape::Box) return m;
  const Frame f = frame_of(t);
  const Profile& p = profile(t.shape);
  std::vector<Section> sections;
  for (const Station& s : p) sections.push_back(f.at(s));
  sections = with_arches(std::move(sections), t);
  const float bevel = bevel_of(f);
  Builder b(m);
  b.loft(sections, bevel);
  b.seal_windows(sections, bevel);
  // A door pillar halfway along the roof splits the windows into front and rear.
  auto roof_begin = std::find_if(p.begin(), p.end(), [](const Station& s) { return s.top >= 0.99f; });
  auto roof_end = std::find_if(p.rbegin(), p.rend(), [](const Station& s) { return s.top >= 0.99f; });
  if (roof_begin != p.end() && t.shape != BodyShape::Pickup && roof_end.base() - 1 != roof_begin)
    b.pillar(sections, f.z0 + f.length * (roof_begin->z + roof_end->z) / 2, 0.05f, bevel);
  const LampLayout lamps = lamp_layout(t);
  add_fittings(b, m, t.shape, f, p, lamps);
  add_lamp_housings(m.trim, lamps);
  return m;
}

Vec3 cockpit_eye(const VehicleTemplate& t) {
  const Frame f = frame_of(t);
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
