#pragma once
// Designer data of the vehicle package: vehicle templates (data/vehicles.json) and the
// changeable wheel models (data/wheels.json). Read once, validated, never written.
#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/vehicle/body_mesh.h"

namespace mw {

enum class DriveLayout { AWD, FWD, RWD };

// Engine force multiplier at a road speed; linear between points, flat beyond the ends.
struct TorquePoint {
  float speed_kmh = 0;
  float factor = 1;
};

struct WheelPlacement {
  Vec3 position;  // top of the suspension, in the vehicle's frame (+z forward, +x right)
  bool front = true;
};

struct VehicleTemplate {
  std::string name;
  BodyShape shape = BodyShape::Box;  // the silhouette drawn over the body box
  Vec3 body_size{1.8f, 1.3f, 4.2f};
  Vec3 body_center{0, 0.95f, 0};
  float mass = 1200;
  Vec3 center_of_mass{0, 0.45f, 0};
  float engine_force = 6000;  // newtons at the driven wheels, all together
  // The engine torque, N·m, at which the car pulls with engine_force: the record's designer
  // `engineTorqueInNm` of this vehicle.
  float engine_torque_nm = 300;
  std::vector<TorquePoint> torque_curve;
  float top_speed_kmh = 160;
  float brake_force = 12000;  // newtons, all wheels together
  // The brake rating, on the record's brake scale, at which the car brakes with brake_force:
  // the record's designer `brake` of this vehicle (see VehicleController::set_max_brake).
  float brake_rating = 800;
  DriveLayout drive = DriveLayout::RWD;
  float max_steer_angle = 35;        // degrees, at walking pace
  float high_speed_steer_angle = 1.5f;  // degrees, what is left far above the steering knee
  std::vector<WheelPlacement> wheels;  // front-left, front-right, rear-left, rear-right
  float wheel_radius = 0.34f;
  float wheel_width = 0.24f;
  // The size the wheel models are given for (the catalogue's first model): a model fitted to
  // this vehicle is scaled by wheel_radius / wheel_width over it, so every vehicle's four sets
  // are sized to its own arches. 0: models fit at their own size.
  float wheel_reference_radius = 0, wheel_reference_width = 0;
  float front_suspension = 0.2f, rear_suspension = 0.2f;  // rest length, metres
  float suspension_stiffness = 40;  // per unit of mass
  float suspension_damping = 4;
  float tyre_grip = 0.85f;  // about the sideways g the car holds at the limit on a dry road
  // The share of tyre_grip on each ground-material slot (the colliders' ground_material):
  // the catalogue's "surface_grip", by convention 0 road, 1 packed snow, 2 ice, 3 gravel.
  std::array<float, 4> surface_grip{1, 1, 1, 1};
  float front_camber = 0, rear_camber = 0;  // degrees, drawn only
  Color body_color{0.8f, 0.1f, 0.1f, 1};
  Color smoke_color{0.9f, 0.9f, 0.9f, 1};
  Color headlight_color{1, 0.97f, 0.85f, 1};
};

// One of the wheel sets every vehicle can fit. Its size is for a vehicle whose own wheels are
// the first model's size; another vehicle scales it to its own (see wheel_reference_radius).
struct WheelModel {
  std::string name;
  float radius = 0.34f;
  float width = 0.24f;
  Color color{0.15f, 0.15f, 0.15f, 1};  // tyre
  Color rim_color{0.75f, 0.75f, 0.78f, 1};
  std::string pattern;  // how the rim is drawn
};

class VehicleCatalogue {
 public:
  std::vector<VehicleTemplate> vehicles;
  std::vector<WheelModel> wheels;

  // Parses both files; the error names the file, the entry and the field.
  static Result<VehicleCatalogue> parse(const std::string& vehicles_json, const std::string& wheels_json,
                                        const std::string& vehicles_name = "vehicles.json",
                                        const std::string& wheels_name = "wheels.json");
  // Reads <dir>/vehicles.json and <dir>/wheels.json.
  static Result<VehicleCatalogue> load(const std::string& data_dir);
};

}  // namespace mw
