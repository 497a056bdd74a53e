#include "platform/vehicle/vehicle.h"

#include "flat_ground.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"

namespace mw {
namespace {

const VehicleCatalogue& catalogue() {
  static VehicleCatalogue c = [] {
    auto r = VehicleCatalogue::load(MARROWIND_SOURCE_DIR "/data");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r.value()) : VehicleCatalogue{};
  }();
  return c;
}

// A flat ground, one car of the catalogue and a 0.02 s frame (one physics step each).
struct Drive {
  World world;
  VehicleController* car = nullptr;
  HeadlessRunner run{world, Time::kFixedDeltaTime};
  explicit Drive(int index = 1) {
    log::set_stderr(false);
    install_flat_ground(world, 5000);
    VehicleRegistry::of(world).catalogue = std::make_shared<VehicleCatalogue>(catalogue());
    car = spawn_vehicle(world, index, {0, 0, 0}, Quat::identity(), true, true, true);
    car->player_input = false;  // the test drives
  }
  void seconds(float s, float throttle, float steer = 0, float brake = 0) {
    for (int i = 0; i < static_cast<int>(s / Time::kFixedDeltaTime + 0.5f); ++i) {
      car->throttle_input = throttle;
      car->steer_input = steer;
      car->brake_input = brake;
      run.frame();
    }
  }
  Vec3 pos() const { return car->game_object().position(); }
};

TEST(VehicleCatalogue, DataLoadsAndBadFieldsAreNamed) {
  ASSERT_GE(catalogue().vehicles.size(), 3u);
  ASSERT_GE(catalogue().wheels.size(), 2u);
  auto bad = VehicleCatalogue::parse(R"({"vehicles":[{"name":"X","mass":1000,"engine_force":1,"top_speed_kmh":100,
      "brake_force":1,"drive":"4WD","wheels":[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]}]})",
                                     R"({"wheels":[{"name":"W","radius":0.3,"width":0.2}]})");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "vehicles.json: vehicles[0].drive: expected \"AWD\", \"FWD\" or \"RWD\", got \"4WD\"");
}

// A rim sits on its tyre's outer wall, inside the tyre's circle, and a whole car (body, lamps,
// four rims) stays within what the software rasteriser draws for every car on the road.
TEST(VehicleBody, RimsSitOnTheOuterWallAndCarsStayLowPoly) {
  for (bool left : {true, false}) {
    MeshData rim = build_rim_mesh(0.35f, 0.22f, left);
    ASSERT_FALSE(rim.indices.empty());
    for (Vec3 v : rim.vertices) {
      EXPECT_GE(v.x * (left ? -1.0f : 1.0f), 0.11f - 1e-4f) << "on the outer wall";
      EXPECT_LE(std::hypot(v.y, v.z), 0.35f) << "inside the tyre";
    }
  }
  for (const VehicleTemplate& t : catalogue().vehicles) {
    BodyMeshes m = build_body_meshes(t);
    std::size_t triangles = (m.paint.indices.size() + m.glass.indices.size() + m.trim.indices.size() + m.plates.indices.size()) / 3;
    const LampLayout lamps = lamp_layout(t);
    for (LampKind k : {LampKind::Head, LampKind::Tail, LampKind::FrontIndicator, LampKind::RearIndicator})
      triangles += 2 * build_lamp_lens(lamps, k, true).indices.size() / 3;
    triangles += 4 * build_rim_mesh(t.wheel_radius, t.wheel_width, true).indices.size() / 3;
    EXPECT_LT(triangles, 1500u) << t.name;
  }
}

// Every shape's body fills its collider box (the bumpers and mirrors a hand's width beyond),
// has windows, and every triangle faces out of the car, so the flat shading lights it.
TEST(VehicleBody, EachShapeFillsItsBoxWithWindowsAndOutwardFaces) {
  for (const VehicleTemplate& t : catalogue().vehicles) {
    BodyMeshes m = build_body_meshes(t);
    ASSERT_FALSE(m.paint.indices.empty()) << t.name;
    EXPECT_FALSE(m.glass.indices.empty()) << t.name;
    EXPECT_FALSE(m.trim.indices.empty()) << t.name;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const BodyPart* part : {&m.paint, &m.glass, &m.trim, &m.plates}) {
      ASSERT_EQ(part->indices.size() % 3, 0u);
      for (std::size_t i = 0; i < part->indices.size(); i += 3) {
        Vec3 a = part->vertices[part->indices[i]], b = part->vertices[part->indices[i + 1]], c = part->vertices[part->indices[i + 2]];
        Vec3 n = Vec3::cross(b - a, c - a);
        ASSERT_GT(n.length(), 0) << t.name << ": a degenerate triangle has no normal";
        for (Vec3 v : {a, b, c}) {
          lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
          hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
      }
    }
    // The side panels and windows face away from the centre line (a pickup's bed walls are
    // boxes, faced by construction).
    for (const BodyPart* part : {&m.paint, &m.glass}) {
      if (part == &m.paint && t.shape == BodyShape::Pickup) continue;
      for (std::size_t i = 0; i < part->indices.size(); i += 3) {
        Vec3 a = part->vertices[part->indices[i]], b = part->vertices[part->indices[i + 1]], c = part->vertices[part->indices[i + 2]];
        Vec3 mid = (a + b + c) * (1.0f / 3), n = Vec3::cross(b - a, c - a);
        if (std::abs(mid.x) < t.body_size.x * 0.3f || std::abs(n.x) < 0.3f * n.length()) continue;
        EXPECT_GT(n.x * mid.x, 0) << t.name << " side face at z " << mid.z;
      }
    }
    const Vec3 half = t.body_size * 0.5f, margin{0.2f, 0.02f, 0.1f};
    EXPECT_LT(hi.x, t.body_center.x + half.x + margin.x) << t.name;
    EXPECT_GT(lo.x, t.body_center.x - half.x - margin.x) << t.name;
    EXPECT_NEAR(hi.y, t.body_center.y + half.y, margin.y) << t.name << ": the roof at the box's top";
    EXPECT_GT(lo.y, t.body_center.y - half.y - margin.y) << t.name;
    EXPECT_NEAR(hi.z, t.body_center.z + half.z, margin.z) << t.name;
    EXPECT_NEAR(lo.z, t.body_center.z - half.z, margin.z) << t.name;
  }
  VehicleTemplate plain = catalogue().vehicles[0];
  plain.shape = BodyShape::Box;
  EXPECT_TRUE(build_body_meshes(plain).paint.indices.empty()) << "a box body is drawn as boxes";
  BodyShape s{};
  EXPECT_FALSE(body_shape_from_name("limousine", s));
}

