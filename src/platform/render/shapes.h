#pragma once
// Low-poly meshes made in code for MeshShape::Custom: flat plates (a regular polygon, a ring
// around one), and a text legend in a blocky 5x7 letter set, each a slab whose front faces
// local +z. The renderer takes flat normals from the triangles' winding, so every face's normal
// (cross product of its first two edges) points out of the solid.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mw {

class MeshRenderer;

struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  void append(const MeshData& other);
  // A box between two corners (the six faces, outward).
  void add_box(Vec3 lo, Vec3 hi);
};

// A regular polygon of `sides` corners on a circle of `radius` (a corner at `first_corner_deg`
// from +y, turning towards -x), `thickness` deep along z around z = 0.
MeshData polygon_plate(int sides, float radius, float thickness, float first_corner_deg = 0);
// The band between two circles of `sides` corners, as deep as `thickness`.
MeshData ring_plate(int sides, float inner_radius, float outer_radius, float thickness);
// `text` in capitals, digits and spaces, centred on the origin and reading left to right from
// the front, `height` tall (a letter's seven rows), `depth` deep. Letters outside the set leave
// a gap.
MeshData text_mesh(const std::string& text, float height, float depth);
// Width of text_mesh(text, height, depth) along x.
float text_width(const std::string& text, float height);
bool has_glyph(char c);

// Hands the mesh to a renderer as its custom shape.
void set_custom_mesh(MeshRenderer& renderer, MeshData mesh);

}  // namespace mw
