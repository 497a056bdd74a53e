/*
 * Looks up the label and dashboard inputs once at start, then rewrites the rounded speed each
 * frame, doing nothing if either is missing.
 */
#include "run/hud/SpeedReadout.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"

void SpeedReadout::start() {
  if (!label) label = game_object().get_component<mw::Text>();
  inputs_ = game_object().get_component_in_parent<mw::DashboardInputs>();
}

void SpeedReadout::update() {
  if (!label || !inputs_) return;
  label->text = std::to_string(static_cast<int>(std::lround(inputs_->speed_kmh()))) + " KM/H";
}
