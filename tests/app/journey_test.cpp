// A player's journeys through the real game, from a first launch on an empty data directory,
// through the menus into runs and back, with what reached the save file.
#include <initializer_list>
#include <regex>

#include "app/game_binary.h"

namespace {

using app_test::GameBinary;
using app_test::GameRun;

// The first launch greets the player with a gift; the gift taken, the main menu is free and
// shows the cash the player starts with.
constexpr const char* kFirstLaunch =
    "wait 3\nprint shown MAIN_MENU\nprint shown CONGRATS_POPUP\ntap CONGRATS_POPUP/giveReward\nwait 2\n"
    "print label playerCashText\n";
// From the main menu into the first career's first environment and its level list.
constexpr const char* kToLevelList = "tap OnClick_Career\nwait 2\ntap \"Environment 1\"\nwait 2\n";

// Every line printed, each in full.
void expect_lines(const GameRun& r, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_TRUE(r.has(line)) << "no \"" << line << "\" in\n" << r.out;
}

// Three mistakes: the engine stopped and started again without the belt, three times.
std::string three_unbelted_starts() {
  std::string steps = "wait 10\n";
  for (int i = 0; i < 3; ++i) steps += "tap EngineStartButton\nwait 2\ntap EngineStartButton\nwait 2\n";
  return steps;
}

// The number a line of the output ends with ("label NAME: 924"), or -1.
int number_after(const GameRun& r, const std::string& prefix) {
  std::smatch m;
  if (!std::regex_search(r.out, m, std::regex(prefix + "(-?[0-9]+)\n"))) return -1;
  return std::stoi(m[1]);
}

// What the driving scene's car carries, as its customization logged it once the run began.
std::string car_in_the_run(const GameRun& r) {
  const auto run = r.out.rfind("loading Alaska");
  if (run == std::string::npos) return {};
  const auto at = r.out.find("customized ", run);
  return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
}

TEST_F(GameBinary, TheFirstLessonUnderTheInstructorUnlocksAndSelectsTheSecond) {
  const GameRun r = play(designer_data(), "--autopilot",
                         std::string(kFirstLaunch) + kToLevelList +
                             "tap \"Level 1\"\nwait 45s\n"
                             "print shown gameOverMenu/winImage\nprint label gameOverMenu/goldReward\n"
                             "tap completeUiButtons/NextLevel\nwait 3s\nprint shown ENVIORNMENT_SELECTION\n"
                             "tap \"Environment 1\"\nwait 2\n"
                             "print shown \"Level 1/currentImage\"\nprint shown \"Level 2/currentImage\"\n"
                             "print shown \"Level 2/lockImage\"\nprint shown \"Level 3/freeLockedImage\"\n");
  ASSERT_EQ(r.code, 0) << r.out;
  expect_lines(r, {"shown MAIN_MENU: true", "shown CONGRATS_POPUP: true", "shown gameOverMenu/winImage: true"});
  // The next-level button leads back to the environments; the list shows level 2 unlocked and
  // current, level 3 next.
  expect_lines(r, {"shown ENVIORNMENT_SELECTION: true", "shown Level 1/currentImage: false",
                   "shown Level 2/currentImage: true", "shown Level 2/lockImage: false",
                   "shown Level 3/freeLockedImage: true"});
  const int reward = number_after(r, "label gameOverMenu/goldReward: ");
  EXPECT_GE(reward, 800);
  EXPECT_LT(reward, 1000);

  const auto s = save();
  EXPECT_EQ(s["LastUnlockedLevel"], 2);
  EXPECT_EQ(s["currentSelectLevel"], 2);
  EXPECT_EQ(s["CurrentEnvironment"], 1);
  EXPECT_EQ(s["xpoints"], 130);  // belt, stop and blinker (the light is on yellow after the stop), no fine
  EXPECT_EQ(s["PlayerCash"], number_after(r, "label playerCashText: ") + reward);
}

// The free-cash advert from the main menu, headless as a player meets it: the video loads,
// counts down to its reward and is closed with its X; the 100 it pays reach the save.
TEST_F(GameBinary, TheFreeCashAdvertPaysAHundredIntoTheSave) {
  const std::string data = designer_data();
  fill_rewarded_videos(data);
  const GameRun r = play(data, "",
                         std::string(kFirstLaunch) +
                             "wait 2s\ntap MAIN_MENU/OnClick_AdForGold\nwait 2\ntap FREE_GOLD_POPUP/ShowRewardedAdd\nwait 2\n"
                             "print ad\nwait 5s\nprint ad\ntap adClose\nwait 2\nprint ad\nprint label MAIN_MENU/playerCashText\n");
  ASSERT_EQ(r.code, 0) << r.out;
  expect_lines(r, {"ad: Rewarded video, reward in 5 s", "ad: Rewarded video, reward earned", "ad: none"});
  const int before = number_after(r, "label playerCashText: ");
  ASSERT_GT(before, 0) << r.out;
  EXPECT_EQ(number_after(r, "label MAIN_MENU/playerCashText: "), before + 100) << r.out;
  EXPECT_EQ(save()["PlayerCash"], before + 100);
}

TEST_F(GameBinary, WhatTheGarageSellsIsWhatTheNextRunDrives) {
  const GameRun r = play(designer_data(20000), "",
                         std::string(kFirstLaunch) +
                             // the second vehicle, bought and chosen
                             "tap OnClick_Garage\nwait 2\ntap OnClick_LoadNextCar\nwait 2\ntap GARAGE_MENU/buyButton\nwait 2\n"
                             "tap selectButton\nwait 2\n"
                             // its second wheel set, and a new paint
                             "tap OnClick_Customize\nwait 2\ntap wheelsButton\nwait 2\ntap OnClick_NextWheel\nwait 2\n"
                             "tap wheelsStore/buyButton\nwait 2\ntap wheelsStore/selectButton\nwait 2\n"
                             "tap paintButton\nwait 2\ntap paintStore/colorPicker\nwait 2\ntap paintStore/buyButton\nwait 2\n"
                             "print shown paintStore/selectedButton\n"
                             // then a run
                             "tap CUSTOMIZE_MENU/BackToStartMenu\nwait 2\n" +
                             kToLevelList + "tap \"Level 1\"\nwait 3s\nprint shown HUD\n");
  ASSERT_EQ(r.code, 0) << r.out;
  expect_lines(r, {"shown paintStore/selectedButton: true", "shown HUD: true"});
  const int cash = number_after(r, "label playerCashText: ");

  const auto s = save();
  ASSERT_EQ(s["CurrentSelectedVehicle"], 1);
  const auto& car = s["CarsList"][1];
  EXPECT_EQ(car["isLocked"], false);
  EXPECT_EQ(car["currentlySelectedWheel"], 1);
  EXPECT_EQ(car["wheels"][1]["isLocked"], false);
  const std::string paint = car["bodyColor"];
  EXPECT_NE(paint, s["CarsList"][0]["bodyColor"].get<std::string>());  // not the first record's red
  const int paint_fee = 100;
  EXPECT_EQ(s["PlayerCash"], cash - car["UnlockPrice"].get<int>() - car["wheels"][1]["UnlockPrice"].get<int>() - paint_fee);
  // The run's car: the bought vehicle on the bought wheels in the bought paint.
  EXPECT_EQ(car_in_the_run(r).rfind("customized Hatchback: wheels Sport, body " + paint + ",", 0), 0) << r.out;
}

TEST_F(GameBinary, AFailedLevelSkippedForCashMakesTheNextOneCurrent) {
  const GameRun r = play(designer_data(5000), "",
                         std::string(kFirstLaunch) + kToLevelList + "tap \"Level 1\"\n" + three_unbelted_starts() +
                             "wait 1s\nprint shown gameOverMenu/loseImage\nprint label gameOverMenu/reasonToFail\n"
                             "print shown gameOverMenu/skipButton\ntap gameOverMenu/skipButton\nwait 2\n"
                             "tap skipMenu/skipLevelYesClick\nwait 3s\nprint shown ENVIORNMENT_SELECTION\n"
                             "tap \"Environment 1\"\nwait 2\nprint shown \"Level 2/currentImage\"\n"
                             "tap \"Level 2\"\nwait 3s\nprint shown Level1\nprint shown Level2\n");
  ASSERT_EQ(r.code, 0) << r.out;
  expect_lines(r, {"shown gameOverMenu/loseImage: true", "label gameOverMenu/reasonToFail: TOO MANY MISTAKES!",
                   "shown gameOverMenu/skipButton: true", "shown ENVIORNMENT_SELECTION: true",
                   "shown Level 2/currentImage: true"});
  // The level list started the second level's run.
  expect_lines(r, {"shown Level1: false", "shown Level2: true"});

  const auto s = save();
  EXPECT_EQ(s["PlayerCash"], number_after(r, "label playerCashText: ") - 4000);  // the skip's price
  EXPECT_EQ(s["LastUnlockedLevel"], 2);
  EXPECT_EQ(s["currentSelectLevel"], 2);
}

// A lost run is over: the car is not braked or frozen, and with the throttle held it drives on
// down the straight level past its finish, 18 seconds down the road, which wins nothing.
TEST_F(GameBinary, ALostRunStaysLostWhenItsCarDrivesOnOverTheFinish) {
  const std::string steps = three_unbelted_starts() +
                            "wait 10\nkey down Up\nwait 5s\nprint label SpeedPanel/Speed\nwait 20s\nkey up Up\n"
                            "print shown gameOverMenu/winImage\nprint shown gameOverMenu/loseImage\n";
  const GameRun r = play(designer_data(), "--level 3", steps);
  ASSERT_EQ(r.code, 0) << r.out;
  std::smatch speed;
  ASSERT_TRUE(std::regex_search(r.out, speed, std::regex("label SpeedPanel/Speed: ([0-9]+) KM/H"))) << r.out;
  EXPECT_GT(std::stoi(speed[1]), 0) << "the lost car is not held\n" << r.out;
  expect_lines(r, {"shown gameOverMenu/winImage: false", "shown gameOverMenu/loseImage: true"});
  const auto s = save();
  EXPECT_EQ(s["currentSelectLevel"], 1);
  EXPECT_EQ(s["LastUnlockedLevel"], 1);
  EXPECT_EQ(s["PlayerCash"], 100);
}

}  // namespace

