/*
 * Simulates an ad network whose adverts load, show, pay and close on timers and on the player's
 * presses. Calls from the game change state under mutex_ and post jobs, which wait in jobs_ by due
 * time under jobs_mutex_. worker_loop(), or run_due_jobs() in the browser, takes them out and runs
 * them, and the game's callbacks are called with neither lock held. Each frame
 * TestAdNetworkInput::process() calls update(), which moves the clock, counts down rewards and
 * handles closing. Due times are on the steady clock or, after count_on_world_clock(), on the time
 * that update() adds up.
 */
#include "platform/ads/test_network.h"

#include <atomic>
#include <chrono>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/ui_screen.h"

namespace mw::ads {

namespace {

// Seconds on the steady clock, which never jumps when the system time is changed, so due times
// stay in order.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool is_rewarded(Format f) { return f == Format::Rewarded || f == Format::RewardedInterstitial; }

}  // namespace

// One advert of the test network. Its state changes under the network's lock; it is atomic
// so that a state() read after the network is gone stays defined.
class TestAd : public Ad, public std::enable_shared_from_this<TestAd> {
 public:
  // The network is held weakly: an advert does not keep it alive, and load() or show() after it
  // has gone does nothing.
  TestAd(std::weak_ptr<TestAdNetwork> net, Format f, std::string unit)
      : net_(std::move(net)), format_(f), unit_(std::move(unit)) {}
  Format format() const override { return format_; }
  const std::string& unit_id() const override { return unit_; }
  AdState state() const override { return state_.load(); }

  void load(const AdRequest& request) override {
    // The null callback makes begin_load() answer through the advert's own events.
    if (auto n = net_.lock()) n->begin_load(shared_from_this(), request, nullptr);
  }
  void show() override {
    if (auto n = net_.lock()) n->show(shared_from_this());
  }
  void destroy() override;

  std::atomic<AdState> state_{AdState::None};

