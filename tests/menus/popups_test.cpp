// The small pop-ups: the rate dialog, the congratulations reward, quit on back, the loading bar
// and the list-position reset; the first-launch greeting and the rank-up request.
#include "menu_fixture.h"

#include "menus/LevelUpMenuManager.h"
#include "menus/Popups.h"
#include "state/Career.h"
#include "state/designer_data.h"

namespace {
using namespace menus_test;
using S = SubMenuNames;

using PopupsTest = MenuWorld;

TEST_F(PopupsTest, TheRateDialogStartsAtItsFirstStepAndSavesTheAnswer) {
  auto& o = screen("RateUs");
  auto& d = o.add_component<RateUIMenuManager>();
  d.UI1 = &world.create_object("UI1", &o);
  d.UI2 = &world.create_object("UI2", &o);
  using Op = void (RateUIMenuManager::*)();
  const std::tuple<const char*, Op, bool, std::size_t> cases[] = {
      {"close", &RateUIMenuManager::closeRateUs, false, 0},
      {"never", &RateUIMenuManager::NeverShoRateUS, true, 0},
      {"rate", &RateUIMenuManager::RateUSURL, true, 1},
  };
  for (auto [name, op, done, opens] : cases) {
    SCOPED_TRACE(name);
    rec().isRateUSDone = false;
    store->Save();
    o.set_active(true);
    EXPECT_TRUE(shown(d.UI1));
    EXPECT_FALSE(shown(d.UI2));
    d.enjoyingGame();
    EXPECT_FALSE(shown(d.UI1));
    EXPECT_TRUE(shown(d.UI2));
    (d.*op)();
    EXPECT_FALSE(shown(&o));
    EXPECT_EQ(rec().isRateUSDone, done);
    EXPECT_EQ(on_file().isRateUSDone, done);
    EXPECT_EQ(opened.size(), opens);
  }
  EXPECT_EQ(opened, std::vector<std::string>{game_settings(world).RATE_US});
}

TEST_F(PopupsTest, TheCongratulationsPopUpPaysItsRewardAndSaves) {
  // The balance must be set before main_menu(), whose header takes its text on activation. The
  // reward then makes 100 + 50 = 150 in the record and on file while the header still reads 100.
  rec().PlayerCash = 100;
  auto& mm = main_menu();
  auto& o = screen("CONGRATS_POPUP");
  auto& c = o.add_component<CongratsPopup>();
  c.requiredCoins = &world.create_object("requiredCoins", &o).add_component<mw::Text>();
  o.set_active(true);
  EXPECT_EQ(c.requiredCoins->text, "50");
  c.giveReward();
  EXPECT_EQ(rec().PlayerCash, 150);
  EXPECT_EQ(on_file().PlayerCash, 150);
  EXPECT_EQ(mm.playerCashText->text, "100");  // until the next refresh
}

// Cash and rank are 32-bit numbers in the save file: the menu's rewards stop at the largest one
// instead of turning a rich player's balance negative.
TEST_F(PopupsTest, MenuRewardsOnALargeBalanceStopAtTheLargestNumber) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  auto& mm = main_menu();
  auto& congrats = screen("CONGRATS_POPUP").add_component<CongratsPopup>();
  congrats.game_object().set_active(true);
  auto& up = screen("LEVEL_UP").add_component<LevelUpMenuManager>();
  up.rankText = &text("rankText");
  rec().Rank = kMax;
  up.game_object().set_active(true);
  EXPECT_EQ(up.rankText->text, "2147483648");  // the rank about to be reached, written out whole
  const std::pair<const char*, std::function<void()>> rewards[] = {
      {"congratulations", [&] { congrats.giveReward(); }},
      {"level-up", [&] { up.giveReward(); }},
      {"free-cash advert", [&] { mm.GiveReward(); }},
  };
  for (const auto& [name, pay] : rewards) {
    for (std::int32_t balance : {kMax - 10, kMax}) {
      SCOPED_TRACE(std::string(name) + " on " + std::to_string(balance));
      rec().PlayerCash = balance;
      rec().Rank = kMax;
      pay();
      EXPECT_EQ(rec().PlayerCash, kMax);
      EXPECT_EQ(rec().Rank, kMax);
      EXPECT_EQ(on_file().PlayerCash, kMax);
    }
  }
}

