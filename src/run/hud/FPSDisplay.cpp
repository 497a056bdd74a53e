/*
 * Smooths the frame time in update and draws it as milliseconds and frames per second when the
 * canvas overlay calls OnGUI.
 */
#include "run/hud/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

void FPSDisplay::on_create() {
  // Drawn on its canvas's overlay, if it sits on one.
  if (auto* canvas = game_object().get_component_in_parent<mw::Canvas>()) canvas->overlay = [this](mw::OverlayPainter& p) { OnGUI(p); };
}

void FPSDisplay::start() { world().set_time_scale(1); }

// Moves a tenth of the way to the newest frame time: from 0.020, a frame of 0.030 gives 0.021.
// Unscaled time keeps the figure independent of the time scale.
void FPSDisplay::update() { deltaTime += (time().unscaled_delta_time - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
  char buf[64];
  const double ms = static_cast<double>(deltaTime) * 1000.0;
  // Keeps the division below away from zero before the first measurement.
  if (deltaTime <= 0) {
    std::snprintf(buf, sizeof buf, "%.1f ms (Infinity fps)", ms);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, 1.0 / static_cast<double>(deltaTime));
  }
  return buf;
}

void FPSDisplay::OnGUI(mw::OverlayPainter& p) {
  const int w = static_cast<int>(p.screen_width()), h = static_cast<int>(p.screen_height());
  // Multiplying before dividing matters in whole numbers, as 2 / 100 alone would be 0. A height of
  // 1080 gives a strip of 21 and a font size of 108.
  const mw::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
  p.label(rect, Text(), static_cast<float>(h * 10 / 100), {1, 0, 0.5f, 1}, mw::TextAlign::Left);
}
