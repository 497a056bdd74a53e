// The loader on small files: templates with overrides, and a table of bad files with the
// message each one gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/animation.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"

namespace fs = std::filesystem;

namespace {

// Presses a control directly: these tests are about what a binding calls, not about pointer
// input (which needs a canvas and a frame; see the UI input tests).
[[maybe_unused]] bool press(mw::World& world, const std::string& name) {
  // Lookup is by object name. A Button is tried before a Toggle, and an object with neither gives
  // false, just as a missing object does, so callers wrap the call in ASSERT_TRUE.
  mw::GameObject* o = world.find(name);
  if (!o) return false;
  if (auto* b = o->get_component<mw::Button>()) return b->click();
  if (auto* t = o->get_component<mw::Toggle>()) return t->click();
  return false;
}

class Menu : public mw::Component {
 public:
  // A 32-bit field, so the loader must refuse 3000000000 for it; the table of bad files relies on
  // that.
  std::int32_t count = 0;
  // Points at a Text on some object of the scene. A file gives it as a name or path, and it stays
  // null when the file says nothing.
  mw::Text* label = nullptr;
  // Being static, the list is shared by every Menu and carries over from test to test, which is
  // why the fixture empties it.
  static inline std::vector<std::string> calls;  // outlives the component
  void onLevelClick(mw::GameObject* button) { calls.push_back("onLevelClick(" + button->name() + ")"); }
  void ChangeController(std::int32_t c) { calls.push_back("ChangeController(" + std::to_string(c) + ")"); }
  // Logs tenths, cut to a whole number, so the text doesn't depend on how a float prints: 0.5
  // gives 0.5 * 10 = 5 and "Volume(5)".
  void Volume(float v) { calls.push_back("Volume(" + std::to_string(static_cast<int>(v * 10)) + ")"); }
  // A null Text is logged as "null", so a binding that passes none shows up as a mismatch in the
  // list and not as a crash.
  void Show(mw::Text* t) { calls.push_back("Show(" + (t ? t->text : std::string("null")) + ")"); }
  void Close() { calls.push_back("Close"); }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own registry.
struct Fixture : ::testing::Test {
  mw::ComponentRegistry reg;
  // The platform's components and Menu must both be registered before the first parse, since a
  // component name the registry lacks is an error.
  Fixture() {
    mw::log::set_stderr(false);
    Menu::calls.clear();
    mw::register_platform_components(reg);
    // These strings are what scene files write ("Menu.Close", "label"). The parameter type of each
    // operation decides what "arg" may be: a whole number for ChangeController, an object for
    // onLevelClick, a component reference for Show.
    reg.add<Menu>("Menu")
        .field("count", &Menu::count)
        .field("label", &Menu::label)
        .op("onLevelClick", &Menu::onLevelClick)
        .op("ChangeController", &Menu::ChangeController)
        .op("Volume", &Menu::Volume)
        .op("Show", &Menu::Show)
        .op("Close", &Menu::Close);
  }
  // The name "t.json" is what error messages start with; no such file is read. The empty fourth
  // argument means there is no include reader, so a scene with "include" fails here.
  mw::Result<std::shared_ptr<const mw::SceneFile>> parse(const std::string& text, mw::SceneLimits lim = {}) {
    return mw::SceneFile::parse(text, "t.json", reg, {}, lim);
  }
};

// Values pass through two levels of template: Labelled gives the size and the Label child,
// LevelButton adds the Button, and each instance adds or overrides on top.
TEST_F(Fixture, TemplatesAreInstantiatedWithOverridesAndRelativeReferences) {
  // Three instances each have a child named "Label", so Menu.label needs the full path
  // "Levels/L2/Label"; the bare name would be ambiguous. The "." in the template's binding means
  // the button of each instance, not one shared object.
  auto file = parse(R"({
    "templates": {
      "Labelled": { "components": { "RectTransform": { "size": [160, 90] } },
                    "children": [ { "name": "Label", "components": { "Text": { "text": "?", "font_size": 30 } } } ] },
      "LevelButton": { "template": "Labelled",
                       "components": { "Button": { "on_click": { "call": "Menu.onLevelClick", "on": "Menus", "arg": "." } } } }
    },
    "objects": [
      { "name": "Menus", "components": { "Menu": { "label": "Levels/L2/Label" } } },
      { "name": "Levels", "children": [
        { "template": "LevelButton", "name": "L1", "override": { "Label": { "components": { "Text": { "text": "1" } } } } },
        { "template": "LevelButton", "name": "L2", "components": { "RectTransform": { "offset": [200, 0] } },
          "override": { "Label": { "components": { "Text": { "text": "2" } } } },
          "children": [ { "name": "Lock", "active": false } ] },
        { "template": "LevelButton" }
      ] }
    ] })");
  // Stops the test here on a parse error, because the next lines dereference the result.
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  (*file)->build(world);
  mw::UiDriver ui(world);
  auto* l2 = world.find("L2");
  ASSERT_NE(l2, nullptr);
  auto* rt = l2->get_component<mw::RectTransform>();
  // The size was set two levels up, in Labelled. L2 names RectTransform again with only an offset,
  // so components merge field by field and are not replaced whole.
  EXPECT_EQ(rt->size, (mw::Vec2{160, 90})) << "the template's value stays";
  EXPECT_EQ(rt->offset, (mw::Vec2{200, 0})) << "the instance's value is added";
  // The driver is asked for the button by name, though the Text sits on its child Label.
  ASSERT_TRUE(ui.label("L1").ok()) << ui.label("L1").error();
  EXPECT_EQ(*ui.label("L1"), "1");
  ASSERT_TRUE(ui.label("L2").ok()) << ui.label("L2").error();
  EXPECT_EQ(*ui.label("L2"), "2");
  // The third instance has neither a name nor an override, so it is found as "LevelButton" and
  // keeps the template's "?".
  ASSERT_TRUE(ui.label("LevelButton").ok()) << ui.label("LevelButton").error();
  EXPECT_EQ(*ui.label("LevelButton"), "?") << "an instance without a name takes the template's";
  // The override changed only the text; the font size of 30 still comes from Labelled.
  EXPECT_EQ(l2->find_child("Label")->get_component<mw::Text>()->font_size, 30);
  // Children listed by an instance are added beside those of the template: Label, checked above,
  // and Lock are both under L2.
  ASSERT_NE(l2->find_child("Lock"), nullptr);
  EXPECT_FALSE(l2->find_child("Lock")->active_self());
  auto* menu = world.find("Menus")->get_component<Menu>();
  // The reference leads to the Text of the built L2, after its override: "2", not the template's
  // "?".
  EXPECT_EQ(menu->label->text, "2");
  // L2 is pressed before L1, against the order in the file, so the list shows that each button
  // passes itself.
  ASSERT_TRUE(press(world, "L2"));
  ASSERT_TRUE(press(world, "L1"));
  EXPECT_EQ(Menu::calls, (std::vector<std::string>{"onLevelClick(L2)", "onLevelClick(L1)"}));
}

// Covers the sources of an argument: a constant in the file (3), the control's own value when
// "arg" is left out (the slider), a reference ("."), and none at all (Close).
TEST_F(Fixture, BindingsPassTheirArgumentOrTheEventsValue) {
  // The target can be relative or named: ".." from Touch is its parent M, the same object the
  // others call "M". Hint holds a list of two bindings, which must run in the order written. Its
  // "." becomes the Text on Hint, because Show takes a Text.
  auto file = parse(R"({ "objects": [
      { "name": "M", "components": { "Menu": {} }, "children": [
        { "name": "Touch", "components": { "Button": { "on_click": { "call": "Menu.ChangeController", "on": "..", "arg": 3 } } } },
        { "name": "Vol", "components": { "Slider": { "value": 0.2, "on_value_changed": { "call": "Menu.Volume", "on": "M" } } } },
        { "name": "Hint", "components": { "Text": { "text": "hint" },
                                           "Button": { "on_click": [ { "call": "Menu.Show", "on": "M", "arg": "." },
                                                                     { "call": "Menu.Close", "on": "M" } ] } } }
      ] } ] })");
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  (*file)->build(world);
  mw::UiDriver ui(world);
  ASSERT_TRUE(press(world, "Touch"));
  // Moves the slider from the file's 0.2 to 0.5. The list compared below has a single Volume
  // entry, so building the scene with 0.2 must not have called the binding.
  ASSERT_TRUE(ui.set_slider("Vol", 0.5f).ok());
  ASSERT_TRUE(press(world, "Hint"));
  EXPECT_EQ(Menu::calls, (std::vector<std::string>{"ChangeController(3)", "Volume(5)", "Show(hint)", "Close"}));

  // A control whose target went calls nothing (and touches no freed memory).
  Menu::calls.clear();
  // Destroys just the Menu component. The object M and its child Touch remain, so the button can
  // still be found and pressed.
  world.destroy(*world.find("M")->get_component<Menu>());
  // The click itself still counts as made, even though its binding has nothing left to call.
  ASSERT_TRUE(press(world, "Touch"));
  EXPECT_TRUE(Menu::calls.empty());
}

