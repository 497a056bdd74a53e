#include <gtest/gtest.h>

#include <thread>

#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "probe.h"

using mw::test::Log;
using mw::test::Probe;
using Lines = std::vector<std::string>;

TEST(Time, PhysicsStepsPerFrame) {
  struct Case {
    float frame_time, time_scale;
    int frames;
    int expected_steps;
  };
  const Case cases[] = {
      {0.02f, 1.0f, 10, 10},     // one step a frame
      {1.0f / 60, 1.0f, 60, 50},  // a second of 60 Hz frames: 50 steps
      {0.05f, 1.0f, 4, 10},      // 2.5 steps a frame, carried over
      {0.02f, 0.5f, 10, 5},      // half speed: half the steps
      {0.02f, 0.0f, 10, 0},      // paused
      {0.02f, 0.001f, 100, 0},   // the almost-pause: 0.002 s of game time
      {1.0f, 1.0f, 1, 16},       // a one-second hitch is cut to a third of a second
      {0.01f, 0.7f, 1000, 350},  // 7 s of game time: rounding must not lose the last step
  };
  for (const auto& c : cases) {
    Log log;
    mw::World world;
    world.create_object("p").add_component<Probe>(log, "p");
    world.set_time_scale(c.time_scale);
    mw::HeadlessRunner run(world, c.frame_time);
    run.frames(c.frames);
    EXPECT_EQ(static_cast<int>(log.only(".fixed").size()), c.expected_steps)
        << "frame " << c.frame_time << " scale " << c.time_scale;
  }
}

TEST(Time, AFrameCutAtTheStepCapDropsItsBacklog) {
  Log log;
  mw::World world;
  world.create_object("p").add_component<Probe>(log, "p");
  world.set_time_scale(4.0f);
  world.step(0.3f);  // 1.2 s of game time: 60 steps due, 50 run
  EXPECT_EQ(log.only(".fixed").size(), 50u);
  world.set_time_scale(1.0f);
  world.step(0.02f);  // one step's worth, and nothing carried from the cut frame
  EXPECT_EQ(log.only(".fixed").size(), 51u);
}

TEST(Time, FixedStepSeesFixedDeltaAndRealTimeIgnoresScale) {
  struct Reader : mw::Component {
    float fixed_dt = -1, frame_dt = -1;
    void fixed_update() override { fixed_dt = time().delta_time; }
    void update() override { frame_dt = time().delta_time; }
  };
  mw::World world;
  auto& r = world.create_object("r").add_component<Reader>();
  world.set_time_scale(2);
  mw::HeadlessRunner run(world, 0.02f);
  run.frames(5);
  EXPECT_FLOAT_EQ(r.fixed_dt, 0.02f);
  EXPECT_FLOAT_EQ(r.frame_dt, 0.04f);
  EXPECT_NEAR(world.time().time, 0.2, 1e-6);
  EXPECT_NEAR(world.time().realtime_since_startup, 0.1, 1e-6);
}

TEST(Invoke, DelayStretchesWithTimeScale) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& p = world.create_object("p").add_component<Probe>(log, "p");
  world.set_time_scale(0.5f);
  mw::HeadlessRunner run(world, 0.1f);
  p.PingLater(1.0f);
  EXPECT_TRUE(p.is_invoking("Ping"));
  run.frames(19);
  EXPECT_TRUE(log.only(".Ping").empty()) << "1 s of game time is 2 s of real time at half speed";
  run.frames(1);
  EXPECT_EQ(log.only(".Ping").size(), 1u);
  EXPECT_FALSE(p.is_invoking("Ping"));
}

TEST(Invoke, RunsAfterUpdatesAndSurvivesDeactivation) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& o = world.create_object("p");
  auto& p = o.add_component<Probe>(log, "p");
  mw::HeadlessRunner run(world, 0.1f);
  run.frame();
  p.PingLater(0.05f);
  o.set_active(false);
  o.set_active(true);
  log.clear();
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"p.fixed", "p.fixed", "p.fixed", "p.fixed", "p.fixed", "p.update", "p.Ping", "p.late"}));
}

TEST(Invoke, NeverReachesDestroyedOrCancelled) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& a = world.create_object("a");
  auto& pa = a.add_component<Probe>(log, "a");
  auto& pb = world.create_object("b").add_component<Probe>(log, "b");
  pa.PingLater(0.1f);
  pb.PingLater(0.1f);
  pb.PingLater(0.2f);
  pb.cancel_invoke("Ping");
  a.destroy();
  mw::HeadlessRunner run(world, 0.1f);
  run.frames(5);
  EXPECT_TRUE(log.only(".Ping").empty());
}

