// The selection screens: modes, environments, the level buttons' states, starting a level,
// the unlock by video, the list's scroll position and the level-up pop-up.
#include "menu_fixture.h"

#include <fstream>

#include "menus/EnviornmentSelectionMenu.h"
#include "menus/EnvironmentLockController.h"
#include "menus/EnvironmentPopupManager.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/LevelUIController.h"
#include "menus/LevelUpMenuManager.h"
#include "menus/ModeSelectionMenu.h"
#include "state/Career.h"

namespace {
using namespace menus_test;
using M = MenuNames;
using S = SubMenuNames;
using Mode = MConstants::GAME_MODES;

class SelectionTest : public MenuWorld {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the store. The tests go on using `store`
    // after this scene load and later ones, so its object has to outlive the scene.
    MenuWorld::SetUp();
    register_stand_in_scenes();
    world.load_scene_now("UIScene");
  }
  // Plain pointers into objects the world owns. They are dead once the button is destroyed or the
  // menu scene is loaded again, so a test that reloads the scene also clears `buttons`.
  struct LevelButton {
    LevelUIController* c;
    mw::GameObject *current, *next, *lock;
    mw::Button* button;
    mw::Text* caption;
  };
  // An inactive level button with its markers; activate to refresh it.
  LevelButton level_button(int id, mw::GameObject* parent = nullptr) {
    // The button stays inactive while its fields are filled in, because it reads the record and
    // sets its markers when it is activated.
    auto& o = screen("Level " + std::to_string(id), parent);
    // The values follow the struct's field order. The three markers share one type, so swapping
    // two of them would still compile and only mix up the states the tests see.
    LevelButton b{&o.add_component<LevelUIController>(), &world.create_object("currentImage", &o),
                  &world.create_object("freeLockedImage", &o), &world.create_object("lockImage", &o),
                  &o.add_component<mw::Button>(), &world.create_object("levelNoText", &o).add_component<mw::Text>()};
    b.c->levelID = id;
    b.c->currentImage = b.current;
    b.c->freeLockedImage = b.next;
    b.c->lockImage = b.lock;
    b.c->levelButton = b.button;
    b.c->levelNoText = b.caption;
    return b;
  }
  // The level selection with buttons 1..n, activated.
  LevelSelectionMenuManager& level_selection(int n, MainMenuManager& mm) {
    auto& o = screen("LevelSelection");
    auto& ls = o.add_component<LevelSelectionMenuManager>();
    ls.menuManger = &mm;
    for (int i = 1; i <= n; ++i) {
      // Level i sits at index i - 1, both here and in `levelsList`. Its own active flag is set
      // while the parent is still off, and `shown` reads that flag alone, not the parent's.
      buttons.push_back(level_button(i, &o));
      buttons.back().c->game_object().set_active(true);
      ls.levelsList.push_back(buttons.back().c);
    }
    o.set_active(true);
    return ls;
  }
  std::vector<LevelButton> buttons;
};

// ---------------------------------------------------------------- level buttons

enum class State { Unlocked, Current, Next, Locked };

// Each button is built afresh and activated after the mode, progress and adapter state are set, so
// it shows what a player would see on opening the list.
TEST_F(SelectionTest, LevelButtonsShowFourStatesInBothCareers) {
  struct Case {
    Mode mode;
    bool adapterReady;
    State states[6];
  };
  using St = State;
  // With level 3 the last unlocked, level 4 is next and 5 and 6 are locked. The selected level is
  // 3 in the first career and 1 in the second, which moves the current marker. The adapter matters
  // only in the second career: when it is not ready, level 4 falls from next to locked.
  const Case cases[] = {
      {Mode::LEVEL, true, {St::Unlocked, St::Unlocked, St::Current, St::Next, St::Locked, St::Locked}},
      {Mode::LEVEL, false, {St::Unlocked, St::Unlocked, St::Current, St::Next, St::Locked, St::Locked}},
      {Mode::MOUNTAIN_LEVELS, true, {St::Current, St::Unlocked, St::Unlocked, St::Next, St::Locked, St::Locked}},
      {Mode::MOUNTAIN_LEVELS, false, {St::Current, St::Unlocked, St::Unlocked, St::Locked, St::Locked, St::Locked}},
  };
  rec().LastUnlockedLevel = 3;
  rec().currentSelectLevel = 3;
  rec().LastUnlockedMountainLevel = 3;
  rec().currentSelectMountainLevel = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.adapterReady ? " ready" : " not ready"));
    Career::of(world).CurrentGameMode = c.mode;
    services.adapter_ready = c.adapterReady;
    for (int i = 0; i < 6; ++i) {
      auto b = level_button(i + 1);
      b.c->game_object().set_active(true);
      const State s = c.states[i];
      EXPECT_EQ(b.caption->text, "Level " + std::to_string(i + 1));
      EXPECT_EQ(shown(b.current), s == St::Current) << i + 1;
      EXPECT_EQ(shown(b.next), s == St::Next) << i + 1;
      EXPECT_EQ(shown(b.lock), s == St::Locked) << i + 1;
      // The next level stays clickable although it is not unlocked, since a click on it is what
      // opens the unlock pop-up.
      EXPECT_EQ(b.button->interactable, s != St::Locked) << i + 1;
      b.c->game_object().destroy();
    }
  }
}

