#pragma once
// Step routines: C++20 coroutines owned by a component and resumed by the world.
//
//   mw::Routine Blink() {
//     while (true) { lamp->set_active(!lamp->active_self()); co_await mw::wait_real_seconds(1); }
//   }
//   start_routine(Blink());
//
// A routine runs at once up to its first co_await. The world resumes it:
//   next_frame()          in the next frame, after the frame updates;
//   end_of_frame()        in this frame, after every update, the late updates and drawing;
//   wait_seconds(s)       after s seconds of game time (stretched by the time scale);
//   wait_real_seconds(s)  after s seconds of real time (not scaled).
// It is stopped (its frame destroyed) when its component is disabled, deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace mw {

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaitable {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

inline WaitAwaitable next_frame() { return {{WaitKind::NextFrame, 0}}; }
inline WaitAwaitable end_of_frame() { return {{WaitKind::EndOfFrame, 0}}; }
inline WaitAwaitable wait_seconds(double s) { return {{WaitKind::GameSeconds, s}}; }
inline WaitAwaitable wait_real_seconds(double s) { return {{WaitKind::RealSeconds, s}}; }

}  // namespace mw