// Does the point's (x, y) fall on a triangle of `m` whose corners all pass `depth` (their z)?
template <typename Depth>
bool over(const MeshData& m, Vec3 p, Depth depth) {
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    if (!depth(a.z) || !depth(b.z) || !depth(c.z)) continue;
    auto edge = [&](Vec3 u, Vec3 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
    if ((e0 >= -1e-5f && e1 >= -1e-5f && e2 >= -1e-5f) || (e0 <= 1e-5f && e1 <= 1e-5f && e2 <= 1e-5f)) return true;
  }
  return false;
}

// Every lamp's lens stands out of the body's nose or tail face over painted metal (not in the
// air past a chamfer), nothing of the body or its bumpers in front of it, on its own side and
// clear of its neighbour's housing.
TEST(VehicleBody, LampsSitOnTheEndFacesClearOfEachOther) {
  struct Pair {
    LampKind lamp, neighbour;
    float face_sign;  // +1 the nose, -1 the tail
  };
  const Pair pairs[] = {{LampKind::Head, LampKind::FrontIndicator, 1}, {LampKind::Tail, LampKind::RearIndicator, -1}};
  constexpr float kHousing = 0.02f;
  for (const VehicleTemplate& t : catalogue().vehicles) {
    const BodyMeshes body = build_body_meshes(t);
    const LampLayout l = lamp_layout(t);
    for (const Pair& pr : pairs) {
      const float face = t.body_center.z + pr.face_sign * t.body_size.z / 2;
      std::array<float, 2> span[2];  // x from .. to: the lamp's (with its housing), its neighbour's
      for (int which = 0; which < 2; ++which) {
        const LampKind k = which == 0 ? pr.lamp : pr.neighbour;
        const MeshData lens = build_lamp_lens(l, k, true);
        ASSERT_FALSE(lens.indices.empty());
        const float grow = which == 0 ? kHousing : 0;
        span[which] = {1e9f, -1e9f};
        float out = 0;
        bool on_face = true, hidden = false;
        for (Vec3 v : lens.vertices) {
          const Vec3 at = v + l.of(k).at;
          const float ahead = (at.z - face) * pr.face_sign;
          out = std::max(out, ahead);
          EXPECT_GE(ahead, -1e-4f) << t.name << ": buried in the body";
          EXPECT_LT(at.x, -grow) << t.name << ": the left lamp stays left of the centre line";
          on_face = on_face && over(body.paint, at, [&](float z) { return std::abs(z - face) < 0.005f; });
          for (const BodyPart* part : {&body.paint, &body.trim})  // over the lens's front
            hidden = hidden || (ahead > 0.005f && over(*part, at, [&](float z) { return (z - face) * pr.face_sign > ahead + 0.002f; }));
          span[which] = {std::min(span[which][0], at.x - grow), std::max(span[which][1], at.x + grow)};
        }
        EXPECT_TRUE(on_face) << t.name << ": lamp " << static_cast<int>(k) << " hangs off the face";
        EXPECT_FALSE(hidden) << t.name << ": lamp " << static_cast<int>(k) << " is behind the bumper";
        EXPECT_GT(out, 0.005f) << t.name << ": the lens stands out of the face";
      }
      EXPECT_TRUE(span[0][1] < span[1][0] || span[1][1] < span[0][0]) << t.name << ": a lamp overlaps its indicator";
    }
  }
}

// Seals and pillars belong to windows: nothing dark is laid over the blank upper side of a body
// (a van's load space) away from its side glass.
TEST(VehicleBody, WindowSealsStayOnTheWindows) {
  for (const VehicleTemplate& t : catalogue().vehicles) {
    const BodyMeshes m = build_body_meshes(t);
    float glass_lo = 1e9f, glass_hi = -1e9f;
    for (std::size_t i = 0; i < m.glass.indices.size(); i += 3) {
      Vec3 a = m.glass.vertices[m.glass.indices[i]], b = m.glass.vertices[m.glass.indices[i + 1]], c = m.glass.vertices[m.glass.indices[i + 2]];
      Vec3 n = Vec3::cross(b - a, c - a);
      if (std::abs(n.x) < 0.5f * n.length()) continue;  // the side windows only
      glass_lo = std::min({glass_lo, a.z, b.z, c.z});
      glass_hi = std::max({glass_hi, a.z, b.z, c.z});
    }
    ASSERT_LT(glass_lo, glass_hi) << t.name << " has side windows";
    for (std::size_t i = 0; i < m.trim.indices.size(); i += 3) {
      Vec3 mid = (m.trim.vertices[m.trim.indices[i]] + m.trim.vertices[m.trim.indices[i + 1]] + m.trim.vertices[m.trim.indices[i + 2]]) * (1.0f / 3);
      Vec3 n = Vec3::cross(m.trim.vertices[m.trim.indices[i + 1]] - m.trim.vertices[m.trim.indices[i]],
                           m.trim.vertices[m.trim.indices[i + 2]] - m.trim.vertices[m.trim.indices[i]]);
      if (std::abs(n.x) < 0.5f * n.length()) continue;  // facing the side
      if (mid.y < t.body_center.y + t.body_size.y * 0.15f || std::abs(mid.x) < t.body_size.x * 0.3f) continue;
      EXPECT_TRUE(mid.z > glass_lo - 0.05f && mid.z < glass_hi + 0.05f) << t.name << ": trim on a blank side at z " << mid.z;
    }
  }
}

