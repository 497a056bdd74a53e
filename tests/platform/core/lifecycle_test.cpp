/*
 * Checks the order and timing of component hooks as objects are created, hidden, shown, disabled
 * and destroyed, and how a child's transform follows its parent's. In most tests a Probe writes
 * one "name.hook" line per call into a Log, a HeadlessRunner steps the world, and the whole list
 * is compared, so a missing, repeated or misplaced hook fails. Clearing the log between steps
 * limits an expectation to what ran since. Hooks caused by a direct call such as set_active or
 * destroy are expected before that call returns, with no frame in between.
 */
#include <gtest/gtest.h>

#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "probe.h"

using mw::test::Log;
using mw::test::Probe;
using Lines = std::vector<std::string>;

TEST(Lifecycle, CreateEnableThenStartBeforeFirstUpdate) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& o = world.create_object("a");
  o.add_component<Probe>(log, "a");
  // Creation and enabling happen inside add_component, before any frame; start waits for the first
  // frame.
  EXPECT_EQ(log.lines, (Lines{"a.create", "a.enable"}));

  // The frame length equals one physics step, so each frame gives exactly one "fixed" line. A
  // different length could give none or several and break the exact lists below.
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"a.create", "a.enable", "a.start", "a.fixed", "a.update", "a.late"}));
  log.clear();
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"a.fixed", "a.update", "a.late"})) << "start runs once only";
}

TEST(Lifecycle, InactiveObjectDefersCreateUntilFirstShown) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& parent = world.create_object("parent");
  parent.set_active(false);
  // The child's own flag stays on; it is inactive only through its parent, and that alone must
  // hold back even on_create.
  auto& child = world.create_object("child", &parent);
  child.add_component<Probe>(log, "c");
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  EXPECT_TRUE(log.lines.empty()) << "nothing runs under a hidden parent";

  parent.set_active(true);
  EXPECT_EQ(log.lines, (Lines{"c.create", "c.enable"}));
  parent.set_active(false);
  parent.set_active(true);
  EXPECT_EQ(log.lines, (Lines{"c.create", "c.enable", "c.disable", "c.enable"}))
      << "activation runs every time, creation once";
}

TEST(Lifecycle, ChildHiddenItselfStaysQuietWhenParentShows) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& parent = world.create_object("parent");
  auto& child = world.create_object("child", &parent);
  child.add_component<Probe>(log, "c");
  child.set_active(false);
  parent.set_active(false);
  // Drops the create, enable and disable lines from the setup, so the empty log below speaks only
  // for showing the parent.
  log.clear();
  parent.set_active(true);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(child.active_in_hierarchy());
}

TEST(Lifecycle, DisabledComponentGetsNoUpdates) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& o = world.create_object("a");
  auto& p = o.add_component<Probe>(log, "a");
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  p.set_enabled(false);
  log.clear();
  run.frame();
  EXPECT_TRUE(log.only(".update").empty());
  p.set_enabled(true);
  // The log was cleared before the disabled frame, so this also shows that no fixed or late hook
  // ran in it, and that enabling again repeats neither create nor start.
  EXPECT_EQ(log.lines, (Lines{"a.enable"}));
}

TEST(Lifecycle, ComponentCreatedDuringUpdateJoinsNextFrame) {
  // Logs nothing itself, so every line in the log belongs to the component it spawns. The done
  // flag limits it to one spawn; without it each later frame would add another "n" and spoil the
  // second list.
  struct Spawner : mw::Component {
    Log* log;
    bool done = false;
    explicit Spawner(Log& l) : log(&l) {}
    void update() override {
      if (done) return;
      done = true;
      world().create_object("late").add_component<Probe>(*log, "n");
    }
  };
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  world.create_object("s").add_component<Spawner>(log);
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"n.create", "n.enable"})) << "no update in the frame it was made";
  log.clear();
  run.frame();
  EXPECT_EQ(log.lines, (Lines{"n.start", "n.fixed", "n.update", "n.late"}));
}

TEST(Lifecycle, DestroyRunsHooksOnceAndFreesAtFrameEnd) {
  Log log;  // outlives the world, whose teardown still logs
  mw::World world;
  auto& o = world.create_object("a");
  world.create_object("kid", &o).add_component<Probe>(log, "k");
  o.add_component<Probe>(log, "a");
  mw::HeadlessRunner run(world, 0.02f);
  run.frame();
  log.clear();
  o.destroy();
  // The hooks run inside destroy(): disable before destroy on each object, and the parent before
  // its child, even though the kid's Probe was added first.
  EXPECT_EQ(log.lines, (Lines{"a.disable", "a.destroy", "k.disable", "k.destroy"}));
  EXPECT_EQ(world.find_any("kid"), nullptr);
  log.clear();
  run.frame();
  EXPECT_TRUE(log.lines.empty());
}

