// The UI model drawn with no window: Dear ImGui with no renderer backend builds one frame's draw
// lists, so every widget is seen to produce draw commands (and nothing crashes) without a GPU.
#include "desktop/ui_model_draw.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>

#include "desktop/imgui_null.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/road_plan.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace mw {
namespace {

// An ImGui context with the built-in font and a 1920x1080 display, and no backend.
struct NullBackend : ::testing::Test {
  test::ImGuiNull imgui;

  // Draws one frame of the world's UI; the number of vertices it produced.
  int draw(World& world, float window_w = 1920, float window_h = 1080) {
    return imgui.frame([&] {
      draw_ui_model(world, {ImGui::GetForegroundDrawList(), imgui.font, Layout::fit(window_w, window_h), window_w, window_h});
    });
  }
};

// Where the last frame drew in one exact colour (window pixels); empty when it drew none.
struct Extent {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool empty() const { return x1 < x0; }
  float height() const { return y1 - y0; }
  float mid_x() const { return (x0 + x1) / 2; }
};
Extent drawn_in(Color c, float below_y = -1e9f) {
  const ImU32 want = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
  Extent e;
  const ImDrawData* d = ImGui::GetDrawData();
  for (int i = 0; i < d->CmdListsCount; ++i)
    for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
      if (v.col == want && v.pos.y > below_y)
        e = {std::min(e.x0, v.pos.x), std::min(e.y0, v.pos.y), std::max(e.x1, v.pos.x), std::max(e.y1, v.pos.y)};
  return e;
}

struct Scene {
  World world;
  GameObject& canvas = world.create_object("Canvas");
  Scene() { canvas.add_component<Canvas>(); }
  GameObject& item(const std::string& name, GameObject* parent = nullptr) {
    auto& o = world.create_object(name, parent ? parent : &canvas);
    o.add_component<RectTransform>().size = {300, 200};
    return o;
  }
};

TEST_F(NullBackend, EveryWidgetDrawsByItsType) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> add;
  } cases[] = {
      {"button", [](GameObject& o) { o.add_component<Button>(); }},
      {"toggle", [](GameObject& o) { o.add_component<Toggle>().set_is_on(true); }},
      {"slider", [](GameObject& o) { o.add_component<Slider>().set_value(0.5f); }},
      {"scroll bar", [](GameObject& o) { o.add_component<Scrollbar>(); }},
      {"colour picker", [](GameObject& o) { o.add_component<ColorPicker>(); }},
      {"text", [](GameObject& o) { o.add_component<Text>().text = "Level 1"; }},
      {"picture", [](GameObject& o) { o.add_component<Image>().sprite = "star"; }},
      {"radial fill", [](GameObject& o) {
         auto& i = o.add_component<Image>();
         i.fill_method = FillMethod::Radial;
         i.set_fill_amount(0.3f);
       }},
      {"wheel", [](GameObject& o) { o.add_component<WheelDial>().angle = 90; }},
      {"stick", [](GameObject& o) { o.add_component<ThumbStick>(); }},
      {"held button", [](GameObject& o) { o.add_component<HoldButton>().pressed = true; }},
      {"minimap", [](GameObject& o) { o.add_component<Minimap>(); }},
      {"road plan", [](GameObject& o) { o.add_component<RoadPlan>(); }},
  };
  Scene empty;
  const int base = draw(empty.world);
  for (const Case& c : cases) {
    Scene s;
    c.add(s.item(c.what));
    EXPECT_GT(draw(s.world), base) << c.what;
  }
}

// A held button is shaded only while held, and a stick's knob sits where its value pushes it
// (up the screen for a positive y).
TEST_F(NullBackend, HeldAndPushedControlsShowTheirState) {
  const Color shade{0, 0, 0, 70 / 255.0f}, knob{1, 1, 1, 170 / 255.0f};
  Scene s;
  auto& held = s.item("Gas").add_component<HoldButton>();
  draw(s.world);
  EXPECT_TRUE(drawn_in(shade).empty());
  held.pressed = true;
  draw(s.world);
  EXPECT_FALSE(drawn_in(shade).empty());

  Scene t;
  auto& stick = t.item("Stick").add_component<ThumbStick>();
  draw(t.world);
  const Extent centred = drawn_in(knob);
  ASSERT_FALSE(centred.empty());
  stick.set_value({0.5f, 2});  // y beyond the range counts as 1
  draw(t.world);
  const Extent pushed = drawn_in(knob);
  EXPECT_GT(pushed.mid_x(), centred.mid_x() + 10);
  EXPECT_LT(pushed.y0, centred.y0 - 10);
  EXPECT_EQ(stick.value.y, 1);
}

