#pragma once
// The component registry: the names scene files use for component classes, their designer
// fields and the operations that UI events may call. Game classes stay plain C++; the registry
// only describes them. Each room registers its classes from one explicit function, e.g.
//
//   void register_run_components(mw::ComponentRegistry& r) {
//     r.add<CarStatus>("CarStatus")
//         .field("wrongAttemptLimit", &CarStatus::wrongAttemptLimit)  // int, float, bool, string,
//                                                                    // Color, Vec2, Vec3, enum
//         .field("warningStatus", &CarStatus::warningStatus)          // GameObject* or Component*:
//                                                                    // an object by name or path
//         .field("levels", &LevelsManager::levels)                    // std::vector of any of these
//         .setter("value", &Slider::set_value)                        // through a setter
//         .op("HideWarningText", &CarStatus::HideWarningText);       // void(), or one parameter of
//   }                                                                // those kinds (object or component
//                                                                    // pointer too)
//
// (no static self-registration: static libraries drop unreferenced registrars at link time).
// Plain structs inside lists are described with add_struct<S>("S").field(...); enumerations
// may be given names with add_enum<E>({{"MAIN_MENU", MenuNames::MAIN_MENU}, ...}) so files can
// write either the name or the number. Events (mw::Event<>, Event<bool>, Event<int>,
// Event<float>, Event<Color>) are declared with .event(name, &T::member) and bound in files to
// operations; see scene_file.h for the file format.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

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
    order_.push_back(name);
    readers_[name] = [set](const SceneJson& j, FieldReader& r) -> Assign<Owner> {
      Assign<M> a = FieldCodec<M>::read(j, r);
      return [set, a = std::move(a)](Owner& o, const SceneObjects& s) {
        M m{};
        a(m, s);
        (o.*set)(m);
      };
    };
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

// An operation bound to an event: given the scene's objects, what the event calls.
using BoundCall = std::function<void(Component& target, const EventValue&)>;
using PreparedCall = std::function<BoundCall(const SceneObjects&)>;

struct Operation {
  std::string name;
  std::string parameter;  // what the argument is ("a whole number"), empty for none
  // Reads the argument the file gives (null: none given, the event's own value is passed on,
  // which must suit the parameter); throws through the reader when it does not fit.
  std::function<PreparedCall(const SceneJson* arg, EventArg event, FieldReader&)> bind;
};

// An event member: adds a listener that passes its value on.
struct EventSlot {
  EventArg arg = EventArg::None;
  std::function<void(Component& source, std::function<void(const EventValue&)> listener)> listen;
};

class ComponentType {
 public:
  const std::string& name() const { return name_; }
  Component& add_to(GameObject& o) const { return factory_(o); }
  const std::function<Component&(GameObject&)>& factory() const { return factory_; }
  // A detached instance, for checks of what a type is before any scene exists.
  std::shared_ptr<Component> make() const { return make_(); }
  // Whether c is of this type (or derived from it).
  bool is(const Component& c) const { return is_(c); }
  // A field's reader: checks the value and returns what sets it on a component of this type.
  using FieldReaderFn = std::function<std::function<void(Component&, const SceneObjects&)>(const SceneJson&, FieldReader&)>;
  const FieldReaderFn* field(const std::string& name) const;
  const Operation* op(const std::string& name) const;
  const EventSlot* event(const std::string& name) const;
  std::string field_names() const;  // fields and events, for messages
  std::string op_names() const;

 private:
  friend class ComponentRegistry;
  template <typename T>
  friend class ClassBuilder;
  std::string name_;
  std::function<Component&(GameObject&)> factory_;
  std::function<std::shared_ptr<Component>()> make_;
  std::function<bool(const Component&)> is_;
  std::map<std::string, FieldReaderFn> fields_;
  std::vector<std::string> field_order_;
  std::map<std::string, Operation> ops_;
  std::map<std::string, EventSlot> events_;
};

namespace scene_detail {
template <typename P>
using Param = std::remove_cvref_t<P>;
template <typename P>
constexpr EventArg event_arg_for() {
  if constexpr (std::is_same_v<P, bool>) return EventArg::Bool;
  else if constexpr (std::is_same_v<P, std::int32_t>) return EventArg::Int;
  else if constexpr (std::is_same_v<P, float>) return EventArg::Float;
  else if constexpr (std::is_same_v<P, Color>) return EventArg::Color;
  else return EventArg::None;
}
// An event's value as the operation's parameter; a slider's float rounds for an int.
template <typename P>
P from_event(const EventValue& v) {
  if constexpr (std::is_same_v<P, std::int32_t>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<std::int32_t>(std::lround(*f));
  }
  if constexpr (event_arg_for<P>() != EventArg::None) {
    if (auto* p = std::get_if<P>(&v)) return *p;
  }
  return P{};
}
std::string parameter_name(EventArg kind);
std::string describe_parameter(const std::type_info& t, bool is_object, bool is_component, bool is_enum);
// Pointer arguments are handed over only while what they point at lives.
template <typename P>
std::function<P()> guarded(P p) {
  if constexpr (std::is_same_v<P, GameObject*>) {
    if (!p) return [] { return static_cast<GameObject*>(nullptr); };
    return [w = p->weak()]() -> GameObject* {
      auto s = w.lock();
      return s && !s->destroyed() ? s.get() : nullptr;
    };
  } else if constexpr (std::is_pointer_v<P>) {
    if (!p) return [] { return static_cast<P>(nullptr); };
    std::weak_ptr<Component> w = static_cast<Component*>(p)->weak_from_this();
    return [w, p]() -> P {
      auto s = w.lock();
      return s && !s->destroyed() ? p : nullptr;
    };
  } else {
    return [p] { return p; };
  }
}
}  // namespace scene_detail

