#include "desktop/ui_extras.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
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
  if (!icon->bare) fill_round_rect(dl, a, b, pad, round);
  if (icon->highlighted) dl->AddRect(a, b, IM_COL32(255, 255, 255, 235), round, 0, 4 * s);
  const char32_t code = *icon_glyph(icon->name);
  // Without the icon font (not installed, or a test's bare font) the pad alone shows.
  if (!font || !font->FindGlyphNoFallback(static_cast<ImWchar>(code))) return true;
  const std::string text = icon_utf8(code);
  const float size = std::min(b.x - a.x, b.y - a.y) * 0.62f;
  ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  overlay_text(dl, font, size, {(a.x + b.x - ts.x) / 2, (a.y + b.y - ts.y) / 2}, glyph, text.c_str());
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
  fill_round_rect(dl, a, b, IM_COL32(20, 22, 28, static_cast<int>(215 * alpha)), (b.y - a.y) / 2);
  overlay_text(dl, font, size, {c.x - ts.x / 2, c.y - ts.y / 2}, IM_COL32(255, 255, 255, static_cast<int>(255 * alpha)),
               text.c_str());
}

void overlay_text(ImDrawList* dl, ImFont* font, float size, const ImVec2& at, unsigned col, const char* begin,
                  const char* end) {
  dl->PushTextureID(font->ContainerAtlas->TexID);
  dl->AddText(font, size, at, col, begin, end);
  dl->PopTextureID();
}

void fill_round_rect(ImDrawList* dl, const ImVec2& a, const ImVec2& b, unsigned col, float rounding) {
  const float w = b.x - a.x, h = b.y - a.y;
  const float r = std::min(rounding, std::min(w, h) * 0.5f - 1.0f);  // as ImGui limits it
  if ((col & IM_COL32_A_MASK) == 0 || w <= 0 || h <= 0) return;
  if (r < 1.0f || !(dl->Flags & ImDrawListFlags_AntiAliasedFill)) return dl->AddRectFilled(a, b, col, rounding);
  const int n = std::max(2, dl->_CalcCircleAutoSegmentCount(r) / 4);  // steps a corner
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel(), mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  const ImU32 clear = col & ~IM_COL32_A_MASK;
  // Clockwise on the screen from the top right corner. Each corner: the side's tangent point
  // where its arc starts, the arc half a pixel in (full colour) and half a pixel out
  // (clear), the tangent point where it ends.
  const ImVec2 centre[4] = {{b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}, {a.x + r, a.y + r}};
  const int per = 2 * n + 4, outline = n + 3;  // vertices a corner; of them on the filled outline
  dl->PrimReserve(3 * 4 * outline + 6 * 4 * n, 1 + 4 * per);
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(mid, uv, col);
  for (int c = 0; c < 4; ++c) {
    auto at = [&](float rad, int k) {
      const float ang = (static_cast<float>(c) - 1.0f + static_cast<float>(k) / static_cast<float>(n)) * 1.5707963f;
      return ImVec2(centre[c].x + std::cos(ang) * rad, centre[c].y + std::sin(ang) * rad);
    };
    dl->PrimWriteVtx(at(r, 0), uv, col);
    for (int k = 0; k <= n; ++k) dl->PrimWriteVtx(at(r - 0.5f, k), uv, col);
    dl->PrimWriteVtx(at(r, n), uv, col);
    for (int k = 0; k <= n; ++k) dl->PrimWriteVtx(at(r + 0.5f, k), uv, clear);
  }
  // The fill: a fan from the middle round the outline (tangent, inner arc, tangent; then the side).
  auto outline_idx = [&](int i) {
    const int c = (i / outline) % 4, k = i % outline;
    return static_cast<ImDrawIdx>(base + 1 + c * per + k);
  };
  for (int i = 0; i < 4 * outline; ++i) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(outline_idx(i));
    dl->PrimWriteIdx(outline_idx(i + 1));
  }
  // The fringe along each arc: inner to outer, from one step to the next.
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < n; ++k) {
      const auto in = static_cast<ImDrawIdx>(base + 1 + c * per + 1 + k), out = static_cast<ImDrawIdx>(base + 1 + c * per + n + 3 + k);
      for (ImDrawIdx i : {in, static_cast<ImDrawIdx>(in + 1), static_cast<ImDrawIdx>(out + 1), in, static_cast<ImDrawIdx>(out + 1), out})
        dl->PrimWriteIdx(i);
    }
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
