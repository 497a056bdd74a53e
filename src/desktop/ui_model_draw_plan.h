#pragma once
// Draws a road plan model (platform/minimap/road_plan.h) with Dear ImGui: the snow, the roads,
// their paint and the route, clipped to the plan's rectangle.
#include "desktop/layout.h"
#include "platform/minimap/road_plan.h"

struct ImDrawList;

namespace mw {

void draw_road_plan(ImDrawList* dl, const RoadPlanView& view, const Layout& layout);

}  // namespace mw