TEST(VehicleSpawn, PlayerVehicleIsRegisteredWithTaggedColliderTwoLevelsDown) {
  Drive d;
  auto& reg = VehicleRegistry::of(d.world);
  EXPECT_EQ(reg.active_player_vehicle(), d.car);
  EXPECT_TRUE(d.car->engine_running());
  auto* body = d.car->game_object().find_descendant("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->tag(), "Player");
  EXPECT_EQ(body->parent()->parent(), &d.car->game_object());
  EXPECT_NE(d.car->body_mesh(), nullptr);
  // A garage display vehicle: no switch set.
  auto& display = spawn_vehicle(d.world, catalogue().vehicles[0], {10, 0, 0}, Quat::identity(), false, false, false);
  EXPECT_EQ(reg.active_player_vehicle(), d.car);
  EXPECT_FALSE(display.engine_running());
  EXPECT_EQ(display.game_object().find_descendant("Body")->tag(), "Untagged");
}

// The garage's display vehicles: spawned with no switch set, a car stands where it was put,
// on its wheels, with nothing under it or on a stage, and shows tuning changes at once.
TEST(VehicleSpawn, DisplayVehicleStandsStillOnItsStage) {
  World world;
  PhysicsWorld::install(world);
  const VehicleTemplate& t = catalogue().vehicles[0];
  const Vec3 stage{3, 2, 7};
  auto& car = spawn_vehicle(world, t, stage, Quat::euler(0, 30, 0), false, false, false);
  EXPECT_TRUE(car.on_stage());
  HeadlessRunner run(world, Time::kFixedDeltaTime);
  auto lowest_wheel = [&](int from, int to) {
    float y = 1e9f;
    for (int i = from; i < to; ++i) {
      auto* w = car.wheels()[static_cast<std::size_t>(i)];
      y = std::min(y, w->game_object().position().y - w->radius);
    }
    return y;
  };
  run.frames(5);
  const Vec3 at = car.game_object().position();
  const Vec3 facing = car.game_object().forward();
  run.frames(250);  // 5 s: no fall, no drift, no turn
  EXPECT_EQ(car.game_object().position(), at);
  EXPECT_EQ(car.game_object().forward(), facing);
  EXPECT_NEAR(at.x, stage.x, 1e-4f);
  EXPECT_NEAR(at.z, stage.z, 1e-4f);
  EXPECT_NEAR(lowest_wheel(0, 4), stage.y, 0.005f) << "stands on its wheels on the stage";
  // As high as the same car that settled on the road by itself.
  {
    Drive d(0);
    d.seconds(3, 0);
    EXPECT_NEAR(at.y - stage.y, d.pos().y, 0.03f);
  }
  // The shops still switch the engine and the lights.
  car.kill_or_start_engine();
  EXPECT_TRUE(car.engine_running());
  car.lights()->set_low_beam(true);
  run.frame();
  EXPECT_TRUE(car.lights()->low_beam());
  EXPECT_EQ(car.game_object().position(), at);
  // A longer front suspension lifts the nose at once; every wheel stays on the stage.
  car.set_front_suspension(0.35f);
  EXPECT_GT(car.game_object().forward().y, 0.02f);
  EXPECT_NEAR(lowest_wheel(0, 2), stage.y, 0.005f);
  EXPECT_NEAR(lowest_wheel(2, 4), stage.y, 0.005f);
  car.set_front_suspension(t.front_suspension);
  EXPECT_NEAR(car.game_object().forward().y, facing.y, 1e-4f);
  EXPECT_NEAR(car.game_object().position().y, at.y, 1e-4f);
  // Bigger wheels stand it higher.
  WheelModel big = catalogue().wheels.back();
  big.radius = t.wheel_radius + 0.05f;
  car.change_wheels(big, true);
  EXPECT_GT(car.game_object().position().y, at.y + 0.01f);
  EXPECT_NEAR(lowest_wheel(0, 4), stage.y, 0.005f);
}

TEST(VehicleDrive, AcceleratesTopsOutAtMaxSpeedAndBrakesToAStop) {
  Drive d;
  d.car->set_max_speed(60);
  d.seconds(2, 1);
  float early = d.car->speed_kmh();
  EXPECT_GT(early, 15);
  float peak = 0;
  for (int i = 0; i < 10; ++i) {
    d.seconds(1, 1);
    peak = std::max(peak, d.car->speed_kmh());
  }
  // It settles just under the limit (the force fades over the last few km/h), never over it.
  EXPECT_NEAR(d.car->speed_kmh(), 59.75f, 0.25f) << "in km/h";
  EXPECT_LT(peak, 60.05f);
  d.seconds(5, 0, 0, 1);
  EXPECT_LT(d.car->speed_kmh(), 0.5f);
  float z = d.pos().z;
  d.seconds(1, 0, 0, 1);
  EXPECT_NEAR(d.pos().z, z, 0.05f) << "stays stopped";
}

// Maximum speed is the record's km/h: the designer speed and each shop step (5 to 8 km/h) are
// the speeds the car holds.
TEST(VehicleDrive, MaximumSpeedStepsInKmh) {
  for (float kmh : {130.0f, 135.0f, 143.0f}) {
    Drive d(0);
    d.car->set_max_speed(kmh);
    d.seconds(40, 1);
    EXPECT_LT(d.car->speed_kmh(), kmh) << kmh;
    EXPECT_GT(d.car->speed_kmh(), kmh - 1) << kmh;
  }
}

TEST(VehicleDrive, WithoutALimitSetTheCatalogueTopSpeedHolds) {
  Drive d(1);
  const float top = catalogue().vehicles[1].top_speed_kmh;
  ASSERT_LT(top, 200.0f) << "pick a vehicle the test can bring to its top speed";
  d.seconds(45, 1);
  EXPECT_GT(d.car->speed_kmh(), top - 1.0f);
  EXPECT_LT(d.car->speed_kmh(), top + 0.5f);
}

// Brake units are the record's: the designer value brakes as the template, every upgrade step
// (3 to 6 units) shortens the stop, and no amount of brake makes it longer (the wheels never lock).
TEST(VehicleDrive, BrakeUnitsOnTheRecordScale) {
  const VehicleTemplate& t = catalogue().vehicles[0];
  auto stop_from_top_speed = [&](float units) {
    Drive d(0);
    d.car->set_max_speed(100);
    d.seconds(12, 1);
    EXPECT_NEAR(d.car->speed_kmh(), 100, 1.5f);
    float z0 = d.pos().z;
    d.car->set_max_brake(units);
    d.seconds(6, 0, 0, 1);
    EXPECT_LT(d.car->speed_kmh(), 0.5f) << units;
    return d.pos().z - z0;
  };
  {
    Drive d(0);
    EXPECT_FLOAT_EQ(d.car->max_brake(), t.brake_rating) << "spawned at the template's own rating";
    EXPECT_FLOAT_EQ(d.car->max_brake_force(), t.brake_force);
    d.car->set_max_brake(t.brake_rating + 10);
    EXPECT_FLOAT_EQ(d.car->max_brake_force(), t.brake_force * 1.15f);
    d.car->set_max_brake(0);
    EXPECT_FLOAT_EQ(d.car->max_brake_force(), t.brake_force * 0.25f) << "a broken record still brakes";
    d.car->set_max_brake(std::nanf(""));
    EXPECT_FLOAT_EQ(d.car->max_brake(), 0) << "not a number: refused";
  }
  float stock = stop_from_top_speed(t.brake_rating);
  // 100 km/h at the template's 10 m/s² or so is some 40 m; the steps as the shop sells them.
  EXPECT_GT(stock, 30);
  EXPECT_LT(stock, 50);
  float last = stock, bought = 0;
  for (float step : {3.0f, 5.0f, 6.0f, 4.0f, 5.0f, 5.0f, 5.0f}) {  // the seven steps of its shop
    bought += step;
    float now = stop_from_top_speed(t.brake_rating + bought);
    EXPECT_LT(now, last * (1 - step * 0.008f)) << "a step of " << step << " units is felt";
    last = now;
  }
  EXPECT_LE(stop_from_top_speed(t.brake_rating + 5000), last) << "more brake never stops later";
}

// The engine torque of the record scales the template's pull: a shop step of 12 N·m gets to
// speed sooner, and all nine steps much sooner.
TEST(VehicleDrive, EngineTorqueScalesTheEngineForce) {
  const VehicleTemplate& t = catalogue().vehicles[0];
  auto time_to_80 = [&](float nm) {
    Drive d(0);
    if (nm > 0) d.car->set_engine_torque(nm);
    EXPECT_FLOAT_EQ(d.car->engine_force(), t.engine_force * (nm > 0 ? nm / t.engine_torque_nm : 1.0f));
    for (int step = 1; step <= 1000; ++step) {
      d.seconds(Time::kFixedDeltaTime, 1);
      if (d.car->speed_kmh() >= 80) return static_cast<float>(step) * Time::kFixedDeltaTime;
    }
    return 1e9f;
  };
  float stock = time_to_80(0);
  EXPECT_FLOAT_EQ(stock, time_to_80(t.engine_torque_nm)) << "the template's own torque drives as the template";
  float one_step = time_to_80(t.engine_torque_nm + 12);
  float all_steps = time_to_80(t.engine_torque_nm + 120);
  EXPECT_LT(one_step, stock - 0.1f);
  EXPECT_LT(all_steps, stock * 0.8f);
}

// The catalogue's ratings are the record's designer numbers of the same vehicle, so a new
// record brakes and pulls exactly as the template.
TEST(VehicleCatalogue, RatingsMatchThePlayersDesignerData) {
  auto text = files::read_text(MARROWIND_SOURCE_DIR "/data/player.json");
  ASSERT_TRUE(text.ok());
  auto player = nlohmann::json::parse(*text);
  const auto& cars = player.at("CarsList");
  ASSERT_EQ(cars.size(), catalogue().vehicles.size());
  ASSERT_EQ(cars.size(), 6u) << "six vehicles";
  EXPECT_EQ(catalogue().vehicles[0].name, "Pickup") << "the free roam drives the first vehicle, a pickup";
  const char* drives[] = {"AWD", "FWD", "RWD"};
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const VehicleTemplate& t = catalogue().vehicles[i];
    EXPECT_EQ(t.name, cars[i].at("name").get<std::string>()) << "one index addresses both: " << i;
    EXPECT_EQ(drives[static_cast<int>(t.drive)], cars[i].at("driveType").get<std::string>()) << i;
    EXPECT_FLOAT_EQ(t.mass, cars[i].at("weightInKg").get<float>()) << i;
    EXPECT_FLOAT_EQ(t.top_speed_kmh, cars[i].at("speed").get<float>()) << i;
    EXPECT_NE(t.shape, BodyShape::Box) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(t.shape, catalogue().vehicles[j].shape) << "a silhouette of its own: " << i;
    EXPECT_FLOAT_EQ(catalogue().vehicles[i].brake_rating, cars[i].at("brake").get<float>()) << i;
    EXPECT_FLOAT_EQ(catalogue().vehicles[i].engine_torque_nm, cars[i].at("engineTorqueInNm").get<float>()) << i;
  }
}