TEST_F(SelectionTest, ClickingALevelStartsItOpensTheUnlockPopUpOrDoesNothing) {
  struct Case {
    Mode mode;
    int level;
    bool starts;
    bool unlockPopUp;
  };
  // The first career has 3 levels unlocked, so 2 starts, 4 is the next one and asks for the
  // unlock, and 5 is too far ahead. The second has 1 unlocked, so 2 is already its next. In free
  // mode even level 1 does nothing.
  const Case cases[] = {
      {Mode::LEVEL, 2, true, false},           {Mode::LEVEL, 4, false, true},
      {Mode::LEVEL, 5, false, false},          {Mode::MOUNTAIN_LEVELS, 1, true, false},
      {Mode::MOUNTAIN_LEVELS, 2, false, true}, {Mode::FREE, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " level " + std::to_string(c.level));
    // A case that started a level left the driving scene active. Going back to the menu scene also
    // removes the last case's menus, so the button pointers are dropped with them.
    world.load_scene_now("UIScene");
    buttons.clear();
    services.events.clear();
    rec().LastUnlockedLevel = 3;
    rec().currentSelectLevel = 1;
    rec().LastUnlockedMountainLevel = 1;
    rec().currentSelectMountainLevel = 1;
    Career::of(world).CurrentGameMode = c.mode;
    auto& mm = main_menu();
    auto& ls = level_selection(5, mm);
    ls.onLevelClick(buttons[static_cast<std::size_t>(c.level - 1)].c);
    EXPECT_EQ(shown(mm.subMenusList[static_cast<int>(S::LEVEL_UNLOCK_POPUP)]), c.unlockPopUp);
    EXPECT_EQ(shown(mm.subMenusList[static_cast<int>(S::LOADING)]), c.starts);
    if (c.starts) {
      const bool mountain = c.mode == Mode::MOUNTAIN_LEVELS;
      EXPECT_EQ(Career::of(world).currentLevelNumber, c.level);
      EXPECT_EQ(mountain ? rec().currentSelectMountainLevel : rec().currentSelectLevel, c.level);
      // Starting a level selects environment 1 in either career.
      EXPECT_EQ(rec().CurrentEnvironment, 1);
      EXPECT_EQ(services.events, (std::vector<Event>{{mountain ? "level_start_m" : "level_start",
                                                      {{"level_index", std::to_string(c.level)}}}}));
      // The load runs in the background, so the scene changes only after some frames, while the
      // loading pop-up is already showing.
      EXPECT_TRUE(driving_scene_loaded());
    } else {
      EXPECT_TRUE(services.events.empty());
    }
  }
}

// Runs the same unlock in both careers, with level 5 the last unlocked and level 2 selected.
// Nothing is paid when the video is requested, only when the reward is earned.
TEST_F(SelectionTest, TheVideoUnlocksTheNextLevelSavesAndRefreshesEveryButton) {
  const Mode modes[] = {Mode::LEVEL, Mode::MOUNTAIN_LEVELS};
  for (Mode mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    world.load_scene_now("UIScene");
    buttons.clear();
    Career::of(world).CurrentGameMode = mode;
    rec().currentSelectLevel = rec().currentSelectMountainLevel = 2;
    rec().LastUnlockedLevel = rec().LastUnlockedMountainLevel = 5;
    auto& mm = main_menu();
    // Seven buttons, so that once level 6 is unlocked there is still a level 7 to take over the
    // next marker.
    auto& ls = level_selection(7, mm);
    ASSERT_TRUE(shown(buttons[5].next));
    ls.UnlockLevelButtonClik();
    // The recorder's count is not reset between the two passes, so the second one expects 2.
    EXPECT_EQ(services.shown, mode == Mode::LEVEL ? 1 : 2);
    EXPECT_TRUE(services.events.empty());
    services.Earn();
    const bool first = mode == Mode::LEVEL;
    EXPECT_EQ(first ? rec().LastUnlockedLevel : rec().LastUnlockedMountainLevel, 6);
    // The selection moves on by one, from 2 to 3, and does not jump to the newly unlocked level 6.
    EXPECT_EQ(first ? rec().currentSelectLevel : rec().currentSelectMountainLevel, 3);
    EXPECT_EQ(Career::of(world).currentLevelNumber, 3);
    auto saved = on_file();
    EXPECT_EQ(first ? saved.LastUnlockedLevel : saved.LastUnlockedMountainLevel, 6);
    EXPECT_FALSE(shown(buttons[5].next));
    EXPECT_TRUE(shown(buttons[2].current));
    EXPECT_TRUE(shown(buttons[6].next));
    // No reward handler may stay registered, or a later video could pay for this unlock again.
    EXPECT_TRUE(services.handlers.empty());
  }
}

