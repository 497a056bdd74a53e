#pragma once
// How designer values are read from a scene file: the reader the loader offers (references,
// errors with the file, object and field), a codec per C++ type, and the fields of a class or
// struct by name. registry.h builds on this; game code includes registry.h.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace mw {

using SceneJson = nlohmann::ordered_json;

// The objects of one built scene, by their index in the checked file; what references resolve
// to once the objects exist.
struct SceneObjects {
  std::vector<GameObject*> objects;
};

// A value an event hands to the operation bound to it (a toggle's state, a slider's value).
using EventValue = std::variant<std::monostate, bool, int, float, Color>;
enum class EventArg { None, Bool, Int, Float, Color };

class ComponentRegistry;
class ComponentType;

// What a failed read throws inside the loader; it never leaves SceneFile::parse.
struct SceneReadError {
  std::string message;
};

// What the loader offers a field or argument reader: references to the file's objects, the
// registry (enum names, structs) and errors that name the file, the object and the field.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual const ComponentRegistry& registry() const = 0;
  // The index of the object a reference names ("Name", "Root/Child", "./Child", "..", "."),
  // or an error (throws) naming what was looked for.
  virtual int object(const std::string& ref) = 0;
  // Whether the object at that index carries a component that `is` accepts.
  virtual bool has_component(int object, const std::function<bool(const Component&)>& is) = 0;
  // Stops the read: throws the message, prefixed with the file, object and field path.
  [[noreturn]] void fail(const std::string& expected, const SceneJson& got) {
    fail("expected " + expected + ", got " + shown(got));
  }
  [[noreturn]] void fail(const std::string& message) { throw SceneReadError{where() + message}; }
  // "file: object \"path\": Component.field: "
  virtual std::string where() const = 0;
  // A value as a message shows it: its JSON, shortened.
  static std::string shown(const SceneJson& j);
  // Field path steps for list items and struct fields ("levels[2].name").
  virtual void push(const std::string& step) = 0;
  virtual void pop() = 0;
  struct Step {
    Step(FieldReader& r, const std::string& s) : r_(r) { r_.push(s); }
    ~Step() { r_.pop(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    FieldReader& r_;
  };
};

template <typename M>
using Assign = std::function<void(M&, const SceneObjects&)>;

// How one C++ type is read from a scene file. read() checks the value now and returns what
// sets it once the scene's objects exist.
template <typename M, typename = void>
struct FieldCodec;

namespace scene_detail {
template <typename T>
struct is_vector : std::false_type {};
template <typename E, typename A>
struct is_vector<std::vector<E, A>> : std::true_type {};

template <typename M>
Assign<M> value(M v) {
  return [v](M& m, const SceneObjects&) { m = v; };
}
float number(const SceneJson& j, FieldReader& r, const char* expected);
std::string index_step(std::size_t i);  // "[i]"
// "an object with a Text component (\"Title\" has none)"
std::string missing_component(const ComponentRegistry& reg, const std::type_info& type, const std::string& ref);
Color color(const SceneJson& j, FieldReader& r);
template <std::size_t N>
std::array<float, N> floats(const SceneJson& j, FieldReader& r, const char* expected) {
  if (!j.is_array() || j.size() != N) r.fail(expected, j);
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    if (!j[i].is_number()) r.fail(expected, j);
    double d = j[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) r.fail(expected, j);
    out[i] = static_cast<float>(d);
  }
  return out;
}
}  // namespace scene_detail