// A road car's grip: a held full lock at town and road speeds corners at the tyres' limit,
// in a band around the template's grip (0.7 to 1 g), never the 1.5 g of a racing slick; the
// lock falls with speed, so the same full lock at 80 km/h is a far smaller angle.
TEST(VehicleDrive, FullLockCornersAtARoadCarsLimit) {
  for (int index = 0; index < static_cast<int>(catalogue().vehicles.size()); ++index)
    for (float kmh : {50.0f, 80.0f}) {
      Drive d(index);
      d.car->set_max_speed(kmh);
      d.seconds(15, 1, 1);
      Rigidbody* rb = d.car->rigidbody();
      const float g = rb->velocity().length() * std::abs(rb->angular_velocity().y) / 9.81f;
      const float grip = catalogue().vehicles[static_cast<std::size_t>(index)].tyre_grip;
      EXPECT_GT(g, 0.9f * grip) << index << " at " << kmh;
      EXPECT_LT(g, 1.05f * grip) << index << " at " << kmh;
      EXPECT_LT(g, 1.0f) << index << " at " << kmh;
      EXPECT_GT(d.car->speed_kmh(), kmh * 0.8f) << "kept most of its speed round the bend";
    }
  Drive probe(1);
  const VehicleController& car = *probe.car;
  EXPECT_FLOAT_EQ(car.steer_lock(0), catalogue().vehicles[1].max_steer_angle);
  EXPECT_LT(car.steer_lock(50), 9);
  EXPECT_LT(car.steer_lock(80), 5);
}

// Snow gives the tyres a little over half the road's grip: the same held lock at 50 km/h
// slides wide at about that share of the road's cornering, and the brakes stop later.
TEST(VehicleDrive, SnowHoldsLessThanTheRoad) {
  const VehicleTemplate& t = catalogue().vehicles[1];
  ASSERT_LT(t.surface_grip[1], 0.8f) << "slot 1 is snow";
  auto corner_g = [](int material) {
    Drive d(1);
    d.world.find("Ground")->get_component<MeshCollider>()->ground_material = material;
    d.car->set_max_speed(50);
    d.seconds(15, 1, 1);
    Rigidbody* rb = d.car->rigidbody();
    return rb->velocity().length() * std::abs(rb->angular_velocity().y) / 9.81f;
  };
  const float road = corner_g(0), snow = corner_g(1);
  EXPECT_NEAR(road, t.tyre_grip, 0.1f * t.tyre_grip);
  EXPECT_NEAR(snow / road, t.surface_grip[1], 0.1f);
  // And a stop from 50 km/h takes about twice the road's distance.
  auto stop = [](int material) {
    Drive d(1);
    d.world.find("Ground")->get_component<MeshCollider>()->ground_material = material;
    d.car->set_max_speed(50);
    d.seconds(10, 1);
    const float z0 = d.pos().z;
    d.seconds(8, 0, 0, 1);
    EXPECT_LT(d.car->speed_kmh(), 0.5f) << material;
    return d.pos().z - z0;
  };
  const float on_road = stop(0), on_snow = stop(1);
  EXPECT_GT(on_snow, 1.6f * on_road);
  EXPECT_LT(on_snow, 2.6f * on_road);
}

