// AnalyticsScript over the analytics service, and the desktop's local event file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "monetisation/AnalyticsScript.h"
#include "platform/analytics/analytics.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;
using mw::analytics::Recorder;

namespace {

// Puts an in-memory recorder in place of the event file, so a test can compare exactly what the
// component passed on, in order.
struct AnalyticsTest : ::testing::Test {
  void SetUp() override {
    mw::log::set_stderr(false);
    // Registered under the base type, which is how the component looks its service up.
    world.add_service<mw::analytics::AnalyticsService>(recorder);
  }
  mw::World world;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Four calls go in and three events come out. An empty parameter list is still an event, while
// AddServiceEvent leaves no trace in the recorder.
TEST_F(AnalyticsTest, EventsPassThroughTheOneComponentWithTheirStringParameters) {
  auto& a = world.create_object("AnalyticsScript").add_component<AnalyticsScript>();
  ASSERT_EQ(AnalyticsScript::of(world), &a);
  a.AddEvent("level_complete", {{"level_index", std::to_string(7)}});
  a.AddEvent("PauseResume", {});
  // The cast makes this a null C string rather than a bare nullptr; it must arrive as an event
  // with an empty name.
  a.AddEvent(static_cast<const char*>(nullptr), {});
  a.AddServiceEvent("level_complete_7");
  const std::vector<Recorder::Event> want{
      {"level_complete", {{"level_index", "7"}}}, {"PauseResume", {}}, {"", {}}};
  EXPECT_EQ(recorder->events, want) << "a null name is the empty string; service events send nothing";
}

TEST_F(AnalyticsTest, ALaterComponentDestroysItselfAndTheFirstSurvivesSceneLoads) {
  // Each load builds a new AnalyticsScript, so each load brings a duplicate that has to give way
  // to the one already there.
  world.register_scene("UIScene", [](mw::World& w) { w.create_object("AnalyticsScript").add_component<AnalyticsScript>(); });
  auto& first = world.create_object("Persistent").add_component<AnalyticsScript>();
  world.load_scene_now("UIScene");
  world.load_scene_now("UIScene");
  EXPECT_EQ(AnalyticsScript::of(world), &first);
  // The test does not mark this object as kept, so the component itself must carry its object
  // across scene loads.
  EXPECT_NE(world.find("Persistent"), nullptr);
  EXPECT_EQ(world.find("AnalyticsScript"), nullptr) << "the scene's duplicate removed itself";
  first.game_object().destroy();
  EXPECT_EQ(AnalyticsScript::of(world), nullptr);
}

struct EventFile : ::testing::Test {
  // The process id and the test's name keep tests that run side by side out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("mw-analytics-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    mw::log::set_stderr(false);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Reads the file back line by line. Parsing runs without exceptions, so a damaged line comes
  // back as a discarded value and fails the check instead of ending the test.
  std::vector<nlohmann::json> read(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
      out.push_back(nlohmann::json::parse(line, nullptr, false));
      EXPECT_FALSE(out.back().is_discarded()) << "a torn line: " << line;
    }
    return out;
  }
};

TEST_F(EventFile, EachEventIsOneJsonLineWithNameStringParamsAndUtcTime) {
  auto path = (dir / "analytics.jsonl").string();
  // A fixed clock in milliseconds since 1970: 1798000000 s is 2026-12-23 04:26:40 UTC, and the
  // last three digits become the .123 of the expected text.
  std::chrono::system_clock::time_point t{std::chrono::milliseconds(1798000000123)};
  mw::analytics::JsonlFileService file(path, 1 << 20, [&] { return t; });
  file.custom_event("ChangeController", {{"ControllerType", "Tilt"}});
  file.custom_event("PauseExit", {});
  // A quote, line breaks and a byte that is not valid UTF-8: the event must still give one
  // parseable line.
  file.custom_event("Odd \"name\"\n", {{"k", "line\nbreak \xff"}});
  auto lines = read(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"name":"ChangeController","params":{"ControllerType":"Tilt"},"time":"2026-12-23T04:26:40.123Z"})"));
  EXPECT_TRUE(lines[1]["params"].is_object() && lines[1]["params"].empty()) << "an empty map, not a missing one";
  EXPECT_EQ(lines[2]["name"], "Odd \"name\"\n") << "quotes and breaks stay inside their line";
}

TEST_F(EventFile, TheFileIsRotatedAtItsSizeCap) {
  auto path = (dir / "analytics.jsonl").string();
  // A line here takes some 86 bytes, so about eleven fit and a hundred events pass the cap several
  // times over.
  const std::size_t cap = 1000;
  mw::analytics::JsonlFileService file(path, cap);
  for (int i = 0; i < 100; ++i) file.custom_event("level_start", {{"level_index", std::to_string(i)}});
  EXPECT_LE(fs::file_size(path), cap);
  EXPECT_LE(fs::file_size(path + ".1"), cap);
  auto now = read(path), before = read(path + ".1");
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.back()["params"]["level_index"], "99") << "the newest event is kept";
  // The last index of the older file plus one must be the first of the current file, so no event
  // is lost at the rotation.
  EXPECT_EQ(std::stoi(before.back()["params"]["level_index"].get<std::string>()) + 1,
            std::stoi(now.front()["params"]["level_index"].get<std::string>()))
      << "the older file ends where the new one begins";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "two files at most";
}

// A full disk or the file-size limit takes part of a line: the event is dropped whole, and the
// next one starts a line of its own.
TEST_F(EventFile, AnEventCutShortByTheDiskIsDroppedWhole) {
  auto path = (dir / "analytics.jsonl").string();
  mw::analytics::JsonlFileService file(path);
  file.custom_event("level_start", {{"level_index", "1"}});
  const auto first = fs::file_size(path);
  // The size limit applies to a whole process, so it is set in a child and the parent can write
  // freely afterwards.
  pid_t pid = ::fork();
  if (pid == 0) {
    // Writing past the limit raises a signal that ends the process by default. With it ignored the
    // write fails instead, and the service has to handle that.
    mw::files::ignore_file_size_signal();
    rlimit lim{first + 10, first + 10};  // room for the start of the next line only
    ::setrlimit(RLIMIT_FSIZE, &lim);
    file.custom_event("level_start", {{"level_index", "2"}});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  // The ten or so bytes that did fit must be gone again; otherwise event 3 would be joined to a
  // torn line.
  EXPECT_EQ(fs::file_size(path), first);
  file.custom_event("level_start", {{"level_index", "3"}});
  auto lines = read(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["params"]["level_index"], "3");
}

TEST_F(EventFile, AFileThatCannotBeWrittenDropsEventsQuietly) {
  mw::analytics::JsonlFileService file((dir / "missing" / "analytics.jsonl").string());
  file.custom_event("FB", {});
  // A second event checks that a failed first attempt leaves the service usable and still quiet.
  // The missing directory must not be created either.
  file.custom_event("FB", {});
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
