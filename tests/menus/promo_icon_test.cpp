// The promotion icon's choice and tap, on the icon component and on the main menu's fields.
#include "menu_fixture.h"
#include "menus/PromoClickController.h"
#include "platform/core/files.h"
#include "state/nrbf/codec.h"

namespace {
using namespace menus_test;

class PromoIconTest : public MenuWorld {
 protected:
  PromoClickController& icon() {
    auto& img_obj = world.create_object("promo-image");
    image = &img_obj.add_component<mw::Image>();
    auto& o = screen("promo-icon");
    auto& c = o.add_component<PromoClickController>();
    c.promoImage = image;
    c.promoSpriteList = {"one", "two", "three", "four", "five"};
    o.set_active(true);
    return c;
  }
  mw::Image* image = nullptr;
};

TEST_F(PromoIconTest, ShowsOnlyUnclickedEntriesAndHidesWhenAllAreClicked) {
  promoDefaults->PromoListList = {{1, "https://a.invalid", true}, {2, "https://b.invalid", false},
                                  {3, "https://c.invalid", true}};
  auto& s = promo_store();
  auto& c = icon();
  world.random().seed(7);
  int drawn = 0;
  for (int i = 0; i < 20; ++i) {
    c.refreshPromoData();
    if (image->game_object().active_self()) {
      ++drawn;
      EXPECT_EQ(c.promo.Id, 2);
      EXPECT_EQ(image->sprite, "two");
    }
  }
  // Twelve draws for one unclicked entry in three: hidden by chance about once in 130 refreshes.
  EXPECT_GE(drawn, 15);
  for (auto& e : s.playerData.PromoListList) e.isPromoClicked = true;
  c.refreshPromoData();
  EXPECT_FALSE(image->game_object().active_self());
  s.playerData.PromoListList = {};
  c.refreshPromoData();
  EXPECT_FALSE(image->game_object().active_self());
}

TEST_F(PromoIconTest, ATapMarksEveryEntryWithTheIdSavesOpensAndPosts) {
  promoDefaults->PromoListList = {{3, "https://c.invalid", false}, {3, "https://c2.invalid", false}};
  auto& s = promo_store();
  auto& c = icon();
  ASSERT_EQ(c.promo.Id, 3);
  c.PromoteGame();
  for (auto& e : s.playerData.PromoListList) EXPECT_TRUE(e.isPromoClicked);
  auto onfile = nrbf::decode_promo(mw::files::read(s.path()).value());
  ASSERT_TRUE(onfile.ok());
  for (auto& e : onfile.value().PromoListList) EXPECT_TRUE(e.isPromoClicked);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(image->game_object().active_self());  // nothing left to show
  EXPECT_EQ(services.names(), std::vector<std::string>{"PromoClicked"});
}

// A scene that leaves the picture list empty gets the designer data's: the drawn game's picture
// and name by its Id, the first entry of an Id winning; a game without a picture keeps the
// scene's, and one without a name shows none rather than the last game's.
TEST_F(PromoIconTest, WithoutAPictureListTheDrawnGameShowsItsDesignerPictureAndName) {
  promoDefaults->PromoListList = {{2, "https://b.invalid", false}, {4, "https://d.invalid", false},
                                  {2, "https://b2.invalid", false}, {7, "https://g.invalid", false}};
  promoDefaults->PromoCards = {
      {"Harbour Crane", "icon:ship"}, {"Snow Plough", "icon:truck"}, {"Other", "icon:leaf"}, {"", ""}};
  auto& s = promo_store();
  auto& c = icon();
  c.promoSpriteList.clear();
  c.promoTitle = &text("promo-title");
  struct Case {
    std::size_t entry;  // the one game left untapped
    const char* picture;
    const char* title;
  };
  for (Case k : {Case{0, "icon:ship", "Harbour Crane"}, Case{1, "icon:truck", "Snow Plough"},
                 Case{2, "icon:ship", "Harbour Crane"}, Case{3, "scene picture", ""}}) {
    SCOPED_TRACE(k.entry);
    for (std::size_t i = 0; i < s.playerData.PromoListList.size(); ++i)
      s.playerData.PromoListList[i].isPromoClicked = i != k.entry;
    image->sprite = "scene picture";
    c.promoTitle->text = "scene title";
    const auto& wanted = s.playerData.PromoListList[k.entry].gameLink;
    int tries = 0;
    do c.refreshPromoData();  // the draws may miss the one untapped game now and then
    while (++tries < 20 && !(image->game_object().active_self() && c.promo.gameLink == wanted));
    ASSERT_TRUE(image->game_object().active_self());
    EXPECT_EQ(image->sprite, k.picture);
    EXPECT_EQ(c.promoTitle->text, k.title);
  }
  const std::string scene = "scene picture";
  EXPECT_EQ(c.promoSpriteList,
            (std::vector<std::string>{scene, "icon:ship", scene, "icon:truck", scene, scene, scene}));
}

// The main menu draws no promotion at activation; a tap before any draw only draws one.
TEST_F(PromoIconTest, MainMenuTapBeforeAnyDrawDrawsOneAndMarksNothing) {
  promoDefaults->PromoListList = {{1, "https://a.invalid", false}};
  auto& s = promo_store();
  ASSERT_EQ(s.playerData.PromoListList.size(), 1u);
  auto& m = main_menu();
  image = &world.create_object("promoImage").add_component<mw::Image>();
  m.promoImage = image;
  m.promoSpriteList = {"one"};
  EXPECT_EQ(m.promo.Id, 0);
  m.PromoteGame();
  EXPECT_EQ(m.promo.Id, 1);
  EXPECT_EQ(image->sprite, "one");
  EXPECT_FALSE(s.playerData.PromoListList[0].isPromoClicked);
  EXPECT_TRUE(opened.empty());
  m.PromoteGame();
  EXPECT_TRUE(s.playerData.PromoListList[0].isPromoClicked);
  EXPECT_EQ(opened, std::vector<std::string>{"https://a.invalid"});
  EXPECT_EQ(services.names(), std::vector<std::string>{"PromoClicked"});
}

}  // namespace
