/*
 * Checks JSON values from a scene file, turns them into C++ values, and answers lookups by name in
 * the registry. A bad value throws through FieldReader::fail; a good one becomes a function that
 * sets the member later, once the scene's objects exist. References need that split, since they
 * are checked as indices and become pointers only through SceneObjects. Types must be registered
 * before they are looked up, and an unknown name gives null, for which the name lists supply
 * message text.
 */
#include "platform/scene/registry.h"

#include <cassert>

namespace mw {

std::string FieldReader::shown(const SceneJson& j) {
  // The replace handler matters: by default dump() throws on invalid UTF-8, which would hide the
  // error being reported.
  std::string s = j.dump(-1, ' ', false, SceneJson::error_handler_t::replace);
  if (s.size() > 60) {
    // 57 bytes plus the three dots keep the result at 60.
    s.resize(57);
    s += "...";
  }
  return s;
}

namespace scene_detail {

// The text brings its own "expected" because it goes to the one-argument fail(), which adds only
// the location. The class name is empty when the type was never registered.
std::string missing_component(const ComponentRegistry& reg, const std::type_info& t, const std::string& ref) {
  const std::string type = reg.name_of(t);
  return "expected an object with " + (type.empty() ? std::string("a component of the field's type") : "a " + type + " component") +
         " (\"" + ref + "\" has none)";
}

std::string index_step(std::size_t i) {
  std::string s = "[";
  s += std::to_string(i);
  s += ']';
  return s;
}

// The limit sits a little below the largest float (about 3.4e38), so 3.2e38 is refused too.
float number(const SceneJson& j, FieldReader& r, const char* expected) {
  if (!j.is_number()) r.fail(expected, j);
  double d = j.get<double>();
  // Beyond a float's range the value would turn into infinity.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) r.fail(std::string(expected) + " within a float's range", j);
  return static_cast<float>(d);
}

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

Color color(const SceneJson& j, FieldReader& r) {
  static const char* expected = "a colour: [red, green, blue] or [red, green, blue, alpha] in 0..1, or \"RRGGBB\" / \"RRGGBBAA\"";
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // An even length also keeps s[i + 1] in bounds in the loop below.
    if (s.size() != 6 && s.size() != 8) r.fail(expected, j);
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < s.size(); i += 2) {
      int hi = hex_digit(s[i]), lo = hex_digit(s[i + 1]);
      if (hi < 0 || lo < 0) r.fail(expected, j);
      // "FF8000" gives 255, 128 and 0, so 1, about 0.502 and 0; with six digits alpha keeps its
      // initial 1.
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) r.fail(expected, j);
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    // is_number() comes first because get<double>() on a string throws the JSON library's own
    // error, without file and field.
    if (!j[i].is_number() || j[i].get<double>() < 0 || j[i].get<double>() > 1) r.fail(expected, j);
    c[i] = static_cast<float>(j[i].get<double>());
  }
  return {c[0], c[1], c[2], c[3]};
}

std::string parameter_name(EventArg kind) {
  switch (kind) {
    case EventArg::None: return "nothing";
    case EventArg::Bool: return "true or false";
    case EventArg::Int: return "a whole number";
    case EventArg::Float: return "a number";
    case EventArg::Color: return "a colour";
  }
  return "nothing";
}

// Pointers and enums are settled by the flags, as the typeid tests below name only plain value
// types.
std::string describe_parameter(const std::type_info& t, bool is_object, bool is_component, bool is_enum) {
  if (is_object) return "an object name or path";
  if (is_component) return "the name or path of an object with the parameter's component";
  if (is_enum) return "an enumeration value";
  if (t == typeid(std::int32_t)) return "a whole number";
  if (t == typeid(float)) return "a number";
  if (t == typeid(bool)) return "true or false";
  if (t == typeid(std::string)) return "a string";
  if (t == typeid(Color)) return "a colour";
  if (t == typeid(Vec2)) return "[x, y]";
  if (t == typeid(Vec3)) return "[x, y, z]";
  return "a value";
}

}  // namespace scene_detail

Assign<std::int32_t> FieldCodec<std::int32_t>::read(const SceneJson& j, FieldReader& r) {
  if (!j.is_number_integer()) r.fail("a whole number", j);
  // Unsigned values are compared unsigned: 18446744073709551615 read as int64 would become -1 and
  // pass. A value written 3.0 is already refused above, being stored as a float.
  if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                             : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
    r.fail("a whole number from " + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX), j);
  return scene_detail::value(static_cast<std::int32_t>(j.get<std::int64_t>()));
}

Assign<GameObject*> FieldCodec<GameObject*>::read(const SceneJson& j, FieldReader& r) {
  if (j.is_null()) return scene_detail::value<GameObject*>(nullptr);
  if (!j.is_string()) r.fail("an object name or path", j);
  int idx = r.object(j.get<std::string>());
  // The index is valid only if SceneObjects keeps the order of the checked file.
  return [idx](GameObject*& m, const SceneObjects& s) { m = s.objects[static_cast<std::size_t>(idx)]; };
}

// ---------------------------------------------------------------- types

namespace {
template <typename Map>
std::string join_keys(const Map& m) {
  std::string out;
  for (auto& [k, v] : m) out += (out.empty() ? "" : ", ") + k;
  return out.empty() ? "none" : out;
}
}  // namespace

const ComponentType::FieldReaderFn* ComponentType::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &it->second;
}

const Operation* ComponentType::op(const std::string& name) const {
  auto it = ops_.find(name);
  return it == ops_.end() ? nullptr : &it->second;
}

const EventSlot* ComponentType::event(const std::string& name) const {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : &it->second;
}

// Registration order, with events mixed in; op_names() is alphabetical because it walks a map.
std::string ComponentType::field_names() const {
  std::string out;
  for (auto& n : field_order_) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::string ComponentType::op_names() const { return join_keys(ops_); }

ComponentType& ComponentRegistry::new_type(const std::string& name) {
  assert(!name.empty() && types_.find(name) == types_.end() &&
         "ComponentRegistry::add: a component of that name is registered already (or the name is empty)");
  auto& slot = types_[name];
  // Held by pointer so the address stays put as the map grows; ClassBuilder keeps it. The factory
  // functions are filled in by add().
  slot = std::make_unique<ComponentType>();
  slot->name_ = name;
  return *slot;
}

void ComponentRegistry::note_struct(const std::string& name, const std::type_info& t) {
  // A second registration would reuse the same Members and list its fields twice.
  assert(struct_names_.find(std::type_index(t)) == struct_names_.end() &&
         "ComponentRegistry::add_struct: that struct is registered already");
  struct_names_[std::type_index(t)] = name;
}

const ComponentType* ComponentRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : types_) out.push_back(k);
  return out;
}

}  // namespace mw
