#pragma once
// Low-poly bodies built in code, one silhouette per body shape of data/vehicles.json ("shape"):
// a side profile of stations from the rear bumper to the front, lofted across the car's width
// with the cabin drawn in, plus boxes for bumpers, grille, mirrors and a pickup's open bed,
// dark seals round the windows and housings for the lamps.
// The mesh fills the template's body box (the collider), so what is seen is what is hit.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shapes.h"

namespace mw {

struct VehicleTemplate;

enum class BodyShape { Box, Pickup, Hatchback, Sedan, Suv, Van, Sports };

// "" or "box" is the plain box; nothing for an unknown name.
bool body_shape_from_name(std::string_view name, BodyShape& out);

using BodyPart = MeshData;  // in the vehicle's frame, metres

struct BodyMeshes {
  BodyPart paint;  // takes the body colour
  BodyPart glass;  // windows, drawn dark and see-through
  BodyPart trim;   // bumpers, grille, mirrors, window seals, lamp housings: dark plastic
  BodyPart plates;  // the number plates on the bumpers: light
};

// Where a car's lamps sit: each lens's centre on the nose or tail face (the left lamp's; the
// right one mirrors it in x) and its half-size across, up and out of the face. The lens is a
// lamp object of its own so it can light up; its housing is part of the body's trim.
struct LampPlace {
  Vec3 at;
  Vec3 half;  // x across, y up; z is how far the lens stands out of the face
};
enum class LampKind { Head, Tail, FrontIndicator, RearIndicator };
struct LampLayout {
  LampPlace head, tail, front_indicator, rear_indicator;
  bool tall_tail = false;  // upright backs carry tall tail lamps at their corners
  const LampPlace& of(LampKind k) const;
};

// Fitted to the shape's nose and tail (a plain box gets lamps on its end faces).
LampLayout lamp_layout(const VehicleTemplate& t);

// A lamp's lens in its own frame (the origin on the body's face at LampPlace::at, mirrored for
// the right-hand lamp): an outline of the lamp's shape standing out of the face, towards +z at
// the nose and -z at the tail.
MeshData build_lamp_lens(const LampLayout& layout, LampKind kind, bool left);

// Empty parts for BodyShape::Box (the spawner draws boxes then).
BodyMeshes build_body_meshes(const VehicleTemplate& t);

// Where a driver's-eye camera sits, in the vehicle's frame: just ahead of the windscreen's
// foot and a head's height over the bonnet, so the bonnet shows below and the cabin's own
// roof and pillars stay behind the eye.
Vec3 cockpit_eye(const VehicleTemplate& t);

// A wheel's rim in the wheel's frame (the axle along x): a lip, five spokes and a hub standing a
// little proud of the tyre's outer wall (-x for a left wheel), for a lighter colour than the tyre.
MeshData build_rim_mesh(float radius, float width, bool left);

}  // namespace mw
