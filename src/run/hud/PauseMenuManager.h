#pragma once
// The pause panel: its activation pauses the run; its buttons resume, leave for the menu scene
// or start the same level again.
#include "platform/core/component.h"

namespace mw {
class GameObject;
}

class PauseMenuManager : public mw::Component {
 public:
  static constexpr float kPausedTimeScale = 0.001f;  // physics and delayed calls crawl, not stop

  // The "Watch the instructor" button: offered in the careers only, since free roam has no
  // route for the instructor to drive.
  mw::GameObject* watchInstructor = nullptr;

  void on_enable() override;
  void Resume();
  void Continue();
  void Retry();
  // Retry with the instructor driving, for a player who wants to see the level done; nothing in
  // free roam.
  void WatchInstructor();
};

namespace run_ui {
// Global volume back to 1 when the record has sound on; left as it is otherwise.
void restore_volume(mw::World& world);
}
