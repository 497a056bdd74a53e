#pragma once
// The driving scene's platform side, set up when the scene loads: the physics world, the
// driving camera, the dashboard (with the game's clicking buttons) and the mobile controls of
// the kind the record selects on the HUD canvas, and the minimap's marker.
#include "platform/core/component.h"

namespace mw {
class GameObject;
class Minimap;
}  // namespace mw

class DrivingScene : public mw::Component {
 public:
  mw::GameObject* hudCanvas = nullptr;  // where the dashboard and mobile controls go
  mw::Minimap* minimap = nullptr;
  mw::GameObject* marker = nullptr;     // the minimap's marker (the catalogue's miniMapPoint)

  void on_create() override;

 private:
  void BuildControls();
};