TEST_F(Fixture, APlayersClicksThroughTheUiDriverRunTheBindings) {
  // Level1 and Level2 have offsets 600 apart and are 200 wide, which leaves a gap of 400, so a
  // click on one cannot land on the other. The Menu is on the Canvas object, so every binding
  // names "Canvas".
  auto file = parse(R"({
    "templates": { "LevelButton": { "components": {
        "RectTransform": { "size": [200, 100] },
        "Button": { "on_click": { "call": "Menu.onLevelClick", "on": "Canvas", "arg": "." } } } } },
    "objects": [ { "name": "Canvas", "components": { "Canvas": {}, "Menu": {} }, "children": [
      { "template": "LevelButton", "name": "Level1", "components": { "RectTransform": { "offset": [-300, 0] } } },
      { "template": "LevelButton", "name": "Level2", "components": { "RectTransform": { "offset": [300, 0] } } },
      { "name": "Touch", "components": { "RectTransform": { "offset": [0, 300] },
          "Button": { "on_click": { "call": "Menu.ChangeController", "on": "Canvas", "arg": 3 } } } }
    ] } ] })");
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  (*file)->build(world);
  // Runs one frame before the first click, since pointer input depends on a frame having passed.
  world.step(1.0f / 60);
  mw::UiDriver ui(world);
  // The order differs from that in the file, so a click that reached the wrong button would change
  // the list.
  for (const char* name : {"Level2", "Touch", "Level1"}) {
    ASSERT_TRUE(ui.click(name).ok()) << name;
    // Gives every click a frame of its own before the next click or the final check.
    world.step(1.0f / 60);
  }
  EXPECT_EQ(Menu::calls, (std::vector<std::string>{"onLevelClick(Level2)", "ChangeController(3)", "onLevelClick(Level1)"}));
}

