#include "desktop/ui_draw.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "desktop/minimap_draw.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/render/render.h"
#include "platform/vehicle/controls.h"

namespace mw {

namespace {

ImU32 col(Color c, float alpha_scale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha_scale));
}

const char* kFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Window-pixel drawing for the overlay hooks.
class ImGuiPainter : public OverlayPainter {
 public:
  ImGuiPainter(ImDrawList* dl, ImFont* f, float w, float h) : dl_(dl), font_(f), w_(w), h_(h) {}
  float screen_width() const override { return w_; }
  float screen_height() const override { return h_; }
  void label(Rect r, const std::string& text, float size, Color c, TextAlign align) override {
    ImVec2 ts = font_->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    float x = align == TextAlign::Left ? r.x : align == TextAlign::Center ? r.x + (r.w - ts.x) / 2 : r.x + r.w - ts.x;
    dl_->AddText(font_, size, ImVec2(x, r.y), col(c), text.c_str());
  }

 private:
  ImDrawList* dl_;
  ImFont* font_;
  float w_, h_;
};

void draw_sprite(ImDrawList* dl, const std::string& sprite, ImVec2 a, ImVec2 b, ImU32 c, float s) {
  ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
  float w = b.x - a.x, h = b.y - a.y, r = std::min(w, h) / 2;
  if (sprite == "circle") {
    dl->AddCircleFilled(m, r, c, 48);
  } else if (sprite == "ring") {
    dl->AddCircle(m, r - 3 * s, c, 48, 6 * s);
  } else if (sprite.rfind("arrow_", 0) == 0) {
    // A rounded pad with a white chevron pointing the named way.
    dl->AddRectFilled(a, b, c, 18 * s);
    float k = r * 0.5f;
    ImVec2 p1, p2, p3;
    if (sprite == "arrow_left") p1 = {m.x - k, m.y}, p2 = {m.x + k * 0.6f, m.y - k}, p3 = {m.x + k * 0.6f, m.y + k};
    else if (sprite == "arrow_right") p1 = {m.x + k, m.y}, p2 = {m.x - k * 0.6f, m.y + k}, p3 = {m.x - k * 0.6f, m.y - k};
    else if (sprite == "arrow_up") p1 = {m.x, m.y - k}, p2 = {m.x + k, m.y + k * 0.6f}, p3 = {m.x - k, m.y + k * 0.6f};
    else p1 = {m.x, m.y + k}, p2 = {m.x - k, m.y - k * 0.6f}, p3 = {m.x + k, m.y - k * 0.6f};
    dl->AddTriangleFilled(p1, p2, p3, IM_COL32(255, 255, 255, 230));
  } else if (sprite == "pedal") {
    dl->AddRectFilled(a, b, c, 14 * s);
    for (int i = 1; i < 5; ++i) {
      float y = a.y + h * static_cast<float>(i) / 5;
      dl->AddLine({a.x + w * 0.2f, y}, {b.x - w * 0.2f, y}, IM_COL32(20, 20, 20, 160), 5 * s);
    }
  } else if (sprite == "star") {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      float ang = -kPi / 2 + static_cast<float>(i) * kPi / 5, rr = (i % 2) ? r * 0.45f : r;
      pts[i] = {m.x + std::cos(ang) * rr, m.y + std::sin(ang) * rr};
    }
    for (int i = 0; i < 10; i += 2) dl->AddTriangleFilled(m, pts[i], pts[(i + 1) % 10], c), dl->AddTriangleFilled(m, pts[(i + 9) % 10], pts[i], c);
  } else if (sprite == "lock") {
    dl->AddRectFilled({m.x - r * 0.6f, m.y - r * 0.1f}, {m.x + r * 0.6f, m.y + r * 0.8f}, c, 6 * s);
    dl->AddCircle({m.x, m.y - r * 0.15f}, r * 0.38f, c, 24, 7 * s);
  } else {
    dl->AddRectFilled(a, b, c, sprite.empty() ? 0 : 16 * s);
  }
}

