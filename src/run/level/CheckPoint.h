#pragma once
// One point of a level's route. Only the point to reach next is active; the player's car inside
// it (any physics step) activates the next one and moves the minimap marker there. The finish
// ends the run as a win.
#include "platform/core/component.h"
#include "state/MConstants.h"

namespace mw {
class GameObject;
}

class CheckPoint : public mw::Component {
 public:
  mw::GameObject* nextPoint = nullptr;
  CheckPointType checkPointType = CheckPointType::SimpleWaypoint;
  mw::GameObject* miniMapTarget = nullptr;

  void start() override;
  void on_trigger_stay(mw::Collider& other) override;

 private:
  void ReachWaypoint();
  void ReachFinish(mw::Collider& player);
};

namespace run_checkpoints {
// Puts the level catalogue's minimap marker under `point`, at the point's map target (or at
// the point itself when it has none).
void move_marker_to(mw::GameObject& point);
}
