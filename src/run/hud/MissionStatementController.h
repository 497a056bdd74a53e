#pragma once
// Writes the level's mission text into every mission label of the HUD.
#include <vector>

#include "platform/core/component.h"

namespace mw {
class Text;
}

class MissionStatementController : public mw::Component {
 public:
  std::vector<mw::Text*> missionText;
  void start() override;
};