 private:
  std::weak_ptr<TestAdNetwork> net_;
  Format format_;
  std::string unit_;
};

void TestAd::destroy() {
  auto n = net_.lock();
  if (!n) {
    state_ = AdState::Destroyed;
    return;
  }
  // An advert on screen stays there until the player closes it, as a real SDK's full-screen
  // activity outlives the handle; only its loading and showing again end.
  std::lock_guard lock(n->mutex_);
  // The load job and show() read the state under this same lock, so an advert destroyed before its
  // answer never turns Loaded, and one destroyed after loading is refused as not ready.
  state_ = AdState::Destroyed;
}

// ---------------------------------------------------------------- worker

TestAdNetwork::TestAdNetwork(TestNetworkSettings settings, MainThreadExecutor& main_thread)
    : main_thread_(main_thread), settings_(std::move(settings)) {
#ifndef __EMSCRIPTEN__
  worker_ = std::thread([this] { worker_loop(); });
#endif
}

TestAdNetwork::~TestAdNetwork() {
  {
    // stop_ is set under the lock so that the worker cannot test it, miss the change and then
    // sleep through the notify. Jobs still queued are not run.
    std::lock_guard lock(jobs_mutex_);
    stop_ = true;
  }
  jobs_cv_.notify_all();
  // A callback that dropped the last owner runs this on the worker itself.
  if (worker_.get_id() == std::this_thread::get_id())
    worker_.detach();
  else if (worker_.joinable())
    worker_.join();
}

// The caller holds jobs_mutex_, which guards world_clock_ and world_seconds_.
double TestAdNetwork::clock_locked() const { return world_clock_ ? world_seconds_ : now(); }

void TestAdNetwork::post(double delay_seconds, std::function<void()> job) {
  {
    std::lock_guard lock(jobs_mutex_);
    // A negative delay counts as none. Jobs with equal due times keep the order they were posted
    // in, since a multimap puts a new equal key after the old ones.
    jobs_.emplace(clock_locked() + std::max(0.0, delay_seconds), std::move(job));
  }
  // The new job may be due before the one the worker is sleeping for, so it has to look again.
  jobs_cv_.notify_all();
}

void TestAdNetwork::count_on_world_clock() {
  {
    std::lock_guard lock(jobs_mutex_);
    if (world_clock_) return;
    // Keeps the time each job still had to wait: with now() at 1000 and world_seconds_ at 0 the
    // shift is -1000, so a job due at 1002 becomes due at 2. One shift for all keeps their order,
    // which makes the end the right hint.
    const double shift = world_seconds_ - now();
    std::multimap<double, std::function<void()>> moved;
    for (auto& [due, job] : jobs_) moved.emplace_hint(moved.end(), due + shift, std::move(job));
    jobs_ = std::move(moved);
    world_clock_ = true;
  }
  jobs_cv_.notify_all();
}

bool TestAdNetwork::counts_on_world_clock() const {
  std::lock_guard lock(jobs_mutex_);
  return world_clock_;
}

// On the world's clock a job runs in the first frame whose clock has passed its due time, even
// one posted with no delay: the worker answers on its own thread while that frame waits for it,
// so every answer reaches the main thread's queue at the same frame, run after run.
bool TestAdNetwork::due_locked() const {
  if (jobs_.empty()) return false;
  const double due = jobs_.begin()->first;
  // With the world's clock at 5.0, a job posted without delay is due at 5.0 and waits, as 5.0 <
  // 5.0 is false; a frame of 0.016 takes the clock to 5.016 and it runs. A follow-up posted by
  // that job is due at 5.016 and waits for the next frame in turn.
  return world_clock_ ? due < world_seconds_ : due <= now();
}

void TestAdNetwork::advance_world_clock(float seconds) {
  std::unique_lock lock(jobs_mutex_);
  if (!world_clock_) return;
  world_seconds_ += std::max(0.0f, seconds);
#ifdef __EMSCRIPTEN__
  lock.unlock();
  run_due_jobs();
#else
  jobs_cv_.notify_all();
  // Blocks the frame until the worker has finished what is due, so a job must not itself wait for
  // the main thread.
  jobs_cv_.wait(lock, [&] { return stop_ || (running_ == 0 && !due_locked()); });
#endif
}

// A page has no threads to spare: in the browser the jobs run on the main thread, from update()
// and wait_idle(), when they are due. What they hand the game still goes through the executor.
void TestAdNetwork::run_due_jobs() {
  std::unique_lock lock(jobs_mutex_);
  while (!stop_ && due_locked()) {
    auto job = std::move(jobs_.begin()->second);
    jobs_.erase(jobs_.begin());
    // Unlocked while the job runs, because a job may post another and post() takes this lock. The
    // job is emptied before relocking for the same reason: what it held may post as it is
    // destroyed.
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
}

void TestAdNetwork::worker_loop() {
  std::unique_lock lock(jobs_mutex_);
  while (!stop_) {
    if (jobs_.empty()) {
      jobs_cv_.wait(lock);
      continue;
    }
    if (!due_locked()) {
      // The world's clock moves only when a frame moves it, and that wakes the worker.
      if (world_clock_) jobs_cv_.wait(lock);
      else jobs_cv_.wait_for(lock, std::chrono::duration<double>(jobs_.begin()->first - now()));
      continue;
    }
    auto job = std::move(jobs_.begin()->second);
    jobs_.erase(jobs_.begin());
    // The job has left the queue but is not finished. Without this count, wait_idle() and
    // advance_world_clock() could see an empty queue and return while a callback is still running.
    ++running_;
    lock.unlock();
    job();
    job = nullptr;  // what the job held goes on the worker, before idle is reported
    lock.lock();
    --running_;
    jobs_cv_.notify_all();
  }
}

// Waits until no job is running and none is due within the given seconds: with 0.5, a job 0.3 away
// is waited for and one 2 away is not. On the world's clock the argument is ignored and only jobs
// already due count. Called from a job on the worker it would never return, as that job counts as
// running.
void TestAdNetwork::wait_idle(double seconds) const {
  std::unique_lock lock(jobs_mutex_);
  auto idle = [&] {
    if (world_clock_) return running_ == 0 && !due_locked();
    return running_ == 0 && (jobs_.empty() || jobs_.begin()->first > now() + seconds);
  };
#ifdef __EMSCRIPTEN__
  while (!idle()) {
    lock.unlock();
    const_cast<TestAdNetwork*>(this)->run_due_jobs();
    lock.lock();
  }
#else
  while (!idle()) jobs_cv_.wait_for(lock, std::chrono::milliseconds(1));
#endif
}

void TestAdNetwork::run_on_main_thread(std::function<void()> work) { main_thread_.post(std::move(work)); }

// ---------------------------------------------------------------- SDK operations

void TestAdNetwork::set_ios_app_pause_on_background(bool on) {
  std::lock_guard lock(mutex_);
  pause_on_background_ = on;
}

void TestAdNetwork::set_request_configuration(const RequestConfiguration& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

void TestAdNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
  float delay;
  {
    std::lock_guard lock(mutex_);
    delay = settings_.init_seconds;
  }
  // The delay is fixed at the call, but the adapters are read when the job runs, so a
  // change_settings() made in between shows in the status.
  post(delay, [this, on_complete = std::move(on_complete)] {
    InitializationStatus status;
    {
      std::lock_guard lock(mutex_);
      for (const auto& a : settings_.adapters)
        status.adapters.push_back({a.name, {a.state, a.state == AdapterState::Ready ? "Ready" : "Not ready"}});
    }
    if (on_complete) on_complete(status);
  });
}

std::shared_ptr<TestAd> TestAdNetwork::make_ad(Format f, const std::string& unit_id) {
  // weak_from_this() needs the network to be owned by a shared_ptr; otherwise the advert gets an
  // empty pointer and its load() and show() do nothing.
  auto ad = std::make_shared<TestAd>(weak_from_this(), f, unit_id);
  std::lock_guard lock(mutex_);
  latest_[static_cast<std::size_t>(f)] = ad;
  return ad;
}

std::shared_ptr<Ad> TestAdNetwork::create_banner(const std::string& unit_id, AdSize, AdPosition) {
  return make_ad(Format::Banner, unit_id);
}
std::shared_ptr<Ad> TestAdNetwork::create_interstitial(const std::string& unit_id) {
  return make_ad(Format::Interstitial, unit_id);
}
std::shared_ptr<Ad> TestAdNetwork::create_rewarded(const std::string& unit_id) {
  return make_ad(Format::Rewarded, unit_id);
}

void TestAdNetwork::load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request, LoadCallback done) {
  begin_load(make_ad(Format::RewardedInterstitial, unit_id), request, std::move(done));
}

void TestAdNetwork::load_app_open(const std::string& unit_id, ScreenOrientation, const AdRequest& request,
                                  LoadCallback done) {
  begin_load(make_ad(Format::AppOpen, unit_id), request, std::move(done));
}

// A load answers after the format's delay: loaded, or "No fill." when the format is set not to
// fill. An advert destroyed meanwhile gets no answer.
void TestAdNetwork::begin_load(const std::shared_ptr<TestAd>& ad, const AdRequest& request, LoadCallback done) {
  const auto f = static_cast<std::size_t>(ad->format());
  float delay;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    ad->state_ = AdState::Loading;
    // Set again here because an older advert object may be loaded anew; it then takes back its
    // format's row in the inspector.
    latest_[f] = ad;
    delay = settings_.formats[f].load_seconds;
  }
  // The job owns the advert until it has answered, so a caller that drops its handle still gets
  // the callback. Whether it fills is read at that moment, not when the load began.
  post(delay, [this, ad, f, done = std::move(done)] {
    bool fill;
    {
      std::lock_guard lock(mutex_);
      if (ad->state_ == AdState::Destroyed) return;
      fill = settings_.formats[f].fill;
      ad->state_ = fill ? AdState::Loaded : AdState::Failed;
      // banner_ changes only on a fill, so the previous banner stays in place while a new one
      // loads or if that load fails.
      if (fill && ad->format() == Format::Banner) banner_ = ad;
    }
    const AdError no_fill{3, "No fill."};
    if (done) {
      fill ? done(ad, std::nullopt) : done(nullptr, no_fill);
      return;
    }
    AdEvents ev = ad->events();
    if (fill && ev.loaded) ev.loaded();
    if (!fill && ev.failed_to_load) ev.failed_to_load(no_fill);
  });
}

