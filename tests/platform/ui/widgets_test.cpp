/*
 * Checks the UI controls and the driver that operates them by object name, with a fresh world for
 * each test. The control tests call setters directly and record what the change listeners receive,
 * so they cover both the limits on a value and the silence when nothing changes. The click test
 * also needs a HeadlessRunner, because an accepted click reaches its listener only once a frame
 * runs. Name lookup and layout are read straight from the object tree, with no frame run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/headless.h"
#include "platform/core/world.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"

TEST(Slider, ChangeEventOnlyWhenTheKeptValueChanges) {
  mw::World world;
  auto& s = world.create_object("height").add_component<mw::Slider>();
  s.set_range(-1, 1);
  std::vector<float> events;
  // Added after the first set_range, so the list holds only what the calls below cause.
  s.on_value_changed.add_listener([&](float v) { events.push_back(v); });
  s.set_value(0.5f);   // changes
  s.set_value(0.5f);   // same: silent
  s.set_value(3.0f);   // kept at 1
  s.set_value(2.0f);   // still 1: silent
  s.set_value(-5.0f);  // kept at -1
  s.set_value_without_notify(0.25f);
  // Compared before the next set_range, which adds an event of its own. The silent 0.25 must leave
  // no entry here.
  EXPECT_EQ(events, (std::vector<float>{0.5f, 1.0f, -1.0f}));
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  // The kept 0.25 lies below the new minimum, so it moves up to 0.5.
  s.set_range(0.5f, 2);  // narrowing the range moves the value and says so
  EXPECT_FLOAT_EQ(s.value(), 0.5f);
  // The last entry was -1, so finding 0.5 at the back proves that a new event was sent.
  EXPECT_EQ(events.back(), 0.5f);
  s.whole_numbers = true;
  // Rounds to the nearest whole number, 2, which is also the top of the range.
  s.set_value(1.6f);
  EXPECT_FLOAT_EQ(s.value(), 2.0f);
}

TEST(Toggle, ChangeEventOnlyOnChange) {
  mw::World world;
  auto& t = world.create_object("sound").add_component<mw::Toggle>();
  std::vector<bool> events;
  t.on_value_changed.add_listener([&](bool on) { events.push_back(on); });
  t.set_is_on(true);
  t.set_is_on(true);
  t.click();
  // The click left the toggle off, so this is a real change; the silence comes from the call, not
  // from an equal value.
  t.set_is_on_without_notify(true);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  EXPECT_TRUE(t.is_on());
}

TEST(Controls, FillScrollAndColourStayInRange) {
  mw::World world;
  auto& o = world.create_object("bar");
  auto& img = o.add_component<mw::Image>();
  img.set_fill_amount(1.7f);
  EXPECT_FLOAT_EQ(img.fill_amount(), 1.0f);
  img.set_fill_amount(-0.2f);
  EXPECT_FLOAT_EQ(img.fill_amount(), 0.0f);
  auto& sb = o.add_component<mw::Scrollbar>();
  sb.set_value(4);
  EXPECT_FLOAT_EQ(sb.value(), 1.0f);

  auto& picker = o.add_component<mw::ColorPicker>();
  int changes = 0;
  picker.on_value_changed.add_listener([&](mw::Color) { ++changes; });
  picker.set_color({1, 0, 0, 1});
  // The same colour again must not count, which keeps the total at 1.
  picker.set_color({1, 0, 0, 1});
  EXPECT_EQ(changes, 1);
}

TEST(UiDriver, ClicksLandInTheNextFrameAndMissingOrUnreachableButtonsAreNamed) {
  mw::World world;
  mw::HeadlessRunner run(world);
  auto& canvas = world.create_object("Canvas");
  canvas.add_component<mw::Canvas>();
  auto& panel = world.create_object("Panel", &canvas);
  panel.add_component<mw::RectTransform>().size = {1920, 1080};
  auto& play = world.create_object("PlayButton", &panel);
  play.add_component<mw::RectTransform>();
  auto& b = play.add_component<mw::Button>();
  world.create_object("Cash", &panel).add_component<mw::Text>().text = "100";
  auto& loose = world.create_object("Loose");  // a button on no canvas
  loose.add_component<mw::RectTransform>();
  loose.add_component<mw::Button>();
  int clicks = 0;
  b.on_click.add_listener([&] { ++clicks; });

  mw::UiDriver ui(world);
  EXPECT_TRUE(ui.click("PlayButton").ok());
  EXPECT_EQ(clicks, 0) << "the click is input for the coming frame";
  run.frame();
  EXPECT_EQ(clicks, 1);
  // Labels are read at once from the Text component, with no frame needed.
  EXPECT_EQ(*ui.label("Cash"), "100");

  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  } cases[] = {
      {"PlayButton", [&] { b.interactable = false; }, "button \"PlayButton\" is not interactable"},
      {"PlayButton", [&] { panel.set_active(false); }, "\"PlayButton\" is hidden"},
      {"NoSuchButton", [] {}, "no object named \"NoSuchButton\""},
      {"Loose", [] {}, "\"Loose\" is not on a canvas"},
      {"PlayButton",
       [&] {
         auto& cover = world.create_object("Cover", &canvas);
         cover.add_component<mw::RectTransform>().size = {1920, 1080};
         cover.add_component<mw::Button>();
       },
       "\"PlayButton\" is covered by \"Cover\""},
  };
  // The order matters: the loop undoes the first two arrangements, but "Cover" stays in the world,
  // so its case has to come last.
  for (auto& c : cases) {
    b.interactable = true;
    panel.set_active(true);
    c.arrange();
    auto st = ui.click(c.name);
    ASSERT_FALSE(st.ok()) << c.error;
    // Looks for a part of the message, so the driver may add detail around it.
    EXPECT_NE(st.error().find(c.error), std::string::npos) << st.error();
  }
  panel.set_active(false);
  EXPECT_FALSE(*ui.shown("Cash"));
  // Gives any click wrongly queued by a refused call time to land; the count must stay at the one
  // from the start.
  run.frames(2);
  EXPECT_EQ(clicks, 1);
}

// "Screen/Name" tells apart a name used on several screens.
TEST(UiDriver, APathFindsANameUnderItsPanel) {
  mw::World world;
  // Both screens hold the same Panel/Close chain, and each text carries its screen's name to show
  // which one was found.
  for (const char* screen : {"First", "Second"}) {
    auto& s = world.create_object(screen);
    auto& panel = world.create_object("Panel", &s);
    world.create_object("Close", &panel).add_component<mw::Text>().text = screen;
  }
  mw::UiDriver ui(world);
  // A path may skip levels: "Panel" lies between the two names. A bare "Close" gives the one
  // created first.
  EXPECT_EQ(*ui.label("Second/Close"), "Second");
  EXPECT_EQ(*ui.label("First/Panel/Close"), "First");
  EXPECT_EQ(*ui.label("Close"), "First");
  auto missing = ui.label("Second/Open");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("Second/Open"), std::string::npos);
}

// A rect is centred on its anchor point plus its offset. The parent's left edge is 200 - 400/2 = 0
// and its top 100 - 200/2 = 0.
TEST(RectTransform, AnchorsInsideParentRect) {
  mw::World world;
  auto& parent = world.create_object("p");
  auto& pr = parent.add_component<mw::RectTransform>();
  pr.anchor = {0, 0};
  pr.offset = {200, 100};
  pr.size = {400, 200};  // occupies (0,0)-(400,200)
  auto& child = world.create_object("c", &parent);
  auto& cr = child.add_component<mw::RectTransform>();
  cr.anchor = {1, 1};
  cr.size = {40, 20};
  // Anchor {1, 1} is the parent's corner (400, 200). Half the child's size is taken off: 400 - 20
  // = 380 and 200 - 10 = 190.
  mw::Rect r = cr.screen_rect();
  EXPECT_FLOAT_EQ(r.x, 380);
  EXPECT_FLOAT_EQ(r.y, 190);
  EXPECT_TRUE(r.contains({400, 200}));
}