// The scroll position is set on a following frame, from the first career's progress.
TEST_F(SelectionTest, MethodScrollsToTheLastUnlockedLevel) {
  // The expected value is the entry at index last - 4, kept within the list's 0 to 9: 5 gives
  // index 1 and 0.1, 12 gives index 8 and 0.8, 1 stops at index 0 and 40 at index 9.
  const std::pair<int, float> cases[] = {{1, 0.0f}, {4, 0.0f}, {5, 0.1f}, {12, 0.8f}, {40, 0.9f}};
  for (auto [last, value] : cases) {
    SCOPED_TRACE(last);
    rec().LastUnlockedLevel = last;
    // The second career is the chosen mode and stands at level 1. A list that followed the mode
    // would therefore stay at 0 in every case.
    rec().LastUnlockedMountainLevel = 1;
    Career::of(world).CurrentGameMode = Mode::MOUNTAIN_LEVELS;
    auto& mm = main_menu();
    auto& o = screen("LevelSelection");
    auto& ls = o.add_component<LevelSelectionMenuManager>();
    ls.menuManger = &mm;
    ls.scrollbar = &world.create_object("scrollbar").add_component<mw::Scrollbar>();
    // A starting value that no case expects, so an early or missing scroll shows up.
    ls.scrollbar->set_value(0.5f);
    for (int i = 0; i < 10; ++i) ls.floatValues.push_back(static_cast<float>(i) / 10);
    o.set_active(true);
    EXPECT_EQ(LevelSelectionMenuManager::of(world), &ls);
    EXPECT_EQ(ls.scrollbar->value(), 0.5f);  // not yet
    frame();
    frame();
    EXPECT_FLOAT_EQ(ls.scrollbar->value(), value);
    o.destroy();
    mm.game_object().destroy();
  }
}

// The list ends where the driving scene's catalogue does.
TEST_F(SelectionTest, TheListHoldsOneButtonPerLevelOfTheCatalogue) {
  Career::of(world).catalogueLevels = 3;
  auto& mm = main_menu();
  auto& ls = level_selection(5, mm);
  // The list was cut to three when it was activated, so putting the count back afterwards does not
  // bring the other buttons back. They are hidden rather than destroyed, which is why all five can
  // still be checked.
  Career::of(world).catalogueLevels = 0;
  EXPECT_EQ(ls.levelsList.size(), 3u);
  for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(shown(&buttons[i].c->game_object()), i < 3) << i;
}

TEST_F(SelectionTest, LoadLevelOpensTheGarageForAKnownEnvironment) {
  // Environments 1 to 3 are known. The values just outside, 0 and 4, leave the main menu where it
  // was.
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {3, true}, {4, false}};
  for (auto [env, garage] : cases) {
    SCOPED_TRACE(env);
    rec().CurrentEnvironment = env;
    auto& mm = main_menu();
    auto& ls = level_selection(1, mm);
    ls.LoadLevel();
    EXPECT_EQ(mm.currentMenuName, garage ? M::GARAGE_MENU : M::MAIN_MENU);
    mm.game_object().destroy();
    ls.game_object().destroy();
  }
}

// ---------------------------------------------------------------- modes

