// libFuzzer target over the scene loader: any input must give a checked scene or an error
// message, and a checked scene must build, bind and run its bindings without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/widgets.h"

namespace {

// One field of every kind the registry reads, and operations of every parameter kind.
class Probe : public mw::Component {
 public:
  enum class Kind : std::int32_t { A = 0, B = 1 };
  struct Item {
    std::int32_t n = 0;
    std::string s;
    mw::GameObject* at = nullptr;
  };
  std::int32_t i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  mw::Color c;
  mw::Vec2 v2;
  mw::Vec3 v3;
  Kind kind = Kind::A;
  mw::GameObject* obj = nullptr;
  mw::Text* text = nullptr;
  std::vector<std::int32_t> ints;
  std::vector<mw::GameObject*> objs;
  std::vector<Item> items;
  mw::Event<> pinged;
  void None() { ++calls; }
  void Int(std::int32_t x) { calls += static_cast<unsigned>(x); }
  void Float(float) { ++calls; }
  void Bool(bool) { ++calls; }
  void Str(const std::string& x) { calls += static_cast<unsigned>(x.size()); }
  void Obj(mw::GameObject* o) { calls += o ? static_cast<unsigned>(o->name().size()) : 0u; }
  void Txt(mw::Text* t) { calls += t ? static_cast<unsigned>(t->text.size()) : 0u; }
  void Destroy() { game_object().destroy(); }
  unsigned calls = 0;
};

const mw::ComponentRegistry& registry() {
  static mw::ComponentRegistry* r = [] {
    auto* reg = new mw::ComponentRegistry();
    mw::register_platform_components(*reg);
    reg->add_enum<Probe::Kind>({{"A", Probe::Kind::A}, {"B", Probe::Kind::B}});
    reg->add_struct<Probe::Item>("Item").field("n", &Probe::Item::n).field("s", &Probe::Item::s).field("at", &Probe::Item::at);
    reg->add<Probe>("Probe")
        .field("i", &Probe::i).field("f", &Probe::f).field("b", &Probe::b).field("s", &Probe::s)
        .field("c", &Probe::c).field("v2", &Probe::v2).field("v3", &Probe::v3).field("kind", &Probe::kind)
        .field("obj", &Probe::obj).field("text", &Probe::text).field("ints", &Probe::ints)
        .field("objs", &Probe::objs).field("items", &Probe::items).event("pinged", &Probe::pinged)
        .op("None", &Probe::None).op("Int", &Probe::Int).op("Float", &Probe::Float).op("Bool", &Probe::Bool)
        .op("Str", &Probe::Str).op("Obj", &Probe::Obj).op("Txt", &Probe::Txt).op("Destroy", &Probe::Destroy);
    return reg;
  }();
  return *r;
}

// A good included file the inputs may name as "fixed.json", and as "inc.json" when they bring
// no included file of their own.
const char* kIncluded = R"({"templates": {"Inc": {"name": "inc", "components": {"Text": {"text": "x"}},
  "children": [{"name": "k", "components": {"Probe": {"obj": "..", "text": ".."}}}]}}})";

// An input is the scene file, then optionally a NUL byte and the text "inc.json" reads: so the
// fuzzer shapes included files too and reaches the faults inside them.
struct Input {
  std::string_view scene;
  std::string_view included;
  bool has_included = false;
};

Input split(std::string_view all) {
  auto nul = all.find('\0');
  if (nul == std::string_view::npos) return {all, {}, false};
  return {all.substr(0, nul), all.substr(nul + 1), true};
}

bool starts_with(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (mw::log::set_stderr(false), true);
  (void)quiet;
  const Input in = split(std::string_view(reinterpret_cast<const char*>(data), size));
  mw::SceneLimits lim;
  lim.max_bytes = 64 << 10;
  lim.max_expanded = 256 << 10;
  lim.max_objects = 2000;
  auto include = [&in](const std::string& name) -> mw::Result<std::string> {
    if (name == "inc.json") return std::string(in.has_included ? in.included : std::string_view(kIncluded));
    if (name == "fixed.json") return std::string(kIncluded);
    return mw::Error{"no such file"};
  };
  auto file = mw::SceneFile::parse(in.scene, "fuzz.json", registry(), include, lim);
  if (!file) {
    // A refusal always says where and why.
    const std::string& e = file.error();
    if (!starts_with(e, "fuzz.json: ") && !starts_with(e, "inc.json: ") && !starts_with(e, "fixed.json: ")) __builtin_trap();
    return 0;
  }
  if ((*file)->object_count() > lim.max_objects) __builtin_trap();
  mw::World world;
  (*file)->build(world);
  if (world.object_count() != (*file)->object_count()) __builtin_trap();
  {
    // Fire every bound event, as the frame's input would: a binding may destroy its own target
    // or source on the way, which is freed only once this batch is over (as at a frame's end).
    mw::World::RemovalHold hold(world);
    for (auto* b : world.find_components<mw::Button>(true))
      if (!b->destroyed()) b->on_click.invoke();
    for (auto* t : world.find_components<mw::Toggle>(true))
      if (!t->destroyed()) t->on_value_changed.invoke(true);
    for (auto* s : world.find_components<mw::Slider>(true))
      if (!s->destroyed()) s->on_value_changed.invoke(0.5f);
    for (auto* p : world.find_components<Probe>(true))
      if (!p->destroyed()) p->pinged.invoke();
  }
  world.step(1.0f / 60);
  return 0;
}