TEST(Lifecycle, FindSkipsHiddenObjectsButFindAnyDoesNot) {
  mw::World world;
  auto& o = world.create_object("panel");
  o.set_tag("Player");
  EXPECT_EQ(world.find("panel"), &o);
  EXPECT_EQ(world.find_with_tag("Player"), &o);
  o.set_active(false);
  EXPECT_EQ(world.find("panel"), nullptr);
  EXPECT_EQ(world.find_any("panel"), &o);
}

TEST(Transform, ChildFollowsParentPositionAndRotation) {
  mw::World world;
  auto& p = world.create_object("p");
  auto& c = world.create_object("c", &p);
  c.set_local_position({0, 0, 2});
  p.set_position({10, 0, 0});
  p.set_rotation(mw::Quat::euler(0, 90, 0));
  mw::Vec3 w = c.position();
  // A yaw of 90 degrees turns the local +z axis to world +x, so the offset (0, 0, 2) becomes (2,
  // 0, 0), and the parent's x of 10 makes 12.
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  EXPECT_NEAR(c.euler_angles().y, 90, 1e-3);
  // Setting a world position has to go back through the parent's position and rotation: world
  // origin here means a local position of about (0, 0, -10). Reading it back checks that both
  // directions agree.
  c.set_position({0, 0, 0});
  mw::Vec3 back = c.position();
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
}

TEST(Transform, EulerRoundTrip) {
  // Yaw is expected back in the 0 to 360 range, so 359 stays 359 and does not become -1, while
  // pitch and roll keep their signs, as with -20 and -15.
  for (mw::Vec3 e : {mw::Vec3{10, 30, 0}, mw::Vec3{-20, 200, 5}, mw::Vec3{0, 359, -15}}) {
    mw::Vec3 r = mw::Quat::euler(e).to_euler();
    EXPECT_NEAR(r.x, e.x, 1e-3);
    EXPECT_NEAR(r.y, e.y < 0 ? e.y + 360 : e.y, 1e-3);
    EXPECT_NEAR(r.z, e.z, 1e-3);
  }
}

// Outside a frame destroyed things are freed at once; a hook that destroys something else must
// not free the object whose hooks are still running (both runs read freed memory otherwise).
TEST(Lifecycle, HooksThatDestroyOutsideAFrameLeaveTheRunningCallIntact) {
  // Destroys something else from within its own hooks: a component from on_disable when that flag
  // is set, or a whole object from on_destroy.
  struct Destroyer : mw::Component {
    mw::GameObject* victim_object = nullptr;
    mw::Component* victim = nullptr;
    bool on_disable_hook = false;
    void on_disable() override {
      if (on_disable_hook && victim) world().destroy(*victim);
    }
    void on_destroy() override {
      if (victim_object) victim_object->destroy();
    }
  };
  Log log;  // outlives the world, whose teardown still logs
  {
    mw::World world;
    auto& a = world.create_object("a");
    auto& other = world.create_object("other");
    other.add_component<Probe>(log, "o");
    a.add_component<Destroyer>().victim_object = &other;
    a.add_component<Probe>(log, "a");
    // The Destroyer was added before a's Probe, so its on_destroy runs first and takes "other"
    // down in a nested call. That is why o.destroy comes before a.destroy.
    a.destroy();
    EXPECT_EQ(world.object_count(), 0u);
    EXPECT_EQ(log.only(".destroy"), (Lines{"o.destroy", "a.destroy"}));
  }
  log.clear();
  {
    mw::World world;
    auto& a = world.create_object("a");
    auto& d = a.add_component<Destroyer>();
    auto& sibling = a.add_component<Probe>(log, "s");
    d.victim = &sibling;
    d.on_disable_hook = true;
    // Disabling reaches the Destroyer first, which destroys its sibling while a's components are
    // still being walked. The sibling must get disable and destroy once each, and not a second
    // disable when the walk goes on.
    a.set_active(false);
    EXPECT_EQ(log.lines, (Lines{"s.create", "s.enable", "s.disable", "s.destroy"}));
    EXPECT_EQ(a.components().size(), 1u);
  }
}
