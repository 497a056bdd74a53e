/*
 * Keeps typed values in memory, loaded once by the constructor and written back as one JSON object
 * after every change. An empty path means memory only: nothing is read or saved. A failed load
 * logs a warning and leaves the values empty.
 */
#include "platform/core/preferences.h"

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace mw {

Preferences::Preferences(std::string path) : path_(std::move(path)) {
  if (path_.empty() || !files::exists(path_)) return;
  auto text = files::read_own_text(path_);
  if (!text) {
    log::warn("prefs", text.error());
    return;
  }
  // The false turns exceptions off: bad JSON gives a discarded value, which fails the object check
  // below.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    log::warn("prefs", "ignoring unreadable preference file " + path_);
    return;
  }
  for (auto& [k, v] : j.items()) {
    // Tested before is_number, which is true for integers as well. Values of other kinds, such as
    // booleans or nested objects, are skipped.
    if (v.is_number_integer()) {
      values_[k] = v.get<int>();
    } else if (v.is_number()) {
      values_[k] = v.get<float>();
    } else if (v.is_string()) {
      values_[k] = v.get<std::string>();
    }
  }
}

int Preferences::get_int(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // No conversion between types: a key stored with set_float yields the fallback here.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Preferences::get_float(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string Preferences::get_string(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void Preferences::set_int(const std::string& key, int v) {
  values_[key] = v;
  (void)save();
}
void Preferences::set_float(const std::string& key, float v) {
  values_[key] = v;
  (void)save();
}
void Preferences::set_string(const std::string& key, const std::string& v) {
  values_[key] = v;
  (void)save();
}
void Preferences::delete_key(const std::string& key) {
  values_.erase(key);
  (void)save();
}

Status Preferences::save() const {
  if (path_.empty()) return {};
  nlohmann::json j = nlohmann::json::object();
  // Named pair members, not a structured binding: older clang cannot capture bindings.
  for (auto& kv : values_) std::visit([&](auto& x) { j[kv.first] = x; }, kv.second);
  auto st = files::write_atomic(path_, j.dump(2));
  if (!st) log::warn("prefs", st.error());
  return st;
}

}  // namespace mw
