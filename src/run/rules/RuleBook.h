#pragma once
// The rule book: one row per rule event the monitor hears, with what the player is shown and
// what it costs or earns, and the one function that judges an event. Everything a verdict
// causes (the message line and its sound, the player record's XP and its save, the run report,
// the instructor's log) listens to CarStatus::rule_judged; the monitor only judges.
//
// A new rule is a new row here, an operation on CarStatus that calls Judge with it, and the
// sensor that raises it.
#include <cstdint>
#include <string>
#include <span>

#include "platform/core/math.h"

struct PlayerDataSerializeable;

enum class Rule : std::int32_t {
  SeatBeltReward, SeatBeltWarning, LeftIndicatorReward, RightIndicatorReward, LeftIndicatorWarning,
  RightIndicatorWarning, RedLightCross, GreenLightCross, Stop, SolidLineCrossing, SpeedLimitWarning,
  CrashedWithOther_VehicleWarning, StopSignRun, PedestrianCrossingWarning, GiveWayWarning,
  FollowingTooCloseWarning, HitPedestrian,
};

// Where a fine's reason line comes from (a sensor may hand its own over instead).
enum class RuleReason : std::int32_t { None, SeatBelt, LeftBlinkerOff, RightBlinkerOff, RedLight, SolidLine, Speeding, Crash,
                                       StopSign, Crossing, GiveWay, Following, Pedestrian };
enum class RuleSound : std::int32_t { Reward, Warning };

inline constexpr mw::Color kRuleRewardColor{0.2f, 0.95f, 0.3f, 1};
inline constexpr mw::Color kRuleFineColor{1.0f, 0.18f, 0.15f, 1};

struct RuleRow {
  Rule rule;
  const char* event;    // the monitor's operation, as scene files bind it
  const char* message;  // the message before its XP; "{limit}" is the level's speed limit
  bool fine;            // counts as a mistake and takes XP; a reward adds it
  std::int32_t shownXp;  // the figure a reward shows whatever it pays (0: what it pays)
  RuleReason reason;
  mw::Color color;
  RuleSound sound;
};

// The row of a rule; the rows in order.
const RuleRow& rule_row(Rule rule);
std::span<const RuleRow> rule_rows();

// One event as a sensor raised it.
struct RuleEvent {
  Rule rule;
  std::int32_t XP = 0;     // what the sensor's designer data says it is worth
  std::string reason;      // the sensor's own reason line, if it knows more than the monitor
};

// What the monitor knows of the run when it judges.
struct RunFacts {
  bool freeRoam = false;  // free roam judges nothing
  bool decided = false;   // nor does a run that is won or lost already
  float speedKmh = 0;
  float speedLimitKmh = 0;
  float speedingPeriodS = 10;
};

struct RuleVerdict {
  const RuleRow* row = nullptr;
  bool counts = false;      // false: the event is ignored, nothing below applies
  std::string message;      // "SEATBELT ON \n+30 XP"
  std::string ruleName;     // the message's first line, as the report names the rule
  std::string reason;       // under a fine's message; empty for a reward
  std::int32_t xpChange = 0;  // what the record's XP changes by (a fine never empties it)
  bool fine() const { return row && row->fine; }
};

// Judges one event against the player record (null: no store, nothing to take) and the run.
RuleVerdict judge(const RuleEvent& event, const PlayerDataSerializeable* record, const RunFacts& run);

// The limit as the HUD writes it: shortest decimal form (40, 37.5).
std::string limit_text(float limit);
