// The menu scene file: it loads with the game's components, every menu and pop-up is a real
// screen with the names scripts use, and the player's journeys work by clicking through it.
#include <cmath>
#include <set>

#include "menu_fixture.h"
#include "garage/OrbitCameraGarage.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/menus_components.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "platform/ads/test_network.h"
#include "platform/analytics/analytics.h"
#include "platform/scene/registry.h"
#include "platform/render/render.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/components.h"
#include "scenes/scene_list.h"
#include "state/Career.h"

namespace {
using namespace menus_test;
using M = MenuNames;
using S = SubMenuNames;

class UISceneTest : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    mw::register_game_components(registry);  // the menu scene carries the garage's too
    auto file = mw::SceneFile::load(std::string(MARROWIND_SOURCE_DIR) + "/data/scenes/UIScene.json", registry);
    ASSERT_TRUE(file.ok()) << file.error();
    scene = file.value();
    world.register_scene("UIScene", [this](mw::World& w) { scene->build(w); });
    world.register_scene("Alaska", [](mw::World& w) { w.create_object("driving-scene"); });
  }
  MainMenuManager& open() {
    world.load_scene_now("UIScene");
    frame();
    EXPECT_NE(MainMenuManager::of(world), nullptr);
    return *MainMenuManager::of(world);
  }
  void click(const std::string& name) {
    auto st = ui.click(name);
    ASSERT_TRUE(st.ok()) << st.error();
    frame();
  }
  bool shown_named(const std::string& name) {
    auto s = ui.shown(name);
    EXPECT_TRUE(s.ok()) << s.error();
    return s.ok() && *s;
  }
  std::string text_of(const std::string& name) { return ui.label(name).value(); }

  mw::ComponentRegistry registry;
  // The factory registered in SetUp captures this and builds from this pointer, so it has to stay
  // set for as long as scenes are loaded.
  std::shared_ptr<const mw::SceneFile> scene;
  mw::UiDriver ui{world};
};

TEST_F(UISceneTest, EveryMenuAndPopUpIsAScreenNamedAfterItsValue) {
  auto& mm = open();
  const char* menus[] = {"MAIN_MENU", "MODE_SELCT_MENU", "ENVIORNMENT_SELECTION", "GARAGE_MENU", "CUSTOMIZE_MENU"};
  const char* pops[] = {"SETTING_MENU", "CAR_UNLOCK_POPUP", "CAR_UPGRADE_POPUP", "OUT_OF_CASH", "LOADING",
                        "CONGRATS_POPUP", "FREE_GOLD_POPUP", "LEVEL_UP", "LEVEL_UNLOCK_POPUP", "NO_VIDEO_POPUP",
                        "VIEWING_AD", "PRIVACY_POLICY", "MODE_LOCK_INFO"};
  // The sizes are asserted before the loops, which index both lists up to these counts.
  ASSERT_EQ(mm.menusList.size(), 5u);
  ASSERT_EQ(mm.subMenusList.size(), 13u);
  // Compares position by position, so a screen that exists but sits at the wrong index fails too.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(mm.menusList[i]->name(), menus[i]);
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(mm.subMenusList[i]->name(), pops[i]);
    EXPECT_FALSE(mm.subMenusList[i]->active_self()) << pops[i];
    EXPECT_FALSE(mm.subMenusList[i]->children().empty()) << pops[i] << " has no content";
  }
  EXPECT_EQ(mm.menusStack, std::vector<M>{M::MAIN_MENU});
  EXPECT_TRUE(shown_named("MAIN_MENU"));
  EXPECT_FALSE(shown_named("exitMenu"));
  // The header shows the designer's start: their cash, XP 0, rank 1.
  EXPECT_EQ(text_of("playerCashText"), std::to_string(rec().PlayerCash));
  EXPECT_EQ(text_of("XPText"), "0");
  EXPECT_EQ(text_of("playerRankText"), "1");
  // Only asks that each object can be found. Many of them sit on screens that are closed at this
  // point, so being shown is not part of the check.
  for (const char* name : {"promoIcon", "toggleSound", "toggleQuality", "qualityDialog", "OnClick_Career",
                           "OnClick_Free", "OnClick_Garage", "Onclick_OpenGameMode", "OnClick_Settings",
                           "OnClick_AdForGold", "SelectMode(2)", "SelectEnviornMent(3)", "ChangeController(3)",
                           "Level 1", "Level 15", "fillSprite", "scrollbar", "promoTitle", "exitPromoImage",
                           "exitPromoTitle"})
    EXPECT_TRUE(ui.find(name).ok()) << name;
}

// The scene has a button for every level the driving scene holds, and the list shows those only,
// in a scroll view that ends below the last one.
TEST_F(UISceneTest, TheLevelListFollowsTheCatalogue) {
  auto levels = mw::catalogue_levels(std::string(MARROWIND_SOURCE_DIR) + "/data");
  ASSERT_TRUE(levels.ok()) << levels.error();
  open();
  for (int i = 1; i <= *levels; ++i) EXPECT_TRUE(ui.find("Level " + std::to_string(i)).ok()) << i;
  for (int catalogue : {7, 30}) {
    SCOPED_TRACE(catalogue);
    Career::of(world).catalogueLevels = catalogue;
    open();
    click("OnClick_Career");
    click("Environment 1");
    Career::of(world).catalogueLevels = 0;
    auto* list = LevelSelectionMenuManager::of(world);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->levelsList.size(), static_cast<std::size_t>(catalogue));
    EXPECT_TRUE(shown_named("Level " + std::to_string(catalogue)));
    if (catalogue < 30) {
      EXPECT_FALSE(shown_named("Level " + std::to_string(catalogue + 1)));
    }
    auto* content = (*ui.find("Content"))->get_component<mw::RectTransform>();
    auto* last = (*ui.find("Level " + std::to_string(catalogue)))->get_component<mw::RectTransform>();
    const float below = content->screen_rect().y + content->screen_rect().h - (last->screen_rect().y + last->screen_rect().h);
    EXPECT_GE(below, 0.0f);
    EXPECT_LE(below, 160.0f);
  }
}

