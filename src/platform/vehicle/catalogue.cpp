/*
 * Turns designer JSON into checked vehicle templates and wheel models, or into a single error.
 * load fetches both texts and hands them to parse, which builds the entries through the reader
 * functions and gives up if either file is refused. Only when both lists exist are the file-wide
 * grip shares and the first wheel model's size copied into each vehicle.
 */
#include "platform/vehicle/catalogue.h"

#include "platform/core/designer_data.h"
#include "platform/core/files.h"

namespace mw {

namespace {

using data::Field;

// A missing key counts as RWD, and the match is case-sensitive, so "awd" is refused. fail_at must
// not come back to its caller, since no return follows it.
DriveLayout drive(const Field& o) {
  std::string d = o.str_or("drive", "RWD");
  if (d == "AWD") return DriveLayout::AWD;
  if (d == "FWD") return DriveLayout::FWD;
  if (d == "RWD") return DriveLayout::RWD;
  o.fail_at("drive", "expected \"AWD\", \"FWD\" or \"RWD\", got \"" + d + "\"");
}

// An absent curve gives an empty list, not an error. Speeds must rise strictly: [[0, 1], [60,
// 1.2], [60, 0.9]] fails at its third point because 60 is not above 60.
std::vector<TorquePoint> torque_curve(const Field& o) {
  std::vector<TorquePoint> curve;
  if (!o.has("torque_curve")) return curve;
  o.each("torque_curve", [&](const Field& p) {
    std::vector<float> pair = p.as_floats();
    if (pair.size() != 2 || pair[1] < 0) p.fail("expected [speed_kmh, factor] with a factor of 0 or more");
    if (!curve.empty() && pair[0] <= curve.back().speed_kmh) p.fail("expected speeds in rising order");
    curve.push_back({pair[0], pair[1]});
  });
  return curve;
}

// The numbers and colours read with an _or getter fall back to what t already holds, so changing
// such a default in VehicleTemplate changes it here too.
VehicleTemplate read_vehicle(const Field& o) {
  VehicleTemplate t;
  t.name = o.str("name");
  if (!body_shape_from_name(o.str_or("shape", ""), t.shape))
    o.fail_at("shape", "expected \"box\", \"pickup\", \"hatchback\", \"sedan\", \"suv\", \"van\" or \"sports\"");
  t.mass = o.f32("mass", 50, 100000);
  if (o.has("body")) {
    Field body = o.child("body");
    t.body_size = body.vec3("size");
    t.body_center = body.vec3_or("center", t.body_center);
  }
  t.center_of_mass = o.vec3_or("center_of_mass", t.center_of_mass);
  t.engine_force = o.f32("engine_force", 0, 1e6f);
  t.top_speed_kmh = o.f32("top_speed_kmh", 1, 1000);
  t.brake_force = o.f32("brake_force", 0, 1e6f);
  t.brake_rating = o.f32_or("brake_rating", t.brake_rating, 1, 1e6f);
  t.engine_torque_nm = o.f32_or("engine_torque_nm", t.engine_torque_nm, 1, 1e5f);
  t.max_steer_angle = o.f32_or("max_steer_angle", t.max_steer_angle, 0, 80);
  t.high_speed_steer_angle = o.f32_or("high_speed_steer_angle", t.high_speed_steer_angle, 0, 80);
  t.wheel_radius = o.f32_or("wheel_radius", t.wheel_radius, 0.05f, 3);
  t.wheel_width = o.f32_or("wheel_width", t.wheel_width, 0.02f, 3);
  t.front_suspension = o.f32_or("front_suspension", t.front_suspension, 0.01f, 3);
  t.rear_suspension = o.f32_or("rear_suspension", t.rear_suspension, 0.01f, 3);
  t.suspension_stiffness = o.f32_or("suspension_stiffness", t.suspension_stiffness, 1, 1000);
  t.suspension_damping = o.f32_or("suspension_damping", t.suspension_damping, 0, 100);
  t.tyre_grip = o.f32_or("tyre_grip", t.tyre_grip, 0.05f, 20);
  t.front_camber = o.f32_or("front_camber", t.front_camber, -45, 45);
  t.rear_camber = o.f32_or("rear_camber", t.rear_camber, -45, 45);
  t.body_color = o.color_or("body_color", t.body_color);
  t.smoke_color = o.color_or("smoke_color", t.smoke_color);
  t.headlight_color = o.color_or("headlight_color", t.headlight_color);
  t.drive = drive(o);
  t.torque_curve = torque_curve(o);
  if (o.size("wheels") != 4)
    o.fail_at("wheels", "expected four wheel positions [x, y, z]: front-left, front-right, rear-left, rear-right");
  t.wheels.clear();
  // size() is taken before the push, so entries 0 and 1 become front wheels and 2 and 3 rear ones,
  // whatever their coordinates say.
  o.each("wheels", [&](const Field& w) { t.wheels.push_back({w.as_vec3(), t.wheels.size() < 2}); });
  return t;
}

WheelModel read_wheel(const Field& o) {
  WheelModel m;
  m.name = o.str("name");
  m.radius = o.f32("radius", 0.05f, 3);
  m.width = o.f32("width", 0.02f, 3);
  m.color = o.color_or("color", m.color);
  m.rim_color = o.color_or("rim_color", m.rim_color);
  m.pattern = o.str_or("pattern", "");
  return m;
}

}  // namespace

Result<VehicleCatalogue> VehicleCatalogue::parse(const std::string& vehicles_json, const std::string& wheels_json,
                                                 const std::string& vehicles_name, const std::string& wheels_name) {
  // One read of the vehicles file: the ground shares first (their errors come before any
  // vehicle's), then the vehicles.
  struct Vehicles {
    std::array<float, 4> grip{1, 1, 1, 1};
    std::vector<VehicleTemplate> list;
  };
  auto vehicles = data::read_text<Vehicles>(vehicles_json, vehicles_name, [](const Field& f) {
    Vehicles out;
    if (f.has("surface_grip")) {
      std::vector<float> given = f.child("surface_grip").as_floats();
      if (given.size() > out.grip.size()) f.fail_at("surface_grip", "expected at most 4 shares, one per ground-material slot");
      // Slots past the given ones stay at 1: [1, 0.5] yields 1, 0.5, 1, 1.
      for (std::size_t i = 0; i < given.size(); ++i) {
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(given[i] >= 0.05f && given[i] <= 2)) f.fail_at("surface_grip", "expected shares from 0.05 to 2");
        out.grip[i] = given[i];
      }
    }
    f.each("vehicles", [&](const Field& v) { out.list.push_back(read_vehicle(v)); }, 1);
    return out;
  });
  if (!vehicles) return Error{vehicles.error()};
  auto wheels = data::read_text<std::vector<WheelModel>>(wheels_json, wheels_name, [](const Field& f) {
    std::vector<WheelModel> out;
    f.each("wheels", [&](const Field& w) { out.push_back(read_wheel(w)); }, 1);
    return out;
  });
  if (!wheels) return Error{wheels.error()};
  VehicleCatalogue cat;
  cat.vehicles = std::move(vehicles->list);
  cat.wheels = std::move(*wheels);
  // Only the list was moved out of the vehicles result, so its grip is still readable. front()
  // needs at least one wheel model, and the order of the wheels file matters: another model in
  // first place changes the reference of every vehicle. A wheel_radius of 0.51 against a first
  // radius of 0.34 is a ratio of 1.5.
  for (VehicleTemplate& t : cat.vehicles) {
    t.surface_grip = vehicles->grip;
    t.wheel_reference_radius = cat.wheels.front().radius;
    t.wheel_reference_width = cat.wheels.front().width;
  }
  return cat;
}

// Stops at the first file that cannot be read, before anything is parsed. The full paths are
// passed on as the names parse reports.
Result<VehicleCatalogue> VehicleCatalogue::load(const std::string& data_dir) {
  auto vehicles = files::read_text(data_dir + "/vehicles.json", data::kMaxDesignerFile);
  if (!vehicles) return Error{vehicles.error()};
  auto wheels = files::read_text(data_dir + "/wheels.json", data::kMaxDesignerFile);
  if (!wheels) return Error{wheels.error()};
  return parse(*vehicles, *wheels, data_dir + "/vehicles.json", data_dir + "/wheels.json");
}

}  // namespace mw
