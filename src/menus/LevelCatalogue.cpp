/*
 * Counts levels by parsing the scene file as JSON and searching its object tree for the first
 * Levels array, without loading the scene.
 */
#include "menus/LevelCatalogue.h"

#include <nlohmann/json.hpp>

#include "platform/core/files.h"

namespace menus {
namespace {
using nlohmann::json;

// Depth-first through the file's objects and their children.
const json* find_levels(const json& objects) {
  // Also ends the recursion when a children value is not a list.
  if (!objects.is_array()) return nullptr;
  for (const json& o : objects) {
    if (!o.is_object()) continue;
    if (auto c = o.find("components"); c != o.end() && c->is_object())
      if (auto m = c->find("LevelsManager"); m != c->end() && m->is_object())
        if (auto l = m->find("Levels"); l != m->end() && l->is_array()) return &*l;
    if (auto ch = o.find("children"); ch != o.end())
      if (const json* l = find_levels(*ch)) return l;
  }
  return nullptr;
}
}  // namespace

mw::Result<int> count_catalogue_levels(const std::string& scene_path) {
  auto text = mw::files::read_text(scene_path);
  if (!text) return mw::Error{scene_path + ": " + text.error()};
  // The false turns exceptions off: bad text gives a discarded value, which the next line makes an
  // error.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return mw::Error{scene_path + ": not valid JSON"};
  // Points into doc, so the size is taken while doc still lives.
  const json* levels = doc.contains("objects") ? find_levels(doc["objects"]) : nullptr;
  return levels ? static_cast<int>(levels->size()) : 0;
}

}  // namespace menus