TEST(VehicleDrive, TurnsTheWaySteeredAndReverses) {
  Drive right, left, back;
  right.seconds(4, 0.6f, 1);
  left.seconds(4, 0.6f, -1);
  float yr = right.car->game_object().euler_angles().y, yl = left.car->game_object().euler_angles().y;
  EXPECT_GT(yr, 20);
  EXPECT_LT(yr, 180);
  EXPECT_GT(yl, 180);
  EXPECT_GT(right.pos().x, 1);
  EXPECT_LT(left.pos().x, -1);
  back.seconds(3, -1);
  EXPECT_LT(back.pos().z, -1);
  EXPECT_LT(back.car->forward_speed_kmh(), -3);
}

// Lifting off, a car in gear slows as a road car does (engine braking, rolling and air
// resistance) and comes to rest, where it stays without any input: every body of the catalogue.
TEST(VehicleDrive, OffThePedalsTheCarSlowsInGearAndThenStandsStill) {
  for (int index = 0; index < static_cast<int>(catalogue().vehicles.size()); ++index) {
    SCOPED_TRACE(catalogue().vehicles[static_cast<std::size_t>(index)].name);
    Drive d(index);
    d.car->set_max_speed(42);
    d.seconds(12, 1);
    ASSERT_GT(d.car->speed_kmh(), 41);
    d.seconds(0.3f, 0);  // the drive fades out
    const float before = d.car->forward_speed_kmh();
    d.seconds(1, 0);
    const float decel = (before - d.car->forward_speed_kmh()) / 3.6f;
    EXPECT_GT(decel, 0.5f) << "m/s^2 at about 40 km/h";
    EXPECT_LT(decel, 1.0f) << "m/s^2 at about 40 km/h";
    EXPECT_EQ(d.car->gear(), Gear::Drive);
    d.seconds(20, 0);
    EXPECT_LT(d.car->speed_kmh(), 0.1f) << "coasted to rest";
    const Vec3 rest = d.pos();
    d.seconds(15, 0);
    EXPECT_LT(Vec3::distance(d.pos(), rest), 0.01f) << "no creep at rest";
  }
  // With the engine off nothing brakes but the road and the air: it rolls on much further.
  Drive off;
  off.car->set_max_speed(42);
  off.seconds(12, 1);
  off.car->kill_engine();
  EXPECT_EQ(off.car->gear(), Gear::Neutral);
  const float before = off.car->forward_speed_kmh();
  off.seconds(1, 0);
  EXPECT_LT((before - off.car->forward_speed_kmh()) / 3.6f, 0.3f);
}

// The keys' brake pedal (a negative throttle) stops the car and holds it; reverse takes a new
// press at a standstill, and the throttle at a standstill leaves it again.
TEST(VehicleDrive, TheBrakePedalHoldsAndOnlyANewPressAtRestReverses) {
  Drive d;
  d.car->set_max_speed(40);
  d.seconds(8, 1);
  d.seconds(6, -1);
  EXPECT_LT(d.car->speed_kmh(), 0.2f);
  const Vec3 held = d.pos();
  d.seconds(4, -1);
  EXPECT_LT(Vec3::distance(d.pos(), held), 0.02f) << "the press that stopped it holds it";
  EXPECT_EQ(d.car->gear(), Gear::Drive);
  d.seconds(1, 0);
  EXPECT_LT(Vec3::distance(d.pos(), held), 0.02f) << "let go, it stays";
  d.seconds(3, -1);
  EXPECT_EQ(d.car->gear(), Gear::Reverse);
  EXPECT_LT(d.car->forward_speed_kmh(), -5) << "pressed again at rest, it reverses";
  EXPECT_TRUE(d.car->dashboard().reverse);
  d.seconds(3, 1);
  EXPECT_EQ(d.car->gear(), Gear::Drive);
  EXPECT_GT(d.car->forward_speed_kmh(), 3) << "the throttle brakes, then drives forwards";
  // The Gear button's reverse: the throttle drives backwards and the pedal brakes.
  d.seconds(4, -1);
  d.car->reverse_gear = true;
  EXPECT_EQ(d.car->dashboard().gear, Gear::Reverse);
  d.seconds(3, 1);
  EXPECT_LT(d.car->forward_speed_kmh(), -5);
  d.seconds(4, -1);
  EXPECT_LT(d.car->speed_kmh(), 0.2f);
}

TEST(VehicleDrive, NoDriveWithEngineOffOrWhenNotControllable) {
  Drive d;
  d.car->kill_or_start_engine();
  EXPECT_FALSE(d.car->engine_running());
  EXPECT_FALSE(d.car->ignition);
  d.seconds(2, 1);
  EXPECT_LT(d.car->speed_kmh(), 0.5f);
  d.car->kill_or_start_engine();
  d.car->controllable = false;
  d.seconds(2, 1);
  EXPECT_LT(d.car->speed_kmh(), 0.5f);
}

TEST(VehicleDrive, SameInputsGiveTheSameTrajectory) {
  auto trajectory = [] {
    Drive d(2);
    std::vector<float> out;
    for (int i = 0; i < 40; ++i) {
      d.seconds(0.2f, 1, i < 20 ? 0.4f : -0.7f, i > 35 ? 1.0f : 0.0f);
      out.push_back(d.pos().x);
      out.push_back(d.pos().z);
      out.push_back(d.car->game_object().euler_angles().y);
    }
    return out;
  };
  auto a = trajectory();
  auto b = trajectory();
  EXPECT_EQ(a, b);
}

