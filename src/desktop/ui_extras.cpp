#include "desktop/ui_extras.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/imgui_convert.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animation.h"
#include "platform/ui/icons.h"

namespace mw {

bool merge_icon_font(float size_px) {
  if (!files::exists(kIconFontPath)) {
    log::warn("ui", std::string("no icon font at ") + kIconFontPath + "; icons draw without their pictures");
    return false;
  }
  ImFontConfig cfg;
  cfg.MergeMode = true;
  cfg.PixelSnapH = true;
  cfg.GlyphMinAdvanceX = size_px;
  static const ImWchar ranges[] = {0xf000, 0xf2ff, 0};
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(kIconFontPath, size_px, &cfg, ranges) != nullptr;
}

bool draw_icon(ImDrawList* dl, ImFont* font, const Image& img, const ImVec2& a, const ImVec2& b, float s) {
  auto icon = parse_icon_sprite(img.sprite);
  if (!icon) return false;
  // Normal: the glyph in the image's colour on a dark pad. Highlighted: a dark glyph on a pad of
  // the image's colour, with a light rim, so the chosen button stands out from its row.
  const float round = std::min(b.x - a.x, b.y - a.y) * 0.18f;
  const ImU32 dark = IM_COL32(28, 32, 40, 225);
  const ImU32 pad = icon->highlighted ? to_imgui(img.color) : dark;
  const ImU32 glyph = icon->highlighted ? IM_COL32(20, 22, 28, 255) : to_imgui(img.color);
  if (!icon->bare) dl->AddRectFilled(a, b, pad, round);
  if (icon->highlighted) dl->AddRect(a, b, IM_COL32(255, 255, 255, 235), round, 0, 4 * s);
  const char32_t code = *icon_glyph(icon->name);
  // Without the icon font (not installed, or a test's bare font) the pad alone shows.
  if (!font || !font->FindGlyphNoFallback(static_cast<ImWchar>(code))) return true;
  const std::string text = icon_utf8(code);
  const float size = std::min(b.x - a.x, b.y - a.y) * 0.62f;
  ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  dl->AddText(font, size, {(a.x + b.x - ts.x) / 2, (a.y + b.y - ts.y) / 2}, glyph, text.c_str());
  return true;
}

void draw_notice(ImDrawList* dl, ImFont* font, const Notice& notice, double now, const Layout& layout) {
  const std::string& text = notice.text(now);
  if (text.empty() || !font) return;
  const float alpha = notice.alpha(now);
  const float size = 40 * layout.scale;
  ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  const ImVec2 window = ImGui::GetIO().DisplaySize;  // centred low in the window, whatever its shape
  const Vec2 c{window.x / 2, window.y * 0.86f};
  const float px = 36 * layout.scale, py = 16 * layout.scale;
  ImVec2 a(c.x - ts.x / 2 - px, c.y - ts.y / 2 - py), b(c.x + ts.x / 2 + px, c.y + ts.y / 2 + py);
  dl->AddRectFilled(a, b, IM_COL32(20, 22, 28, static_cast<int>(215 * alpha)), (b.y - a.y) / 2);
  dl->AddText(font, size, {c.x - ts.x / 2, c.y - ts.y / 2}, IM_COL32(255, 255, 255, static_cast<int>(255 * alpha)),
              text.c_str());
}

Rect animated_rect(const GameObject& o, Rect r) {
  const Animator* anim = o.get_component_in_parent<Animator>();
  if (!anim || !anim->is_active_and_enabled()) return r;
  const AnimationPose p = anim->pose();
  if (p == AnimationPose{}) return r;
  // About the centre of the animator's own rectangle, so a whole panel moves as one piece.
  Rect pivot = r;
  if (auto* rt = anim->game_object().get_component<RectTransform>()) pivot = rt->screen_rect();
  const float cx = pivot.x + pivot.w / 2, cy = pivot.y + pivot.h / 2;
  return {cx + (r.x - cx) * p.scale + p.offset, cy + (r.y - cy) * p.scale, r.w * p.scale, r.h * p.scale};
}

}  // namespace mw
