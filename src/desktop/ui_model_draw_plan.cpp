/*
 * Draws a road plan from the ground up, each layer covering the one before: ground, roads, painted
 * lines, route and, last, the frame.
 */
#include "desktop/ui_model_draw_plan.h"

#include <imgui.h>

#include <cmath>
#include <vector>

#include "desktop/imgui_convert.h"
#include "desktop/ui_extras.h"

namespace mw {

namespace {

// A dashed line as its dashes, each `dash` long with a gap as long after it.
void dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 c, float width, float dash) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // A zero length would divide by zero below, and a dash of zero would never move the loop on.
  if (len <= 0 || dash <= 0) return;
  const float ux = dx / len, uy = dy / len;
  for (float t = 0; t < len; t += 2 * dash) {
    // The last dash is cut at the line's end: a length of 45 with dashes of 10 gives 0-10, 20-30
    // and 40-45.
    const float e = std::min(t + dash, len);
    dl->AddLine({a.x + ux * t, a.y + uy * t}, {a.x + ux * e, a.y + uy * e}, c, width);
  }
}

}  // namespace

void draw_road_plan(ImDrawList* dl, const RoadPlanView& v, const Layout& layout) {
  const float s = layout.scale;
  auto P = [&](Vec2 ref) { return to_imgui(layout, ref); };
  const Rect& r = v.viewport;
  const ImVec2 a = P({r.x, r.y}), b = P({r.x + r.w, r.y + r.h});
  fill_round_rect(dl, a, b, to_imgui(v.ground), 12 * s);
  dl->PushClipRect(a, b, true);
  const ImU32 road = to_imgui(v.road);
  for (const auto& q : v.roads) dl->AddQuadFilled(P(q[0]), P(q[1]), P(q[2]), P(q[3]), road);
  for (const PlanLine& l : v.lines) {
    if (l.dash > 0) dashed_line(dl, P(l.from), P(l.to), to_imgui(l.color), l.width * s, l.dash * s);
    else dl->AddLine(P(l.from), P(l.to), to_imgui(l.color), l.width * s);
  }
  if (v.route.size() >= 2) {
    std::vector<ImVec2> pts;
    pts.reserve(v.route.size());
    for (Vec2 p : v.route) pts.push_back(P(p));
    dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), to_imgui(v.route_color), ImDrawFlags_None, v.route_width * s);
  }
  dl->PopClipRect();
  // Drawn after the clip is lifted, as half of the frame's stroke lies outside the plan's
  // rectangle and would be cut off.
  dl->AddRect(a, b, IM_COL32(20, 24, 30, 220), 12 * s, 0, 3 * s);
}

}  // namespace mw
