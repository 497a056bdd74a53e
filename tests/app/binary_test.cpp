// The real game binary's graphics quality: a new player's launch settles on the record's level,
// --quality N holds for the launch (through the main menu's activation and a --level run) and
// never reaches the save.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/game_binary.h"

namespace {

class QualityBinaryTest : public app_test::GameBinary {
 protected:
  // Runs the game headless for a few frames; the exit status.
  int launch(const std::string& args) {
    const std::string cmd = std::string("'") + MARROWIND_BINARY + "' --headless --frames 10 --data-dir '" +
                            saves().string() + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The last quality level the log names (-1: none).
  int last_logged_quality() {
    std::ifstream in(saves() / "marrowind.log");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::regex line("graphics quality ([0-5])");
    int last = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
      last = std::stoi((*it)[1]);
    return last;
  }
  bool saved_high_quality() { return save().value("isHighQuality", true); }
};

TEST_F(QualityBinaryTest, ANewPlayerStartsAtOneAndQualityHoldsForOneLaunchOnly) {
  ASSERT_EQ(launch("--scene UIScene"), 0);
  EXPECT_EQ(last_logged_quality(), 1);
  ASSERT_EQ(launch("--scene UIScene --quality 4"), 0);
  EXPECT_EQ(last_logged_quality(), 4) << "the main menu's activation kept the launch's level";
  EXPECT_FALSE(saved_high_quality());
  ASSERT_EQ(launch("--level 1 --quality 3"), 0);
  EXPECT_EQ(last_logged_quality(), 3);
  ASSERT_EQ(launch("--level 1"), 0);
  EXPECT_EQ(last_logged_quality(), 1) << "the record's choice is back";
  EXPECT_FALSE(saved_high_quality());
}

}  // namespace