// Career, the first environment, the first level: the driving scene loads behind the bar.
TEST_F(UISceneTest, CareerEnvironmentOneLevelOneStartsTheFirstLevel) {
  open();
  click("OnClick_Career");
  EXPECT_TRUE(shown_named("ENVIORNMENT_SELECTION"));
  EXPECT_TRUE(shown_named("EnvironmentPanel"));
  EXPECT_FALSE(shown_named("LevelPanel"));
  click("Environment 1");
  EXPECT_TRUE(shown_named("LevelPanel"));
  EXPECT_EQ(Career::of(world).CurrentGameMode, MConstants::GAME_MODES::LEVEL);
  EXPECT_EQ(text_of("levelNoText"), "Level 1");
  EXPECT_FALSE(shown_named("lockImage"));  // the first level's own markers
  EXPECT_FALSE(ui.click("Level 3").ok());   // locked levels cannot be pressed
  click("Level 1");
  EXPECT_TRUE(shown_named("LOADING"));
  EXPECT_EQ(Career::of(world).currentLevelNumber, 1);
  EXPECT_EQ(services.names(), (std::vector<std::string>{"MainMenuPlay", "SelectEnviroment", "level_start"}));
  EXPECT_TRUE(driving_scene_loaded());
}

// The welcome gift is the player's however the greeting is closed, and is paid once only: closing
// it with Back or Escape used to lose it for good.
TEST_F(UISceneTest, TheWelcomeGiftIsPaidOnceHoweverTheGreetingIsClosed) {
  for (const char* way : {"COLLECT", "Escape"}) {
    SCOPED_TRACE(way);
    rec().isNotFirstTime = false;
    rec().PlayerCash = 100;
    store->Save();
    open();
    ASSERT_TRUE(shown_named("CONGRATS_POPUP"));
    EXPECT_EQ(text_of("CONGRATS_POPUP/requiredCoins"), "50");
    if (std::string(way) == "COLLECT")
      click("CONGRATS_POPUP/giveReward");
    else
      frame(mw::kBackKey);
    EXPECT_FALSE(shown_named("CONGRATS_POPUP"));
    EXPECT_EQ(text_of("playerCashText"), "150");
    EXPECT_EQ(on_file().PlayerCash, 150);
    EXPECT_TRUE(on_file().isNotFirstTime);
    open();  // the next start: no greeting, no second gift
    EXPECT_FALSE(shown_named("CONGRATS_POPUP"));
    EXPECT_EQ(on_file().PlayerCash, 150);
  }
}