TEST(VehicleTuning, WheelsCamberSuspensionAndColours) {
  Drive d;
  const WheelModel& big = catalogue().wheels.back();
  d.car->change_wheels(big, false);
  EXPECT_EQ(d.car->front_left_wheel()->model, big.name);
  EXPECT_FLOAT_EQ(d.car->front_left_wheel()->radius, catalogue().vehicles[1].wheel_radius) << "radius kept without apply-radius";
  d.car->change_wheels(big, true);
  // Sized to this vehicle: the first model fits its own wheels, the others in proportion.
  const VehicleTemplate& t = catalogue().vehicles[1];
  for (auto* w : d.car->wheels()) EXPECT_FLOAT_EQ(w->radius, big.radius * t.wheel_radius / catalogue().wheels.front().radius);
  for (std::size_t v = 0; v < catalogue().vehicles.size(); ++v) {
    Drive other(static_cast<int>(v));
    other.car->change_wheels(catalogue().wheels.front(), true);
    EXPECT_FLOAT_EQ(other.car->front_left_wheel()->radius, catalogue().vehicles[v].wheel_radius) << v;
    EXPECT_FLOAT_EQ(other.car->front_left_wheel()->width, catalogue().vehicles[v].wheel_width) << v;
  }
  d.car->set_front_camber(-3);
  d.car->set_rear_camber(2);
  d.car->set_front_suspension(0.3f);
  d.car->set_rear_suspension(0.1f);
  EXPECT_FLOAT_EQ(d.car->front_left_wheel()->camber_angle, -3);
  EXPECT_FLOAT_EQ(d.car->rear_left_wheel()->camber_angle, 2);
  EXPECT_FLOAT_EQ(d.car->front_left_wheel()->suspension_distance(), 0.3f);
  EXPECT_FLOAT_EQ(d.car->rear_left_wheel()->suspension_distance(), 0.1f);
  // The bigger wheels lift the car once it settles.
  Drive stock;
  stock.seconds(2, 0);
  Drive lifted;
  lifted.car->change_wheels(big, true);
  lifted.seconds(2, 0);
  EXPECT_GT(lifted.pos().y, stock.pos().y + 0.02f);
  d.car->set_headlight_color(Color::red());
  d.car->set_smoke_color(0, Color::green());
  EXPECT_EQ(d.car->lights()->headlight_color(), Color::red());
  EXPECT_EQ(d.car->smoke()->color(0), Color::green());
}

// Slipping tyres smoke by themselves; switched on, the smoke also pours from a standing car's
// driven wheels (the smoke shop's preview), in the slot's colour, through the car's particle
// system that the renderer draws.
TEST(VehicleEffects, TyreSmokeFromSlipAndSwitchedOnForAStandingCar) {
  Drive d;
  d.car->smoke()->set_color(0, Color::green());
  d.seconds(5, 1);
  EXPECT_TRUE(d.car->smoke()->particles().empty()) << "straight-line driving does not slip";
  d.car->handbrake_input = 1;
  d.seconds(0.5f, 0, 1);
  ASSERT_FALSE(d.car->smoke()->particles().empty()) << "a handbrake turn smokes";
  EXPECT_EQ(d.car->smoke()->particles().front().color.g, 1.0f);
  EXPECT_EQ(&d.car->smoke()->particles(), &d.car->game_object().get_component<ParticleSystem>()->particles());
  d.seconds(5, 0, 0, 1);
  EXPECT_TRUE(d.car->smoke()->particles().empty()) << "puffs fade away";

  // A display car on its stage, as the smoke shop shows it.
  ASSERT_EQ(catalogue().vehicles[2].drive, DriveLayout::RWD);
  auto& shown = spawn_vehicle(d.world, catalogue().vehicles[2], {20, 0, 0}, Quat::identity(), false, false, false);
  shown.set_smoke_color(0, Color::red());
  d.seconds(1, 0);
  EXPECT_TRUE(shown.smoke()->particles().empty());
  shown.smoke()->set_particles_enabled(true);
  d.seconds(1, 0);
  const auto& puffs = shown.smoke()->particles();
  ASSERT_GT(puffs.size(), 20u);
  for (const auto& p : puffs) {
    EXPECT_EQ(p.color.r, 1.0f);
    EXPECT_LT(p.position.z, 0.5f) << "from the rear-driven wheels";
    EXPECT_LT(p.position.y, 2.5f);
  }
  shown.smoke()->set_particles_enabled(false);
  d.seconds(2, 0);
  EXPECT_TRUE(shown.smoke()->particles().empty());
}

TEST(VehicleEffects, LightsAndDashboardButtons) {
  Drive d;
  auto& canvas = d.world.create_object("Canvas");
  canvas.add_component<Canvas>();
  build_dashboard(d.world, canvas);
  auto click = [&](const char* name) { ASSERT_TRUE(d.world.find(name)->get_component<Button>()->click()); };
  VehicleLights& l = *d.car->lights();
  click("HeadlightsButton");
  EXPECT_TRUE(l.low_beam());
  click("HeadlightsButton");
  EXPECT_TRUE(l.high_beam());
  click("LeftIndicatorButton");
  EXPECT_EQ(l.indicator(), IndicatorState::Left);
  click("HazardButton");
  EXPECT_EQ(l.indicator(), IndicatorState::Hazard);
  d.run.frames(10);  // 0.2 s: the first half of a blink
  EXPECT_TRUE(l.left_lamp_lit() && l.right_lamp_lit());
  d.run.frames(20);
  EXPECT_FALSE(l.left_lamp_lit());
  // The engine hook replaces the toggle; the game calls the default itself. Once the
  // component that set it is gone, the default toggle runs again.
  int calls = 0;
  auto& owner = d.world.create_object("SeatBeltCheck").add_component<mw::Component>();
  VehicleRegistry::of(d.world).engine_toggle_hook = mw::BoundCallback<VehicleController&>(owner, [&](VehicleController& v) {
    ++calls;
    v.default_kill_or_start_engine();
  });
  // The engine and gear buttons read out the car.
  auto label = [&](const char* name) {
    d.run.frame();
    return d.world.find(name)->find_child("Label")->get_component<Text>()->text;
  };
  EXPECT_EQ(label("EngineStartButton"), "Stop");
  EXPECT_EQ(label("GearButton"), "Gear D");
  click("EngineStartButton");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(d.car->engine_running());
  EXPECT_EQ(label("EngineStartButton"), "Start");
  EXPECT_EQ(label("GearButton"), "Gear N");
  owner.game_object().destroy();
  click("EngineStartButton");
  EXPECT_EQ(calls, 1) << "a destroyed component's hook is dropped";
  EXPECT_TRUE(d.car->engine_running());
  click("GearButton");
  EXPECT_EQ(label("GearButton"), "Gear R");
}