// The seat-belt button's animation as a scene file gives it: states, transitions, and a
// binding that plays a state by name.
TEST_F(Fixture, AnAnimatorComesWithItsStatesFromTheFile) {
  // The binding calls an operation of a platform component on the button's own object ("."), with
  // a string argument. The state name has a space in it and must arrive unchanged.
  auto file = parse(R"({ "objects": [
      { "name": "seatBeltBtn", "components": {
          "Animator": { "default_state": "Stop",
                        "states": [ { "name": "Stop" },
                                    { "name": "Engine Start", "motion": "Pulse", "period": 0.8, "amount": 0.15 } ],
                        "transitions": [ { "parameter": "ideal", "state": "Stop" } ] },
          "Button": { "on_click": { "call": "Animator.play", "on": ".", "arg": "Engine Start" } } } } ] })");
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  (*file)->build(world);
  auto* anim = world.find("seatBeltBtn")->get_component<mw::Animator>();
  ASSERT_NE(anim, nullptr);
  // The count is asserted first because states[1] is read next.
  ASSERT_EQ(anim->states.size(), 2u);
  // The file writes the motion as a name, "Pulse", and the loader turns it into the enum value.
  // The first state leaves motion out, which is allowed.
  EXPECT_EQ(anim->states[1].motion, mw::MotionKind::Pulse);
  EXPECT_FLOAT_EQ(anim->states[1].amount, 0.15f);
  ASSERT_EQ(anim->transitions.size(), 1u);
  // The default state is "Stop", so finding "Engine Start" afterwards is the work of the click. No
  // frame runs in between: play takes effect at once.
  ASSERT_TRUE(press(world, "seatBeltBtn"));
  EXPECT_EQ(anim->current_state(), "Engine Start");
}

