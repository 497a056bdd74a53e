#pragma once
// The overlay's lists drawn with OpenGL: ImGui builds them, this draws them. Two programs: a
// plain one for whatever takes its colour from the vertices alone (the plates, rims and lines,
// which UiDraw draws with its white texel) and a textured one for text and pictures. On a
// software rasteriser a pixel of a plain plate then costs no texture read and no texture
// coordinates, which is most of what an overlay pixel cost.
#include "platform/core/result.h"

struct ImDrawData;

namespace mw {

class OverlayGl {
 public:
  OverlayGl() = default;
  ~OverlayGl();
  OverlayGl(const OverlayGl&) = delete;
  OverlayGl& operator=(const OverlayGl&) = delete;

  // Needs the current OpenGL context.
  Status init();
  // Draws the lists over the window; the draws whose texture is `plain` take the plain program.
  // Leaves blending, the scissor test and the vertex array as the renderer expects them: off.
  void render(const ImDrawData& data, unsigned plain) const;

 private:
  unsigned plain_prog_ = 0, tex_prog_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int plain_proj_ = -1, tex_proj_ = -1, tex_image_ = -1;
};

}  // namespace mw