// Decided: a first launch is greeted once with the congratulations pop-up.
TEST_F(PopupsTest, AFirstLaunchIsGreetedOnce) {
  // SetUp marks the record as already greeted, so the flag is turned back before the menu
  // activates and looks at it.
  rec().isNotFirstTime = false;
  auto& first = main_menu();
  EXPECT_TRUE(shown(first.subMenusList[static_cast<int>(S::CONGRATS_POPUP)]));
  EXPECT_TRUE(on_file().isNotFirstTime);
  first.game_object().destroy();
  auto& second = main_menu();
  EXPECT_FALSE(second.isSubMenuVisible);
}

// Decided: the results screen asks for the level-up pop-up once XP reaches the next rank.
TEST_F(PopupsTest, TheRankUpIsDueAtTheNextRanksThreshold) {
  ASSERT_EQ(game_settings(world).xpPerRank, 1000);  // the designer's step
  const std::tuple<int, int, bool> cases[] = {{1, 1999, false}, {1, 2000, true}, {2, 2999, false}, {3, 4000, true}};
  for (auto [rank, xp, due] : cases) {
    Career::of(world).ResetEntryFlags();
    rec().Rank = rank;
    rec().xpoints = xp;
    MainMenuManager::CheckRankUp(world, rec());
    EXPECT_EQ(Career::of(world).isRankUp, due) << rank << " " << xp;
  }
  auto& mm = main_menu();
  EXPECT_TRUE(shown(mm.subMenusList[static_cast<int>(S::LEVEL_UP)]));
}

TEST_F(PopupsTest, BackOnTheExitScreenQuits) {
  auto& mm = main_menu();
  auto& back = world.create_object("back");
  // OnBack sits on a screen that is still inactive. The first press only shows that screen and
  // must not quit as well; frame() releases the key afterwards, so the second call is a new press.
  mm.exitMenu->add_component<OnBack>().back = &back;
  frame(mw::kBackKey);  // the main menu shows the exit screen
  ASSERT_TRUE(shown(mm.exitMenu));
  EXPECT_FALSE(shown(&back));
  EXPECT_FALSE(app->quit_requested());
  frame(mw::kBackKey);
  EXPECT_TRUE(app->quit_requested());
  EXPECT_TRUE(shown(mm.exitMenu));  // the menu itself did not change
  EXPECT_EQ(mm.menusStack, std::vector<MenuNames>{MenuNames::MAIN_MENU});
}

TEST_F(PopupsTest, TheLoadingBarFillsInGameTime) {
  auto& o = screen("LOADING");
  o.add_component<Loading>();
  auto& fill = o.add_component<LoadingFill>();
  fill.fillSprite = &world.create_object("fillSprite", &o).add_component<mw::Image>();
  fill.fillSprite->set_fill_amount(0);
  o.set_active(true);
  // Each frame lasts a quarter of a second and adds a quarter of the bar, so it is full after one
  // second; the fifth frame shows that it stops at 1.
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  for (float e : expected) {
    frame(std::nullopt, 0.25f);
    EXPECT_FLOAT_EQ(fill.fillSprite->fill_amount(), e);
  }
  fill.fillSprite->set_fill_amount(0.5f);
  // With the time scale at 0 the same quarter-second frame adds nothing, which ties the bar to
  // scaled game time.
  world.set_time_scale(0);
  frame(std::nullopt, 0.25f);
  EXPECT_FLOAT_EQ(fill.fillSprite->fill_amount(), 0.5f);
}

TEST_F(PopupsTest, TheListResetKeepsXAndZ) {
  auto& o = screen("Content");
  o.add_component<mw::RectTransform>();
  auto& r = o.add_component<ContentReseter>();
  o.set_position({3, 7, 5});
  o.set_active(true);
  EXPECT_EQ(o.position().y, 2000.0f);
  EXPECT_EQ(o.position().x, 3.0f);
  EXPECT_EQ(o.position().z, 5.0f);
  // The position is disturbed again and resetPos changed from its default of 2000; the move
  // happens on activation, so the object is switched off and on to trigger it.
  o.set_position({3, 7, 5});
  r.resetPos = 12;
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(o.position().y, 12.0f);
  auto& bare = screen("bare");
  bare.add_component<ContentReseter>();
  bare.set_active(true);  // without a rectangle nothing moves
  EXPECT_EQ(bare.position().y, 0.0f);
}

}  // namespace
