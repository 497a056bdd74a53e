// The UI at any window shape: the reference layout keeps its scale by the relatively shorter
// side, anchors follow the window's corners and edges, and the layout read-out finds what
// overlaps or leaves the window.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/widgets.h"

namespace {

using mw::Rect;
using mw::Vec2;

mw::GameObject& placed(mw::World& w, const char* name, mw::GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto& o = w.create_object(name, parent);
  auto& rt = o.add_component<mw::RectTransform>();
  rt.anchor = anchor, rt.offset = offset, rt.size = size;
  return o;
}

TEST(UiScreen, AnchorsFollowTheWindowAtEveryShape) {
  struct Case {
    float w, h;
    float scale;
    Vec2 screen;  // reference pixels
  } cases[] = {{1920, 1080, 1, {1920, 1080}},    {2340, 1080, 1, {2340, 1080}},  {800, 600, 800.0f / 1920, {1920, 1440}},
               {2520, 1080, 1, {2520, 1080}},    {1280, 720, 2.0f / 3, {1920, 1080}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    mw::World world;
    auto& screen = mw::UiScreen::of(world);
    screen.set_window(c.w, c.h);
    EXPECT_NEAR(screen.scale(), c.scale, 1e-5);
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<mw::Canvas>();
    auto& corner = placed(world, "Corner", &canvas, {1, 1}, {-100, -50}, {200, 100});
    auto& middle = placed(world, "Middle", &canvas, {0.5f, 0.5f}, {}, {400, 200});
    auto& bar = placed(world, "Bar", &canvas, {0.5f, 0}, {0, 40}, {1920, 80});
    bar.get_component<mw::RectTransform>()->stretch_width = true;
    const Rect cr = corner.get_component<mw::RectTransform>()->screen_rect();
    EXPECT_NEAR(cr.x + cr.w, c.screen.x, 1e-2) << "kept in the bottom-right corner";
    EXPECT_NEAR(cr.y + cr.h, c.screen.y, 1e-2);
    const Rect mr = middle.get_component<mw::RectTransform>()->screen_rect();
    EXPECT_NEAR(mr.x + mr.w / 2, c.screen.x / 2, 1e-2);
    const Rect br = bar.get_component<mw::RectTransform>()->screen_rect();
    EXPECT_NEAR(br.w, c.screen.x, 1e-2) << "a bar spans the window";
    EXPECT_NEAR(br.y, 0, 1e-2);
    EXPECT_TRUE(mw::layout_faults(mw::ui_layout(world), c.w, c.h).empty());
  }
}

TEST(UiScreen, TheSafeAreaHoldsPlacedObjectsAndBackdropsCoverTheWindow) {
  mw::World world;
  auto& screen = mw::UiScreen::of(world);
  screen.set_window(2340, 1080);
  screen.set_safe_insets(90, 0, 60, 30);
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<mw::Canvas>();
  auto& corner = placed(world, "Corner", &canvas, {0, 1}, {50, -50}, {100, 100});
  auto& backdrop = placed(world, "Backdrop", &canvas, {}, {}, {});
  backdrop.get_component<mw::RectTransform>()->stretch = true;
  const Rect cr = corner.get_component<mw::RectTransform>()->screen_rect();
  EXPECT_NEAR(cr.x, 90, 1e-3);
  EXPECT_NEAR(cr.y + cr.h, 1050, 1e-3);
  const Rect br = backdrop.get_component<mw::RectTransform>()->screen_rect();
  EXPECT_NEAR(br.w, 2340, 1e-3);
  EXPECT_NEAR(br.h, 1080, 1e-3);
}

// What the layout reads out and what the check calls a fault: overlapping controls (not a
// control inside another, and not one a pop-up's backdrop covers), items outside the window.
TEST(UiLayout, ReportsOverlapsAndItemsOutsideTheWindow) {
  mw::World world;
  mw::UiScreen::of(world).set_window(960, 540);  // half the reference size
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<mw::Canvas>();
  auto button = [&](const char* name, mw::GameObject* parent, Vec2 offset) -> mw::GameObject& {
    auto& o = placed(world, name, parent, {0.5f, 0.5f}, offset, {200, 100});
    o.add_component<mw::Image>();
    o.add_component<mw::Button>();
    return o;
  };
  auto& a = button("A", &canvas, {0, 0});
  button("Inner", &a, {-50, 0}).get_component<mw::RectTransform>()->size = {80, 40};  // inside A: no fault
  button("B", &canvas, {150, 0});       // overlaps A by 50
  button("C", &canvas, {0, 300});       // clear of both
  auto& off = placed(world, "Off", &canvas, {1, 0.5f}, {60, 0}, {200, 50});
  off.add_component<mw::Text>().text = "past the right edge";

  const auto entries = mw::ui_layout(world);
  std::ostringstream out;
  mw::print_layout(out, entries);
  EXPECT_NE(out.str().find("layout Canvas/A 430 245 100 50 control\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("layout Canvas/Off 940 258 100 25 item\n"), std::string::npos) << out.str();
  for (const auto& e : entries) {  // the printed lines read back as they were
    std::ostringstream one;
    mw::print_layout(one, {e});
    auto back = mw::parse_layout_line(one.str());
    ASSERT_TRUE(back.has_value()) << one.str();
    EXPECT_EQ(back->path, e.path);
    EXPECT_EQ(back->control, e.control);
  }
  const auto faults = mw::layout_faults(entries, 960, 540);
  ASSERT_EQ(faults.size(), 2u) << testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("Canvas/Off"), std::string::npos);
  EXPECT_NE(faults[1].find("Canvas/A at 430,245 100x50 overlaps Canvas/B"), std::string::npos) << faults[1];

  // A pop-up's backdrop over the screen: what lies under it takes no press.
  auto& popup = placed(world, "Popup", &canvas, {}, {}, {});
  popup.get_component<mw::RectTransform>()->stretch = true;
  popup.add_component<mw::Image>();
  button("Ok", &popup, {0, 0});
  const auto covered = mw::ui_layout(world);
  for (const auto& e : covered) EXPECT_EQ(e.control, e.path == "Canvas/Popup/Ok") << e.path;
  EXPECT_EQ(mw::layout_faults(covered, 960, 540).size(), 1u) << "only the item outside";
}

}  // namespace

// Items are boxes taller and wider than their letters: a line lies over another only when the
// two share more than half of the larger box each way, one beside the other's panel, and no
// panel drawn between them hides the first.
TEST(UiLayout, TellsALineOverAnotherFromBoxesThatTouch) {
  struct Case {
    const char* what;
    std::vector<mw::LayoutEntry> entries;
    bool fault;
  } cases[] = {
      {"a tip over the mission line", {{"HUD/Mission", {410, 140, 1100, 50}}, {"HUD/Tip", {410, 150, 1100, 50}}}, true},
      {"a tip over a message's reason",
       {{"HUD/Tip", {440, 340, 1000, 50}}, {"HUD/Message/Reason", {460, 345, 1000, 60}}},
       true},
      {"a caption touching the next line", {{"P/Label", {100, 16, 200, 36}}, {"P/Value", {100, 48, 320, 56}}}, false},
      {"a small plate inside a wide title", {{"M/Title", {260, 40, 1400, 100}}, {"M/Head/Cash", {410, 30, 210, 60}}}, false},
      {"markers on a map", {{"Map/Pin1/Number", {500, 300, 30, 30}}, {"Map/Pin2/Number", {502, 300, 30, 30}}}, false},
      {"a line under a pop-up's panel",
       {{"HUD/Mission", {410, 140, 1100, 50}}, {"HUD/Popup", {0, 0, 1920, 1080}}, {"HUD/Popup/Title", {410, 150, 1100, 50}}},
       false},
      {"a label on its own picture", {{"B/Icon", {10, 10, 60, 60}}, {"B/Icon/Label", {10, 10, 60, 60}}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mw::layout_faults(c.entries, 1920, 1080).size(), c.fault ? 1u : 0u)
        << c.what << ": " << testing::PrintToString(mw::layout_faults(c.entries, 1920, 1080));
}
