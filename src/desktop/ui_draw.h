#pragma once
// The Dear ImGui backend of the window: starts ImGui on the SDL window and its OpenGL context,
// passes it the window's events, and draws the world's UI model (ui_model_draw.h) each frame.
// What the pointer does to the UI is decided inside the frame (platform/ui/ui_input.h).
#include "desktop/layout.h"
#include "desktop/ui_gl.h"
#include "platform/core/result.h"
#include "platform/core/world.h"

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
  // In the frame's drawing: the UI model over the 3D view.
  void draw(World& world, const Layout& layout, int window_w, int window_h);

 private:
  bool ready_ = false;
  void* font_ = nullptr;  // ImFont*
  unsigned plain_texture_ = 0;  // one white texel, for all but text (overlay_text)
  OverlayGl overlay_gl_;
};

}  // namespace mw