// One row of the table below: a faulty scene text and the error it must give. The field `what`
// only labels a failed check.
struct BadFile {
  const char* what;
  std::string text;
  std::string message;  // the whole message, or its start when it ends with "..."
  // Empty means that the row is parsed with no include reader at all. The default lets rows
  // without an included file stop after three values.
  std::string included = {};  // the text of "inc.json", for a file that includes it
};

// Wraps the text of one or more root objects, separated by commas, into a whole scene, so a row
// shows just the faulty part.
std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// An object of `keys` keys "k0", "k1"..., then "k3" again, then a scene whose first object has
// its name twice: the first key found twice in reading order is "k3".
std::string long_object_with_a_key_twice(int keys) {
  // Needs at least 4 keys, or "k3" would not be a repeat. With 5 the text is {"k0": 0, ... "k4":
  // 4, "k3": 0, "objects": ...}; the loop leaves a comma at its end, so the last part can follow
  // directly.
  std::string text = "{";
  for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  return text + R"("k3": 0, "objects": [{"name": "A", "name": "B"}]})";
}

// Messages are compared word for word, so rewording one in the loader means changing its row here.
// Each names the file, then the object by its path from the root ("A/B"), then the component and
// field, then what was expected and what was found.
TEST_F(Fixture, BadFilesAreRejectedNamingFileObjectFieldAndWhatWasExpected) {
  // The scene defines a template "Inc" of its own, so an included file that defines "Inc" too
  // collides with it. The other rows that use this text fail inside the included file for reasons
  // of their own.
  const std::string includes_inc = R"({"include": ["inc.json"], "templates": {"Inc": {}}, "objects": []})";
  // Byte positions count from 1 and, for text that breaks off, point just past its end:
  // {"objects": [ is 13 bytes long, so the message says byte 14.
  const std::vector<BadFile> cases = {
      {"not JSON", "{\"objects\": [", "t.json: not valid JSON (at byte 14)"},
      {"number beyond a double", R"({"objects": [1e999]})", "t.json: not valid JSON (a number out of range)"},
      {"a key twice", scene(R"({"name": "A", "components": {"Text": {"text": "a"}, "Text": {}}})"),
       "t.json: the key \"Text\" appears twice in one object"},
      {"a key twice in a short object, then another", long_object_with_a_key_twice(5), "t.json: the key \"k3\" appears twice in one object"},
      {"a key twice in a long object, then another", long_object_with_a_key_twice(40), "t.json: the key \"k3\" appears twice in one object"},
      {"no objects", "{}", "t.json: \"objects\": missing (a list of the scene's root objects)"},
      {"unknown top key", R"({"objects": [], "scene": 1})", "t.json: unknown key \"scene\" (expected include, templates, objects)"},
      {"object without a name", scene(R"({"tag": "x"})"), "t.json: objects: \"name\": expected a non-empty string, got nothing"},
      {"name with a slash", scene(R"({"name": "a/b"})"), "t.json: objects: \"name\": expected a name without \"/\" (and not \".\" or \"..\"), got \"a/b\""},
      {"unknown object key", scene(R"({"name": "A", "colour": 1})"), "t.json: object \"A\": unknown key \"colour\" (expected ..."},
      {"layer out of range", scene(R"({"name": "A", "layer": 40})"), "t.json: object \"A\": layer: expected a layer from 0 to 31, got 40"},
      {"position not a vector", scene(R"({"name": "A", "position": [1, 2]})"), "t.json: object \"A\": position: expected [x, y, z], got [1,2]"},
      {"unknown component", scene(R"({"name": "A", "children": [{"name": "B", "components": {"Txt": {}}}]})"),
       "t.json: object \"A/B\": components: unknown component \"Txt\" (no class of that name is registered)"},
      {"unknown field", scene(R"({"name": "A", "components": {"Text": {"fnt_size": 3}}})"),
       "t.json: object \"A\": Text.fnt_size: unknown field (Text has text, color, font_size, align, raycast_target, "
       "plate_color, plate_padding, outline_color, outline_width, min_pixel_size)"},
      {"wrong type", scene(R"({"name": "A", "components": {"Text": {"font_size": "big"}}})"),
       "t.json: object \"A\": Text.font_size: expected a number, got \"big\""},
      {"int out of range", scene(R"({"name": "A", "components": {"Menu": {"count": 3000000000}}})"),
       "t.json: object \"A\": Menu.count: expected a whole number from -2147483648 to 2147483647, got 3000000000"},
      {"bad enum name", scene(R"({"name": "A", "components": {"Text": {"align": "Middle"}}})"),
       "t.json: object \"A\": Text.align: expected one of Left (0) Center (1) Right (2), got \"Middle\""},
      {"bad colour", scene(R"({"name": "A", "components": {"Text": {"color": [2, 0, 0]}}})"),
       "t.json: object \"A\": Text.color: expected a colour: ..."},
      {"unknown reference", scene(R"({"name": "A", "components": {"Menu": {"label": "Nope"}}})"),
       "t.json: object \"A\": Menu.label: no object named \"Nope\" in this file"},
      {"ambiguous reference", scene(R"({"name": "A", "components": {"Menu": {"label": "T"}}}, {"name": "T"}, {"name": "B", "children": [{"name": "T"}]})"),
       "t.json: object \"A\": Menu.label: 2 objects are named \"T\"; use a path (Root/Child or ./Child)"},
      {"reference without the component", scene(R"({"name": "A", "components": {"Menu": {"label": "."}}})"),
       "t.json: object \"A\": Menu.label: expected an object with a Text component (\".\" has none)"},
      {"bad path", scene(R"({"name": "A", "components": {"Menu": {"label": "A/B/C"}}})"),
       "t.json: object \"A\": Menu.label: no object \"A/B/C\" (\"B\" is not a child there)"},
      {"unknown operation", scene(R"({"name": "A", "components": {"Menu": {}, "Button": {"on_click": {"call": "Menu.Open"}}}})"),
       "t.json: object \"A\": Button.on_click.call: unknown operation \"Open\" of Menu (it has ChangeController, Close, Show, Volume, onLevelClick)"},
      {"operation on a missing component", scene(R"({"name": "A", "components": {"Button": {"on_click": [{"call": "Menu.Close"}]}}})"),
       "t.json: object \"A\": Button.on_click[0].call: \"A\" has no Menu component"},
      {"missing argument", scene(R"({"name": "A", "components": {"Menu": {}, "Button": {"on_click": {"call": "Menu.ChangeController"}}}})"),
       "t.json: object \"A\": Button.on_click.call: ChangeController needs an argument (a whole number)"},
      {"argument of the wrong type", scene(R"({"name": "A", "components": {"Menu": {}, "Button": {"on_click": {"call": "Menu.ChangeController", "arg": "three"}}}})"),
       "t.json: object \"A\": Button.on_click.call.arg: expected a whole number, got \"three\""},
      {"argument to a no-argument operation", scene(R"({"name": "A", "components": {"Menu": {}, "Button": {"on_click": {"call": "Menu.Close", "arg": 1}}}})"),
       "t.json: object \"A\": Button.on_click.call: Close takes no argument"},
      {"unknown binding key", scene(R"({"name": "A", "components": {"Button": {"on_click": {"cal": "Menu.Close"}}}})"),
       "t.json: object \"A\": Button.on_click: unknown key \"cal\" in a binding (expected call, on, arg)"},
      {"unknown template", scene(R"({"template": "Nope"})"), "t.json: object \"Nope\": unknown template \"Nope\""},
      {"template based on itself", R"({"templates": {"A": {"template": "B"}, "B": {"template": "A"}}, "objects": [{"template": "A"}]})",
       "t.json: object \"A\": template \"A\" (t.json): template \"B\" (t.json): template \"A\" is based on itself"},
      {"override of a missing child", R"({"templates": {"A": {"children": [{"name": "X"}]}}, "objects": [{"template": "A", "name": "x", "override": {"Y": {}}}]})",
       "t.json: object \"x\": override.Y: the template has no child \"Y\""},
      {"override without a template", scene(R"({"name": "A", "override": {}})"), "t.json: object \"A\": \"override\" needs a \"template\" to override"},
      {"include without a reader", R"({"include": ["x.json"], "objects": []})", "t.json: include: included files cannot be read here"},
      {"include outside the folder", R"({"include": ["../x.json"], "objects": []})",
       "t.json: include: expected a plain file name ending in .json in the scene's folder (letters, digits, _ - .), got \"../x.json\""},
      // Faults inside an included file name that file; the scene's own place comes back after.
      {"template twice across an include", includes_inc, "inc.json: templates: template \"Inc\" is defined twice (first in t.json)",
       R"({"templates": {"Inc": {}}})"},
      {"included file not JSON", includes_inc, "inc.json: not valid JSON (at byte 15)", R"({"templates": )"},
      {"unknown key in an included file", includes_inc,
       "inc.json: unknown key \"objects\" (a templates file holds only \"templates\")", R"({"objects": []})"},
      {"included templates not an object", includes_inc, "inc.json: templates: expected an object of templates by name, got 5",
       R"({"templates": 5})"},
      {"included template used badly", R"({"include": ["inc.json"], "objects": [{"template": "Inc"}]})",
       "t.json: object \"Inc\": template \"Inc\" (inc.json): unknown template \"Nope\"", R"({"templates": {"Inc": {"template": "Nope"}}})"},
      {"field of an included template", R"({"include": ["inc.json"], "objects": [{"template": "Inc"}]})",
       "t.json: object \"Inc/L\" (from template \"Inc\" of inc.json): Text.text: expected a string, got 5",
       R"({"templates": {"Inc": {"children": [{"name": "L", "components": {"Text": {"text": 5}}}]}}})"},
  };
  for (auto& c : cases) {
    // Stays empty unless the row has an included text. The row "include without a reader" needs it
    // that way.
    mw::SceneFile::IncludeReader include;
    if (!c.included.empty())
      include = [&c](const std::string& name) -> mw::Result<std::string> {
        // Serves the row's text under this one name; any other name gets an error, as a missing
        // file would.
        if (name == "inc.json") return c.included;
        return mw::Error{"no such file"};
      };
    // Calls the loader directly, because the fixture's parse passes no reader.
    auto r = mw::SceneFile::parse(c.text, "t.json", reg, include);
    // A bad file that is accepted ends the whole test, since there would be no error to read
    // below.
    ASSERT_FALSE(r.ok()) << c.what;
    const std::string& m = r.error();
    // Drops the three dots and compares that many characters from the start. If the actual message
    // is shorter, substr returns what there is, and the check fails without throwing.
    if (c.message.size() > 3 && c.message.compare(c.message.size() - 3, 3, "...") == 0)
      EXPECT_EQ(m.substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3)) << c.what << ": " << m;
    else
      EXPECT_EQ(m, c.message) << c.what;
  }
}

