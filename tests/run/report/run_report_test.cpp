// The run report: it records what the monitor did (same events, same order, the XP the save
// record actually changed), where and how fast, writes itself atomically to the data directory
// (a kill mid-write leaves a whole report) and prints as text.
#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/traffic/traffic_junction.h"
#include "run/report/ReportScreen.h"
#include "run/report/RunReport.h"
#include "run/report/StreetNames.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/run_world.h"

namespace {

using run_test::RunWorld;

class RunReportTest : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    record().xpoints = 1000;
  }
  RunReport& report() { return *RunReport::of(world); }
  nlohmann::json on_disk() {
    auto text = mw::files::read_text(RunReport::Path());
    EXPECT_TRUE(text.ok());
    return text.ok() ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  }
};

TEST_F(RunReportTest, RecordsWhatTheMonitorDidInOrderWithTheXpTheRecordChanged) {
  ASSERT_NE(RunReport::of(world), nullptr);
  set_speed(36);
  seconds(1);
  const auto xp0 = record().xpoints;
  status_->GreenLightCross(100);
  world.create_object("SolidLine").add_component<SolidLineTrigger>().on_trigger_enter(*car_collider);
  status_->Stop(10);  // shows +50, but the record gains what is passed
  EXPECT_EQ(record().xpoints - xp0, 10);
  record().xpoints = 30;
  status_->SeatBeltWarning(100);  // let go: the balance is too small
  const struct {
    const char* rule;
    std::int32_t xp;
    bool mistake;
  } want[] = {{"GREEN LIGHT CROSSING!", 100, false}, {"SOLID LINE CROSSING!", -100, true}, {"STOP!", 10, false},
              {"NO SEATBELT NO!", 0, true}};
  ASSERT_EQ(report().events.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const auto& e = report().events[i];
    EXPECT_EQ(e.rule, want[i].rule);
    EXPECT_EQ(e.xpChange, want[i].xp);
    EXPECT_EQ(e.mistake, want[i].mistake);
    EXPECT_NEAR(e.speed, 36, 1);
    EXPECT_NEAR(e.position.z, car->game_object().position().z, 0.5f);
    EXPECT_GT(e.time, 0.9);
  }
  EXPECT_EQ(record().xpoints, 30);
  EXPECT_EQ(report().events[1].reason, "crossed the solid line at 36 km/h");
  EXPECT_FALSE(report().route.empty());
  // The file holds the same report, and its text form lists every event.
  EXPECT_EQ(on_disk(), report().ToJson());
  const auto text = RunReport::Describe(on_disk());
  EXPECT_NE(text.find("4 events"), std::string::npos) << text;
  EXPECT_NE(text.find("-100 XP  mistake  SOLID LINE CROSSING!\n      "), std::string::npos) << text;
  EXPECT_NE(text.find(" m from the start\n      crossed the solid line at 36 km/h\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("(0, "), std::string::npos) << "no world coordinates: " << text;
  EXPECT_NE(text.find("Total 10 XP"), std::string::npos) << text;
  EXPECT_EQ(RunReport::Describe(nlohmann::json::array()), "not a run report\n");
}

// An event is placed by the town's junctions, not by coordinates: at one, so far from the
// nearest, or nowhere out of town, each junction named by the streets meeting there (by its
// letter when it has none); its distance is the route driven to it.
TEST_F(RunReportTest, EventsArePlacedByJunctionAndDistanceDriven) {
  auto& jb = world.create_object("JunctionB");
  jb.add_component<mw::TrafficJunction>();
  jb.add_component<StreetNames>().names = {"Birch Street", "Harbour Road"};
  auto& jc = world.create_object("JunctionC");
  jc.add_component<mw::TrafficJunction>();
  jc.add_component<StreetNames>().names = {"Mill Street", "Spruce Lane", "Station Road"};
  jc.set_position({0, 0, 200});
  world.create_object("JunctionX").add_component<mw::TrafficJunction>().game_object().set_position({-300, 0, 0});
  const struct {
    mw::Vec3 at;
    const char* place;
  } cases[] = {{{3, 0, 4}, "at the junction of Birch Street and Harbour Road"},
               {{0, 0, 160}, "40 m from the junction of Mill Street, Spruce Lane and Station Road"},
               {{0, 0, 62}, "60 m from the junction of Birch Street and Harbour Road"},
               {{-290, 0, 0}, "at junction X"},
               {{500, 0, 0}, ""}};
  for (const auto& c : cases) EXPECT_EQ(RunReport::PlaceOf(world, c.at), c.place) << c.at.x << ", " << c.at.z;

  auto& body = car->game_object();
  const mw::Vec3 start = body.position();
  report().route = {start, start + mw::Vec3{0, 0, 30}};
  body.set_position(start + mw::Vec3{40, 0, 30});
  status_->GreenLightCross(100);
  EXPECT_NEAR(report().events.back().distance, 70, 0.5f);
  const auto text = RunReport::Describe(report().ToJson());
  EXPECT_NE(text.find("70 m from the start"), std::string::npos) << text;
}

TEST_F(RunReportTest, TheResultsPanelsReportPinsEveryEventAndListsIt) {
  status_->GreenLightCross(100);
  auto& body = car->game_object();
  body.set_position(body.position() + mw::Vec3{0, 0, 40});  // 40 m further on
  status_->SolidLineCrossing(100);
  status_->Stop(50);  // where the car already was: its number must not hide the one before
  hud->gameOverMenu->set_active(true);
  ASSERT_NE(ReportScreen::of(world), nullptr);
  auto& screen = *ReportScreen::of(world);
  ASSERT_NE(screen.reportButton, nullptr);
  EXPECT_EQ(screen.reportButton->game_object().name(), "reportButton");
  EXPECT_TRUE(screen.reportButton->click());
  ASSERT_NE(screen.reportPanel, nullptr);
  EXPECT_TRUE(screen.reportPanel->active_in_hierarchy());
  EXPECT_EQ(screen.eventList->text, RunReport::Describe(report().ToJson()));
  // One numbered pin per event, the fine's in the fine colour; the first pin lies below the
  // second on the plan, as the car went forward (up the plan) between them.
  auto* pin1 = world.find("pin1");
  auto* pin2 = world.find("pin2");
  auto* pin3 = world.find("pin3");
  ASSERT_TRUE(pin1 && pin2 && pin3);
  EXPECT_EQ(world.find("pin4"), nullptr);
  auto number_at = [](mw::GameObject* pin) { return pin->find_child("number")->get_component<mw::RectTransform>()->screen_rect(); };
  const mw::Rect two = number_at(pin2), three = number_at(pin3);
  EXPECT_TRUE(three.y + three.h <= two.y || two.y + two.h <= three.y) << "the numbers overlap";
  EXPECT_EQ(pin2->get_component<mw::Image>()->color, CarStatus::kFineColor);
  ASSERT_NE(pin1->find_child("number"), nullptr);
  EXPECT_EQ(pin1->find_child("number")->get_component<mw::Text>()->text, "1");
  EXPECT_GT(pin1->get_component<mw::RectTransform>()->offset.y, pin2->get_component<mw::RectTransform>()->offset.y);
  world.find("closeReport")->get_component<mw::Button>()->click();
  EXPECT_FALSE(screen.reportPanel->active_self());
}

// A long run lists more events than the panel holds: the list opens at its top, as tall as its
// lines, and scrolls down to its last one.
TEST_F(RunReportTest, ALongRunsEventListOpensAtTheTopAndScrollsToItsEnd) {
  for (int i = 0; i < 40; ++i) status_->Stop(50);
  hud->gameOverMenu->set_active(true);
  ASSERT_TRUE(ReportScreen::of(world) && ReportScreen::of(world)->reportButton->click());
  auto* list = world.find("eventList");
  ASSERT_NE(list, nullptr);
  auto* scroll = list->get_component<mw::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  const mw::Rect view = list->get_component<mw::RectTransform>()->screen_rect();
  auto* block = ReportScreen::of(world)->eventList->game_object().get_component<mw::RectTransform>();
  const auto count = std::count(ReportScreen::of(world)->eventList->text.begin(), ReportScreen::of(world)->eventList->text.end(), '\n');
  EXPECT_GT(count, 40);
  EXPECT_GT(block->screen_rect().h, view.h);
  EXPECT_NEAR(block->screen_rect().y, view.y, 1) << "opens at the first event";
  scroll->set_normalized_position({0, 0});
  const mw::Rect end = block->screen_rect();
  EXPECT_NEAR(end.y + end.h, view.y + view.h, 1) << "the last event scrolls into view";
}

// The finish clears the car's "Player" tag; the route and later events still follow the car.
TEST_F(RunReportTest, TheRouteKeepsToTheCarAfterTheFinishUntagsIt) {
  auto& body = car->game_object();
  body.set_position({30, 0, 200});
  report().route.clear();  // what the car drove before it came here
  seconds(1);
  body.set_tag("Untagged");
  body.set_position({30, 0, 210});
  seconds(2);
  status_->GreenLightCross(100);
  ASSERT_GE(report().route.size(), 3u);
  for (const auto& p : report().route) EXPECT_GT(p.x, 29) << "no sample at the origin";
  EXPECT_NEAR(report().route.back().z, 210, 0.5f);
  EXPECT_NEAR(report().events.back().position.z, 210, 0.5f);
}

TEST_F(RunReportTest, AKillDuringTheWriteLeavesAWholeReport) {
  for (int i = 0; i < 200; ++i) report().route.push_back({float(i), 0, float(i)});
  status_->Stop(50);
  const auto before = on_disk();
  for (int delay_us : {200, 900, 2500, 6000}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      // Grows the report and writes it again and again until killed.
      for (;;) {
        report().route.push_back({1, 2, 3});
        report().Write();
      }
    }
    ::usleep(static_cast<useconds_t>(delay_us));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto after = on_disk();
    ASSERT_TRUE(after.is_object()) << "torn report after " << delay_us << " us";
    EXPECT_EQ(after["events"], before["events"]);
    EXPECT_GE(after["route"].size(), before["route"].size());
  }
}

}  // namespace
