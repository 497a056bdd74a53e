/*
 * Paints one minimap view into an ImGui draw list, from the back panel up to the frame. Points go
 * through the layout, while radii and line widths are multiplied by its scale. The clip rectangle
 * must be popped before the outline, or the outline's outer part would be cut off.
 */
#include "desktop/minimap_draw.h"

#include <imgui.h>

#include <cmath>
#include <vector>

#include "desktop/imgui_convert.h"
#include "desktop/ui_extras.h"

namespace mw {

void draw_minimap(ImDrawList* dl, const MinimapView& v, const Layout& layout) {
  const float s = layout.scale;
  auto P = [&](Vec2 ref) { return to_imgui(layout, ref); };
  const Rect& r = v.viewport;
  ImVec2 a = P({r.x, r.y}), b = P({r.x + r.w, r.y + r.h});
  fill_round_rect(dl, a, b, IM_COL32(230, 236, 240, 230), 20 * s);
  dl->PushClipRect(a, b, true);
  for (const auto& q : v.roads) dl->AddQuadFilled(P(q[0]), P(q[1]), P(q[2]), P(q[3]), IM_COL32(70, 74, 82, 255));
  for (const auto& d : v.traffic) dl->AddCircleFilled(P(d.at), d.radius * s, to_imgui(d.color), 0);
  if (v.route.size() >= 2) {
    std::vector<ImVec2> line;
    line.reserve(v.route.size());
    for (Vec2 p : v.route) line.push_back(P(p));
    // The wider dark line goes first and shows 2 reference pixels on each side of the coloured
    // one.
    dl->AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(20, 20, 30, 200), 0, 11 * s);
    dl->AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(170, 70, 240, 255), 0, 7 * s);
  }
  if (v.has_marker) {
    ImVec2 m = P(v.marker_on_map);
    // Pinned to the edge it is pulled in a little, so the whole pin shows.
    if (v.marker_on_edge) {
      ImVec2 c = P({r.x + r.w / 2, r.y + r.h / 2});
      float dx = m.x - c.x, dy = m.y - c.y, len = std::sqrt(dx * dx + dy * dy);
      // The length check avoids dividing by zero when the marker is at the centre.
      if (len > 0) m = ImVec2(m.x - dx / len * 12 * s, m.y - dy / len * 12 * s);
    }
    dl->AddCircleFilled(m, 11 * s, IM_COL32(250, 190, 20, 255), 0);
    dl->AddCircle(m, 11 * s, IM_COL32(40, 30, 0, 255), 0, 3 * s);
  }
  if (v.has_target) {
    ImVec2 m = P(v.target_on_map);
    float h = v.target_heading * kDegToRad;
    // Window y grows downwards, hence the minus: heading 90 gives (1, 0), to the right.
    ImVec2 d(std::sin(h), -std::cos(h));  // 0 up, clockwise
    float k = 14 * s;
    ImVec2 tip(m.x + d.x * k, m.y + d.y * k);
    // At heading 0 and scale 1 the tip is 14 above the point and the back corners 8.4 below it,
    // 8.4 to either side.
    ImVec2 l(m.x - d.x * k * 0.6f - d.y * k * 0.6f, m.y - d.y * k * 0.6f + d.x * k * 0.6f);
    ImVec2 rr(m.x - d.x * k * 0.6f + d.y * k * 0.6f, m.y - d.y * k * 0.6f - d.x * k * 0.6f);
    dl->AddTriangleFilled(tip, l, rr, IM_COL32(230, 40, 40, 255));
  }
  dl->PopClipRect();
  dl->AddRect(a, b, IM_COL32(30, 30, 30, 200), 20 * s, 0, 3 * s);
}

}  // namespace mw