void TestAdNetwork::fire(const std::shared_ptr<TestAd>& ad, std::function<void(const AdEvents&)> pick) {
  // The handlers are read when the job runs, so those set between the post and the run are the
  // ones called.
  post(0, [ad, pick = std::move(pick)] { pick(ad->events()); });
}

// Full-screen formats take the screen when loaded and nothing else covers it; a banner shows
// when it loads and ignores show().
void TestAdNetwork::show(const std::shared_ptr<TestAd>& ad) {
  if (ad->format() == Format::Banner) return;
  std::optional<AdError> refused;
  {
    std::lock_guard lock(mutex_);
    // The pointer test catches an advert destroyed while on screen: its state is Destroyed, yet it
    // still covers the screen and counts as shown.
    if (ad->state_ == AdState::Closed || ad->state_ == AdState::Showing || ad.get() == showing_.get())
      refused = AdError{1, "The ad has already been shown."};
    else if (ad->state_ != AdState::Loaded)
      refused = AdError{1, "The ad is not ready."};
    else if (showing_ || inspector_open_)
      refused = AdError{2, "Another ad is being shown."};
    else {
      // Taken under the same lock as the tests above, so two calls of show() cannot both win the
      // screen.
      showing_ = ad;
      ad->state_ = AdState::Showing;
      seconds_left_ = is_rewarded(ad->format()) ? settings_.reward_seconds : 0;
      earned_ = false;
    }
  }
  if (refused) {
    fire(ad, [e = *refused](const AdEvents& ev) {
      if (ev.failed_to_show) ev.failed_to_show(e);
    });
    return;
  }
  fire(ad, [](const AdEvents& ev) {
    if (ev.opening) ev.opening();
  });
  if (ad->format() == Format::AppOpen)
    fire(ad, [](const AdEvents& ev) {
      if (ev.impression) ev.impression();
      // The value is in micros, so 1500 is 0.0015 dollars.
      if (ev.paid) ev.paid({"USD", 1500});
    });
}

