/*
 * Builds the rows of the briefing card, with fines as negative XP. Belt, speeding and crash rows
 * are always present, while the others depend on finding a matching sensor under the level.
 * Amounts come from the sensor or the monitor where the code reads one there, otherwise from the
 * constants below, which have to be kept equal to what the callers pass.
 */
#include "run/hud/BriefingRules.h"

#include "platform/core/game_object.h"
#include "run/level/Level.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarStatus.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TurnStatus.h"

namespace {

// The amounts the sensors and the HUD pass to the monitor.
constexpr std::int32_t kBeltReward = 30, kBeltFine = 100, kTurnReward = 50, kGreenReward = 100, kRedFine = 200,
                       kCrashFine = 150;

// Null means the level has no such sensor, and its row is left out. Where an amount is read, the
// first sensor stands for all of its type.
template <typename T>
T* first(Level& level) {
  auto all = level.game_object().get_components_in_children<T>(true);
  return all.empty() ? nullptr : all.front();
}

}  // namespace

std::string briefing_xp(std::int32_t xp) {
  // A negative number brings its own sign, so only 0 and above need the plus: 0 gives "+0 XP".
  std::string out(xp >= 0 ? "+" : "");
  out += std::to_string(xp);
  out += " XP";
  return out;
}

std::vector<BriefingRule> briefing_rules(Level& level) {
  std::vector<BriefingRule> out{{"seat belt fastened", kBeltReward}, {"engine started without the belt", -kBeltFine}};
  if (first<TurnStatus>(level)) out.push_back({"turn with the blinker on", kTurnReward});
  if (auto* b = first<BlinkerCheck>(level)) out.push_back({"no blinker before a turn", -b->amount});
  if (first<RuleTrafficLight>(level)) {
    out.push_back({"through on green", kGreenReward});
    out.push_back({"through on red", -kRedFine});
  }
  if (auto* s = first<StopZone>(level)) out.push_back({"full stop at the stop line", s->amount});
  if (auto* l = first<SolidLineTrigger>(level)) out.push_back({"over a solid line", -l->amount});
  const CarStatus* monitor = CarStatus::of(level.world());
  // These fallbacks serve a world without a monitor, where the row reads "each 10 s over the
  // limit" at -50.
  const std::int32_t speeding = monitor ? monitor->speedLimitFine : 50;
  const float period = monitor ? monitor->interpolationPeriod : 10;
  out.push_back({"each " + CarStatus::LimitText(period) + " s over the limit", -speeding});
  out.push_back({"a hard crash", -kCrashFine});
  return out;
}
