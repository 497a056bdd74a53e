/*
 * Turns a mode button into a career choice and a screen change. SelectMode goes through LoadLevel,
 * which stores the mode in Career and asks MainMenuManager for the next screen, and then posts the
 * choice as an event. The lock information is a pop-up of the main menu plus a panel of this
 * component.
 */
#include "menus/ModeSelectionMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuServices.h"
#include "monetisation/Monetisation.h"
#include "state/Career.h"
#include "state/records.h"

// The locked mode opens once level 5 is reached in either career.
void ModeSelectionMenu::on_enable() {
  auto* r = menus::record(world(), "ModeSelectionMenu");
  // The overlay is only taken away here, never put back; with both levels at 4 or less it stays as
  // the scene has it.
  if (r && (r->LastUnlockedLevel > 4 || r->LastUnlockedMountainLevel > 4) && lockOverlay) lockOverlay->set_active(false);
}

void ModeSelectionMenu::showEndlessLockInfo() {
  if (MainMenuManager::of(world())) MainMenuManager::of(world())->ShowSubMenu(SubMenuNames::MODE_LOCK_INFO);
  if (endlessModeInfo) endlessModeInfo->set_active(true);
}

void ModeSelectionMenu::hideEndlessLockInfo() {
  if (endlessModeInfo) endlessModeInfo->set_active(false);
}

void ModeSelectionMenu::showAd() {
  if (MainMenuManager::of(world())) MainMenuManager::of(world())->CloseSubMenu();
}

void ModeSelectionMenu::SelectMode(int id) {
  LoadLevel(id);
  monetisation::AddEvent(world(), "SelectMode", {{"GameMode", std::to_string(id)}});
}

void ModeSelectionMenu::LoadLevel(int id) {
  using Mode = MConstants::GAME_MODES;
  // Has no value until a case sets it; the default case returns, so ShowMenu is not reached with
  // it unset.
  MenuNames next;
  switch (id) {
    // The mode is stored before the screen opens, so whatever refreshes on activation reads the
    // new one.
    case 1: Career::of(world()).CurrentGameMode = Mode::FREE; next = MenuNames::GARAGE_MENU; break;
    case 2: Career::of(world()).CurrentGameMode = Mode::LEVEL; next = MenuNames::ENVIORNMENT_SELECTION; break;
    case 3: Career::of(world()).CurrentGameMode = Mode::MOUNTAIN_LEVELS; next = MenuNames::ENVIORNMENT_SELECTION; break;
    default: return;
  }
  if (MainMenuManager::of(world())) MainMenuManager::of(world())->ShowMenu(next);
}