void TestAdNetwork::open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) {
  std::optional<AdError> refused;
  {
    std::lock_guard lock(mutex_);
    if (!settings_.inspector_error.empty())
      refused = AdError{4, settings_.inspector_error};
    else if (inspector_open_)
      refused = AdError{5, "The ad inspector is already open."};
    else {
      inspector_open_ = true;
      // Kept until close_top() calls it. It is moved only on this branch, so a refusal below still
      // has the callback to answer.
      inspector_closed_ = std::move(on_closed);
    }
  }
  if (refused)
    post(0, [on_closed, e = *refused] {
      if (on_closed) on_closed(e);
    });
}

// ---------------------------------------------------------------- the player's side

void TestAdNetwork::update(InputState& input, float unscaled_dt) {
  // The clock moves first, so that answers due this frame have run before the countdown and the
  // presses are looked at.
  advance_world_clock(unscaled_dt);
#ifdef __EMSCRIPTEN__
  run_due_jobs();
#endif
  std::shared_ptr<TestAd> earned;
  Reward reward;
  {
    std::lock_guard lock(mutex_);
    if (showing_ && is_rewarded(showing_->format()) && !earned_) {
      // Counts real time, not game time. With 5 seconds to watch and frames of 0.5 the reward
      // comes on the tenth; earned_ then stops a second one, and closing earlier gives none.
      seconds_left_ -= unscaled_dt;
      if (seconds_left_ <= 0) {
        seconds_left_ = 0;
        earned_ = true;
        earned = showing_;
        reward = {settings_.reward_type, settings_.reward_amount};
      }
    }
  }
  // Posted before the close button is handled, so when both fall in one frame earned_reward
  // arrives before closed.
  if (earned)
    fire(earned, [reward](const AdEvents& ev) {
      if (ev.earned_reward) ev.earned_reward(reward);
    });
  // The back key (Escape, a pad's B) is the close button of whatever covers the screen; the
  // press goes no further (it would pause or go back under the advert).
  if ((input.get_key_down(kBackKey) || input.pad_button_down(PadButton::B)) && close_top()) {
    input.consume_key_press(kBackKey);
    input.consume_pad_press(PadButton::B);
  }
  // The press is taken from the game only if it landed on an advert or the inspector; beside a
  // banner it goes through.
  if (input.mouse_button_down(0) && press(input.pointer())) input.consume_mouse_press(0);
  for (Touch& t : input.touches())
    if (t.phase == TouchPhase::Began && press(t.position)) t.phase = TouchPhase::Canceled;
}