void draw_image(ImDrawList* dl, const Image& img, ImVec2 a, ImVec2 b, float s) {
  ImU32 c = col(img.color);
  float f = img.fill_amount();
  switch (img.fill_method) {
    case FillMethod::None: draw_sprite(dl, img.sprite, a, b, c, s); break;
    case FillMethod::Horizontal: dl->AddRectFilled(a, {a.x + (b.x - a.x) * f, b.y}, c, 6 * s); break;
    case FillMethod::Vertical: dl->AddRectFilled({a.x, b.y - (b.y - a.y) * f}, b, c, 6 * s); break;
    case FillMethod::Radial: {
      ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
      float r = std::min(b.x - a.x, b.y - a.y) / 2;
      if (f <= 0) break;
      dl->PathLineTo(m);
      dl->PathArcTo(m, r, -kPi / 2, -kPi / 2 + 2 * kPi * f, 48);
      dl->PathFillConvex(c);
      break;
    }
  }
}

}  // namespace

UiDraw::~UiDraw() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

Status UiDraw::init(SDL_Window* window, void* gl_context, float pixel_ratio) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImFont* font = nullptr;
  for (const char* path : kFontPaths)
    if (files::exists(path)) {
      font = io.Fonts->AddFontFromFileTTF(path, 48.0f * std::max(1.0f, pixel_ratio));
      if (font) break;
    }
  if (!font) font = io.Fonts->AddFontDefault();
  font_ = font;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl_context)) return Error{"ImGui could not start its SDL backend"};
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return Error{"ImGui could not start its OpenGL backend"};
  ready_ = true;
  return {};
}

void UiDraw::process_event(const SDL_Event& e) {
  if (ready_) ImGui_ImplSDL2_ProcessEvent(&e);
}

std::vector<std::pair<Canvas*, std::vector<UiDraw::Item>>> UiDraw::collect(World& world) const {
  std::vector<std::pair<Canvas*, std::vector<Item>>> out;
  auto canvases = world.find_components<Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  for (Canvas* c : canvases) {
    std::vector<Item> items;
    auto walk = [&](auto&& self, GameObject* o) -> void {
      if (!o->active_self()) return;
      if (auto* rt = o->get_component<RectTransform>()) items.push_back({o, rt->screen_rect()});
      for (auto* ch : o->children()) self(self, ch);
    };
    for (auto* ch : c->game_object().children()) walk(walk, ch);
    out.emplace_back(c, std::move(items));
  }
  return out;
}

void UiDraw::handle_input(World& world) {
  InputState& in = world.input();
  // One pointer at a time drives the controls: the mouse, or the first touch that began.
  bool down = in.mouse_button_down(0), up = in.mouse_button_up(0), held = in.mouse_button(0);
  Vec2 pos = in.pointer();
  int who = -1;
  for (const Touch& t : in.touches()) {
    if (pressed_touch_ >= 0 && t.id != pressed_touch_) continue;
    if (pressed_touch_ < 0 && t.phase != TouchPhase::Began) continue;
    who = t.id;
    pos = t.position;
    down = t.phase == TouchPhase::Began;
    up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    held = !up;
    break;
  }
  auto layers = collect(world);
  auto hit = [&](Vec2 p) -> GameObject* {
    for (auto l = layers.rbegin(); l != layers.rend(); ++l)
      for (auto it = l->second.rbegin(); it != l->second.rend(); ++it) {
        GameObject* o = it->object;
        if (!it->rect.contains(p)) continue;
        if (o->get_component<Button>() || o->get_component<Toggle>() || o->get_component<Slider>() ||
            o->get_component<Scrollbar>() || o->get_component<ColorPicker>())
          return o;
      }
    return nullptr;
  };
  if (down && pressed_id_ == 0) {
    if (GameObject* o = hit(pos)) {
      pressed_id_ = reinterpret_cast<std::uint64_t>(o);
      pressed_touch_ = who;
    }
  }
  if (!pressed_id_) return;
  GameObject* target = nullptr;
  for (auto& l : layers)
    for (auto& it : l.second)
      if (reinterpret_cast<std::uint64_t>(it.object) == pressed_id_) target = it.object;
  if (!target || !target->active_in_hierarchy()) {
    pressed_id_ = 0;
    pressed_touch_ = -2;
    return;
  }
  Rect r = target->get_component<RectTransform>()->screen_rect();
  float tx = clamp01((pos.x - r.x) / std::max(r.w, 1.0f)), ty = clamp01((pos.y - r.y) / std::max(r.h, 1.0f));
  if (held || up) {
    if (auto* s = target->get_component<Slider>(); s && s->interactable)
      s->set_value(s->min_value() + tx * (s->max_value() - s->min_value()));
    if (auto* sb = target->get_component<Scrollbar>()) sb->set_value(sb->vertical ? 1 - ty : tx);
    if (auto* cp = target->get_component<ColorPicker>()) {
      // Hue across, brightness down.
      float h = tx * 6, v = 1 - ty * 0.85f;
      auto ch = [&](float off) { return v * clamp01(std::abs(std::fmod(h + off, 6.0f) - 3) - 1); };
      cp->set_color({ch(0), ch(4), ch(2), 1});
    }
  }
  if (up) {
    if (r.contains(pos)) {
      if (auto* b = target->get_component<Button>()) b->click();
      else if (auto* t = target->get_component<Toggle>()) t->click();
    }
    pressed_id_ = 0;
    pressed_touch_ = -2;
  }
}

