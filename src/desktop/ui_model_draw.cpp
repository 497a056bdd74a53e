/*
 * Walks the world's UI layers in order and turns each visible, active object into ImGui shapes,
 * scaled from reference units to window pixels. draw_ui_model passes each item to draw_item, which
 * works out its Box, clips to the item's clip rectangle and stacks the picture, the control's own
 * parts and the text on one another. The helpers below it take the Box and one component by const
 * reference and only add to the draw list, so the order of calls decides what covers what. A
 * canvas's overlay hook runs after its items, painting straight in window pixels, and the focus
 * ring comes last.
 */
#include "desktop/ui_model_draw.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "desktop/imgui_convert.h"
#include "desktop/minimap_draw.h"
#include "desktop/ui_model_draw_plan.h"
#include "desktop/ui_extras.h"
#include "platform/core/game_object.h"
#include "platform/render/render.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {

// Window-pixel drawing for the overlay hooks.
class ImGuiPainter : public OverlayPainter {
 public:
  ImGuiPainter(ImDrawList* dl, ImFont* f, float w, float h) : dl_(dl), font_(f), w_(w), h_(h) {}
  float screen_width() const override { return w_; }
  float screen_height() const override { return h_; }
  void label(Rect r, const std::string& text, float size, Color c, TextAlign align) override {
    ImVec2 ts = font_->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    // Only the width matters here: in a rectangle at x 100 and 200 wide, a text 80 wide starts at
    // 100, 160 or 220. The rectangle's y is the text's top; its height is not used.
    float x = align == TextAlign::Left ? r.x : align == TextAlign::Center ? r.x + (r.w - ts.x) / 2 : r.x + r.w - ts.x;
    overlay_text(dl_, font_, size, ImVec2(x, r.y), to_imgui(c), text.c_str());
  }

 private:
  ImDrawList* dl_;
  ImFont* font_;
  float w_, h_;
};