// The lenses show the lamps' state: the tail lamps dim red with the headlights and bright
// under braking, the headlamps in the chosen colour, the blinkers only on their own side.
TEST(VehicleEffects, LampLensesGlowWithTheirLamps) {
  Drive d;
  VehicleLights& l = *d.car->lights();
  auto glow = [&](const char* name) {
    auto* o = d.car->game_object().find_child("Lights")->find_child(name);
    return o ? o->get_component<MeshRenderer>()->material.emission : Color{-1, -1, -1, -1};
  };
  const Color dark{0, 0, 0, 1};
  d.seconds(0.2f, 0);
  for (const char* n : {"LowBeamL", "LowBeamR", "BrakeL", "BrakeR", "IndicatorFL", "IndicatorRR"}) EXPECT_EQ(glow(n), dark) << n;
  l.set_low_beam(true);
  const Color yellow{1, 0.9f, 0.3f, 1};
  l.set_headlight_color(yellow);
  d.seconds(0.1f, 0);
  EXPECT_EQ(glow("LowBeamL"), yellow);
  EXPECT_EQ(glow("LowBeamR"), yellow);
  const Color tail = glow("BrakeL");
  EXPECT_GT(tail.r, 0.2f);
  EXPECT_LT(tail.g + tail.b, tail.r * 0.3f) << "red";
  d.seconds(0.2f, 0, 0, 1);
  EXPECT_GT(glow("BrakeR").r, tail.r + 0.2f) << "brighter braking";
  l.set_indicator(IndicatorState::Right);
  d.seconds(0.1f, 0);
  EXPECT_NE(glow("IndicatorFR"), dark);
  EXPECT_NE(glow("IndicatorRR"), dark);
  EXPECT_EQ(glow("IndicatorFL"), dark);
}

