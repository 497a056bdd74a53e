#pragma once
// The UI control model: what the game sets and reads. The desktop shell draws it and feeds it
// clicks and drags; tests drive it directly. Layout is in the 16:9 reference frame, 1920×1080,
// origin top-left, so it scales to any window.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  void add_listener(Handler h) { handlers_.push_back(std::move(h)); }
  void remove_all_listeners() { handlers_.clear(); }
  void invoke(Args... args) const {
    auto copy = handlers_;  // a handler may add or clear listeners
    for (auto& h : copy) h(args...);
  }
  std::size_t listener_count() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

// Placement of a UI object inside its parent's rectangle (or the screen): the anchor is a point
// of the parent (0..1 each way), the offset moves the object's centre from it, in reference pixels.
class RectTransform : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{200, 80};
  // Stretch to the parent's rectangle, less the margins, moved by the offset (ignores anchor
  // and size).
  bool stretch = false;
  float margin = 0;
  // As wide as the parent's rectangle less the margins (a bar along an edge of any window);
  // the height, the vertical anchor and the offset's y apply as usual.
  bool stretch_width = false;

  Rect screen_rect() const;
  // Its rectangle inside `parent`, its parent's screen_rect (a walk down the tree has it).
  Rect rect_in(Rect parent) const;
  // The UI's world position: the rectangle's centre in the reference frame (x right, y down,
  // reference pixels; z is always 0). Setting it moves the offset so the centre lands there.
  Vec3 position() const;
  void set_position(Vec3 p);
  static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
};

// A new child of `parent` named `name`, laid out by a RectTransform at `anchor`, `offset` and
// `size` (reference pixels): the start of any control a screen builds in code.
GameObject& ui_part(World& world, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset, Vec2 size);

enum class TextAlign { Left, Center, Right };

// What a canvas's overlay hook can draw while it runs, in window pixels with the origin at the
// top-left (the screen as the game measures it). The shell sets it; headless runs have none.
class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual float screen_width() const = 0;
  virtual float screen_height() const = 0;
  virtual void label(Rect rect, const std::string& text, float font_size, Color color, TextAlign align) = 0;
};

// A screen-space layer of UI; higher sort orders draw on top. The first canvas of a world
// installs the UI's pointer handling (ui_input.h).
class Canvas : public Component {
 public:
  int sort_order = 0;
  void on_create() override;
  // Drawn after the canvas's controls with the painter of that frame (the FPS read-out draws here).
  std::function<void(OverlayPainter&)> overlay;
};

class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float font_size = 36;
  TextAlign align = TextAlign::Center;
  // Takes the pointer: a press on it goes to the control it belongs to (itself or a parent),
  // or nowhere, never to what lies under it.
  bool raycast_target = true;
  // What keeps a label readable over bright snow or a dark night, in reference pixels: a
  // rounded plate fitted around the lines, plate_padding beyond them (alpha 0: none), and an
  // outline ringing the glyphs (width 0: the usual soft drop shadow instead).
  Color plate_color{0, 0, 0, 0};
  float plate_padding = 14;
  Color outline_color{0, 0, 0, 1};
  float outline_width = 0;
  // The letters are never drawn smaller than this many window pixels, however small the
  // window (0: they scale with it).
  float min_pixel_size = 0;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component {
 public:
  std::string sprite;  // name of the picture (drawn by the shell); empty: a flat rectangle
  Color color = Color::white();
  FillMethod fill_method = FillMethod::None;
  bool raycast_target = true;  // as Text's
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float v) { fill_amount_ = clamp01(v); }

 private:
  float fill_amount_ = 1;
};

class Button : public Component {
 public:
  bool interactable = true;
  Event<> on_click;
  // A press by the player or a test: runs the handlers if the button is shown and interactable.
  bool click();
};

class Toggle : public Component {
 public:
  Event<bool> on_value_changed;
  bool interactable = true;
  bool is_on() const { return is_on_; }
  // Raises on_value_changed only when the value changes.
  void set_is_on(bool on);
  void set_is_on_without_notify(bool on) { is_on_ = on; }
  bool click();

 private:
  bool is_on_ = false;
};

