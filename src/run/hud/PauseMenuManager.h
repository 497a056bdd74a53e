#pragma once
// The pause panel: its activation pauses the run; its buttons resume, leave for the menu scene
// or start the same level again.
#include "platform/core/component.h"

class PauseMenuManager : public mw::Component {
 public:
  static constexpr float kPausedTimeScale = 0.001f;  // physics and delayed calls crawl, not stop

  void on_enable() override;
  void Resume();
  void Continue();
  void Retry();
  // Retry with the instructor driving, for a player who wants to see the level done.
  void WatchInstructor();
};

namespace run_ui {
// Global volume back to 1 when the record has sound on; left as it is otherwise.
void restore_volume(mw::World& world);
}
