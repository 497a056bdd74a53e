// The instructor on the real driving scene: the first lesson won by the rules with its events
// in order, the belt before the engine, a wait at a red light, parked cars passed in the lane,
// the give-way fine for pulling out before a car with priority, and the validator's verdict on
// a level it cannot win.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "level_run.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/traffic/traffic_system.h"
#include "run/rules/CarDamageImpact.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;
using mw::app::LevelRunOptions;

const std::string kData = std::string(MARROWIND_SOURCE_DIR) + "/data";

std::vector<std::string> rule_events(const std::vector<std::string>& all) {
  std::vector<std::string> out;
  for (auto& e : all)
    if (e.rfind("press ", 0) != 0) out.push_back(e);
  return out;
}
std::ptrdiff_t index_of(const std::vector<std::string>& v, const std::string& e) {
  auto it = std::find(v.begin(), v.end(), e);
  return it == v.end() ? -1 : it - v.begin();
}

class InstructorTest : public ::testing::Test {
 protected:
  void SetUp() override { mw::log::set_stderr(false); }
};

TEST_F(InstructorTest, WinsTheFirstLessonByTheRulesWithItsEventsInOrder) {
  auto r = mw::app::run_level_under_instructor({kData, MConstants::GAME_MODES::LEVEL, 1});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->won);
  EXPECT_EQ(r->mistakes, 0);
  EXPECT_LE(r->time_s, r->time_limit_s);
  EXPECT_LT(r->top_kmh, r->speed_limit_kmh);
  EXPECT_GT(r->top_kmh, r->speed_limit_kmh - 8);  // and not crawling
  EXPECT_EQ(rule_events(r->events),
            (std::vector<std::string>{"SeatBeltReward", "Stop", "RightIndicatorReward"}));
  // The blinker went on before the stop line, and off again after the turn.
  const auto& e = r->events;
  auto on = index_of(e, "press RightIndicatorButton");
  EXPECT_GT(on, index_of(e, "SeatBeltReward"));
  EXPECT_LT(on, index_of(e, "Stop"));
  EXPECT_EQ(std::count(e.begin(), e.end(), "press RightIndicatorButton"), 2);
  EXPECT_GT(r->xp_change, 0);
  EXPECT_GE(r->stars, 1);
}

TEST_F(InstructorTest, FastensTheBeltBeforeItStartsTheEngine) {
  LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.kill_engine = true;
  auto r = mw::app::run_level_under_instructor(o);
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& e = r->events;
  ASSERT_GE(index_of(e, "press EngineStartButton"), 0);
  EXPECT_LT(index_of(e, "press seatBeltBtn"), index_of(e, "SeatBeltReward"));
  EXPECT_LT(index_of(e, "SeatBeltReward"), index_of(e, "press EngineStartButton"));
  EXPECT_EQ(index_of(e, "SeatBeltWarning"), -1);
  EXPECT_TRUE(r->won);
  EXPECT_EQ(r->mistakes, 0);
}

// The farm road's S-bend, the mountain road's four bends (solid lines both sides of them) and the
// whole pass by night: through every bend the car keeps to its lane, well clear of the centre
// line, under the limit and without a fine; on the mountain it drives up the climb (to 8.3 m
// where the tenth lesson ends, to 10 m at the pass) and down again.
TEST_F(InstructorTest, KeepsToItsLaneThroughTheBendsAndUpThePass) {
  struct {
    int level;
    float climbs_to;  // metres the road rises to along the route
  } const cases[] = {{8, 0}, {10, 8.3f}, {15, 10}};
  for (auto [level, climbs_to] : cases) {
    SCOPED_TRACE(level);
    auto r = mw::app::run_level_under_instructor({kData, MConstants::GAME_MODES::LEVEL, level});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r->passed());
    EXPECT_LT(r->top_kmh, r->speed_limit_kmh);
    // a lane is 4.5 m wide: a car 2 m wide this close to its centre touches no line
    EXPECT_LT(r->max_off_lane_m, 0.7f);
    EXPECT_EQ(index_of(r->events, "SolidLineCrossing"), -1);
    EXPECT_NEAR(r->top_height_m, climbs_to, 0.4f);  // on the road, not through it
  }
}

// The third lesson's parked cars stand in the lane, not on the pavement: the instructor leaves
// the lane's middle to pass them, short of the solid centre line, and touches none.
TEST_F(InstructorTest, PassesTheParkedCarsInItsLaneWithoutTouchingTheLine) {
  LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 3};
  int in_lane = 0;
  o.probe_at = 1;
  o.probe = [&](mw::World& world) {
    auto* traffic = mw::TrafficSystem::of(world);
    ASSERT_NE(traffic, nullptr);
    for (auto* hit : world.find_components<CarDamageImpact>()) {
      const mw::GameObject& car = hit->game_object();
      if (car.name() != "ParkedCar" || !car.active_in_hierarchy()) continue;
      float s = 0;
      in_lane += traffic->lane_at(car.position(), {}, &s) >= 0 ? 1 : 0;
    }
  };
  auto r = mw::app::run_level_under_instructor(o);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(in_lane, 3);
  EXPECT_TRUE(r->passed());
  EXPECT_EQ(index_of(r->events, "CrashedWithOther_VehicleWarning"), -1);
  EXPECT_EQ(index_of(r->events, "SolidLineCrossing"), -1);
}

