/*
 * Builds the reason lines for fines from measured values. The sentence functions share kmh and
 * seconds for their numbers, so figures are rounded alike across the rules, and they keep no
 * state.
 */
#include "run/rules/FineReason.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run/rules/RuleBook.h"

namespace fine_reason {

// The sign is dropped, so reversing at -4.6 km/h reads as 5.
std::string kmh(float v) { return std::to_string(static_cast<long>(std::lround(std::fabs(v)))); }

std::string seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(std::max(s, 0.0f)));
  std::string out(buf);
  // A bare ".0" is cut: 3.0 becomes "3" while 1.44 stays "1.4". Negative input was raised to 0
  // above and gives "0".
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}

std::string speeding(float period_s, float limit_kmh, float top_over_kmh) {
  const float over = std::max(top_over_kmh, 0.0f);
  // Small excesses keep a decimal, since 0.3 km/h over would otherwise read as 0; 12.4 reads as
  // 12.
  const std::string by = over < 10 ? seconds(over) : kmh(over);
  return seconds(period_s) + " s over the " + limit_text(limit_kmh) + " km/h limit, up to " + by + " km/h over";
}

std::string red_light(float red_for_s) { return "light red for " + seconds(red_for_s) + " s"; }

std::string solid_line(float speed_kmh) { return "crossed the solid line at " + kmh(speed_kmh) + " km/h"; }

std::string crash(const std::string& what, float speed_kmh) { return "hit " + what + " at " + kmh(speed_kmh) + " km/h"; }

std::string seat_belt() { return "engine started without the seat belt"; }

std::string moving_unbelted() { return "moving without the seat belt"; }

std::string stop_sign(float speed_kmh) { return "crossed the stop line at " + kmh(speed_kmh) + " km/h without stopping"; }

std::string crossing(float speed_kmh) { return "drove over the crossing at " + kmh(speed_kmh) + " km/h with a pedestrian on it"; }

std::string give_way(float car_m, float car_s) {
  return "pulled out " + kmh(car_m) + " m (" + seconds(car_s) + " s) in front of a car with priority";
}

std::string following(float gap_s, float for_s) {
  return seconds(gap_s) + " s behind the car ahead for " + seconds(for_s) + " s (keep 2 s)";
}

// Left and Right share a branch because the text is built from the turn, not from shown: either
// one at a left turn reads "right blinker on". Callers must therefore pass a side only when it is
// the wrong one.
std::string blinker(bool left_turn, mw::IndicatorState shown) {
  const std::string side = left_turn ? "left" : "right";
  switch (shown) {
    case mw::IndicatorState::Left:
    case mw::IndicatorState::Right: return std::string(left_turn ? "right" : "left") + " blinker on at a " + side + " turn";
    case mw::IndicatorState::Hazard: return "hazard lights on at a " + side + " turn";
    case mw::IndicatorState::Off: break;
  }
  return side + " blinker off at the turn";
}

}  // namespace fine_reason