// The rows of the window where the last frame let a colour show: the union of the clip rectangles
// of the commands that drew in it (a shape may reach past its clip; the clip is what shows).
Extent shown_rows(Color c) {
  const ImU32 want = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
  Extent e;
  const ImDrawData* d = ImGui::GetDrawData();
  for (int i = 0; i < d->CmdListsCount; ++i) {
    const ImDrawList& l = *d->CmdLists[i];
    for (const ImDrawCmd& cmd : l.CmdBuffer)
      for (unsigned k = 0; k < cmd.ElemCount; ++k)
        if (l.VtxBuffer[l.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)]].col == want) {
          e = {std::min(e.x0, cmd.ClipRect.x), std::min(e.y0, cmd.ClipRect.y), std::max(e.x1, cmd.ClipRect.z),
               std::max(e.y1, cmd.ClipRect.w)};
          break;
        }
  }
  return e;
}

// A pedal is lit from the floor up as far as it is pressed and dim above, never one over the
// other: released all dim, floored all lit, a quarter of the way lit in its lowest quarter.
TEST_F(NullBackend, APedalIsLitFromTheFloorUpAsFarAsPressed) {
  const Color lit{0.2f, 0.9f, 0.3f, 1}, dim{70 / 255.0f, 76 / 255.0f, 90 / 255.0f, 1};
  Scene s;
  auto& pedal = s.item("Gas").add_component<ControlPicture>();
  pedal.lit = lit;
  draw(s.world);
  const Extent whole = drawn_in(dim);
  ASSERT_FALSE(whole.empty());
  // The rows a colour shows in: where it is drawn, within the clips it is drawn under.
  auto rows = [](Color c) {
    Extent e = shown_rows(c), v = drawn_in(c);
    return Extent{std::max(e.x0, v.x0), std::max(e.y0, v.y0), std::min(e.x1, v.x1), std::min(e.y1, v.y1)};
  };
  struct Case {
    float pressed;
    bool any_dim, any_lit;
  } cases[] = {{0, true, false}, {1, false, true}, {0.25f, true, true}};
  for (const Case& c : cases) {
    pedal.set_value(c.pressed);
    draw(s.world);
    const Extent d = rows(dim), l = rows(lit);
    EXPECT_EQ(!d.empty(), c.any_dim) << c.pressed;
    EXPECT_EQ(!l.empty(), c.any_lit) << c.pressed;
    if (!c.any_dim || !c.any_lit) continue;
    const float cut = whole.y1 - whole.height() * c.pressed;
    EXPECT_NEAR(d.y0, whole.y0, 1);
    EXPECT_NEAR(d.y1, cut, 1) << "dim stops where the press reaches";
    EXPECT_NEAR(l.y0, cut, 1) << "lit from there";
    EXPECT_NEAR(l.y1, whole.y1, 1);
  }
}

// The map draws its model: the road pieces, the marker and the target's arrow each add to it.
TEST_F(NullBackend, MinimapDrawsItsTargetMarkerAndRoads) {
  Scene s;
  auto& map = s.item("Map").add_component<Minimap>();
  const int frame_only = draw(s.world);
  auto& car = s.world.create_object("Car");
  map.set_target(&car);
  const int with_target = draw(s.world);
  EXPECT_GT(with_target, frame_only);
  auto& checkpoint = s.world.create_object("Checkpoint");
  checkpoint.set_position({0, 0, 500});  // far ahead: pinned to the edge, still drawn
  map.set_marker(&checkpoint);
  const int with_marker = draw(s.world);
  EXPECT_GT(with_marker, with_target);
  auto& road = s.world.create_object("Road").add_component<MeshRenderer>();
  road.material.pattern = "road";
  road.size = {8, 0.1f, 100};
  EXPECT_GT(draw(s.world), with_marker);
}

