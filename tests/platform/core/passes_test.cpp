// A component hidden, shown, disabled, enabled or destroyed by another one inside a pass of the
// frame: which hooks it still gets in that frame and the next, by where it stands in creation
// order against the one that switches it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "probe.h"

using mw::test::Log;
using mw::test::Probe;
using Lines = std::vector<std::string>;

namespace {

enum class Pass { Fixed, Update, Late };
enum class Act { Hide, Show, ShowFirstTime, Disable, Enable, Destroy, HideAndShow };

struct Switch : mw::Component {
  Pass pass = Pass::Update;
  Act act = Act::Hide;
  Probe* target = nullptr;
  bool armed = false;
  bool target_found = false;  // by find_components right after the switch
  int calls = 0;              // its own hooks: once each a frame, however the list moved

  void fixed_update() override { fire(Pass::Fixed); }
  void update() override { fire(Pass::Update); }
  void late_update() override { fire(Pass::Late); }
  void fire(Pass now) {
    ++calls;
    if (!armed || now != pass) return;
    armed = false;
    mw::GameObject& o = target->game_object();
    switch (act) {
      case Act::Hide: o.set_active(false); break;
      case Act::Show:
      case Act::ShowFirstTime: o.set_active(true); break;
      case Act::Disable: target->set_enabled(false); break;
      case Act::Enable: target->set_enabled(true); break;
      case Act::Destroy: o.destroy(); break;
      case Act::HideAndShow:
        o.set_active(false);
        o.set_active(true);
        break;
    }
    auto found = world().find_components<Probe>();
    target_found = std::find(found.begin(), found.end(), target) != found.end();
  }
};

struct Case {
  Pass pass;
  Act act;
  bool target_first;  // made before the switch
  Lines frame, next;  // the target's hooks in the frame of the switch and in the one after
};

const Lines kAll{"t.fixed", "t.update", "t.late"};

}  // namespace

TEST(Passes, ASwitchedComponentGetsOrLosesItsHooksByItsPlaceInThePass) {
  const std::vector<Case> cases{
      {Pass::Update, Act::Hide, true, {"t.fixed", "t.update", "t.disable"}, {}},
      {Pass::Update, Act::Hide, false, {"t.fixed", "t.disable"}, {}},
      {Pass::Update, Act::Show, true, {"t.enable", "t.late"}, kAll},
      {Pass::Update, Act::Show, false, {"t.enable", "t.update", "t.late"}, kAll},
      {Pass::Update, Act::Disable, false, {"t.fixed", "t.disable"}, {}},
      {Pass::Update, Act::Enable, true, {"t.enable", "t.late"}, kAll},
      {Pass::Update, Act::Enable, false, {"t.enable", "t.update", "t.late"}, kAll},
      {Pass::Update, Act::Destroy, true, {"t.fixed", "t.update", "t.disable", "t.destroy"}, {}},
      {Pass::Update, Act::Destroy, false, {"t.fixed", "t.disable", "t.destroy"}, {}},
      {Pass::Update, Act::HideAndShow, true, {"t.fixed", "t.update", "t.disable", "t.enable", "t.late"}, kAll},
      {Pass::Update, Act::HideAndShow, false, {"t.fixed", "t.disable", "t.enable", "t.update", "t.late"}, kAll},
      {Pass::Fixed, Act::Hide, false, {"t.disable"}, {}},
      {Pass::Fixed, Act::Show, true, {"t.enable", "t.update", "t.late"}, kAll},
      {Pass::Fixed, Act::Destroy, false, {"t.disable", "t.destroy"}, {}},
      {Pass::Late, Act::Show, false, {"t.enable", "t.late"}, kAll},
      {Pass::Late, Act::Destroy, true, {"t.fixed", "t.update", "t.late", "t.disable", "t.destroy"}, {}},
      // Shown for the first time: it starts after the physics step, or in the next frame.
      {Pass::Fixed, Act::ShowFirstTime, false, {"t.create", "t.enable", "t.start", "t.update", "t.late"}, kAll},
      {Pass::Update, Act::ShowFirstTime, true, {"t.create", "t.enable"}, {"t.start", "t.fixed", "t.update", "t.late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pass " << static_cast<int>(c.pass) << ", act " << static_cast<int>(c.act)
                                    << (c.target_first ? ", target first" : ", target after"));
    Log log;  // outlives the world, whose teardown still logs
    mw::World world;
    auto make_target = [&] {
      auto& o = world.create_object("t");
      if (c.act == Act::ShowFirstTime) o.set_active(false);
      return &o.add_component<Probe>(log, "t");
    };
    Probe* target = c.target_first ? make_target() : nullptr;
    auto& sw = world.create_object("s").add_component<Switch>();
    if (!target) target = make_target();
    sw.pass = c.pass;
    sw.act = c.act;
    sw.target = target;
    // Looked up once before, so what the switch finds comes from a list kept since.
    EXPECT_EQ(world.find_components<Probe>().size(), c.act == Act::ShowFirstTime ? 0u : 1u);
    mw::HeadlessRunner run(world, 0.02f);  // one physics step a frame
    run.frame();
    if (c.act == Act::Show) target->game_object().set_active(false);
    if (c.act == Act::Enable) target->set_enabled(false);
    log.clear();
    sw.armed = true;
    sw.calls = 0;
    run.frame();
    EXPECT_EQ(log.lines, c.frame);
    EXPECT_EQ(sw.calls, 3);
    const bool live =
        c.act == Act::Show || c.act == Act::ShowFirstTime || c.act == Act::Enable || c.act == Act::HideAndShow;
    EXPECT_EQ(sw.target_found, live);
    log.clear();
    run.frame();
    EXPECT_EQ(log.lines, c.next);
  }
}

// The world stops calling a per-frame hook a component does not override; the ones it does
// override keep coming, through hiding and showing.
TEST(Passes, OnlyTheHooksAComponentOverridesKeepRunning) {
  struct LateOnly : mw::Component {
    Log* log = nullptr;
    void late_update() override { log->add("l", "late"); }
  };
  Log log;
  mw::World world;
  auto& o = world.create_object("l");
  o.add_component<LateOnly>().log = &log;
  mw::HeadlessRunner run(world, 0.02f);
  run.frames(2);
  o.set_active(false);
  run.frame();
  o.set_active(true);
  run.frames(2);
  EXPECT_EQ(log.lines, (Lines{"l.late", "l.late", "l.late", "l.late"}));
}
