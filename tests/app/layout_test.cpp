// Every screen at every window shape a player brings (16:9, phones at 19.5:9 and 20:9, 4:3,
// ultra-wide 21:9): no two controls share a pixel and nothing reaches outside the window, as
// `print layout` reports it. A journey's script marks each screen with a "print shown NAME"
// line before its "print layout".
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_binary.h"
#include "platform/ui/ui_layout.h"

namespace app_test {
namespace {

struct Shape {
  const char* name;
  int w, h;
};
constexpr Shape kShapes[] = {{"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"20:9", 2400, 1080},
                             {"4:3", 800, 600},    {"21:9", 2520, 1080}};

// The screens the run printed, each with its layout lines; the faults of each, one per line.
std::map<std::string, std::vector<mw::LayoutEntry>> screens_of(const std::string& out) {
  std::map<std::string, std::vector<mw::LayoutEntry>> screens;
  std::string screen;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // A screen that did not open is kept apart: its name is then missing.
    if (line.rfind("shown ", 0) == 0) screen = line.substr(6, line.find(':') - 6) + (line.ends_with("true") ? "" : " (hidden)");
    else if (auto e = mw::parse_layout_line(line)) screens[screen].push_back(*e);
  }
  return screens;
}

class Layouts : public GameBinary {
 protected:
  // Plays the journey at each shape; every marked screen must have been laid out, and none
  // may have a fault.
  void check(const std::string& args, const std::string& script, const std::vector<std::string>& expected, int cash = -1) {
    for (const Shape& s : kShapes) {
      SetUp();  // a first launch at each shape
      const std::string data = designer_data(cash);
      const GameRun r = play(data, args + " --size " + std::to_string(s.w) + "x" + std::to_string(s.h), script);
      ASSERT_EQ(r.code, 0) << s.name << "\n" << r.out;
      const auto screens = screens_of(r.out);
      for (const std::string& name : expected) {
        auto it = screens.find(name);
        if (it == screens.end() || it->second.empty()) {
          ADD_FAILURE() << s.name << ": " << name << " was not shown";
          continue;
        }
        std::string faults;
        for (const std::string& f : mw::layout_faults(it->second, static_cast<float>(s.w), static_cast<float>(s.h)))
          faults += "  " + f + "\n";
        EXPECT_EQ(faults, "") << s.name << " " << s.w << "x" << s.h << ", " << name;
      }
    }
  }
};

// Shows the named screen (a tap, then a pause), marks it and prints its layout.
std::string visit(const std::string& marker, const std::string& taps = "") {
  std::string s;
  std::istringstream in(taps);
  for (std::string t; std::getline(in, t, ',');) s += "tap " + t + "\nwait 2\n";
  return s + "print shown " + marker + "\nprint layout\n";
}

TEST_F(Layouts, MainMenuItsScreensAndPopUps) {
  const std::string script = "wait 3\n" + visit("CONGRATS_POPUP") + visit("MAIN_MENU", "CONGRATS_POPUP/giveReward") +
                             visit("SETTING_MENU", "OnClick_Settings") + visit("controlCheckPanel", "controlCheckButton") +
                             "tap closeControlCheck\nwait 2\n" + visit("RateDialog", "ShowRateDialog") +
                             visit("UI2", "enjoyingGame") + "tap NeverShoRateUS\nwait 2\n" +
                             "tap SETTING_MENU/Panel/CloseSubMenu\nwait 2\n" +
                             visit("FREE_GOLD_POPUP", "MAIN_MENU/OnClick_AdForGold") +
                             "tap FREE_GOLD_POPUP/Panel/CloseSubMenu\nwait 2\n" +
                             visit("PRIVACY_POLICY", "OnClick_PrivacyPolicyGame") + "tap PRIVACY_POLICY/Panel/CloseSubMenu\nwait 2\n" +
                             "key tap Escape\nwait 2\n" + visit("exitMenu") + "tap KeepPlaying\nwait 2\n" +
                             visit("EnvironmentPanel", "OnClick_Career") + visit("LevelPanel", "\"Environment 1\"") +
                             "tap LevelPanel/ShowEnvironments\nwait 2\ntap ENVIORNMENT_SELECTION/OnClick_HandleBackMenu\nwait 2\n" +
                             visit("MODE_SELCT_MENU", "ShowMenu(MODE_SELCT_MENU)") +
                             visit("EnvironmentPopup", "SelectMode(3)/lockOverLay");
  check("", script,
        {"CONGRATS_POPUP", "MAIN_MENU", "SETTING_MENU", "controlCheckPanel", "RateDialog", "UI2", "FREE_GOLD_POPUP",
         "PRIVACY_POLICY", "exitMenu", "MODE_SELCT_MENU", "EnvironmentPanel", "EnvironmentPopup", "LevelPanel"});
}

// The garage with a car too dear for the cash, the customize screen and each of its shops.
TEST_F(Layouts, GarageCustomizeAndEveryShop) {
  std::string script = "wait 3\ntap CONGRATS_POPUP/giveReward\nwait 2\n" + visit("GARAGE_MENU", "OnClick_Garage") +
                       visit("OUT_OF_CASH", "OnClick_LoadNextCar,GARAGE_MENU/buyButton") +
                       "tap OUT_OF_CASH/Panel/CloseSubMenu\nwait 2\ntap GARAGE_MENU/BackToStartMenu\nwait 2\n" +
                       visit("CUSTOMIZE_MENU", "OnClick_Customize");
  std::vector<std::string> screens = {"GARAGE_MENU", "OUT_OF_CASH", "CUSTOMIZE_MENU"};
  for (const char* shop : {"wheels", "suspension", "camber", "speed", "paint", "brakes", "engineTorque", "headlightColor",
                           "wheelSmokeColor"}) {
    script += visit(std::string(shop) + "Store", std::string(shop) + "Button");
    screens.push_back(std::string(shop) + "Store");
  }
  check("", script, screens, 0);
}

// From the first launch to level 1 with the control kind chosen in the settings.
std::string to_level_one(int control_kind) {
  return "wait 3\ntap CONGRATS_POPUP/giveReward\nwait 2\ntap OnClick_Settings\nwait 2\ntap ChangeController(" +
         std::to_string(control_kind) + ")\nwait 2\ntap SETTING_MENU/Panel/CloseSubMenu\nwait 2\n"
         "tap OnClick_Career\nwait 2\ntap \"Environment 1\"\nwait 2\ntap \"Level 1\"\nwait 3s\n";
}

// The driving screen with each kind of on-screen controls, its pause panel, a lost run's
// results and its report.
TEST_F(Layouts, DrivingScreenPauseResultsAndReport) {
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE("control kind " + std::to_string(kind));
    std::string script = to_level_one(kind) + visit("HUD") + "key tap Escape\nwait 2\n" + visit("gamePauseMenu") +
                         "key tap Escape\nwait 2\n";
    if (kind == 0) {
      for (int i = 0; i < 3; ++i) script += "tap EngineStartButton\nwait 2\ntap EngineStartButton\nwait 2\n";
      script += "wait 1s\n" + visit("gameOverMenu") + visit("reportPanel", "reportButton") +
                visit("skipMenu", "closeReport,gameOverMenu/skipButton");
    }
    check("", script, kind == 0 ? std::vector<std::string>{"HUD", "gamePauseMenu", "gameOverMenu", "reportPanel", "skipMenu"}
                                : std::vector<std::string>{"HUD", "gamePauseMenu"},
          10000);  // enough to skip a level
  }
}

// Driving after the briefing, with each kind of on-screen controls: the mission line, the
// belt's reward message and the next first-run tip all show at once.
TEST_F(Layouts, DrivingScreenWithARewardAndATip) {
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE("control kind " + std::to_string(kind));
    check("", to_level_one(kind) + visit("warningStatus", "seatBeltBtn,briefingGo") + "print label firstRunTip\n",
          {"warningStatus"});
  }
}

// Won runs under the instructor: the results, the report, and after the second level the
// rate-us question over the results.
TEST_F(Layouts, WonResultsReportAndRateUs) {
  check("--autopilot",
        to_level_one(0) + "wait 45s\n" + visit("gameOverMenu") + visit("reportPanel", "reportButton") +
            "tap closeReport\nwait 2\ntap completeUiButtons/NextLevel\nwait 3s\ntap \"Environment 1\"\nwait 2\n"
            "tap \"Level 2\"\nwait 45s\n" + visit("RateUsUI"),
        {"gameOverMenu", "reportPanel", "RateUsUI"});
}

}  // namespace
}  // namespace app_test