// The first lesson with the keys alone: B fastens the belt, Escape and the pad's Start pause
// and resume, Tab and the D-pad move the focus ring over the dashboard, and the right blinker
// from E is judged as a tap on the dashboard's button is: the same drive with the blinker tapped
// instead prints the same messages.
TEST_F(GameBinary, TheFirstLessonDrivenByKeysIsJudgedAsTheSameDriveByTaps) {
  const std::string data = designer_data();
  auto drive = [&](const char* blinker) {
    std::filesystem::remove_all(saves());  // each drive a first launch
    std::string steps = "wait 10\nkey tap B\nwait 2\nprint label warningStatus\n";
    steps += "key tap Escape\nwait 2\nprint shown gamePauseMenu\nkey tap Escape\nwait 2\nprint shown gamePauseMenu\n";
    steps += "pad tap Start\nwait 2\nprint shown gamePauseMenu\npad tap Start\nwait 2\nprint shown gamePauseMenu\n";
    // Tab brings the focus ring onto the briefing's GO (the card is still up), the D-pad moves
    // it over to the dashboard, driving takes it away and closes the card.
    steps += "key tap Tab\nwait 2\nprint focus\npad tap DPadRight\nwait 2\nprint focus\n";
    // Up held, then pulsed to keep about 37 km/h up the straight, the blinker well before the
    // check in front of the turn.
    steps += "key down Up\nwait 3.5s\nkey up Up\n";
    for (int i = 0; i < 13; ++i) {
      if (i == 3) steps += std::string(blinker) + "\n";
      steps += "key down Up\nwait 0.45s\nkey up Up\nwait 1.55s\nprint label warningStatus\n";
    }
    return play(data, "--level 1", steps);
  };
  const GameRun keys = drive("key tap E"), taps = drive("tap RightIndicatorButton");
  ASSERT_EQ(keys.code, 0) << keys.out;
  ASSERT_EQ(taps.code, 0) << taps.out;
  // What the script printed of the pause panel and of the message line, in order.
  auto printed = [](const GameRun& r, const char* pattern) {
    const std::regex line(pattern);
    std::string out;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it) out += it->str() + "|";
    return out;
  };
  EXPECT_EQ(printed(keys, "shown gamePauseMenu: [a-z]+"),
            "shown gamePauseMenu: true|shown gamePauseMenu: false|shown gamePauseMenu: true|shown gamePauseMenu: false|");
  EXPECT_EQ(printed(keys, "focus: [A-Za-z]*"), "focus: briefingGo|focus: GearButton|");
  auto messages = [&](const GameRun& r) { return printed(r, "label warningStatus: [^\n]*\n[^\n]*"); };
  EXPECT_EQ(messages(keys).rfind("label warningStatus: SEATBELT ON \n+30 XP|", 0), 0u) << messages(keys);
  // The drive goes straight on where the lesson turns: no blinker verdict either way (the
  // instructor's `keys` style takes the turn with E and earns the reward).
  EXPECT_EQ(messages(keys).find("BLINKER"), std::string::npos) << messages(keys);
  EXPECT_EQ(messages(keys), messages(taps));
}

