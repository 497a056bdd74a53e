/*
 * Turns a scene file on disk into live game objects in two stages. Loading reads the text under a
 * size limit and hands it to the parser with a callback for included files. Building creates all
 * objects hidden, then sets fields and connects events, and finally activates the roots, so
 * references can point forward in the file and hooks see a finished scene.
 */
#include "platform/scene/scene_file.h"

#include <filesystem>

#include "platform/core/files.h"

namespace mw {

namespace {

// Reads a whole file, refusing one larger than the limit before reading it.
Result<std::string> read_bounded(const std::string& path, std::size_t max_bytes) {
  files::ReadFault fault = files::ReadFault::None;
  auto text = files::read_text(path, max_bytes, &fault);
  // Only the size fault gets its own message; other failures pass through in the result of
  // read_text.
  if (fault == files::ReadFault::TooLarge) return Error{"the file is larger than " + std::to_string(max_bytes) + " bytes"};
  return text;
}

}  // namespace

Result<std::shared_ptr<const SceneFile>> SceneFile::load(const std::string& path, const ComponentRegistry& registry,
                                                         const SceneLimits& limits) {
  auto text = read_bounded(path, limits.max_bytes);
  if (!text) return Error{path + ": " + text.error()};
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // Included names are plain file names (checked by the parser), so they stay in this folder.
  IncludeReader include = [folder, limits](const std::string& name) -> Result<std::string> {
    // A bare file name has an empty folder, and joining it anyway would give "/name", a path at
    // the root.
    return read_bounded(folder.empty() ? name : folder + "/" + name, limits.max_bytes);
  };
  return parse(*text, path, registry, std::move(include), limits);
}

std::optional<std::size_t> SceneFile::list_length(std::string_view type, std::string_view field) const {
  for (const Object& o : objects_)
    for (const Part& p : o.parts)
      if (p.type == type)
        for (const auto& [name, length] : p.lists)
          if (name == field) return length;
  return std::nullopt;
}

std::vector<GameObject*> SceneFile::build(World& world) const {
  SceneObjects made;
  made.objects.reserve(objects_.size());
  std::vector<std::vector<Component*>> parts(objects_.size());
  std::vector<GameObject*> roots;
  // Hidden roots: no hook runs until every object is finished.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const Object& obj = objects_[i];
    // A parent must come before its children in objects_, because only objects already made can be
    // looked up here.
    GameObject* parent = obj.parent >= 0 ? made.objects[static_cast<std::size_t>(obj.parent)] : nullptr;
    GameObject& o = world.create_object(obj.name, parent);
    if (!parent) {
      o.set_active(false);
      roots.push_back(&o);
    } else {
      // A child can take its own flag at once, as its hidden root keeps it inactive.
      o.set_active(obj.active);
    }
    o.set_tag(obj.tag);
    o.set_layer(obj.layer);
    o.set_local_position(obj.position);
    o.set_local_rotation(Quat::euler(obj.rotation));
    o.set_local_scale(obj.scale);
    for (auto& p : obj.parts) parts[i].push_back(&p.add(o));
    made.objects.push_back(&o);
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const Object& obj = objects_[i];
    // This needs a second pass because a field may refer to an object created later than its own.
    for (std::size_t p = 0; p < obj.parts.size(); ++p)
      for (auto& set : obj.parts[p].fields) set(*parts[i][p], made);
    for (auto& b : obj.bindings) {
      Component* target = parts[static_cast<std::size_t>(b.target_object)][b.target_component];
      BoundCall call = b.call(made);
      // The target may go before the control does (its object destroyed by the game).
      b.listen(*parts[i][b.component], [weak = target->weak_from_this(), call](const EventValue& v) {
        auto t = weak.lock();
        if (t && !t->destroyed()) call(*t, v);
      });
    }
  }
  // Both loops visit roots in the same order, so r stays in step: with parents -1, 0, -1, roots
  // holds objects 0 and 2.
  for (std::size_t i = 0, r = 0; i < objects_.size(); ++i)
    if (objects_[i].parent < 0) roots[r++]->set_active(objects_[i].active);
  return roots;
}

}  // namespace mw