template <typename T>
class ClassBuilder {
 public:
  ClassBuilder(ComponentType* type, Members<T>& members) : type_(type), members_(members) {}

  // Members of a base class of T are fine (a collider's is_trigger).
  template <typename M, typename B>
  ClassBuilder& field(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>, "field: the member belongs to another class");
    members_.add(name, member);
    expose(name);
    return *this;
  }
  // A designer value that the class takes through a setter.
  template <typename P, typename B>
  ClassBuilder& setter(const std::string& name, void (B::*set)(P)) {
    static_assert(std::is_base_of_v<B, T>, "setter: the setter belongs to another class");
    members_.add_setter(name, set);
    expose(name);
    return *this;
  }

  // A designer value passed to a function: .apply<Vec2>("range", [](Slider& s, const Vec2& r) {...}).
  template <typename M>
  ClassBuilder& apply(const std::string& name, std::function<void(T&, const M&)> fn) {
    members_.template add_function<M>(name, std::move(fn));
    expose(name);
    return *this;
  }

  template <typename... A, typename B>
  ClassBuilder& event(const std::string& name, Event<A...> B::*member) {
    static_assert(std::is_base_of_v<Component, T>, "event: only components have events");
    static_assert(std::is_base_of_v<B, T>, "event: the event belongs to another class");
    static_assert(sizeof...(A) <= 1, "event: bindable events pass at most one value");
    EventSlot slot;
    if constexpr (sizeof...(A) == 1) slot.arg = scene_detail::event_arg_for<std::remove_cvref_t<A>...>();
    slot.listen = [member](Component& source, std::function<void(const EventValue&)> listener) {
      auto& ev = static_cast<T&>(source).*member;
      ev.add_listener([listener = std::move(listener)](A... a) { listener(EventValue{a...}); });
    };
    type_->field_order_.push_back(name);
    type_->events_[name] = std::move(slot);
    return *this;
  }

  // A result the operation returns (a button's click() tells whether it ran) is dropped.
  template <typename R, typename B>
  ClassBuilder& op(const std::string& name, R (B::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "op: only components have operations");
    static_assert(std::is_base_of_v<B, T>, "op: the operation belongs to another class");
    Operation o{name, "", nullptr};
    o.bind = [method, name](const SceneJson* arg, EventArg, FieldReader& r) -> PreparedCall {
      if (arg) r.fail(name + " takes no argument");
      return [method](const SceneObjects&) -> BoundCall {
        return [method](Component& c, const EventValue&) { (void)(static_cast<T&>(c).*method)(); };
      };
    };
    type_->ops_[name] = std::move(o);
    return *this;
  }

  template <typename R, typename P, typename B>
  ClassBuilder& op(const std::string& name, R (B::*method)(P)) {
    static_assert(std::is_base_of_v<Component, T>, "op: only components have operations");
    static_assert(std::is_base_of_v<B, T>, "op: the operation belongs to another class");
    using V = scene_detail::Param<P>;
    Operation o;
    o.name = name;
    o.parameter = scene_detail::describe_parameter(typeid(V), std::is_same_v<V, GameObject*>,
                                                   std::is_pointer_v<V> && !std::is_same_v<V, GameObject*>,
                                                   std::is_enum_v<V>);
    o.bind = [method, name, param = o.parameter](const SceneJson* arg, EventArg event, FieldReader& r) -> PreparedCall {
      if (!arg) {
        constexpr EventArg want = scene_detail::event_arg_for<V>();
        bool fits = want != EventArg::None && (event == want || (want == EventArg::Int && event == EventArg::Float));
        if (!fits)
          r.fail(name + " needs an argument (" + param + ")" +
                 (event == EventArg::None ? std::string() : "; the event gives " + scene_detail::parameter_name(event)));
        return [method](const SceneObjects&) -> BoundCall {
          return [method](Component& c, const EventValue& v) {
            (void)(static_cast<T&>(c).*method)(scene_detail::from_event<V>(v));
          };
        };
      }
      FieldReader::Step step(r, ".arg");
      Assign<V> a = FieldCodec<V>::read(*arg, r);
      return [method, a = std::move(a)](const SceneObjects& s) -> BoundCall {
        V v{};
        a(v, s);
        auto get = scene_detail::guarded<V>(v);
        return [method, get](Component& c, const EventValue&) { (void)(static_cast<T&>(c).*method)(get()); };
      };
    };
    type_->ops_[name] = std::move(o);
    return *this;
  }

 private:
  void expose(const std::string& name) {
    if constexpr (std::is_base_of_v<Component, T>) {
      type_->field_order_.push_back(name);
      type_->fields_[name] = [reader = *members_.find(name)](const SceneJson& j, FieldReader& r) {
        Assign<T> a = reader(j, r);
        return std::function<void(Component&, const SceneObjects&)>(
            [a = std::move(a)](Component& c, const SceneObjects& s) { a(static_cast<T&>(c), s); });
      };
    }
  }

  ComponentType* type_;  // null for a struct
  Members<T>& members_;
};

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Registers T (a default-constructible component) under `name`; asserts the name is new.
  // The loader constructs one detached T to check what a component reference may point at, so
  // a constructor must not touch static state (instances are set in on_create).
  template <typename T>
  ClassBuilder<T> add(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "add<T>: T must derive from mw::Component");
    auto& type = new_type(name);
    type.factory_ = [](GameObject& o) -> Component& { return o.add_component<T>(); };
    type.make_ = [] { return std::make_shared<T>(); };
    names_by_type_[std::type_index(typeid(T))] = name;
    type.is_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return ClassBuilder<T>(&type, members<T>());
  }

  // A plain struct used as a list item or field: its fields, read from a JSON object.
  template <typename S>
  ClassBuilder<S> add_struct(const std::string& name) {
    static_assert(!std::is_base_of_v<Component, S>, "add_struct<S>: components are registered with add<T>");
    note_struct(name, typeid(S));
    return ClassBuilder<S>(nullptr, members<S>());
  }

  // Names for an enumeration's values; files may then write the name or the number.
  template <typename E>
  void add_enum(std::vector<std::pair<std::string, E>> names) {
    auto& table = enums_[std::type_index(typeid(E))];
    for (auto& [n, v] : names) table.emplace_back(n, static_cast<std::int64_t>(v));
  }
  const std::vector<std::pair<std::string, std::int64_t>>* enum_names(const std::type_info& t) const {
    auto it = enums_.find(std::type_index(t));
    return it == enums_.end() ? nullptr : &it->second;
  }

  const ComponentType* find(const std::string& name) const;
  // The registered name of a class, or empty.
  std::string name_of(const std::type_info& t) const {
    auto it = names_by_type_.find(std::type_index(t));
    return it == names_by_type_.end() ? std::string() : it->second;
  }
  std::vector<std::string> names() const;
  template <typename S>
  const Members<S>* struct_members() const {
    auto it = structs_.find(std::type_index(typeid(S)));
    return it == structs_.end() ? nullptr : static_cast<const Members<S>*>(it->second.get());
  }

 private:
  ComponentType& new_type(const std::string& name);
  void note_struct(const std::string& name, const std::type_info& t);
  template <typename O>
  Members<O>& members() {
    auto& slot = structs_[std::type_index(typeid(O))];
    if (!slot) slot = std::shared_ptr<void>(new Members<O>(), [](void* p) { delete static_cast<Members<O>*>(p); });
    return *static_cast<Members<O>*>(slot.get());
  }

  std::map<std::string, std::unique_ptr<ComponentType>> types_;
  std::map<std::type_index, std::string> struct_names_;
  std::map<std::type_index, std::string> names_by_type_;
  std::map<std::type_index, std::shared_ptr<void>> structs_;
  std::map<std::type_index, std::vector<std::pair<std::string, std::int64_t>>> enums_;
};

