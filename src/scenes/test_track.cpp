#include "scenes/test_track.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/files.h"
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

Result<TrackData> parse(const std::string& text, const std::string& file) {
  TrackData d;
  try {
    auto j = nlohmann::json::parse(text);
    auto vec3 = [](const nlohmann::json& a) { return Vec3{a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()}; };
    d.road_length = j.at("road").at("length").get<float>();
    d.road_width = j.at("road").at("width").get<float>();
    d.ground = j.at("ground_size").get<float>();
    d.vehicle = j.at("vehicle").get<int>();
    d.spawn = vec3(j.at("spawn"));
    d.gate_z = j.at("gate").at("z").get<float>();
    d.gate_width = j.at("gate").at("width").get<float>();
    d.gate_height = j.at("gate").at("height").get<float>();
    d.light_z = j.at("traffic_light").at("z").get<float>();
    d.light_side = j.at("traffic_light").at("side").get<float>();
    d.light_durations = j.at("traffic_light").at("durations").get<std::vector<float>>();
    d.tree_count = j.at("trees").at("count").get<int>();
    d.tree_seed = j.at("trees").at("seed").get<unsigned>();
    d.tree_near = j.at("trees").at("near").get<float>();
    d.tree_far = j.at("trees").at("far").get<float>();
    for (auto& b : j.at("buildings")) {
      Vec3 c = vec3(b.at("color"));
      d.buildings.push_back({b.at("at").at(0).get<float>(), b.at("at").at(1).get<float>(), vec3(b.at("size")), {c.x, c.y, c.z, 1}});
    }
  } catch (const std::exception& e) {
    return Error{file + ": " + e.what()};
  }
  if (d.road_width <= 1 || d.road_length <= 10 || d.light_durations.size() != 3 || d.tree_count < 0)
    return Error{file + ": road needs width > 1 and length > 10, traffic_light 3 durations, trees count >= 0"};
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
  std::vector<MeshRenderer*> posts;
  Text* label = nullptr;
  int passes = 0;
  void on_trigger_enter(Collider& other) override {
    if (other.game_object().tag() != "Player") return;
    ++passes;
    for (auto* p : posts) p->material.emission = {0.1f, 0.9f, 0.3f, 1};
    if (label) label->text = "Gate passed";
    audio(world()).played().push_back("gate");
    if (auto* s = game_object().get_component<AudioSource>()) s->play_one_shot(clips::reward_chime());
  }
};

// The HUD speed label, the engine note, the horn and blinker clicks. (Which controls drive is
// the vehicle package's: the input mode follows the device in use.)
class TrackHud : public Component {
 public:
  Text* speed = nullptr;
  AudioSource* engine = nullptr;
  AudioSource* effects = nullptr;
  void update() override {
    VehicleController* car = VehicleRegistry::of(world()).active_player_vehicle();
    const InputState& in = input();
    if (!car) return;
    float kmh = car->speed_kmh();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d km/h", static_cast<int>(std::lround(kmh)));
    if (speed) speed->text = buf;
    if (engine) engine->pitch = car->engine_running() ? 0.8f + std::min(car->dashboard().rpm, 7000.0f) / 2500.0f : 0.0f;
    if (effects) {
      if (in.get_button_down("Horn")) effects->play_one_shot(clips::horn());
      if (in.get_button_up("Horn")) effects->stop();
    }
    if (auto* l = car->lights()) {
      if (in.get_button_down("LeftIndicator")) l->toggle_left_indicator(), effects && (effects->play_one_shot(clips::indicator_click()), true);
      if (in.get_button_down("RightIndicator")) l->toggle_right_indicator(), effects && (effects->play_one_shot(clips::indicator_click()), true);
      if (in.get_button_down("Lights")) l->toggle_headlights();
    }
  }
};

GameObject& ui(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto& o = w.create_object(name, &parent);
  auto& rt = o.add_component<RectTransform>();
  rt.anchor = anchor;
  rt.offset = offset;
  rt.size = size;
  return o;
}

