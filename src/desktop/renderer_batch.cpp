// Merged static meshes on the OpenGL side: each batch's vertex buffer built from its members
// when its version changes, and the batches in view for this frame. Which meshes merge is
// decided by the batches themselves (platform/render/batching.h).
#include <algorithm>
#include <cmath>

#include "desktop/ground_shadow.h"
#include "desktop/renderer_gl.h"

namespace mw {

namespace {

// One member's unit-shape vertices placed in the world, with the normal the unmerged shader
// would compute from the model matrix (mat3(model) * n / size^2).
void append_member(const MeshPlacement& p, const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx,
                   std::vector<BatchVertex>& out, std::vector<std::uint32_t>& out_idx) {
  const gl::Mat4 model = gl::trs(p.position, p.rotation, p.size);
  auto inv_sq = [](float s) { return s != 0 ? 1.0f / (s * s) : 1.0f; };
  const Vec3 k{inv_sq(p.size.x), inv_sq(p.size.y), inv_sq(p.size.z)};
  const auto base = static_cast<std::uint32_t>(out.size());
  for (const Vertex& a : v) {
    const Vec3 w = model.transform_point({a.px, a.py, a.pz});
    const Vec3 n{a.nx * k.x, a.ny * k.y, a.nz * k.z};
    const Vec3 wn{model.at(0, 0) * n.x + model.at(0, 1) * n.y + model.at(0, 2) * n.z,
                  model.at(1, 0) * n.x + model.at(1, 1) * n.y + model.at(1, 2) * n.z,
                  model.at(2, 0) * n.x + model.at(2, 1) * n.y + model.at(2, 2) * n.z};
    out.push_back({w.x, w.y, w.z, wn.x, wn.y, wn.z, a.px * p.size.x, a.py * p.size.y, a.pz * p.size.z, p.size.x,
                   p.size.y, p.size.z});
  }
  // A mirroring placement turns the winding round: each triangle is turned back.
  const bool flip = mirrors(p.size);
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
    out_idx.insert(out_idx.end(), {base + idx[t], base + idx[t + (flip ? 2 : 1)], base + idx[t + (flip ? 1 : 2)]});
}

// A member's edges placed in the world.
void append_edges(const MeshPlacement& p, const std::vector<MeshEdge>& local, std::vector<MeshEdge>& out) {
  const gl::Mat4 model = gl::trs(p.position, p.rotation, p.size);
  for (const MeshEdge& e : local)
    out.push_back({model.transform_point(e.a), model.transform_point(e.b), model.transform_point(e.corner1), e.wind1,
                   model.transform_point(e.corner2), e.wind2});
}

}  // namespace

Mesh Renderer::Impl::build_batch(const StaticBatches::Batch& b) {
  std::vector<BatchVertex> v;
  std::vector<std::uint32_t> idx;
  std::vector<MeshEdge> edges;
  std::vector<Vertex> cv;
  std::vector<std::uint32_t> cidx;
  bool closed = true;
  for (std::size_t i = 0; i < b.members.size(); ++i) {
    const MeshRenderer& mr = *b.members[i];
    closed = closed && closed_shape(mr.shape);
    if (mr.shape == MeshShape::Custom) {
      cv.clear(), cidx.clear();
      flat_shaded(mr, cv, cidx);
      append_member(b.placements[i], cv, cidx, v, idx);
      append_edges(b.placements[i], mesh_edges(positions_of(cv), cidx), edges);
    } else {
      const auto& [sv, sidx] = shape_data[mr.shape];
      append_member(b.placements[i], sv, sidx, v, idx);
      append_edges(b.placements[i], shape_edges[mr.shape], edges);
    }
  }
  Mesh m = upload(v, idx);
  m.closed = closed;
  upload_edges(m, edges);
  return m;
}

// New and changed batches get their buffers; those gone free theirs.
void Renderer::Impl::sync_batches() {
  ++batch_frame;
  for (const auto* b : static_batches.batches()) {
    BatchMesh& bm = batch_meshes[b];
    bm.seen = batch_frame;
    if (bm.version == b->version) continue;
    if (bm.mesh.vao) destroy_mesh(bm.mesh);
    bm.mesh = build_batch(*b);
    bm.version = b->version;
  }
  for (auto it = batch_meshes.begin(); it != batch_meshes.end();) {
    if (it->second.seen == batch_frame) {
      ++it;
      continue;
    }
    destroy_mesh(it->second.mesh);
    it = batch_meshes.erase(it);
  }
}

const std::vector<float>& Renderer::Impl::batch_patches(const StaticBatches::Batch& b, Vec3 sun_dir) {
  BatchMesh& bm = batch_meshes[&b];
  if (bm.patches_version == b.version && Vec3::distance(bm.patches_sun, sun_dir) < 1e-3f) return bm.patches;
  bm.patches.clear();
  bm.patches_version = b.version;
  bm.patches_sun = sun_dir;
  const Color e = b.material.emission;
  if (e.r + e.g + e.b > 1.5f) return bm.patches;  // lamps and lit signs cast none
  for (std::size_t i = 0; i < b.members.size(); ++i) {
    const MeshRenderer& mr = *b.members[i];
    const Mesh* mesh = mesh_for(mr);
    if (!mesh) continue;
    const MeshPlacement& p = b.placements[i];
    const bool round = mr.shape == MeshShape::Sphere || mr.shape == MeshShape::Cylinder || mr.shape == MeshShape::Cone;
    GroundPatch gp;
    if (ground_patch(mesh->lo, mesh->hi, p.position, p.rotation, p.size, sun_dir, kPatchY, round, gp)) append_patch(gp, bm.patches);
  }
  return bm.patches;
}

// The batches within the draw distance, as draws; those outside the frustum are kept for the
// shadow pass only.
void Renderer::Impl::collect_batches(FrameView& f, const gl::Frustum& view, Stats& stats) {
  for (const auto* b : static_batches.batches()) {
    const Vec3 nearest{std::clamp(f.eye.x, b->lo.x, b->hi.x), std::clamp(f.eye.y, b->lo.y, b->hi.y),
                       std::clamp(f.eye.z, b->lo.z, b->hi.z)};
    const float dist = Vec3::distance(nearest, f.eye);
    const Vec3 centre = (b->lo + b->hi) * 0.5f;
    const float half = Vec3::distance(b->hi, b->lo) * 0.5f;
    if (dist > f.far_clip || Vec3::dot(centre - f.eye, f.fwd) < -half) {
      stats.culled += static_cast<int>(b->members.size());
      continue;
    }
    const bool in_view = view.box_visible(b->lo, b->hi);
    if (!in_view) stats.culled += static_cast<int>(b->members.size());
    f.opaque.push_back({nullptr, b, gl::Mat4{}, {1, 1, 1}, &batch_meshes[b].mesh, dist, Vec3::distance(centre, f.eye), in_view});
  }
}

}  // namespace mw