// A delayed call asked for inside a frame runs on a later frame, whichever phase asked and
// however short the delay: 0 s means "next frame", never "now, in this frame".
TEST(Invoke, ZeroDelayWaitsForAFollowingFrame) {
  struct Asker : mw::Component {
    Log* log = nullptr;
    float delay = 0;
    bool in_fixed = false, in_late = false;
    long asked_on = -1, ran_on = -1;
    void Ask() {
      if (asked_on >= 0) return;
      asked_on = time().frame_count;
      invoke(&Asker::Ran, delay, "Ran");
    }
    void Ran() { ran_on = time().frame_count; }
    void fixed_update() override { if (in_fixed) Ask(); }
    void update() override { if (!in_fixed && !in_late) Ask(); }
    void late_update() override { if (in_late) Ask(); }
  };
  struct Case {
    const char* phase;
    bool fixed, late;
    float delay;
  };
  for (const Case& c : {Case{"update", false, false, 0}, Case{"update", false, false, 0.001f},
                        Case{"fixed", true, false, 0}, Case{"late", false, true, 0}}) {
    mw::World world;
    auto& a = world.create_object("a").add_component<Asker>();
    a.in_fixed = c.fixed;
    a.in_late = c.late;
    a.delay = c.delay;
    mw::HeadlessRunner run(world, 0.1f);
    run.frame();
    ASSERT_EQ(a.asked_on, 1) << c.phase;
    EXPECT_EQ(a.ran_on, -1) << c.phase << ": ran inside the frame that asked";
    run.frame();
    EXPECT_EQ(a.ran_on, 2) << c.phase;
  }
}

// A call cancelled by another call due in the same frame does not run.
TEST(Invoke, CancelledByAnEarlierCallOfTheSameFrame) {
  struct Canceller : mw::Component {
    mw::Component* other = nullptr;
    void Fire() { other->cancel_invoke("Ping"); }
  };
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& c = world.create_object("c").add_component<Canceller>();
  auto& pb = world.create_object("b").add_component<Probe>(log, "b");
  c.other = &pb;
  c.invoke(&Canceller::Fire, 0.1f, "Fire");
  pb.PingLater(0.1f);
  mw::HeadlessRunner run(world, 0.1f);
  run.frames(3);
  EXPECT_TRUE(log.only(".Ping").empty());
}

namespace {
struct Stepper : mw::Component {
  Log* log;
  explicit Stepper(Log& l) : log(&l) {}
  void update() override { log->add("s", "update"); }
  void late_update() override { log->add("s", "late"); }
  mw::Routine AtEnd() {
    log->add("r", "begin");
    co_await mw::end_of_frame();
    log->add("r", "end-of-frame");
    co_await mw::next_frame();
    log->add("r", "next-frame");
  }
  mw::Routine EverySecond() {
    for (;;) {
      co_await mw::wait_real_seconds(1);
      log->add("r", "tick");
    }
  }
};
}  // namespace

TEST(Routine, EndOfFrameResumesAfterAllUpdates) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& s = world.create_object("s").add_component<Stepper>(log);
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  log.clear();
  s.start_routine(s.AtEnd());
  run.frame();
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"r.begin", "s.update", "s.late", "r.end-of-frame", "s.update", "r.next-frame", "s.late"}));
}

TEST(Routine, RealTimeWaitIgnoresTimeScaleAndStopsOnDeactivation) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& o = world.create_object("s");
  auto& s = o.add_component<Stepper>(log);
  world.set_time_scale(0.001f);
  s.start_routine(s.EverySecond());
  mw::HeadlessRunner run(world, 0.25f);
  run.seconds(3);
  EXPECT_EQ(log.only(".tick").size(), 3u);
  o.set_active(false);
  o.set_active(true);
  run.seconds(3);
  EXPECT_EQ(log.only(".tick").size(), 3u) << "a hidden component's routine is gone for good";
}

TEST(Routine, RoutineThatHidesItsOwnObjectStopsCleanly) {
  struct SelfHider : mw::Component {
    int after = 0;
    mw::Routine Run() {
      co_await mw::next_frame();
      game_object().set_active(false);
      after++;  // runs: the frame is destroyed only when it next suspends
      co_await mw::next_frame();
      after += 100;
    }
  };
  mw::World world;
  auto& h = world.create_object("h").add_component<SelfHider>();
  h.start_routine(h.Run());
  mw::HeadlessRunner run(world, 0.02f);
  run.frames(5);
  EXPECT_EQ(h.after, 1);
}

TEST(Executor, WorkFromAnotherThreadRunsAtNextFrameStart) {
  mw::World world;
  int ran_on_frame = -1;
  std::thread t([&] { world.executor().post([&] { ran_on_frame = static_cast<int>(world.time().frame_count); }); });
  t.join();
  EXPECT_EQ(ran_on_frame, -1);
  mw::HeadlessRunner run(world);
  run.frame();
  EXPECT_EQ(ran_on_frame, 1);
}
