// Icons, the notice and animated rectangles drawn with no window (Dear ImGui without a backend).
#include "desktop/ui_extras.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "desktop/imgui_null.h"
#include "desktop/ui_model_draw.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/render/animation.h"
#include "platform/ui/icons.h"

namespace mw {
namespace {

struct IconBackend : ::testing::Test {
  bool merged = false;
  test::ImGuiNull imgui{[this] { merged = merge_icon_font(32); }};
  ImFont* font = imgui.font;

  int draw_image(const std::string& sprite) {
    World world;
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<Canvas>();
    auto& o = world.create_object("Icon", &canvas);
    o.add_component<RectTransform>().size = {120, 120};
    o.add_component<Image>().sprite = sprite;
    return imgui.frame(
        [&] { draw_ui_model(world, {ImGui::GetForegroundDrawList(), font, Layout::fit(1920, 1080), 1920, 1080}); });
  }
};

// The icon font ships with the build's packages and merges into the UI font, glyph by glyph.
TEST_F(IconBackend, EveryIconHasItsGlyphInTheMergedFont) {
  ASSERT_TRUE(files::exists(kIconFontPath)) << "scripts/bootstrap installs fonts-font-awesome";
  ASSERT_TRUE(merged);
  for (const Icon& i : icon_set())
    EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(i.glyph)), nullptr) << i.name;
}

TEST_F(IconBackend, AnIconDrawsItsGlyphOnAPadAndTheHighlightStandsOut) {
  const int pad_only = draw_image("");  // a flat rectangle
  const int normal = draw_image(icon_sprite("lock"));
  const int highlighted = draw_image(icon_sprite("lock", true));
  EXPECT_GT(normal, pad_only) << "the glyph is drawn over the pad";
  EXPECT_GT(highlighted, normal) << "the highlighted look adds its rim";
  EXPECT_EQ(draw_image("icon:no_such_icon"), draw_image("no_such_picture")) << "an unknown icon is a plain picture";
}

TEST_F(IconBackend, TheNoticeDrawsWhileShownOnly) {
  Notice n;
  const Layout layout = Layout::fit(1920, 1080);
  auto drawn = [&](double now) { return imgui.frame([&] { draw_notice(ImGui::GetForegroundDrawList(), font, n, now, layout); }); };
  EXPECT_EQ(drawn(0), 0);
  n.show("Copied to clipboard", 0);
  EXPECT_GT(drawn(1.0), 0);
  EXPECT_EQ(drawn(2.5), 0);
}

// A pulse on a panel grows the panel and its children about the panel's centre.
TEST(AnimatedRect, FollowsTheAnimatorOnTheObjectOrAnAncestor) {
  World world;
  auto& panel = world.create_object("Panel");
  panel.add_component<RectTransform>().size = {200, 100};  // centred: x 860..1060, y 490..590
  auto& a = panel.add_component<Animator>();
  a.states = {{"Big", MotionKind::Pulse, 1.0f, 1.0f, 0}};
  auto& child = world.create_object("Child", &panel);
  auto& crt = child.add_component<RectTransform>();
  crt.size = {20, 20};
  crt.anchor = {0, 0};  // centred on the panel's top-left corner
  HeadlessRunner run(world, 0.25f);
  run.frames(2);  // half a period: the peak, scale 2
  Rect p = animated_rect(panel, panel.get_component<RectTransform>()->screen_rect());
  EXPECT_FLOAT_EQ(p.x, 760);
  EXPECT_FLOAT_EQ(p.w, 400);
  Rect c = animated_rect(child, crt.screen_rect());
  EXPECT_FLOAT_EQ(c.x, 960 - (960 - 850) * 2);
  EXPECT_FLOAT_EQ(c.w, 40);
  a.set_enabled(false);
  EXPECT_FLOAT_EQ(animated_rect(panel, panel.get_component<RectTransform>()->screen_rect()).x, 860);
}

// A round-cornered panel covers its shape once (the fill's area is the rectangle less what its
// corners round off), reaches its sides exactly, and fades out only round the corners' arcs.
TEST(RoundRect, FillsItsShapeOnceWithAFringeOnlyRoundItsCorners) {
  test::ImGuiNull imgui;
  const ImU32 col = IM_COL32(40, 110, 200, 235);
  const ImVec2 a(100, 200), b(400, 300);
  struct Case {
    float rounding, used;  // asked for; as drawn (at most just under half the shorter side)
  } cases[] = {{0, 0}, {20, 20}, {80, 49}};
  for (const Case& c : cases) {
    imgui.frame([&] { fill_round_rect(ImGui::GetForegroundDrawList(), a, b, col, c.rounding); });
    const ImDrawList& l = *ImGui::GetDrawData()->CmdLists[0];
    double filled = 0;
    for (int i = 0; i + 2 < l.IdxBuffer.Size; i += 3) {
      const ImDrawVert &p = l.VtxBuffer[l.IdxBuffer[i]], &q = l.VtxBuffer[l.IdxBuffer[i + 1]], &r = l.VtxBuffer[l.IdxBuffer[i + 2]];
      if (p.col == col && q.col == col && r.col == col)
        filled += std::abs((q.pos.x - p.pos.x) * (r.pos.y - p.pos.y) - (r.pos.x - p.pos.x) * (q.pos.y - p.pos.y)) / 2;
    }
    const float round_off = (4 - 3.14159265f) * c.used * c.used;
    EXPECT_NEAR(filled, 300 * 100 - round_off, 2 * 3.1416f * c.used + 1) << c.rounding;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    const ImVec2 centres[4] = {{a.x + c.used, a.y + c.used}, {b.x - c.used, a.y + c.used}, {a.x + c.used, b.y - c.used}, {b.x - c.used, b.y - c.used}};
    for (const ImDrawVert& v : l.VtxBuffer) {
      if (v.col == col) {
        x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x), y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
        continue;
      }
      float nearest = 1e9f;  // a fringe vertex: half a pixel beyond a corner's arc
      for (const ImVec2& m : centres) nearest = std::min(nearest, std::hypot(v.pos.x - m.x, v.pos.y - m.y));
      EXPECT_NEAR(nearest, c.used + 0.5f, 0.01f) << c.rounding;
    }
    EXPECT_EQ(x0, a.x) << c.rounding;
    EXPECT_EQ(x1, b.x);
    EXPECT_EQ(y0, a.y);
    EXPECT_EQ(y1, b.y);
  }
}

}  // namespace
}  // namespace mw