// Picks a shape by the sprite's name. Round shapes take half the shorter side as their radius, so
// they stay round in an oblong box; a segment count of 0 lets ImGui choose one to suit the radius.
void draw_sprite(ImDrawList* dl, const std::string& sprite, ImVec2 a, ImVec2 b, ImU32 c, float s) {
  ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
  float w = b.x - a.x, h = b.y - a.y, r = std::min(w, h) / 2;
  if (sprite == "circle") {
    dl->AddCircleFilled(m, r, c, 0);
  } else if (sprite == "limit_sign") {
    // A speed-limit sign: a white disc in a red ring, the number drawn by its label.
    dl->AddCircleFilled(m, r, IM_COL32(250, 250, 250, 245), 0);
    // The stroke is centred on its radius, so with r = 50 the ring covers 38 to 48 and a thin
    // white edge stays outside it. The image's colour plays no part in this sprite.
    dl->AddCircle(m, r * 0.86f, IM_COL32(210, 25, 30, 255), 0, r * 0.2f);
  } else if (sprite == "steering_wheel") {
    // A wheel at rest: rim, three spokes, hub.
    const float rad = r * 0.84f;
    dl->AddCircle(m, rad, c, 0, r * 0.16f);
    // Angles run anticlockwise from the right, as y is subtracted: one spoke points straight down,
    // the others 30 degrees above the horizontal on either side.
    for (float k : {-kPi / 2, kPi / 6, 5 * kPi / 6}) dl->AddLine(m, {m.x + std::cos(k) * rad, m.y - std::sin(k) * rad}, c, r * 0.12f);
    dl->AddCircleFilled(m, rad * 0.24f, c, 0);
  } else if (sprite == "ring") {
    // Drawn 3 units inside the edge with a 6-unit stroke, so the ring's outer rim just meets the
    // box.
    dl->AddCircle(m, r - 3 * s, c, 0, 6 * s);
  } else if (sprite.rfind("arrow_", 0) == 0) {
    // A rounded pad with a white chevron pointing the named way.
    fill_round_rect(dl, a, b, c, 18 * s);
    float k = r * 0.5f;
    // Each case lists its corners clockwise on the screen, the order ImGui's anti-aliased fills
    // expect. A name that is not left, right or up points down.
    ImVec2 p1, p2, p3;
    if (sprite == "arrow_left") p1 = {m.x - k, m.y}, p2 = {m.x + k * 0.6f, m.y - k}, p3 = {m.x + k * 0.6f, m.y + k};
    else if (sprite == "arrow_right") p1 = {m.x + k, m.y}, p2 = {m.x - k * 0.6f, m.y + k}, p3 = {m.x - k * 0.6f, m.y - k};
    else if (sprite == "arrow_up") p1 = {m.x, m.y - k}, p2 = {m.x + k, m.y + k * 0.6f}, p3 = {m.x - k, m.y + k * 0.6f};
    else p1 = {m.x, m.y + k}, p2 = {m.x - k, m.y - k * 0.6f}, p3 = {m.x + k, m.y - k * 0.6f};
    dl->AddTriangleFilled(p1, p2, p3, IM_COL32(255, 255, 255, 230));
  } else if (sprite == "pedal") {
    fill_round_rect(dl, a, b, c, 14 * s);
    // Four grooves at fifths of the height: 20, 40, 60 and 80 in a pedal 100 high.
    for (int i = 1; i < 5; ++i) {
      float y = a.y + h * static_cast<float>(i) / 5;
      dl->AddLine({a.x + w * 0.2f, y}, {b.x - w * 0.2f, y}, IM_COL32(20, 20, 20, 160), 5 * s);
    }
  } else if (sprite == "star") {
    // Ten points round the centre, starting straight up: even ones are tips at r, odd ones notches
    // at 0.45 r.
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      float ang = -kPi / 2 + static_cast<float>(i) * kPi / 5, rr = (i % 2) ? r * 0.45f : r;
      pts[i] = {m.x + std::cos(ang) * rr, m.y + std::sin(ang) * rr};
    }
    // A star is not convex, so it is built from triangles that meet at the centre, two for each
    // tip. Tip 0 joins notch 1 and, through (i + 9) % 10, notch 9.
    for (int i = 0; i < 10; i += 2) dl->AddTriangleFilled(m, pts[i], pts[(i + 1) % 10], c), dl->AddTriangleFilled(m, pts[(i + 9) % 10], pts[i], c);
  } else if (sprite == "lock") {
    fill_round_rect(dl, {m.x - r * 0.6f, m.y - r * 0.1f}, {m.x + r * 0.6f, m.y + r * 0.8f}, c, 6 * s);
    // The shackle is a whole ring whose lower part falls on the body in the same colour, so only
    // the arch stands out.
    dl->AddCircle({m.x, m.y - r * 0.15f}, r * 0.38f, c, 0, 7 * s);
  } else {
    // Any other name gets a rounded plate, and an image with no sprite a square one.
    fill_round_rect(dl, a, b, c, sprite.empty() ? 0 : 16 * s);
  }
}

// Only FillMethod::None looks at the sprite. The others draw a plain shape in the image's colour:
// Horizontal grows from the left, Vertical from the bottom, Radial clockwise from the top.
void draw_image(ImDrawList* dl, const Image& img, ImVec2 a, ImVec2 b, float s) {
  ImU32 c = to_imgui(img.color);
  float f = img.fill_amount();
  switch (img.fill_method) {
    case FillMethod::None: draw_sprite(dl, img.sprite, a, b, c, s); break;
    case FillMethod::Horizontal: fill_round_rect(dl, a, {a.x + (b.x - a.x) * f, b.y}, c, 6 * s); break;
    case FillMethod::Vertical: fill_round_rect(dl, {a.x, b.y - (b.y - a.y) * f}, b, c, 6 * s); break;
    case FillMethod::Radial: {
      ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
      float r = std::min(b.x - a.x, b.y - a.y) / 2;
      // Tested before the first path point is added, since points left in the path would join the
      // next shape drawn from it.
      if (f <= 0) break;
      dl->PathLineTo(m);
      // With y downwards, growing angles turn clockwise: f = 0.25 sweeps from -90 to 0 degrees,
      // the top right quarter.
      dl->PathArcTo(m, r, -kPi / 2, -kPi / 2 + 2 * kPi * f);
      dl->PathFillConvex(c);
      break;
    }
  }
}

