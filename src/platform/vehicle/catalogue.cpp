#include "platform/vehicle/catalogue.h"

#include <nlohmann/json.hpp>

#include "platform/core/files.h"

namespace mw {

namespace {

using nlohmann::json;

struct Reader {
  const std::string& file;
  std::string where;
  std::string* error;

  bool fail(const std::string& field, const std::string& expected) {
    if (error->empty()) *error = file + ": " + where + ": field \"" + field + "\": expected " + expected;
    return false;
  }
  bool number(const json& o, const char* key, float& out, bool required, float min = -1e30f, float max = 1e30f) {
    if (!o.contains(key)) return required ? fail(key, "a number") : true;
    const json& v = o[key];
    if (!v.is_number()) return fail(key, "a number");
    float f = v.get<float>();
    if (f < min || f > max) return fail(key, "a number from " + std::to_string(min) + " to " + std::to_string(max));
    out = f;
    return true;
  }
  bool vec3(const json& o, const char* key, Vec3& out, bool required) {
    if (!o.contains(key)) return required ? fail(key, "[x, y, z]") : true;
    const json& v = o[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      return fail(key, "[x, y, z]");
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
  }
  bool color(const json& o, const char* key, Color& out) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return fail(key, "[r, g, b] or [r, g, b, a] in 0..1");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1) return fail(key, "[r, g, b] or [r, g, b, a] in 0..1");
      c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  bool text(const json& o, const char* key, std::string& out, bool required) {
    if (!o.contains(key)) return required ? fail(key, "a string") : true;
    if (!o[key].is_string()) return fail(key, "a string");
    out = o[key].get<std::string>();
    return true;
  }
};

bool read_vehicle(Reader& r, const json& o, VehicleTemplate& t) {
  if (!o.is_object()) return r.fail("", "an object");
  bool ok = r.text(o, "name", t.name, true);
  ok = ok && r.number(o, "mass", t.mass, true, 50, 100000);
  if (ok && o.contains("body")) {
    if (!o["body"].is_object()) return r.fail("body", "an object with size and center");
    ok = r.vec3(o["body"], "size", t.body_size, true) && r.vec3(o["body"], "center", t.body_center, false);
  }
  ok = ok && r.vec3(o, "center_of_mass", t.center_of_mass, false);
  ok = ok && r.number(o, "engine_force", t.engine_force, true, 0, 1e6f);
  ok = ok && r.number(o, "top_speed_kmh", t.top_speed_kmh, true, 1, 1000);
  ok = ok && r.number(o, "brake_force", t.brake_force, true, 0, 1e6f);
  ok = ok && r.number(o, "brake_rating", t.brake_rating, false, 1, 1e6f);
  ok = ok && r.number(o, "engine_torque_nm", t.engine_torque_nm, false, 1, 1e5f);
  ok = ok && r.number(o, "max_steer_angle", t.max_steer_angle, false, 0, 80);
  ok = ok && r.number(o, "high_speed_steer_angle", t.high_speed_steer_angle, false, 0, 80);
  ok = ok && r.number(o, "wheel_radius", t.wheel_radius, false, 0.05f, 3);
  ok = ok && r.number(o, "wheel_width", t.wheel_width, false, 0.02f, 3);
  ok = ok && r.number(o, "front_suspension", t.front_suspension, false, 0.01f, 3);
  ok = ok && r.number(o, "rear_suspension", t.rear_suspension, false, 0.01f, 3);
  ok = ok && r.number(o, "suspension_stiffness", t.suspension_stiffness, false, 1, 1000);
  ok = ok && r.number(o, "suspension_damping", t.suspension_damping, false, 0, 100);
  ok = ok && r.number(o, "tyre_grip", t.tyre_grip, false, 0.05f, 20);
  ok = ok && r.number(o, "front_camber", t.front_camber, false, -45, 45);
  ok = ok && r.number(o, "rear_camber", t.rear_camber, false, -45, 45);
  ok = ok && r.color(o, "body_color", t.body_color) && r.color(o, "smoke_color", t.smoke_color) &&
       r.color(o, "headlight_color", t.headlight_color);
  if (!ok) return false;
  std::string drive = "RWD";
  if (!r.text(o, "drive", drive, false)) return false;
  if (drive == "AWD") t.drive = DriveLayout::AWD;
  else if (drive == "FWD") t.drive = DriveLayout::FWD;
  else if (drive == "RWD") t.drive = DriveLayout::RWD;
  else return r.fail("drive", "\"AWD\", \"FWD\" or \"RWD\"");
  if (o.contains("torque_curve")) {
    const json& c = o["torque_curve"];
    if (!c.is_array()) return r.fail("torque_curve", "a list of [speed_kmh, factor]");
    for (const json& p : c) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() || p[1].get<float>() < 0)
        return r.fail("torque_curve", "a list of [speed_kmh, factor] with factors of 0 or more");
      if (!t.torque_curve.empty() && p[0].get<float>() <= t.torque_curve.back().speed_kmh)
        return r.fail("torque_curve", "speeds in rising order");
      t.torque_curve.push_back({p[0].get<float>(), p[1].get<float>()});
    }
  }
  if (!o.contains("wheels") || !o["wheels"].is_array() || o["wheels"].size() != 4)
    return r.fail("wheels", "four wheel positions [x, y, z]: front-left, front-right, rear-left, rear-right");
  t.wheels.clear();
  for (std::size_t i = 0; i < 4; ++i) {
    const json& w = o["wheels"][i];
    if (!w.is_array() || w.size() != 3 || !w[0].is_number() || !w[1].is_number() || !w[2].is_number())
      return r.fail("wheels", "four wheel positions [x, y, z]");
    t.wheels.push_back({{w[0].get<float>(), w[1].get<float>(), w[2].get<float>()}, i < 2});
  }
  return true;
}

}  // namespace

