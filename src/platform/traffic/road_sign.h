#pragma once
// A road sign on its pole, built in code when it first becomes active: a stop sign (red
// octagon, "STOP"), a speed limit (white disc, red ring, the limit in black), give way (red
// triangle pointing down), priority road (yellow diamond on white) or a pedestrian crossing
// (blue square, a white triangle on it). The plate faces local +z,
// towards the drivers it speaks to. Its legend is a mesh of block letters (render/shapes.h).
#include <string>

#include "platform/core/component.h"

namespace mw {

class GameObject;

enum class SignKind { Stop, SpeedLimit, GiveWay, Priority, Crossing };

class RoadSign : public Component {
 public:
  SignKind kind = SignKind::Stop;
  std::string text;      // the legend; a stop sign says "STOP" when left empty
  float height = 2.2f;   // of the plate's centre above the sign's origin

  // What the plate says once built ("" for signs without words).
  std::string legend_text() const;
  GameObject* legend() const { return legend_; }
  GameObject* plate() const { return plate_; }

  void on_create() override;

 private:
  GameObject* part(const char* name, float z);
  GameObject* legend_ = nullptr;
  GameObject* plate_ = nullptr;
};

}  // namespace mw
