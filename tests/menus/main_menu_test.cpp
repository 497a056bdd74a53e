#include <gtest/gtest.h>

#include "menus/MainMenuManager.h"

// The driving scene sets the flags before any main menu exists; they start false.
TEST(MenuEntryFlags, StartFalseAndAreSettableWithoutAMainMenu) {
  MainMenuManager::ResetEntryFlags();
  EXPECT_FALSE(MainMenuManager::isRankUp || MainMenuManager::isGoToGrage || MainMenuManager::isGoToMountain ||
               MainMenuManager::isGoToCampaign || MainMenuManager::isModeScreen);
  MainMenuManager::isGoToGrage = true;
  MainMenuManager::isGoToCampaign = true;
  EXPECT_TRUE(MainMenuManager::isGoToGrage && MainMenuManager::isGoToCampaign);
  MainMenuManager::ResetEntryFlags();
  EXPECT_FALSE(MainMenuManager::isGoToGrage || MainMenuManager::isGoToCampaign);
}
