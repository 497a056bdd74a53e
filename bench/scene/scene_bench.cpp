// The scene loader: checking a file (done once at start-up) and building it (every load), on a
// menu-sized scene of N templated level buttons with labels, locks and bindings.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"

namespace {

// Gives the generated scene something to bind to: its `buttons` list fills the field, and each
// button's click names the method.
class LevelMenu : public mw::Component {
 public:
  std::vector<mw::GameObject*> buttons;
  int clicks = 0;
  void onLevelClick(mw::GameObject*) { ++clicks; }
};

// Registers the component types on the first call only, through the initialiser of `once`, and
// returns the same registry afterwards. Being static, it outlives the scene files checked against
// it.
const mw::ComponentRegistry& registry() {
  static mw::ComponentRegistry r;
  static bool once = [] {
    mw::register_platform_components(r);
    // These names have to match the ones written in menu_scene, or its field and click bindings
    // would not resolve.
    r.add<LevelMenu>("LevelMenu").field("buttons", &LevelMenu::buttons).op("onLevelClick", &LevelMenu::onLevelClick);
    return true;
  }();
  (void)once;
  return r;
}

// Writes one template and then N uses of it, each overriding only its name, offset and label. The
// paths in `buttons` must agree with the names given to the children: "Canvas/L0" is the child
// "L0".
std::string menu_scene(int buttons) {
  std::string s = R"({"templates": {"LevelButton": {
      "components": {"RectTransform": {"size": [160, 160]}, "Image": {"color": [0.2, 0.3, 0.5]},
                     "Button": {"on_click": {"call": "LevelMenu.onLevelClick", "on": "Canvas", "arg": "."}}},
      "children": [{"name": "Label", "components": {"RectTransform": {"stretch": true}, "Text": {"text": "?"}}},
                   {"name": "Lock", "active": false, "components": {"RectTransform": {"size": [60, 60]}, "Image": {"sprite": "lock"}}}]}},
    "objects": [{"name": "Canvas", "components": {"Canvas": {}, "LevelMenu": {"buttons": [)";
  for (int i = 0; i < buttons; ++i) s += (i ? ",\"Canvas/L" : "\"Canvas/L") + std::to_string(i) + "\"";
  s += "]}}, \"children\": [";
  // Ten buttons a row, 170 apart for a size of 160. Button 23 gets offset (3 * 170, 2 * 170) =
  // (510, 340) and the label "24".
  for (int i = 0; i < buttons; ++i)
    s += std::string(i ? "," : "") + R"({"template": "LevelButton", "name": "L)" + std::to_string(i) +
         R"(", "components": {"RectTransform": {"offset": [)" + std::to_string(i % 10 * 170) + ", " +
         std::to_string(i / 10 * 170) + R"(]}}, "override": {"Label": {"components": {"Text": {"text": ")" +
         std::to_string(i + 1) + R"("}}}}})";
  return s + "]}]}";
}

// The text is made once outside the loop, so generating it is not timed.
void BM_CheckSceneFile(benchmark::State& state) {
  mw::log::set_stderr(false);
  const std::string text = menu_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto f = mw::SceneFile::parse(text, "bench.json", registry());
    if (!f) state.SkipWithError(f.error().c_str());
    benchmark::DoNotOptimize(f);
  }
  // Total bytes parsed, from which the library reports a rate that can be compared between the two
  // menu sizes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckSceneFile)->Arg(30)->Arg(300);

// Parses once, untimed, then builds from the same parsed file in each pass. The world is created
// and destroyed inside the loop, so the time includes setting it up and tearing it down.
void BM_BuildScene(benchmark::State& state) {
  mw::log::set_stderr(false);
  auto f = mw::SceneFile::parse(menu_scene(static_cast<int>(state.range(0))), "bench.json", registry());
  if (!f) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  for (auto _ : state) {
    mw::World world;
    benchmark::DoNotOptimize((*f)->build(world));
  }
  state.counters["objects"] = static_cast<double>((*f)->object_count());
}
BENCHMARK(BM_BuildScene)->Arg(30)->Arg(300);

}  // namespace
