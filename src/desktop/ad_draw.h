#pragma once
// Draws what the test ad network shows (platform/ads): the banner, the full-screen advert with
// its close button and countdown, and the ad inspector. Only drawing: presses are the
// network's own input stage's, inside the frame.
#include "desktop/ui_model_draw.h"

namespace mw {

// Over everything else of the frame; nothing when the world has no test ad network.
void draw_ads(World& world, const UiCanvasPaint& paint);

}  // namespace mw