Result<VehicleCatalogue> VehicleCatalogue::parse(const std::string& vehicles_json, const std::string& wheels_json,
                                                 const std::string& vehicles_name, const std::string& wheels_name) {
  VehicleCatalogue cat;
  std::string error;
  json v = json::parse(vehicles_json, nullptr, false);
  if (v.is_discarded()) return Error{vehicles_name + ": not valid JSON"};
  if (!v.is_object() || !v.contains("vehicles") || !v["vehicles"].is_array() || v["vehicles"].empty())
    return Error{vehicles_name + ": expected an object with a non-empty list \"vehicles\""};
  for (std::size_t i = 0; i < v["vehicles"].size(); ++i) {
    Reader r{vehicles_name, "vehicle " + std::to_string(i), &error};
    VehicleTemplate t;
    if (!read_vehicle(r, v["vehicles"][i], t)) return Error{error};
    cat.vehicles.push_back(std::move(t));
  }
  json w = json::parse(wheels_json, nullptr, false);
  if (w.is_discarded()) return Error{wheels_name + ": not valid JSON"};
  if (!w.is_object() || !w.contains("wheels") || !w["wheels"].is_array() || w["wheels"].empty())
    return Error{wheels_name + ": expected an object with a non-empty list \"wheels\""};
  for (std::size_t i = 0; i < w["wheels"].size(); ++i) {
    Reader r{wheels_name, "wheel " + std::to_string(i), &error};
    const json& o = w["wheels"][i];
    WheelModel m;
    if (!o.is_object()) return Error{wheels_name + ": wheel " + std::to_string(i) + ": expected an object"};
    bool ok = r.text(o, "name", m.name, true) && r.number(o, "radius", m.radius, true, 0.05f, 3) &&
              r.number(o, "width", m.width, true, 0.02f, 3) && r.color(o, "color", m.color) &&
              r.color(o, "rim_color", m.rim_color) && r.text(o, "pattern", m.pattern, false);
    if (!ok) return Error{error};
    cat.wheels.push_back(std::move(m));
  }
  return cat;
}

Result<VehicleCatalogue> VehicleCatalogue::load(const std::string& data_dir) {
  auto vehicles = files::read_text(data_dir + "/vehicles.json");
  if (!vehicles) return Error{data_dir + "/vehicles.json: " + vehicles.error()};
  auto wheels = files::read_text(data_dir + "/wheels.json");
  if (!wheels) return Error{data_dir + "/wheels.json: " + wheels.error()};
  return parse(*vehicles, *wheels, data_dir + "/vehicles.json", data_dir + "/wheels.json");
}

}  // namespace mw