// Tells whether a press at p would belong to the network: anywhere while something covers the
// screen, else only on a loaded banner.
bool TestAdNetwork::captures(Vec2 p) const {
  std::lock_guard lock(mutex_);
  if (inspector_open_ || showing_) return true;
  auto b = banner_.lock();
  return b && b->state_ == AdState::Loaded && placed_locked(kBannerRect, {1, 0}).contains(p);
}

void TestAdNetwork::set_screen(Vec2 size) {
  std::lock_guard lock(mutex_);
  screen_ = size;
}

// Moves a rectangle laid out for 1920 by 1080 to the real screen without scaling it. On a screen
// 2560 wide, anchor x of 1 adds 640 and keeps the distance to the right edge, 0.5 adds 320 and
// keeps it centred, and 0 leaves it. The caller holds mutex_, which guards screen_.
Rect TestAdNetwork::placed_locked(Rect r, Vec2 anchor) const {
  return {r.x + (screen_.x - 1920) * anchor.x, r.y + (screen_.y - 1080) * anchor.y, r.w, r.h};
}

bool TestAdNetwork::press(Vec2 p) {
  bool inspector, full, banner;
  Rect inspector_close, close, banner_rect;
  {
    // Copies what the tests need and lets go of the lock, because the closing functions called
    // below take it themselves.
    std::lock_guard lock(mutex_);
    inspector_close = placed_locked(kInspectorCloseRect, {0.5f, 0.5f});
    close = placed_locked(kCloseRect, {1, 0});
    banner_rect = placed_locked(kBannerRect, {1, 0});
    inspector = inspector_open_;
    full = showing_ != nullptr;
    auto b = banner_.lock();
    banner = b && b->state_ == AdState::Loaded;
  }
  // The inspector sits over everything, then the full-screen advert; both swallow every press.
  if (inspector) {
    if (inspector_close.contains(p)) close_top();
    return true;
  }
  if (full) {
    if (close.contains(p)) close_full_screen();
    return true;
  }
  if (banner && banner_rect.contains(p)) {
    press_banner();
    return true;
  }
  return false;
}

// Closes one layer at a time: with the inspector open over an advert, the first call closes the
// inspector and the next the advert. False means nothing was covering the screen, and update()
// then leaves the key press to the game.
bool TestAdNetwork::close_top() {
  std::function<void(std::optional<AdError>)> closed;
  {
    std::lock_guard lock(mutex_);
    if (!inspector_open_) {
      if (!showing_) return false;
    } else {
      inspector_open_ = false;
      closed = std::move(inspector_closed_);
      inspector_closed_ = nullptr;
      // This posts while holding mutex_, so the lock order is mutex_ and then jobs_mutex_. Taking
      // mutex_ with jobs_mutex_ held could deadlock.
      post(0, [closed] {
        if (closed) closed(std::nullopt);
      });
      return true;
    }
  }
  close_full_screen();
  return true;
}

