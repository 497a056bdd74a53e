/*
 * Checks how sprite strings are split into an icon name and a highlight flag and put together
 * again, and that the icon table gives usable glyphs.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/icons.h"

TEST(Icons, SpritesNameAnIconAndItsLook) {
  struct Case {
    const char* sprite;
    bool icon;
    const char* name;
    bool highlighted;
  };
  // Besides unknown names, an empty name is refused with or without the suffix, and so is a suffix
  // other than highlight.
  const Case cases[] = {
      {"icon:lock", true, "lock", false},     {"icon:wheels:highlight", true, "wheels", true},
      {"icon:no_such", false, "", false},     {"icon:", false, "", false},
      {"lock", false, "", false},             {"icon:lock:glow", false, "", false},
      {"icon::highlight", false, "", false},
  };
  for (const auto& c : cases) {
    auto got = mw::parse_icon_sprite(c.sprite);
    ASSERT_EQ(got.has_value(), c.icon) << c.sprite;
    // A refused sprite holds no value to read.
    if (!got) continue;
    EXPECT_EQ(got->name, c.name) << c.sprite;
    EXPECT_EQ(got->highlighted, c.highlighted) << c.sprite;
  }
  EXPECT_EQ(mw::icon_sprite("paint", true), "icon:paint:highlight");
  EXPECT_EQ(mw::parse_icon_sprite(mw::icon_sprite("paint", true))->name, "paint");
}

// Every customization category, the locks and the markers have a picture, each its own glyph
// inside the font's private-use block (what the UI font merges in).
TEST(Icons, TheSetCoversTheGamesPicturesWithDistinctGlyphs) {
  for (const char* name : {"wheels", "suspension", "camber", "speed", "paint", "brakes", "engine", "headlight", "smoke",
                           "lock", "unlock", "marker", "check", "star"})
    EXPECT_TRUE(mw::icon_glyph(name).has_value()) << name;
  std::set<char32_t> glyphs;
  for (const auto& i : mw::icon_set()) {
    EXPECT_GE(i.glyph, 0xf000u) << i.name;
    EXPECT_LT(i.glyph, 0xf300u) << i.name;
    // The set's insert reports false when an earlier icon already used the glyph.
    EXPECT_TRUE(glyphs.insert(i.glyph).second) << i.name << " shares its glyph";
  }
  // The bits of 0xf023 split as 1111, 000000 and 100011, which gives the UTF-8 bytes ef, 80 and
  // a3.
  EXPECT_EQ(mw::icon_utf8(0xf023), "\xef\x80\xa3");
}
