/*
 * Paints the test ad network's current screen into an ImGui draw list. draw_ads takes one snapshot
 * from the network and passes it to the drawing functions, which share a Painter that turns
 * reference pixels into window pixels. Later shapes cover earlier ones, so the order of the calls
 * is the stacking order.
 */
#include "desktop/ad_draw.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "desktop/imgui_convert.h"
#include "desktop/ui_extras.h"
#include "platform/ads/test_network.h"

namespace mw {

namespace {

// Keeps a reference to the paint, so it must not outlive it. Positions go through the layout;
// lengths passed straight to ImGui, such as radii and line widths, must be multiplied by s() by
// hand.
struct Painter {
  const UiCanvasPaint& p;
  ImVec2 at(float x, float y) const { return to_imgui(p.layout, {x, y}); }
  float s() const { return p.layout.scale; }
  void rect(Rect r, ImU32 c, float round = 0) const {
    p.draw_list->AddRectFilled(at(r.x, r.y), at(r.x + r.w, r.y + r.h), c, round * s());
  }
  // Centred on (cx, y), in reference pixels.
  void text(float cx, float y, const std::string& t, float size, ImU32 c) const {
    // Measured at the scaled size, because half of that width is taken off in window pixels. Only
    // x is centred: y is passed on as given.
    float px = size * s();
    ImVec2 ts = p.font->CalcTextSizeA(px, 1e9f, 0, t.c_str());
    ImVec2 a = at(cx, y);
    overlay_text(p.draw_list, p.font, px, {a.x - ts.x / 2, a.y}, c, t.c_str());
  }
  void text_left(float x, float y, const std::string& t, float size, ImU32 c) const {
    overlay_text(p.draw_list, p.font, size * s(), at(x, y), c, t.c_str());
  }
  // A round button with a cross.
  void close_button(Rect r) const {
    ImVec2 m = at(r.x + r.w / 2, r.y + r.h / 2);
    // The size comes from the width alone. A button 100 wide at scale 0.5 has a radius of 25, and
    // the cross reaches 10.5 from the middle along each axis, well inside the disc.
    float rad = r.w / 2 * s(), k = rad * 0.42f;
    p.draw_list->AddCircleFilled(m, rad, IM_COL32(250, 250, 250, 235), 40);
    p.draw_list->AddLine({m.x - k, m.y - k}, {m.x + k, m.y + k}, IM_COL32(30, 30, 30, 255), 9 * s());
    p.draw_list->AddLine({m.x - k, m.y + k}, {m.x + k, m.y - k}, IM_COL32(30, 30, 30, 255), 9 * s());
  }
};

void draw_banner(const Painter& d, const ads::AdScreen& a) {
  // Needs a banner to be set, which draw_ads checks.
  Rect r = *a.banner;
  d.rect(r, IM_COL32(255, 214, 64, 245));
  d.rect({r.x, r.y, 70, 34}, IM_COL32(40, 120, 60, 255));
  d.text(r.x + 35, r.y + 4, "Ad", 24, IM_COL32(255, 255, 255, 255));
  d.text(r.x + r.w / 2 + 30, r.y + 18, "Test banner: Marrowind Express", 32, IM_COL32(40, 30, 10, 255));
  d.text(r.x + r.w / 2 + 30, r.y + 60, a.banner_unit, 22, IM_COL32(90, 70, 20, 255));
}

void draw_full_screen(const Painter& d, const ads::AdScreen& a) {
  const ads::AdScreen::FullScreen& f = *a.full;
  // The whole window, not only the reference frame: nothing of the game shows around it.
  d.p.draw_list->AddRectFilled({0, 0}, {d.p.window_w, d.p.window_h}, IM_COL32(18, 22, 34, 250));
  // The card in the middle of the window, whatever its shape (reference pixels).
  const float cx = d.p.window_w / d.p.layout.scale / 2, cy = d.p.window_h / d.p.layout.scale / 2;
  // In a 1280x1080 window at scale 2/3 the centre is (960, 810), so the card runs from y 510 to
  // 1110.
  d.rect({cx - 600, cy - 300, 1200, 600}, IM_COL32(40, 90, 170, 255), 36);
  std::string title = std::string("Test ad: ") + ads::format_name(f.format);
  d.text(cx, cy - 210, title, 72, IM_COL32(255, 255, 255, 255));
  d.text(cx, cy - 100, f.unit_id, 30, IM_COL32(200, 215, 240, 255));
  std::string line;
  // The countdown is rounded up: 4.2 seconds left reads 5, and 0 is not shown while any time
  // remains.
  if (!f.rewarded)
    line = f.format == ads::Format::AppOpen ? "Welcome back! Close the ad to return to the game." : "Close the ad to go on.";
  else if (f.reward_earned)
    line = "Reward earned! Close the ad to go on.";
  else
    line = "Reward in " + std::to_string(static_cast<int>(std::ceil(f.seconds_left))) + " s (closing now gives nothing)";
  d.text(cx, cy + 20, line, 40, IM_COL32(255, 230, 120, 255));
  // Placed by the network's own rectangle, not relative to the card.
  d.close_button(a.close_button);
}

void draw_inspector(const Painter& d, const ads::AdScreen& a) {
  Rect r = a.inspector_panel;
  d.rect(r, IM_COL32(245, 245, 248, 255), 24);
  d.text(r.x + r.w / 2, r.y + 40, "Ad inspector", 56, IM_COL32(20, 20, 30, 255));
  float y = r.y + 170;
  for (const auto& [format, state] : a.inspector_rows) {
    d.text_left(r.x + 90, y, format, 40, IM_COL32(40, 40, 60, 255));
    // States are compared as exact text; anything but these two is grey.
    ImU32 c = state == "loaded" ? IM_COL32(30, 140, 60, 255) : state == "failed" ? IM_COL32(190, 40, 30, 255)
                                                                                  : IM_COL32(90, 90, 110, 255);
    d.text_left(r.x + 620, y, state, 40, c);
    y += 90;
  }
  d.close_button(a.inspector_close);
}

}  // namespace

void draw_ads(World& world, const UiCanvasPaint& paint) {
  auto* net = world.service<ads::TestAdNetwork>();
  if (!net || !paint.draw_list || !paint.font) return;
  const ads::AdScreen a = net->screen();
  const Painter d{paint};
  // A full-screen advert replaces the banner, while the inspector is drawn last and covers either.
  if (a.banner && !a.full) draw_banner(d, a);
  if (a.full) draw_full_screen(d, a);
  if (a.inspector) draw_inspector(d, a);
}

}  // namespace mw
