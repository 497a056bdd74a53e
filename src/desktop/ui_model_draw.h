#pragma once
// Draws the UI model of a world (platform/ui, with the minimap's models) into a Dear ImGui draw
// list, each object by the type of its components. Needs an ImGui context with a built font, but
// no window and no renderer backend, so tests draw it too.
#include "desktop/layout.h"
#include "platform/core/world.h"

struct ImDrawList;
struct ImFont;

namespace mw {

struct UiCanvasPaint {
  ImDrawList* draw_list = nullptr;
  ImFont* font = nullptr;
  Layout layout;
  float window_w = 0, window_h = 0;
};

// Every shown canvas in sort order, then its overlay hook; the pressed control looks pressed.
void draw_ui_model(World& world, const UiCanvasPaint& paint);

}  // namespace mw
