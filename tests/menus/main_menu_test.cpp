// The main menu: the stack and back rules, the activation with the entry flags, the action
// table, play and the free-cash reward.
#include "menu_fixture.h"

#include "platform/audio/audio.h"
#include "platform/core/share.h"
#include "platform/vehicle/vehicle.h"
#include "state/Career.h"
#include "state/designer_data.h"

namespace {
using namespace menus_test;
using M = MenuNames;
using S = SubMenuNames;
using Mode = MConstants::GAME_MODES;

// The driving scene sets the flags before any main menu exists; they start false in a new world.
TEST(MenuEntryFlags, StartFalseAndAreSettableWithoutAMainMenu) {
  // No menu is created in this test: the flags belong to the world's career state and so can be
  // set while no menu exists to read them.
  mw::World world;
  EXPECT_FALSE(Career::of(world).isRankUp || Career::of(world).isGoToGrage || Career::of(world).isGoToMountain ||
               Career::of(world).isGoToCampaign || Career::of(world).isModeScreen);
  Career::of(world).isGoToGrage = true;
  Career::of(world).isGoToCampaign = true;
  EXPECT_TRUE(Career::of(world).isGoToGrage && Career::of(world).isGoToCampaign);
  Career::of(world).ResetEntryFlags();
  EXPECT_FALSE(Career::of(world).isGoToGrage || Career::of(world).isGoToCampaign);
}

class MainMenuTest : public MenuWorld {
 protected:
  // Exactly one menu screen is shown, the one of `m`.
  void expect_only_menu(MainMenuManager& mm, M m) {
    // A menu's enum value is also its index in menusList. Checking the whole list catches a screen
    // that was left open beneath the new one.
    for (std::size_t i = 0; i < mm.menusList.size(); ++i)
      EXPECT_EQ(shown(mm.menusList[i]), i == static_cast<std::size_t>(m)) << "menu " << i;
    EXPECT_EQ(mm.currentMenuName, m);
  }
  int shown_pop_ups(MainMenuManager& mm) {
    int n = 0;
    for (auto* p : mm.subMenusList) n += shown(p);
    return n;
  }
};

// ---------------------------------------------------------------- stack and back

struct StackCase {
  const char* name;
  std::string ops;  // g garage, m main, e environment, s BackToStartMenu, b back,
                    // p settings pop-up, l loading pop-up, c CloseSubMenu, h hide loading by hand
  std::vector<M> stack;
  M current;
  bool exitShown;
  // The menu's own note that a pop-up is open. It can disagree with the screen, as when the pop-up
  // object was hidden directly.
  bool popUpFlag;
};

TEST_F(MainMenuTest, StackAndBackRules) {
  // The top of the stack is the menu on screen. Back first closes a pop-up if the flag is set,
  // then pops the stack, and with a single entry left shows the exit screen. Opening a menu pushes
  // it even if it is already further down: "gm" gives main, garage, main, so "gmb" returns to the
  // garage and "gmbb" to the main menu.
  const StackCase cases[] = {
      {"back on a fresh menu shows the exit screen", "b", {M::MAIN_MENU}, M::MAIN_MENU, true, false},
      {"a second back changes nothing more", "bb", {M::MAIN_MENU}, M::MAIN_MENU, true, false},
      {"garage then choosing a vehicle pushes the main menu", "gm", {M::MAIN_MENU, M::GARAGE_MENU, M::MAIN_MENU},
       M::MAIN_MENU, false, false},
      {"back from there shows the garage", "gmb", {M::MAIN_MENU, M::GARAGE_MENU}, M::GARAGE_MENU, false, false},
      {"and back again the main menu", "gmbb", {M::MAIN_MENU}, M::MAIN_MENU, false, false},
      {"and back again the exit screen", "gmbbb", {M::MAIN_MENU}, M::MAIN_MENU, true, false},
      {"BackToStartMenu pushes", "es", {M::MAIN_MENU, M::ENVIORNMENT_SELECTION, M::MAIN_MENU}, M::MAIN_MENU, false,
       false},
      {"back after BackToStartMenu returns", "esb", {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       M::ENVIORNMENT_SELECTION, false, false},
      {"back with a pop-up closes only it", "epb", {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       M::ENVIORNMENT_SELECTION, false, false},
      {"also the loading pop-up", "elb", {M::MAIN_MENU, M::ENVIORNMENT_SELECTION}, M::ENVIORNMENT_SELECTION, false,
       false},
      {"a pop-up hidden by hand leaves the flag set", "lh", {M::MAIN_MENU}, M::MAIN_MENU, false, true},
      {"and the next back only clears it", "lhb", {M::MAIN_MENU}, M::MAIN_MENU, false, false},
      {"a pop-up over a pop-up replaces it", "pl", {M::MAIN_MENU}, M::MAIN_MENU, false, true},
      {"close closes the newer one", "plc", {M::MAIN_MENU}, M::MAIN_MENU, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a manager of its own, destroyed at the end of the round, so no stack or
    // open pop-up carries over to the next.
    auto& mm = main_menu();
    for (char op : c.ops) {
      switch (op) {
        case 'g': mm.ShowMenu(M::GARAGE_MENU); break;
        case 'm': mm.ShowMenu(M::MAIN_MENU); break;
        case 'e': mm.ShowMenu(M::ENVIORNMENT_SELECTION); break;
        case 's': mm.BackToStartMenu(); break;
        case 'b': mm.OnClick_HandleBackMenu(); break;
        case 'p': mm.ShowSubMenu(S::SETTING_MENU); break;
        case 'l': mm.ShowSubMenu(S::LOADING); break;
        case 'c': mm.CloseSubMenu(); break;
        // Hides the loading pop-up without going through CloseSubMenu, so the flag is not told.
        // The next back press is then spent on clearing the flag and pops nothing.
        case 'h': mm.subMenusList[4]->set_active(false); break;
      }
    }
    EXPECT_EQ(mm.menusStack, c.stack);
    expect_only_menu(mm, c.current);
    EXPECT_EQ(shown(mm.exitMenu), c.exitShown);
    EXPECT_EQ(mm.isSubMenuVisible, c.popUpFlag);
    // Just "pl" ends with a pop-up open, and with one rather than two. After "plc" there is none:
    // closing the newer pop-up does not bring back the one it replaced.
    EXPECT_EQ(shown_pop_ups(mm), c.ops == "pl" ? 1 : 0);
    if (c.ops == "pl") {
      EXPECT_TRUE(shown(mm.subMenusList[4]));
    }
    mm.game_object().destroy();
  }
}

TEST_F(MainMenuTest, TheBackKeyWalksTheStackToTheExitScreen) {
  auto& mm = main_menu();
  mm.ShowMenu(M::MODE_SELCT_MENU);
  // One press takes one step: the mode screen goes and the main menu below it returns. It takes
  // another press, with one entry left, to reach the exit screen.
  frame(mw::kBackKey);
  expect_only_menu(mm, M::MAIN_MENU);
  EXPECT_FALSE(shown(mm.exitMenu));
  frame();  // held over from nothing: no second back
  EXPECT_FALSE(shown(mm.exitMenu));
  frame(mw::kBackKey);
  EXPECT_TRUE(shown(mm.exitMenu));
}

// A value without a screen changes nothing and says so.
TEST_F(MainMenuTest, AValueWithoutAScreenChangesNothing) {
  auto& mm = main_menu();
  // A valid pop-up is opened first, so that the refused requests can be seen to leave it open and
  // current.
  mm.ShowSubMenu(S::SETTING_MENU);
  mm.ShowMenu(static_cast<M>(5));
  // A negative value is tried as well, since a check against the list's size alone may not stop
  // it.
  mm.ShowMenu(static_cast<M>(-1));
  mm.ShowSubMenu(static_cast<S>(13));
  EXPECT_EQ(mm.menusStack, std::vector<M>{M::MAIN_MENU});
  expect_only_menu(mm, M::MAIN_MENU);
  EXPECT_EQ(mm.currentSubMenu, S::SETTING_MENU);
  EXPECT_TRUE(shown(mm.subMenusList[0]));
  EXPECT_TRUE(logged("menu 5 has no screen"));
  EXPECT_TRUE(logged("pop-up 13 has no screen"));
  // An entry can be in range and still have no object. Such a request must be refused before the
  // open pop-up is closed, or the player would be left with none.
  mm.subMenusList[3] = nullptr;
  mm.ShowSubMenu(S::OUT_OF_CASH);
  EXPECT_TRUE(shown(mm.subMenusList[0]));
}

// ---------------------------------------------------------------- activation

struct FlagCase {
  const char* name;
  bool rankUp, grage, mountain, campaign, modeScreen;
  std::vector<M> stack;
  Mode mode;                  // from FREE
  // The career flags as they stand afterwards. They are used up by the visit to the environment
  // screen and stay set when that screen is not opened.
  bool mountainAfter, campaignAfter;
};

TEST_F(MainMenuTest, ActivationConsumesTheEntryFlags) {
  // isGoToGrage pushes the environment screen, and there isGoToCampaign picks LEVEL or else
  // isGoToMountain picks MOUNTAIN_LEVELS; with neither the mode stays. isModeScreen pushes the
  // mode screen after it. In the level 15 row isGoToGrage is false, so the mode stays FREE and
  // isGoToMountain survives.
  const FlagCase cases[] = {
      {"fresh start", false, false, false, false, false, {M::MAIN_MENU}, Mode::FREE, false, false},
      {"next level, first career", false, true, false, true, false, {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       Mode::LEVEL, false, false},
      {"next level, second career", false, true, true, false, false, {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       Mode::MOUNTAIN_LEVELS, false, false},
      {"campaign wins over mountain", false, true, true, true, false, {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       Mode::LEVEL, false, false},
      {"skip level: career unchanged", false, true, false, false, false, {M::MAIN_MENU, M::ENVIORNMENT_SELECTION},
       Mode::FREE, false, false},
      {"level 15: mode screen, career flag stays", false, false, true, false, true,
       {M::MAIN_MENU, M::MODE_SELCT_MENU}, Mode::FREE, true, false},
      {"rank up opens the level-up pop-up", true, false, false, false, false, {M::MAIN_MENU}, Mode::FREE, false,
       false},
      {"every flag pushes in turn", true, true, false, true, true,
       {M::MAIN_MENU, M::ENVIORNMENT_SELECTION, M::MODE_SELCT_MENU}, Mode::LEVEL, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // FREE is the one mode that the flags do not choose, so a changed mode can be told from one
    // left alone.
    Career::of(world).CurrentGameMode = Mode::FREE;
    Career::of(world).isRankUp = c.rankUp;
    Career::of(world).isGoToGrage = c.grage;
    Career::of(world).isGoToMountain = c.mountain;
    Career::of(world).isGoToCampaign = c.campaign;
    Career::of(world).isModeScreen = c.modeScreen;
    // The flags must be set before this line, because they are read while the menu is being
    // activated.
    auto& mm = main_menu();
    EXPECT_EQ(mm.menusStack, c.stack);
    expect_only_menu(mm, c.stack.back());
    EXPECT_EQ(Career::of(world).CurrentGameMode, c.mode);
    EXPECT_EQ(shown(mm.subMenusList[static_cast<int>(S::LEVEL_UP)]), c.rankUp);
    EXPECT_FALSE(Career::of(world).isRankUp || Career::of(world).isGoToGrage || Career::of(world).isModeScreen);
    EXPECT_EQ(Career::of(world).isGoToMountain, c.mountainAfter);
    EXPECT_EQ(Career::of(world).isGoToCampaign, c.campaignAfter);
    mm.game_object().destroy();
    Career::of(world).ResetEntryFlags();
  }
}

// Level 15 of the second career, then a lower level of the first: the first career wins.
TEST_F(MainMenuTest, ACareerFlagLeftSetIsReadAtTheNextEnvironmentVisit) {
  // No environment visit is asked for here, so this first menu leaves isGoToMountain set for the
  // second one to find.
  Career::of(world).isModeScreen = Career::of(world).isGoToMountain = true;
  auto& first = main_menu();
  EXPECT_EQ(first.currentMenuName, M::MODE_SELCT_MENU);
  first.game_object().destroy();
  Career::of(world).isGoToGrage = Career::of(world).isGoToCampaign = true;
  auto& second = main_menu();
  EXPECT_EQ(second.currentMenuName, M::ENVIORNMENT_SELECTION);
  EXPECT_EQ(Career::of(world).CurrentGameMode, Mode::LEVEL);
  // The flag that lost is cleared too; otherwise it would pick the second career at some later
  // visit.
  EXPECT_FALSE(Career::of(world).isGoToMountain);
}

TEST_F(MainMenuTest, ActivationAppliesTheStoredSettingsAndShowsTheHeader) {
  rec().isSoundOn = false;
  rec().isHighQuality = true;
  rec().SelectedControl = 2;
  // A debt is shown as it is, with its sign, not raised to zero.
  rec().PlayerCash = -40;
  rec().xpoints = 1200;
  rec().Rank = 3;
  auto& mm = main_menu();
  EXPECT_EQ(mw::audio(world).global_volume(), 0.0f);
  EXPECT_EQ(app->quality_level(), 5);
  EXPECT_EQ(mw::VehicleRegistry::of(world).control_kind(), mw::MobileControlKind::SteeringWheel);
  EXPECT_EQ(mm.playerCashText->text, "-40");
  EXPECT_EQ(mm.XPText->text, "1200");
  EXPECT_EQ(mm.playerRankText->text, "3");
  // Re-activation starts a new stack and applies the record again.
  mm.ShowMenu(M::GARAGE_MENU);
  // Each setting is turned round from the first activation, so values that were merely left over
  // would fail the checks.
  rec().isSoundOn = true;
  rec().isHighQuality = false;
  rec().SelectedControl = 9;  // outside 0..3: the kind stays
  mm.game_object().set_active(false);
  mm.game_object().set_active(true);
  // The garage pushed before the restart is gone: activation begins a new stack and does not add
  // to the old one.
  EXPECT_EQ(mm.menusStack, std::vector<M>{M::MAIN_MENU});
  EXPECT_EQ(mw::audio(world).global_volume(), 1.0f);
  EXPECT_EQ(app->quality_level(), 1);
  // The steering wheel comes from the first activation; a number out of range is logged and
  // skipped, not replaced by a default.
  EXPECT_EQ(mw::VehicleRegistry::of(world).control_kind(), mw::MobileControlKind::SteeringWheel);
  EXPECT_TRUE(logged("control kind 9 is outside 0..3"));
}

TEST_F(MainMenuTest, AClickedPromotionHidesTheIcon) {
  rec().isPromoClicked = true;
  auto& icon = world.create_object("promoIcon");
  // The manager is put together by hand because promoIcon has to be set before activation, which
  // is when the icon gets hidden.
  auto& o = screen("MainMenuManager");
  auto& mm = o.add_component<MainMenuManager>();
  mm.promoIcon = &icon;
  o.set_active(true);
  EXPECT_FALSE(icon.active_self());
}

// ---------------------------------------------------------------- actions

struct ActionCase {
  const char* name;
  // The actions take no arguments, so one pointer to a member function is enough to run them all
  // from the table.
  void (MainMenuManager::*op)();
  int menu;    // expected current menu, -1: unchanged main menu
  int popUp;   // expected open pop-up, -1: none
  Event event;  // name empty: none
  std::string opened;
};

TEST_F(MainMenuTest, ActionTable) {
  const std::string rate = game_settings(world).RATE_US;
  const auto& a = game_settings(world);
  const ActionCase cases[] = {
      {"career", &MainMenuManager::OnClick_Career, 2, -1, {"MainMenuPlay", {}}, ""},
      {"garage", &MainMenuManager::OnClick_Garage, 3, -1, {"MainMenuGarage", {}}, ""},
      {"customize", &MainMenuManager::OnClick_Customize, 4, -1, {"MainMenuCustomize", {}}, ""},
      {"customize from garage", &MainMenuManager::OnClick_CustomizeFromGarage, 4, -1, {"GarageCustomize", {}}, ""},
      {"settings", &MainMenuManager::OnClick_Settings, -1, 0, {}, ""},
      {"rate", &MainMenuManager::OnClick_RateUs, -1, -1, {"Rate Us", {}}, rate},
      {"video channel", &MainMenuManager::OnClick_YoutubeSubscribe, -1, -1, {"Youtube", {}}, a.videoChannel},
      {"more games", &MainMenuManager::OnClick_MoreGames, -1, -1, {"More Games", {}}, a.developerPage},
      {"social page", &MainMenuManager::OnClick_FB, -1, -1, {"FB", {}}, a.socialPage},
      {"privacy pop-up", &MainMenuManager::OnClick_PrivacyPolicyGame, -1, 11, {"Privacy Policy", {}}, ""},
      {"privacy page", &MainMenuManager::PrivacyPolicy, -1, -1, {}, a.privacyPolicy},
      {"leaderboard", &MainMenuManager::OnClick_ShowLeaderBoard, -1, -1, {"Leaderboard", {}}, ""},
      {"free gold", &MainMenuManager::OnClick_AdForGold, -1, 6, {"FreeGold", {{"position", "MainMenu"}}}, ""},
      {"rewarded", &MainMenuManager::ShowRewardedAdd, -1, -1, {"ShowRewardedAdd", {{"Positon", "Garage"}}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Events and opened pages are collected in the fixture, so they are emptied for each row; the
    // comparisons below are of whole lists and would see the row before.
    services.events.clear();
    opened.clear();
    auto& mm = main_menu();
    (mm.*c.op)();
    expect_only_menu(mm, c.menu < 0 ? M::MAIN_MENU : static_cast<M>(c.menu));
    // All thirteen pop-ups are checked, so an action that opens the wrong one or a second one
    // fails. With -1 no index matches and all must be hidden.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(shown(mm.subMenusList[static_cast<std::size_t>(i)]), i == c.popUp);
    // The whole list is compared: one event with this name and these parameters, or none at all. A
    // doubled report fails as well.
    EXPECT_EQ(services.events, c.event.name.empty() ? std::vector<Event>{} : std::vector<Event>{c.event});
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    mm.game_object().destroy();
  }
  EXPECT_EQ(Career::of(world).CurrentGameMode, Mode::LEVEL);  // set by the career button
}

// Keeps the last text it was given, so that a test can read what was copied without touching a
// real clipboard.
class FakeClipboard : public mw::Clipboard {
 public:
  mw::Status set_text(const std::string& t) override {
    text = t;
    return {};
  }
  std::string text;
};

TEST_F(MainMenuTest, ShareSendsTheMessageAndCopiesIt) {
  FakeClipboard clipboard;
  // The clipboard is a local of this test and is handed over by address, so it has to be taken out
  // again before the test returns.
  mw::Sharing::of(world).set_clipboard(&clipboard);
  auto& mm = main_menu();
  mm.OnClick_Share();
  ASSERT_EQ(mw::Sharing::of(world).intents().size(), 1u);
  const auto& i = mw::Sharing::of(world).intents()[0];
  EXPECT_EQ(i.action, "android.intent.action.SEND");
  EXPECT_EQ(i.type, "text/plain");
  EXPECT_EQ(i.subject, "Korvane Games Studio");
  EXPECT_EQ(i.text, "Free Download Marrowind Express from Google Play Store. " + game_settings(world).RATE_US);
  EXPECT_EQ(clipboard.text, i.text);
  EXPECT_TRUE(services.events.empty());
  mw::Sharing::of(world).set_clipboard(nullptr);
}

TEST_F(MainMenuTest, QuitEndsTheApplication) {
  auto& mm = main_menu();
  mm.QuitGame();
  EXPECT_TRUE(app->quit_requested());
}

// ---------------------------------------------------------------- play

class PlayTest : public MainMenuTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the scenes are registered in the world it prepares.
    MainMenuTest::SetUp();
    register_stand_in_scenes();
  }
};

// A career's run starts from that career's own selection, whatever level number another list
// left behind; free roam keeps the number it has.
TEST_F(PlayTest, PlayRecordsTheEnvironmentOfTheModeSavesAndLoadsBehindTheLoadingPopUp) {
  // Mode, expected environment, expected level. All start with level number 7: LEVEL replaces it
  // with currentSelectLevel, 4, MOUNTAIN_LEVELS with currentSelectMountainLevel, 2, and FREE keeps
  // the 7.
  const std::tuple<Mode, int, int> modes[] = {{Mode::LEVEL, 1, 4}, {Mode::MOUNTAIN_LEVELS, 2, 2}, {Mode::FREE, 3, 7}};
  rec().currentSelectLevel = 4;
  rec().currentSelectMountainLevel = 2;
  for (auto [mode, env, level] : modes) {
    SCOPED_TRACE(env);
    // The round before ended in the driving scene, so the front end is loaded again before a new
    // menu is made.
    world.load_scene_now("UIScene");
    Career::of(world).CurrentGameMode = mode;
    Career::of(world).currentLevelNumber = 7;
    rec().CurrentSelectedVehicle = 0;
    ASSERT_FALSE(rec().CarsList.empty());
    // A locked vehicle would open a pop-up in a career mode and the run would not start.
    rec().CarsList[0].isLocked = false;
    auto& mm = main_menu();
    mm.Onclick_OpenGameMode();
    EXPECT_TRUE(shown(mm.subMenusList[static_cast<int>(S::LOADING)]));
    EXPECT_EQ(rec().CurrentEnvironment, env);
    EXPECT_EQ(on_file().CurrentEnvironment, env);
    EXPECT_EQ(Career::of(world).currentLevelNumber, level);
    // Checked last, since the driving scene takes the place of the one the menu lives in and mm
    // should not be used after that.
    EXPECT_TRUE(driving_scene_loaded());
  }
}

// The selected vehicle is the 0-based index into the vehicle list.
TEST_F(PlayTest, ALockedVehicleOpensTheUnlockOrOutOfCashPopUpAndLoadsNothing) {
  rec().CurrentSelectedVehicle = 1;
  ASSERT_GT(rec().CarsList.size(), 1u);
  auto& car = rec().CarsList[1];
  car.isLocked = true;
  // The differences are counted from the unlock price: one short leads to the out-of-cash pop-up,
  // while exactly the price is already enough to be offered the unlock.
  const std::pair<int, S> cases[] = {{-1, S::OUT_OF_CASH}, {0, S::CAR_UNLOCK_POPUP}, {1, S::CAR_UNLOCK_POPUP}};
  for (auto [delta, pop] : cases) {
    SCOPED_TRACE(delta);
    rec().PlayerCash = car.UnlockPrice + delta;
    auto& mm = main_menu();
    mm.Onclick_OpenGameMode();
    EXPECT_TRUE(shown(mm.subMenusList[static_cast<std::size_t>(pop)]));
    EXPECT_FALSE(shown(mm.subMenusList[static_cast<int>(S::LOADING)]));
    mm.game_object().destroy();
  }
  // Gives a scene load that was asked for by mistake a frame to happen before the active scene is
  // checked.
  frame();
  EXPECT_NE(world.active_scene(), "Alaska");
}

TEST_F(PlayTest, AVehicleOutsideTheListPlaysNothing) {
  // The list's size is the first index past its end, the nearest value that must be refused.
  rec().CurrentSelectedVehicle = static_cast<std::int32_t>(rec().CarsList.size());
  auto& mm = main_menu();
  mm.Onclick_OpenGameMode();
  // The unlock pop-up is also asked for directly, because it looks up the same vehicle and needs
  // the same check.
  mm.OpenCarUnlockPopup();
  EXPECT_EQ(shown_pop_ups(mm), 0);
  EXPECT_TRUE(logged("outside the vehicle list"));
}

TEST_F(PlayTest, FreeRoamLoadsTheDrivingSceneEvenWithALockedVehicle) {
  ASSERT_FALSE(rec().CarsList.empty());
  // The lock is checked for the career modes; free roam goes straight to the loading pop-up with
  // the same vehicle.
  rec().CarsList[0].isLocked = true;
  auto& mm = main_menu();
  mm.OnClick_Free();
  EXPECT_EQ(Career::of(world).CurrentGameMode, Mode::FREE);
  EXPECT_TRUE(shown(mm.subMenusList[static_cast<int>(S::LOADING)]));
  EXPECT_EQ(services.names(), std::vector<std::string>{"MainMenuPlay"});
  EXPECT_TRUE(driving_scene_loaded());
}

// ---------------------------------------------------------------- free cash

TEST_F(MainMenuTest, TheFreeCashRewardAddsOneHundredOnceAndIsSavedAtOnce) {
  rec().PlayerCash = 500;
  auto& mm = main_menu();
  // Marker texts take the place of the real figures, so a refresh of the whole header would be
  // noticed. The reward rewrites the cash label and leaves these two alone.
  mm.XPText->text = "xp";
  mm.playerRankText->text = "rank";
  mm.ShowRewardedAdd();
  mm.ShowRewardedAdd();  // a second tap before the advert keeps one handler
  EXPECT_EQ(services.shown, 2);
  // Two adverts were shown but one handler is waiting, so the cash goes from 500 to 600 and not to
  // 700.
  services.Earn();
  EXPECT_EQ(rec().PlayerCash, 600);
  EXPECT_EQ(mm.playerCashText->text, "600");
  EXPECT_EQ(mm.XPText->text, "xp");
  EXPECT_EQ(mm.playerRankText->text, "rank");
  EXPECT_EQ(on_file().PlayerCash, 600);
  // The handler has to be gone once it has paid, or a reward earned elsewhere would add another
  // hundred here.
  EXPECT_TRUE(services.handlers.empty());
  services.Earn();  // a later reward for someone else pays nothing here
  EXPECT_EQ(rec().PlayerCash, 600);
}

}  // namespace
