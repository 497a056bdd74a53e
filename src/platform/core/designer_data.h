#pragma once
// The one reader of designer data (the JSON files of data/): every loader reads its file through
// it, so every message names the file and the field's path, "vehicles.json: vehicles[2].mass:
// expected a number from 50 to 100000, got 3".
//
//   auto r = data::read_file<Track>(dir + "/test_track.json", [](const data::Field& f) {
//     Track t;
//     t.width = f.f32("width", 1, 100);
//     f.each("buildings", [&](const data::Field& b) { t.buildings.push_back(b.vec3("size")); });
//     return t;
//   });
//
// A bad value stops the build at once; read_file and read_text give it back as an error value.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

namespace mw::data {

// What a bad value raises inside a build; read_file and read_text turn it into an Error.
struct Bad {
  std::string what;  // "<field path>: <what was expected>"
};

// A value of the file with its path. Fields are required unless read with a fallback (`_or`).
class Field {
 public:
  Field(const nlohmann::json& j, std::string path) : j_(j), path_(std::move(path)) {}

  bool has(const char* k) const { return j_.is_object() && j_.contains(k); }
  Field child(const char* k) const { return Field(get(k), name(k)); }
  // Calls f on each entry of the list k (required), with its path "k[i]".
  template <typename F>
  void each(const char* k, F&& f, std::size_t min_entries = 0) const {
    const nlohmann::json& v = get(k);
    if (!v.is_array()) fail_at(k, "expected a list");
    if (v.size() < min_entries) fail_at(k, "expected at least " + std::to_string(min_entries) + " entries");
    for (std::size_t i = 0; i < v.size(); ++i) f(Field(v[i], name(k) + "[" + std::to_string(i) + "]"));
  }
  std::size_t size(const char* k) const;  // entries of the list k

  std::int32_t i32(const char* k, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) const;
  float f32(const char* k, float lo = -std::numeric_limits<float>::max(), float hi = std::numeric_limits<float>::max()) const;
  float f32_or(const char* k, float fallback, float lo = -std::numeric_limits<float>::max(),
               float hi = std::numeric_limits<float>::max()) const {
    return has(k) ? f32(k, lo, hi) : fallback;
  }
  bool boolean(const char* k) const;
  std::string str(const char* k) const;
  std::string str_or(const char* k, std::string fallback) const { return has(k) ? str(k) : fallback; }
  Vec3 vec3(const char* k) const;
  Vec3 vec3_or(const char* k, Vec3 fallback) const { return has(k) ? vec3(k) : fallback; }
  // [r, g, b] or [r, g, b, a], each 0..1.
  Color color(const char* k) const;
  Color color_or(const char* k, Color fallback) const { return has(k) ? color(k) : fallback; }
  // A list of numbers, each in lo..hi.
  std::vector<float> floats(const char* k, float lo = -std::numeric_limits<float>::max(),
                            float hi = std::numeric_limits<float>::max()) const;
  // This value itself as [x, y, z] (an entry of a list of positions), or as a list of numbers.
  Vec3 as_vec3() const;
  std::vector<float> as_floats(float lo = -std::numeric_limits<float>::max(),
                               float hi = std::numeric_limits<float>::max()) const;

  // The path of field k below this one: "CarsList[2].maxSpeedLevel".
  std::string name(const char* k) const { return path_.empty() ? k : path_ + "." + k; }
  // Stops the build with "<path of k>: <what>".
  [[noreturn]] void fail_at(const char* k, const std::string& what) const { throw Bad{name(k) + ": " + what}; }
  [[noreturn]] void fail(const std::string& what) const { throw Bad{label() + ": " + what}; }

 private:
  const nlohmann::json& get(const char* k) const;
  std::string label() const { return path_.empty() ? "top level" : path_; }
  const nlohmann::json& j_;
  std::string path_;
};

// Builds a T from JSON text; `name` is the file named in messages.
template <typename T, typename F>
Result<T> read_text(const std::string& text, const std::string& name, F&& build) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return Error{name + ": not valid JSON"};
  try {
    return build(Field(j, ""));
  } catch (const Bad& b) {
    return Error{name + ": " + b.what};
  }
}

// Designer files are small; a bound far above any of them keeps a wrong path from costing much.
inline constexpr std::size_t kMaxDesignerFile = 4u << 20;

// Reads the file (bounded) and builds a T from it.
template <typename T, typename F>
Result<T> read_file(const std::string& path, F&& build) {
  auto text = files::read_text(path, kMaxDesignerFile);
  if (!text) return Error{text.error()};  // names the path already
  return read_text<T>(*text, path, std::forward<F>(build));
}

}  // namespace mw::data
