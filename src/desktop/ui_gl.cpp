/*
 * Uploads ImGui's finished draw lists and draws them with OpenGL over the whole framebuffer. init
 * compiles one pair of shaders twice, with and without a texture, and records the vertex layout in
 * a vertex array; until it has succeeded, render returns at once. For each list render refills
 * both buffers, then for each command sets the scissor, picks a program by the command's texture
 * and draws. It remembers the program and vertex offset last set, so it switches only where a
 * command differs from the one before.
 */
#include "desktop/ui_gl.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "desktop/gl_api.h"
#include "desktop/renderer_gl.h"

namespace mw {

namespace {

constexpr const char* kOverlayVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec4 v_color;
#if TEXTURED
out vec2 v_uv;
#endif
void main() {
  v_color = a_color;
#if TEXTURED
  v_uv = a_uv;
#endif
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFs = R"(
in vec4 v_color;
out vec4 o_color;
#if TEXTURED
in vec2 v_uv;
uniform sampler2D u_image;
#endif
void main() {
#if TEXTURED
  o_color = v_color * texture(u_image, v_uv);
#else
  o_color = v_color;
#endif
}
)";

Result<GLuint> overlay_program(bool textured) {
  // Both sources test TEXTURED with #if, so the define has to stand ahead of them.
  const std::string head = std::string("#define TEXTURED ") + (textured ? "1" : "0") + "\n";
  return compile((head + kOverlayVs).c_str(), (head + kOverlayFs).c_str());
}

// The vertices from `first` on: ImGui counts a command's indices from its list's VtxOffset.
void point_attributes(unsigned first) {
  const auto at = [&](std::size_t member) {
    // With a buffer bound, GL reads this pointer as a byte offset into it. With ImGui's usual
    // 20-byte vertex, first = 100 and uv at byte 8 give 2008.
    return reinterpret_cast<const void*>(first * sizeof(ImDrawVert) + member);
  };
  constexpr auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, uv)));
  // GL_TRUE scales the four colour bytes from 0..255 to 0..1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ImDrawVert, col)));
}

}  // namespace

OverlayGl::~OverlayGl() {
  // Without a vertex array no GL call is made, so an overlay that was never initialised can be
  // destroyed with no context.
  if (!vao_) return;
  for (GLuint p : {plain_prog_, tex_prog_}) glDeleteProgram(p);
  const GLuint buffers[] = {vbo_, ebo_}, vao = vao_;
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao);
}

Status OverlayGl::init() {
  auto plain = overlay_program(false);
  if (!plain) return Error{"the overlay's plain program: " + plain.error()};
  auto textured = overlay_program(true);
  if (!textured) return Error{"the overlay's textured program: " + textured.error()};
  // Stored only once both programs have compiled, so after an error vao_ is still zero and render
  // draws nothing.
  plain_prog_ = *plain, tex_prog_ = *textured;
  plain_proj_ = glGetUniformLocation(plain_prog_, "u_proj");
  tex_proj_ = glGetUniformLocation(tex_prog_, "u_proj");
  tex_image_ = glGetUniformLocation(tex_prog_, "u_image");
  GLuint vao = 0, buffers[2] = {};
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  vao_ = vao, vbo_ = buffers[0], ebo_ = buffers[1];
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this element buffer, but not the GL_ARRAY_BUFFER binding, which is
  // why render binds only vbo_ again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  point_attributes(0);
  glBindVertexArray(0);
  return {};
}

void OverlayGl::render(const ImDrawData& data, unsigned plain) const {
  const float fb_w = data.DisplaySize.x * data.FramebufferScale.x, fb_h = data.DisplaySize.y * data.FramebufferScale.y;
  if (!vao_ || fb_w <= 0 || fb_h <= 0) return;
  glViewport(0, 0, static_cast<GLsizei>(fb_w), static_cast<GLsizei>(fb_h));
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  // Window pixels (y down) to clip space.
  const float l = data.DisplayPos.x, r = l + data.DisplaySize.x, t = data.DisplayPos.y, b = t + data.DisplaySize.y;
  // Column by column. For a 1280x720 display at the origin, x 0..1280 becomes -1..1 and y 0..720
  // becomes 1..-1, which turns y upwards.
  const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  // Uniforms belong to their program, so both get the matrix here; the plain one is set last and
  // stays in use, matching `current`.
  glUseProgram(tex_prog_);
  glUniformMatrix4fv(tex_proj_, 1, GL_FALSE, proj);
  glUniform1i(tex_image_, 0);
  glUseProgram(plain_prog_);
  glUniformMatrix4fv(plain_proj_, 1, GL_FALSE, proj);
  GLuint current = plain_prog_;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const ImVec2 clip_off = data.DisplayPos, scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    unsigned first = 0;
    point_attributes(first);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - clip_off.x) * scale.x, y0 = (cmd.ClipRect.y - clip_off.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - clip_off.x) * scale.x, y1 = (cmd.ClipRect.w - clip_off.y) * scale.y;
      // glScissor rejects a negative size, so an empty or inverted clip is skipped before it gets
      // there.
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // GL counts the scissor from the bottom: in a 720-pixel window a clip from y 100 to 300
      // starts at 420 and is 200 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(fb_h - y1), static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
      const GLuint prog = texture == plain ? plain_prog_ : tex_prog_;
      if (prog != current) glUseProgram(current = prog);
      if (prog == tex_prog_) glBindTexture(GL_TEXTURE_2D, texture);
      if (cmd.VtxOffset != first) point_attributes(first = cmd.VtxOffset);
      // ImDrawIdx may be built as 16 or 32 bits, so the type follows its size; IdxOffset counts
      // indices and is turned into bytes.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace mw
