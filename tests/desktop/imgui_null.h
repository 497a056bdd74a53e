#pragma once
// Dear ImGui with no backend: a 1920x1080 display and the built-in font (plus whatever
// add_fonts merges into it), the atlas built as a backend would upload it. Frames build draw
// lists with no window and no GPU.
#include <imgui.h>

#include <functional>

namespace mw::test {

class ImGuiNull {
 public:
  explicit ImGuiNull(const std::function<void()>& add_fonts = {}) : ctx_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {1920, 1080};
    io.DeltaTime = 1.0f / 60;
    font = io.Fonts->AddFontDefault();
    if (add_fonts) add_fonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~ImGuiNull() { ImGui::DestroyContext(ctx_); }
  ImGuiNull(const ImGuiNull&) = delete;
  ImGuiNull& operator=(const ImGuiNull&) = delete;

  // One frame drawn by `draw`; the number of vertices it produced.
  template <typename F>
  int frame(F&& draw) {
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
  }

  ImFont* font = nullptr;

 private:
  ImGuiContext* ctx_;
};

}  // namespace mw::test