// A newcomer's first career level, from the menus: the briefing holds the clock, the tips name
// the controls of the kind in use (after the mouse in the menus, touch), GO starts the run, and
// the route's turn is announced before it comes.
TEST_F(GameBinary, ANewcomersFirstLevelOpensOnTheBriefingAndGuidesTheWay) {
  std::string steps = std::string(kFirstLaunch) + kToLevelList + "tap \"Level 1\"\nwait 10\n";
  steps += "print shown missionInfoMenu\nprint label firstRunTip\nprint label timerLabel\nwait 5s\nprint label timerLabel\n";
  steps += "key tap B\nwait 2\nprint label firstRunTip\ntap briefingGo\nwait 2\n";
  steps += "print shown missionInfoMenu\nwait 1.5s\nprint label timerLabel\nkey down Up\nwait 3.5s\nkey up Up\n";
  for (int i = 0; i < 4; ++i) steps += "key down Up\nwait 0.45s\nkey up Up\nwait 1.55s\n";
  steps += "print label turnSign\n";
  const GameRun r = play(designer_data(), "", steps);
  ASSERT_EQ(r.code, 0) << r.out;
  expect_lines(r, {"shown missionInfoMenu: true", "label firstRunTip: Fasten the seat belt: tap the BELT button",
                   "label firstRunTip: Drive off: hold the pedal at the right", "shown missionInfoMenu: false"});
  // The clock stood still under the card and runs once it closed.
  const std::regex clock("label timerLabel: ([0-9 :]+)");
  std::vector<std::string> shown;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), clock), end; it != end; ++it) shown.push_back((*it)[1]);
  ASSERT_EQ(shown.size(), 3u) << r.out;
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_TRUE(std::regex_search(r.out, std::regex("label turnSign: turn right in [0-9]+ m"))) << r.out;
}
