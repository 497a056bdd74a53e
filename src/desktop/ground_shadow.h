#pragma once
// Soft dark patches on the ground under what stands on it: the cheap shadow of a software
// rasteriser. Each patch is an oriented rounded rectangle covering the object's footprint,
// stretched away from the sun by how tall the object is, so a house's patch reaches as far as
// its shadow would and a tree's crown leaves a disc. The patches multiply into the ground
// drawn before them, so only the pixels they cover pay.
#include <vector>

#include "platform/core/math.h"

namespace mw {

struct GroundPatch {
  Vec3 centre;       // on the ground
  Vec3 half_u, half_v;  // horizontal half axes of the rectangle
  float round = 0;   // 0: an ellipse; towards 1: a rectangle with rounded corners
  float strength = 0;
};

// The patch under a box with corners lo..hi in its own frame, placed by position, rotation
// and scale; false when it casts none here (too small, flat, or floating high above the ground,
// or the sun below the horizon of its shadow). `sun_dir` points from the sun; `ground_y` is
// the ground's height; `round_shape`: a sphere or cylinder, whose footprint is an ellipse.
bool ground_patch(Vec3 lo, Vec3 hi, Vec3 position, Quat rotation, Vec3 scale, Vec3 sun_dir, float ground_y,
                  bool round_shape, GroundPatch& out);

// Appends the patch's two triangles: per vertex the position, the corner (-1..1, -1..1), and
// the rounding and the strength (7 floats).
void append_patch(const GroundPatch& p, std::vector<float>& out);

}  // namespace mw
