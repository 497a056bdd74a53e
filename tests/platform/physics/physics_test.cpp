/*
 * Runs small scenes through the physics layer and checks where bodies end up, which hooks fire and
 * what line casts hit. The fixture gives each of its tests a fresh World with a PhysicsWorld
 * installed, plus helpers that build ground, balls and gates. Its steps() calls the simulation
 * directly with the fixed time step, so no world frame runs around it; one test goes through
 * HeadlessRunner instead to cover that path. Recording components store the hooks they receive,
 * and the tests read those records once the stepping is over.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"

namespace mw {
namespace {

// Records every physics hook it receives, with the other side's object name.
class Probe : public Component {
 public:
  std::vector<std::string> log;
  std::vector<Collision> hits;
  void on_trigger_enter(Collider& c) override { log.push_back("enter " + c.game_object().name()); }
  // Only counted, not logged: the number of stays depends on speed and depth, and logging them
  // would break the exact enter/exit comparisons.
  void on_trigger_stay(Collider& c) override { stays++, (void)c; }
  void on_trigger_exit(Collider& c) override { log.push_back("exit " + c.game_object().name()); }
  // Stores a copy, because the tests read the hits after stepping has finished.
  void on_collision_enter(const Collision& c) override { hits.push_back(c); }
  int stays = 0;
};

// Member order matters: physics is initialised from world, so world must be declared first.
struct PhysicsFixture : ::testing::Test {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);

  // The box is 1 m thick and centred at y = -0.5, so its top face lies at y = 0. A ball of radius
  // 0.5 resting on it therefore has its centre at y = 0.5.
  GameObject& ground() {
    auto& g = world.create_object("Ground");
    g.set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().size = {200, 1, 200};
    return g;
  }
  GameObject& ball(Vec3 at, float mass = 1) {
    auto& b = world.create_object("Ball");
    b.set_position(at);
    b.add_component<SphereCollider>().radius = 0.5f;
    b.add_component<Rigidbody>().mass = mass;
    return b;
  }
  // Has no Rigidbody, so the gate stays where it is put. The name "Gate" is what the other side's
  // Probe writes in its log.
  GameObject& trigger(Vec3 at, Vec3 size) {
    auto& t = world.create_object("Gate");
    t.set_position(at);
    auto& c = t.add_component<BoxCollider>();
    c.size = size;
    c.is_trigger = true;
    return t;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) physics.step(Time::kFixedDeltaTime);
  }
};

TEST_F(PhysicsFixture, BodyFallsAndRestsOnGround) {
  ground();
  auto& b = ball({0, 5, 0});
  // 200 steps of 0.02 s are 4 s, enough for the 4.5 m fall and for any bounce to die down before
  // the speed is checked.
  steps(200);
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(b.get_component<Rigidbody>()->velocity().length(), 0.0f, 0.05f);
}

TEST_F(PhysicsFixture, KinematicAndFrozenBodies) {
  ground();
  auto& k = ball({0, 5, 0});
  k.get_component<Rigidbody>()->set_kinematic(true);
  auto& spin = ball({3, 0.5f, 0});
  auto* rb = spin.get_component<Rigidbody>();
  rb->set_freeze_rotation(true);
  rb->set_angular_velocity({0, 5, 0});
  steps(50);
  EXPECT_FLOAT_EQ(k.position().y, 5.0f) << "a kinematic body is not moved by the simulation";
  EXPECT_NEAR(spin.euler_angles().y, 0.0f, 0.01f) << "frozen rotation";
  // Switching kinematic off hands it back to gravity.
  k.get_component<Rigidbody>()->set_kinematic(false);
  // 0.4 s of falling; the check below needs a drop of more than half a metre from the height the
  // body was held at.
  steps(20);
  EXPECT_LT(k.position().y, 4.5f);
}

TEST_F(PhysicsFixture, TriggerReportsEnterStayExitOnBothSides) {
  auto& gate = trigger({0, 0, 5}, {4, 4, 1});
  auto& g = gate.add_component<Probe>();
  auto& b = ball({0, 0, 0});
  auto& p = b.add_component<Probe>();
  auto* rb = b.get_component<Rigidbody>();
  rb->use_gravity = false;
  rb->set_velocity({0, 0, 10});
  steps(100);  // 20 m: right through the gate
  EXPECT_EQ(g.log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
  EXPECT_EQ(p.log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
  EXPECT_GT(g.stays, 0);
  // Both sides must be told of an overlap on the same steps, so their counts match whatever the
  // number is.
  EXPECT_EQ(g.stays, p.stays);
}

// Which hooks came on which step, for a trigger crossed at different speeds.
class StepLog : public Component {
 public:
  // Points at the test's own step counter. It must be set before the first step, since the hooks
  // read through it without a check.
  const std::size_t* step = nullptr;
  std::vector<std::pair<std::size_t, std::string>> log;
  void on_trigger_enter(Collider&) override { log.push_back({*step, "enter"}); }
  void on_trigger_stay(Collider&) override { log.push_back({*step, "stay"}); }
  void on_trigger_exit(Collider&) override { log.push_back({*step, "exit"}); }
};

// A checkpoint must count a car that is inside it for a single step: stay comes on the step of
// the enter too, after it, and on every step inside.
TEST_F(PhysicsFixture, TriggerStayComesOnEveryStepOfAnOverlapTheFirstIncluded) {
  struct Case {
    float speed;  // m/s through a 1 m deep gate with a 1 m ball
    // The ball overlaps the gate while its centre is between z = 4 and z = 6. From z = 0.3, 100
    // m/s moves it 2 m a step: 2.3, 4.3, 6.3, so one step inside. At 25 m/s it moves 0.5 m a step:
    // 4.3, 4.8, 5.3, 5.8, so four.
    std::size_t steps_inside;
  } cases[] = {{100, 1}, {25, 4}};
  for (const Case& c : cases) {
    World w;
    auto& pw = PhysicsWorld::install(w);
    std::size_t step = 0;
    auto& gate = w.create_object("Gate");
    gate.set_position({0, 0, 5});
    auto& box = gate.add_component<BoxCollider>();
    box.size = {4, 4, 1};
    box.is_trigger = true;
    auto& g = gate.add_component<StepLog>();
    g.step = &step;
    auto& b = w.create_object("Ball");
    // The 0.3 m offset keeps the ball's centre off the exact limits of the overlap, where rounding
    // could add or lose a step.
    b.set_position({0, 0, 0.3f});
    b.add_component<SphereCollider>().radius = 0.5f;
    auto& rb = b.add_component<Rigidbody>();
    rb.use_gravity = false;
    rb.set_velocity({0, 0, c.speed});
    for (step = 1; step <= 40; ++step) pw.step(Time::kFixedDeltaTime);
    // Stops here if hooks are missing, as the lines below index the log. Three entries is the
    // least possible: enter, one stay, exit.
    ASSERT_GE(g.log.size(), 3u) << c.speed;
    EXPECT_EQ(g.log.front().second, "enter") << c.speed;
    EXPECT_EQ(g.log[1], std::make_pair(g.log.front().first, std::string("stay"))) << c.speed;
    EXPECT_EQ(g.log.back().second, "exit") << c.speed;
    EXPECT_EQ(g.log.size(), c.steps_inside + 2) << c.speed;
    for (std::size_t i = 1; i + 1 < g.log.size(); ++i) {
      EXPECT_EQ(g.log[i].second, "stay") << c.speed;
      // Entry 0 is the enter and entry 1 the stay of that same step, hence the - 1: entry i
      // belongs to step first + i - 1.
      EXPECT_EQ(g.log[i].first, g.log.front().first + i - 1) << "a stay on every step inside";
    }
  }
}

// The collider sits on the child and the Rigidbody on the parent. The gate is handed the child's
// collider, so it logs "Body", while the hooks for the moving side arrive at the parent that holds
// the Rigidbody.
TEST_F(PhysicsFixture, ChildColliderReportsToItsBodysObject) {
  auto& gate = trigger({0, 0, 5}, {4, 4, 1});
  auto& car = world.create_object("Car");
  auto& body = world.create_object("Body", &car);
  body.set_tag("Player");
  body.add_component<BoxCollider>().size = {1, 1, 2};
  auto& root_probe = car.add_component<Probe>();
  auto& rb = car.add_component<Rigidbody>();
  rb.use_gravity = false;
  rb.set_velocity({0, 0, 10});
  auto& g = gate.add_component<Probe>();
  steps(100);
  EXPECT_EQ(g.log, (std::vector<std::string>{"enter Body", "exit Body"})) << "the trigger sees the child collider";
  EXPECT_EQ(root_probe.log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
}

TEST_F(PhysicsFixture, DisabledTriggerReportsNothingAndLayersFilter) {
  auto& gate = trigger({0, 0, 5}, {4, 4, 1});
  auto& g = gate.add_component<Probe>();
  gate.get_component<BoxCollider>()->set_enabled(false);
  auto& other = trigger({0, 0, 10}, {4, 4, 1});
  other.set_layer(3);
  auto& o = other.add_component<Probe>();
  physics.set_layer_collision(0, 3, false);
  auto& b = ball({0, 0, 0});
  auto* rb = b.get_component<Rigidbody>();
  rb->use_gravity = false;
  rb->set_velocity({0, 0, 10});
  // 30 m of travel, so the ball passes the places of both gates and an empty log cannot come from
  // stopping short.
  steps(150);
  EXPECT_TRUE(g.log.empty());
  EXPECT_TRUE(o.log.empty()) << "layer 0 does not reach layer 3";
}

TEST_F(PhysicsFixture, CollisionReportsOtherObjectAndRelativeSpeed) {
  auto& wall = world.create_object("Wall");
  wall.set_position({0, 0, 5});
  wall.add_component<BoxCollider>().size = {10, 10, 1};
  auto& wp = wall.add_component<Probe>();
  auto& b = ball({0, 0, 0});
  auto& bp = b.add_component<Probe>();
  auto* rb = b.get_component<Rigidbody>();
  rb->use_gravity = false;
  rb->set_velocity({0, 0, 8});
  steps(60);
  ASSERT_EQ(wp.hits.size(), 1u);
  ASSERT_EQ(bp.hits.size(), 1u);
  EXPECT_EQ(wp.hits[0].game_object, &b);
  EXPECT_EQ(bp.hits[0].game_object, &wall);
  // The speed is the one before the impact, not what is left after the wall has stopped the ball.
  EXPECT_NEAR(bp.hits[0].relative_speed, 8.0f, 0.3f);
  // Relative velocity is the receiver's minus the other's: the ball gets 8 - 0 = 8 along z, the
  // wall 0 - 8 = -8.
  EXPECT_NEAR(bp.hits[0].relative_velocity.z, 8.0f, 0.3f);
  EXPECT_NEAR(wp.hits[0].relative_velocity.z, -8.0f, 0.3f);
}

// No step is taken here, so line casts must see colliders that were just created, and the wall's
// new layer as soon as it is set.
TEST_F(PhysicsFixture, LineCastFindsFirstHitAndIgnoresTriggers) {
  ground();
  trigger({0, 2, 0}, {4, 1, 4});
  auto& wall = world.create_object("Wall");
  wall.set_position({0, 1, 10});
  wall.add_component<BoxCollider>().size = {4, 2, 1};
  RaycastHit hit;
  ASSERT_TRUE(physics.line_cast({0, 5, 0}, {0, -5, 0}, &hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f) << "went through the trigger to the ground";
  EXPECT_EQ(&hit.collider->game_object(), world.find("Ground"));
  ASSERT_TRUE(physics.line_cast({0, 1, 0}, {0, 1, 20}, &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The wall's near face is at z = 9.5, so a line ending at z = 9 stops half a metre short: the
  // cast is limited to its end point.
  EXPECT_FALSE(physics.line_cast({0, 1, 0}, {0, 1, 9}));
  wall.set_layer(4);
  // The mask holds every layer but 4, the one the wall was just moved to.
  EXPECT_FALSE(physics.line_cast({0, 1, 0}, {0, 1, 20}, &hit, kAllLayers & ~(1u << 4)));
}

TEST_F(PhysicsFixture, MeshColliderHoldsABody) {
  auto& road = world.create_object("Road");
  auto& m = road.add_component<MeshCollider>();
  m.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Two triangles sharing the diagonal from corner 0 to corner 2, wound alike so that they face
  // the same way; a change to one must keep the winding of the other.
  m.indices = {0, 2, 1, 0, 3, 2};
  auto& b = ball({0, 3, 0});
  steps(150);
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, SteppedByTheWorld) {
  ground();
  auto& b = ball({0, 5, 0});
  HeadlessRunner run(world, 0.02f);
  // Frames of 0.02 s match the fixed step, so each frame runs one physics step and ten frames give
  // a count of 10.
  run.frames(10);
  EXPECT_EQ(physics.step_count(), 10u);
  EXPECT_LT(b.position().y, 5.0f);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// Destroys its own object on the first physics hook it receives.
class SelfDestruct : public Component {
 public:
  int calls = 0;
  void on_trigger_enter(Collider&) override { gone(); }
  void on_collision_enter(const Collision&) override { gone(); }
  void gone() {
    ++calls;
    world().destroy(game_object());
  }
};

// Stepped outside a frame, destroyed things are freed at once: a hook that destroys its own
// object (a pickup, a crashed car) must not leave the step reading the freed collider or object.
TEST_F(PhysicsFixture, HooksMayDestroyTheirOwnObjectOutsideAFrame) {
  ground();
  auto& b = ball({0, 2, 0});
  b.add_component<SelfDestruct>();
  auto& gate = trigger({0, 0.5f, 20}, {4, 4, 1});
  gate.add_component<SelfDestruct>();
  // This body is also named "Ball". It reaches the gate after about 2 m and has no SelfDestruct,
  // so once the falling ball is gone it is the one find_any("Ball") must return.
  auto& car = ball({0, 0.5f, 17});
  car.get_component<Rigidbody>()->use_gravity = false;
  car.get_component<Rigidbody>()->set_velocity({0, 0, 6});
  steps(80);
  EXPECT_EQ(world.find_any("Gate"), nullptr);
  EXPECT_EQ(world.find_any("Ball") , &car);
}


// A static collider follows a move made by code on its own object or on any object above it,
// after steps in which nothing moved.
TEST(PhysicsMoves, AStaticColliderFollowsMovesOfItsObjectAndItsAncestors) {
  enum Move { Own, OwnLocal, Parent, ParentTurn, Reparent };
  // Each distance is to the wall's near face, half a metre before its centre at z = 5. ParentTurn
  // swings the wall round to z = -10, behind the cast, and -1 marks that no hit is expected.
  const std::vector<std::pair<Move, float>> cases{
      {Own, 4.5f}, {OwnLocal, 4.5f}, {Parent, 4.5f}, {ParentTurn, -1}, {Reparent, 4.5f}};
  for (auto [move, distance] : cases) {
    SCOPED_TRACE(static_cast<int>(move));
    World world;
    PhysicsWorld& physics = PhysicsWorld::install(world);
    auto& holder = world.create_object("Holder");
    auto& mover = world.create_object("Mover");
    mover.set_position({0, 0, -5});
    auto& wall = world.create_object("Wall", &holder);
    wall.set_local_position({0, 1, 10});
    wall.add_component<BoxCollider>().size = {4, 2, 1};
    RaycastHit hit;
    ASSERT_TRUE(physics.line_cast({0, 1, 0}, {0, 1, 20}, &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    for (int i = 0; i < 3; ++i) physics.step(Time::kFixedDeltaTime);
    switch (move) {
      case Own: wall.set_position({0, 1, 5}); break;
      case OwnLocal: wall.set_local_position({0, 1, 5}); break;
      case Parent: holder.set_position({0, 0, -5}); break;
      case ParentTurn: holder.set_rotation(Quat::euler(0, 180, 0)); break;
      // The wall keeps its local position under the new parent: mover at z = -5 plus local 10 puts
      // it at z = 5.
      case Reparent: wall.set_parent(&mover); break;
    }
    physics.step(Time::kFixedDeltaTime);
    const bool hits = physics.line_cast({0, 1, 0}, {0, 1, 20}, &hit);
    EXPECT_EQ(hits, distance > 0);
    // Distances are compared only when a hit was both expected and found; otherwise hit may still
    // hold the result of the first cast.
    if (hits && distance > 0) {
      EXPECT_NEAR(hit.distance, distance, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace mw
