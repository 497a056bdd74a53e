/*
 * Holds the table of rules and judges single events against it. For an event that counts, judge
 * finds the rule's row, fills the limit into its message, takes the rule's name from that, and
 * works out the XP change. It only reads the record and the run's facts; applying the result is
 * left to the caller and its listeners.
 */
#include "run/rules/RuleBook.h"

#include <array>
#include <charconv>

#include "platform/vehicle/vehicle.h"
#include "run/rules/FineReason.h"
#include "state/records.h"

namespace {

using R = Rule;
using W = RuleReason;

constexpr RuleRow reward(R r, const char* event, const char* message, std::int32_t shown = 0) {
  return {r, event, message, false, shown, W::None, kRuleRewardColor, RuleSound::Reward};
}
constexpr RuleRow fine(R r, const char* event, const char* message, W why) {
  return {r, event, message, true, 0, why, kRuleFineColor, RuleSound::Warning};
}

// Rows are found by the number of their Rule, so they must stand in the enum's order with none
// left out: GiveWayWarning is 14 and takes the fifteenth row. A message ends in its plus or minus
// sign because judge appends the figure straight after it.
constexpr std::array kRows{
    reward(R::SeatBeltReward, "SeatBeltReward", "SEATBELT ON \n+"),
    fine(R::SeatBeltWarning, "SeatBeltWarning", "NO SEATBELT NO!  \n-", W::SeatBelt),
    reward(R::LeftIndicatorReward, "LeftIndicatorReward", "BLINKER USAGE! \n+", 50),
    reward(R::RightIndicatorReward, "RightIndicatorReward", "BLINKER USAGE! \n+", 50),
    fine(R::LeftIndicatorWarning, "LeftIndicatorWarning", "WRONG BLINKER USAGE! \n-", W::LeftBlinkerOff),
    fine(R::RightIndicatorWarning, "RightIndicatorWarning", "WRONG BLINKER USAGE! \n-", W::RightBlinkerOff),
    fine(R::RedLightCross, "RedLightCross", "RED LIGHT CROSSING! \n-", W::RedLight),
    reward(R::GreenLightCross, "GreenLightCross", "GREEN LIGHT CROSSING! \n+"),
    reward(R::Stop, "Stop", "STOP! \n+", 50),
    fine(R::SolidLineCrossing, "SolidLineCrossing", "SOLID LINE CROSSING! \n-", W::SolidLine),
    fine(R::SpeedLimitWarning, "SpeedLimitWarning", "SPEED LIMIT {limit}KM/H \n-", W::Speeding),
    fine(R::CrashedWithOther_VehicleWarning, "CrashedWithOther_VehicleWarning", "CRASHED \n-", W::Crash),
    fine(R::StopSignRun, "StopSignRun", "STOP SIGN RUN! \n-", W::StopSign),
    fine(R::PedestrianCrossingWarning, "PedestrianCrossingWarning", "GIVE WAY TO PEDESTRIANS! \n-", W::Crossing),
    fine(R::GiveWayWarning, "GiveWayWarning", "FAILED TO GIVE WAY! \n-", W::GiveWay),
    fine(R::FollowingTooCloseWarning, "FollowingTooCloseWarning", "TOO CLOSE! \n-", W::Following),
    fine(R::HitPedestrian, "HitPedestrian", "HIT A PEDESTRIAN! \n-", W::Pedestrian),
};

// The fallback when the sensor gave no reason of its own, so it can use only what RunFacts holds.
std::string reason_of(RuleReason why, const RunFacts& run) {
  switch (why) {
    case W::None: return {};
    case W::SeatBelt: return fine_reason::seat_belt();
    case W::LeftBlinkerOff: return fine_reason::blinker(true, mw::IndicatorState::Off);
    case W::RightBlinkerOff: return fine_reason::blinker(false, mw::IndicatorState::Off);
    case W::RedLight: return "light red";
    case W::SolidLine: return fine_reason::solid_line(run.speedKmh);
    // The excess here is that of the current speed; if the car has slowed below the limit,
    // speeding raises the negative value to 0.
    case W::Speeding: return fine_reason::speeding(run.speedingPeriodS, run.speedLimitKmh, run.speedKmh - run.speedLimitKmh);
    case W::Crash: return fine_reason::crash("something", run.speedKmh);
    case W::StopSign: return fine_reason::stop_sign(run.speedKmh);
    case W::Crossing: return fine_reason::crossing(run.speedKmh);
    case W::GiveWay: return "did not give way to a car with priority";
    case W::Following: return "under 2 s behind the car ahead for 3 s";
    case W::Pedestrian: return fine_reason::crash("a pedestrian", run.speedKmh);
  }
  return {};
}

std::string message_head(const RuleRow& row, const RunFacts& run) {
  std::string text = row.message;
  // Seven is the length of "{limit}". At a limit of 40 the head becomes "SPEED LIMIT 40KM/H", with
  // its line break and minus sign kept.
  if (auto at = text.find("{limit}"); at != std::string::npos) text.replace(at, 7, limit_text(run.speedLimitKmh));
  return text;
}

// The rule as the message names it: its first line, without the trailing spaces.
std::string rule_name(const std::string& text) {
  // Without a line break find gives npos, and substr then keeps the whole text.
  auto name = text.substr(0, text.find('\n'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

const RuleRow& rule_row(Rule rule) { return kRows[static_cast<std::size_t>(rule)]; }
std::span<const RuleRow> rule_rows() { return kRows; }

std::string limit_text(float limit) {
  char buf[32];
  // With no precision given, to_chars writes the fewest digits that read back as the same float:
  // 37.5 and not 37.500000.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, limit);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

RuleVerdict judge(const RuleEvent& event, const PlayerDataSerializeable* record, const RunFacts& run) {
  RuleVerdict v;
  v.row = &rule_row(event.rule);
  v.counts = !run.freeRoam && !run.decided;
  if (!v.counts) return v;
  const std::string head = message_head(*v.row, run);
  v.ruleName = rule_name(head);
  // Sensors give XP as a positive amount and the row decides the sign. With a balance of 120 a
  // fine of 50 gives -50; with a balance of 50 it gives 0, though the message still shows the 50.
  if (v.row->fine) {
    v.message = head + std::to_string(event.XP) + " XP";
    v.reason = event.reason.empty() ? reason_of(v.row->reason, run) : event.reason;
    // A fine never takes the balance to 0 or below: one as large as the balance is let go.
    v.xpChange = record && event.XP < record->xpoints ? -event.XP : 0;
  } else {
    // A fixed figure changes the text alone: a blinker reward of 20 shows 50 but pays 20.
    v.message = head + std::to_string(v.row->shownXp ? v.row->shownXp : event.XP) + " XP";
    v.xpChange = event.XP;
  }
  return v;
}