// Unlocking the second career after looking at the first career's list: the player lands on the
// second career's own level list, at its own selection; its locked levels stay locked and the
// first career's level number never starts a run there.
TEST_F(UISceneTest, UnlockingTheSecondCareerLandsOnItsOwnLevelList) {
  auto& r = rec();
  r.LastUnlockedLevel = r.currentSelectLevel = 9;
  r.LastUnlockedMountainLevel = r.currentSelectMountainLevel = 1;
  ASSERT_TRUE(r.envioronmentList[1].isLocked);
  r.PlayerCash = r.envioronmentList[1].UnlockPrice;
  open();
  click("OnClick_Career");
  click("Environment 1");
  EXPECT_EQ(Career::of(world).currentLevelNumber, 9);
  click("ShowEnvironments");
  click("Environment 2/lockOverLay");
  ASSERT_TRUE(shown_named("EnvironmentPopup"));
  services.events.clear();
  click("UnlockEnviornment");
  EXPECT_FALSE(r.envioronmentList[1].isLocked);
  EXPECT_FALSE(shown_named("EnvironmentPopup"));
  EXPECT_FALSE(shown_named("EnvironmentPanel"));
  EXPECT_TRUE(shown_named("LevelPanel"));
  EXPECT_FALSE(shown_named("LOADING"));
  EXPECT_EQ(Career::of(world).CurrentGameMode, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
  EXPECT_EQ(Career::of(world).currentLevelNumber, 1);
  EXPECT_TRUE(shown_named("Level 1/currentImage"));
  EXPECT_TRUE(shown_named("Level 9/lockImage"));
  EXPECT_FALSE(ui.click("Level 9").ok());
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(world.active_scene(), "UIScene") << "the unlock starts no run";
  click("Level 1");
  EXPECT_EQ(Career::of(world).currentLevelNumber, 1);
  EXPECT_EQ(services.events, (std::vector<Event>{{"SelectEnviroment", {{"Enviroment", "2"}}},
                                                  {"UnlockEnviroment", {{"Enviroment", "2"}}},
                                                  {"level_start_m", {{"level_index", "1"}}}}));
  EXPECT_TRUE(driving_scene_loaded());
  EXPECT_EQ(r.LastUnlockedMountainLevel, 1);
  EXPECT_EQ(r.currentSelectMountainLevel, 1);
}

// Every environment card chosen posts "SelectEnviroment" with its number; the careers' cards open
// their own level lists.
TEST_F(UISceneTest, ChoosingAnyEnvironmentPostsItsNumber) {
  rec().envioronmentList[1].isLocked = false;
  const std::tuple<const char*, const char*, MConstants::GAME_MODES> cards[] = {
      {"Environment 1", "1", MConstants::GAME_MODES::LEVEL},
      {"Environment 2", "2", MConstants::GAME_MODES::MOUNTAIN_LEVELS},
      {"SelectEnviornMent(3)", "3", MConstants::GAME_MODES::FREE}};
  for (auto [card, id, mode] : cards) {
    SCOPED_TRACE(card);
    open();
    click("OnClick_Career");
    services.events.clear();
    click(card);
    EXPECT_EQ(services.events, (std::vector<Event>{{"SelectEnviroment", {{"Enviroment", id}}}}));
    EXPECT_EQ(Career::of(world).CurrentGameMode, mode);
    EXPECT_EQ(shown_named("LevelPanel"), std::string(id) != "3");
  }
  EXPECT_TRUE(driving_scene_loaded()) << "free roam loads at once";
}

// The upgrade shops' buy button is the garage's upgrade button: each press posts "Upgrade" with
// the selected vehicle's ID, whether or not the step was bought.
TEST_F(UISceneTest, EveryUpgradePressPostsUpgradeWithTheSelectedVehicle) {
  rec().CurrentSelectedVehicle = 0;
  const std::string id = std::to_string(rec().CarsList[0].ID);
  open();
  click("OnClick_Customize");
  const std::pair<const char*, const char*> shops[] = {
      {"speedButton", "speedStore"}, {"brakesButton", "brakesStore"}, {"engineTorqueButton", "engineTorqueStore"}};
  for (auto [shop, store_panel] : shops) {
    for (int cash : {0, 1000000}) {
      SCOPED_TRACE(std::string(shop) + " with " + std::to_string(cash));
      rec().PlayerCash = cash;
      click(shop);
      services.events.clear();
      click(std::string(store_panel) + "/upgradeButton");
      EXPECT_EQ(services.events, (std::vector<Event>{{"Upgrade", {{"CarId", id}}}}));
      EXPECT_EQ(rec().PlayerCash < cash, cash > 0) << "bought only with the cash for it";
      if (MainMenuManager::of(world)) MainMenuManager::of(world)->CloseSubMenu();
    }
  }
}

// The mountain career is locked by one rule wherever it is offered: its environment's price in
// cash. The mode screen shows the same lock and price as the environment card, whatever level the
// player has reached, and its lock leads to the same unlock.
TEST_F(UISceneTest, TheMountainCareerShowsOneLockOnEveryScreen) {
  auto& r = rec();
  r.LastUnlockedLevel = r.LastUnlockedMountainLevel = 6;
  ASSERT_TRUE(r.envioronmentList[1].isLocked);
  const std::string price = std::to_string(r.envioronmentList[1].UnlockPrice);
  r.PlayerCash = r.envioronmentList[1].UnlockPrice;
  open();
  click("OnClick_Career");
  EXPECT_TRUE(shown_named("Environment 2/lockOverLay"));
  EXPECT_EQ(text_of("Environment 2/priceText"), price);
  open();
  click("ShowMenu(MODE_SELCT_MENU)");
  ASSERT_TRUE(shown_named("MODE_SELCT_MENU"));
  EXPECT_TRUE(shown_named("SelectMode(3)/lockOverLay")) << "level 6 reached: still locked by its price";
  EXPECT_EQ(text_of("SelectMode(3)/priceText"), price);
  for (const char* caption : {"SelectMode(3)/Caption", "Environment 2/Caption"})
    EXPECT_EQ(text_of(caption), "LOCKED - TAP TO UNLOCK") << caption;
  click("SelectMode(3)/lockOverLay");
  EXPECT_TRUE(shown_named("ENVIORNMENT_SELECTION"));
  EXPECT_TRUE(shown_named("EnvironmentPopup"));
  EXPECT_EQ(text_of("EnvironmentPopup/requiredCoins"), price);
  click("UnlockEnviornment");
  EXPECT_TRUE(shown_named("LevelPanel"));
  EXPECT_EQ(Career::of(world).CurrentGameMode, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
  open();
  click("ShowMenu(MODE_SELCT_MENU)");
  EXPECT_FALSE(shown_named("SelectMode(3)/lockOverLay"));
}

// Each environment card shows what the designer data and the record say: its name, picture,
// price and lock; the unlock pop-up names the environment it sells.
TEST_F(UISceneTest, TheEnvironmentCardsComeFromTheDesignerData) {
  auto* designer = store->defaultPlayerDataObject->get_component<PlayerData>();
  ASSERT_EQ(designer->EnvironmentCards.size(), 3u);
  ASSERT_EQ(rec().envioronmentList.size(), 3u);
  designer->EnvironmentCards[2] = {"Harbour loop", "icon:ship"};  // a designer's change reaches the card
  rec().envioronmentList[2].UnlockPrice = 1234;
  rec().envioronmentList[2].isLocked = true;
  open();
  click("OnClick_Career");
  struct Case {
    const char* card;
    const char* name;
    const char* picture;
    const char* price;
    bool locked;
  };
  for (Case c : {Case{"Environment 1", "Snowy town", "icon:snowflake", "0", false},
                 Case{"Environment 2", "Mountain road", "icon:tree", "9000", true},
                 Case{"SelectEnviornMent(3)", "Harbour loop", "icon:ship", "1234", true}}) {
    SCOPED_TRACE(c.card);
    const std::string card = c.card;
    EXPECT_EQ(text_of(card + "/nameText"), c.name);
    EXPECT_EQ((*ui.find(card + "/picture"))->get_component<mw::Image>()->sprite, c.picture);
    EXPECT_EQ(text_of(card + "/priceText"), c.price);
    EXPECT_EQ(shown_named(card + "/lockOverLay"), c.locked);
    EXPECT_EQ(shown_named(card + "/LockIcon"), c.locked);
  }
  // Free roam has a clock counting up and the limit sign, but nothing is fined and no time runs
  // out: the card says so.
  EXPECT_EQ(text_of("SelectEnviornMent(3)/Label"), "No fines, no time limit");
  click("Environment 2/lockOverLay");
  EXPECT_TRUE(shown_named("EnvironmentPopup"));
  EXPECT_EQ(text_of("EnvironmentPopup/nameText"), "Mountain road");
  EXPECT_EQ((*ui.find("EnvironmentPopup/picture"))->get_component<mw::Image>()->sprite, "icon:tree");
  EXPECT_EQ(text_of("requiredCoins"), "9000");
}

// The main menu's promotion icon shows a game the player has not tapped, by its picture and
// name, as soon as the menu opens; a tap opens that game's page and shows another.
TEST_F(UISceneTest, ThePromotionIconShowsAnUntappedGameByPictureAndName) {
  auto& promos = promo_store();
  const std::map<std::string, std::pair<std::string, std::string>> games = {
      {"Bus Depot", {"icon:bus", "https://example.invalid/store/bus-depot"}},
      {"Harbour Crane", {"icon:ship", "https://example.invalid/store/harbour-crane"}},
      {"Tractor Fields", {"icon:leaf", "https://example.invalid/store/tractor-fields"}},
      {"Snow Plough", {"icon:truck", "https://example.invalid/store/snow-plough"}}};
  ASSERT_FALSE(promos.playerData.PromoListList.empty());
  promos.playerData.PromoListList[0].isPromoClicked = true;  // Bus Depot was tapped in an earlier run
  // The icon draws a bounded number of times and may stay hidden by chance (about one run in a
  // hundred on the last untapped game); a fixed seed keeps this test about what is drawn.
  world.random().seed(7);
  open();
  std::set<std::string> seen;
  for (int tap = 0; tap < 3; ++tap) {
    SCOPED_TRACE(tap);
    ASSERT_TRUE(shown_named("promoImage"));
    const std::string title = text_of("promoTitle");
    ASSERT_TRUE(games.count(title)) << title;
    EXPECT_NE(title, "Bus Depot");
    EXPECT_TRUE(seen.insert(title).second) << "a tapped game is not shown again";
    EXPECT_EQ((*ui.find("promoImage"))->get_component<mw::Image>()->sprite, games.at(title).first);
    click("promoImage");
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), games.at(title).second);
  }
  EXPECT_FALSE(shown_named("promoImage")) << "every game tapped";
}

