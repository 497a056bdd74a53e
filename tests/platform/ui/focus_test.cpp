// Keyboard and controller focus: moves to the nearest reachable control in the pressed
// direction, skips what a pop-up covers, presses with Enter or A, and turns a slider.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_shortcuts.h"
#include "platform/ui/widgets.h"

namespace {

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mw::UiFocus::of(world).set_navigation(true);
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<mw::Canvas>();
    // A 2 x 2 grid: A B on top, C D below.
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      auto& o = world.create_object(names[i], &canvas);
      auto& rt = o.add_component<mw::RectTransform>();
      rt.anchor = {0, 0};
      rt.offset = {200.0f + 400.0f * static_cast<float>(i % 2), 200.0f + 300.0f * static_cast<float>(i / 2)};
      rt.size = {300, 120};
      auto& b = o.add_component<mw::Button>();
      b.on_click.add_listener([this, n = std::string(names[i])] { clicks.push_back(n); });
    }
  }
  void pad(mw::PadButton b) {
    world.input().set_pad_button(b, true);
    world.step(1.0f / 60);
    world.input().set_pad_button(b, false);
    world.step(1.0f / 60);
  }
  // A named input button down for one frame, as the driving keys set it.
  void named(const std::string& button) {
    world.input().set_button(button, true);
    world.step(1.0f / 60);
    world.input().set_button(button, false);
    world.step(1.0f / 60);
  }
  mw::GameObject& popup() {
    auto& top = world.create_object("Popups");
    top.add_component<mw::Canvas>().sort_order = 10;
    auto& dim = world.create_object("Dim", &top);
    dim.add_component<mw::RectTransform>().stretch = true;
    dim.add_component<mw::Image>().color = {0, 0, 0, 0.6f};  // the backdrop takes the pointer
    auto& ok = world.create_object("Ok", &dim);
    auto& rt = ok.add_component<mw::RectTransform>();
    rt.size = {300, 120};
    ok.add_component<mw::Button>().on_click.add_listener([this] { clicks.push_back("Ok"); });
    return top;
  }
  void press(mw::Key k) {
    world.input().set_key(k, true);
    world.step(1.0f / 60);
    world.input().set_key(k, false);
    world.step(1.0f / 60);
  }
  std::string focused() {
    auto* f = mw::UiFocus::of(world).focused();
    return f ? f->name() : "";
  }
  mw::World world;
  std::vector<std::string> clicks;
};

