#pragma once
// Keyboard and controller reach for the UI: one input stage that keeps a focused control among
// the shown, interactable buttons, toggles and sliders that a press could reach (not covered by
// a pop-up), moves the focus with the arrow keys, Tab, the pad's D-pad or the left stick to the
// nearest control in that direction, and presses it with Enter or the pad's A; left and right
// on a slider move its value by a tenth of its range instead. The desktop draws a ring around
// it.
// The focus appears with the first move, on the control nearest the middle of the screen; a
// pointer press elsewhere does not move it.
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace mw {

class UiFocus : public InputStage {
 public:
  // Installed on first use (the first canvas does it), after the pointer stage.
  static UiFocus& of(World& world);

  void process(World& world) override;
  // Off by default: where the arrow keys drive a car they must not also move a focus. A screen
  // that wants keyboard and controller reach turns it on (and off again when it goes).
  void set_navigation(bool on) { navigation_ = on; }
  bool navigation() const { return navigation_; }
  // Off where the arrow keys and the left stick drive a car: then only Tab and the D-pad move
  // the focus, and driving (an arrow key going down, the stick pushed) takes the ring away.
  void set_arrow_keys(bool on) { arrow_keys_ = on; }
  bool arrow_keys() const { return arrow_keys_; }
  // The focused control while it can still be reached; null otherwise.
  GameObject* focused() const;
  void set_focus(GameObject* o);

  // The controls the focus can move to, in drawing order.
  static std::vector<GameObject*> reachable(World& world);

  static constexpr float kStickThreshold = 0.5f;

 private:
  enum class Move { None, Up, Down, Left, Right, Next };
  Move read_move(const InputState& in);
  GameObject* step(const std::vector<GameObject*>& candidates, GameObject* from, Move m) const;

  std::weak_ptr<GameObject> focused_;
  bool navigation_ = false;
  bool arrow_keys_ = true;
  bool dismissed_ = false;  // this frame's arrow key or stick took the ring away
  bool stick_centred_ = true;
};

}  // namespace mw