// One UI object's box in window pixels, with what the drawing of its parts needs.
struct Box {
  ImDrawList* dl;
  // Top left and bottom right corners.
  ImVec2 a, b;
  float s;  // window pixels per reference pixel
  ImVec2 mid() const { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
  float radius() const { return std::min(b.x - a.x, b.y - a.y) / 2; }
};

void draw_wheel(const Box& x, const WheelDial& w, Color c) {
  ImVec2 m = x.mid();
  float rad = x.radius() - 10 * x.s, ang = w.angle * kDegToRad;
  // A positive angle steers right, so the spokes turn clockwise on the screen (y runs down).
  x.dl->AddCircle(m, rad, to_imgui(c, 0.8f), 0, 22 * x.s);
  // At 90 degrees the spoke that points down at rest goes from -90 to -180 and so points left.
  for (float k : {-kPi / 2, kPi / 6, 5 * kPi / 6})
    x.dl->AddLine(m, {m.x + std::cos(k - ang) * rad, m.y - std::sin(k - ang) * rad}, to_imgui(c, 0.8f), 14 * x.s);
  x.dl->AddCircleFilled(m, rad * 0.2f, to_imgui(c, 0.9f), 0);
}

// A reading as its control: unlit parts in a dim grey, what is pressed in the lit colour.
void draw_control_picture(const Box& x, const ControlPicture& p) {
  const ImU32 dim = IM_COL32(70, 76, 90, 255), lit = to_imgui(p.lit);
  const float v = p.value();
  switch (p.shape) {
    case ControlPicture::Shape::Wheel: {
      // Rim, three spokes and hub at any size, with a mark at the rim's top to show the turn.
      const ImVec2 m = x.mid();
      const float rad = x.radius() * 0.84f, ang = p.angle() * kDegToRad;
      // Readings within 0.02 of the middle count as at rest and leave the wheel grey.
      const ImU32 c = std::abs(v) > 0.02f ? lit : IM_COL32(150, 156, 170, 255);
      x.dl->AddCircle(m, rad, c, 0, rad * 0.2f);
      for (float k : {-kPi / 2, kPi / 6, 5 * kPi / 6})
        x.dl->AddLine(m, {m.x + std::cos(k - ang) * rad, m.y - std::sin(k - ang) * rad}, c, rad * 0.16f);
      x.dl->AddCircleFilled(m, rad * 0.28f, c, 0);
      // The mark starts at the top for angle 0 and reaches the right at 90, turning with the
      // spokes.
      x.dl->AddCircleFilled({m.x + std::sin(ang) * rad, m.y - std::cos(ang) * rad}, rad * 0.2f, IM_COL32(255, 255, 255, 255), 0);
      break;
    }
    case ControlPicture::Shape::Pedal: {
      // Lit from the floor up as far as it is pressed, dim above: each pixel drawn once.
      const float cut = x.b.y - (x.b.y - x.a.y) * std::clamp(v, 0.0f, 1.0f);
      // At either end one of the two parts would be empty, so a single unclipped draw does.
      if (v <= 0 || v >= 1) {
        draw_sprite(x.dl, "pedal", x.a, x.b, v > 0 ? lit : dim, x.s);
        break;
      }
      // The whole pedal is drawn twice under clips that meet at the cut, so its corners and
      // grooves stay in place while the light moves.
      x.dl->PushClipRect(x.a, {x.b.x, cut}, true);
      draw_sprite(x.dl, "pedal", x.a, x.b, dim, x.s);
      x.dl->PopClipRect();
      x.dl->PushClipRect({x.a.x, cut}, x.b, true);
      draw_sprite(x.dl, "pedal", x.a, x.b, lit, x.s);
      x.dl->PopClipRect();
      break;
    }
    case ControlPicture::Shape::Handbrake: draw_sprite(x.dl, "circle", x.a, x.b, v > 0.5f ? lit : dim, x.s); break;
    case ControlPicture::Shape::LeftArrow:
    case ControlPicture::Shape::RightArrow:
      draw_sprite(x.dl, p.shape == ControlPicture::Shape::LeftArrow ? "arrow_left" : "arrow_right", x.a, x.b, v > 0.5f ? lit : dim, x.s);
      break;
  }
}

void draw_stick(const Box& x, const ThumbStick& j) {
  ImVec2 m = x.mid();
  float rad = x.radius();
  x.dl->AddCircleFilled(m, rad, IM_COL32(255, 255, 255, 60), 0);
  // The value's y points up, hence the minus. Full travel of 0.6 plus the knob's 0.35 makes 0.95
  // of the radius, so a value of length 1 keeps the knob on its pad.
  x.dl->AddCircleFilled({m.x + j.value.x * rad * 0.6f, m.y - j.value.y * rad * 0.6f}, rad * 0.35f, IM_COL32(255, 255, 255, 170), 0);
}

// Shades laid over whatever picture is already there; a button without an image gets a plate of
// its own first. draw_item adds the text afterwards, so the label is not dimmed.
void draw_button(const Box& x, const Button& btn, bool has_image, bool pressed) {
  if (!has_image) fill_round_rect(x.dl, x.a, x.b, IM_COL32(40, 110, 200, 235), 16 * x.s);
  if (pressed) fill_round_rect(x.dl, x.a, x.b, IM_COL32(0, 0, 0, 70), 16 * x.s);
  if (!btn.interactable) fill_round_rect(x.dl, x.a, x.b, IM_COL32(90, 90, 90, 140), 16 * x.s);
}

void draw_toggle(const Box& x, const Toggle& tg) {
  const ImVec2 a = x.a;
  // The tick box is a square on the shorter side at the top left: a toggle of 200 by 40 gets a box
  // of 40 by 40.
  const float s = x.s, k = std::min(x.b.x - a.x, x.b.y - a.y);
  ImVec2 bx(a.x + k, a.y + k);
  fill_round_rect(x.dl, a, bx, IM_COL32(245, 245, 245, 240), 10 * s);
  x.dl->AddRect(a, bx, IM_COL32(40, 40, 40, 255), 10 * s, 0, 3 * s);
  if (tg.is_on())
    x.dl->AddPolyline(std::array<ImVec2, 3>{ImVec2(a.x + k * 0.2f, a.y + k * 0.5f), ImVec2(a.x + k * 0.42f, a.y + k * 0.75f),
                                            ImVec2(a.x + k * 0.8f, a.y + k * 0.25f)}.data(),
                      3, IM_COL32(30, 160, 60, 255), 0, 7 * s);
}

void draw_slider(const Box& x, const Slider& sl) {
  const ImVec2 a = x.a, b = x.b;
  const float s = x.s, cy = (a.y + b.y) / 2, hx = a.x + (b.x - a.x) * sl.normalized_value();
  fill_round_rect(x.dl, {a.x, cy - 8 * s}, {b.x, cy + 8 * s}, IM_COL32(60, 60, 70, 220), 8 * s);
  fill_round_rect(x.dl, {a.x, cy - 8 * s}, {hx, cy + 8 * s}, IM_COL32(250, 170, 30, 255), 8 * s);
  // The knob is at least 22 units in radius, and larger on a tall slider.
  x.dl->AddCircleFilled({hx, cy}, std::max(22 * s, (b.y - a.y) * 0.45f), IM_COL32(255, 255, 255, 255), 0);
}

void draw_scrollbar(const Box& x, const Scrollbar& sb) {
  const ImVec2 a = x.a, b = x.b;
  fill_round_rect(x.dl, a, b, IM_COL32(50, 50, 60, 160), 10 * x.s);
  // The handle keeps at least a twentieth of the bar, so it stays visible however long the content
  // is.
  float len = std::clamp(sb.size, 0.05f, 1.0f);
  if (sb.vertical) {
    // Value 1 is the top, hence 1 - value. On a bar 200 high with size 0.25 the handle is 50 high
    // and starts 150 down at value 0, and at the top at value 1.
    float hh = (b.y - a.y) * len, y0 = a.y + (b.y - a.y - hh) * (1 - sb.value());
    fill_round_rect(x.dl, {a.x, y0}, {b.x, y0 + hh}, IM_COL32(230, 230, 230, 230), 10 * x.s);
  } else {
    float hw = (b.x - a.x) * len, x0 = a.x + (b.x - a.x - hw) * sb.value();
    fill_round_rect(x.dl, {x0, a.y}, {x0 + hw, b.y}, IM_COL32(230, 230, 230, 230), 10 * x.s);
  }
}

// Six hue bands across, darkening downwards; the chosen colour as a swatch below.
void draw_colour_picker(const Box& x, const ColorPicker& cp) {
  const ImVec2 a = x.a, b = x.b;
  // Seven stops bound six bands; the last repeats the first so that the hues close their circle at
  // red.
  const ImU32 hues[7] = {IM_COL32(255, 0, 0, 255), IM_COL32(255, 255, 0, 255), IM_COL32(0, 255, 0, 255),
                         IM_COL32(0, 255, 255, 255), IM_COL32(0, 0, 255, 255), IM_COL32(255, 0, 255, 255),
                         IM_COL32(255, 0, 0, 255)};
  float w6 = (b.x - a.x) / 6;
  for (int i = 0; i < 6; ++i)
    x.dl->AddRectFilledMultiColor({a.x + w6 * static_cast<float>(i), a.y}, {a.x + w6 * static_cast<float>(i + 1), b.y},
                                  hues[i], hues[i + 1], hues[i + 1], hues[i]);
  // Black at alpha 200 leaves about a fifth of each hue's brightness at the bottom edge.
  x.dl->AddRectFilledMultiColor(a, b, IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 200), IM_COL32(0, 0, 0, 200));
  // The swatch lies below the object's own rectangle, so it shows only as far as the item's clip
  // reaches.
  fill_round_rect(x.dl, {a.x, b.y + 10 * x.s}, {a.x + 120 * x.s, b.y + 60 * x.s}, to_imgui(cp.color()), 8 * x.s);
}

