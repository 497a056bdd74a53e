/*
 * Builds a small driving scene from test_track.json. register_test_track reads and checks the
 * file, settles which vehicle catalogue to use and registers a builder that keeps both; no object
 * is created until the scene loads. The builder then makes the physics world first, because
 * colliders join it as they are shown, and the HUD last, because it needs the gate and the car.
 * While the scene runs, the gate reacts to the player entering its trigger, and the HUD refreshes
 * the speed and plays the horn and blinker sounds.
 */
#include "scenes/test_track.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/designer_data.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/traffic/traffic_light.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/catalogue.h"
#include "platform/vehicle/controls.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/clips.h"

namespace mw {

namespace {

// The road lies along z, centred on the origin: a length of 420 spans z -210 to 210. The spawn at
// z -170 is then 60 short of the gate and 130 short of the traffic light.
struct TrackData {
  float road_length = 420, road_width = 9, ground = 900;
  int vehicle = 0;
  Vec3 spawn{0, 0.4f, -170};
  float gate_z = -110, gate_width = 12, gate_height = 5.5f;
  float light_z = -40, light_side = 6.2f;
  std::vector<float> light_durations{6, 2, 6};
  int tree_count = 140;
  unsigned tree_seed = 7;
  float tree_near = 10, tree_far = 130;
  struct Building {
    float x, z;
    Vec3 size;
    Color color;
  };
  std::vector<Building> buildings;
};

TrackData read_track(const data::Field& f) {
  TrackData d;
  data::Field road = f.child("road");
  d.road_length = road.f32("length", 10.5f, 5000);
  d.road_width = road.f32("width", 1.5f, 100);
  d.ground = f.f32("ground_size", 10, 100000);
  d.vehicle = f.i32("vehicle", 0);
  d.spawn = f.vec3("spawn");
  data::Field gate = f.child("gate");
  d.gate_z = gate.f32("z");
  d.gate_width = gate.f32("width", 0.5f, 1000);
  d.gate_height = gate.f32("height", 0.5f, 1000);
  data::Field light = f.child("traffic_light");
  d.light_z = light.f32("z");
  d.light_side = light.f32("side");
  d.light_durations = light.floats("durations", 0.05f, 3600);
  if (d.light_durations.size() != 3) light.fail_at("durations", "expected 3 durations (green, amber, red)");
  data::Field trees = f.child("trees");
  d.tree_count = trees.i32("count", 0, 100000);
  d.tree_seed = static_cast<unsigned>(trees.i32("seed", 0));
  d.tree_near = trees.f32("near", 0, 100000);
  d.tree_far = trees.f32("far", 0, 100000);
  f.each("buildings", [&](const data::Field& b) {
    std::vector<float> at = b.floats("at");
    // The length check has to stay ahead of the reads of at[0] and at[1] below.
    if (at.size() != 2) b.fail_at("at", "expected [x, z]");
    Color c = b.color("color");
    // Alpha is set to 1 whatever the file's colour holds, so walls are opaque.
    d.buildings.push_back({at[0], at[1], b.vec3("size"), {c.r, c.g, c.b, 1}});
  });
  return d;
}

MeshRenderer& mesh(GameObject& o, MeshShape shape, Vec3 size, Color c, const char* pattern = "") {
  auto& m = o.add_component<MeshRenderer>();
  m.shape = shape;
  m.size = size;
  m.material.color = c;
  m.material.pattern = pattern;
  return m;
}

// Adds a mesh and no collider: a caller that wants something to drive on or hit adds a BoxCollider
// itself. The position is relative to the parent when there is one.
GameObject& solid(World& w, const std::string& name, Vec3 pos, MeshShape shape, Vec3 size, Color c,
                  const char* pattern = "", GameObject* parent = nullptr) {
  auto& o = w.create_object(name, parent);
  o.set_local_position(pos);
  mesh(o, shape, size, c, pattern);
  return o;
}

// Glows while waiting for the car and turns green once it has driven through.
class TrackGate : public Component {
 public:
  // Holds the beam as well as the two posts, so all three change glow together.
  std::vector<MeshRenderer*> posts;
  Text* label = nullptr;
  int passes = 0;
  ClipRef chime;
  // Any collider can enter, but only one whose own object is tagged "Player" counts. Later entries
  // run the whole method again: passes keeps rising and the chime repeats, while glow and label
  // stay as the first pass left them.
  void on_trigger_enter(Collider& other) override {
    if (other.game_object().tag() != "Player") return;
    ++passes;
    for (auto* p : posts) p->material.emission = {0.1f, 0.9f, 0.3f, 1};
    if (label) label->text = "Gate passed";
    // Logged separately from the playing below, so the entry appears even when the gate has no
    // AudioSource.
    audio(world()).played().push_back("gate");
    // Synthesised on the first pass and kept for later ones.
    if (!chime) chime = clips::reward_chime();
    if (auto* s = game_object().get_component<AudioSource>()) s->play_one_shot(chime);
  }
};

// The HUD speed label, the horn and blinker clicks; the car makes its own engine note. (Which
// controls drive is the vehicle package's: the input mode follows the device in use.)
class TrackHud : public Component {
 public:
  Text* speed = nullptr;
  AudioSource* effects = nullptr;
  ClipRef horn = clips::horn(), click = clips::indicator_click();
  // The car is looked up afresh each frame, so the label follows a change of vehicle. With no
  // active car the method returns early: the label keeps its last text and the horn and blinker
  // stay silent.
  void update() override {
    VehicleController* car = VehicleRegistry::of(world()).active_player_vehicle();
    const InputState& in = input();
    if (!car) return;
    float kmh = car->speed_kmh();
    char buf[32];
    // Rounds to the nearest whole number: 49.6 shows as 50, where a plain cast would show 49.
    std::snprintf(buf, sizeof buf, "%d km/h", static_cast<int>(std::lround(kmh)));
    if (speed) speed->text = buf;
    if (effects) {
      if (in.get_button_down("Horn")) effects->play_one_shot(horn);
      // Releasing the button cuts the horn off instead of letting the clip play out. The blinker
      // click shares this source.
      if (in.get_button_up("Horn")) effects->stop();
    }
    // The blinker and light keys click the dashboard's buttons through their shortcuts; here
    // only the blinker's click sounds.
    if (effects && (in.get_button_down("LeftIndicator") || in.get_button_down("RightIndicator")))
      effects->play_one_shot(click);
  }
};

// Sky light and fog, the sun.
void build_light(World& w) {
  // The environment is a service of the world, so one that already exists is reused and its
  // ambient and fog values are overwritten.
  auto env = w.service<Environment>();
  if (!env) env = &w.add_service(std::make_shared<Environment>());
  env->ambient = {0.42f, 0.46f, 0.54f, 1};
  env->fog_color = {0.78f, 0.83f, 0.89f, 1};
  env->fog_density = 0.0065f;
  auto& sun = w.create_object("Sun");
  sun.set_rotation(Quat::euler(38, 140, 0));
  auto& sl = sun.add_component<Light>();
  sl.color = {1, 0.93f, 0.8f, 1};
  sl.intensity = 1.05f;
}

// Ground and road, both solid for the wheels, and the snow banks beside the road.
void build_ground(World& w, const TrackData& d) {
  // A box of height 1 centred at y -0.5 puts the ground's top at y 0, the level everything else is
  // placed from. The road is a thin mesh from 0 to 0.02 above it; the ground's box is the only
  // collider added here.
  auto& ground = solid(w, "Ground", {0, -0.5f, 0}, MeshShape::Box, {d.ground, 1, d.ground}, {0.93f, 0.95f, 0.98f, 1}, "snow");
  ground.add_component<BoxCollider>().size = {d.ground, 1, d.ground};
  auto& road = solid(w, "Road", {0, 0.01f, 0}, MeshShape::Box, {d.road_width, 0.02f, d.road_length}, {0.2f, 0.21f, 0.23f, 1}, "road");
  road.get_component<MeshRenderer>()->cast_shadows = false;
  for (float side : {-1.0f, 1.0f}) {
    // With a road 9 wide the bank's centre is at 4.5 + 1.6 = 6.1, so it covers x 5.3 to 6.9 and
    // leaves 0.8 clear beside the road.
    auto& bank = solid(w, "SnowBank", {side * (d.road_width / 2 + 1.6f), 0.15f, 0}, MeshShape::Box, {1.6f, 0.3f, d.road_length},
                       {0.97f, 0.98f, 1, 1}, "snow");
    bank.get_component<MeshRenderer>()->cast_shadows = false;
  }
}

// Pines in a deterministic scatter beside the road, and the buildings.
void build_scenery(World& w, const TrackData& d) {
  unsigned seed = d.tree_seed;
  auto rnd = [&] {
    // The unsigned product wraps by design, and the middle 16 bits become a number from 0 to 1
    // inclusive. Seed 7 steps to 3429651764, whose bits give 27733 / 65535, about 0.42, so the
    // first tree goes to the negative x side.
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  // Each tree takes four draws in a fixed order: side, distance, z, height. Adding, dropping or
  // reordering a draw moves the trees that follow. Separate statements keep that order; inside one
  // call's arguments it would be unspecified.
  for (int i = 0; i < d.tree_count; ++i) {
    float side = rnd() < 0.5f ? -1.0f : 1.0f;
    // With near 10 and far 130, a draw of 0.5 puts the tree 70 from the road's centre line.
    float x = side * (d.tree_near + rnd() * (d.tree_far - d.tree_near));
    float z = (rnd() - 0.5f) * d.road_length;
    float h = 5 + rnd() * 6;
    auto& tree = w.create_object("Pine", nullptr);
    tree.set_local_position({x, 0, z});
    solid(w, "Trunk", {0, 0.8f, 0}, MeshShape::Cylinder, {0.5f, 1.6f, 0.5f}, {0.36f, 0.24f, 0.16f, 1}, "bark", &tree);
    // The crown's base stays at y 1.2 for every h, below the trunk's top at 1.6, so no gap shows.
    // For h 10 the crown spans 1.2 to 8.2 and the snowcap 6.4 to 8.4, just covering the tip.
    solid(w, "Crown", {0, 1.2f + h * 0.35f, 0}, MeshShape::Cone, {h * 0.45f, h * 0.7f, h * 0.45f}, {0.1f, 0.3f, 0.17f, 1}, "", &tree);
    solid(w, "Snowcap", {0, 1.2f + h * 0.62f, 0}, MeshShape::Cone, {h * 0.24f, h * 0.2f, h * 0.24f}, {0.95f, 0.97f, 1, 1}, "snow", &tree);
  }
  for (auto& b : d.buildings) {
    // Raised by half its height so that it stands on y 0. The collider matches the walls; the
    // roof, which overhangs by 0.3 on each side, has none.
    auto& o = solid(w, "Building", {b.x, b.size.y / 2, b.z}, MeshShape::Box, b.size, b.color, "windows");
    o.add_component<BoxCollider>().size = b.size;
    solid(w, "Roof", {b.x, b.size.y + 0.25f, b.z}, MeshShape::Box, {b.size.x + 0.6f, 0.5f, b.size.z + 0.6f}, {0.95f, 0.96f, 0.99f, 1}, "snow");
  }
}

// The gate: two glowing posts and a beam over a trigger volume across the road.
TrackGate& build_gate(World& w, const TrackData& d) {
  auto& gate = w.create_object("Gate");
  gate.set_position({0, 0, d.gate_z});
  auto& tg = gate.add_component<TrackGate>();
  // Must be on the same object as TrackGate, which looks there for its AudioSource.
  gate.add_component<AudioSource>();
  Color glow{0.1f, 0.8f, 1.0f, 1};
  for (float side : {-1.0f, 1.0f}) {
    // Posts are centred on the gate's edges: for width 12 they stand at x -6 and 6, and being 0.5
    // thick they leave 11.5 between them.
    auto& post = solid(w, "GatePost", {side * d.gate_width / 2, d.gate_height / 2, 0}, MeshShape::Box, {0.5f, d.gate_height, 0.5f},
                       {0.2f, 0.6f, 0.8f, 1}, "", &gate);
    tg.posts.push_back(post.get_component<MeshRenderer>());
  }
  auto& beam = solid(w, "GateBeam", {0, d.gate_height, 0}, MeshShape::Box, {d.gate_width + 0.5f, 0.5f, 0.5f}, {0.2f, 0.6f, 0.8f, 1}, "", &gate);
  tg.posts.push_back(beam.get_component<MeshRenderer>());
  for (auto* p : tg.posts) p->material.emission = glow;
  // A visible sheet only, with no collider, so the car drives through it.
  auto& veil = solid(w, "GateVeil", {0, d.gate_height / 2, 0}, MeshShape::Box, {d.gate_width, d.gate_height, 0.05f}, {0.3f, 0.8f, 1, 0.15f}, "", &gate);
  veil.get_component<MeshRenderer>()->material.transparent = true;
  veil.get_component<MeshRenderer>()->material.emission = {0.05f, 0.25f, 0.35f, 1};
  veil.get_component<MeshRenderer>()->cast_shadows = false;
  auto& trig = gate.add_component<BoxCollider>();
  trig.is_trigger = true;
  trig.size = {d.gate_width, d.gate_height, 1.5f};
  // The gate object sits at ground level, so the trigger is lifted by half its height to reach
  // from the ground to the beam.
  trig.center = {0, d.gate_height / 2, 0};
  return tg;
}

// The player's car with its chase camera.
void build_car(World& w, const TrackData& d, std::shared_ptr<const VehicleCatalogue> catalogue) {
  auto& reg = VehicleRegistry::of(w);
  // Set before the spawn, which is given only an index into the catalogue.
  reg.catalogue = std::move(catalogue);
  create_driving_camera(w);
  // When no car comes back the scene still builds: the label stays at "0 km/h" and the minimap
  // gets no target.
  if (VehicleController* car = spawn_vehicle(w, d.vehicle, d.spawn, Quat{}, true, true, true)) {
    car->player_input = true;
    if (auto* l = car->lights()) l->set_low_beam(true);
  }
}

// The speed panel, the gate's label, the minimap, the dashboard and the on-screen controls,
// with the effects' sound (the car brings its engine note).
void build_hud(World& w, TrackGate& gate) {
  auto& canvas = w.create_object("HUD");
  canvas.add_component<Canvas>();
  auto& panel = ui_part(w, "SpeedPanel", canvas, {0, 0}, {190, 80}, {340, 110});
  panel.add_component<Image>().color = {0.05f, 0.07f, 0.1f, 0.6f};
  auto& speed = ui_part(w, "Speed", panel, {0.5f, 0.5f}, {}, {340, 110});
  auto& st = speed.add_component<Text>();
  st.text = "0 km/h";
  st.font_size = 64;
  auto& gl = ui_part(w, "GateLabel", canvas, {0.5f, 0}, {0, 70}, {700, 80});
  auto& gt = gl.add_component<Text>();
  gt.text = "Drive through the gate";
  gt.font_size = 48;
  gt.color = {1, 0.95f, 0.6f, 1};
  gate.label = &gt;
  auto& map = ui_part(w, "Minimap", canvas, {1, 0}, {-170, 170}, {280, 280}).add_component<Minimap>();
  // The target is set once, so build_car has to run first, and a later change of vehicle is not
  // followed here.
  if (auto* car = VehicleRegistry::of(w).active_player_vehicle()) map.set_target(&car->game_object());
  map.set_marker(&gate.game_object());
  build_dashboard(w, canvas);
  build_mobile_controls(w, canvas);

  auto& hud = canvas.add_component<TrackHud>();
  hud.speed = &st;
  auto& fx = w.create_object("Effects");
  hud.effects = &fx.add_component<AudioSource>();
}

void build(World& w, const TrackData& d, std::shared_ptr<const VehicleCatalogue> catalogue) {
  PhysicsWorld::install(w);
  build_light(w);
  build_ground(w, d);
  build_scenery(w, d);
  TrackGate& gate = build_gate(w, d);
  build_traffic_light(w, "TrafficLight", {d.light_side, 0, d.light_z}, Quat::euler(0, 180, 0), d.light_durations);
  build_car(w, d, std::move(catalogue));
  build_hud(w, gate);
}

}  // namespace

// Everything that can fail comes before register_scene, so an error leaves the scene list
// unchanged.
Status register_test_track(World& world, const std::string& data_dir) {
  const std::string file = data_dir + "/test_track.json";
  auto track = data::read_file<TrackData>(file, read_track);
  if (!track) return Error{track.error()};
  // The world's catalogue when the game has loaded it; the track loads its own when alone.
  std::shared_ptr<const VehicleCatalogue> shared = VehicleRegistry::of(world).catalogue;
  if (!shared) {
    auto cat = VehicleCatalogue::load(data_dir);
    if (!cat) return Error{cat.error()};
    shared = std::make_shared<const VehicleCatalogue>(std::move(*cat));
  }
  // Checked here so that a wrong index is reported at start-up and not when the scene loads. With
  // three vehicles, 0 to 2 pass.
  if (track->vehicle < 0 || static_cast<std::size_t>(track->vehicle) >= shared->vehicles.size())
    return Error{file + ": vehicle " + std::to_string(track->vehicle) + " is not in the catalogue"};
  // The builder owns a copy of the data and a share of the catalogue, so the scene can load
  // repeatedly without reading the file again. build takes the pointer by value, so its move
  // leaves the captured one intact.
  world.register_scene(kTestTrackScene, [d = *track, shared](World& w) { build(w, d, shared); });
  return {};
}

}  // namespace mw
