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
    if (line.rfind("shown ", 0) == 0) screen = line.substr(6, line.find(':') - 6);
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
          ADD_FAILURE() << s.name << ": " << name << " printed no layout";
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

}  // namespace
}  // namespace app_test
