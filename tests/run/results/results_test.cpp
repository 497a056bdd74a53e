// The results panel: outcome, reward bands, career progress, rate-us, the skip offer and
// purchase, the flags each way of leaving sets, and the time formatter.
#include <algorithm>
#include <limits>

#include "run/run_world.h"

#include "state/Career.h"
#include "state/designer_data.h"

namespace {

using Mode = MConstants::GAME_MODES;

// Fixture with a sixteen-level run, 1000 cash and the rating marked as done. That keeps the skip
// offer, which starts at 4000, and the rating invitation out of the way until a test asks for them
// by changing the record.
class ResultsTest : public run_test::RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    std::vector<run_test::LevelShape> sixteen(16);
    make_run(sixteen);
    record().PlayerCash = 1000;
    record().isRateUSDone = true;
  }
  // Ends the run with the outcome and shows the results.
  void finish(int level, bool won, Mode mode = Mode::LEVEL) {
    // The career fields are set before GameOver because the results are worked out from them when
    // the panel opens. A test that finishes more than once hides gameOverMenu first, so that the
    // panel opens afresh.
    Career::of(world).currentLevelNumber = level;
    Career::of(world).CurrentGameMode = mode;
    Career::of(world).isPlayerWin = won;
    hud->GameOver();
  }
  // Reads the amount from the text on screen, so comparisons with the cash check what the player
  // is shown.
  int reward() { return std::stoi(results->goldReward->text); }
};

TEST_F(ResultsTest, AWinPaysFromTheLevelsBandAndCreditsWhatItShows) {
  // The levels are the first and last of each band, where a wrong boundary would show. The maximum
  // is exclusive, as the checks below treat it.
  struct {
    int level, min, max;
  } const cases[] = {{1, 800, 1000}, {3, 800, 1000}, {4, 2200, 2500}, {6, 2200, 2500}, {7, 3000, 4000},
                     {9, 3000, 4000}, {10, 8000, 10000}, {12, 8000, 10000}, {13, 15000, 20000}, {16, 15000, 20000}};
  for (auto c : cases) {
    SCOPED_TRACE(c.level);
    hud->gameOverMenu->set_active(false);
    const auto cash = record().PlayerCash;
    finish(c.level, true);
    EXPECT_GE(reward(), c.min);
    EXPECT_LT(reward(), c.max);
    EXPECT_EQ(record().PlayerCash, cash + reward());
    // The saved copy is compared as well, since the reward must reach the save file and not just
    // the record in memory.
    EXPECT_EQ(saved().PlayerCash, record().PlayerCash);
    EXPECT_TRUE(shown(results->winImage));
    EXPECT_TRUE(shown(results->completeUiButtons));
    EXPECT_FALSE(shown(results->failUiButtons));
    EXPECT_EQ(results->winOrLose, "Won");
  }
  // Ten cases, all of them won, so one event per win.
  EXPECT_EQ(services.count("event:level_complete"), 10);
  EXPECT_EQ(services.params.back().at("level_index"), "16");
}

// Every amount of a band can be paid: its lowest and highest amounts come up and nothing
// outside it does. A band of N amounts drawn 25 N times misses an end with a chance near 1e-11.
TEST_F(ResultsTest, RewardBandsReachBothEndsAndNothingOutside) {
  struct Seen {
    // The two ends start the wrong way round, so the first amount added becomes both the lowest
    // and the highest.
    int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
    void add(int r) {
      low = std::min(low, r);
      high = std::max(high, r);
    }
  };
  // The win bands, drawn as the panel draws them (which level pays which band is tested above).
  for (int level : {1, 4, 7, 10, 13}) {
    SCOPED_TRACE(level);
    const auto band = GameOverMenuManager::RewardBand(level);
    Seen seen;
    // The number of draws grows with the band: 200 amounts for level 1 take 5000 draws, and 5000
    // amounts for level 13 take 125000.
    for (int i = 0; i < 25 * (band.max - band.min); ++i) seen.add(world.random().range(band.min, band.max));
    EXPECT_EQ(seen.low, band.min);
    EXPECT_EQ(seen.high, band.max - 1);
  }
  // Free roam's reward, through the panel itself.
  Seen seen;
  // Free roam pays 20 to 49, which is 30 amounts and so 750 rounds. The outcome passed is a loss,
  // which shows that this mode pays without a win.
  for (int i = 0; i < 25 * 30; ++i) {
    hud->gameOverMenu->set_active(false);
    finish(2, false, Mode::FREE);
    seen.add(reward());
  }
  EXPECT_EQ(seen.low, 20);
  EXPECT_EQ(seen.high, 49);
}

