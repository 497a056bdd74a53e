// The UI's pointer handling inside the frame: presses, clicks, drags and scroll views, fed with
// input exactly as the window, a script or --headless feed it.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/ui/script.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

namespace mw {
namespace {

// Says when its object's memory goes.
class Lifetime : public Component {
 public:
  bool* freed = nullptr;
  ~Lifetime() override {
    if (freed) *freed = true;
  }
};

struct UiWorld : ::testing::Test {
  World world;
  HeadlessRunner run{world};
  GameObject& canvas = world.create_object("Canvas");

  void SetUp() override { canvas.add_component<Canvas>(); }

  // A UI object whose rectangle is (x, y, w, h) in the reference frame.
  GameObject& rect(const std::string& name, Rect r, GameObject* parent = nullptr) {
    auto& o = world.create_object(name, parent ? parent : &canvas);
    auto& rt = o.add_component<RectTransform>();
    Rect p = parent ? parent->get_component<RectTransform>()->screen_rect() : Rect{0, 0, 1920, 1080};
    rt.anchor = {0, 0};
    rt.size = {r.w, r.h};
    rt.offset = {r.x - p.x + r.w / 2, r.y - p.y + r.h / 2};
    return o;
  }
  void mouse(Vec2 p, bool down) {
    world.input().set_pointer(p);
    world.input().set_mouse_button(0, down);
  }
  void touch(int id, Vec2 p, TouchPhase phase) {
    auto& list = world.input().touches();
    std::erase_if(list, [&](const Touch& t) { return t.id == id; });
    list.push_back({id, p, {}, phase});
  }
};

TEST_F(UiWorld, AClickHandlerThatDestroysItsOwnButtonKeepsItUntilTheFrameEnds) {
  // Through the pointer in the frame, and through the model's click() outside any frame.
  for (bool in_frame : {true, false}) {
    bool freed = false, freed_while_running = true;
    auto& o = rect("Close", {100, 100, 200, 80});
    o.add_component<Lifetime>().freed = &freed;
    auto& b = o.add_component<Button>();
    b.on_click.add_listener([&] {
      o.destroy();
      freed_while_running = freed;
      b.interactable = false;  // the handler still uses its button
    });
    if (in_frame) {
      ASSERT_TRUE(UiDriver(world).click("Close").ok());
      run.frame();
    } else {
      EXPECT_TRUE(b.click());
    }
    EXPECT_FALSE(freed_while_running) << (in_frame ? "in the frame" : "outside a frame");
    EXPECT_TRUE(freed);
    EXPECT_EQ(world.find_any("Close"), nullptr);
  }
}

TEST_F(UiWorld, ReleaseOverThePressedButtonClicksAndTheTopmostControlTakesThePress) {
  auto& low = rect("Low", {0, 0, 400, 400});
  int low_clicks = 0, top_clicks = 0;
  low.add_component<Button>().on_click.add_listener([&] { ++low_clicks; });
  auto& top_canvas = world.create_object("Popup");
  top_canvas.add_component<Canvas>().sort_order = 5;
  auto& top = world.create_object("Top", &top_canvas);
  auto& rt = top.add_component<RectTransform>();
  rt.anchor = {0, 0};
  rt.offset = {100, 100};
  rt.size = {200, 200};  // (0,0)-(200,200), over Low
  top.add_component<Button>().on_click.add_listener([&] { ++top_clicks; });

  mouse({50, 50}, true);
  run.frame();
  EXPECT_EQ(UiInput::of(world).pressed(), &top);
  mouse({350, 350}, false);  // let go off the pressed button: nothing
  run.frame();
  EXPECT_EQ(top_clicks + low_clicks, 0);
  EXPECT_EQ(UiInput::of(world).pressed(), nullptr);

  touch(7, {300, 300}, TouchPhase::Began);  // a touch drives the same controls
  run.frame();
  touch(7, {300, 300}, TouchPhase::Ended);
  run.frame();
  EXPECT_EQ(low_clicks, 1);
  mouse({50, 50}, true);  // a press and release within one frame is a click
  mouse({50, 50}, false);
  run.frame();
  EXPECT_EQ(top_clicks, 1);
}

TEST_F(UiWorld, AControlDestroyedOrHiddenWhilePressedIsLetGo) {
  for (bool destroy : {true, false}) {
    auto& o = rect("Buy", {0, 0, 300, 300});
    int clicks = 0;
    o.add_component<Button>().on_click.add_listener([&] { ++clicks; });
    touch(1, {100, 100}, TouchPhase::Began);
    run.frame();
    ASSERT_EQ(UiInput::of(world).pressed(), &o);
    if (destroy) o.destroy();
    else o.set_active(false);
    run.frame();  // freed at the end of this frame when destroyed
    touch(1, {100, 100}, TouchPhase::Ended);
    run.frame();
    EXPECT_EQ(UiInput::of(world).pressed(), nullptr);
    if (!destroy) {
      EXPECT_EQ(clicks, 0);
      o.destroy();
    }
    run.frame();
  }
}

TEST_F(UiWorld, APressOnALabelGoesToItsButtonAndABackdropKeepsItFromWhatIsUnder) {
  auto& play = rect("Play", {0, 0, 400, 200});
  int clicks = 0;
  play.add_component<Button>().on_click.add_listener([&] { ++clicks; });
  rect("Label", {50, 50, 300, 100}, &play).add_component<Text>().text = "Play";
  auto click_at = [&](Vec2 p) {
    mouse(p, true);
    mouse(p, false);
    run.frame();
  };
  click_at({200, 100});  // on the label
  EXPECT_EQ(clicks, 1);

  auto& backdrop = rect("Backdrop", {0, 0, 1920, 1080});
  auto& img = backdrop.add_component<Image>();
  click_at({200, 100});
  EXPECT_EQ(clicks, 1) << "the pop-up's backdrop takes the press";
  auto covered = UiDriver(world).click("Play");
  ASSERT_FALSE(covered.ok());
  EXPECT_NE(covered.error().find("covered by \"Backdrop\""), std::string::npos) << covered.error();
  img.raycast_target = false;  // a picture that lets presses through
  click_at({200, 100});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiWorld, SliderFollowsThePressedPointer) {
  auto& o = rect("Volume", {100, 0, 400, 60});
  auto& s = o.add_component<Slider>();
  s.set_range(0, 10);
  mouse({200, 30}, true);
  run.frame();
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  mouse({900, 500}, true);  // dragged far past the end: kept at the top
  run.frame();
  EXPECT_FLOAT_EQ(s.value(), 10);
  mouse({100, 30}, false);
  run.frame();
  EXPECT_FLOAT_EQ(s.value(), 0);
}

TEST_F(UiWorld, ADragStopsWhenItsControlIsHidden) {
  auto& o = rect("Volume", {100, 0, 400, 60});
  auto& s = o.add_component<Slider>();
  s.set_range(0, 10);
  mouse({200, 30}, true);
  run.frame();
  ASSERT_FLOAT_EQ(s.value(), 2.5f);
  o.set_active(false);
  mouse({400, 30}, true);
  run.frame();
  o.set_active(true);
  mouse({500, 30}, true);  // the press ended with the hiding: shown again, it does not follow
  run.frame();
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
}

TEST(RectTransformPosition, IsTheCentreInTheReferenceFrameAndMovesTheOffset) {
  World world;
  auto& parent = world.create_object("p");
  auto& pr = parent.add_component<RectTransform>();
  pr.anchor = {0, 0};
  pr.offset = {200, 100};
  pr.size = {400, 200};
  auto& child = world.create_object("c", &parent);
  auto& cr = child.add_component<RectTransform>();
  cr.size = {40, 20};
  EXPECT_EQ(cr.position(), (Vec3{200, 100, 0}));
  cr.set_position({250, 2000, 0});
  EXPECT_EQ(cr.position(), (Vec3{250, 2000, 0}));
  EXPECT_EQ(cr.offset, (Vec2{50, 1900}));
  pr.offset = {300, 100};  // the child moves with its parent
  EXPECT_EQ(cr.position(), (Vec3{350, 2000, 0}));
}

// A level list: a 400-pixel viewport over 1000 pixels of content with ten buttons, a bar.
struct ScrollWorld : UiWorld {
  ScrollRect* view = nullptr;
  Scrollbar* bar = nullptr;
  RectTransform* content = nullptr;
  std::vector<int> clicks = std::vector<int>(10, 0);