void build(World& w, const TrackData& d, std::shared_ptr<const VehicleCatalogue> catalogue) {
  PhysicsWorld::install(w);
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

  // Ground and road, both solid for the wheels.
  auto& ground = solid(w, "Ground", {0, -0.5f, 0}, MeshShape::Box, {d.ground, 1, d.ground}, {0.93f, 0.95f, 0.98f, 1}, "snow");
  ground.add_component<BoxCollider>().size = {d.ground, 1, d.ground};
  auto& road = solid(w, "Road", {0, 0.01f, 0}, MeshShape::Box, {d.road_width, 0.02f, d.road_length}, {0.2f, 0.21f, 0.23f, 1}, "road");
  road.get_component<MeshRenderer>()->cast_shadows = false;
  for (float side : {-1.0f, 1.0f}) {
    auto& bank = solid(w, "SnowBank", {side * (d.road_width / 2 + 1.6f), 0.15f, 0}, MeshShape::Box, {1.6f, 0.3f, d.road_length},
                       {0.97f, 0.98f, 1, 1}, "snow");
    bank.get_component<MeshRenderer>()->cast_shadows = false;
  }

  // Pines in a deterministic scatter beside the road.
  unsigned seed = d.tree_seed;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < d.tree_count; ++i) {
    float side = rnd() < 0.5f ? -1.0f : 1.0f;
    float x = side * (d.tree_near + rnd() * (d.tree_far - d.tree_near));
    float z = (rnd() - 0.5f) * d.road_length;
    float h = 5 + rnd() * 6;
    auto& tree = w.create_object("Pine", nullptr);
    tree.set_local_position({x, 0, z});
    solid(w, "Trunk", {0, 0.8f, 0}, MeshShape::Cylinder, {0.5f, 1.6f, 0.5f}, {0.36f, 0.24f, 0.16f, 1}, "bark", &tree);
    solid(w, "Crown", {0, 1.2f + h * 0.35f, 0}, MeshShape::Cone, {h * 0.45f, h * 0.7f, h * 0.45f}, {0.1f, 0.3f, 0.17f, 1}, "", &tree);
    solid(w, "Snowcap", {0, 1.2f + h * 0.62f, 0}, MeshShape::Cone, {h * 0.24f, h * 0.2f, h * 0.24f}, {0.95f, 0.97f, 1, 1}, "snow", &tree);
  }
  for (auto& b : d.buildings) {
    auto& o = solid(w, "Building", {b.x, b.size.y / 2, b.z}, MeshShape::Box, b.size, b.color, "windows");
    o.add_component<BoxCollider>().size = b.size;
    solid(w, "Roof", {b.x, b.size.y + 0.25f, b.z}, MeshShape::Box, {b.size.x + 0.6f, 0.5f, b.size.z + 0.6f}, {0.95f, 0.96f, 0.99f, 1}, "snow");
  }

  // The gate: two glowing posts and a beam over a trigger volume across the road.
  auto& gate = w.create_object("Gate");
  gate.set_position({0, 0, d.gate_z});
  auto& tg = gate.add_component<TrackGate>();
  gate.add_component<AudioSource>();
  Color glow{0.1f, 0.8f, 1.0f, 1};
  for (float side : {-1.0f, 1.0f}) {
    auto& post = solid(w, "GatePost", {side * d.gate_width / 2, d.gate_height / 2, 0}, MeshShape::Box, {0.5f, d.gate_height, 0.5f},
                       {0.2f, 0.6f, 0.8f, 1}, "", &gate);
    tg.posts.push_back(post.get_component<MeshRenderer>());
  }
  auto& beam = solid(w, "GateBeam", {0, d.gate_height, 0}, MeshShape::Box, {d.gate_width + 0.5f, 0.5f, 0.5f}, {0.2f, 0.6f, 0.8f, 1}, "", &gate);
  tg.posts.push_back(beam.get_component<MeshRenderer>());
  for (auto* p : tg.posts) p->material.emission = glow;
  auto& veil = solid(w, "GateVeil", {0, d.gate_height / 2, 0}, MeshShape::Box, {d.gate_width, d.gate_height, 0.05f}, {0.3f, 0.8f, 1, 0.15f}, "", &gate);
  veil.get_component<MeshRenderer>()->material.transparent = true;
  veil.get_component<MeshRenderer>()->material.emission = {0.05f, 0.25f, 0.35f, 1};
  veil.get_component<MeshRenderer>()->cast_shadows = false;
  auto& trig = gate.add_component<BoxCollider>();
  trig.is_trigger = true;
  trig.size = {d.gate_width, d.gate_height, 1.5f};
  trig.center = {0, d.gate_height / 2, 0};

  build_traffic_light(w, "TrafficLight", {d.light_side, 0, d.light_z}, Quat::euler(0, 180, 0), d.light_durations);

  // The car.
  auto& reg = VehicleRegistry::of(w);
  reg.catalogue = catalogue;
  create_driving_camera(w);
  if (VehicleController* car = spawn_vehicle(w, d.vehicle, d.spawn, Quat{}, true, true, true)) {
    car->player_input = true;
    if (auto* l = car->lights()) l->set_low_beam(true);
  }

  // HUD.
  auto& canvas = w.create_object("HUD");
  canvas.add_component<Canvas>();
  auto& panel = ui(w, canvas, "SpeedPanel", {0, 0}, {190, 80}, {340, 110});
  panel.add_component<Image>().color = {0.05f, 0.07f, 0.1f, 0.6f};
  auto& speed = ui(w, panel, "Speed", {0.5f, 0.5f}, {}, {340, 110});
  auto& st = speed.add_component<Text>();
  st.text = "0 km/h";
  st.font_size = 64;
  auto& gl = ui(w, canvas, "GateLabel", {0.5f, 0}, {0, 70}, {700, 80});
  auto& gt = gl.add_component<Text>();
  gt.text = "Drive through the gate";
  gt.font_size = 48;
  gt.color = {1, 0.95f, 0.6f, 1};
  tg.label = &gt;
  auto& map = ui(w, canvas, "Minimap", {1, 0}, {-170, 170}, {280, 280}).add_component<Minimap>();
  if (auto* car = reg.active_player_vehicle()) map.set_target(&car->game_object());
  map.set_marker(&gate);
  build_dashboard(w, canvas);
  build_mobile_controls(w, canvas);

  auto& hud = canvas.add_component<TrackHud>();
  hud.speed = &st;
  auto& eng = canvas.add_component<AudioSource>();
  eng.clip = clips::engine_loop();
  eng.loop = true;
  eng.volume = 0.35f;
  eng.play_on_awake = true;
  hud.engine = &eng;
  auto& fx = w.create_object("Effects");
  hud.effects = &fx.add_component<AudioSource>();
}

}  // namespace

Status register_test_track(World& world, const std::string& data_dir) {
  const std::string file = data_dir + "/test_track.json";
  auto text = files::read_text(file);
  if (!text) return Error{"cannot read " + file + ": " + text.error()};
  auto data = parse(*text, file);
  if (!data) return Error{data.error()};
  auto cat = VehicleCatalogue::load(data_dir);
  if (!cat) return Error{cat.error()};
  if (data->vehicle < 0 || static_cast<std::size_t>(data->vehicle) >= cat->vehicles.size())
    return Error{file + ": vehicle " + std::to_string(data->vehicle) + " is not in the catalogue"};
  auto shared = std::make_shared<const VehicleCatalogue>(std::move(*cat));
  world.register_scene(kTestTrackScene, [d = *data, shared](World& w) { build(w, d, shared); });
  return {};
}

}  // namespace mw