// ---- template definitions that need the registry

template <typename E>
Assign<E> FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>>::read(const SceneJson& j, FieldReader& r) {
  const auto* names = r.registry().enum_names(typeid(E));
  if (j.is_string() && names) {
    for (auto& [n, v] : *names)
      if (n == j.get<std::string>()) return scene_detail::value(static_cast<E>(v));
  }
  if (j.is_number_integer()) {
    std::int64_t v = j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX ? INT64_MAX : j.get<std::int64_t>();
    bool named = !names;
    if (names)
      for (auto& [n, x] : *names) named = named || x == v;
    if (named && v >= INT32_MIN && v <= INT32_MAX) return scene_detail::value(static_cast<E>(v));
  }
  std::string expected = "a whole number";
  if (names) {
    expected = "one of";
    for (auto& [n, v] : *names) expected += " " + n + " (" + std::to_string(v) + ")";
  }
  r.fail(expected, j);
}

template <typename S>
Assign<S> FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Component, S> &&
                                         !scene_detail::is_vector<S>::value>>::read(const SceneJson& j, FieldReader& r) {
  const Members<S>* m = r.registry().template struct_members<S>();
  if (!m) r.fail("a value of a type the registry does not describe (register it with add_struct)");
  return m->read_object(j, r);
}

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

// Registers the platform's own components (UI controls, camera, light, mesh, audio source).
void register_platform_components(ComponentRegistry& r);

}  // namespace mw
