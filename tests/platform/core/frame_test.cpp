// One whole frame, every phase at once: the order the world calls its hooks in, as world.h
// documents it, with real trigger and collision reports from the physics step and a draw.
#include <gtest/gtest.h>

#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "probe.h"

using mw::test::Log;
using mw::test::Probe;
using Lines = std::vector<std::string>;

namespace {
// A ball that starts inside a trigger volume and falls onto a floor within the first step.
struct Scene {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  Probe* ball = nullptr;
  explicit Scene(bool with_ball = true) {
    mw::PhysicsWorld::install(world);
    auto& floor = world.create_object("floor");
    floor.set_position({0, 0.4f, 0});
    floor.add_component<mw::BoxCollider>().size = {10, 1, 10};
    floor.add_component<Probe>(log, "floor");
    auto& gate = world.create_object("gate");
    gate.set_position({0, 2.2f, 0});
    auto& trigger = gate.add_component<mw::BoxCollider>();
    trigger.size = {4, 2, 4};
    trigger.is_trigger = true;
    gate.add_component<Probe>(log, "gate");
    if (!with_ball) return;
    auto& b = world.create_object("ball");
    b.set_position({0, 1.39f, 0});  // just touching the floor
    b.add_component<mw::SphereCollider>().radius = 0.5f;
    b.add_component<mw::Rigidbody>().set_velocity({0, -5, 0});
    ball = &b.add_component<Probe>(log, "ball");
  }
};
}  // namespace

TEST(Frame, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
  Scene s;
  s.world.set_draw_callback([&] { s.log.add("shell", "draw"); });
  s.world.executor().post([&] { s.log.add("executor", "work"); });
  s.world.on_application_resumed.add(mw::BoundCallback<>(*s.ball, &Probe::Resumed));
  s.world.notify_resumed();
  s.ball->PingLater(0);
  s.ball->start_routine(s.ball->NextFrame());
  s.ball->start_routine(s.ball->EndOfFrame());
  struct Stage : mw::InputStage {
    Log* log = nullptr;
    const char* name = "";
    void process(mw::World&) override { log->add("stage", name); }
  };
  auto& late_stage = s.world.add_service(std::make_shared<Stage>());
  auto& early_stage = s.world.add_service(std::make_shared<Stage>());
  late_stage.log = early_stage.log = &s.log;
  late_stage.name = "late_input", early_stage.name = "early_input";
  s.world.add_input_stage(late_stage, 10);
  s.world.add_input_stage(early_stage, -10);  // registered later, runs first by its order
  s.log.clear();

  mw::HeadlessRunner run(s.world, 0.02f);  // exactly one physics step
  run.frame();
  const Lines want{
      "executor.work", "ball.resumed",                               // 2. posted work, resume hooks
      "stage.early_input", "stage.late_input",                       // 4. input stages by order
      "floor.start",   "gate.start",      "ball.start",              // 5. first run, in creation order
      "floor.fixed",   "gate.fixed",      "ball.fixed",              // 6. the physics step: fixed updates,
      "gate.trigger_enter", "ball.trigger_enter",                    //    then what the step reports
      "floor.collision_enter", "ball.collision_enter",               //
      "floor.update",  "gate.update",     "ball.update",             // 7.
      "ball.Ping",     "ball.routine_next_frame",                    // 8. due calls, then routines
      "floor.late",    "gate.late",       "ball.late",               // 9.
      "shell.draw",    "ball.routine_end_of_frame",                  // 10., 11.
  };
  // Whether a trigger also says "stay" on the step it says "enter" is the physics tests'
  // business; here only the phases' order counts.
  Lines got;
  for (auto& l : s.log.lines)
    if (l.find("trigger_stay") == std::string::npos) got.push_back(l);
  EXPECT_EQ(got, want);

  s.log.clear();
  run.frame();
  EXPECT_EQ(s.log.only("trigger_stay"), (Lines{"gate.trigger_stay", "ball.trigger_stay"}));
  EXPECT_TRUE(s.log.only("resumed").empty()) << "raised once, run once";
  EXPECT_TRUE(s.log.only("start").empty());
}

// Raised outside a frame, the resume hooks run inside the next one (where destroying an
// object waits for the frame's end), once however often it was raised; a destroyed
// subscriber is dropped.
TEST(Frame, ResumeHooksRunOnceInsideTheNextFrame) {
  Scene s(false);
  auto& gate = *s.world.find("gate")->get_component<Probe>();
  auto& floor = *s.world.find("floor")->get_component<Probe>();
  bool inside = false;
  s.world.on_application_resumed.add(gate, [&] {
    inside = s.world.time().frame_count == 1;
    gate.game_object().destroy();
    EXPECT_NE(s.world.find_any("floor"), nullptr);
  });
  s.world.on_application_resumed.add(mw::BoundCallback<>(floor, &Probe::Resumed));
  s.world.notify_resumed();
  s.world.notify_resumed();
  mw::HeadlessRunner run(s.world);
  run.frame();
  EXPECT_TRUE(inside);
  EXPECT_EQ(s.log.only("resumed"), (Lines{"floor.resumed"}));
  EXPECT_EQ(s.world.on_application_resumed.size(), 1u) << "the destroyed gate's hook is gone";
  s.world.notify_resumed();
  run.frame();
  EXPECT_EQ(s.log.only("resumed").size(), 2u);
}