template <>
struct FieldCodec<std::int32_t> {
  static Assign<std::int32_t> read(const SceneJson& j, FieldReader& r);
};
template <>
struct FieldCodec<float> {
  static Assign<float> read(const SceneJson& j, FieldReader& r) {
    return scene_detail::value(scene_detail::number(j, r, "a number"));
  }
};
template <>
struct FieldCodec<bool> {
  static Assign<bool> read(const SceneJson& j, FieldReader& r) {
    if (!j.is_boolean()) r.fail("true or false", j);
    return scene_detail::value(j.get<bool>());
  }
};
template <>
struct FieldCodec<std::string> {
  static Assign<std::string> read(const SceneJson& j, FieldReader& r) {
    if (!j.is_string()) r.fail("a string", j);
    return scene_detail::value(j.get<std::string>());
  }
};
template <>
struct FieldCodec<Color> {
  static Assign<Color> read(const SceneJson& j, FieldReader& r) { return scene_detail::value(scene_detail::color(j, r)); }
};
template <>
struct FieldCodec<Vec2> {
  static Assign<Vec2> read(const SceneJson& j, FieldReader& r) {
    auto a = scene_detail::floats<2>(j, r, "[x, y]");
    return scene_detail::value(Vec2{a[0], a[1]});
  }
};
template <>
struct FieldCodec<Vec3> {
  static Assign<Vec3> read(const SceneJson& j, FieldReader& r) {
    auto a = scene_detail::floats<3>(j, r, "[x, y, z]");
    return scene_detail::value(Vec3{a[0], a[1], a[2]});
  }
};
template <>
struct FieldCodec<GameObject*> {
  static Assign<GameObject*> read(const SceneJson& j, FieldReader& r);
};
// A component on the named object.
template <typename C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static Assign<C*> read(const SceneJson& j, FieldReader& r) {
    if (j.is_null()) return scene_detail::value<C*>(nullptr);
    if (!j.is_string()) r.fail("an object name or path", j);
    int idx = r.object(j.get<std::string>());
    if (!r.has_component(idx, [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }))
      r.fail(scene_detail::missing_component(r.registry(), typeid(C), j.get<std::string>()));
    return [idx](C*& m, const SceneObjects& s) { m = s.objects[static_cast<std::size_t>(idx)]->get_component<C>(); };
  }
};
template <typename E>
struct FieldCodec<std::vector<E>> {
  static Assign<std::vector<E>> read(const SceneJson& j, FieldReader& r) {
    if (!j.is_array()) r.fail("a list", j);
    std::vector<Assign<E>> items;
    for (std::size_t i = 0; i < j.size(); ++i) {
      FieldReader::Step step(r, scene_detail::index_step(i));
      items.push_back(FieldCodec<E>::read(j[i], r));
    }
    return [items = std::move(items)](std::vector<E>& v, const SceneObjects& s) {
      v.clear();
      v.reserve(items.size());
      for (auto& a : items) {
        E e{};
        a(e, s);
        v.push_back(std::move(e));
      }
    };
  }
};
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Assign<E> read(const SceneJson& j, FieldReader& r);
};
template <typename S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Component, S> &&
                                      !scene_detail::is_vector<S>::value>> {
  static Assign<S> read(const SceneJson& j, FieldReader& r);
};

// The fields of one class or struct, by name.
template <typename Owner>
class Members {
 public:
  using Reader = std::function<Assign<Owner>(const SceneJson&, FieldReader&)>;
  template <typename M, typename B>
  void add(const std::string& name, M B::*member) {
    order_.push_back(name);
    readers_[name] = [member](const SceneJson& j, FieldReader& r) -> Assign<Owner> {
      Assign<M> a = FieldCodec<M>::read(j, r);
      return [member, a = std::move(a)](Owner& o, const SceneObjects& s) { a(o.*member, s); };
    };
  }
  // A value written through a setter (a slider's value, an image's fill).
  template <typename P, typename B>
  void add_setter(const std::string& name, void (B::*set)(P)) {
    using M = std::remove_cvref_t<P>;
    add_function<M>(name, [set](Owner& o, const M& m) { (o.*set)(m); });
  }
  // A value handed to a function (for setters of more than one argument).
  template <typename M>
  void add_function(const std::string& name, std::function<void(Owner&, const M&)> set) {
    order_.push_back(name);
    readers_[name] = [set](const SceneJson& j, FieldReader& r) -> Assign<Owner> {
      Assign<M> a = FieldCodec<M>::read(j, r);
      return [set, a = std::move(a)](Owner& o, const SceneObjects& s) {
        M m{};
        a(m, s);
        set(o, m);
      };
    };
  }
  const Reader* find(const std::string& name) const {
    auto it = readers_.find(name);
    return it == readers_.end() ? nullptr : &it->second;
  }
  // "a, b, c" for messages.
  std::string names() const;
  // Reads a JSON object of these fields (a struct's value in a list); unknown names are errors.
  Assign<Owner> read_object(const SceneJson& j, FieldReader& r) const;

 private:
  std::map<std::string, Reader> readers_;
  std::vector<std::string> order_;
};

template <typename Owner>
std::string Members<Owner>::names() const {
  std::string out;
  for (auto& n : order_) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

template <typename Owner>
Assign<Owner> Members<Owner>::read_object(const SceneJson& j, FieldReader& r) const {
  if (!j.is_object()) r.fail("an object of fields (" + names() + ")", j);
  std::vector<Assign<Owner>> parts;
  for (auto it = j.begin(); it != j.end(); ++it) {
    FieldReader::Step step(r, "." + it.key());
    const Reader* rd = find(it.key());
    if (!rd) r.fail("a known field (" + names() + ")", SceneJson(it.key()));
    parts.push_back((*rd)(it.value(), r));
  }
  return [parts = std::move(parts)](Owner& o, const SceneObjects& s) {
    for (auto& p : parts) p(o, s);
  };
}

}  // namespace mw
