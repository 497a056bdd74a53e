#pragma once
// Draws the UI control model of a world with Dear ImGui and turns pointer and touch input
// into clicks, toggles and drags on its controls. Controls are hit-tested in the 1920x1080
// reference layout, so touch targets keep their designed size on any screen.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/layout.h"
#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

struct SDL_Window;
union SDL_Event;

namespace mw {

class UiDraw {
 public:
  UiDraw() = default;
  ~UiDraw();
  UiDraw(const UiDraw&) = delete;
  UiDraw& operator=(const UiDraw&) = delete;

  Status init(SDL_Window* window, void* gl_context, float pixel_ratio);
  void process_event(const SDL_Event& e);
  // Before the world's frame: presses, releases and drags on the shown controls.
  void handle_input(World& world);
  // In the frame's drawing: every shown canvas in sort order, then its overlay hook.
  void draw(World& world, const Layout& layout, int window_w, int window_h, int fb_w, int fb_h);

 private:
  struct Item {
    GameObject* object;
    Rect rect;
  };
  std::vector<std::pair<Canvas*, std::vector<Item>>> collect(World& world) const;

  bool ready_ = false;
  void* font_ = nullptr;  // ImFont*
  std::uint64_t pressed_id_ = 0;    // object being pressed (by its address)
  int pressed_touch_ = -2;          // -1: the mouse; else a touch id
};

}  // namespace mw