// The list opens scrolled to the last unlocked level's row.
TEST_F(UISceneTest, TheLevelListOpensAtTheLastUnlockedLevel) {
  rec().LastUnlockedLevel = 22;
  open();
  click("OnClick_Career");
  click("Environment 1");
  // Two frames on top of the one in click() give the layout and the scrolling time to settle
  // before the rectangles are read.
  frame();
  frame();
  auto viewport = (*ui.find("Viewport"))->get_component<mw::RectTransform>()->screen_rect();
  auto level = (*ui.find("Level 22"))->get_component<mw::RectTransform>()->screen_rect();
  // Both edges are checked, so a level that is only partly visible does not pass.
  EXPECT_GE(level.y, viewport.y);
  EXPECT_LE(level.y + level.h, viewport.y + viewport.h) << "level 22 is scrolled into view";
  EXPECT_TRUE(shown_named("Level 22/currentImage") || shown_named("Level 23/freeLockedImage"));
}

// Coming back from a run: the menu scene opens what the flags ask for.
TEST_F(UISceneTest, ReturningFromARunOpensTheMenuTheFlagsAskFor) {
  struct Case {
    const char* name;
    bool grage, campaign, mountain, modeScreen;
    const char* screen;
    MConstants::GAME_MODES mode;
  };
  using Mode = MConstants::GAME_MODES;
  const Case cases[] = {
      {"next level, first career", true, true, false, false, "ENVIORNMENT_SELECTION", Mode::LEVEL},
      {"next level, second career", true, false, true, false, "ENVIORNMENT_SELECTION", Mode::MOUNTAIN_LEVELS},
      {"after level 15", false, false, true, true, "MODE_SELCT_MENU", Mode::FREE},
      {"continue", false, false, false, false, "MAIN_MENU", Mode::FREE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Career::of(world).ResetEntryFlags();
    Career::of(world).CurrentGameMode = Mode::FREE;
    Career::of(world).isGoToGrage = c.grage;
    Career::of(world).isGoToCampaign = c.campaign;
    Career::of(world).isGoToMountain = c.mountain;
    Career::of(world).isModeScreen = c.modeScreen;
    open();
    EXPECT_TRUE(shown_named(c.screen));
    EXPECT_EQ(Career::of(world).CurrentGameMode, c.mode);
    frame(mw::kBackKey);  // the stack is [MAIN_MENU, that screen]
    EXPECT_TRUE(shown_named("MAIN_MENU"));
    EXPECT_EQ(shown_named("exitMenu"), std::string(c.screen) == "MAIN_MENU");
  }
  Career::of(world).ResetEntryFlags();
  rec().Rank = 2;
  const int cash = rec().PlayerCash;
  Career::of(world).isRankUp = true;
  open();
  EXPECT_TRUE(shown_named("LEVEL_UP"));
  EXPECT_EQ(text_of("rankText"), "3");
  click("LEVEL_UP/giveReward");
  EXPECT_FALSE(shown_named("LEVEL_UP"));
  EXPECT_EQ(text_of("playerRankText"), "3");
  EXPECT_EQ(text_of("playerCashText"), std::to_string(cash + 50));
  EXPECT_EQ(on_file().Rank, 3);
}

TEST_F(UISceneTest, BackAndEscapeWalkTheStackToTheExitScreen) {
  open();
  // The two clicks build the stack main menu, garage, customize; each back key below takes one
  // screen off it.
  click("OnClick_Garage");
  click("OnClick_CustomizeFromGarage");
  EXPECT_TRUE(shown_named("CUSTOMIZE_MENU"));
  frame(mw::kBackKey);
  EXPECT_TRUE(shown_named("GARAGE_MENU"));
  frame(mw::kBackKey);
  EXPECT_TRUE(shown_named("MAIN_MENU"));
  frame(mw::kBackKey);
  EXPECT_TRUE(shown_named("exitMenu"));
  click("KeepPlaying");
  EXPECT_FALSE(shown_named("exitMenu"));
  EXPECT_FALSE(app->quit_requested());
  // The first press shows the exit screen again, and the second, made on that screen, quits.
  frame(mw::kBackKey);
  frame(mw::kBackKey);
  EXPECT_TRUE(app->quit_requested());
}

// Every control a player can press on the main menu is reachable by keyboard, and only those;
// a pop-up takes the focus to its own controls; the pad's B is back too.
TEST_F(UISceneTest, TheKeyboardAndPadReachEveryButtonOfTheShownScreen) {
  open();
  auto reach = mw::UiFocus::reachable(world);
  // Without a lower bound, an empty result would pass the loop below without checking anything.
  ASSERT_GE(reach.size(), 15u);
  for (auto* o : reach) {
    bool on_main = false;
    // Walks from the control up through its parents. It counts as part of the main menu when the
    // screen is found anywhere on that path.
    for (auto* p = o; p; p = p->parent()) on_main = on_main || p->name() == "MAIN_MENU";
    EXPECT_TRUE(on_main) << o->name();
    auto r = o->get_component<mw::RectTransform>()->screen_rect();
    // The smaller side decides, so a wide but flat button fails.
    EXPECT_GE(std::min(r.w, r.h), 88.0f) << o->name() << " is too small to touch";
  }
  mw::UiFocus::of(world).set_focus(*ui.find("OnClick_Settings"));
  // Opens the pop-up by focus and Enter instead of click(), so the keyboard's own path to a button
  // is what gets tested.
  frame(mw::Key::Enter);
  EXPECT_TRUE(shown_named("SETTING_MENU"));
  for (auto* o : mw::UiFocus::reachable(world)) {
    bool in_settings = false;
    for (auto* p = o; p; p = p->parent()) in_settings = in_settings || p->name() == "SETTING_MENU";
    EXPECT_TRUE(in_settings) << o->name() << " is reachable under the pop-up";
  }
  frame(mw::Key::Tab);
  ASSERT_NE(mw::UiFocus::of(world).focused(), nullptr);
  // Held for exactly one frame, so it acts as a single press of back.
  world.input().set_pad_button(mw::PadButton::B, true);
  frame();
  world.input().set_pad_button(mw::PadButton::B, false);
  EXPECT_FALSE(shown_named("SETTING_MENU"));
}

TEST_F(UISceneTest, SettingsChangeControlSoundAndQualityAndTheSaveHoldsThem) {
  open();
  click("OnClick_Settings");
  EXPECT_TRUE(shown_named("SETTING_MENU"));
  click("ChangeController(2)");
  click("toggleSound");
  click("toggleQuality");
  EXPECT_TRUE(shown_named("qualityDialog"));
  // At 60 frames a second this is about 1.17 s, just past the second after which the quality
  // change lands.
  for (int i = 0; i < 70; ++i) frame();
  EXPECT_FALSE(shown_named("qualityDialog"));
  auto saved = on_file();
  EXPECT_EQ(saved.SelectedControl, 2);
  EXPECT_FALSE(saved.isSoundOn);
  EXPECT_TRUE(saved.isHighQuality);
  EXPECT_EQ(app->quality_level(), 5);
  frame(mw::kBackKey);
  EXPECT_FALSE(shown_named("SETTING_MENU"));
}

// The menus on the way to a level are drawn over the garage stage: the chosen vehicle stands
// there, the camera keeps circling it, and no screen hides it under an opaque full-window picture.
TEST_F(UISceneTest, TheMenusShowTheStageAndItsVehicleWhileTheCameraCircles) {
  auto catalogue = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  mw::VehicleRegistry::of(world).catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*catalogue));
  open();
  mw::GameObject* camera = world.find_any("Main Camera");
  ASSERT_NE(camera, nullptr);
  const mw::Rect window = mw::UiScreen::of(world).rect();
  struct Step {
    const char* tap;  // what reaches the screen from the one before
    const char* screen;
  };
  for (const Step& s : {Step{nullptr, "MAIN_MENU"}, Step{"ShowMenu(MODE_SELCT_MENU)", "MODE_SELCT_MENU"},
                        Step{"MODE_SELCT_MENU/OnClick_HandleBackMenu", "MAIN_MENU"},
                        Step{"OnClick_Career", "EnvironmentPanel"}, Step{"Environment 1", "LevelPanel"}}) {
    SCOPED_TRACE(s.screen);
    if (s.tap) click(s.tap);
    ASSERT_TRUE(shown_named(s.screen));
    auto* car = mw::VehicleRegistry::of(world).active_player_vehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->game_object().active_in_hierarchy());
    const mw::Vec3 before = camera->position();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(mw::Vec3::distance(before, camera->position()), 0.05f) << "the camera stands still";
    for (const mw::Image* img : ui.find(s.screen).value()->get_components_in_children<mw::Image>()) {
      const mw::Rect r = img->game_object().get_component<mw::RectTransform>()->screen_rect();
      const bool covers = r.x <= window.x && r.y <= window.y && r.x + r.w >= window.x + window.w && r.y + r.h >= window.y + window.h;
      EXPECT_FALSE(covers && img->color.a > 0.7f) << img->game_object().name() << " hides the stage";
    }
  }
}