  void SetUp() override {
    UiWorld::SetUp();
    auto& v = rect("Levels", {100, 100, 300, 400});
    view = &v.add_component<ScrollRect>();
    auto& c = rect("Content", {100, 100, 300, 1000}, &v);
    content = c.get_component<RectTransform>();
    for (int i = 0; i < 10; ++i)
      rect("Level" + std::to_string(i + 1), {100, 100 + 100.0f * static_cast<float>(i), 300, 90}, &c)
          .add_component<Button>()
          .on_click.add_listener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
    auto& b = rect("Bar", {420, 100, 20, 400});
    bar = &b.add_component<Scrollbar>();
    view->content = content;
    view->vertical_scrollbar = bar;
    run.frame();
  }
  float content_top() const { return content->screen_rect().y; }
};

TEST_F(ScrollWorld, BarWheelAndDragMoveTheContentWithinBounds) {
  EXPECT_FLOAT_EQ(bar->value(), 1) << "the list starts at its top";
  EXPECT_FLOAT_EQ(bar->size, 0.4f);
  bar->set_value(0);  // the bar moves the content: its bottom meets the viewport's
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100 - 600);
  bar->set_value(0.5f);
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100 - 300);

  world.input().set_pointer({200, 300});
  world.input().add_axis("Mouse ScrollWheel", 0.1f);  // one notch forward: up the list
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100 - 300 + view->scroll_sensitivity);
  EXPECT_NEAR(bar->value(), 0.6f, 1e-5f);

  // A press on a level button that moves drags the list and clicks nothing.
  touch(1, {200, 300}, TouchPhase::Began);
  run.frame();
  touch(1, {200, 100}, TouchPhase::Moved);
  run.frame();
  touch(1, {200, 100}, TouchPhase::Ended);
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100 - 300 + 60 - 200);
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 10);

  world.input().add_axis("Mouse ScrollWheel", -5);  // far past the end: kept at the bottom
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100 - 600);
  EXPECT_FLOAT_EQ(bar->value(), 0);
}

