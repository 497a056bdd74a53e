#pragma once
// Parts of the UI model's drawing kept beside ui_draw.cpp: icons from the icon font merged
// into the UI font, the short on-screen notice, and the animation pose of UI objects.
#include "desktop/layout.h"
#include "platform/core/notice.h"
#include "platform/ui/widgets.h"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace mw {

inline constexpr const char* kIconFontPath = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Merges the icon font into the font added just before; false (and a warning) if it is missing,
// and icons then draw as their pads alone.
bool merge_icon_font(float size_px);
// Draws an Image whose sprite names an icon; false if it is not an icon sprite.
bool draw_icon(ImDrawList* dl, ImFont* font, const Image& img, const ImVec2& a, const ImVec2& b, float scale);
// The notice, if one is showing: a pill near the bottom of the reference frame.
void draw_notice(ImDrawList* dl, ImFont* font, const Notice& notice, double now, const Layout& layout);
// A filled rectangle with round corners: anti-aliased along its corners' curves, crisp along its
// straight sides. The sides lie on (or within half a pixel of) the pixel grid, where a fringe
// shows nothing but costs a software rasteriser a sliver of partly covered pixels all round.
// Text in the font's own texture. Everything else of the overlay is drawn with UiDraw's plain
// white texel, which the overlay draws without reading any texture (ui_gl.h).
void overlay_text(ImDrawList* dl, ImFont* font, float size, const ImVec2& at, unsigned col, const char* begin,
                  const char* end = nullptr);

void fill_round_rect(ImDrawList* dl, const ImVec2& a, const ImVec2& b, unsigned col, float rounding);
// Where the animator on the object or one of its UI ancestors puts the rectangle now.
Rect animated_rect(const GameObject& o, Rect r);

}  // namespace mw
