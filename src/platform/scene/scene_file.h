#pragma once
// Scene files: a scene's objects, components, designer values, UI layout and event bindings as
// JSON, read and checked once, then built into a world as often as the scene loads.
//
// A scene file is one JSON object:
//
//   {
//     "include":   ["ui_templates.json"],          // optional: files of shared templates, by
//                                                  // plain name, in the scene file's folder
//     "templates": { "LevelButton": { ...object... } },   // optional
//     "objects":   [ ...objects... ]                       // the scene's root objects, in order
//   }
//
// An included file holds only { "templates": {...} }. An object:
//
//   {
//     "name": "Play",                    // required; no "/"; "." and ".." are not names
//     "tag": "Player", "layer": 5,       // default "Untagged", 0 (layers 0..31)
//     "active": false,                   // default true
//     "position": [0, 1, 0], "rotation": [pitch, yaw, roll], "scale": [1, 1, 1],   // local; degrees
//     "components": {                    // one entry per component, created in this order
//       "RectTransform": { "anchor": [0.5, 1], "offset": [0, -120], "size": [400, 90] },
//       "Text":  { "text": "PLAY", "font_size": 48, "color": "FFD200" },
//       "Button": { "on_click": [ { "call": "MainMenuManager.SelectMode", "on": "Menus", "arg": 2 } ] },
//       "AudioSource#2": { ... }         // "#..." after a name adds a second one of that kind
//     },
//     "children": [ ...objects... ]
//   }
//
// Field values: numbers, true/false, strings; colours as [r, g, b(, a)] in 0..1 or "RRGGBB(AA)";
// vectors as [x, y] / [x, y, z]; enumerations by number or registered name; lists as arrays;
// registered structs as objects of their fields; references to objects (or to a component
// on one, for a component-pointer field) as a string, resolved once every object exists:
//   "Title"          the one object of that name in the file (two of that name: an error)
//   "Canvas/Title"   a path from a root object through its children
//   ".", "./Label", "..", "../Sibling"   relative to the object whose field it is
//   null             no object
//
// Events (a button's on_click, a toggle's or slider's on_value_changed, any component's declared
// events) take one binding or a list: { "call": "Component.Operation", "on": reference (default
// "."), "arg": value }. The argument is read as the operation's parameter: a number, a string, a
// reference ("." is the object carrying the event: onLevelClick(<that button>)). Without "arg",
// the event's own value (a toggle's bool, a slider's float) is passed on, when the operation
// takes one.
//
// Templates: an object with "template": "LevelButton" starts from that template (itself maybe
// based on another) and overrides it: its own keys replace the template's, its "components"
// replace field by field, its "children" are added after the template's, and
//   "override": { "Label": { "components": { "Text": { "text": "2" } } } }
// changes a child of the template by path the same way. "name" defaults to the template's name.
//
// Checking: an unknown key, component, field, operation or reference, a key given twice, a wrong
// type, or a value out of range is an error naming the file, the object's path, the field's path and what was
// expected:  UIScene.json: object "Canvas/Title": Text.font_size: expected a number, got "big"
// The file is outside input (mods): its size, nesting, object count, template depth and the
// size it expands to are limited.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace mw {

struct SceneLimits {
  std::size_t max_bytes = 1u << 20;     // per file, checked before reading
  int max_nesting = 64;                 // JSON nesting, checked before parsing
  int max_depth = 32;                   // object children levels
  std::size_t max_objects = 20000;      // after templates
  int max_template_depth = 8;           // templates based on templates
  std::size_t max_expanded = 4u << 20;  // weight of the scene after templates (values + bytes)
  std::size_t max_includes = 8;
};

class SceneFile {
 public:
  // Reads the text of an included file by its plain name.
  using IncludeReader = std::function<Result<std::string>(const std::string& name)>;

  // Reads and checks a file; includes are read from its folder.
  static Result<std::shared_ptr<const SceneFile>> load(const std::string& path, const ComponentRegistry& registry,
                                                       const SceneLimits& limits = {});
  // Checks text; `label` names it in messages. Without an include reader includes are errors.
  static Result<std::shared_ptr<const SceneFile>> parse(std::string_view text, const std::string& label,
                                                        const ComponentRegistry& registry, IncludeReader include = {},
                                                        const SceneLimits& limits = {});

  // Creates the scene in the world. Objects are built hidden, their fields set, references
  // resolved and events bound; then the roots are shown, so creation hooks see finished objects.
  // Returns the roots.
  std::vector<GameObject*> build(World& world) const;

  std::size_t object_count() const { return objects_.size(); }
  const std::string& label() const { return label_; }
  // How many entries a list field is given (after templates): the first object, in file order
  // with parents before children, whose `type` component sets `field` to a list; none when no
  // object does.
  std::optional<std::size_t> list_length(std::string_view type, std::string_view field) const;

  // The checked form of one object (used by build()).
  struct Binding {
    std::size_t component = 0;  // the event's component on this object
    std::function<void(Component&, std::function<void(const EventValue&)>)> listen;
    int target_object = 0;
    std::size_t target_component = 0;
    PreparedCall call;
  };
  struct Part {
    std::string type;
    std::function<Component&(GameObject&)> add;
    std::vector<std::function<void(Component&, const SceneObjects&)>> fields;
    std::vector<std::pair<std::string, std::size_t>> lists;  // list fields and their lengths
  };
  struct Object {
    std::string name, path, tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position, rotation, scale{1, 1, 1};
    int parent = -1;
    std::vector<int> children;
    std::vector<Part> parts;
    std::vector<Binding> bindings;
  };

 private:
  friend class SceneParser;
  std::string label_;
  std::vector<Object> objects_;  // parents before their children
};

}  // namespace mw