void TestAdNetwork::close_full_screen() {
  std::shared_ptr<TestAd> ad;
  {
    std::lock_guard lock(mutex_);
    // Emptying showing_ frees the screen for the next advert. One destroyed while on screen keeps
    // its Destroyed state but still gets its closed event.
    ad = std::move(showing_);
    showing_.reset();
    if (!ad) return;
    if (ad->state_ != AdState::Destroyed) ad->state_ = AdState::Closed;
  }
  fire(ad, [](const AdEvents& ev) {
    if (ev.closed) ev.closed();
  });
}

// A tap on the banner opens the advertiser's page; the test network comes straight back.
void TestAdNetwork::press_banner() {
  std::shared_ptr<TestAd> b;
  {
    std::lock_guard lock(mutex_);
    // Looked up again because the game may have dropped the banner since press() tested it; from
    // here the shared pointer keeps it alive for the job.
    b = banner_.lock();
  }
  if (!b) return;
  fire(b, [](const AdEvents& ev) {
    if (ev.opening) ev.opening();
    if (ev.closed) ev.closed();
  });
}

// A copy of everything on screen, taken under one lock so that its parts belong to the same
// moment.
AdScreen TestAdNetwork::screen() const {
  std::lock_guard lock(mutex_);
  AdScreen s;
  if (auto b = banner_.lock(); b && b->state_ == AdState::Loaded) {
    s.banner = placed_locked(kBannerRect, {1, 0});
    s.banner_unit = b->unit_id();
  }
  if (showing_) {
    bool rewarded = is_rewarded(showing_->format());
    s.full = AdScreen::FullScreen{showing_->format(), showing_->unit_id(), rewarded, seconds_left_, earned_};
  }
  s.close_button = placed_locked(kCloseRect, {1, 0});
  s.inspector = inspector_open_;
  s.inspector_panel = placed_locked(kInspectorRect, {0.5f, 0.5f});
  s.inspector_close = placed_locked(kInspectorCloseRect, {0.5f, 0.5f});
  for (int i = 0; i < kFormatCount; ++i) {
    // Held weakly, so a format whose last advert has been freed shows the same None as one never
    // requested.
    auto ad = latest_[static_cast<std::size_t>(i)].lock();
    s.inspector_rows.emplace_back(format_name(static_cast<Format>(i)), state_name(ad ? ad->state_.load() : AdState::None));
  }
  return s;
}

// ---------------------------------------------------------------- tests and tools

void TestAdNetwork::change_settings(const std::function<void(TestNetworkSettings&)>& edit) {
  std::lock_guard lock(mutex_);
  // Runs under the lock, so other threads see all of an edit or none. Loads already posted keep
  // their delay, but their fill is still read when they answer.
  edit(settings_);
}

RequestConfiguration TestAdNetwork::request_configuration() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::vector<AdRequest> TestAdNetwork::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool TestAdNetwork::pauses_on_background() const {
  std::lock_guard lock(mutex_);
  return pause_on_background_;
}

void TestAdNetworkInput::install(World& world, const std::shared_ptr<TestAdNetwork>& net) {
  // One object serves twice: as the input stage and as the world's AdvertLayer. It holds the
  // network weakly, so with the network gone advert_view() is empty and process() does nothing.
  auto stage = std::make_shared<TestAdNetworkInput>(net);
  world.add_input_stage(world.add_service(stage), kOrder);
  world.add_service<AdvertLayer>(stage);
}

AdvertView TestAdNetworkInput::advert_view() const {
  AdvertView v;
  auto n = network.lock();
  if (!n) return v;
  const AdScreen s = n->screen();
  if (s.full) v.full = AdvertView::FullScreen{format_name(s.full->format), s.full->rewarded, s.full->seconds_left, s.full->reward_earned};
  v.close_button = s.close_button;
  v.banner = s.banner;
  v.inspector = s.inspector;
  return v;
}

void TestAdNetworkInput::process(World& world) {
  auto n = network.lock();
  if (!n) return;
  const Rect screen = UiScreen::of(world).rect();
  // Set before update(), so that presses are tested against rectangles placed for this frame's
  // screen size.
  n->set_screen({screen.w, screen.h});
  n->update(world.input(), world.time().unscaled_delta_time);
}

}  // namespace mw::ads
