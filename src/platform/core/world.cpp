/*
 * Runs a world of objects and components frame by frame, with step() fixing the order of every
 * phase. Hooks walk lists of live components sorted by id: set_live() inserts at once, but a
 * component that leaves only marks its lists dirty until compact_lists() sweeps them. Destroying
 * works the same way: hooks run immediately, while the memory stays until remove_destroyed().
 * Scene loads are requested by name and carried out at the start of a frame.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/core/log.h"

namespace mw {
namespace {
// At the default 0.02 s step this is one second of game time. The longest frame, 1/3 s, needs
// about 16 steps at time scale 1, so the cap is met only from a scale of about 3.
constexpr int kMaxFixedStepsPerFrame = 50;
}  // namespace

World::World() = default;

World::~World() {
  // Tear down as a scene unload would, so on_disable / on_destroy run and nothing dangles.
  for (auto& o : objects_) o->keep_on_load_ = false;
  unload_scene_objects();
  // start_routine() took these frames over with release(), so no Routine destructor frees them.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  invokes_.clear();
  input_stages_.clear();
  services_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::create_object(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(*this, std::move(name));
  o->self_ = o;
  GameObject& ref = *o;
  objects_.push_back(std::move(o));
  if (parent) ref.set_parent(parent);
  return ref;
}


void World::register_component(std::shared_ptr<Component> c) {
  // Rising ids keep components_ in id order; the live lists are sorted by id, and walk() finds its
  // place by it.
  c->id_ = next_component_id_++;
  components_.push_back(std::move(c));
}

// ---------------------------------------------------------------- lists of live components

void World::ComponentList::insert(Component& c) {
  ++changes;
  // Components mostly go live as they are made, newest last.
  if (items.empty() || items.back()->id_ < c.id_) return items.push_back(&c);
  // A component enabled late goes to its sorted place: id 5 entering 3, 4, 9 lands at index 2.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(after(c.id_)), &c);
}

std::size_t World::ComponentList::after(std::uint64_t id) const {
  auto at = std::upper_bound(items.begin(), items.end(), id,
                             [](std::uint64_t v, const Component* c) { return v < c->id_; });
  return static_cast<std::size_t>(at - items.begin());
}

// Hook lists are numbered first, then the start list, then the type lists, and each range has its
// own test. Being live and not destroyed is required for all of them.
bool World::belongs(const Component& c, int list) const {
  if (!c.live_ || c.destroying_) return false;
  if (list < kStartList) return !(c.unused_hooks_ >> list & 1u);
  if (list == kStartList) return !c.started_;
  return (c.types_ >> list & 1u) != 0;
}

// Each type's cast runs once per component, when it first goes live after that type's list
// was made (or while the list is made).
void World::check_types(Component& c) const {
  for (int k = std::max<int>(static_cast<int>(c.types_checked_), kFirstTypeList); k < list_count_; ++k)
    if (lists_[static_cast<std::size_t>(k)].is(c)) c.types_ |= std::uint64_t{1} << k;
  c.types_checked_ = static_cast<std::uint32_t>(list_count_);
}

// Switching off leaves the entries in place, because a walk may be using the lists. If the
// component comes back before the sweep, its listed_ bit is still set, which prevents a second
// insertion, and belongs() makes the sweep keep it.
void World::set_live(Component& c, bool on) {
  c.live_ = on;
  if (!on) {
    for (int k = 0; k < list_count_; ++k)
      if (c.listed_ >> k & 1u) lists_[static_cast<std::size_t>(k)].dirty = true;
    return;
  }
  check_types(c);
  for (int k = 0; k < list_count_; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    if (!(c.listed_ & bit) && belongs(c, k)) {
      lists_[static_cast<std::size_t>(k)].insert(c);
      c.listed_ |= bit;
    }
  }
}

const World::ComponentList* World::live_of_type(const void* type, bool (*is)(const Component&)) const {
  for (int k = kFirstTypeList; k < list_count_; ++k)
    if (lists_[static_cast<std::size_t>(k)].type == type) return &lists_[static_cast<std::size_t>(k)];
  // All lists are taken; the caller gets null and must do without one.
  if (list_count_ == kMaxLists) return nullptr;
  const int k = list_count_++;
  ComponentList& list = lists_[static_cast<std::size_t>(k)];
  list.type = type;
  list.is = is;
  // Live components are checked against every list as it is made; the others when they go live.
  for (auto& c : components_) {
    if (!c->live_) continue;
    check_types(*c);
    if (belongs(*c, k)) {
      // components_ is in id order, so appending keeps the new list sorted.
      list.items.push_back(c.get());
      c->listed_ |= std::uint64_t{1} << k;
    }
  }
  return &list;
}

void World::compact_lists() {
  for (int k = 0; k < list_count_; ++k) {
    ComponentList& list = lists_[static_cast<std::size_t>(k)];
    if (!list.dirty) continue;
    list.dirty = false;
    ++list.changes;
    const std::uint64_t bit = std::uint64_t{1} << k;
    std::erase_if(list.items, [&](Component* c) {
      if (belongs(*c, k)) return false;
      // Cleared together with the entry, so set_live() can insert the component again later.
      c->listed_ &= ~bit;
      return true;
    });
  }
}

// Visits entries with ids below end_id while f may change the list. If it changed, the position is
// found again by id. With ids 2, 5, 9 and f adding 3 during the visit to 5, the list is 2, 3, 5,
// 9: after(5) gives index 3, the 9, where i + 1 would visit 5 twice.
template <typename F>
void World::walk(ComponentList& list, std::uint64_t end_id, F&& f) {
  for (std::size_t i = 0; i < list.items.size();) {
    Component* c = list.items[i];
    const std::uint64_t id = c->id_;
    if (id >= end_id) break;
    const std::uint64_t seen = list.changes;
    f(*c);
    i = list.changes == seen ? i + 1 : list.after(id);
  }
}

GameObject* World::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->destroying_ && o->active_in_hierarchy()) return o.get();
  return nullptr;
}

GameObject* World::find_any(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->destroying_) return o.get();
  return nullptr;
}

GameObject* World::find_with_tag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->active_in_hierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->active_in_hierarchy()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroying_) out.push_back(o.get());
  return out;
}

// Goes down the tree with an explicit stack, parents before children. Children are read after the
// object's component hooks have run, so one attached by a hook is destroyed too.
void World::destroy(GameObject& o) {
  if (o.destroying_) return;
  RemovalHold hold(*this);
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroying_ = true;
    auto comps = g->components_;  // hooks may add components
    for (auto* c : comps) destroy(*c);
    for (auto* ch : g->children_) stack.push_back(ch);
  }
  has_destroyed_ = true;
}

void World::destroy(Component& c) {
  if (c.destroying_) return;
  RemovalHold hold(*this);
  // Hooks run now, while the rest of the scene is still intact; removal waits for the frame end.
  if (c.live_) {
    set_live(c, false);
    stop_routines(c);
    c.on_disable();
  }
  c.destroying_ = true;
  cancel_invoke(c, {}, true);
  // Stopped a second time because on_disable() may have started new routines.
  stop_routines(c);
  if (c.created_) c.on_destroy();
  has_destroyed_ = true;
}

void World::remove_destroyed() {
  compact_lists();  // before any memory goes: the lists hold plain pointers
  if (!has_destroyed_) return;
  has_destroyed_ = false;
  // Survivors drop their plain pointers to destroyed components and children before the owning
  // lists release them.
  for (auto& o : objects_) {
    if (!o->destroying_) {
      std::erase_if(o->components_, [](Component* c) { return c->destroying_; });
      std::erase_if(o->children_, [](GameObject* ch) { return ch->destroying_; });
    }
  }
  for (auto& o : objects_)
    if (o->destroying_ && o->parent_ && !o->parent_->destroying_) std::erase(o->parent_->children_, o.get());
  std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return c->destroying_; });
  std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroying_; });
}

// ---------------------------------------------------------------- frame

void World::run_hook(int hook) {
  // Components added during the pass join from the next pass (after their start()).
  ComponentList& list = lists_[static_cast<std::size_t>(hook)];
  // The bound is read once, before the pass; a component registered during it gets this id or a
  // higher one, where walk() stops.
  walk(list, next_component_id_, [&](Component& c) {
    if (!c.started_ || !c.is_active_and_enabled()) return;
    switch (hook) {
      case Component::kUpdateHook: c.update(); break;
      case Component::kFixedUpdateHook: c.fixed_update(); break;
      default: c.late_update(); break;
    }
    // If the hook's bit is set after the call, the component no longer belongs here and the next
    // sweep drops it.
    if (c.unused_hooks_ >> hook & 1u) list.dirty = true;
  });
}

void World::run_starts() {
  // start() may create components that need starting too: loop until none is left.
  ComponentList& list = lists_[kStartList];
  // Without an upper bound the walk reaches components appended by a start(). One with a lower id,
  // enabled behind the current position, waits for the next run_starts().
  walk(list, UINT64_MAX, [&](Component& c) {
    if (c.started_ || !c.is_active_and_enabled()) return;
    c.started_ = true;
    list.dirty = true;
    c.start();
  });
}

void World::step(float unscaled_dt) {
  assert(!in_step_ && "World::step called from inside a frame");
  if (unscaled_dt < 0) unscaled_dt = 0;
  in_step_ = true;
  time_.frame_count++;
  time_.unscaled_delta_time = unscaled_dt;
  float clamped = std::min(unscaled_dt, Time::kMaximumDeltaTime);
  // After a 2 s stall real time moves on by 2 s, but unscaled time, and game time at scale 1, by
  // only 1/3 s.
  time_.realtime_since_startup += unscaled_dt;
  time_.unscaled_time += clamped;

  executor_.drain();
  if (std::exchange(resume_pending_, false)) on_application_resumed.run();
  // Done before any hook runs, so no list walk is under way when the old scene is freed.
  apply_pending_load();

  float scaled = clamped * time_.time_scale;
  time_.delta_time = scaled;
  time_.time += scaled;

  run_input_stages();
  run_starts();

  // Game time is spent in fixed steps and the rest carries over: at 1/60 s a frame, the first
  // frame runs no step; the second has 0.0333, runs one and keeps 0.0133.
  fixed_accumulator_ += scaled;
  time_.fixed_steps_this_frame = 0;
  const double fixed = time_.fixed_delta_time;
  // The tolerance stops rounding error from delaying a step that is due.
  while (fixed_accumulator_ + 1e-7 >= fixed && time_.fixed_steps_this_frame < kMaxFixedStepsPerFrame) {
    fixed_accumulator_ -= fixed;
    time_.fixed_steps_this_frame++;
    time_.in_fixed_step = true;
    time_.delta_time = time_.fixed_delta_time;
    run_hook(Component::kFixedUpdateHook);
    if (physics_) physics_->step(time_.fixed_delta_time);
    time_.in_fixed_step = false;
    time_.delta_time = scaled;
    run_starts();
  }
  // At the cap the unspent time is dropped, so a backlog cannot grow from frame to frame.
  if (time_.fixed_steps_this_frame == kMaxFixedStepsPerFrame) fixed_accumulator_ = 0;

  run_hook(Component::kUpdateHook);
  fire_invokes();
  resume_routines(false);
  run_hook(Component::kLateUpdateHook);
  if (draw_) draw_();
  resume_routines(true);
  // Finished slots go only here, as resume_routines() holds plain pointers to slots while it runs.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& r) { return !r->handle; });
  remove_destroyed();
  input_.end_frame();
  in_step_ = false;
}

void World::add_input_stage(InputStage& stage, int order) {
  // Inserting before the first higher order keeps stages of equal order in the sequence they were
  // added.
  auto at = std::find_if(input_stages_.begin(), input_stages_.end(), [&](const auto& s) { return s.first > order; });
  input_stages_.insert(at, {order, &stage});
}

void World::run_input_stages() {
  auto stages = input_stages_;  // a stage's handlers may install another stage
  for (auto& [order, stage] : stages) stage->process(*this);
}

// ---------------------------------------------------------------- delayed calls

void World::schedule_invoke(Component& c, std::string name, float seconds, std::function<void()> call) {
  if (c.destroying_) return;
  // The frame number keeps a call from firing in the frame that scheduled it, even with a delay of
  // 0. Negative delays count as 0.
  invokes_.push_back(Invoke{c.weak_from_this(), c.id_, std::move(name), time_.time + std::max(0.0f, seconds),
                            time_.frame_count, next_invoke_seq_++, std::move(call)});
}

void World::cancel_invoke(const Component& c, std::string_view name, bool any_name) {
  auto match = [&](const Invoke& i) { return i.owner_id == c.id_ && (any_name || i.name == name); };
  std::erase_if(invokes_, match);
  for (auto& i : firing_)
    if (match(i)) i.cancelled = true;
}

bool World::is_invoking(const Component& c, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const Invoke& i) { return i.owner_id == c.id_ && i.name == name; });
}

void World::fire_invokes() {
  auto split = std::stable_partition(invokes_.begin(), invokes_.end(),
                                     [&](const Invoke& i) { return i.due > time_.time + 1e-9 || i.frame >= time_.frame_count; });
  // The due calls are moved out first, so a call can schedule others into invokes_ without
  // touching this batch.
  firing_.assign(std::make_move_iterator(split), std::make_move_iterator(invokes_.end()));
  invokes_.erase(split, invokes_.end());
  std::stable_sort(firing_.begin(), firing_.end(), [](const Invoke& a, const Invoke& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Indexed: a call may cancel a later one of this batch (cancel_invoke marks it), never add one.
  for (std::size_t k = 0; k < firing_.size(); ++k) {
    if (firing_[k].cancelled) continue;
    // A call is skipped once its owner is destroyed, but a disabled owner still gets it, unlike a
    // routine.
    auto target = firing_[k].target.lock();
    if (target && !target->destroying_) firing_[k].call();
  }
  firing_.clear();
}

// ---------------------------------------------------------------- routines

void World::start_routine(Component& c, Routine r) {
  // Slots sit on the heap, so the reference below survives routines_ growing when the routine
  // starts another one.
  auto slot = std::make_unique<RoutineSlot>();
  slot->owner = c.weak_from_this();
  slot->owner_id = c.id_;
  slot->handle = r.release();
  if (!slot->handle) return;
  RoutineSlot& ref = *slot;
  routines_.push_back(std::move(slot));
  resume(ref);
}

void World::resume(RoutineSlot& slot) {
  slot.running = true;
  slot.handle.resume();
  slot.running = false;
  // A finished coroutine stays suspended at its final point, so its frame must be destroyed here
  // as well.
  if (slot.cancelled || slot.handle.done()) {
    slot.handle.destroy();
    slot.handle = {};
    return;
  }
  schedule_wait(slot);
}

void World::schedule_wait(RoutineSlot& slot) {
  auto& w = slot.handle.promise().wait;
  if (w.kind == WaitKind::GameSeconds) slot.due = time_.time + w.seconds;
  if (w.kind == WaitKind::RealSeconds) slot.due = time_.realtime_since_startup + w.seconds;
  // The due value is the current frame number: a wait begun in frame 7 fails the test 7 < 7 and
  // resumes in frame 8.
  if (w.kind == WaitKind::NextFrame) slot.due = static_cast<double>(time_.frame_count);
}

void World::resume_routines(bool end_of_frame_phase) {
  // Decide who runs before running anyone: a routine that waits again is not resumed twice.
  std::vector<RoutineSlot*> ready;
  for (auto& r : routines_) {
    if (!r->handle || r->cancelled) continue;
    const auto& w = r->handle.promise().wait;
    bool go = false;
    if (end_of_frame_phase) {
      go = w.kind == WaitKind::EndOfFrame;
    } else {
      switch (w.kind) {
        case WaitKind::NextFrame: go = r->due < static_cast<double>(time_.frame_count); break;
        case WaitKind::GameSeconds: go = r->due <= time_.time + 1e-9; break;
        case WaitKind::RealSeconds: go = r->due <= time_.realtime_since_startup + 1e-9; break;
        default: break;
      }
    }
    if (go) ready.push_back(r.get());
  }
  for (RoutineSlot* r : ready) {
    // Checked again because a routine resumed earlier in this loop may have stopped this one.
    if (!r->handle || r->cancelled) continue;
    auto owner = r->owner.lock();
    if (!owner || !owner->is_active_and_enabled()) continue;
    resume(*r);
  }
}

void World::stop_routines(const Component& c) {
  for (auto& r : routines_) {
    if (r->owner_id != c.id_ || !r->handle) continue;
    if (r->running) {
      r->cancelled = true;  // destroyed when it next suspends
    } else {
      r->handle.destroy();
      r->handle = {};
    }
  }
}

// ---------------------------------------------------------------- scenes

void World::register_scene(const std::string& name, SceneBuilder builder) {
  assert(scene_index(name) < 0 && "register_scene: a scene of that name is registered already");
  scenes_.emplace_back(name, std::move(builder));
}

int World::scene_index(const std::string& name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == name) return static_cast<int>(i);
  return -1;
}

// Only notes the name for apply_pending_load(). A later valid request replaces it; an unknown name
// leaves an earlier request standing.
void World::load_scene(const std::string& name) {
  if (scene_index(name) < 0) {
    log::error("scene", "no scene named \"" + name + "\" is registered");
    return;
  }
  pending_scene_ = name;
}

void World::load_scene(int index) {
  if (index < 0 || index >= scene_count()) {
    log::error("scene", "no scene at list index " + std::to_string(index));
    return;
  }
  pending_scene_ = scenes_[static_cast<std::size_t>(index)].first;
}

std::shared_ptr<SceneLoad> World::load_scene_async(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->scene = name;
  if (scene_index(name) < 0) {
    log::error("scene", "no scene named \"" + name + "\" is registered");
    return op;
  }
  pending_scene_ = name;
  pending_async_ = op;
  return op;
}

std::shared_ptr<SceneLoad> World::load_scene_async(int index) {
  if (index < 0 || index >= scene_count()) {
    log::error("scene", "no scene at list index " + std::to_string(index));
    return std::make_shared<SceneLoad>();
  }
  return load_scene_async(scenes_[static_cast<std::size_t>(index)].first);
}

void World::unload_scene_objects() {
  {
    RemovalHold hold(*this);  // nothing is freed while we walk the list
    // Roots are collected first because hooks run by destroy() may add objects; children go with
    // their root, whatever their own keep_on_load_ says.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
      if (!o->parent_ && !o->keep_on_load_ && !o->destroying_) doomed.push_back(o.get());
    for (GameObject* o : doomed) destroy(*o);
  }
  // The old scene goes before the new one is built, inside a frame too.
  remove_destroyed();
}

void World::load_scene_now(const std::string& name) {
  int idx = scene_index(name);
  if (idx < 0) {
    log::error("scene", "no scene named \"" + name + "\" is registered");
    return;
  }
  unload_scene_objects();
  active_scene_ = name;
  log::info("scene", "loading " + name);
  auto builder = scenes_[static_cast<std::size_t>(idx)].second;  // a builder may register more scenes
  builder(*this);
  on_scene_loaded.run(name);
}

void World::apply_pending_load() {
  if (pending_scene_.empty()) return;
  // Taken out before loading, so a load requested by the scene's builder is kept for the next
  // frame.
  std::string next = std::exchange(pending_scene_, {});
  auto op = std::exchange(pending_async_, {});
  load_scene_now(next);
  // A later load_scene replaced this load's scene: the handle still ends, with the scene now in.
  if (op) op->done = true;
}

}  // namespace mw
