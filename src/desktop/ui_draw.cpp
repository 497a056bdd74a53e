/*
 * Puts the game's UI over the 3D view through Dear ImGui. Setup builds one font with the icons
 * merged in, starts the SDL and OpenGL backends and makes a white texel; the ready flag is set
 * last, and until then events and drawing do nothing. Each frame fills ImGui's foreground draw
 * list in painter's order, then hands the finished draw data to the overlay's own GL renderer.
 */
#include "desktop/ui_draw.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdint>

#include "desktop/ad_draw.h"
#include "desktop/gl_api.h"
#include "desktop/ui_extras.h"
#include "desktop/ui_model_draw.h"
#include "platform/core/files.h"

namespace mw {

namespace {
const char* kFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}  // namespace

UiDraw::~UiDraw() {
  if (!ready_) return;
  const GLuint plain = plain_texture_;
  glDeleteTextures(1, &plain);
  // The backends shut down before the ImGui context they are attached to.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

Status UiDraw::init(SDL_Window* window, void* gl_context, float pixel_ratio) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name keeps ImGui from writing its settings file.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImFont* font = nullptr;
  for (const char* path : kFontPaths)
    if (files::exists(path)) {
      // Glyphs are baked at drawable resolution: a pixel ratio of 2 gives 96 px, while ratios
      // below 1 stay at 48.
      font = io.Fonts->AddFontFromFileTTF(path, 48.0f * std::max(1.0f, pixel_ratio));
      if (font) break;
    }
  if (!font) font = io.Fonts->AddFontDefault();
  // Merging adds glyphs to the font added last, so the text font must already be in the atlas.
  merge_icon_font(48.0f * std::max(1.0f, pixel_ratio));
  font_ = font;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl_context)) return Error{"ImGui could not start its SDL backend"};
  if (!ImGui_ImplOpenGL3_Init(gl::kUiShaderVersion)) return Error{"ImGui could not start its OpenGL backend"};
  // Plates, rims and lines are drawn with a white texel of their own, which tells the overlay's
  // plain program (ui_gl.h) from the textured one: only text and pictures read a texture. Thick
  // lines then get their soft edges from geometry, not from the font's texture.
  GLuint plain = 0;
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &plain);
  glBindTexture(GL_TEXTURE_2D, plain);
  // The default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glBindTexture(GL_TEXTURE_2D, 0);
  plain_texture_ = plain;
  if (auto st = overlay_gl_.init(); !st) return st;
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  ready_ = true;
  return {};
}

void UiDraw::process_event(const SDL_Event& e) {
  if (ready_) ImGui_ImplSDL2_ProcessEvent(&e);
}

void UiDraw::draw(World& world, const Layout& layout, int window_w, int window_h) {
  if (!ready_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Shapes use the white texel until the matching pop; overlay_text pushes the font's atlas over
  // it for each text.
  ImGui::GetForegroundDrawList()->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(plain_texture_)));
  const UiCanvasPaint paint{ImGui::GetForegroundDrawList(), static_cast<ImFont*>(font_), layout,
                            static_cast<float>(window_w), static_cast<float>(window_h)};
  draw_ui_model(world, paint);
  draw_notice(ImGui::GetForegroundDrawList(), static_cast<ImFont*>(font_), Notice::of(world),
              world.time().realtime_since_startup, layout);
  draw_ads(world, paint);  // an advert covers everything of the game
  ImGui::GetForegroundDrawList()->PopTextureID();
  ImGui::Render();
  // The draw data is valid only after Render, until the next NewFrame.
  overlay_gl_.render(*ImGui::GetDrawData(), plain_texture_);
}

}  // namespace mw