// A copy of the designer data with `edit` applied to the named object of the driving scene's
// files (objects and templates alike), optionally only under an object named `under`.
class EditedData {
 public:
  EditedData(const std::string& under, const std::string& object, const std::function<void(nlohmann::json&)>& edit) {
    dir = fs::temp_directory_path() / ("instructor-test-" + std::to_string(::getpid()) + "-" + object);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(kData, dir / "data", fs::copy_options::recursive);
    std::function<void(nlohmann::json&, bool)> walk = [&](nlohmann::json& o, bool inside) {
      if (!o.is_object()) return;
      const std::string name = o.value("name", "");
      if (name == object && (inside || under.empty())) edit(o), found = true;
      if (o.contains("children"))
        for (auto& c : o["children"]) walk(c, inside || name == under);
    };
    for (const auto& entry : fs::directory_iterator(dir / "data/scenes")) {
      std::ifstream in(entry.path());
      auto j = nlohmann::json::parse(in);
      in.close();
      if (j.contains("objects"))
        for (auto& o : j["objects"]) walk(o, false);
      if (j.contains("templates"))
        for (auto& [key, t] : j["templates"].items()) walk(t, false);
      std::ofstream(entry.path()) << j.dump();
    }
  }
  ~EditedData() { fs::remove_all(dir); }
  std::string data() const { return (dir / "data").string(); }
  fs::path dir;
  bool found = false;
};

// The light of the second lesson turns red before the car gets there: it waits for green.
TEST_F(InstructorTest, WaitsAtTheRedLightAndCrossesOnGreen) {
  EditedData d("Level2", "TrafficLight1", [](nlohmann::json& o) { o["components"]["RuleTrafficLight"]["durations"] = {3, 2, 30}; });
  ASSERT_TRUE(d.found);
  auto r = mw::app::run_level_under_instructor({d.data(), MConstants::GAME_MODES::LEVEL, 2});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->won);
  EXPECT_EQ(r->mistakes, 0);
  const auto e = rule_events(r->events);
  EXPECT_NE(index_of(e, "GreenLightCross"), -1);
  EXPECT_EQ(index_of(e, "RedLightCross"), -1);
  EXPECT_GT(r->time_s, 35);  // the red ends at 35 s
}

// A first level that leaves too little time: the validator prints it as lost and fails.
TEST_F(InstructorTest, TheValidatorFailsOnALevelThatIsLost) {
  EditedData d("", "Level1", [](nlohmann::json& o) { o["components"]["Level"]["time"] = 10; });
  ASSERT_TRUE(d.found);
  const std::string out = (d.dir / "out.txt").string();
  const std::string cmd =
      std::string("'") + MARROWIND_PATH + "' validate-levels --level 1 --data '" + d.data() + "' >'" + out + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << text.str();
  auto line = nlohmann::json::parse(text.str());
  EXPECT_EQ(line["level"], 1);
  EXPECT_EQ(line["won"], false);
  EXPECT_EQ(line["time_limit_s"], 10.0);
}

// The validator's verdict on a style's run: lawful styles need a clean win; an offence style
// exactly its fines, of its kind, and a win unless those fines reached the limit, or a lost run
// when its one fine ends the run.
TEST(StyleVerdict, EachStyleIsHeldToItsOwnOutcome) {
  struct {
    const char* style;
    bool won;
    std::vector<std::string> fines;
    int expected;
    bool passes;
    bool fails = false;  // the style's fine ends the run
  } const cases[] = {
      {"wobble", true, {}, 0, true},
      {"wobble", true, {"SolidLineCrossing"}, 0, false},
      {"slow", false, {}, 0, false},
      {"runs-red", true, {"RedLightCross", "RedLightCross"}, 2, true},
      {"runs-red", true, {"RedLightCross"}, 2, false},                       // one light let go
      {"runs-red", true, {"RedLightCross", "RedLightCross", "RedLightCross"}, 2, false},  // counted twice
      {"runs-red", true, {"RedLightCross", "SolidLineCrossing"}, 2, false},  // something else
      {"no-blinker", false, {"LeftIndicatorWarning", "RightIndicatorWarning", "LeftIndicatorWarning"}, 3, true},
      {"no-belt", false, {"SeatBeltWarning"}, 1, false},  // lost by something else
      {"hits-pedestrian", false, {"HitPedestrian"}, 1, true, true},
      {"hits-pedestrian", true, {"HitPedestrian"}, 1, false, true},   // the fine let the run go on
      {"hits-pedestrian", false, {}, 1, false, true},                 // lost without the hit
      {"hits-pedestrian", false, {"SolidLineCrossing", "HitPedestrian"}, 1, false, true},  // something else first
  };
  for (const auto& c : cases) {
    mw::app::LevelRunResult r;
    r.style = c.style;
    r.won = c.won;
    r.finished = true;
    r.fails = c.fails;
    r.time_limit_s = 100;
    r.fines = c.fines;
    r.mistakes = static_cast<int>(c.fines.size());
    r.expected = c.expected;
    r.expected_fines = {"RedLightCross", "LeftIndicatorWarning", "RightIndicatorWarning", "SeatBeltWarning"};
    if (std::string(c.style) == "runs-red") r.expected_fines = {"RedLightCross"};
    if (c.fails) r.expected_fines = {"HitPedestrian"};
    EXPECT_EQ(r.passed(), c.passes) << c.style << " " << c.fines.size();
  }
  mw::app::LevelRunResult none;
  none.style = "runs-stop";
  none.applies = false;
  EXPECT_TRUE(none.passed());  // a style with nothing to do on a level
}

