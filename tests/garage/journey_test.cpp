// The garage through the real binary under --headless: browsing, buying a vehicle and its
// upgrades with cash, and a restart that shows all of it again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Starts the built program as a child process, feeds it a script of taps and prints, and looks for
// the expected lines in its output. Each test has its own temporary directory for the script, the
// saves and, where wanted, an edited copy of the designer data. designer_data() prepares that copy
// through edit(), run() executes a script, and has() searches the result. Runs within one test
// share the saves directory, which is what makes a second run a restart.
class GarageJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time apart. Anything left under
    // the same name is cleared first, so the program starts without old saves.
    dir = fs::temp_directory_path() /
          ("mw-garage-journey-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The game's designer data with a first record that starts with `cash`; with `off_road` the
  // menu scene carries the off-road garage (its two templates in place of the garage's).
  std::string designer_data(int cash, bool off_road = false) {
    // Works on a copy, so the source tree stays unchanged. Call it once per test: copying onto
    // files that already exist is an error with these options.
    const fs::path data = dir / "designer";
    fs::copy(fs::path(MARROWIND_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    edit(data / "player.json", "\"PlayerCash\": [0-9]+", "\"PlayerCash\": " + std::to_string(cash));
    if (off_road) {
      // The braces are escaped because the pattern is a regular expression; the replacement is
      // plain text and needs none of that.
      edit(data / "scenes/UIScene.json", "\\{\"template\": \"GarageStage\"\\}", "{\"template\": \"OffRoadStage\"}");
      edit(data / "scenes/UIScene.json", "\\{\"template\": \"GarageMenu\"\\}", "{\"template\": \"OffRoadGarageMenu\"}");
    }
    return data.string();
  }
  // Replaces the first match only. The assertion fails when the pattern is missing, and also when
  // the file already holds the new value, because either way the text is unchanged. The function
  // returns void since ASSERT_NE requires it.
  static void edit(const fs::path& file, const std::string& pattern, const std::string& with) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = std::regex_replace(text.str(), std::regex(pattern), with, std::regex_constants::format_first_only);
    ASSERT_NE(s, text.str()) << file << ": " << pattern;
    // The temporary stream is closed at the end of this statement, so a second edit of the same
    // file, as for UIScene.json, reads the complete text.
    std::ofstream(file) << s;
  }
  // Returns everything the program printed and stores its exit code in `rc`. The saves path is the
  // same on every call, so a later run finds what an earlier one saved; without `data` the program
  // uses its own default data directory.
  std::string run(const std::string& script_text, int* rc, const std::string& data = {}) {
    const std::string script = (dir / "s.txt").string();
    std::ofstream(script) << script_text;
    // The dummy audio driver lets SDL run without a sound device, and the fixed seed keeps runs
    // repeatable.
    std::string cmd = std::string("env SDL_AUDIODRIVER=dummy ") + MARROWIND_BINARY + " --headless --seed 7 --data-dir " +
                      (dir / "saves").string() + " --script " + script;
    if (!data.empty()) cmd += " --data " + data;
    // Error output joins the normal output, so a failing test prints the program's messages too.
    cmd += " 2>&1";
    std::string out;
    // Lines longer than the buffer arrive in pieces and are joined again by appending. If the
    // program can't be started, `rc` keeps the caller's value, which each test sets to -1 at
    // first.
    if (FILE* p = popen(cmd.c_str(), "r")) {
      std::array<char, 512> buf{};
      while (fgets(buf.data(), buf.size(), p)) out += buf.data();
      // Waits for the program to end. One killed by a signal has no exit code and is reported as
      // -1, so a crash can't pass for success.
      int st = pclose(p);
      *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return out;
  }
  // The added newline ties the match to the end of a line: "label buyPrice: 6800" is not satisfied
  // by a printed 68000. The start is not tied, and the position in the output is not checked.
  static bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

  fs::path dir;
};

// On a first start the congratulations pop-up is dealt with before the garage button is tapped.
// The restart below leaves that tap out.
constexpr const char* kToGarage = "wait 3\ntap CONGRATS_POPUP/giveReward\nwait 2\ntap OnClick_Garage\nwait 2\n";

TEST_F(GarageJourney, BrowsingShowsEachVehicleAndALowBalanceOpensTheOutOfCashPopup) {
  int rc = -1;
  // Uses the default designer data, so the expected names and numbers depend on it: a balance of
  // 150 against a price of 6800 for the second vehicle forces the refusal.
  std::string out = run(std::string(kToGarage) +
                            "print label vehicleSpeedText\nprint label vehicleDriveTypeText\nprint shown selectButton\n"
                            "print label GARAGE_MENU/header/cashText\nprint label GARAGE_MENU/header/vehicleName\n"
                            "tap OnClick_LoadNextCar\nwait 2\nprint label vehicleSpeedText\nprint shown carLock\n"
                            "print label GARAGE_MENU/header/vehicleName\n"
                            "print label buyPrice\ntap GARAGE_MENU/buyButton\nwait 2\nprint shown OUT_OF_CASH\n"
                            "print shown carLock\n"
                            // customize names the vehicle driven, not the one last browsed
                            "tap OUT_OF_CASH/Panel/CloseSubMenu\nwait 2\ntap GARAGE_MENU/BackToStartMenu\nwait 2\n"
                            "tap OnClick_Customize\nwait 2\nprint label CUSTOMIZE_MENU/header/vehicleName\n"
                            "print label CUSTOMIZE_MENU/header/cashText\n",
                        &rc);
  EXPECT_EQ(rc, 0) << out;
  // The header's labels are the ones laid out in the top bar, kept up to date.
  for (const char* line : {"label GARAGE_MENU/header/cashText: 150", "label GARAGE_MENU/header/vehicleName: Pickup",
                           "label GARAGE_MENU/header/vehicleName: Hatchback", "label CUSTOMIZE_MENU/header/vehicleName: Pickup",
                           "label CUSTOMIZE_MENU/header/cashText: 150"})
    EXPECT_TRUE(has(out, line)) << line << "\n" << out;
  EXPECT_TRUE(has(out, "label vehicleSpeedText: 150")) << out;
  EXPECT_TRUE(has(out, "label vehicleDriveTypeText: AWD")) << out;
  EXPECT_TRUE(has(out, "shown selectButton: true")) << out;
  // The first vehicle reads 150 and the second 160, so finding both shows that the label was
  // rewritten on browsing.
  EXPECT_TRUE(has(out, "label vehicleSpeedText: 160")) << out;
  EXPECT_TRUE(has(out, "label buyPrice: 6800")) << out;
  EXPECT_TRUE(has(out, "shown OUT_OF_CASH: true")) << out;
  EXPECT_TRUE(has(out, "shown carLock: true")) << out;
}

TEST_F(GarageJourney, WhatIsBoughtIsKeptAcrossARestart) {
  // Enough cash for the vehicle, the engine step, the wheels and the camber setting together. The
  // same data path is given to the restart, so only the saves can differ.
  const std::string data = designer_data(50000);
  int rc = -1;
  std::string out = run(std::string(kToGarage) +
                            // the second vehicle: bought and chosen
                            "tap OnClick_LoadNextCar\nwait 2\ntap GARAGE_MENU/buyButton\nwait 2\nprint shown carLock\n"
                            "tap selectButton\nwait 2\nprint shown MAIN_MENU\n"
                            // one engine step and the second wheel set
                            "tap OnClick_Customize\nwait 2\ntap engineTorqueButton\nwait 2\nprint label engineTorqueStore/levelText\n"
                            "tap engineTorqueStore/upgradeButton\nwait 2\nprint label engineTorqueStore/levelText\n"
                            "tap wheelsButton\nwait 2\ntap OnClick_NextWheel\nwait 2\nprint shown wheelsStore/buyButton\n"
                            "tap wheelsStore/buyButton\nwait 2\ntap wheelsStore/selectButton\nwait 2\n"
                            "print shown wheelsStore/selectedButton\n"
                            // a new camber setting is paid for; moving back to it again offers nothing
                            "tap camberButton\nwait 2\nprint shown camberStore/unlockWithCoins\n"
                            "drag camberStore/frontCamber 120 0\nwait 30\nprint shown camberStore/unlockWithCoins\n"
                            "print label playerCashText\ntap camberStore/unlockWithCoins\nwait 2\n"
                            "print shown camberStore/unlockWithCoins\nprint label playerCashText\n",
                        &rc, data);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_TRUE(has(out, "shown carLock: false")) << out;
  EXPECT_TRUE(has(out, "shown MAIN_MENU: true")) << out;
  EXPECT_TRUE(has(out, "label engineTorqueStore/levelText: 1 / 8")) << out;
  EXPECT_TRUE(has(out, "label engineTorqueStore/levelText: 2 / 8")) << out;
  EXPECT_TRUE(has(out, "shown wheelsStore/buyButton: true")) << out;
  EXPECT_TRUE(has(out, "shown wheelsStore/selectedButton: true")) << out;
  // The same control is printed three times and must read false, true, false: nothing to pay at
  // first, an offer after the drag, none once paid. A plain has() would ignore the order, so the
  // positions are compared, and the last false is searched for from the offer onwards.
  const auto first = out.find("shown camberStore/unlockWithCoins: false");
  const auto offered = out.find("shown camberStore/unlockWithCoins: true");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(offered, std::string::npos) << out;
  EXPECT_LT(first, offered);
  EXPECT_NE(out.find("shown camberStore/unlockWithCoins: false", offered), std::string::npos) << "paid: " << out;

  // A restart opens on the same choices.
  out = run("wait 3\ntap OnClick_Garage\nwait 2\nprint label vehicleEngineTorqueText\nprint shown selectButton\n"
            "tap OnClick_CustomizeWheels\nwait 2\nprint shown wheelsStore/selectedButton\n"
            "tap engineTorqueButton\nwait 2\nprint label engineTorqueStore/levelText\n",
            &rc, data);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_TRUE(has(out, "shown selectButton: true")) << out;
  EXPECT_TRUE(has(out, "shown wheelsStore/selectedButton: true")) << out;
  EXPECT_TRUE(has(out, "label engineTorqueStore/levelText: 2 / 8")) << out;
  // Makes sure the label was printed at all; otherwise the check below, that 350 is absent, would
  // pass on missing output.
  EXPECT_TRUE(out.find("label vehicleEngineTorqueText: ") != std::string::npos) << out;
  EXPECT_FALSE(has(out, "label vehicleEngineTorqueText: 350")) << "the second vehicle, one step stronger: " << out;
}

// The menu scene with the off-road garage: numbers shown from 1, browsing chooses, the cash unlock.
TEST_F(GarageJourney, TheOffRoadGarageBrowsesAndUnlocksForCash) {
  const std::string data = designer_data(20000, true);
  int rc = -1;
  // Browsing taps are followed by the longer wait, because the off-road garage ignores presses for
  // a moment after each step. Buying has no such pause in the script.
  std::string out = run(std::string(kToGarage) +
                            "print shown car1\nprint shown BuyButton\ntap loadNextCar\nwait 30\nprint shown car2\n"
                            "print shown car1\nprint shown BuyButton\nprint label BuyPrice\ntap BuyButton\nwait 2\n"
                            "print shown BuyButton\nprint label playerCashText\ntap loadPreviousCar\nwait 30\n"
                            "tap loadPreviousCar\nwait 30\nprint shown car6\n",
                        &rc, data);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_TRUE(has(out, "shown car1: true")) << out;
  EXPECT_TRUE(has(out, "shown car2: true")) << out;
  EXPECT_TRUE(has(out, "shown car1: false")) << out;
  EXPECT_TRUE(has(out, "shown BuyButton: true")) << out;
  EXPECT_TRUE(has(out, "label BuyPrice: 6800")) << out;
  EXPECT_TRUE(has(out, "shown BuyButton: false")) << out;
  // 20000 less 6800 is 13200; the other 50 is gained earlier in the run, so this figure depends on
  // the starting cash, the price and that gain.
  EXPECT_TRUE(has(out, "label playerCashText: 13250")) << out;
  EXPECT_TRUE(has(out, "shown car6: true")) << out;  // two back from the second: the last of six
}

}  // namespace
