// The designer prices against what the levels pay: the first upgrade comes after a won level or
// two, the second vehicle after about five; the environments and promoted games have pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "run/results/GameOverMenuManager.h"
#include "state/designer_data.h"

namespace {

const std::string kData = MARROWIND_SOURCE_DIR "/data";

// Cash after winning levels 1..n, every reward at the low (or high) end of its band.
int cash_after(int start, int n, bool high) {
  int cash = start;
  for (int level = 1; level <= n; ++level) {
    auto b = GameOverMenuManager::RewardBand(level);
    // The band's upper end is exclusive, so the best payout is one below it: a band of 800 to 1000
    // pays 999 at most.
    cash += high ? b.max - 1 : b.min;
  }
  return cash;
}

TEST(Economy, FirstUpgradeAfterALevelOrTwoSecondVehicleAfterAboutFive) {
  auto d = load_player_defaults(kData + "/player.json");
  ASSERT_TRUE(d.ok()) << d.error();
  ASSERT_GE(d->CarsList.size(), 2u);
  const DataContainerCar& first = d->CarsList[0];
  EXPECT_FALSE(first.isLocked);
  EXPECT_EQ(first.UnlockPrice, 0);
  // Starts at the largest int, so if the first car had nothing for sale the upper check below
  // would fail instead of passing unnoticed.
  int cheapest = std::numeric_limits<int>::max();
  // A stat whose maximum is Level0 cannot be upgraded, so its start price is left out of the
  // search.
  for (const auto& s : kDesignerUpgradeStats)
    if (first.*s.max != UpgradeLevel::Level0) cheapest = std::min(cheapest, first.*s.start_price);
  for (const auto& w : first.wheels)
    if (w.isLocked) cheapest = std::min(cheapest, w.UnlockPrice);
  EXPECT_GT(cheapest, d->PlayerCash) << "nothing to buy before the first drive";
  EXPECT_LE(cheapest, cash_after(d->PlayerCash, 2, false)) << "something to buy after two won levels";

  const DataContainerCar& second = d->CarsList[1];
  EXPECT_TRUE(second.isLocked);
  // The price has to clear the luckiest four wins and still be covered by the unluckiest five. If
  // levels 1 to 3 pay 800 to 999 and levels 4 and 5 pay 2200 to 2499, it must lie between 5497 and
  // 6800 above the starting cash.
  EXPECT_GT(second.UnlockPrice, cash_after(d->PlayerCash, 4, true)) << "not yet after four levels";
  EXPECT_LE(second.UnlockPrice, cash_after(d->PlayerCash, 5, false)) << "within reach after five";
  for (std::size_t i = 2; i < d->CarsList.size(); ++i)
    EXPECT_GT(d->CarsList[i].UnlockPrice, second.UnlockPrice) << "each later vehicle costs more than the second: " << i;
}

TEST(Economy, EnvironmentsAndPromotedGamesHavePicturesAndANameAndBadOnesAreNamed) {
  auto env = load_environment_defaults(kData + "/environments.json");
  auto cards = load_environment_cards(kData + "/environments.json");
  ASSERT_TRUE(env.ok() && cards.ok());
  // Both loaders read the same file, so a card count that differs means one of them dropped or
  // added an entry.
  ASSERT_EQ(cards->size(), env->size());
  EXPECT_GT((*env)[1].UnlockPrice, 0) << "the second career is bought";
  auto promos = load_promotion_cards(kData + "/promotions.json");
  ASSERT_TRUE(promos.ok());
  EXPECT_FALSE(promos->empty());
  for (const auto* list : {&*cards, &*promos})
    for (const DesignerCard& c : *list) {
      EXPECT_FALSE(c.name.empty());
      EXPECT_TRUE(c.picture.starts_with("icon:")) << c.name;
    }

  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("economy_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "environments.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << R"({"environments": [{"ID": 1, "isLocked": false, "picture": "icon:no_such_icon"}]})";
  auto bad = load_environment_cards(path);
  ASSERT_FALSE(bad.ok());
  // The message must give both the file and the path of the bad field inside it, so that a
  // designer can find the entry.
  EXPECT_NE(bad.error().find("environments.json"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("environments[0].picture"), std::string::npos) << bad.error();
  std::filesystem::remove_all(dir);
}

}  // namespace
