// The edge smoothing over the opaque scene: each mesh in view draws its outline edges, which
// blend its colour into the pixels just outside it by how much of each it covers
// (renderer_shaders.h, kEdgeLineVs). Only the pixels along the outlines are shaded again, which
// is what lets a software rasteriser afford it where a pass over every pixel does not fit.
#include <cmath>
#include <limits>

#include "desktop/renderer_gl.h"

namespace mw {

namespace {

// Where the eye is in a mesh's own frame: the inverse of its affine placement applied to it.
Vec3 into_frame(const gl::Mat4& m, Vec3 p) {
  const Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
  const Vec3 c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  const Vec3 d = p - Vec3{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  const float det = Vec3::dot(c0, Vec3::cross(c1, c2));
  if (std::abs(det) < 1e-20f) return {};
  // Cramer's rule, column by column
  return Vec3{Vec3::dot(d, Vec3::cross(c1, c2)), Vec3::dot(c0, Vec3::cross(d, c2)), Vec3::dot(c0, Vec3::cross(c1, d))} *
         (1.0f / det);
}

}  // namespace

// Each mesh's strips on this frame's outlines, into one index buffer; the meshes with any.
void Renderer::Impl::pick_outline_strips(const FrameView& f) {
  // The shader leaves an outline out once the fog hides more than three fifths of it
  // (kEdgeLineVs): the same test by distance, a little wider, for edges placed in the world.
  const float fog_cut = f.fog_k > 0 ? std::sqrt(std::log2(1 / 0.4f) / f.fog_k) * 1.05f : std::numeric_limits<float>::infinity();
  edge_runs.clear();
  edge_pick.clear();
  for (const Draw& dr : f.opaque) {
    if (!dr.in_view || dr.mesh->edge_sides.empty()) continue;
    const std::size_t from = edge_pick.size();
    if (dr.batch)
      outline_strips(dr.mesh->edge_sides, f.eye, fog_cut, edge_pick);
    else
      outline_strips(dr.mesh->edge_sides, into_frame(dr.model, f.eye), std::numeric_limits<float>::infinity(), edge_pick);
    if (edge_pick.size() > from) edge_runs.push_back({&dr, from, edge_pick.size() - from});
  }
}

void Renderer::Impl::smooth_edges(FrameView& f) {
  if (!f.q.edge_lines) return;
  const GLuint p = edge_line_prog;
  glUseProgram(p);
  f.current = nullptr;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  const float n = f.cam->near_clip, fa = f.far_clip;
  glUniform2f(loc(p, "u_viewport"), static_cast<float>(f.vw), static_cast<float>(f.vh));
  glUniform2f(loc(p, "u_depth"), (fa + n) / (fa - n), 2 * fa * n / (fa - n));
  glUniformMatrix4fv(loc(p, "u_view_proj"), 1, GL_FALSE, f.view_proj.m.data());
  glUniform3f(loc(p, "u_eye"), f.eye.x, f.eye.y, f.eye.z);
  glUniform3f(loc(p, "u_sun_dir"), f.sun_dir.x, f.sun_dir.y, f.sun_dir.z);
  glUniform3f(loc(p, "u_sun_color"), f.sun_color.x, f.sun_color.y, f.sun_color.z);
  glUniform3f(loc(p, "u_ambient"), f.env.ambient.r, f.env.ambient.g, f.env.ambient.b);
  glUniform3f(loc(p, "u_fog_color"), f.env.fog_color.r, f.env.fog_color.g, f.env.fog_color.b);
  glUniform1f(loc(p, "u_fog_k"), f.fog_k);
  glUniform2f(loc(p, "u_far_fade"), f.far_clip, 1.0f / (kFarFade * f.far_clip));
  const GLint model = loc(p, "u_model"), color = loc(p, "u_color"), emission = loc(p, "u_emission");
  const gl::Mat4 identity;
  pick_outline_strips(f);
  if (edge_runs.empty()) return glDisable(GL_BLEND);
  // The element buffer is part of a vertex array's state: each mesh's takes the shared one.
  glBindVertexArray(edge_runs.front().draw->mesh->edge_vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edge_pick_ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(edge_pick.size() * sizeof(std::uint32_t)),
               edge_pick.data(), GL_STREAM_DRAW);
  for (const EdgeRun& run : edge_runs) {
    const Draw& dr = *run.draw;
    const Material& m = dr.material();
    glUniformMatrix4fv(model, 1, GL_FALSE, (dr.batch ? identity : dr.model).m.data());
    glUniform4f(color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(emission, m.emission.r, m.emission.g, m.emission.b);
    glBindVertexArray(dr.mesh->edge_vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edge_pick_ebo);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.first * sizeof(std::uint32_t)));
  }
  glDisable(GL_BLEND);
}

}  // namespace mw