// Each line placed by the label's alignment; a plate fitted around them all, then an outline
// (or a soft shadow) under the letters.
void draw_text(const Box& x, ImFont* font, const Text& tx) {
  // The floor is in window pixels, not scaled: size 20 at scale 0.4 would be 8, and a minimum of
  // 11 makes it 11.
  const float size = std::max(tx.font_size * x.s, tx.min_pixel_size);
  struct Line {
    const char *begin, *end;
    ImVec2 at;
  };
  std::vector<Line> lines;
  const char* text = tx.text.c_str();
  const ImVec2 block = font->CalcTextSizeA(size, 1e9f, 0, text);
  // The block is centred vertically. left and right start at the opposite edges so that the first
  // line sets both.
  float y = (x.a.y + x.b.y - block.y) / 2, left = x.b.x, right = x.a.x;
  for (const char* p = text;;) {
    const char* e = std::strchr(p, '\n');
    if (!e) e = p + std::strlen(p);
    const float w = font->CalcTextSizeA(size, 1e9f, 0, p, e).x;
    const float px = tx.align == TextAlign::Left ? x.a.x : tx.align == TextAlign::Center ? (x.a.x + x.b.x - w) / 2 : x.b.x - w;
    // Each line is kept as pointers into tx.text, which must not change while this runs. An empty
    // line is kept too, so lines is never empty when the plate reads its front.
    lines.push_back({p, e, {px, y}});
    left = std::min(left, px), right = std::max(right, px + w);
    y += size;  // the font's line height at this size
    if (!*e) break;
    p = e + 1;
  }
  if (tx.plate_color.a > 0) {
    const float pad = tx.plate_padding * x.s, top = lines.front().at.y;
    fill_round_rect(x.dl, {left - pad, top - pad * 0.6f}, {right + pad, top + block.y + pad * 0.6f}, to_imgui(tx.plate_color), 10 * x.s);
  }
  // At small scales an outline would fade away below a pixel, so it is held at one or more.
  const float ow = tx.outline_width > 0 ? std::max(tx.outline_width * x.s, 1.0f) : 0;
  for (const Line& l : lines) {
    if (ow > 0) {
      // Four copies on the diagonals: their union rings the letters as eight would, at half the fill.
      for (const ImVec2 d : {ImVec2(-ow, -ow), ImVec2(ow, -ow), ImVec2(-ow, ow), ImVec2(ow, ow)})
        overlay_text(x.dl, font, size, {l.at.x + d.x, l.at.y + d.y}, to_imgui(tx.outline_color), l.begin, l.end);
    } else {
      overlay_text(x.dl, font, size, {l.at.x + 2 * x.s, l.at.y + 2 * x.s}, IM_COL32(0, 0, 0, 140), l.begin, l.end);
    }
    overlay_text(x.dl, font, size, l.at, to_imgui(tx.color), l.begin, l.end);
  }
}

