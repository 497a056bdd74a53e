#pragma once
// World: the running game. Owns the scene objects, time, input, the scene list, delayed calls,
// step routines and the main-thread executor, and steps them frame by frame.
//
// One frame, step(dt):
//   1. the input state holds what the devices did since the last frame (the shell, a script or
//      a test filled it between frames);
//   2. work posted to the main-thread executor runs; then, if the application came back from
//      the background since the last frame, the resume hooks;
//   3. a scene load requested earlier takes effect: the old scene's objects (but survivors)
//      are destroyed, the new scene is built (on_create / on_enable run as objects appear);
//   4. the input stages in their order: the input becomes named axes and buttons, UI presses,
//      clicks and drags, on-screen controls. Their handlers run inside the frame like every
//      other hook, so a click handler that destroys its own object is safe;
//   5. start() of every component that has not started;
//   6. physics steps, as many as the scaled frame time fills (0.02 s each): fixed_update() of
//      every component, then the physics system's step, which reports triggers and collisions;
//   7. update() of every component;
//   8. delayed calls that are due (one asked for in this frame waits for a later one, even
//      after 0 s); routines waiting for the next frame or for a time;
//   9. late_update() of every component;
//  10. the frame's drawing (the shell's callback);
//  11. routines waiting for the end of the frame;
//  12. destroyed objects and components are freed; the input forgets this frame's edges.
// destroy() runs on_disable and on_destroy at once and takes the component out of every later
// phase; the memory goes at the end of the frame, so pointers held during the frame stay valid.
// Components created during a frame take part from their first start() on.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/bound.h"
#include "platform/core/executor.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace mw {

// The physics engine plugs in here (platform/physics); the world steps it.
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void step(float dt) = 0;
};

// Turns the frame's raw input into what the game reads (see step 4 above). Stages are owned
// by the world as services and registered once, with an order: lower runs first.
class InputStage {
 public:
  virtual ~InputStage() = default;
  virtual void process(World& world) = 0;
};

