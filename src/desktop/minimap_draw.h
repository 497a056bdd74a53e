#pragma once
// Draws a minimap model (platform/minimap) with Dear ImGui: the roads, the marker (pinned to
// the edge when out of view) and the target's arrow, clipped to the map's rectangle.
#include "desktop/layout.h"
#include "platform/minimap/minimap.h"

struct ImDrawList;

namespace mw {

void draw_minimap(ImDrawList* dl, const MinimapView& view, const Layout& layout);

}  // namespace mw