// The vehicle on the stage as the menu camera shows it in a window of w x h: the rectangle, in
// window pixels, around its meshes (a built mesh's vertices, a primitive's box corners).
mw::Rect car_on_screen(const mw::Camera& cam, const mw::GameObject& car, float w, float h) {
  const float ty = std::tan(cam.field_of_view * mw::kDegToRad / 2), tx = ty * w / h;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  auto add = [&](mw::Vec3 p) {
    const mw::Vec3 q = cam.game_object().inverse_transform_point(p);
    const float x = (q.x / (q.z * tx) + 1) / 2 * w, y = (1 - q.y / (q.z * ty)) / 2 * h;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  for (const mw::MeshRenderer* m : car.get_components_in_children<mw::MeshRenderer>()) {
    const mw::GameObject& o = m->game_object();
    if (m->shape == mw::MeshShape::Custom) {
      for (mw::Vec3 v : m->vertices) add(o.transform_point(v));
      continue;
    }
    for (int i = 0; i < 8; ++i)
      add(o.transform_point({(i & 1 ? 0.5f : -0.5f) * m->size.x, (i & 2 ? 0.5f : -0.5f) * m->size.y, (i & 4 ? 0.5f : -0.5f) * m->size.z}));
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// What of `screen` covers the vehicle on the stage while the camera circles it once, one line
// per part with the first yaw it covers at.
std::string covering_while_circling(mw::World& world, OrbitCameraGarage& orbit, const std::string& screen, float w, float h) {
  const auto* cam = orbit.game_object().get_component<mw::Camera>();
  std::string faults;
  for (float yaw = 0; yaw < 360; yaw += 15) {
    orbit.rotationYAxis = yaw;
    orbit.velocityX = orbit.velocityY = 0;
    world.step(1.0f / 60);
    const auto* car = mw::VehicleRegistry::of(world).active_player_vehicle();
    if (!car || !cam) return "no vehicle or no camera";
    const mw::Rect r = car_on_screen(*cam, car->game_object(), w, h);
    for (const mw::LayoutEntry& e : mw::ui_layout(world)) {
      const float across = std::min(r.x + r.w, e.rect.x + e.rect.w) - std::max(r.x, e.rect.x);
      const float down = std::min(r.y + r.h, e.rect.y + e.rect.h) - std::max(r.y, e.rect.y);
      if (e.path.find(screen + "/") != std::string::npos && across > 1 && down > 1 && faults.find(e.path) == std::string::npos)
        faults += "  " + e.path + " at yaw " + std::to_string(int(yaw)) + " (" + std::to_string(int(across)) + " px)\n";
    }
  }
  return faults;
}

// The garage frames each vehicle where nothing of its screen covers it, whichever way the camera
// has circled, at every window shape a player brings (a narrower window than 16:9 sees as wide
// as 16:9 does); so does the customize screen with a shop open.
TEST_F(UISceneTest, TheGarageFramesEveryVehicleClearOfItsScreenAtEveryShape) {
  auto catalogue = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  const std::size_t vehicles = catalogue->vehicles.size();
  mw::VehicleRegistry::of(world).catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*catalogue));
  open();
  click("OnClick_Garage");
  auto* orbit = OrbitCameraGarage::of(world);
  ASSERT_NE(orbit, nullptr);
  orbit->autoRotateOn = false;
  const std::pair<float, float> shapes[] = {{1920, 1080}, {2340, 1080}, {2400, 1080}, {800, 600}, {1024, 768}, {2520, 1080}};
  for (std::size_t v = 0; v < vehicles; ++v) {
    for (auto [w, h] : shapes) {
      mw::UiScreen::of(world).set_window(w, h);
      EXPECT_EQ(covering_while_circling(world, *orbit, "GARAGE_MENU", w, h), "")
          << text_of("GARAGE_MENU/header/vehicleName") << " at " << w << "x" << h;
    }
    click("OnClick_LoadNextCar");
  }
  click("OnClick_CustomizeFromGarage");
  click("wheelsButton");
  ASSERT_TRUE(shown_named("wheelsStore"));
  for (auto [w, h] : shapes) {
    mw::UiScreen::of(world).set_window(w, h);
    EXPECT_EQ(covering_while_circling(world, *orbit, "CUSTOMIZE_MENU", w, h), "") << w << "x" << h;
  }
}

// A shop shows a price only on what buys: a fitted wheel set, a colour already owned, a setting
// already saved show their mark and no figure; a locked set shows its price on its BUY button.
TEST_F(UISceneTest, EveryShopShowsAPriceOnlyWithTheButtonThatPaysIt) {
  auto catalogue = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  mw::VehicleRegistry::of(world).catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*catalogue));
  open();
  click("OnClick_Customize");
  const struct {
    const char* store;
    const char* price;
    const char* pays;
  } shops[] = {{"wheels", "buyPrice", "buyButton"},           {"suspension", "buyCoinText", "unlockWithCoins"},
               {"camber", "buyCoinText", "unlockWithCoins"},  {"speed", "nextUpgradePrice", "upgradeButton"},
               {"paint", "buyPrice", "buyButton"},            {"brakes", "nextUpgradePrice", "upgradeButton"},
               {"engineTorque", "nextUpgradePrice", "upgradeButton"}, {"headlightColor", "buyPrice", "buyButton"},
               {"wheelSmokeColor", "buyPrice", "buyButton"}};
  for (const auto& s : shops) {
    SCOPED_TRACE(s.store);
    const std::string panel = std::string(s.store) + "Store";
    click(std::string(s.store) + "Button");
    ASSERT_TRUE(shown_named(panel));
    auto price = ui.find(panel + "/" + s.price);
    ASSERT_TRUE(price.ok()) << price.error();
    bool under_button = false;
    for (auto* p = (*price)->parent(); p; p = p->parent()) under_button = under_button || p->name() == s.pays;
    EXPECT_TRUE(under_button) << s.price << " shows and hides with " << s.pays;
    EXPECT_EQ(shown_named(panel + "/" + s.price), shown_named(panel + "/" + s.pays));
  }
  // The fitted set: its mark, no price; the next one is locked: its price, on BUY.
  click("wheelsButton");
  const PlayerCar& car = rec().CarsList[static_cast<std::size_t>(rec().CurrentSelectedVehicle)];
  ASSERT_FALSE(car.wheels[0].isLocked);
  ASSERT_TRUE(car.wheels[1].isLocked);
  EXPECT_TRUE(shown_named("wheelsStore/selectedButton"));
  EXPECT_FALSE(shown_named("wheelsStore/buyPrice"));
  click("OnClick_NextWheel");
  EXPECT_TRUE(shown_named("wheelsStore/buyPrice"));
  EXPECT_EQ(text_of("wheelsStore/buyPrice"), std::to_string(car.wheels[1].UnlockPrice));
}

