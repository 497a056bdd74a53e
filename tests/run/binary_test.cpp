// The real game binary started on a level, headless, driven by a script: a won run on the
// straight level and a run failed by three mistakes, with what reached the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "state/nrbf/codec.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int code = -1;
  std::string out;
};

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("run-binary-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  GameRun play(const std::string& args, const std::string& script) {
    const std::string script_file = (dir / "steps.txt").string(), out = (dir / "out.txt").string();
    std::ofstream(script_file) << script;
    std::string cmd = std::string("'") + MARROWIND_PATH + "' --headless --data-dir '" + (dir / "data").string() + "' " + args +
                      " --script '" + script_file + "' >'" + out + "' 2>&1";
    int status = std::system(cmd.c_str());
    GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }
  // The pause panel asks for an interstitial; with the test network filling it (a slow build
  // gives it time to load) the advert would take the taps meant for the panel. A copy of the
  // game's data whose test network fills nothing.
  std::string data_without_adverts() {
    const fs::path designer = dir / "designer";
    fs::copy(fs::path(MARROWIND_SOURCE_DIR) / "data", designer, fs::copy_options::recursive);
    std::ifstream in(designer / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(designer / "settings.json") << std::regex_replace(text, std::regex("\"fill\": true"), "\"fill\": false");
    return designer.string();
  }
  PlayerDataSerializeable save() {
    std::ifstream in(dir / "data" / "GameState.Gd", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto d = nrbf::decode_player(bytes);
    EXPECT_TRUE(d.ok());
    return d.ok() ? d.value() : PlayerDataSerializeable{};
  }
  static bool has(const GameRun& r, const std::string& line) { return r.out.find(line) != std::string::npos; }

  fs::path dir;
};

TEST_F(BinaryTest, DrivingTheStraightLevelToItsFinishWinsAndPays) {
  auto r = play("--level 3",
                "wait 10\n"
                "tap seatBeltBtn\n"
                "wait 2\n"
                "print label warningStatus\n"
                "key down Up\n"
                "wait 18s\n"
                "key up Up\n"
                "key down Space\n"
                "wait 3s\n"
                "print shown gameOverMenu/winImage\n"
                "print label gameOverMenu/goldReward\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(has(r, "label warningStatus: SEATBELT ON \n+30 XP")) << r.out;
  EXPECT_TRUE(has(r, "shown gameOverMenu/winImage: true")) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("label gameOverMenu/goldReward: ([0-9]+)"))) << r.out;
  const int reward = std::stoi(m[1]);
  EXPECT_GE(reward, 800);
  EXPECT_LT(reward, 1000);
  auto rec = save();
  EXPECT_EQ(rec.currentSelectLevel, 1);  // level 3 is past the career's progress: nothing moves
  EXPECT_EQ(rec.LastUnlockedLevel, 1);
  EXPECT_EQ(rec.CurrentEnvironment, 1);
  EXPECT_GE(rec.xpoints, 30);  // the seat belt's reward; a speeding fine larger than the balance is let go
}

// The first lesson driven by the rules, by the instructor working the player's controls: belt,
// blinker, a stop in the zone before the line, the right turn, the finish.
TEST_F(BinaryTest, TheFirstLessonDrivenByTheRulesUnlocksTheSecond) {
  auto r = play("--level 1 --autopilot", "wait 45s\nprint shown gameOverMenu/winImage\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(has(r, "shown gameOverMenu/winImage: true")) << r.out;
  auto rec = save();
  EXPECT_EQ(rec.LastUnlockedLevel, 2);
  EXPECT_EQ(rec.currentSelectLevel, 2);
  EXPECT_EQ(rec.xpoints, 130);  // belt 30, stop 50, blinker 50, and no fine (the light is left
                                // on yellow after the stop)
}

// A stuck player asks the pause panel for the instructor: the level restarts with it driving,
// and the won run it drives pays nothing, unlocks nothing and hands back its XP.
TEST_F(BinaryTest, TheInstructorsRunFromThePausePanelEarnsNothing) {
  auto r = play("--level 1 --data '" + data_without_adverts() + "'",
                "wait 10\ntap PauseGame\nwait 2\ntap gamePauseMenu/WatchInstructor\nwait 45s\n"
                "print shown gameOverMenu/winImage\nprint label gameOverMenu/goldReward\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(has(r, "shown gameOverMenu/winImage: true")) << r.out;
  EXPECT_TRUE(has(r, "label gameOverMenu/goldReward: The instructor drove this run: no reward.")) << r.out;
  auto rec = save();
  EXPECT_EQ(rec.LastUnlockedLevel, 1);
  EXPECT_EQ(rec.xpoints, 0);
  EXPECT_EQ(rec.PlayerCash, 100);  // a new player's cash, untouched
}

// Left before its results (pause, then retry), the instructor's run still earns nothing.
TEST_F(BinaryTest, TheInstructorsRunLeftEarlyEarnsNothingEither) {
  auto r = play("--level 1 --data '" + data_without_adverts() + "'",
                "wait 10\ntap PauseGame\nwait 2\ntap gamePauseMenu/WatchInstructor\nwait 10s\n"
                "tap PauseGame\nwait 2\ntap gamePauseMenu/Retry\nwait 30\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(save().xpoints, 0) << r.out;
}

// Free roam has no route to drive: its pause panel does not offer the instructor, the careers' do.
TEST_F(BinaryTest, TheInstructorIsOfferedInTheCareersOnly) {
  for (const char* mode : {"FREE", "LEVEL", "MOUNTAIN_LEVELS"}) {
    SCOPED_TRACE(mode);
    auto r = play(std::string("--level 1 --mode ") + mode,
                  "wait 10\ntap PauseGame\nwait 2\nprint shown gamePauseMenu/WatchInstructor\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const bool offered = std::string(mode) != "FREE";
    EXPECT_TRUE(has(r, std::string("shown gamePauseMenu/WatchInstructor: ") + (offered ? "true" : "false"))) << r.out;
  }
}

TEST_F(BinaryTest, ThreeEngineStartsWithoutTheBeltFailTheRun) {
  std::string steps = "wait 10\n";
  for (int i = 0; i < 3; ++i) steps += "tap EngineStartButton\nwait 2\ntap EngineStartButton\nwait 2\n";
  steps += "wait 1s\nprint shown gameOverMenu\nprint label gameOverMenu/reasonToFail\nprint label gameOverMenu/goldReward\n";
  auto r = play("--level 1 --mode LEVEL", steps);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(has(r, "shown gameOverMenu: true")) << r.out;
  EXPECT_TRUE(has(r, "label gameOverMenu/reasonToFail: TOO MANY MISTAKES!")) << r.out;
  EXPECT_TRUE(has(r, "label gameOverMenu/goldReward: 0")) << r.out;
}

TEST_F(BinaryTest, ALevelOrModeOutsideTheGameIsRefusedWithTheUsage) {
  for (const char* args : {"--level 17", "--level 0", "--level 2 --mode CAREER", "--mode FREE"}) {
    auto r = play(args, "wait 1\n");
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(has(r, "usage: marrowind")) << args;
  }
}

}  // namespace