// Cash is a 32-bit number in the save file: a reward on a large balance stops at its largest value.
TEST_F(ResultsTest, ARewardOnALargeBalanceStopsAtTheLargestCash) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The top band pays 19999 at most, so the first balance stays just under the limit and the
  // reward is credited in full. The second has room for 1 and the third for nothing, so both end
  // at the limit.
  for (std::int32_t balance : {kMax - 20000, kMax - 1, kMax}) {
    SCOPED_TRACE(balance);
    hud->gameOverMenu->set_active(false);
    record().PlayerCash = balance;
    finish(16, true);
    // The sum is taken in 64 bits, because in 32 bits it would overflow before the limit could be
    // applied.
    const std::int64_t expected = std::min<std::int64_t>(std::int64_t{balance} + reward(), kMax);
    EXPECT_EQ(record().PlayerCash, expected);
    EXPECT_EQ(saved().PlayerCash, expected);
  }
}

// Crediting a run asks the menu for the level-up once the XP reaches the next rank.
TEST_F(ResultsTest, TheRankUpIsRequestedWhenTheXpReachesTheNextRank) {
  // One XP below the threshold and exactly on it: from rank 1 the next rank is due at 2000,
  // inclusive.
  const std::pair<int, bool> cases[] = {{1999, false}, {2000, true}};
  for (auto [xp, due] : cases) {
    // The career outlives the panel, so a flag left from the case before could pass for a new
    // request.
    Career::of(world).ResetEntryFlags();
    hud->gameOverMenu->set_active(false);
    record().Rank = 1;
    record().xpoints = xp;
    finish(1, true);
    EXPECT_EQ(Career::of(world).isRankUp, due) << xp;
  }
  Career::of(world).ResetEntryFlags();
}

TEST_F(ResultsTest, ALossPaysNothingInACareerAndSaysWhy) {
  // The reason depends on isTimeOver alone: when it is not set, the loss is put down to mistakes.
  for (bool time_over : {true, false}) {
    hud->gameOverMenu->set_active(false);
    Career::of(world).isTimeOver = time_over;
    finish(2, false);
    EXPECT_EQ(results->goldReward->text, "0");
    EXPECT_EQ(results->reasonToFail->text, time_over ? "TIME OVER!" : "TOO MANY MISTAKES!");
    EXPECT_TRUE(shown(results->loseImage));
    EXPECT_TRUE(shown(results->failUiButtons));
    EXPECT_FALSE(shown(results->completeUiButtons));
    EXPECT_EQ(record().PlayerCash, 1000);
  }
  EXPECT_EQ(services.count("event:level_fail"), 2);
  // The service call is counted for a lost level too, in spite of its name: two losses of level 2
  // give two calls.
  EXPECT_EQ(services.count("service:level_complete_2"), 2);
  hud->gameOverMenu->set_active(false);
  finish(2, false, Mode::FREE);
  EXPECT_GE(reward(), 20);
  EXPECT_LT(reward(), 50);
  EXPECT_EQ(services.count("event:level_fail"), 2);  // free roam posts none
}

TEST_F(ResultsTest, WinningTheNewestLevelUnlocksTheNextAndMayInviteARating) {
  struct {
    Mode mode;
    int level, unlocked, selected;
    bool rated;
    int unlocked_after, selected_after;
    // Beating the newest level unlocks the next and selects it, up to level 16. The rating is
    // invited when that newly unlocked number is a multiple of 3 and no rating has been given. An
    // older level moves the selection on by one, as from 3 to 4, and leaves the unlocked level
    // alone.
    bool rate_us;
  } const cases[] = {
      {Mode::LEVEL, 5, 5, 5, false, 6, 6, true},             // newest beaten, 6 is a multiple of 3
      {Mode::LEVEL, 5, 5, 5, true, 6, 6, false},             // already rated
      {Mode::LEVEL, 3, 5, 3, false, 5, 4, false},            // an older level: selection only
      {Mode::MOUNTAIN_LEVELS, 2, 2, 2, false, 3, 3, true},   // the second career's fields
      {Mode::LEVEL, 16, 16, 16, false, 16, 16, false},       // the catalogue's last level
      {Mode::MOUNTAIN_LEVELS, 9, 1, 1, false, 1, 1, false},  // past the career's progress: nothing moves
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.level);
    hud->gameOverMenu->set_active(false);
    // Hidden by hand because an invitation shown by one case would otherwise still be up in the
    // next.
    results->RateUsUI->set_active(false);
    auto& r = record();
    r.isRateUSDone = c.rated;
    // The two careers keep separate progress fields, and the mode decides which pair is set up
    // here and checked below.
    bool mountain = c.mode == Mode::MOUNTAIN_LEVELS;
    (mountain ? r.LastUnlockedMountainLevel : r.LastUnlockedLevel) = c.unlocked;
    (mountain ? r.currentSelectMountainLevel : r.currentSelectLevel) = c.selected;
    finish(c.level, true, c.mode);
    EXPECT_EQ(mountain ? r.LastUnlockedMountainLevel : r.LastUnlockedLevel, c.unlocked_after);
    EXPECT_EQ(mountain ? r.currentSelectMountainLevel : r.currentSelectLevel, c.selected_after);
    EXPECT_EQ(shown(results->RateUsUI), c.rate_us);
  }
  // The last career case left 16, and the mountain case after it must not have touched that field.
  EXPECT_EQ(saved().LastUnlockedLevel, 16);
}