TEST_F(SelectionTest, SelectModeTable) {
  struct Case {
    int id;
    Mode mode;
    M menu;
  };
  // The order of the rows matters, because an unknown id keeps the mode it finds: 0 still sees the
  // initial free mode, and 4 sees the mode set by 3. Both stay on the main menu.
  const Case cases[] = {{0, Mode::FREE, M::MAIN_MENU},
                        {1, Mode::FREE, M::GARAGE_MENU},
                        {2, Mode::LEVEL, M::ENVIORNMENT_SELECTION},
                        {3, Mode::MOUNTAIN_LEVELS, M::ENVIORNMENT_SELECTION},
                        {4, Mode::MOUNTAIN_LEVELS, M::MAIN_MENU}};
  auto& modes = world.create_object("modes").add_component<ModeSelectionMenu>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    services.events.clear();
    auto& mm = main_menu();
    modes.SelectMode(c.id);
    EXPECT_EQ(Career::of(world).CurrentGameMode, c.mode);
    EXPECT_EQ(mm.currentMenuName, c.menu);
    // The event is posted for unknown ids too.
    EXPECT_EQ(services.events, (std::vector<Event>{{"SelectMode", {{"GameMode", std::to_string(c.id)}}}}));
    mm.game_object().destroy();
  }
}

TEST_F(SelectionTest, TheModeLockOpensAtLevelFiveOfEitherCareer) {
  // One career at level 5 is enough, even with the other at 1, while 4 in both is not: the two are
  // not added together.
  const std::tuple<int, int, bool> cases[] = {{4, 4, true}, {5, 1, false}, {1, 5, false}};
  for (auto [first, second, locked] : cases) {
    rec().LastUnlockedLevel = first;
    rec().LastUnlockedMountainLevel = second;
    auto& o = screen("modes");
    auto& modes = o.add_component<ModeSelectionMenu>();
    modes.lockOverlay = &world.create_object("lockOverlay");
    o.set_active(true);
    EXPECT_EQ(shown(modes.lockOverlay), locked) << first << " " << second;
  }
}

TEST_F(SelectionTest, TheModeLockInfoOpensAndCloses) {
  auto& mm = main_menu();
  auto& modes = world.create_object("modes").add_component<ModeSelectionMenu>();
  modes.endlessModeInfo = &screen("endlessModeInfo");
  modes.showEndlessLockInfo();
  EXPECT_TRUE(shown(mm.subMenusList[static_cast<int>(S::MODE_LOCK_INFO)]));
  EXPECT_TRUE(shown(modes.endlessModeInfo));
  modes.hideEndlessLockInfo();
  modes.showAd();
  // Checked once after both calls, so this holds for the pair and not for either call alone.
  EXPECT_FALSE(shown(modes.endlessModeInfo));
  EXPECT_FALSE(mm.isSubMenuVisible);
}

// ---------------------------------------------------------------- environments

TEST_F(SelectionTest, SelectingAnEnvironmentLoadsItsSceneBehindTheLoadingPopUp) {
  // Ids without a scene are still stored, reported and covered by the loading pop-up; only the
  // load itself is missing.
  const std::pair<int, bool> cases[] = {{0, false}, {4, false}, {1, true}, {2, true}, {3, true}};
  for (auto [id, loads] : cases) {
    SCOPED_TRACE(id);
    // Without this, the driving scene left by the previous case would make the check at the end
    // pass at once.
    world.load_scene_now("UIScene");
    services.events.clear();
    auto& mm = main_menu();
    auto& env = world.create_object("envs").add_component<EnviornmentSelectionMenu>();
    env.menuManger = &mm;
    env.SelectEnviornMent(id);
    EXPECT_EQ(rec().CurrentEnvironment, id);
    EXPECT_TRUE(shown(mm.subMenusList[static_cast<int>(S::LOADING)]));
    EXPECT_EQ(services.events, (std::vector<Event>{{"SelectEnviroment", {{"Enviroment", std::to_string(id)}}}}));
    EXPECT_EQ(driving_scene_loaded(), loads);
  }
}

