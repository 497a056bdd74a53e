#pragma once
// One level of the driving scene: its designer data and the group of objects under it (its
// checkpoints, turn and stop triggers, its start marker). Inactive unless this level is played.
#include <string>

#include "platform/core/component.h"
#include "state/MConstants.h"

namespace mw {
class GameObject;
}

class Level : public mw::Component {
 public:
  std::string MissionInfo = "Mission Statement";
  mw::GameObject* LastKnownPosition = nullptr;  // the start marker
  MissionType missionType = MissionType::TimedMission;
  float time = 60;        // seconds
  float speedLimit = 40;  // km/h
  bool night = false;     // played after dark: the scene dims and the car's headlights come on

  void start() override;
};
