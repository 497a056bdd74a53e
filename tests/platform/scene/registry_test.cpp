/*
 * Turns scene text into live components and checks that the values, references and bindings arrive
 * as written. Each test fills a registry with the platform's components and Gauge, lets
 * SceneFile::parse check the text against it, and then has the parsed file build its objects into
 * a World. The registry must be filled before parsing, because a component that is not registered
 * makes the file an error. Values are read straight from the built components, while bindings are
 * tested by pressing a control and reading the calls that Gauge recorded.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"

namespace {

// Presses a control directly: these tests are about what a binding calls, not about pointer
// input (which needs a canvas and a frame; see the UI input tests).
[[maybe_unused]] bool press(mw::World& world, const std::string& name) {
  // Returns false both for an unknown name and for an object with neither control, so a misspelt
  // name fails the ASSERT_TRUE around the call.
  mw::GameObject* o = world.find(name);
  if (!o) return false;
  if (auto* b = o->get_component<mw::Button>()) return b->click();
  if (auto* t = o->get_component<mw::Toggle>()) return t->click();
  return false;
}

using mw::ComponentRegistry;
using mw::SceneFile;

// A tiny game component with one field of each kind and a few operations.
class Gauge : public mw::Component {
 public:
  enum class Mode : std::int32_t { Off = 0, Slow = 1, Fast = 2 };
  std::int32_t limit = 3;
  float speed = 1;
  bool armed = false;
  std::string title;
  mw::Color tint;
  mw::Vec3 offset;
  Mode mode = Mode::Off;
  // Written in the file as a name or path. The loader must turn it into a pointer to the object,
  // or for label below to the Text on that object.
  mw::GameObject* target = nullptr;
  mw::Text* label = nullptr;
  std::vector<std::int32_t> steps;
  std::vector<mw::GameObject*> items;

  // Takes the value of limit at the moment on_create() runs. It starts at -1, which neither the
  // default 3 nor the file's 5 can be mistaken for, so a hook that did not run would show.
  std::int32_t limit_at_create = -1;
  // Belongs to the instance, so it can be read only while the component is alive.
  std::vector<std::string> calls;
  void on_create() override { limit_at_create = limit; }
  void Reset() { calls.push_back("Reset"); }
  void SelectMode(std::int32_t m) { calls.push_back("SelectMode(" + std::to_string(m) + ")"); }
  void SetArmed(bool on) { calls.push_back(on ? "SetArmed(true)" : "SetArmed(false)"); }
  void Pick(mw::GameObject* o) { calls.push_back("Pick(" + (o ? o->name() : std::string("null")) + ")"); }
};

void register_gauge(ComponentRegistry& r) {
  // Lets a file write "Fast" where the field mode needs Mode::Fast.
  r.add_enum<Gauge::Mode>({{"Off", Gauge::Mode::Off}, {"Slow", Gauge::Mode::Slow}, {"Fast", Gauge::Mode::Fast}});
  r.add<Gauge>("Gauge")
      .field("limit", &Gauge::limit)
      .field("speed", &Gauge::speed)
      .field("armed", &Gauge::armed)
      .field("title", &Gauge::title)
      .field("tint", &Gauge::tint)
      .field("offset", &Gauge::offset)
      .field("mode", &Gauge::mode)
      .field("target", &Gauge::target)
      .field("label", &Gauge::label)
      .field("steps", &Gauge::steps)
      .field("items", &Gauge::items)
      .op("Reset", &Gauge::Reset)
      .op("SelectMode", &Gauge::SelectMode)
      .op("SetArmed", &Gauge::SetArmed)
      .op("Pick", &Gauge::Pick);
}

// Holds both sets of components, as the scenes here mix Gauge with platform ones such as Text,
// Button and Toggle.
struct Registry {
  ComponentRegistry r;
  Registry() {
    mw::register_platform_components(r);
    register_gauge(r);
  }
};

TEST(SceneRegistry, ASmallSceneBuildsWithFieldsReferencesAndBindings) {
  mw::log::set_stderr(false);
  Registry reg;
  // Panel refers to Title and Go before the text has described them, so references have to be
  // resolved once the whole file is known. The list in "items" covers three ways to name an
  // object: "." for Panel itself, "./Title" for a path from it, and a bare name.
  const char* text = R"({
    "objects": [
      { "name": "Panel", "components": {
          "Gauge": { "limit": 5, "speed": 2.5, "armed": true, "title": "Hi", "tint": "FF0000",
                     "offset": [1, 2, 3], "mode": "Fast", "target": "Panel/Title", "label": "Title",
                     "steps": [1, 2, 3], "items": [".", "./Title", "Go"] } },
        "children": [
          { "name": "Title", "components": { "Text": { "text": "Hello", "font_size": 40 } } },
          { "name": "Go", "components": { "Button": { "on_click": [
              { "call": "Gauge.SelectMode", "on": "..", "arg": 2 },
              { "call": "Gauge.Pick", "on": "Panel", "arg": "." } ] } } },
          { "name": "Arm", "components": { "Toggle": { "on_value_changed": { "call": "Gauge.SetArmed", "on": ".." } } } }
        ] }
    ] })";
  auto file = SceneFile::parse(text, "test.json", reg.r);
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  auto roots = (*file)->build(world);
  // Only Panel is returned; its three children are reached through it.
  ASSERT_EQ(roots.size(), 1u);
  auto* g = roots[0]->get_component<Gauge>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->limit_at_create, 5) << "fields are set before the creation hook runs";
  EXPECT_EQ(g->speed, 2.5f);
  EXPECT_TRUE(g->armed);
  EXPECT_EQ(g->title, "Hi");
  // Six hex digits carry no alpha, and the colour comes out opaque.
  EXPECT_EQ(g->tint, (mw::Color{1, 0, 0, 1}));
  EXPECT_EQ(g->offset, (mw::Vec3{1, 2, 3}));
  EXPECT_EQ(g->mode, Gauge::Mode::Fast);
  ASSERT_NE(g->target, nullptr);
  EXPECT_EQ(g->target->name(), "Title");
  ASSERT_NE(g->label, nullptr);
  EXPECT_EQ(g->label->text, "Hello");
  EXPECT_EQ(g->steps, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(g->items.size(), 3u);
  EXPECT_EQ(g->items[0], roots[0]);
  EXPECT_EQ(g->items[2]->name(), "Go");

  mw::UiDriver ui(world);
  ASSERT_TRUE(press(world, "Go"));
  ASSERT_TRUE(press(world, "Arm"));
  // Go runs its two bindings in the order of its list. Arm has no "arg", so SetArmed gets the
  // toggle's new state, which is true after one click from off.
  EXPECT_EQ(g->calls, (std::vector<std::string>{"SelectMode(2)", "Pick(Go)", "SetArmed(true)"}));
}

}  // namespace

namespace {

TEST(SceneRegistry, PlatformComponentsTakeTheirValuesThroughFieldsSettersAndStructs) {
  mw::log::set_stderr(false);
  Registry reg;
  auto file = SceneFile::parse(R"({ "objects": [
      { "name": "A", "components": {
          "Slider": { "range": [0, 10], "whole_numbers": true, "value": 7.4 },
          "Image": { "fill_amount": 0.25, "fill_method": "Radial" },
          "Toggle": { "is_on": true },
          "BoxCollider": { "is_trigger": true, "size": [2, 3, 4] },
          "Rigidbody": { "mass": 900, "is_kinematic": true },
          "MeshRenderer": { "shape": "Cone", "material": { "color": "336699", "pattern": "snow" } } } } ] })",
                               "t.json", reg.r);
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  // The returned list is gone after this line, but the object belongs to the world, so the pointer
  // copied out of it stays good.
  auto* a = (*file)->build(world)[0];
  EXPECT_EQ(a->get_component<mw::Slider>()->max_value(), 10);
  // 7.4 lies within 0 to 10, and whole_numbers makes it 7.
  EXPECT_EQ(a->get_component<mw::Slider>()->value(), 7) << "the range is set before the value, which is kept to it";
  EXPECT_EQ(a->get_component<mw::Image>()->fill_amount(), 0.25f);
  EXPECT_EQ(a->get_component<mw::Image>()->fill_method, mw::FillMethod::Radial);
  EXPECT_TRUE(a->get_component<mw::Toggle>()->is_on());
  EXPECT_TRUE(a->get_component<mw::BoxCollider>()->is_trigger);
  EXPECT_EQ(a->get_component<mw::BoxCollider>()->size, (mw::Vec3{2, 3, 4}));
  EXPECT_TRUE(a->get_component<mw::Rigidbody>()->is_kinematic());
  auto* m = a->get_component<mw::MeshRenderer>();
  EXPECT_EQ(m->shape, mw::MeshShape::Cone);
  EXPECT_EQ(m->material.pattern, "snow");
  // The middle pair of "336699" is 66 in hex, which is 102, and 102 / 255 = 0.4; the small
  // tolerance allows for float rounding.
  EXPECT_NEAR(m->material.color.g, 0x66 / 255.0f, 1e-6f);
}

}  // namespace
