#pragma once
// The second line under a fine's message: what was measured against what was allowed, so the
// player knows why the XP went. Sensors that know more than the monitor (the light's red time,
// what was hit, the blinker's state) hand their line over in CarStatus::nextReason.
#include <string>

#include "platform/vehicle/vehicle.h"

namespace fine_reason {

// Speeds and times as the player reads them: whole km/h, seconds to one decimal.
std::string kmh(float v);
std::string seconds(float s);

// "10 s over the 40 km/h limit, up to 12 km/h over"; under 10 km/h over to one decimal (0.3)
std::string speeding(float period_s, float limit_kmh, float top_over_kmh);
std::string red_light(float red_for_s);                                  // "light red for 1.4 s"
std::string solid_line(float speed_kmh);                                 // "crossed the solid line at 23 km/h"
std::string crash(const std::string& what, float speed_kmh);            // "hit a parked car at 31 km/h"
std::string seat_belt();                                                 // "engine started without the seat belt"
std::string moving_unbelted();                                           // "moving without the seat belt"
std::string stop_sign(float speed_kmh);  // "crossed the stop line at 23 km/h without stopping"
std::string crossing(float speed_kmh);                       // "drove over the crossing at 23 km/h with a pedestrian on it"
std::string give_way(float car_m, float car_s);              // "pulled out 14 m (1.6 s) in front of a car with priority"
std::string following(float gap_s, float for_s);             // "1.2 s behind the car ahead for 3 s (keep 2 s)"
// The blinker against the turn's side: off, or the other side's on.
std::string blinker(bool left_turn, mw::IndicatorState shown);

}  // namespace fine_reason