// The plan draws its model: the road pieces with their paint, and the route over them.
TEST_F(NullBackend, RoadPlanDrawsItsRoadsPaintAndRoute) {
  Scene s;
  auto& plan = s.item("Plan").add_component<RoadPlan>();
  plan.frame_to({{0, 0, 0}, {0, 0, 100}});
  const int snow_only = draw(s.world);
  auto& road = s.world.create_object("Road").add_component<MeshRenderer>();
  road.material.pattern = "road";
  road.size = {9, 0.02f, 120};
  const int with_road = draw(s.world);
  EXPECT_GT(with_road, snow_only);
  EXPECT_FALSE(drawn_in(plan.road_color).empty());
  EXPECT_FALSE(drawn_in(plan.centre_color).empty()) << "the dashed centre line";
  plan.route = {{2, 0, -40}, {2, 0, 40}};
  EXPECT_GT(draw(s.world), with_road);
  EXPECT_FALSE(drawn_in(plan.route_color).empty());
}

// A message over snow: its plate is fitted around both lines, each line centred, the outline
// rings the letters, and a small window never shrinks them below their least size.
TEST_F(NullBackend, ALabelsPlateAndOutlineAreDrawnAroundItsLettersAtAReadableSize) {
  const Color letters{1, 0, 0, 1}, plate{0, 0, 1, 0.85f}, ring{0, 1, 0, 1};
  Scene s;
  auto& box = s.item("Message");
  box.get_component<RectTransform>()->size = {1000, 150};
  auto& t = box.add_component<Text>();
  t.text = "RED LIGHT CROSSING! \n-200 XP";
  t.font_size = 54;
  t.color = letters;
  draw(s.world, 1280, 720);
  EXPECT_TRUE(drawn_in(plate).empty());
  EXPECT_TRUE(drawn_in(ring).empty());
  EXPECT_FALSE(drawn_in(Color{0, 0, 0, 140.0f / 255}).empty()) << "plain labels keep their soft shadow";

  t.plate_color = plate;
  t.plate_padding = 15;
  t.outline_color = ring;
  t.outline_width = 3;
  t.min_pixel_size = 30;
  draw(s.world, 1280, 720);  // 2/3 of the reference frame: 36 px letters
  const Extent l = drawn_in(letters), p = drawn_in(plate), o = drawn_in(ring);
  ASSERT_FALSE(l.empty() || p.empty() || o.empty());
  EXPECT_GT(l.height(), 1.2f * 36) << "two lines of 36 px";
  EXPECT_NEAR(drawn_in(letters, (l.y0 + l.y1) / 2).mid_x(), 640, 2) << "the second line is centred on its own";
  EXPECT_NEAR(l.x0 - o.x0, 2, 0.5f) << "the ring is the outline width around the letters";
  EXPECT_NEAR(o.y1 - l.y1, 2, 0.5f);
  EXPECT_GE(o.x0 - p.x0, 15 * 2.0f / 3 - 3) << "the plate holds the ring with its padding";
  EXPECT_GE(p.x1 - o.x1, 15 * 2.0f / 3 - 3);
  EXPECT_LT(p.y0, o.y0);
  EXPECT_GT(p.y1, o.y1);

  draw(s.world, 640, 360);  // 18 px by the frame's scale: held at 30
  const Extent small = drawn_in(letters);
  EXPECT_NEAR(small.height() / l.height(), 30.0f / 36, 0.05f);
}

TEST_F(NullBackend, HiddenAndScrolledOutObjectsDrawNothingAndOverlaysRun) {
  Scene s;
  auto& view = s.item("View");
  view.add_component<ScrollRect>();
  auto& content = s.item("Content", &view);
  const int bare = draw(s.world);
  auto& below = s.item("Below", &content);
  below.get_component<RectTransform>()->offset = {0, 600};  // under the viewport's bottom
  below.add_component<Button>();
  EXPECT_EQ(draw(s.world), bare) << "clipped by the scroll view";
  below.get_component<RectTransform>()->offset = {0, 0};
  EXPECT_GT(draw(s.world), bare);
  below.set_active(false);
  EXPECT_EQ(draw(s.world), bare);

  int overlays = 0;
  s.canvas.get_component<Canvas>()->overlay = [&](OverlayPainter& painter) {
    painter.label({10, 10, 200, 40}, "60 fps", 24, Color::white(), TextAlign::Left);
    ++overlays;
  };
  EXPECT_GT(draw(s.world), bare);
  EXPECT_EQ(overlays, 1);
}

}  // namespace
}  // namespace mw