TEST_F(ResultsTest, TheSkipIsOfferedFromFourThousandOnALostNewestLevel) {
  struct {
    std::int32_t cash;
    bool won;
    int level, unlocked, unlocked_mountain;
    // The offer needs a lost level, at least 4000 cash and a following level to unlock. The level
    // must also be the newest of either career: level 3 qualifies through the mountain progress of
    // 3 although the career stands at 4.
    bool offered;
  } const cases[] = {{3999, false, 4, 4, 1, false}, {4000, false, 4, 4, 1, true}, {4000, true, 4, 4, 1, false},
                     {5000, false, 3, 4, 1, false}, {5000, false, 3, 4, 3, true},  // either career's newest
                     {9000, false, 16, 16, 1, false}};                             // nothing past the last
  for (auto c : cases) {
    SCOPED_TRACE(c.cash);
    hud->gameOverMenu->set_active(false);
    record().PlayerCash = c.cash;
    record().LastUnlockedLevel = c.unlocked;
    record().LastUnlockedMountainLevel = c.unlocked_mountain;
    finish(c.level, c.won);
    EXPECT_EQ(shown(results->skipButton), c.offered);
  }
}

TEST_F(ResultsTest, SkippingTakesTheCashUnlocksAndReturnsToTheEnvironmentSelection) {
  // Exactly the price, so the purchase must be allowed to bring the cash down to 0.
  record().PlayerCash = 4000;
  record().LastUnlockedLevel = record().currentSelectLevel = 4;
  finish(4, false);
  results->skipButtonClick();
  EXPECT_TRUE(shown(results->skipMenu));
  results->skipLevelYesClick();
  EXPECT_FALSE(shown(results->skipMenu));
  EXPECT_EQ(record().PlayerCash, 0);
  EXPECT_EQ(record().LastUnlockedLevel, 5);
  // The current level moves on together with the unlocked one, from 4 to 5.
  EXPECT_EQ(Career::of(world).currentLevelNumber, 5);
  EXPECT_TRUE(Career::of(world).isGoToGrage);
  EXPECT_TRUE(shown(hud->loading));
  EXPECT_EQ(saved().LastUnlockedLevel, 5);
  // The skip has already put up the loading screen, and the scene load is looked for after the
  // next frame.
  frame();
  EXPECT_EQ(loads, (std::vector<std::string>{"UIScene"}));
}

TEST_F(ResultsTest, SkippingChecksTheBalanceAgain) {
  record().PlayerCash = 4000;
  finish(1, false);
  // The offer was made at 4000, so the confirmation cannot rely on it. At 3999 nothing is taken,
  // unlocked or loaded.
  record().PlayerCash = 3999;  // spent meanwhile
  results->skipLevelYesClick();
  EXPECT_EQ(record().PlayerCash, 3999);
  EXPECT_EQ(record().LastUnlockedLevel, 1);
  EXPECT_FALSE(Career::of(world).isGoToGrage);
  frame();
  EXPECT_TRUE(loads.empty());
}

