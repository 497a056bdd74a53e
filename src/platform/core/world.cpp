#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/core/log.h"

namespace mw {
namespace {
constexpr int kMaxFixedStepsPerFrame = 50;
}  // namespace

World::World() = default;

World::~World() {
  // Tear down as a scene unload would, so on_disable / on_destroy run and nothing dangles.
  for (auto& o : objects_) o->keep_on_load_ = false;
  unload_scene_objects();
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
  c->id_ = next_component_id_++;
  components_.push_back(std::move(c));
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
    c.live_ = false;
    stop_routines(c);
    c.on_disable();
  }
  c.destroying_ = true;
  cancel_invoke(c, {}, true);
  stop_routines(c);
  if (c.created_) c.on_destroy();
  has_destroyed_ = true;
}

void World::remove_destroyed() {
  if (!has_destroyed_) return;
  has_destroyed_ = false;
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

template <typename F>
void World::for_each_live(F&& f) {
  // Components added during the pass join from the next pass (after their start()).
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i].get();
    if (c->started_ && c->is_active_and_enabled()) f(*c);
  }
}

void World::run_starts() {
  // start() may create components that need starting too: loop until none is left.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->started_ && c->is_active_and_enabled()) {
      c->started_ = true;
      c->start();
    }
  }
}

void World::step(float unscaled_dt) {
  assert(!in_step_ && "World::step called from inside a frame");
  if (unscaled_dt < 0) unscaled_dt = 0;
  in_step_ = true;
  time_.frame_count++;
  time_.unscaled_delta_time = unscaled_dt;
  float clamped = std::min(unscaled_dt, Time::kMaximumDeltaTime);
  time_.realtime_since_startup += unscaled_dt;
  time_.unscaled_time += clamped;

  executor_.drain();
  if (std::exchange(resume_pending_, false)) on_application_resumed.run();
  apply_pending_load();

  float scaled = clamped * time_.time_scale;
  time_.delta_time = scaled;
  time_.time += scaled;

  run_input_stages();
  run_starts();

  fixed_accumulator_ += scaled;
  time_.fixed_steps_this_frame = 0;
  const double fixed = time_.fixed_delta_time;
  while (fixed_accumulator_ + 1e-7 >= fixed && time_.fixed_steps_this_frame < kMaxFixedStepsPerFrame) {
    fixed_accumulator_ -= fixed;
    time_.fixed_steps_this_frame++;
    time_.in_fixed_step = true;
    time_.delta_time = time_.fixed_delta_time;
    for_each_live([](Component& c) { c.fixed_update(); });
    if (physics_) physics_->step(time_.fixed_delta_time);
    time_.in_fixed_step = false;
    time_.delta_time = scaled;
    run_starts();
  }
  if (time_.fixed_steps_this_frame == kMaxFixedStepsPerFrame) fixed_accumulator_ = 0;

  for_each_live([](Component& c) { c.update(); });
  fire_invokes();
  resume_routines(false);
  for_each_live([](Component& c) { c.late_update(); });
  if (draw_) draw_();
  resume_routines(true);
  std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& r) { return !r->handle; });
  remove_destroyed();
  input_.end_frame();
  in_step_ = false;
}

void World::add_input_stage(InputStage& stage, int order) {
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
  firing_.assign(std::make_move_iterator(split), std::make_move_iterator(invokes_.end()));
  invokes_.erase(split, invokes_.end());
  std::stable_sort(firing_.begin(), firing_.end(), [](const Invoke& a, const Invoke& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Indexed: a call may cancel a later one of this batch (cancel_invoke marks it), never add one.
  for (std::size_t k = 0; k < firing_.size(); ++k) {
    if (firing_[k].cancelled) continue;
    auto target = firing_[k].target.lock();
    if (target && !target->destroying_) firing_[k].call();
  }
  firing_.clear();
}

// ---------------------------------------------------------------- routines

void World::start_routine(Component& c, Routine r) {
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
  std::string next = std::exchange(pending_scene_, {});
  auto op = std::exchange(pending_async_, {});
  load_scene_now(next);
  // A later load_scene replaced this load's scene: the handle still ends, with the scene now in.
  if (op) op->done = true;
}

}  // namespace mw