TEST_F(ScrollWorld, ASliderInTheListKeepsItsDrag) {
  auto& o = rect("Volume", {100, 100, 300, 90}, content->game_object().find_child("Level1"));
  auto& s = o.add_component<Slider>();
  touch(2, {250, 145}, TouchPhase::Began);
  run.frame();
  touch(2, {400, 345}, TouchPhase::Moved);  // right and down, past the drag threshold
  run.frame();
  EXPECT_FLOAT_EQ(s.value(), 1);
  EXPECT_FLOAT_EQ(content_top(), 100) << "the list stays";
}

TEST_F(ScrollWorld, AScriptScrollsTheListWithTheWheel) {
  auto steps = parse_script("scroll Levels -2\nwait 1");
  ASSERT_TRUE(steps.ok());
  ScriptRunner script(world, *steps, "s.txt", {});
  while (!script.finished()) {
    ASSERT_TRUE(script.before_frame().ok());
    run.frame();
  }
  EXPECT_FLOAT_EQ(content_top(), 100 - 2 * view->scroll_sensitivity);
}

TEST_F(ScrollWorld, ContentPositionSetFromOutsideIsKeptInBoundsAndShownOnTheBar) {
  bar->set_value(0);
  run.frame();
  // As a list-position reset does: the content's world y set far down the screen.
  Vec3 p = content->position();
  content->set_position({p.x, 2000, p.z});
  EXPECT_FLOAT_EQ(content->position().y, 2000);
  run.frame();
  EXPECT_FLOAT_EQ(content_top(), 100) << "back at the top of the list";
  EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST_F(ScrollWorld, OnlyWhatShowsInTheViewportCanBeClicked) {
  UiDriver ui(world);
  EXPECT_TRUE(ui.click("Level2").ok());
  run.frame();
  EXPECT_EQ(clicks[1], 1);
  auto hidden = ui.click("Level8");  // below the viewport
  ASSERT_FALSE(hidden.ok());
  EXPECT_NE(hidden.error().find("cannot be reached"), std::string::npos) << hidden.error();
  bar->set_value(0);
  run.frame();
  EXPECT_TRUE(ui.click("Level8").ok());
  run.frame();
  EXPECT_EQ(clicks[7], 1);
  EXPECT_FALSE(ui.click("Level2").ok()) << "scrolled out above the viewport";
}

}  // namespace
}  // namespace mw