class Slider : public Component {
 public:
  Event<float> on_value_changed;
  bool interactable = true;
  bool whole_numbers = false;
  float min_value() const { return min_; }
  float max_value() const { return max_; }
  void set_range(float min, float max);
  float value() const { return value_; }
  // Keeps the value within the range (rounded with whole_numbers); raises on_value_changed
  // only when the kept value differs from the old one.
  void set_value(float v);
  void set_value_without_notify(float v) { value_ = constrain(v); }
  float normalized_value() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

 private:
  float constrain(float v) const;
  float min_ = 0, max_ = 1, value_ = 0;
};

class Scrollbar : public Component {
 public:
  Event<float> on_value_changed;
  float size = 0.2f;  // the handle's share of the track
  bool vertical = true;
  float value() const { return value_; }
  void set_value(float v);

 private:
  float value_ = 0;
};

// A scroll view: this object's rectangle is the viewport; the content, usually taller, moves
// under it by drags, the mouse wheel over it, and its scroll bars. Content outside the viewport
// is clipped when drawn and cannot be pressed. The content stays within bounds (its edge never
// comes inside the viewport's while it is larger), and the bars follow wherever it is moved
// from, in late_update: a scroll bar's new value moves the content, else the content's
// position sets the bars.
class ScrollRect : public Component {
 public:
  RectTransform* content = nullptr;
  Scrollbar* vertical_scrollbar = nullptr;
  Scrollbar* horizontal_scrollbar = nullptr;
  bool vertical = true, horizontal = false;
  float scroll_sensitivity = 60;  // reference pixels per wheel notch (0.1 of the scroll axis)

  // 0..1 each way, as the scroll bars count: x 0 at the left, y 1 at the top.
  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 p);
  // Moves the content by delta reference pixels (a finger's movement), kept within bounds.
  void scroll_by(Vec2 delta);
  void late_update() override;

 private:
  Rect viewport() const;
  Vec2 range() const;  // how far the content can move each way
  void clamp_content();
  void sync_bars();
  float bar_v_ = -1, bar_h_ = -1;  // the bars' values as last set here
};

// The colour picker of the colour shops.
class ColorPicker : public Component {
 public:
  Event<Color> on_value_changed;
  Color color() const { return color_; }
  // Raises on_value_changed only when the colour differs from the current one.
  void set_color(Color c);

 private:
  Color color_ = Color::white();
};

// Controls a finger holds, turns or pushes rather than clicks (a driving screen's pedals, wheel
// and stick): the state they show. Their owner sets it from the frame's touches; the shell draws
// it.

// Drawn darkened while pressed.
class HoldButton : public Component {
 public:
  bool pressed = false;  // a finger or the mouse holds it now
};

// A wheel turned to an angle: a rim, three spokes and a hub in its image's colour.
class WheelDial : public Component {
 public:
  float angle = 0;  // degrees; positive turns it clockwise on the screen
};

// A round pad with its knob pushed off the centre by the value.
class ThumbStick : public Component {
 public:
  Vec2 value;  // each -1..1, x to the right and y up
  void set_value(Vec2 v) { value = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)}; }
};

// A control's reading drawn as the control itself (the control check shows each device's wheel,
// pedals, handbrake and blinkers so): the wheel turned by the steering, a pedal lit from the
// floor up as far as it is pressed, the handbrake and a blinker's arrow lit while on. It takes
// no press; the drawing is the shell's.
class ControlPicture : public Component {
 public:
  enum class Shape { Wheel, Pedal, Handbrake, LeftArrow, RightArrow };
  Shape shape = Shape::Pedal;
  Color lit = Color::white();  // the colour of what is pressed or on
  // The wheel: -1..1 (left..right, up to kWheelTurn degrees each way); the others 0..1.
  float value() const { return value_; }
  void set_value(float v) { value_ = std::clamp(v, shape == Shape::Wheel ? -1.0f : 0.0f, 1.0f); }
  float angle() const { return shape == Shape::Wheel ? value_ * kWheelTurn : 0.0f; }  // degrees, clockwise
  static constexpr float kWheelTurn = 135;

 private:
  float value_ = 0;
};

}  // namespace mw