// Each input is small or well-formed JSON but breaks one limit, and the message shows which limit
// stopped it.
TEST_F(Fixture, HostileFilesStopAtTheLimits) {
  mw::SceneLimits lim;
  lim.max_bytes = 1000;
  // The text is 2002 bytes, mostly spaces around a valid "{}". Had the size not been checked
  // first, the error would be about the missing "objects".
  EXPECT_EQ(parse(std::string(2000, ' ') + "{}", lim).error(), "t.json: the file is larger than 1000 bytes");
  // The brackets are balanced, so depth is what gets reported: 100 lists inside one object make
  // 101 levels, against a limit of 64.
  std::string deep = R"({"objects": )" + std::string(100, '[') + std::string(100, ']') + "}";
  EXPECT_EQ(parse(deep).error(), "t.json: nested deeper than 64 levels of [ ] and { }");
  // Each template uses the one below it ten times: 10^8 objects if nothing stopped it.
  std::string t = R"({"templates": {"T0": {"name": "x"})";
  // The text grows by ten short references a level while the objects they stand for grow tenfold,
  // so a limit on bytes alone would not catch it.
  for (int i = 1; i <= 8; ++i) {
    std::string kids;
    // Puts a comma before every reference but the first. For i = 1 this gives ten times
    // {"template": "T0"}.
    for (int k = 0; k < 10; ++k) kids += std::string(k ? "," : "") + R"({"template": "T)" + std::to_string(i - 1) + "\"}";
    t += ",\"T" + std::to_string(i) + "\": {\"children\": [" + kids + "]}";
  }
  t += R"(}, "objects": [{"template": "T8"}]})";
  auto r = parse(t);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("after templates"), std::string::npos) << r.error();
  std::string chain = R"({"templates": {"T0": {"name": "x"})";
  // Here each template is based on the one before instead of holding it as children, so T12 would
  // build a single object. It is the 12 steps down to T0 that pass the limit of 8.
  for (int i = 1; i <= 12; ++i) chain += ",\"T" + std::to_string(i) + "\": {\"template\": \"T" + std::to_string(i - 1) + "\"}";
  chain += R"(}, "objects": [{"template": "T12"}]})";
  r = parse(chain);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("templates based on templates more than 8 deep"), std::string::npos) << r.error();
}

