#pragma once
// The UI's named icon set: pictures for category buttons, locks, markers and option buttons,
// each with a normal and a highlighted look. An Image shows one when its sprite is
//   "icon:NAME"             the normal look (the glyph in the image's colour on a dark pad)
//   "icon:NAME:highlight"   the highlighted look (a dark glyph on a pad of the image's colour)
//   "icon:NAME:glyph"       the glyph alone in the image's colour (over a button's own face)
// so a button's pair of pictures is {icon_sprite("wheels"), icon_sprite("wheels", true)}.
// The desktop draws the glyphs from the icon font merged into the UI font.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

struct Icon {
  std::string_view name;
  char32_t glyph;  // code point in the UI's icon font
};

// Every icon, in a stable order.
const std::vector<Icon>& icon_set();
std::optional<char32_t> icon_glyph(std::string_view name);

struct IconSprite {
  std::string name;
  bool highlighted = false;
  bool bare = false;  // no pad
};
// The icon a sprite name asks for; nullopt if it is not an icon sprite or names no icon.
std::optional<IconSprite> parse_icon_sprite(std::string_view sprite);
std::string icon_sprite(std::string_view name, bool highlighted = false);
// The glyph as UTF-8, for drawing it as text.
std::string icon_utf8(char32_t glyph);

}  // namespace mw
