// The front end through the real binary under --headless: the same journeys a player makes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string run(const std::string& script_text, int* rc) {
  // A fresh data directory each run: a first start of the game.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mw-menus-journey-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "s.txt").string();
  std::ofstream(script) << script_text;
  const std::string cmd = std::string("env SDL_AUDIODRIVER=dummy ") + MARROWIND_BINARY + " --headless --seed 7 --data-dir " +
                          (dir / "data").string() + " --script " + script + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    int st = pclose(p);
    *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::filesystem::remove_all(dir);
  return out;
}

bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

// A first start greets the player; career, the first environment and level 1 start the run.
TEST(MenuJourney, CareerEnvironmentOneLevelOneStartsTheFirstLevel) {
  int rc = -1;
  std::string out = run(
      "wait 3\n"
      "print shown MAIN_MENU\nprint label XPText\nprint label playerRankText\n"
      "tap CONGRATS_POPUP/giveReward\nwait 2\n"
      "tap OnClick_Career\nwait 2\ntap \"Environment 1\"\nwait 2\n"
      "print label \"Level 1/levelNoText\"\nprint shown \"Level 3/lockImage\"\n"
      "tap \"Level 1\"\nwait 3s\nprint shown MAIN_MENU\n",
      &rc);
  // The last step finds the menu gone: the driving scene has replaced it.
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("no object named \"MAIN_MENU\" in scene \"Alaska\""), std::string::npos) << out;
  EXPECT_TRUE(has(out, "shown MAIN_MENU: true")) << out;
  EXPECT_TRUE(has(out, "label XPText: 0")) << out;
  EXPECT_TRUE(has(out, "label playerRankText: 1")) << out;
  EXPECT_TRUE(has(out, "label Level 1/levelNoText: Level 1")) << out;
  EXPECT_TRUE(has(out, "shown Level 3/lockImage: true")) << out;
}

// Escape walks the stack back to the exit screen; there, Escape ends the game.
TEST(MenuJourney, EscapeWalksBackToTheExitScreenAndQuits) {
  int rc = -1;
  std::string out = run(
      "wait 3\ntap CONGRATS_POPUP/giveReward\nwait 2\n"
      "tap OnClick_Garage\nwait 2\nkey tap Escape\nwait 2\nprint shown MAIN_MENU\n"
      "key tap Escape\nwait 2\nprint shown exitMenu\nkey tap Escape\nwait 2\nprint label never-reached\n",
      &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("never-reached"), std::string::npos) << "the second Escape ends the game\n" << out;
  EXPECT_TRUE(has(out, "shown MAIN_MENU: true")) << out;
  EXPECT_TRUE(has(out, "shown exitMenu: true")) << out;
}

}  // namespace