// The control check opens as a dialog at every window shape: the whole window dimmed behind an
// opaque panel that holds all of the check, and nothing of the settings under it reachable.
TEST_F(UISceneTest, TheControlCheckIsADialogOverTheDimmedSettingsAtEveryShape) {
  open();
  click("OnClick_Settings");
  click("controlCheckButton");
  ASSERT_TRUE(shown_named("controlCheckPanel"));
  auto image_of = [&](const std::string& name) { return (*ui.find(name))->get_component<mw::Image>(); };
  auto rect_of = [](const mw::GameObject& o) { return o.get_component<mw::RectTransform>()->screen_rect(); };
  auto inside = [](mw::Rect in, mw::Rect out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f && in.y + in.h <= out.y + out.h + 0.5f;
  };
  ASSERT_NE(image_of("controlCheckDim"), nullptr);
  ASSERT_NE(image_of("controlCheckPanel"), nullptr);
  EXPECT_GE(image_of("controlCheckDim")->color.a, 0.6f);
  EXPECT_EQ(image_of("controlCheckPanel")->color.a, 1.0f) << "the settings read through the panel";
  const std::vector<mw::Button*> settings = ui.find("SETTING_MENU/Panel").value()->get_components_in_children<mw::Button>();
  ASSERT_GE(settings.size(), 8u);
  for (auto [w, h] : {std::pair{1920.f, 1080.f}, {2340.f, 1080.f}, {2400.f, 1080.f}, {800.f, 600.f}, {2520.f, 1080.f}}) {
    SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
    mw::UiScreen::of(world).set_window(w, h);
    frame();
    const mw::Rect window = mw::UiScreen::of(world).rect();
    EXPECT_TRUE(inside(window, rect_of(*ui.find("controlCheckDim").value()))) << "the dim covers the window";
    const mw::Rect panel = rect_of(*ui.find("controlCheckPanel").value());
    EXPECT_TRUE(inside(panel, window));
    for (const mw::RectTransform* part : ui.find("controlCheckPanel").value()->get_components_in_children<mw::RectTransform>()) {
      const bool shown = part->game_object().active_in_hierarchy();
      EXPECT_TRUE(!shown || inside(part->screen_rect(), panel)) << part->game_object().name();
    }
    const auto reach = mw::UiFocus::reachable(world);
    for (mw::Button* b : settings) {
      if (!b->game_object().active_in_hierarchy()) continue;
      EXPECT_FALSE(ui.click(b->game_object().name()).ok()) << b->game_object().name() << " takes a press under the check";
      EXPECT_EQ(std::count(reach.begin(), reach.end(), &b->game_object()), 0) << b->game_object().name() << " takes the focus";
    }
  }
  click("closeControlCheck");
  EXPECT_FALSE(shown_named("controlCheckDim"));
  EXPECT_TRUE(ui.click("SETTING_MENU/Panel/CloseSubMenu").ok());
  frame();
  // Back with the check open leaves the settings; they open again on their own panel.
  click("OnClick_Settings");
  click("controlCheckButton");
  frame(mw::kBackKey);
  EXPECT_FALSE(shown_named("SETTING_MENU"));
  click("OnClick_Settings");
  EXPECT_FALSE(shown_named("controlCheckPanel"));
  EXPECT_FALSE(shown_named("controlCheckDim"));
}

