// The edge smoothing over the finished scene: the window's picture copied aside, then each
// mesh in view draws its edges, which mix the pixels they cut with the pixels across them
// (renderer_shaders.h, kEdgeLineVs). Only the pixels along the edges are shaded again, which
// is what lets a software rasteriser afford it where a pass over every pixel does not fit.
#include "desktop/renderer_gl.h"

namespace mw {

void Renderer::Impl::ensure_scene_copy(int w, int h) {
  if (w == scene_copy_w && h == scene_copy_h) return;
  if (scene_copy) glDeleteTextures(1, &scene_copy);
  scene_copy = 0;
  scene_copy_w = w, scene_copy_h = h;
  if (!w || !h) return;
  glGenTextures(1, &scene_copy);
  glBindTexture(GL_TEXTURE_2D, scene_copy);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Renderer::Impl::smooth_edges(FrameView& f) {
  // Drawn straight into the window only: the off-screen paths have their own filter.
  if (!f.q.edge_lines || scaled_fbo || msaa_fbo) return;
  ensure_scene_copy(f.fb_w, f.fb_h);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_copy);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, f.fb_w, f.fb_h);
  glUseProgram(edge_line_prog);
  f.current = nullptr;
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  const float n = f.cam->near_clip, fa = f.far_clip;
  glUniform2f(loc(edge_line_prog, "u_viewport"), static_cast<float>(f.fb_w), static_cast<float>(f.fb_h));
  glUniform2f(loc(edge_line_prog, "u_depth"), (fa + n) / (fa - n), 2 * fa * n / (fa - n));
  glUniform1i(loc(edge_line_prog, "u_image"), 0);
  const GLint mvp = loc(edge_line_prog, "u_mvp");
  for (const Draw& dr : f.opaque) {
    if (!dr.in_view || !dr.mesh->edges) continue;
    const gl::Mat4 m = dr.batch ? f.view_proj : f.view_proj * dr.model;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, m.m.data());
    glBindVertexArray(dr.mesh->edge_vao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, dr.mesh->edges);
  }
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
}

}  // namespace mw