TEST_F(ResultsTest, EachWayOfLeavingSetsItsFlags) {
  struct {
    const char* how;
    Mode mode;
    int level;
    // For next, the mode picks the campaign or the mountain flag. Level 14 still goes on to
    // isGoToGrage, while from level 15 isModeScreen is set in its place. Continue and retry set
    // none of the four and differ in the scene they load.
    bool grage, campaign, mountain, mode_screen;
    const char* scene;
  } const cases[] = {
      {"next", Mode::LEVEL, 14, true, true, false, false, "UIScene"},
      {"next", Mode::MOUNTAIN_LEVELS, 3, true, false, true, false, "UIScene"},
      {"next", Mode::LEVEL, 15, false, true, false, true, "UIScene"},
      {"next", Mode::MOUNTAIN_LEVELS, 16, false, false, true, true, "UIScene"},
      {"continue", Mode::LEVEL, 4, false, false, false, false, "UIScene"},
      {"retry", Mode::LEVEL, 4, false, false, false, false, "Alaska"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.level));
    Career::of(world).ResetEntryFlags();
    loads.clear();
    // Leaving loads a scene, so a new run is built for each case before it is finished.
    make_run(std::vector<run_test::LevelShape>(16));
    finish(c.level, true, c.mode);
    std::string how = c.how;
    if (how == "next") results->NextLevel();
    else if (how == "continue") results->Continue();
    else results->Retry();
    EXPECT_EQ(Career::of(world).isGoToGrage, c.grage);
    EXPECT_EQ(Career::of(world).isGoToCampaign, c.campaign);
    EXPECT_EQ(Career::of(world).isGoToMountain, c.mountain);
    EXPECT_EQ(Career::of(world).isModeScreen, c.mode_screen);
    EXPECT_TRUE(shown(hud->loading));
    frame();
    EXPECT_EQ(loads, (std::vector<std::string>{c.scene}));
    // Leaving does not advance the level number, not even through next.
    EXPECT_EQ(Career::of(world).currentLevelNumber, c.level);
  }
  EXPECT_EQ(services.count("event:GameOverExit"), 1);
  EXPECT_EQ(services.count("service:level_complete_4"), 3);  // two wins and the retry's start
}

TEST_F(ResultsTest, WithAdaptersReadyTheNoticeShowsForOneSecondFirst) {
  services.adapter_ready = true;
  services.banner = true;
  // Emptied so that the first entry is what the results did first: the banner has to go before
  // anything else is asked of the service.
  services.calls.clear();
  finish(2, true);
  EXPECT_EQ(services.calls.front(), "destroy-banner");
  EXPECT_TRUE(shown(results->ViewAdvertisment));
  EXPECT_FALSE(shown(results->GameOverMenu));
  EXPECT_FALSE(shown(hud->miniMapCanvas));
  // The two waits bracket the one-second notice: at 0.95 s no interstitial has been asked for, and
  // by 1.05 s exactly one has.
  seconds(0.95);
  EXPECT_EQ(services.count("interstitial"), 0);
  seconds(0.1);
  EXPECT_EQ(services.count("interstitial"), 1);
  EXPECT_FALSE(shown(results->ViewAdvertisment));
  EXPECT_TRUE(shown(results->GameOverMenu));
}

TEST_F(ResultsTest, WithoutAdsTheContentShowsAtOnce) {
  services.ads_present = false;
  finish(2, true);
  EXPECT_TRUE(shown(results->GameOverMenu));
  EXPECT_FALSE(shown(results->ViewAdvertisment));
}

TEST_F(ResultsTest, TheRateUsAnswersAreSavedAtOnce) {
  std::vector<std::string> opened;
  // Records the address and reports success in place of opening a browser.
  app->set_url_opener([&](const std::string& u) {
    opened.push_back(u);
    return mw::Status{};
  });
  record().isRateUSDone = false;
  results->RateUSURL();
  EXPECT_TRUE(saved().isRateUSDone);
  EXPECT_EQ(opened, (std::vector<std::string>{game_settings(world).RATE_US}));
  // The first answer left the flag saved as true. It is cleared and saved again, so the last check
  // can pass only if the second answer writes it itself.
  record().isRateUSDone = false;
  store->Save();
  results->RateUsUI->set_active(true);
  results->NeverShoRateUS();
  EXPECT_FALSE(shown(results->RateUsUI));
  EXPECT_TRUE(saved().isRateUSDone);
}

TEST_F(ResultsTest, WithoutAStoreTheScreenShowsButChangesNothing) {
  store->game_object().destroy();
  // Lets the removal of the store take effect before the results look for it.
  frame();
  // The reward is still drawn and shown without a record to credit it to.
  finish(2, true);
  EXPECT_GE(reward(), 800);
  EXPECT_TRUE(shown(results->winImage));
}

TEST(FloatToTime, FormatsByThePatternTable) {
  // The times are exact in binary, so the digits do not hang on rounding. A pattern without a
  // minutes part drops the minutes: 75.25 s is 1 min 15.25 s and "00.0" gives "15:2", with the
  // tenths cut rather than rounded and a colon before them. An unknown pattern gives "error".
  struct {
    float t;
    const char* format;
    const char* out;
  } const cases[] = {
      {75.25f, "0:00.00", "1:15.25"}, {75.25f, "#0:00", "1:15"},    {605.5f, "#00:00", "10:05"},
      {75.25f, "00.0", "15:2"},       {5.125f, "00.000", "05:125"}, {75.25f, "#0:00.000", "1:15.250"},
      {75.25f, "mm:ss", "error"},     {3.5f, "0:00.0", "0:03.5"},
  };
  for (auto c : cases) EXPECT_EQ(GameOverMenuManager::FloatToTime(c.t, c.format), c.out) << c.format;
}

}  // namespace
