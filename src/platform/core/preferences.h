#pragma once
// Key-value preference store (integers, floats, strings), kept as a JSON file in the data
// directory and replaced atomically on save().
#include <map>
#include <string>
#include <variant>

#include "platform/core/result.h"

namespace mw {

class Preferences {
 public:
  // Reads the file if there is one; a file that cannot be read is logged and left alone,
  // and the store starts empty.
  explicit Preferences(std::string path = {});

  int get_int(const std::string& key, int fallback = 0) const;
  float get_float(const std::string& key, float fallback = 0) const;
  std::string get_string(const std::string& key, const std::string& fallback = {}) const;
  bool has_key(const std::string& key) const { return values_.count(key) != 0; }

  // Each setter writes through to disk, so nothing is lost if the game is killed.
  void set_int(const std::string& key, int v);
  void set_float(const std::string& key, float v);
  void set_string(const std::string& key, const std::string& v);
  void delete_key(const std::string& key);
  Status save() const;

  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;
  std::string path_;
  std::map<std::string, Value> values_;
};

}  // namespace mw