// The Camera button cycles chase, cockpit, look back and chase again. In the cockpit the eye
// rides with the car ahead of its windscreen, over the bonnet and inside the body's outline,
// looking where the car points; look back sits ahead of the car facing it.
TEST(VehicleControls, CameraButtonCyclesChaseCockpitAndLookBack) {
  Drive d;
  DrivingCamera& cam = create_driving_camera(d.world);
  auto& canvas = d.world.create_object("Canvas");
  canvas.add_component<Canvas>();
  build_dashboard(d.world, canvas);
  d.seconds(1, 0.5f, 0.3f);  // moving and turning, so a camera left behind would show
  const VehicleTemplate& t = d.car->blueprint;
  struct Case {
    CameraView view;
    float ahead_sign;   // where the eye sits along the car: behind (-1) or ahead (+1)
    float facing_sign;  // the eye's forward against the car's
  };
  const Case cases[] = {{CameraView::Cockpit, 1, 1}, {CameraView::LookBack, 1, -1}, {CameraView::Chase, -1, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(d.world.find("CameraButton")->get_component<Button>()->click());
    EXPECT_EQ(cam.view, c.view);
    d.seconds(3, 0.5f, 0.3f);  // long enough for an orbit to settle
    const GameObject& car = d.car->game_object();
    const Vec3 local = car.inverse_transform_point(cam.game_object().position());
    SCOPED_TRACE(static_cast<int>(c.view));
    EXPECT_GT(local.z * c.ahead_sign, 0.5f);
    EXPECT_GT(Vec3::dot(cam.game_object().forward(), car.forward()) * c.facing_sign, 0.9f);
    if (c.view != CameraView::Cockpit) continue;
    EXPECT_LT(local.z, t.body_center.z + t.body_size.z / 2) << "behind the nose, over the bonnet";
    EXPECT_GT(local.y, t.body_center.y) << "above the bonnet";
    EXPECT_LT(local.y, t.body_center.y + t.body_size.y / 2 + 0.5f) << "at a driver's height, not over the roof";
  }
}

// The game's own dashboard button: the blinker click comes before the package's action, for
// the headlight and indicator buttons only.
class ClickingButton : public DashboardButton {
 public:
  static inline std::vector<DashboardButtonType> clicks;
  void on_clicked() override {
    if (type == DashboardButtonType::Headlights || type == DashboardButtonType::LeftIndicator ||
        type == DashboardButtonType::RightIndicator)
      clicks.push_back(type);
    perform();
  }
};

TEST(VehicleEffects, DashboardButtonsCanBeTheGamesOwnSubclass) {
  Drive d;
  auto& canvas = d.world.create_object("Canvas");
  canvas.add_component<Canvas>();
  build_dashboard<ClickingButton>(d.world, canvas);
  auto click = [&](const char* name) { ASSERT_TRUE(d.world.find(name)->get_component<Button>()->click()); };
  ClickingButton::clicks.clear();
  click("LeftIndicatorButton");
  click("HazardButton");
  click("HeadlightsButton");
  EXPECT_EQ(ClickingButton::clicks, (std::vector{DashboardButtonType::LeftIndicator, DashboardButtonType::Headlights}));
  EXPECT_EQ(d.car->lights()->indicator(), IndicatorState::Hazard) << "the package's action still runs";
  EXPECT_TRUE(d.car->lights()->low_beam());
  // As a scene file may build it: the button component before the Button it listens to.
  auto& b = d.world.create_object("RightIndicatorLate", &canvas);
  b.add_component<ClickingButton>().type = DashboardButtonType::RightIndicator;
  b.add_component<Button>();
  d.run.frame();
  ASSERT_TRUE(b.get_component<Button>()->click());
  EXPECT_EQ(ClickingButton::clicks.back(), DashboardButtonType::RightIndicator);
  EXPECT_EQ(d.car->lights()->indicator(), IndicatorState::Right);
}

TEST(VehicleControls, EachMobileKindMapsItsInputs) {
  World world;
  auto& canvas = world.create_object("Canvas");
  MobileControls& mc = build_mobile_controls(world, canvas);
  InputState in;
  in.set_tilt(0.4f);
  mc.gas->pressed = true;
  mc.right->pressed = true;
  mc.wheel->angle = -135;
  mc.joystick->set_value({0.5f, -0.8f});
  struct Case {
    MobileControlKind kind;
    float throttle, brake, steer;
  } cases[] = {{MobileControlKind::TouchScreen, 1, 0, 1},
               {MobileControlKind::Gyro, 1, 0, 0.6f},
               {MobileControlKind::SteeringWheel, 1, 0, -0.5f},
               {MobileControlKind::Joystick, 0, 0.8f, 0.5f}};
  for (const Case& c : cases) {
    mc.show_kind(c.kind);
    ControlOutput out = mc.read(in, c.kind);
    EXPECT_FLOAT_EQ(out.throttle, c.throttle) << static_cast<int>(c.kind);
    EXPECT_FLOAT_EQ(out.brake, c.brake) << static_cast<int>(c.kind);
    EXPECT_NEAR(out.steer, c.steer, 1e-5f) << static_cast<int>(c.kind);
  }
}

// What the game's drag handler would see: the drags that pass the package's mode check.
class DragRecorder : public TouchDragSurface {
 public:
  std::vector<Vec2> deltas;
  void on_drag(const DragEvent& e) override {
    if (VehicleRegistry::of(world()).input_mode != InputMode::Mobile) return;
    deltas.push_back(e.delta);
    TouchDragSurface::on_drag(e);
  }
};

// On the desktop the mouse stands in for a finger: a press on the screen makes the input mode
// mobile touch input, so mouse drags reach the drag surface (the garage camera turns with the
// mouse); a driving key hands the mode back, and drags are ignored again.
TEST(VehicleControls, MouseAndTouchDragTheSurfaceAndTheModeFollowsTheDevice) {
  Drive d;
  DrivingCamera& cam = create_driving_camera(d.world);
  auto& canvas = d.world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& area = d.world.create_object("Drag", &canvas);
  area.add_component<RectTransform>().stretch = true;
  auto& surface = area.add_component<DragRecorder>();
  auto& reg = VehicleRegistry::of(d.world);
  InputState& in = d.world.input();
  auto frame = [&](auto&& set) {
    set();
    d.world.step(Time::kFixedDeltaTime);
  };
  surface.on_drag({{0, 0}, {100, 0}});
  EXPECT_FALSE(surface.pressing) << "keyboard mode: drags ignored";
  EXPECT_FLOAT_EQ(cam.orbit_yaw, 0);

  // The mouse through the frame's input, as the desktop fills it: over the surface, pressed,
  // moved 100 pixels right and 20 up, let go.
  frame([&] { in.set_pointer({500, 500}); });
  frame([&] { in.set_mouse_button(0, true); });
  EXPECT_EQ(reg.input_mode, InputMode::Mobile) << "a mouse press";
  EXPECT_TRUE(surface.deltas.empty());
  frame([&] { in.set_pointer({600, 480}); });
  EXPECT_TRUE(surface.pressing);
  ASSERT_EQ(surface.deltas.size(), 1u);
  EXPECT_EQ(surface.deltas[0], (Vec2{100, -20})) << "screen pixels as dragged";
  EXPECT_NEAR(cam.orbit_yaw, 100 * cam.drag_sensitivity, 1e-4f) << "the driving camera takes the drag";
  frame([&] { in.set_mouse_button(0, false); });
  EXPECT_FALSE(surface.pressing);

  frame([&] { in.set_key(Key::Up, true); });
  EXPECT_EQ(reg.input_mode, InputMode::KeyboardAndController) << "a driving key";
  frame([&] {
    in.set_key(Key::Up, false);
    in.touches().push_back({1, {300, 300}, {}, TouchPhase::Began});
  });
  EXPECT_EQ(reg.input_mode, InputMode::Mobile) << "a touch";
  frame([&] {
    in.set_mouse_button(0, false);
    in.set_key(Key::Space, true);
    in.set_mouse_button(0, true);
  });
  EXPECT_EQ(reg.input_mode, InputMode::KeyboardAndController) << "keys win a frame with both";
  d.run.frames(5);
  EXPECT_LT(Vec3::distance(cam.game_object().position(), d.pos()), cam.distance + cam.height + 1);
}

// Counts the trigger hooks a car's objects receive.
class GateProbe : public Component {
 public:
  int enter = 0, stay = 0, exit = 0;
  void on_trigger_enter(Collider&) override { ++enter; }
  void on_trigger_stay(Collider&) override { ++stay; }
  void on_trigger_exit(Collider&) override { ++exit; }
};

TEST(VehicleDrive, DrivingThroughATriggerReportsEnterStayExitOnce) {
  Drive d;
  auto& gate = d.world.create_object("Gate");
  gate.set_position({0, 1.5f, 25});
  auto& box = gate.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {8, 3, 2};
  auto& g = gate.add_component<GateProbe>();
  auto& car_probe = d.car->game_object().add_component<GateProbe>();
  d.seconds(8, 1);
  EXPECT_GT(d.pos().z, 40);
  EXPECT_EQ(g.enter, 1);
  EXPECT_EQ(g.exit, 1);
  EXPECT_GT(g.stay, 0);
  EXPECT_EQ(car_probe.enter, 1);
  EXPECT_EQ(car_probe.exit, 1);
}

TEST(VehicleSpawn, DemoSpawnerReplacesThePlayerVehicleAtItsPose) {
  Drive d;
  d.seconds(2, 1);
  Vec3 was = d.pos();
  auto& sp = d.world.create_object("Spawner").add_component<VehicleDemoSpawner>();
  sp.selected_vehicle_index = 0;
  d.run.frame();
  auto* now = VehicleRegistry::of(d.world).active_player_vehicle();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, d.car);
  EXPECT_EQ(now->blueprint.name, catalogue().vehicles[0].name);
  EXPECT_NEAR(now->game_object().position().z, was.z, 1.0f);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// Vehicles the simulation steps whose chassis is not in it (a freed body). The physics
// library is not instrumented, so this is where a dangling chassis shows.
struct ActionPeek : btDiscreteDynamicsWorld {
  static int stray_vehicles(btDiscreteDynamicsWorld& w) {
    auto& actions = w.*(&ActionPeek::m_actions);
    int n = 0;
    for (int i = 0; i < actions.size(); ++i)
      if (auto* v = dynamic_cast<btRaycastVehicle*>(actions[i]))
        if (w.getCollisionObjectArray().findLinearSearch(v->getRigidBody()) == w.getNumCollisionObjects()) ++n;
    return n;
  }
};

// The chassis body goes away (switched off, or switched off and on, which builds a new one)
// while the controller stays: the wheels must not act on the freed body, and the car drives
// again once it has a body.
TEST(VehicleDrive, ChassisBodyRemovedUnderTheController) {
  Drive d;
  d.seconds(1, 1);
  auto& dyn = bullet::dynamics(*PhysicsWorld::of(d.world));
  Rigidbody* rb = d.car->rigidbody();
  ASSERT_NE(rb, nullptr);
  rb->set_enabled(false);
  EXPECT_EQ(ActionPeek::stray_vehicles(dyn), 0);
  d.seconds(0.5f, 1);
  EXPECT_EQ(ActionPeek::stray_vehicles(dyn), 0);
  rb->set_enabled(true);
  d.seconds(0.1f, 1);
  rb->set_enabled(false);
  rb->set_enabled(true);
  Vec3 from = d.pos();
  d.seconds(2, 1);
  EXPECT_GT(Vec3::distance(from, d.pos()), 2.0f);
  EXPECT_GT(d.car->speed_kmh(), 5.0f);
}

}  // namespace
}  // namespace mw
