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
#include <typeindex>

#include "platform/scene/field_codec.h"
#include "platform/ui/widgets.h"

namespace mw {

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


// Registers the platform's own components (UI controls, camera, light, mesh, audio source).
void register_platform_components(ComponentRegistry& r);

}  // namespace mw