// Below the price nothing changes and the out-of-cash pop-up opens.
TEST_F(SelectionTest, UnlockingAnEnvironmentChecksTheBalanceFirst) {
  ASSERT_EQ(rec().envioronmentList.size(), 3u);
  // Environment ids start at 1, so environment 2 is entry 1. The reference stays in use across the
  // scene loads below, which relies on the store keeping this list in place.
  auto& second = rec().envioronmentList[1];
  ASSERT_TRUE(second.isLocked);
  const int price = second.UnlockPrice;
  // One below the price and exactly the price: having just enough is enough, and leaves a balance
  // of 0.
  const std::pair<int, bool> cases[] = {{price - 1, false}, {price, true}};
  for (auto [cash, unlocks] : cases) {
    SCOPED_TRACE(cash);
    world.load_scene_now("UIScene");
    services.events.clear();
    rec().PlayerCash = cash;
    // The unlock takes no id; it acts on the environment selected in the record.
    rec().CurrentEnvironment = 2;
    second.isLocked = true;
    auto& mm = main_menu();
    auto& env = world.create_object("envs").add_component<EnviornmentSelectionMenu>();
    env.menuManger = &mm;
    env.UnlockEnviornment();
    EXPECT_EQ(shown(mm.subMenusList[static_cast<int>(S::OUT_OF_CASH)]), !unlocks);
    EXPECT_EQ(second.isLocked, !unlocks);
    EXPECT_EQ(rec().PlayerCash, unlocks ? 0 : cash);
    if (unlocks) {
      EXPECT_EQ(mm.playerCashText->text, "0");
      auto file = on_file();
      ASSERT_GT(file.envioronmentList.size(), 1u);
      EXPECT_FALSE(file.envioronmentList[1].isLocked);
      // A successful unlock also selects the environment, and that event comes first. This is why
      // the driving scene loads without a separate selection.
      EXPECT_EQ(services.names(), (std::vector<std::string>{"SelectEnviroment", "UnlockEnviroment"}));
      EXPECT_TRUE(driving_scene_loaded());
    } else {
      EXPECT_TRUE(services.events.empty());
    }
  }
  rec().PlayerCash = 10;
  second.isLocked = true;
  // A balance of 10 is above -500, so comparing the two would let this through, and subtracting
  // the price would raise the cash to 510. The unlock has to refuse such a price outright.
  second.UnlockPrice = -500;
  world.create_object("envs").add_component<EnviornmentSelectionMenu>().UnlockEnviornment();
  EXPECT_EQ(rec().PlayerCash, 10) << "a negative price pays nothing";
  EXPECT_TRUE(second.isLocked);
}

TEST_F(SelectionTest, EnvironmentButtonsAndPopUpShowPriceLockAndShortfall) {
  ASSERT_GT(rec().envioronmentList.size(), 1u);
  rec().envioronmentList[1].isLocked = true;
  const int price = rec().envioronmentList[1].UnlockPrice;
  for (int id = 1; id <= 3; ++id) {
    auto& o = screen("env" + std::to_string(id));
    auto& b = o.add_component<EnvironmentLockController>();
    b.EnvironmentId = id;
    b.lockOverLay = &world.create_object("lockOverLay", &o);
    b.priceText = &world.create_object("priceText", &o).add_component<mw::Text>();
    o.set_active(true);
    // Only environment 2 was locked by hand; 1 and 3 are expected to be open in the designer data.
    EXPECT_EQ(shown(b.lockOverLay), id == 2) << id;
    EXPECT_EQ(b.priceText->text, std::to_string(rec().envioronmentList[static_cast<std::size_t>(id - 1)].UnlockPrice));
  }
  rec().CurrentEnvironment = 2;
  // A new pop-up for each balance, since it compares cash and price when it is activated. The
  // shortage note must be gone at exactly the price.
  for (int cash : {price - 1, price}) {
    rec().PlayerCash = cash;
    auto& o = screen("envPopup");
    auto& p = o.add_component<EnvironmentPopupManager>();
    p.requiredCoins = &world.create_object("requiredCoins", &o).add_component<mw::Text>();
    p.notEnoughCash = &world.create_object("notEnoughCash", &o);
    o.set_active(true);
    EXPECT_EQ(p.requiredCoins->text, std::to_string(price));
    EXPECT_EQ(shown(p.notEnoughCash), cash < price);
  }
}

// ---------------------------------------------------------------- level up

TEST_F(SelectionTest, TheLevelUpPopUpShowsTheNextRankAndPaysOnceSaved) {
  rec().Rank = 2;
  rec().PlayerCash = 10;
  auto& o = screen("LEVEL_UP");
  auto& up = o.add_component<LevelUpMenuManager>();
  up.requiredCoins = &world.create_object("requiredCoins", &o).add_component<mw::Text>();
  up.rankText = &world.create_object("rankText", &o).add_component<mw::Text>();
  o.set_active(true);
  EXPECT_EQ(up.requiredCoins->text, "50");
  // The rank shown is one above the stored 2, which changes only when the reward is paid.
  EXPECT_EQ(up.rankText->text, "3");
  up.giveReward();
  EXPECT_EQ(rec().PlayerCash, 60);
  EXPECT_EQ(rec().Rank, 3);
  // The test never saves by itself, so these values reach the file only through `giveReward`: 10 +
  // 50 = 60 in cash, and rank 3.
  auto saved = on_file();
  EXPECT_EQ(saved.PlayerCash, 60);
  EXPECT_EQ(saved.Rank, 3);
}

}  // namespace