// The object's picture: a wheel, a stick or a map by its model, else its image.
void draw_picture(const Box& x, const Layout& layout, const GameObject& o, const Image* img) {
  Color c = img ? img->color : Color::white();
  // The first model found wins and the rest are not drawn. Of the models only the wheel dial takes
  // the image's colour, or white when there is no image.
  if (auto* w = o.get_component<WheelDial>()) draw_wheel(x, *w, c);
  else if (auto* cp = o.get_component<ControlPicture>()) draw_control_picture(x, *cp);
  else if (auto* j = o.get_component<ThumbStick>()) draw_stick(x, *j);
  else if (auto* map = o.get_component<Minimap>()) draw_minimap(x.dl, map->view(), layout);
  else if (auto* plan = o.get_component<RoadPlan>()) draw_road_plan(x.dl, plan->view(), layout);
  else if (img) draw_image(x.dl, *img, x.a, x.b, x.s);
}

void draw_item(const UiCanvasPaint& paint, const UiItem& it, const GameObject* pressed) {
  const GameObject& o = *it.object;
  auto P = [&](float px, float py) { return to_imgui(paint.layout, {px, py}); };
  // The animation moves only the drawn box; the clip below stays where the layout put it.
  const Rect r = animated_rect(o, it.rect);
  Box x{paint.draw_list, P(r.x, r.y), P(r.x + r.w, r.y + r.h), paint.layout.scale};
  const Rect& c = it.clip;
  x.dl->PushClipRect(P(c.x, c.y), P(c.x + c.w, c.y + c.h), true);
  auto* img = o.get_component<Image>();
  // An icon is tried first and, when drawn, stands in for any picture model on the object.
  if (!img || !draw_icon(x.dl, paint.font, *img, x.a, x.b, x.s)) draw_picture(x, paint.layout, o, img);
  if (auto* btn = o.get_component<Button>()) draw_button(x, *btn, img != nullptr, &o == pressed);
  if (auto* held = o.get_component<HoldButton>(); held && held->pressed)
    fill_round_rect(x.dl, x.a, x.b, IM_COL32(0, 0, 0, 70), 16 * x.s);  // held down
  if (auto* tg = o.get_component<Toggle>()) draw_toggle(x, *tg);
  if (auto* sl = o.get_component<Slider>()) draw_slider(x, *sl);
  if (auto* sb = o.get_component<Scrollbar>()) draw_scrollbar(x, *sb);
  if (auto* cp = o.get_component<ColorPicker>()) draw_colour_picker(x, *cp);
  // Text goes on after every control part so that none of them covers it.
  if (auto* tx = o.get_component<Text>(); tx && !tx->text.empty()) draw_text(x, paint.font, *tx);
  x.dl->PopClipRect();
}

}  // namespace

