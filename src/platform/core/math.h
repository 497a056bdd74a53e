/*
 * Provides the vector, rotation and colour arithmetic as plain values: apart from the compound
 * assignments, operations return a new value and leave their operands alone. Rotations are
 * quaternions, built from an axis or Euler angles, combined by multiplication and applied to
 * vectors. Applying or inverting one relies on unit length, so callers normalize after combining
 * to remove rounding drift.
 */
#pragma once
// Small value types shared by the whole platform: vectors, rotations and colours.
#include <algorithm>
#include <cmath>

namespace mw {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
  static float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend bool operator==(Vec3, Vec3) = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const {
    float l = length();
    // Too short to have a direction: the result is the zero vector, not a division by nearly zero.
    return l > 1e-6f ? *this / l : Vec3{};
  }
  static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 cross(Vec3 a, Vec3 b) {
    // Order matters: +x cross +y gives +z, and swapping them gives -z.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// World axes: +x right, +y up, +z forward (left-handed, as the designer data is authored).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  static Quat axis_angle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about +y gives y = sin 45 = 0.707 and w = cos
    // 45 = 0.707.
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Yaw about +y, then pitch about +x, then roll about +z, all in degrees.
  static Quat euler(float pitch, float yaw, float roll) {
    // A product acts on a vector from right to left, so roll is applied first, then pitch, then
    // yaw, about the fixed axes.
    return axis_angle({0, 1, 0}, yaw) * axis_angle({1, 0, 0}, pitch) * axis_angle({0, 0, 1}, roll);
  }
  static Quat euler(Vec3 pitch_yaw_roll) { return euler(pitch_yaw_roll.x, pitch_yaw_roll.y, pitch_yaw_roll.z); }

  // The product a * b turns by b first and then by a, and is not commutative.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Equals q * v * conjugate(q) for a unit q, with two cross products in place of two full
  // quaternion products.
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * q.w + Vec3::cross(u, t);
  }
  // The inverse rotation, but only for a unit quaternion.
  Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero holds no rotation, so the identity is returned.
    return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
  // Euler angles (pitch, yaw, roll) in degrees, yaw in [0, 360).
  Vec3 to_euler() const;
  Vec3 forward() const { return *this * Vec3{0, 0, 1}; }
  Vec3 right() const { return *this * Vec3{1, 0, 0}; }
  Vec3 up() const { return *this * Vec3{0, 1, 0}; }
};

// Yaw and pitch come from where forward points, roll from what is left of right once they are
// undone. Looking straight up or down, yaw and roll turn about the same axis, so the angles may
// differ from those given to euler while describing the same rotation.
inline Vec3 Quat::to_euler() const {
  Vec3 f = forward();
  float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  // Positive pitch looks down, hence the minus: at 30 degrees forward.y is -0.5. The clamp keeps a
  // rounding excess past 1 from making asin return NaN.
  float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  Quat no_roll = euler(pitch, yaw, 0);
  // Without yaw and pitch, right is (cos roll, sin roll, 0), which atan2 turns back into the
  // angle.
  Vec3 r = no_roll.conjugate() * right();
  float roll = std::atan2(r.y, r.x) * kRadToDeg;
  if (yaw < 0) yaw += 360.0f;
  return {pitch, yaw, roll};
}

// A colour with channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Not clamped: from 10 to 20, t = 0.25 gives 12.5 and t = 1.5 gives 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace mw