// Waiting at a red light the whole cycle is not a crossing: no fine on the second lesson.
TEST_F(InstructorTest, WaitingThroughARedIsNeverFined) {
  LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 2};
  o.style = "waits-at-red";
  auto r = mw::app::run_level_under_instructor(o);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->passed());
  EXPECT_TRUE(r->won);
  EXPECT_EQ(r->mistakes, 0);
  EXPECT_EQ(index_of(rule_events(r->events), "RedLightCross"), -1);
  EXPECT_NE(index_of(rule_events(r->events), "GreenLightCross"), -1);
}

// The signs a level's junction stands under are what its lanes obey: at the top of the avenue
// (the seventh lesson) the avenue gives way and the road it meets has priority; at the fifth's
// stop line the approach stops and the others go first.
TEST_F(InstructorTest, ALevelsJunctionSignsRuleItsLanes) {
  struct Approach {
    const char *from, *to;
    mw::LaneRule rule;
  };
  const struct {
    int level;
    std::vector<Approach> approaches;
  } cases[] = {
      {7, {{"E", "H", mw::LaneRule::GiveWay}, {"G", "H", mw::LaneRule::Priority}, {"I", "H", mw::LaneRule::Priority}}},
      {5, {{"S", "B", mw::LaneRule::Stop}, {"A", "B", mw::LaneRule::None}, {"C", "B", mw::LaneRule::None}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, c.level};
    o.max_seconds = 12;
    std::vector<mw::LaneRule> seen;
    o.probe = [&](mw::World& world) {
      auto* t = mw::TrafficSystem::of(world);
      if (!t) return;
      const auto& g = t->graph();
      for (const auto& a : c.approaches) {
        const int lane = g.road_lane(g.node(a.from), g.node(a.to));
        seen.push_back(lane < 0 ? mw::LaneRule::None : g.lanes[static_cast<std::size_t>(lane)].rule);
      }
    };
    ASSERT_TRUE(mw::app::run_level_under_instructor(o).ok());
    ASSERT_EQ(seen.size(), c.approaches.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
      EXPECT_EQ(seen[i], c.approaches[i].rule) << c.approaches[i].from << " to " << c.approaches[i].to;
  }
}

// Pulling out of a give-way line (the seventh lesson, at the top of the avenue) or a stop line
// with no working light (the fifth) before a car with priority costs the give-way fine there,
// once, and nothing else, where the lawful run on the same seed gives way with no mistake.
TEST_F(InstructorTest, PullingOutBeforeACarWithPriorityIsFinedOnceAtTheJunction) {
  for (int level : {7, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto lawful = mw::app::run_level_under_instructor({kData, MConstants::GAME_MODES::LEVEL, level});
    LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, level};
    o.style = "no-give-way";
    auto r = mw::app::run_level_under_instructor(o);
    ASSERT_TRUE(lawful.ok() && r.ok());
    EXPECT_EQ(lawful->mistakes, 0);
    EXPECT_TRUE(r->applies) << r->not_applicable;
    EXPECT_EQ(r->fines, std::vector<std::string>{"GiveWayWarning"});
    EXPECT_TRUE(r->passed());
    EXPECT_TRUE(r->won);
    EXPECT_EQ(r->mistakes, 1);
  }
}

// The keys style works every control by its key: E before the first lesson's right turn earns
// the blinker reward, and no HUD button is pressed.
TEST_F(InstructorTest, TheKeysStyleSignalsWithEAndEarnsTheBlinkerReward) {
  LevelRunOptions o{kData, MConstants::GAME_MODES::LEVEL, 1};
  o.style = "keys";
  auto r = mw::app::run_level_under_instructor(o);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->passed());
  const auto& e = r->events;
  EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const std::string& x) { return x.rfind("press ", 0) == 0; }), 0);
  const auto e_key = index_of(e, "key RightIndicatorButton");
  ASSERT_NE(e_key, -1);
  EXPECT_GT(index_of(e, "RightIndicatorReward"), e_key);
  EXPECT_EQ(index_of(e, "RightIndicatorWarning"), -1);
}

}  // namespace