void draw_ui_model(World& world, const UiCanvasPaint& paint) {
  auto* input = world.service<UiInput>();
  const GameObject* pressed = input ? input->pressed() : nullptr;
  for (auto& layer : ui_layers(world)) {
    for (auto& it : layer.items)
      if (it.visible() && it.object->active_in_hierarchy()) draw_item(paint, it, pressed);
    // The hook paints above its own canvas and below the canvases that follow.
    if (layer.canvas->overlay) {
      ImGuiPainter painter(paint.draw_list, paint.font, paint.window_w, paint.window_h);
      layer.canvas->overlay(painter);
    }
  }
  // The keyboard and controller focus: a ring over everything, so it is never hidden.
  if (auto* focus = world.service<UiFocus>(); focus && focus->focused()) {
    // The ring's stroke is centred 6 units outside the object's rectangle and 6 wide, so it leaves
    // a gap of 3 units around the control.
    Rect r = focus->focused()->get_component<RectTransform>()->screen_rect();
    paint.draw_list->AddRect(to_imgui(paint.layout, {r.x - 6, r.y - 6}), to_imgui(paint.layout, {r.x + r.w + 6, r.y + r.h + 6}),
                             IM_COL32(255, 214, 10, 255), 18 * paint.layout.scale, 0, 6 * paint.layout.scale);
  }
}

}  // namespace mw