// Uses real files, because load finds included files itself, beside the scene, where parse must be
// handed a reader.
TEST_F(Fixture, IncludedTemplatesComeFromTheScenesFolder) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = fs::temp_directory_path() / ("mw-scene-include-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the contents are on
  // disk before load opens the file.
  std::ofstream(dir / "shared.json") << R"({"templates": {"Title": {"components": {"Text": {"text": "Shared"}}}}})";
  std::ofstream(dir / "S.json") << R"({"include": ["shared.json"], "objects": [{"template": "Title"}]})";
  std::ofstream(dir / "Bad.json") << R"({"include": ["missing.json"], "objects": []})";
  auto ok = mw::SceneFile::load((dir / "S.json").string(), reg);
  ASSERT_TRUE(ok.ok()) << ok.error();
  mw::World world;
  (*ok)->build(world);
  // Neither the object nor the template gives a name, so the object takes the template's key,
  // "Title".
  EXPECT_EQ(*mw::UiDriver(world).label("Title"), "Shared");
  mw::SceneLimits small;
  // S.json is longer than 10 bytes and loaded well above under the default limits, so the small
  // limit is the one thing that changes the result.
  small.max_bytes = 10;
  auto big = mw::SceneFile::load((dir / "S.json").string(), reg, small);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), (dir / "S.json").string() + ": the file is larger than 10 bytes") << "refused before reading";
  auto bad = mw::SceneFile::load((dir / "Bad.json").string(), reg);
  ASSERT_FALSE(bad.ok());
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // message begins and leaves the rest open. The error names the scene by its full path and the
  // missing file as the include list wrote it.
  EXPECT_EQ(bad.error().rfind((dir / "Bad.json").string() + ": include: cannot read \"missing.json\"", 0), 0u) << bad.error();
  fs::remove_all(dir);
}

}  // namespace
