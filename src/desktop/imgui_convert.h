#pragma once
// The game's colours and reference-frame points as ImGui takes them.
#include <imgui.h>

#include "desktop/layout.h"
#include "platform/core/math.h"

namespace mw {

inline ImU32 to_imgui(Color c, float alpha_scale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha_scale));
}

// A point of the 1920x1080 reference frame in window pixels.
inline ImVec2 to_imgui(const Layout& layout, Vec2 ref) {
  const Vec2 w = layout.to_window(ref);
  return {w.x, w.y};
}

}  // namespace mw