// The main menu reads from its logo down to PLAY: no control under the logo, PLAY the largest
// control, and the top bar, the side column and the main column on one grid (the side column
// starts where the cash does, the main column ends where SETTINGS does) at every window shape.
TEST_F(UISceneTest, TheMainMenuKeepsItsLogoClearPlayTheLargestAndOneGridAtEveryShape) {
  open();
  auto rect = [&](const std::string& name) {
    auto o = ui.find(name);
    EXPECT_TRUE(o.ok()) << name;
    return o.ok() ? (*o)->get_component<mw::RectTransform>()->screen_rect() : mw::Rect{};
  };
  auto area = [](mw::Rect r) { return r.w * r.h; };
  const std::vector<mw::Button*> controls = ui.find("MAIN_MENU").value()->get_components_in_children<mw::Button>();
  ASSERT_GE(controls.size(), 15u);
  for (auto [w, h] : {std::pair{1920.f, 1080.f}, {2340.f, 1080.f}, {2400.f, 1080.f}, {800.f, 600.f}, {2520.f, 1080.f}}) {
    SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
    mw::UiScreen::of(world).set_window(w, h);
    const mw::Rect logo = rect("MAIN_MENU/Logo"), play = rect("Onclick_OpenGameMode");
    for (const mw::Button* b : controls) {
      const mw::Rect r = b->game_object().get_component<mw::RectTransform>()->screen_rect();
      const bool apart = r.x >= logo.x + logo.w || logo.x >= r.x + r.w || r.y >= logo.y + logo.h || logo.y >= r.y + r.h;
      EXPECT_TRUE(apart) << b->game_object().name() << " lies under the logo";
      if (&b->game_object() != ui.find("Onclick_OpenGameMode").value()) {
        EXPECT_LT(area(r), area(play)) << b->game_object().name();
      }
    }
    const float left = rect("Header/CashIcon").x;
    const mw::Rect settings = rect("OnClick_Settings");
    for (const char* n : {"OnClick_RateUs", "OnClick_YoutubeSubscribe", "OnClick_MoreGames", "OnClick_FB",
                          "OnClick_ShowLeaderBoard", "OnClick_Share", "OnClick_PrivacyPolicyGame", "promoImage"})
      EXPECT_FLOAT_EQ(rect(n).x, left) << n;
    for (const char* n : {"OnClick_Career", "OnClick_Free", "ShowMenu(MODE_SELCT_MENU)", "OnClick_Garage", "OnClick_Customize",
                          "Onclick_OpenGameMode"})
      EXPECT_FLOAT_EQ(rect(n).x + rect(n).w, settings.x + settings.w) << n;
  }
}

