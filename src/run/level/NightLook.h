#pragma once
// Levels played after dark: a dark sky and moonlight instead of the sun, the street lamps lit
// and the player's low beams on. Day levels leave the lamps dark.
#include "platform/core/component.h"

namespace mw {
class World;
}

namespace run_night {
// True when the level being played is a night level.
bool is_night(mw::World& world);
// The scene-wide look back to day, when the world keeps one from an earlier scene.
void daylight(mw::World& world);
// Sky, fog, ambient and the directional lights of the scene turned to night.
void apply(mw::World& world);
// The player car's low beams on (once the car is spawned).
void car_lights_on(mw::World& world);
}  // namespace run_night

// A street lamp's light: its Light and its glow at `intensity` on a night level, off by day.
class StreetLamp : public mw::Component {
 public:
  float intensity = 1.6f;
  float glow = 0.9f;  // the emission of the lamp's head at night

  void start() override;
};
