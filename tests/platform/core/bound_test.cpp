#include <gtest/gtest.h>

#include "platform/core/bound.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"

namespace {
// A manager that outlives scenes and keeps its subscribers' callbacks (as the ad manager
// keeps reward handlers).
struct Keeper : mw::Component {
  mw::HookList<int> on_reward;
  mw::BoundCallback<int> single;
};

struct Subscriber : mw::Component {
  Keeper* keeper = nullptr;
  int* got = nullptr;
  void OnReward(int amount) { *got += amount; }
  void on_create() override { keeper->on_reward.add(mw::BoundCallback<int>(*this, &Subscriber::OnReward)); }
};

// Built hidden so the fields are set before the creation hook subscribes.
Subscriber& subscriber(mw::World& w, Keeper& keeper, int& got) {
  auto& o = w.create_object("Results");
  o.set_active(false);
  auto& s = o.add_component<Subscriber>();
  s.keeper = &keeper;
  s.got = &got;
  o.set_active(true);
  return s;
}
}  // namespace

TEST(Bound, DestroyedComponentsAreNeverCalled) {
  mw::World world;
  auto& keeper = world.create_object("Ads").add_component<Keeper>();
  int got = 0;
  auto& sub = subscriber(world, keeper, got);
  auto& obj = sub.game_object();
  keeper.single = mw::BoundCallback<int>(sub, [&](int v) { got += 100 * v; });
  mw::ComponentHandle<Subscriber> handle(sub);

  EXPECT_EQ(keeper.on_reward.run(2), 1);
  EXPECT_TRUE(keeper.single(1));
  EXPECT_EQ(got, 102);
  ASSERT_EQ(handle.get(), &sub);

  obj.destroy();
  EXPECT_EQ(handle.get(), nullptr) << "null from the moment it is destroyed, not only once freed";
  EXPECT_FALSE(keeper.single);
  EXPECT_FALSE(keeper.single(1));
  EXPECT_EQ(keeper.on_reward.run(5), 0);
  EXPECT_EQ(got, 102);
  mw::HeadlessRunner(world).frame();  // the memory goes; the handles stay safe
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_FALSE(keeper.single(1));
  EXPECT_TRUE(keeper.on_reward.empty());
}

// Each load of a scene subscribes anew; the old scene's hooks went with its objects.
TEST(Bound, ReloadingASceneDoesNotPileUpHooks) {
  mw::World world;
  auto& keeper_obj = world.create_object("Ads");
  auto& keeper = keeper_obj.add_component<Keeper>();
  keeper_obj.dont_destroy_on_load();
  int got = 0;
  world.register_scene("Alaska", [&](mw::World& w) { subscriber(w, keeper, got); });
  for (int i = 0; i < 3; ++i) world.load_scene_now("Alaska");
  EXPECT_EQ(keeper.on_reward.size(), 1u);
  EXPECT_EQ(keeper.on_reward.run(1), 1);
  EXPECT_EQ(got, 1);
}

// A hook may replace the callback that holds it, or add more hooks, while it runs.
TEST(Bound, HooksMayChangeTheirHolderWhileRunning) {
  mw::World world;
  auto& keeper = world.create_object("k").add_component<Keeper>();
  int calls = 0;
  keeper.single = mw::BoundCallback<int>(keeper, [&](int) {
    ++calls;
    keeper.single.reset();
  });
  EXPECT_TRUE(keeper.single(0));
  EXPECT_FALSE(keeper.single(0));
  keeper.on_reward.add(keeper, [&](int) {
    ++calls;
    keeper.on_reward.add(keeper, [&](int) { calls += 10; });
  });
  EXPECT_EQ(keeper.on_reward.run(0), 1) << "a hook added during a run waits for the next";
  EXPECT_EQ(keeper.on_reward.run(0), 2);
  EXPECT_EQ(calls, 13);
  keeper.on_reward.remove(keeper);
  EXPECT_TRUE(keeper.on_reward.empty());
}
