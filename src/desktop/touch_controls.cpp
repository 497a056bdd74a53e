/*
 * Turns this frame's touches and left mouse button into one list of fingers and tests each
 * on-screen control's rectangle against it. Buttons, wheels and sticks are worked out afresh on
 * each call, so lifting the finger releases them; drag surfaces get drag and end calls instead.
 */
#include "desktop/touch_controls.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"

namespace mw {

namespace {

struct Finger {
  Vec2 pos, delta;
  bool began, ended;
};

std::vector<Finger> fingers(const InputState& in) {
  std::vector<Finger> out;
  for (const Touch& t : in.touches())
    out.push_back({t.position, t.delta, t.phase == TouchPhase::Began,
                   t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
  // The button no longer reads as held on the frame it is released, so the release is tested too;
  // without it a drag surface would miss the end of a mouse drag.
  if (in.mouse_button(0) || in.mouse_button_up(0))
    out.push_back({in.pointer(), in.pointer_delta(), in.mouse_button_down(0), in.mouse_button_up(0)});
  return out;
}

// Fills r only when it returns true; an inactive object or one without a RectTransform counts as
// untouchable.
bool on(const GameObject& o, Rect& r) {
  auto* rt = o.get_component<RectTransform>();
  if (!rt || !o.active_in_hierarchy()) return false;
  r = rt->screen_rect();
  return true;
}

}  // namespace

void update_touch_controls(World& world) {
  const auto fs = fingers(world.input());
  Rect r;
  for (auto* b : world.find_components<TouchButton>()) {
    b->pressed = false;
    if (!on(b->game_object(), r)) continue;
    for (auto& f : fs)
      if (!f.ended && r.contains(f.pos)) b->pressed = true;
  }
  for (auto* w : world.find_components<SteeringWheelControl>()) {
    bool held = false;
    if (on(w->game_object(), r))
      for (auto& f : fs)
        if (!f.ended && r.contains(f.pos)) {
          held = true;
          // Sideways drags turn the wheel; 1 reference pixel is about half a degree.
          w->drag(f.delta.x * 0.5f);
        }
    w->held = held;
  }
  for (auto* j : world.find_components<JoystickControl>()) {
    // Maps the rectangle to -1..1 from its centre, with y flipped to point up. For x = 100 and w =
    // 200, a finger at 250 gives (250 - 200) / 100 = 0.5. With no finger the stick returns to
    // zero.
    Vec2 v{};
    if (on(j->game_object(), r))
      for (auto& f : fs)
        if (!f.ended && r.contains(f.pos))
          v = {(f.pos.x - (r.x + r.w / 2)) / (r.w / 2), -(f.pos.y - (r.y + r.h / 2)) / (r.h / 2)};
    j->set_value(v);
  }
  for (auto* s : world.find_components<TouchDragSurface>()) {
    if (!on(s->game_object(), r)) continue;
    for (auto& f : fs) {
      // While pressing is set, fingers outside the rectangle count too, so a drag can run past the
      // edge.
      if (!r.contains(f.pos) && !s->pressing) continue;
      if (f.ended) s->on_end_drag({f.pos, f.delta});
      else if (f.delta.x != 0 || f.delta.y != 0) s->on_drag({f.pos, f.delta});
    }
  }
}

}  // namespace mw
