#pragma once
// What a finished run comes to, as plain functions of the player record, the career, the
// level's catalogue, the outcome and a random source: the cash it pays, the levels it unlocks
// and selects, what the results panel offers (rate us, skip the level), the analytics event,
// whether the next rank is reached, and which menu opens next. The results panel
// (GameOverMenuManager) shows what these return and stores the record they give back.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "state/Career.h"
#include "state/records.h"

namespace mw {
class Random;
}

namespace run_results {

inline constexpr std::int32_t kSkipPrice = 4000;
inline constexpr std::int32_t kModeScreenFromLevel = 15;

// The cash band of a won level: [min, max), upper bound excluded.
struct Band {
  int min, max;
};
Band reward_band(int level);

// What the results read besides the record and the career.
// A line for the log; a warning or plain information.
struct Note {
  bool warning;
  std::string text;
};

struct LevelFacts {
  std::int32_t lastLevel = INT_MAX;  // the catalogue's last level (no catalogue: no end)
  std::int64_t xpPerRank = 1000;     // the settings' rank step
};

struct Outcome {
  bool won = false;
  bool timeOver = false;  // a loss by the clock rather than by mistakes
  bool watched = false;   // the instructor drove: nothing is paid, nothing moves
};

struct RunResults {
  std::int32_t reward = 0;  // the cash the run pays (shown, and credited unless watched)
  bool paid = false;        // the record below is the one to keep and save
  PlayerDataSerializeable record;  // after the run (as it was for a watched run)
  bool offerRateUs = false;
  bool offerSkip = false;
  bool rankUp = false;  // the menu opens the level-up pop-up next
  std::string failReason;  // a loss's line on the panel
  std::string event;       // "level_complete", "level_fail" or none
  std::vector<Note> notes;  // for the log: a level held at the catalogue's end, ...
};

RunResults settle(const PlayerDataSerializeable& record, const Career& career, const LevelFacts& level,
                  const Outcome& outcome, mw::Random& random);

// "Next level": the menu scene opens the environment selection of the same career, or the
// mode screen from level 15 on and after the catalogue's last level.
void open_next(Career& career, std::int32_t lastLevel);

// "Skip this level" bought: the price taken, the next level unlocked, selected and current.
struct Skip {
  bool done = false;  // false: not enough cash (the record is unchanged)
  PlayerDataSerializeable record;
  std::int32_t currentLevelNumber = 0;
  std::vector<Note> notes;
};
Skip skip_level(const PlayerDataSerializeable& record, const Career& career, std::int32_t lastLevel);

}  // namespace run_results
