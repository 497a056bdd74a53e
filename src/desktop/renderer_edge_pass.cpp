// The edge smoothing over the opaque scene: each mesh in view draws its outline edges, which
// blend its colour into the pixels just outside it by how much of each it covers
// (renderer_shaders.h, kEdgeLineVs). Only the pixels along the outlines are shaded again, which
// is what lets a software rasteriser afford it where a pass over every pixel does not fit.
#include "desktop/renderer_gl.h"

namespace mw {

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
  const GLint model = loc(p, "u_model"), color = loc(p, "u_color"), emission = loc(p, "u_emission");
  const gl::Mat4 identity;
  for (const Draw& dr : f.opaque) {
    if (!dr.in_view || !dr.mesh->edges) continue;
    const Material& m = dr.material();
    glUniformMatrix4fv(model, 1, GL_FALSE, (dr.batch ? identity : dr.model).m.data());
    glUniform4f(color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(emission, m.emission.r, m.emission.g, m.emission.b);
    glBindVertexArray(dr.mesh->edge_vao);
    glDrawElements(GL_TRIANGLES, dr.mesh->edges, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_BLEND);
}

}  // namespace mw