TEST_F(UISceneTest, TheFreeCashVideoAddsOneHundredThatIsSaved) {
  open();
  const int cash = rec().PlayerCash;
  // The pop-up closes on the press, before there is any money. The 100 cash arrive only with
  // Earn(), which plays the part of the finished video.
  click("OnClick_AdForGold");
  EXPECT_TRUE(shown_named("FREE_GOLD_POPUP"));
  click("FREE_GOLD_POPUP/ShowRewardedAdd");
  EXPECT_FALSE(shown_named("FREE_GOLD_POPUP"));
  services.Earn();
  EXPECT_EQ(on_file().PlayerCash, cash + 100);
  EXPECT_EQ(text_of("playerCashText"), std::to_string(cash + 100));
}

// The same journeys with the real ad manager on the local test network and the analytics
// component: what earns the reward is watching the video to its end.
class RealServicesTest : public UISceneTest {
 protected:
  void SetUp() override {
    UISceneTest::SetUp();
    monetisation::use_own(world);
    mw::ads::TestNetworkSettings quick;
    quick.init_seconds = 0;
    for (auto& f : quick.formats) f.load_seconds = 0;
    quick.reward_seconds = 0.5f;
    net = std::make_shared<mw::ads::TestAdNetwork>(quick, world.executor());
    world.add_service<mw::ads::AdNetwork>(net);
    world.add_service<mw::analytics::AnalyticsService>(recorder);
    auto& root = world.create_object("Persistent");
    root.dont_destroy_on_load();
    auto& ads = world.create_object("AdsManager", &root).add_component<AdsManager>();
    ads.androidRewardVideoId = "unit/rewarded";
    ads.androidInterstitialId = "unit/interstitial";
    mw::ads::TestAdNetworkInput::install(world, net);
    world.create_object("AnalyticsScript", &root).add_component<AnalyticsScript>();
    settle();
  }
  void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      net->wait_idle();
      frame();
    }
  }
  // Lets the video on screen play to its end (or `seconds`), then closes it.
  void watch(float seconds = -1) {
    ASSERT_TRUE(net->screen().full.has_value()) << "no video on screen";
    float left = seconds >= 0 ? seconds : net->screen().full->seconds_left + 0.1f;
    for (float t = 0; t < left; t += 1.0f / 60) {
      net->wait_idle();
      frame();
    }
    net->close_top();
    settle();
  }
  std::shared_ptr<mw::analytics::Recorder> recorder = std::make_shared<mw::analytics::Recorder>();
  std::shared_ptr<mw::ads::TestAdNetwork> net;
};

TEST_F(RealServicesTest, TheFreeCashVideoPaysOnlyWhenWatchedToTheEnd) {
  open();
  ASSERT_TRUE(AdsManager::of(world) && AdsManager::of(world)->isAdapterReady);
  const int cash = rec().PlayerCash;
  click("OnClick_AdForGold");
  click("FREE_GOLD_POPUP/ShowRewardedAdd");
  watch(0.1f);  // closed early: nothing
  EXPECT_EQ(rec().PlayerCash, cash);
  settle();
  for (int i = 0; i < 150; ++i) frame();  // the manager reloads the video two seconds later
  settle();
  click("OnClick_AdForGold");
  click("FREE_GOLD_POPUP/ShowRewardedAdd");
  watch();
  EXPECT_EQ(rec().PlayerCash, cash + 100);  // one reward, the handler waited once
  EXPECT_EQ(on_file().PlayerCash, cash + 100);
  const mw::analytics::Recorder::Event gold{"FreeGold", {{"position", "MainMenu"}}};
  EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), gold), 2);
}

TEST_F(RealServicesTest, TheNextLevelUnlocksByVideo) {
  open();
  click("OnClick_Career");
  click("Environment 1");
  // Level 2 follows the last unlocked level, so it can be pressed while still locked and offers
  // the video. Level 3 cannot be pressed at this stage.
  click("Level 2");
  EXPECT_TRUE(shown_named("LEVEL_UNLOCK_POPUP"));
  click("UnlockLevelButtonClik");
  EXPECT_FALSE(shown_named("LEVEL_UNLOCK_POPUP"));
  watch();
  EXPECT_EQ(rec().LastUnlockedLevel, 2);
  EXPECT_EQ(on_file().LastUnlockedLevel, 2);
  // Both markers move up by one: level 2 is now the current one and level 3 carries the offer.
  EXPECT_TRUE(shown_named("Level 2/currentImage"));
  EXPECT_TRUE(shown_named("Level 3/freeLockedImage"));
}

}  // namespace
