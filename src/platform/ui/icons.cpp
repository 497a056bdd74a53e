/*
 * Maps icon names to code points of the icon font and converts between names and the sprite
 * strings that images carry. The lookup and the sprite parser share one static table, so a sprite
 * is accepted only when its name is listed there, while building a sprite string makes no such
 * check. The UTF-8 encoder does not use the table and works on the code point alone.
 */
#include "platform/ui/icons.h"

#include <algorithm>

namespace mw {

namespace {
constexpr std::string_view kPrefix = "icon:";
constexpr std::string_view kHighlight = ":highlight";
constexpr std::string_view kBare = ":glyph";
}  // namespace

// Built on the first call and kept for the rest of the run, so references to it stay valid. The
// names are views of string literals.
const std::vector<Icon>& icon_set() {
  // Code points of the icon font Debian ships as fonts-font-awesome.
  static const std::vector<Icon> icons{
      // customization categories
      {"wheels", 0xf1cd}, {"suspension", 0xf07d}, {"camber", 0xf07e}, {"speed", 0xf0e4}, {"paint", 0xf1fc},
      {"brakes", 0xf192}, {"engine", 0xf085}, {"headlight", 0xf0eb}, {"smoke", 0xf0c2},
      // locks, markers, money and adverts
      {"lock", 0xf023}, {"unlock", 0xf09c}, {"marker", 0xf041}, {"finish", 0xf11e}, {"cash", 0xf0d6},
      {"video", 0xf03d}, {"gift", 0xf06b}, {"cart", 0xf07a},
      // options and menus
      {"settings", 0xf013}, {"sound_on", 0xf028}, {"sound_off", 0xf026}, {"check", 0xf00c}, {"close", 0xf00d},
      {"star", 0xf005}, {"star_empty", 0xf006}, {"trophy", 0xf091}, {"car", 0xf1b9}, {"road", 0xf018},
      {"play", 0xf04b}, {"home", 0xf015}, {"back", 0xf060}, {"next", 0xf061}, {"share", 0xf1e0},
      {"info", 0xf05a}, {"menu", 0xf0c9}, {"steering", 0xf1ce}, {"bolt", 0xf0e7},
      // environments and promoted games
      {"snowflake", 0xf2dc}, {"tree", 0xf1bb}, {"compass", 0xf14e}, {"bus", 0xf207}, {"ship", 0xf21a},
      {"truck", 0xf0d1}, {"leaf", 0xf06c},
      // the dashboard and the run's results
      {"blink_left", 0xf0d9}, {"blink_right", 0xf0da}, {"hazard", 0xf071}, {"power", 0xf011}, {"camera", 0xf030},
      {"clock", 0xf017}, {"arrow_up", 0xf062}, {"arrow_down", 0xf063},
  };
  return icons;
}

std::optional<char32_t> icon_glyph(std::string_view name) {
  for (const Icon& i : icon_set())
    if (i.name == name) return i.glyph;
  return std::nullopt;
}

// At most one suffix is stripped, so the looks do not combine: "icon:lock:highlight" gives lock
// with highlighted set, but "icon:lock:glyph:highlight" leaves "lock:glyph", which is not in the
// table, and the result is nullopt.
std::optional<IconSprite> parse_icon_sprite(std::string_view sprite) {
  if (!sprite.starts_with(kPrefix)) return std::nullopt;
  sprite.remove_prefix(kPrefix.size());
  IconSprite out;
  if (sprite.ends_with(kHighlight)) {
    sprite.remove_suffix(kHighlight.size());
    out.highlighted = true;
  } else if (sprite.ends_with(kBare)) {
    sprite.remove_suffix(kBare.size());
    out.bare = true;
  }
  if (!icon_glyph(sprite)) return std::nullopt;
  out.name = std::string(sprite);
  return out;
}

std::string icon_sprite(std::string_view name, bool highlighted) {
  return std::string(kPrefix) + std::string(name) + (highlighted ? std::string(kHighlight) : std::string());
}

// The length follows the size of the code point. For example 0xf1cd takes the three-byte branch:
// its top 4 bits give 0xEF, the middle 6 give 0x87 and the low 6 give 0x8D.
std::string icon_utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace mw
