/*
 * Works out what a run pays and unlocks, without touching widgets, storage or the log. settle and
 * skip_level copy the player record, change the copy and return it with notes, so the caller
 * decides whether to keep it. Both move levels through step_up, which holds them at the
 * catalogue's end. open_next differs in that it writes its menu flags straight into the career it
 * is given.
 */
#include "run/results/RunResults.h"

#include "platform/core/random.h"
#include "state/amounts.h"
#include "state/rank.h"

namespace run_results {

namespace {

using Mode = MConstants::GAME_MODES;

// One step of a career's progress, never past the catalogue's last level.
std::int32_t step_up(std::int32_t v, std::int32_t last, const char* what, std::vector<Note>& notes) {
  // With a last level of 20, 19 becomes 20 and 20 stays 20 with a note. Testing before adding also
  // keeps INT_MAX, the limit without a catalogue, from overflowing.
  if (v >= last) {
    notes.push_back({false, std::string(what) + " stays at the last level " + std::to_string(last)});
    return last;
  }
  return v + 1;
}

void advance(PlayerDataSerializeable& r, const Career& career, std::int32_t last, RunResults& out) {
  const bool mountain = career.CurrentGameMode == Mode::MOUNTAIN_LEVELS;
  // References into the record, so the steps below change it directly for whichever career was
  // played.
  std::int32_t& unlocked = mountain ? r.LastUnlockedMountainLevel : r.LastUnlockedLevel;
  std::int32_t& selected = mountain ? r.currentSelectMountainLevel : r.currentSelectLevel;
  const std::int32_t n = career.currentLevelNumber;
  // Winning the newest level moves both values. With unlocked and selected at 5, both become 6,
  // and since 6 divides by 3 the rate-us invitation is offered unless already answered.
  if (n == unlocked) {
    unlocked = step_up(unlocked, last, "the last unlocked level", out.notes);
    selected = step_up(selected, last, "the selected level", out.notes);
    out.offerRateUs = !r.isRateUSDone && selected % 3 == 0;
  } else if (n < unlocked) {  // an older level replayed
    selected = step_up(selected, last, "the selected level", out.notes);
  } else {  // a level past the career's progress moves nothing
    out.notes.push_back({true, "level " + std::to_string(n) + " is past the last unlocked level " +
                                   std::to_string(unlocked) + "; the selection stays"});
  }
}

}  // namespace

// Upper level limits are inclusive: level 3 still pays from the first band and level 4 from the
// second. Level 13 and beyond share the last one.
Band reward_band(int level) {
  if (level <= 3) return {800, 1000};
  if (level <= 6) return {2200, 2500};
  if (level <= 9) return {3000, 4000};
  if (level <= 12) return {8000, 10000};
  return {15000, 20000};
}

RunResults settle(const PlayerDataSerializeable& record, const Career& career, const LevelFacts& level,
                  const Outcome& outcome, mw::Random& random) {
  RunResults out;
  out.record = record;
  const bool free_roam = career.CurrentGameMode == Mode::FREE;
  if (outcome.won) {
    const Band b = reward_band(career.currentLevelNumber);
    out.reward = random.range(b.min, b.max);
    out.event = "level_complete";
  } else {
    out.failReason = outcome.timeOver ? "TIME OVER!" : "TOO MANY MISTAKES!";
    if (free_roam) out.reward = random.range(20, 50);
    else out.event = "level_fail";
  }
  // Reward and event are already set for display, but the record is still the untouched copy and
  // paid stays false.
  if (outcome.watched) return out;
  out.paid = true;
  PlayerDataSerializeable& r = out.record;
  // Taken before the reward is credited, so the skip offer depends on the cash held before this
  // run: 3980 plus a reward of 30 brings no offer.
  const std::int32_t cash_before = r.PlayerCash;
  if (!free_roam && outcome.won) advance(r, career, level.lastLevel, out);
  const std::int32_t n = career.currentLevelNumber;
  // Nothing lies past the last level: a skip there would take the cash for nothing.
  out.offerSkip = cash_before >= kSkipPrice && !outcome.won && (n == r.LastUnlockedLevel || n == r.LastUnlockedMountainLevel) &&
                  n < level.lastLevel;
  amounts::credit(r.PlayerCash, out.reward);
  // Checked on the updated copy, not on the record passed in.
  out.rankUp = reaches_next_rank(r, level.xpPerRank);
  return out;
}

void open_next(Career& career, std::int32_t lastLevel) {
  if (career.CurrentGameMode == Mode::LEVEL) career.isGoToCampaign = true;
  if (career.CurrentGameMode == Mode::MOUNTAIN_LEVELS) career.isGoToMountain = true;
  career.isGoToGrage = true;
  // Overrides the garage flag just set, so its place after that line matters. The campaign or
  // mountain flag stays set as well.
  if (career.currentLevelNumber >= kModeScreenFromLevel || career.currentLevelNumber >= lastLevel) {
    career.isGoToGrage = false;
    career.isModeScreen = true;
  }
}

Skip skip_level(const PlayerDataSerializeable& record, const Career& career, std::int32_t lastLevel) {
  Skip out;
  out.record = record;
  out.currentLevelNumber = career.currentLevelNumber;
  auto& r = out.record;
  // Checked when bought: the pop-up may outlive the balance that offered it.
  if (r.PlayerCash < kSkipPrice) {
    out.notes.push_back({true, "skip refused: " + std::to_string(r.PlayerCash) + " cash is less than the price"});
    return out;
  }
  out.done = true;
  r.PlayerCash -= kSkipPrice;
  if (career.CurrentGameMode == Mode::LEVEL) {
    r.LastUnlockedLevel = step_up(r.LastUnlockedLevel, lastLevel, "the last unlocked level", out.notes);
    r.currentSelectLevel = step_up(r.currentSelectLevel, lastLevel, "the selected level", out.notes);
    // The current level follows the selection after its step, not the level just lost plus one;
    // the two differ when the selection stood elsewhere.
    out.currentLevelNumber = r.currentSelectLevel;
  } else if (career.CurrentGameMode == Mode::MOUNTAIN_LEVELS) {
    r.LastUnlockedMountainLevel = step_up(r.LastUnlockedMountainLevel, lastLevel, "the last unlocked level", out.notes);
    r.currentSelectMountainLevel = step_up(r.currentSelectMountainLevel, lastLevel, "the selected level", out.notes);
    out.currentLevelNumber = r.currentSelectMountainLevel;
  }
  return out;
}

}  // namespace run_results