void UiDraw::draw(World& world, const Layout& layout, int window_w, int window_h, int fb_w, int fb_h) {
  if (!ready_) return;
  (void)fb_w;
  (void)fb_h;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  auto* font = static_cast<ImFont*>(font_);
  const float s = layout.scale;
  auto P = [&](float x, float y) {
    Vec2 w = layout.to_window({x, y});
    return ImVec2(w.x, w.y);
  };
  for (auto& [canvas, items] : collect(world)) {
    for (auto& it : items) {
      GameObject* o = it.object;
      if (!o->active_in_hierarchy()) continue;
      const Rect& r = it.rect;
      ImVec2 a = P(r.x, r.y), b = P(r.x + r.w, r.y + r.h);
      bool pressed = reinterpret_cast<std::uint64_t>(o) == pressed_id_;
      auto* img = o->get_component<Image>();
      if (auto* map = o->get_component<Minimap>()) {
        draw_minimap(dl, map->view(), layout);
      } else if (img && img->sprite == "steering_wheel") {
        auto* w = o->get_component<SteeringWheelControl>();
        ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
        float rad = std::min(b.x - a.x, b.y - a.y) / 2 - 10 * s, ang = (w ? w->angle : 0) * kDegToRad;
        dl->AddCircle(m, rad, col(img->color, 0.8f), 48, 22 * s);
        for (float k : {-kPi / 2, kPi / 6, 5 * kPi / 6})
          dl->AddLine(m, {m.x + std::cos(k + ang) * rad, m.y - std::sin(k + ang) * rad}, col(img->color, 0.8f), 14 * s);
        dl->AddCircleFilled(m, rad * 0.2f, col(img->color, 0.9f), 24);
      } else if (img && img->sprite == "joystick") {
        auto* j = o->get_component<JoystickControl>();
        ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
        float rad = std::min(b.x - a.x, b.y - a.y) / 2;
        dl->AddCircleFilled(m, rad, IM_COL32(255, 255, 255, 60), 40);
        Vec2 v = j ? j->value : Vec2{};
        dl->AddCircleFilled({m.x + v.x * rad * 0.6f, m.y - v.y * rad * 0.6f}, rad * 0.35f, IM_COL32(255, 255, 255, 170), 32);
      } else if (img) {
        draw_image(dl, *img, a, b, s);
      }
      if (auto* btn = o->get_component<Button>()) {
        if (!img) dl->AddRectFilled(a, b, IM_COL32(40, 110, 200, 235), 16 * s);
        if (pressed) dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 70), 16 * s);
        if (!btn->interactable) dl->AddRectFilled(a, b, IM_COL32(90, 90, 90, 140), 16 * s);
      }
      if (auto* tg = o->get_component<Toggle>()) {
        float k = std::min(b.x - a.x, b.y - a.y);
        ImVec2 bx(a.x + k, a.y + k);
        dl->AddRectFilled(a, bx, IM_COL32(245, 245, 245, 240), 10 * s);
        dl->AddRect(a, bx, IM_COL32(40, 40, 40, 255), 10 * s, 0, 3 * s);
        if (tg->is_on())
          dl->AddPolyline(std::array<ImVec2, 3>{ImVec2(a.x + k * 0.2f, a.y + k * 0.5f), ImVec2(a.x + k * 0.42f, a.y + k * 0.75f),
                                                ImVec2(a.x + k * 0.8f, a.y + k * 0.25f)}.data(),
                          3, IM_COL32(30, 160, 60, 255), 0, 7 * s);
      }
      if (auto* sl = o->get_component<Slider>()) {
        float cy = (a.y + b.y) / 2, t = sl->normalized_value(), hx = a.x + (b.x - a.x) * t;
        dl->AddRectFilled({a.x, cy - 8 * s}, {b.x, cy + 8 * s}, IM_COL32(60, 60, 70, 220), 8 * s);
        dl->AddRectFilled({a.x, cy - 8 * s}, {hx, cy + 8 * s}, IM_COL32(250, 170, 30, 255), 8 * s);
        dl->AddCircleFilled({hx, cy}, std::max(22 * s, (b.y - a.y) * 0.45f), IM_COL32(255, 255, 255, 255), 32);
      }
      if (auto* sb = o->get_component<Scrollbar>()) {
        dl->AddRectFilled(a, b, IM_COL32(50, 50, 60, 160), 10 * s);
        float len = std::clamp(sb->size, 0.05f, 1.0f);
        if (sb->vertical) {
          float hh = (b.y - a.y) * len, y0 = a.y + (b.y - a.y - hh) * (1 - sb->value());
          dl->AddRectFilled({a.x, y0}, {b.x, y0 + hh}, IM_COL32(230, 230, 230, 230), 10 * s);
        } else {
          float hw = (b.x - a.x) * len, x0 = a.x + (b.x - a.x - hw) * sb->value();
          dl->AddRectFilled({x0, a.y}, {x0 + hw, b.y}, IM_COL32(230, 230, 230, 230), 10 * s);
        }
      }
      if (auto* cp = o->get_component<ColorPicker>()) {
        // Six hue bands across, darkening downwards; the chosen colour as a swatch below.
        const ImU32 hues[7] = {IM_COL32(255, 0, 0, 255), IM_COL32(255, 255, 0, 255), IM_COL32(0, 255, 0, 255),
                               IM_COL32(0, 255, 255, 255), IM_COL32(0, 0, 255, 255), IM_COL32(255, 0, 255, 255),
                               IM_COL32(255, 0, 0, 255)};
        float w6 = (b.x - a.x) / 6;
        for (int i = 0; i < 6; ++i)
          dl->AddRectFilledMultiColor({a.x + w6 * static_cast<float>(i), a.y}, {a.x + w6 * static_cast<float>(i + 1), b.y},
                                      hues[i], hues[i + 1], hues[i + 1], hues[i]);
        dl->AddRectFilledMultiColor(a, b, IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 200),
                                    IM_COL32(0, 0, 0, 200));
        dl->AddRectFilled({a.x, b.y + 10 * s}, {a.x + 120 * s, b.y + 60 * s}, col(cp->color()), 8 * s);
      }
      if (auto* tx = o->get_component<Text>(); tx && !tx->text.empty()) {
        float size = tx->font_size * s;
        ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0, tx->text.c_str());
        float x = tx->align == TextAlign::Left ? a.x : tx->align == TextAlign::Center ? (a.x + b.x - ts.x) / 2 : b.x - ts.x;
        float y = (a.y + b.y - ts.y) / 2;
        dl->AddText(font, size, {x + 2 * s, y + 2 * s}, IM_COL32(0, 0, 0, 140), tx->text.c_str());
        dl->AddText(font, size, {x, y}, col(tx->color), tx->text.c_str());
      }
    }
    if (canvas->overlay) {
      ImGuiPainter painter(dl, font, static_cast<float>(window_w), static_cast<float>(window_h));
      OverlayPainter::set_current(&painter);
      canvas->overlay();
      OverlayPainter::set_current(nullptr);
    }
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace mw
