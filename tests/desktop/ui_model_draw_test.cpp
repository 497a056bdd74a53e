// The UI model drawn with no window: Dear ImGui with no renderer backend builds one frame's draw
// lists, so every widget is seen to produce draw commands (and nothing crashes) without a GPU.
#include "desktop/ui_model_draw.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "desktop/imgui_null.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/minimap/minimap.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/onscreen_controls.h"

namespace mw {
namespace {

// An ImGui context with the built-in font and a 1920x1080 display, and no backend.
struct NullBackend : ::testing::Test {
  test::ImGuiNull imgui;

  // Draws one frame of the world's UI; the number of vertices it produced.
  int draw(World& world) {
    return imgui.frame(
        [&] { draw_ui_model(world, {ImGui::GetForegroundDrawList(), imgui.font, Layout::fit(1920, 1080), 1920, 1080}); });
  }
};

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
      {"steering wheel", [](GameObject& o) { o.add_component<SteeringWheelControl>().angle = 90; }},
      {"stick", [](GameObject& o) { o.add_component<JoystickControl>(); }},
      {"held pedal", [](GameObject& o) { o.add_component<TouchButton>().pressed = true; }},
      {"minimap", [](GameObject& o) { o.add_component<Minimap>(); }},
  };
  Scene empty;
  const int base = draw(empty.world);
  for (const Case& c : cases) {
    Scene s;
    c.add(s.item(c.what));
    EXPECT_GT(draw(s.world), base) << c.what;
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
  s.canvas.get_component<Canvas>()->overlay = [&] {
    ASSERT_NE(OverlayPainter::current(), nullptr);
    OverlayPainter::current()->label({10, 10, 200, 40}, "60 fps", 24, Color::white(), TextAlign::Left);
    ++overlays;
  };
  EXPECT_GT(draw(s.world), bare);
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(OverlayPainter::current(), nullptr);
}

}  // namespace
}  // namespace mw
