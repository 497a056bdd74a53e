#pragma once
// The reference layout (1920x1080) in a window of any size and pixel density: scaled by the
// side that is shorter relative to it, from the window's top-left corner, so the UI's reference
// frame covers the whole window (see platform/ui/ui_screen.h: anchors follow the edges).
#include <algorithm>

#include "platform/core/math.h"

namespace mw {

struct Layout {
  float scale = 1;  // window pixels per reference pixel

  static Layout fit(float window_w, float window_h) {
    constexpr float kW = 1920, kH = 1080;
    Layout l;
    if (window_w <= 0 || window_h <= 0) return l;
    l.scale = std::min(window_w / kW, window_h / kH);
    return l;
  }
  Vec2 to_window(Vec2 ref) const { return {ref.x * scale, ref.y * scale}; }
  Vec2 to_reference(Vec2 px) const { return {px.x / scale, px.y / scale}; }
};

}  // namespace mw
