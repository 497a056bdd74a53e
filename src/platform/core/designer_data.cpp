/*
 * Looks up values in parsed JSON, checks their type and range, and converts them. The named
 * readers go through get, and a failed check throws Bad with the field's path, which ends the
 * build. vec3 and floats step down with child, so they share the as_ readers that also serve list
 * entries.
 */
#include "platform/core/designer_data.h"

#include <cmath>

namespace mw::data {

using nlohmann::json;

namespace {
std::string range(double lo, double hi) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // The default limits of the float readers span the whole float range, so the message leaves the
  // numbers out.
  if (lo <= -kMax && hi >= kMax) return "a finite number";
  auto text = [](double v) {
    std::string s = std::to_string(v);
    // "50.000000" reads as 50: drop the zeros a whole number does not need.
    if (s.find('.') != std::string::npos) {
      // 0.5 prints as "0.500000" and becomes "0.5"; 50 is left as "50." and loses its point on the
      // next line.
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
    }
    return s;
  };
  return "a number from " + text(lo) + " to " + text(hi);
}
}  // namespace

const json& Field::get(const char* k) const {
  if (!j_.is_object()) fail("expected an object");
  auto it = j_.find(k);
  // A key holding null is still found, so an _or reader reports a wrong type for it and does not
  // use its fallback.
  if (it == j_.end()) fail_at(k, "missing");
  return *it;
}

std::size_t Field::size(const char* k) const {
  const json& v = get(k);
  if (!v.is_array()) fail_at(k, "expected a list");
  return v.size();
}

std::int32_t Field::i32(const char* k, std::int64_t lo, std::int64_t hi) const {
  const json& v = get(k);
  if (!v.is_number_integer()) fail_at(k, "expected a whole number");
  // A plain conversion would turn 18446744073709551615 into -1, which the default range accepts;
  // capping at INT64_MAX makes it fail as too large.
  std::int64_t x = v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX ? INT64_MAX : v.get<std::int64_t>();
  if (x < lo || x > hi)
    fail_at(k, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + std::to_string(x));
  return static_cast<std::int32_t>(x);
}

float Field::f32(const char* k, float lo, float hi) const {
  const json& v = get(k);
  if (!v.is_number()) fail_at(k, "expected a number");
  // The range is checked as double before narrowing, so 1e39 is refused and never becomes an
  // infinite float.
  double x = v.get<double>();
  if (!std::isfinite(x) || x < lo || x > hi) fail_at(k, "expected " + range(lo, hi) + ", got " + v.dump());
  return static_cast<float>(x);
}

bool Field::boolean(const char* k) const {
  const json& v = get(k);
  if (!v.is_boolean()) fail_at(k, "expected true or false");
  return v.get<bool>();
}

std::string Field::str(const char* k) const {
  const json& v = get(k);
  if (!v.is_string()) fail_at(k, "expected a string");
  return v.get<std::string>();
}

Vec3 Field::vec3(const char* k) const { return child(k).as_vec3(); }

Vec3 Field::as_vec3() const {
  if (!j_.is_array() || j_.size() != 3 || !j_[0].is_number() || !j_[1].is_number() || !j_[2].is_number())
    fail("expected [x, y, z]");
  return {j_[0].get<float>(), j_[1].get<float>(), j_[2].get<float>()};
}

Color Field::color(const char* k) const {
  const json& v = get(k);
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    fail_at(k, "expected [red, green, blue] or [red, green, blue, alpha] in 0..1");
  // Alpha starts at 1, so [1, 0.5, 0] gives an opaque color.
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1)
      throw Bad{name(k) + "[" + std::to_string(i) + "]: expected a number from 0 to 1"};
    c[i] = static_cast<float>(v[i].get<double>());
  }
  return {c[0], c[1], c[2], c[3]};
}

std::vector<float> Field::floats(const char* k, float lo, float hi) const { return child(k).as_floats(lo, hi); }

std::vector<float> Field::as_floats(float lo, float hi) const {
  if (!j_.is_array()) fail("expected a list of numbers");
  std::vector<float> out;
  for (std::size_t i = 0; i < j_.size(); ++i) {
    // An entry that is not a number becomes NAN, so the finite check below rejects it with the
    // same indexed message.
    double x = j_[i].is_number() ? j_[i].get<double>() : NAN;
    if (!std::isfinite(x) || x < lo || x > hi) throw Bad{label() + "[" + std::to_string(i) + "]: expected " + range(lo, hi)};
    out.push_back(static_cast<float>(x));
  }
  return out;
}

}  // namespace mw::data
