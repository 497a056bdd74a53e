#pragma once
// The UI's pointer handling: one input stage of the world (see world.h) that turns the frame's
// pointer and touches into presses, clicks and drags on the shown controls. It runs inside the
// frame, in the window, under --headless and in tests alike; the desktop only draws.
//
// One pointer at a time drives the controls: the mouse, or the first touch that began. The
// pointer lands on the topmost shown picture, text or control under it; the press goes to the
// control that is that object or its nearest parent (buttons, toggles, sliders, scroll bars,
// colour pickers, scroll views), or nowhere: a pop-up's backdrop keeps presses from what lies
// under it. A release over the pressed button or toggle clicks it. Sliders, scroll bars and
// the colour picker follow the pointer while pressed. A press inside a scroll view that moves
// further than a small threshold drags the view's content instead, and clicks nothing.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace mw {

// A shown UI object with its rectangle, and the part of it not clipped by scroll views.
struct UiItem {
  GameObject* object = nullptr;
  Rect rect;
  Rect clip;
  // Some of it shows: its rectangle and its clip overlap.
  bool visible() const {
    return rect.x < clip.x + clip.w && clip.x < rect.x + rect.w && rect.y < clip.y + clip.h && clip.y < rect.y + rect.h;
  }
};

// One canvas and its UI objects in drawing order (parents before children).
struct UiLayer {
  Canvas* canvas = nullptr;
  std::vector<UiItem> items;
};

// The shown canvases in sort order (lowest first): what the desktop draws and the pointer hits.
std::vector<UiLayer> ui_layers(World& world);
// Where the pointer lands at p: the topmost object that takes the pointer, and the control
// that gets its presses (null when none does).
struct UiHit {
  GameObject* target = nullptr;
  GameObject* control = nullptr;
};
UiHit ui_hit(const std::vector<UiLayer>& layers, Vec2 p);
bool ui_takes_presses(const GameObject& o);

class UiInput : public InputStage {
 public:
  // Installed on first use (the first canvas does it).
  static UiInput& of(World& world);

  void process(World& world) override;
  // The object being pressed, for the pressed look; null when none.
  GameObject* pressed() const;

  static constexpr float kDragThreshold = 10;  // reference pixels before a press becomes a drag

 private:
  struct Pointer {
    Vec2 pos;
    bool down = false, held = false, up = false;
    int id = -1;  // -1: the mouse; else a touch id
  };
  Pointer pick(const InputState& in) const;
  void follow(GameObject& target, Vec2 pos);
  void release(GameObject& target, Vec2 pos);
  void scroll_wheel(const std::vector<UiLayer>& layers, const InputState& in);

  std::weak_ptr<GameObject> pressed_;
  int pressed_pointer_ = -2;  // -2: none
  Vec2 press_pos_, last_pos_;
  bool dragging_ = false;
};

}  // namespace mw
