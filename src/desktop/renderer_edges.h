#pragma once
// The edges of a mesh that can show as a line in the picture: where two faces meet at an angle
// (a box's corners, a roof's ridge, the facets of a cone) and the border of an open surface.
// The edges inside a flat face (the diagonal that splits a quad) never show and are left out.
// The renderer softens the picture along these edges only, so their number is what that costs.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace mw {

// An edge and the faces on either side: each by its third corner and by which way round it
// runs (+1: a, b, corner is the face's own anticlockwise order; -1: the other way), so that
// cross(b - a, corner - a) * wind is the face's outward normal wherever the mesh is placed.
// A border edge has one face: wind2 is 0.
struct MeshEdge {
  Vec3 a, b;
  Vec3 corner1;
  float wind1 = 0;
  Vec3 corner2;
  float wind2 = 0;
};

// What the outline test needs of an edge, in the mesh's own frame: its middle and the
// outward normals of the faces beside it (a border's second is zero).
struct EdgeSides {
  Vec3 mid, n1, n2;
};
EdgeSides edge_sides(const MeshEdge& e);

// The indices of the strips (four corners an edge, in the edges' order, two triangles each) of
// the edges on the outline seen from `eye`, in the edges' frame: one face turned towards the
// eye and the other away, or a border. The test holds in any frame the mesh is placed from,
// mirrored or not, so the eye can be taken into the mesh's frame instead of each edge out of
// it. Edges whose middle lies farther than `max_dist` from the eye are left out as well.
void outline_strips(const std::vector<EdgeSides>& edges, Vec3 eye, float max_dist, std::vector<std::uint32_t>& out);

// The edges of the triangles `idx` over `positions`. Faces meet where their corners lie at the
// same place (a box's faces keep vertices of their own), so corners are matched by position.
std::vector<MeshEdge> mesh_edges(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& idx);

}  // namespace mw
