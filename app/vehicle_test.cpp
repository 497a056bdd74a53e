// `marrowind vehicle-test`: drives one catalogue vehicle headless on flat ground and prints its
// trajectory, one JSON line per 0.1 s of game time. The tuning bench for data/vehicles.json.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "designer_data_dir.h"
#include "tools.h"

namespace mw::app {

namespace {

// Builds a world holding one flat ground collider and one vehicle from the catalogue, then steps
// it with scripted pedals and steering. parse fills and checks Options, vehicle_test_main loads
// the catalogue, spawns the vehicle and applies the overrides, and drive sets the inputs before
// each frame and samples the car every fifth one. Bad options exit with 2, failed data or a failed
// spawn with 1.
constexpr const char* kUsage =
    "usage: marrowind vehicle-test --vehicle N --throttle T --steer S --seconds D [--lift-at L] [--brake-at B]\n"
    "                              [--release-at R] [--max-speed K] [--brake U] [--torque Q] [--surface G]\n"
    "  N  vehicle index in data/vehicles.json (from 0)\n"
    "  T  throttle, -1..1 (negative reverses)     S  steering, -1 (left)..1 (right)\n"
    "  D  game seconds to drive, above 0, at most 3600\n"
    "  L  game second at which the throttle is released: the car coasts in gear\n"
    "  B  game second at which the throttle is released and the brakes applied fully\n"
    "  R  game second at which the brakes are released again (after B): the car should stand\n"
    "  K  maximum speed in km/h, above 0, at most 100000 (default: the vehicle's top speed)\n"
    "  U  maximum brake in brake units, the player record's scale, above 0, at most 100000\n"
    "     (default: the vehicle's brake_rating)\n"
    "  Q  engine torque in N.m, above 0, at most 100000 (default: the vehicle's engine_torque_nm)\n"
    "  G  the ground's material slot: 0 road (default), 1 snow, 2 ice, 3 gravel (surface_grip)\n"
    "  --data DIR  designer data directory (default: the game's own data folder)\n"
    "Each line: t (s), speed_kmh, x, z (m), yaw_deg, lateral_g (sideways acceleration, + to the right),\n"
    "  accel (m/s^2 along the car's nose over the last 0.1 s), gear (D, N or R)\n";

// The usage text and three messages in parse spell this number out, so they must change along with
// it.
constexpr double kMaxSpeedLimit = 100000;  // also the limit of --brake and --torque

int usage(const std::string& why) {
  std::fprintf(stderr, "vehicle-test: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Takes a value only if all of it is a finite number: "0.5s" stops short of the end, and
// from_chars itself accepts "inf" and "nan", which is why isfinite is asked too.
std::optional<double> number(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// An empty optional means the option was not given, which differs from 0: --brake-at 0 brakes from
// the start. Whole-number options are held as doubles too, so parse checks them with floor before
// they are cast to int.
struct Options {
  std::optional<double> vehicle, throttle, steer, seconds, lift_at, brake_at, release_at, max_speed, brake, torque, surface;
  std::string data_dir;  // empty: the game's own, found beside the executable
};

// The reason the options cannot be used, or nothing.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return "missing value after " + a;
    const std::string& v = args[i + 1];
    if (a == "--data") {
      o.data_dir = v;
      continue;
    }
    // Points at the field the option fills, so all numeric options share one conversion and one
    // error check; an option given twice keeps its later value.
    std::optional<double>* slot = a == "--vehicle"     ? &o.vehicle
                                  : a == "--throttle"  ? &o.throttle
                                  : a == "--steer"     ? &o.steer
                                  : a == "--seconds"   ? &o.seconds
                                  : a == "--lift-at"   ? &o.lift_at
                                  : a == "--brake-at"  ? &o.brake_at
                                  : a == "--release-at" ? &o.release_at
                                  : a == "--max-speed" ? &o.max_speed
                                  : a == "--brake"     ? &o.brake
                                  : a == "--torque"    ? &o.torque
                                  : a == "--surface"   ? &o.surface
                                                       : nullptr;
    if (!slot) return "unknown option " + a;
    *slot = number(v);
    if (!*slot) return "not a number: " + a + " " + v;
  }
  // Once this passes, the four required fields can be dereferenced without a test, as drive and
  // vehicle_test_main do.
  if (!o.vehicle || !o.throttle || !o.steer || !o.seconds) return "--vehicle, --throttle, --steer and --seconds are required";
  if (*o.vehicle < 0 || std::floor(*o.vehicle) != *o.vehicle) return "--vehicle must be a whole number from 0";
  if (std::abs(*o.throttle) > 1) return "--throttle must be within -1..1";
  if (std::abs(*o.steer) > 1) return "--steer must be within -1..1";
  if (*o.seconds <= 0 || *o.seconds > 3600) return "--seconds must be above 0 and at most 3600";
  if (o.brake_at && *o.brake_at < 0) return "--brake-at must be 0 or more";
  if (o.lift_at && *o.lift_at < 0) return "--lift-at must be 0 or more";
  // Equal times are allowed: the brakes then never come on, but the throttle is still released.
  if (o.release_at && (!o.brake_at || *o.release_at < *o.brake_at)) return "--release-at needs --brake-at and must not come before it";
  if (o.surface && (*o.surface < 0 || *o.surface > 3 || std::floor(*o.surface) != *o.surface))
    return "--surface must be a whole number from 0 to 3";
  // Checked before the narrowing to float, which is undefined for a value out of its range.
  auto out_of_range = [](const std::optional<double>& x) { return x && (*x <= 0 || *x > kMaxSpeedLimit); };
  if (out_of_range(o.max_speed)) return "--max-speed must be above 0 and at most 100000";
  if (out_of_range(o.brake)) return "--brake must be above 0 and at most 100000";
  if (out_of_range(o.torque)) return "--torque must be above 0 and at most 100000";
  return std::nullopt;
}

// Sideways acceleration in g, positive to the right: speed times turn rate, as a passenger
// feels it in a steady corner.
float lateral_g(const VehicleController& car) {
  const Rigidbody* rb = car.rigidbody();
  if (!rb) return 0;
  constexpr float kG = 9.81f;
  // The length has no sign, so left or right comes from the yaw rate alone. At 20 m/s and 0.25
  // rad/s this gives 5 / 9.81, about 0.51 g.
  return rb->velocity().length() * rb->angular_velocity().y / kG;
}

// Drives on flat ground, printing a line every 0.1 s (lateral_g: see above).
void drive(World& world, VehicleController& car, const Options& o) {
  // One physics step per frame; every fifth step is 0.1 s.
  HeadlessRunner run(world, Time::kFixedDeltaTime);
  // Rounded, since the quotient may fall just below a whole number and truncation would lose a
  // step. Ten seconds make 500 steps and 100 lines; 0.05 s makes too few steps for a line.
  const long total = std::lround(*o.seconds / Time::kFixedDeltaTime);
  auto from = [](const std::optional<double>& at, double t) { return at && t >= *at - 1e-9; };
  float last_kmh = 0;
  for (long step = 1; step <= total; ++step) {
    // The time at the start of the step, so that --brake-at 0 acts on the first one; the printed t
    // is the time at its end.
    double t = static_cast<double>(step - 1) * Time::kFixedDeltaTime;
    bool braking = from(o.brake_at, t) && !from(o.release_at, t);
    // Braking also lifts the throttle for good. With lift 3, brake 5 and release 8 the car drives
    // until 3, coasts until 5, brakes until 8 and then has neither pedal pressed.
    bool lifted = from(o.lift_at, t) || from(o.brake_at, t);
    car.throttle_input = lifted ? 0.0f : static_cast<float>(*o.throttle);
    car.brake_input = braking ? 1.0f : 0.0f;
    car.steer_input = static_cast<float>(*o.steer);
    run.frame();
    if (step % 5 == 0) {
      Vec3 p = car.game_object().position();
      float yaw = car.game_object().euler_angles().y;
      // Brings the heading into -180..180, so 350 prints as -10.
      if (yaw > 180) yaw -= 360;
      const float kmh = car.forward_speed_kmh();
      // Uses the speed along the nose, not the printed speed_kmh. From 36 to 39.6 km/h is 1 m/s in
      // 0.1 s, so 10 m/s^2. The 5 must match the sampling interval above, because last_kmh changes
      // only on printed steps.
      const double accel = static_cast<double>(kmh - last_kmh) / 3.6 / (5 * Time::kFixedDeltaTime);
      last_kmh = kmh;
      std::printf("{\"t\":%.2f,\"speed_kmh\":%.3f,\"x\":%.3f,\"z\":%.3f,\"yaw_deg\":%.3f,\"lateral_g\":%.3f,"
                  "\"accel\":%.3f,\"gear\":\"%c\"}\n",
                  static_cast<double>(step) * Time::kFixedDeltaTime, static_cast<double>(car.speed_kmh()),
                  static_cast<double>(p.x), static_cast<double>(p.z), static_cast<double>(yaw),
                  static_cast<double>(lateral_g(car)), accel, gear_letter(car.gear()));
    }
  }
}

}  // namespace

int vehicle_test_main(const std::vector<std::string>& args) {
  Options o;
  if (auto why = parse(args, o)) return usage(*why);
  if (!designer_data_or_say(o.data_dir, nullptr, "vehicle-test")) return 1;
  auto catalogue = VehicleCatalogue::load(o.data_dir);
  if (!catalogue) {
    std::fprintf(stderr, "vehicle-test: %s\n", catalogue.error().c_str());
    return 1;
  }
  // Compared as doubles, so a huge index is refused before the cast to int below; an empty
  // catalogue refuses every index.
  if (*o.vehicle >= static_cast<double>(catalogue->vehicles.size()))
    return usage("--vehicle must be below " + std::to_string(catalogue->vehicles.size()));

  log::set_stderr(false);
  World world;
  PhysicsWorld::install(world);
  auto& ground = world.create_object("Ground");
  // Flat ground as two triangles: exact for wheel rays however far the car goes.
  constexpr float kHalf = 500000;
  auto& flat = ground.add_component<MeshCollider>();
  flat.vertices = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
  // Both triangles share the diagonal from corner 0 to corner 2 and are wound alike, with the
  // cross product of their edges pointing up; keep them so if the corners are reordered. The
  // square reaches 500 km each way from the start.
  flat.indices = {0, 2, 1, 0, 3, 2};
  if (o.surface) flat.ground_material = static_cast<int>(*o.surface);
  auto& reg = VehicleRegistry::of(world);
  // spawn_vehicle gets only an index, so the catalogue goes into the registry first. It is moved
  // from here, so its size has to be read before this line.
  reg.catalogue = std::make_shared<VehicleCatalogue>(std::move(*catalogue));
  VehicleController* car = spawn_vehicle(world, static_cast<int>(*o.vehicle), {0, 0, 0}, Quat::identity(), false, true, true);
  if (!car) return 1;
  // Set after the spawn, so an option left out keeps the value the vehicle was spawned with.
  if (o.max_speed) car->set_max_speed(static_cast<float>(*o.max_speed));
  if (o.brake) car->set_max_brake(static_cast<float>(*o.brake));
  if (o.torque) car->set_engine_torque(static_cast<float>(*o.torque));
  drive(world, *car, o);
  return 0;
}

}  // namespace mw::app
