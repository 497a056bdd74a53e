/*
 * Builds the matrices that take points from object space to OpenGL clip space, and tests bounds
 * against the resulting view volume. Products act from right to left: perspective * look * trs
 * first places the object in the world, then turns it into eye space, then projects it. A Frustum
 * is made from the first two alone, so its tests take world coordinates.
 */
#pragma once
// Column-major 4x4 matrices for the renderer (OpenGL's layout).
#include <array>
#include <cmath>

#include "platform/core/math.h"

namespace mw::gl {

struct Mat4 {
  // Starts as the identity; trs, look and ortho rely on this and leave the bottom row alone.
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Columns lie one after another: at(0, 3), the x translation, is m[12].
  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
  Vec3 transform_point(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // w stays 1 for matrices without perspective. At w = 0 there is no finite point, so the
    // undivided values are returned.
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }
};

// Translation, rotation and scale of a scene object.
inline Mat4 trs(Vec3 t, Quat q, Vec3 s) {
  Vec3 r = q * Vec3{1, 0, 0}, u = q * Vec3{0, 1, 0}, f = q * Vec3{0, 0, 1};
  Mat4 m;
  // Each column is a rotated axis times that axis's scale, so scaling happens before rotation.
  m.at(0, 0) = r.x * s.x; m.at(1, 0) = r.y * s.x; m.at(2, 0) = r.z * s.x;
  m.at(0, 1) = u.x * s.y; m.at(1, 1) = u.y * s.y; m.at(2, 1) = u.z * s.y;
  m.at(0, 2) = f.x * s.z; m.at(1, 2) = f.y * s.z; m.at(2, 2) = f.z * s.z;
  m.at(0, 3) = t.x; m.at(1, 3) = t.y; m.at(2, 3) = t.z;
  return m;
}

// World (x right, y up, z forward) to OpenGL eye space (z towards the viewer).
inline Mat4 look(Vec3 eye, Vec3 forward, Vec3 up_hint) {
  Vec3 f = forward.normalized();
  Vec3 r = Vec3::cross(up_hint, f).normalized();
  // If up_hint is parallel to forward, the cross product gives no direction and world x stands in.
  // Looking straight down with y as the hint, up then becomes (0, 0, 1).
  if (r.length() < 0.5f) r = Vec3{1, 0, 0};
  Vec3 u = Vec3::cross(f, r);
  Mat4 m;
  m.at(0, 0) = r.x; m.at(0, 1) = r.y; m.at(0, 2) = r.z; m.at(0, 3) = -Vec3::dot(r, eye);
  m.at(1, 0) = u.x; m.at(1, 1) = u.y; m.at(1, 2) = u.z; m.at(1, 3) = -Vec3::dot(u, eye);
  // Forward is negated because OpenGL's eye looks along -z: a point 5 ahead of the eye gets z =
  // -5.
  m.at(2, 0) = -f.x; m.at(2, 1) = -f.y; m.at(2, 2) = -f.z; m.at(2, 3) = Vec3::dot(f, eye);
  return m;
}

inline Mat4 perspective(float fov_y_deg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fov_y_deg * kDegToRad / 2);
  Mat4 m;
  // Clears the identity's 1 at (3, 3) too, so that w is exactly the depth in front of the eye.
  m.m.fill(0);
  m.at(0, 0) = t / aspect;
  m.at(1, 1) = t;
  // These two terms send depth n to -1 and depth f to 1 after the division by w.
  m.at(2, 2) = (f + n) / (n - f);
  m.at(2, 3) = 2 * f * n / (n - f);
  m.at(3, 2) = -1;
  return m;
}

inline Mat4 ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 m;
  // Maps l..r to -1..1: with l = -35 and r = 35, x is divided by 35. The minus sign in the z scale
  // is there because eye space looks along -z.
  m.at(0, 0) = 2 / (r - l);
  m.at(1, 1) = 2 / (t - b);
  m.at(2, 2) = -2 / (f - n);
  m.at(0, 3) = -(r + l) / (r - l);
  m.at(1, 3) = -(t + b) / (t - b);
  m.at(2, 3) = -(f + n) / (f - n);
  return m;
}

// The six planes of a view-projection's clip volume, for culling spheres and boxes in world
// space (each plane's normal points inwards).
struct Frustum {
  std::array<std::array<float, 4>, 6> planes{};
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 6; ++i) {
      // Planes come in pairs for x, y and z. The even one keeps w + x >= 0, the odd one w - x >=
      // 0, and likewise for y and z.
      const int row = i / 2;
      const float sign = i % 2 ? -1.0f : 1.0f;
      auto& p = planes[static_cast<std::size_t>(i)];
      for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = vp.at(3, c) + sign * vp.at(row, c);
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      // With unit normals the plane equation gives a true distance, which sphere_visible compares
      // with the radius.
      if (len > 0)
        for (auto& v : p) v /= len;
    }
  }
  bool sphere_visible(Vec3 c, float r) const {
    // Errs on the side of visible: a sphere just outside a corner of the volume can pass all six
    // planes.
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
  bool box_visible(Vec3 lo, Vec3 hi) const {
    for (const auto& p : planes) {
      // The corner furthest along the plane's normal.
      const Vec3 c{p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z};
      // If even this corner is outside the plane, the whole box is.
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < 0) return false;
    }
    return true;
  }
};

}  // namespace mw::gl