// A scene load asked for with load_scene_async: done once the new scene has replaced the old
// one. There is no progress figure: a scene is built in one piece, within one frame boundary.
struct SceneLoad {
  std::string scene;
  bool done = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  // Active objects only, as the game looks them up.
  GameObject* find(const std::string& name) const;
  GameObject* find_with_tag(const std::string& tag) const;
  std::vector<GameObject*> find_all_with_tag(const std::string& tag) const;
  // Any object, active or not (tests, tools).
  GameObject* find_any(const std::string& name) const;
  // In creation order. The live ones come from a list of the live components of that type,
  // made at the first look-up and kept as components come and go: a scan costs what it finds.
  template <typename T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    const ComponentList* list = include_inactive ? nullptr : live_of_type(type_key<T>(), &is_a<T>);
    if (list) {
      for (Component* c : list->items)
        if (!c->destroyed() && c->is_active_and_enabled()) out.push_back(as<T>(c));
      return out;
    }
    for (auto& c : components_) {
      if (c->destroyed() || (!include_inactive && !c->is_active_and_enabled())) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  std::vector<GameObject*> roots() const;
  std::size_t object_count() const { return objects_.size(); }

  // ---- frame
  void step(float unscaled_dt);
  using DrawCallback = std::function<void()>;
  void set_draw_callback(DrawCallback cb) { draw_ = std::move(cb); }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
  InputState& input() { return input_; }
  MainThreadExecutor& executor() { return executor_; }
  Random& random() { return random_; }

  // Orders: 0 driving keys and pads to axes, 100 the UI's pointer, 200 on-screen controls.
  void add_input_stage(InputStage& stage, int order);

  void set_physics(std::shared_ptr<PhysicsSystem> p) { physics_ = std::move(p); }
  PhysicsSystem* physics() const { return physics_.get(); }
  // Systems owned by the world for its lifetime (physics world, vehicle registry, mixer...).
  template <typename T>
  T* service() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<Holder<T>*>(s.get())) return t->value.get();
    return nullptr;
  }
  template <typename T>
  T& add_service(std::shared_ptr<T> v) {
    T& ref = *v;
    services_.push_back(std::make_unique<Holder<T>>(std::move(v)));
    return ref;
  }

  // ---- scenes
  using SceneBuilder = std::function<void(World&)>;
  // The list index of a scene is its registration order.
  void register_scene(const std::string& name, SceneBuilder builder);
  int scene_count() const { return static_cast<int>(scenes_.size()); }
  int scene_index(const std::string& name) const;  // -1 if unknown
  // Takes effect at the next frame boundary. Unknown scenes are logged and ignored.
  void load_scene(const std::string& name);
  void load_scene(int index);
  // The same, with a handle that tells when the new scene is in. The scene is built at the next
  // frame boundary as with load_scene, not on another thread: the frames before it are the
  // ones the caller shows its loading screen in.
  std::shared_ptr<SceneLoad> load_scene_async(const std::string& name);
  std::shared_ptr<SceneLoad> load_scene_async(int index);
  // Builds a scene now, outside the frame (start-up, tests).
  void load_scene_now(const std::string& name);
  const std::string& active_scene() const { return active_scene_; }
  // After a scene is built; each hook goes with the component that added it.
  HookList<const std::string&> on_scene_loaded;

  // ---- application
  // The application came back from the background (the desktop shell: the window regains
  // focus after being minimised). Callable at any time from the main thread; the hooks run at
  // the start of the next frame, inside it, once however often it was raised. A component
  // subscribes with its own lifetime:
  //   world().on_application_resumed.add(*this, [this] { ShowAppOpenAd(); });
  void notify_resumed() { resume_pending_ = true; }
  HookList<> on_application_resumed;

  // ---- internals used by GameObject and Component
  void destroy(GameObject& o);
  void destroy(Component& c);
  void schedule_invoke(Component& c, std::string name, float seconds, std::function<void()> call);
  void cancel_invoke(const Component& c, std::string_view name, bool any_name);
  bool is_invoking(const Component& c, std::string_view name) const;
  void start_routine(Component& c, Routine r);
  void stop_routines(const Component& c);
  void register_component(std::shared_ptr<Component> c);
  // Every change of a component's live flag goes through here, before its on_enable or its
  // on_disable runs, so the lists of live components follow.
  void set_live(Component& c, bool on);
  // Outside a frame destroyed things are freed at once, but only when the outermost call that
  // runs hooks (destroy, activation, attaching) returns: a hook that destroys something else
  // must not free the object or component whose hooks are still running.
  class RemovalHold {
   public:
    explicit RemovalHold(World& w) : w_(w) { ++w_.removal_holds_; }
    ~RemovalHold() {
      if (--w_.removal_holds_ == 0 && !w_.in_step_) w_.remove_destroyed();
    }
    RemovalHold(const RemovalHold&) = delete;
    RemovalHold& operator=(const RemovalHold&) = delete;

   private:
    World& w_;
  };

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename T>
  struct Holder : HolderBase {
    explicit Holder(std::shared_ptr<T> v) : value(std::move(v)) {}
    std::shared_ptr<T> value;
  };
  struct Invoke {
    std::weak_ptr<Component> target;
    std::uint64_t owner_id;
    std::string name;
    double due;
    long frame;  // the frame that asked for it: it runs on a later one
    std::uint64_t seq;
    std::function<void()> call;
    bool cancelled = false;  // cancelled while its frame's batch of due calls runs
  };
  struct RoutineSlot {
    std::weak_ptr<Component> owner;
    std::uint64_t owner_id;
    Routine::Handle handle;
    double due = 0;  // for timed waits
    bool running = false, cancelled = false;
  };

  // Live components in creation (id) order: those using each per-frame hook, those waiting
  // for start(), and those of each type find_components was asked for. An entry stays when its
  // component stops belonging (deactivated, destroyed, started, its hook unused) and goes in
  // compact_lists() at the end of the frame, so a walk never sees the list shift under it.
  struct ComponentList {
    std::vector<Component*> items;
    std::uint64_t changes = 0;  // entries added or removed: a walk finds its place again
    bool dirty = false;         // some entries may no longer belong
    const void* type = nullptr;
    bool (*is)(const Component&) = nullptr;
    void insert(Component& c);
    std::size_t after(std::uint64_t id) const;
  };
  // The per-frame hooks' lists come first, by hook number; 64 lists fit a component's bits.
  static constexpr int kStartList = Component::kLateUpdateHook + 1, kFirstTypeList = kStartList + 1, kMaxLists = 64;
  template <typename T>
  static const void* type_key() {
    static const char key = 0;
    return &key;
  }
  template <typename T>
  static bool is_a(const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) return true;
    else return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <typename T>
  static T* as(Component* c) {
    if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
  // nullptr once every list is taken: the caller scans.
  const ComponentList* live_of_type(const void* type, bool (*is)(const Component&)) const;
  bool belongs(const Component& c, int list) const;
  void check_types(Component& c) const;
  void compact_lists();
  // Calls f on each entry in order, with id below end_id; entries added behind the one being
  // visited are visited too.
  template <typename F>
  void walk(ComponentList& list, std::uint64_t end_id, F&& f);
  void run_hook(int hook);

  void apply_pending_load();
  void run_input_stages();
  void run_starts();
  void fire_invokes();
  void resume_routines(bool end_of_frame_phase);
  void resume(RoutineSlot& slot);
  void schedule_wait(RoutineSlot& slot);
  void remove_destroyed();
  void unload_scene_objects();

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<Component>> components_;
  mutable std::array<ComponentList, kMaxLists> lists_;  // look-ups add lists by type
  mutable int list_count_ = kFirstTypeList;
  std::vector<Invoke> invokes_;
  std::vector<Invoke> firing_;  // the due calls of this frame while they run
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<std::unique_ptr<HolderBase>> services_;
  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::string active_scene_;
  std::string pending_scene_;
  std::shared_ptr<SceneLoad> pending_async_;
  std::shared_ptr<PhysicsSystem> physics_;
  std::vector<std::pair<int, InputStage*>> input_stages_;
  DrawCallback draw_;
  Time time_;
  InputState input_;
  MainThreadExecutor executor_;
  Random random_;
  double fixed_accumulator_ = 0;
  std::uint64_t next_component_id_ = 1;
  std::uint64_t next_invoke_seq_ = 1;
  bool in_step_ = false;
  friend class GameObject;
  std::uint64_t transform_clock_ = 0;  // counts transform changes of this world's objects
  bool has_destroyed_ = false;
  bool resume_pending_ = false;
  int removal_holds_ = 0;
};

}  // namespace mw
