// What a finished run comes to, as a plain function: the record, the career, the catalogue, the
// outcome and a seeded random source in; the cash, the progress, the offers and the next rank out.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "run/results/RunResults.h"

namespace {

using Mode = MConstants::GAME_MODES;
using run_results::Outcome;

// Only cash and the main career vary between cases. The mountain career stays at level 1, and 500
// xpoints with Rank 0 is a balance at which a win brings no new rank, so a test that wants one
// raises xpoints itself.
PlayerDataSerializeable record(std::int32_t cash, std::int32_t unlocked, std::int32_t selected) {
  PlayerDataSerializeable r;
  r.PlayerCash = cash;
  r.LastUnlockedLevel = unlocked;
  r.currentSelectLevel = selected;
  r.LastUnlockedMountainLevel = 1;
  r.currentSelectMountainLevel = 1;
  r.xpoints = 500;
  r.Rank = 0;
  return r;
}

Career career(Mode mode, std::int32_t level) {
  Career c;
  c.CurrentGameMode = mode;
  c.currentLevelNumber = level;
  return c;
}

// Unlocking and selecting move separately. Winning level 1 with 4 levels open leaves the edge at 4
// but selects level 2, while a win at the edge moves both, from 2 to 3. Neither goes past the last
// level, 16.
TEST(RunResults, WhatEachFinishedRunPaysUnlocksAndOffers) {
  struct Case {
    const char* what;
    Mode mode;
    std::int32_t level, cash, unlocked, selected;
    Outcome outcome;
    std::int32_t lastLevel;
    // A win draws its reward from the random source, hence a range. For a lost run the pair 0 and
    // 1 leaves 0 as the only whole number that passes.
    int rewardMin, rewardMax;  // [min, max)
    std::int32_t unlockedAfter, selectedAfter;
    bool paid, rateUs, skip;
    const char* event;
  } cases[] = {
      {"won at the career's edge", Mode::LEVEL, 2, 0, 2, 2, {true}, 16, 800, 1000, 3, 3, true, true, false, "level_complete"},
      {"won an older level", Mode::LEVEL, 1, 0, 4, 1, {true}, 16, 800, 1000, 4, 2, true, false, false, "level_complete"},
      {"won past the career's edge", Mode::LEVEL, 9, 0, 4, 4, {true}, 16, 3000, 4000, 4, 4, true, false, false, "level_complete"},
      {"won the last level", Mode::LEVEL, 16, 0, 16, 16, {true}, 16, 15000, 20000, 16, 16, true, false, false, "level_complete"},
      {"lost with the price of a skip", Mode::LEVEL, 5, 4000, 5, 5, {false}, 16, 0, 1, 5, 5, true, false, true, "level_fail"},
      {"lost the last level", Mode::LEVEL, 16, 9000, 16, 16, {false}, 16, 0, 1, 16, 16, true, false, false, "level_fail"},
      {"lost without the price", Mode::LEVEL, 5, 3999, 5, 5, {false, true}, 16, 0, 1, 5, 5, true, false, false, "level_fail"},
      {"free roam ended", Mode::FREE, 1, 0, 3, 3, {false}, 16, 20, 50, 3, 3, true, false, false, ""},
      {"watched", Mode::LEVEL, 2, 0, 2, 2, {true, false, true}, 16, 800, 1000, 2, 2, false, false, false, "level_complete"},
  };
  for (const auto& c : cases) {
    // Each row gets its own generator with the same seed, so its draw does not depend on how many
    // rows ran before it.
    mw::Random random(7);
    const auto before = record(c.cash, c.unlocked, c.selected);
    const auto r = run_results::settle(before, career(c.mode, c.level), {c.lastLevel, 1000}, c.outcome, random);
    SCOPED_TRACE(c.what);
    EXPECT_GE(r.reward, c.rewardMin);
    EXPECT_LT(r.reward, c.rewardMax);
    EXPECT_EQ(r.paid, c.paid);
    EXPECT_EQ(r.record.LastUnlockedLevel, c.unlockedAfter);
    EXPECT_EQ(r.record.currentSelectLevel, c.selectedAfter);
    // A watched run still reports a reward of 800 to 999, but its cash stays as it was, so the
    // reward alone does not tell what was credited.
    EXPECT_EQ(r.record.PlayerCash, c.paid ? c.cash + r.reward : c.cash);
    EXPECT_EQ(r.offerRateUs, c.rateUs);
    EXPECT_EQ(r.offerSkip, c.skip);
    EXPECT_EQ(r.event, c.event);
    EXPECT_EQ(r.failReason, c.outcome.won ? "" : c.outcome.timeOver ? "TIME OVER!" : "TOO MANY MISTAKES!");
  }
}

TEST(RunResults, TheSameSeedPaysTheSameAndTheNextRankIsSeen) {
  // Equal seeds give equal draws only while both generators have been used equally often. Each
  // settles one run before the rewards are compared; the later use of a checks only rankUp, which
  // the test expects whatever is drawn.
  mw::Random a(11), b(11);
  const auto c = career(Mode::MOUNTAIN_LEVELS, 1);
  auto rec = record(0, 1, 1);
  const auto first = run_results::settle(rec, c, {}, {true}, a);
  EXPECT_EQ(first.reward, run_results::settle(rec, c, {}, {true}, b).reward);
  EXPECT_EQ(first.record.LastUnlockedMountainLevel, 2);  // the second career moves its own progress
  EXPECT_EQ(first.record.LastUnlockedLevel, 1);
  EXPECT_FALSE(first.rankUp);
  rec.xpoints = 1000;
  EXPECT_TRUE(run_results::settle(rec, c, {}, {true}, a).rankUp);
}

// The mode decides between campaign and mountain, and the level decides between garage and mode
// screen. With 16 levels, level 15 already leads to the mode screen.
TEST(RunResults, NextLevelOpensTheCareersSelectionOrTheModeScreen) {
  struct Case {
    Mode mode;
    std::int32_t level, last;
    bool campaign, mountain, garage, modeScreen;
  } cases[] = {
      {Mode::LEVEL, 3, 16, true, false, true, false},
      {Mode::MOUNTAIN_LEVELS, 3, 16, false, true, true, false},
      {Mode::LEVEL, 15, 16, true, false, false, true},
      {Mode::LEVEL, 6, 6, true, false, false, true},
  };
  for (const auto& c : cases) {
    // open_next sets flags on the career it is given, so each row needs a fresh one; a flag left
    // over from an earlier row would fail the checks that expect false.
    Career k = career(c.mode, c.level);
    run_results::open_next(k, c.last);
    EXPECT_EQ(k.isGoToCampaign, c.campaign) << c.level;
    EXPECT_EQ(k.isGoToMountain, c.mountain) << c.level;
    EXPECT_EQ(k.isGoToGrage, c.garage) << c.level;
    EXPECT_EQ(k.isModeScreen, c.modeScreen) << c.level;
  }
}

// The price shows in the numbers: 5000 becomes 1000, so a skip costs 4000, and 3999 is refused
// with the cash untouched. The new level number comes back in the result, as the career passed in
// is const.
TEST(RunResults, ASkipTakesThePriceAndMovesTheCareerOnButNotPastItsEnd) {
  const auto c = career(Mode::LEVEL, 5);
  const auto skip = run_results::skip_level(record(5000, 5, 5), c, 16);
  ASSERT_TRUE(skip.done);
  EXPECT_EQ(skip.record.PlayerCash, 1000);
  EXPECT_EQ(skip.record.LastUnlockedLevel, 6);
  EXPECT_EQ(skip.currentLevelNumber, 6);
  EXPECT_EQ(run_results::skip_level(record(5000, 16, 16), career(Mode::LEVEL, 16), 16).record.LastUnlockedLevel, 16);
  const auto refused = run_results::skip_level(record(3999, 5, 5), c, 16);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.record.PlayerCash, 3999);
}

}  // namespace