TEST_F(FocusTest, ArrowsMoveToTheNeighbourAndEnterPresses) {
  EXPECT_EQ(focused(), "");
  press(mw::Key::Enter);  // nothing focused yet: nothing pressed
  EXPECT_TRUE(clicks.empty());
  // The first move lands nearest the middle of the screen (D), then moves from there.
  const std::pair<mw::Key, const char*> steps[] = {{mw::Key::Down, "D"}, {mw::Key::Up, "B"},    {mw::Key::Left, "A"},
                                                   {mw::Key::Down, "C"}, {mw::Key::Down, "C"},  {mw::Key::Right, "D"},
                                                   {mw::Key::Tab, "A"},  {mw::Key::Right, "B"}};
  for (auto [key, want] : steps) {
    press(key);
    EXPECT_EQ(focused(), want);
  }
  press(mw::Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

// Off, the arrows and Enter leave the UI alone (they drive the car).
// A slider takes the focus like a button; left and right then turn it a tenth of its range,
// within its ends, and up and down move on.
TEST_F(FocusTest, LeftAndRightTurnAFocusedSlider) {
  auto& o = world.create_object("Volume", world.find("Canvas"));
  auto& rt = o.add_component<mw::RectTransform>();
  rt.anchor = {0, 0};
  rt.offset = {1400, 200};
  rt.size = {300, 60};
  auto& slider = o.add_component<mw::Slider>();
  slider.whole_numbers = true;
  slider.set_range(0, 100);
  slider.set_value(95);
  press(mw::Key::Tab);  // D, nearest the middle
  press(mw::Key::Tab);  // then the next drawn
  ASSERT_EQ(focused(), "Volume");
  const std::pair<mw::Key, float> steps[] = {{mw::Key::Right, 100}, {mw::Key::Left, 90}, {mw::Key::Left, 80}};
  for (auto [key, want] : steps) {
    press(key);
    EXPECT_EQ(focused(), "Volume");
    EXPECT_EQ(slider.value(), want);
  }
  press(mw::Key::Down);
  EXPECT_EQ(focused(), "D");
  EXPECT_EQ(slider.value(), 80);
}

TEST_F(FocusTest, WithoutNavigationTheKeysLeaveTheUiAlone) {
  press(mw::Key::Down);
  ASSERT_EQ(focused(), "D");
  mw::UiFocus::of(world).set_navigation(false);
  press(mw::Key::Up);
  press(mw::Key::Enter);
  EXPECT_EQ(focused(), "");
  EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, TheStickStepsOncePerPushAndAPresses) {
  press(mw::Key::Tab);
  press(mw::Key::Up);
  press(mw::Key::Left);
  ASSERT_EQ(focused(), "A");
  world.input().set_pad_axis(mw::PadAxis::LeftX, 0.9f);
  world.step(1.0f / 60);
  world.step(1.0f / 60);  // held: no second step
  EXPECT_EQ(focused(), "B");
  world.input().set_pad_axis(mw::PadAxis::LeftX, 0);
  world.step(1.0f / 60);
  world.input().set_pad_axis(mw::PadAxis::LeftY, 0.9f);  // down
  world.step(1.0f / 60);
  EXPECT_EQ(focused(), "D");
  world.input().set_pad_axis(mw::PadAxis::LeftY, 0);
  world.input().set_pad_button(mw::PadButton::A, true);
  world.step(1.0f / 60);
  world.input().set_pad_button(mw::PadButton::A, false);
  EXPECT_EQ(clicks, std::vector<std::string>{"D"});
}

// A pop-up's backdrop covers the grid: only the pop-up's own button can take the focus.
TEST_F(FocusTest, ControlsUnderAPopUpAreOutOfReach) {
  press(mw::Key::Tab);
  auto& ok = *popup().find_descendant("Ok");
  auto reach = mw::UiFocus::reachable(world);
  ASSERT_EQ(reach.size(), 1u);
  EXPECT_EQ(reach[0], &ok);
  world.step(1.0f / 60);
  EXPECT_EQ(focused(), "") << "the covered A keeps no ring";
  press(mw::Key::Down);  // the focus starts again in the pop-up
  EXPECT_EQ(focused(), "Ok");
  press(mw::Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

// Where the arrows and the stick drive a car, Tab and the D-pad move the ring, Enter and A
// press, and driving takes the ring away.
TEST_F(FocusTest, BesideACarTheArrowsAndStickDriveAndTakeTheRingAway) {
  mw::UiFocus::of(world).set_arrow_keys(false);
  press(mw::Key::Down);
  EXPECT_EQ(focused(), "");
  press(mw::Key::Tab);
  EXPECT_EQ(focused(), "D");
  pad(mw::PadButton::DPadUp);
  EXPECT_EQ(focused(), "B");
  pad(mw::PadButton::DPadLeft);
  EXPECT_EQ(focused(), "A");
  press(mw::Key::Enter);
  pad(mw::PadButton::A);
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
  press(mw::Key::Right);
  EXPECT_EQ(focused(), "") << "an arrow key drives";
  press(mw::Key::Tab);
  world.input().set_pad_axis(mw::PadAxis::LeftX, 0.9f);
  world.step(1.0f / 60);
  EXPECT_EQ(focused(), "") << "so does the stick";
  world.input().set_pad_axis(mw::PadAxis::LeftX, 0);
  press(mw::Key::Enter);
  EXPECT_EQ(clicks.size(), 2u);
}

// A shortcut clicks its button as a tap would: shown, interactable and uncovered only, the
// topmost of one name first, one control per press.
TEST_F(FocusTest, ShortcutsClickTheTopmostReachableButtonOfTheirName) {
  mw::UiFocus::of(world).set_navigation(false);  // shortcuts need no focus ring
  world.find("A")->add_component<mw::ButtonShortcut>().input = "Pause";
  world.find("B")->add_component<mw::ButtonShortcut>().input = "Horn";
  named("Pause");
  named("Horn");
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
  world.find("B")->get_component<mw::Button>()->interactable = false;
  named("Horn");
  world.find("B")->get_component<mw::Button>()->interactable = true;
  world.find("B")->set_active(false);
  named("Horn");
  EXPECT_EQ(clicks.size(), 2u) << "not when it cannot be pressed or is hidden";
  // A pop-up covers A; its own button of the same name takes the press, once.
  auto& top = popup();
  top.find_descendant("Ok")->add_component<mw::ButtonShortcut>().input = "Pause";
  named("Pause");
  EXPECT_EQ(clicks.back(), "Ok");
  EXPECT_EQ(clicks.size(), 3u);
  top.set_active(false);
  named("Pause");
  EXPECT_EQ(clicks.back(), "A");
}

}  // namespace
