/*
 * Runs the menu scene as a stack of screens with at most one pop-up over them. ShowMenu hides the
 * current screen and pushes the next, while OnClick_HandleBackMenu closes an open pop-up first,
 * then pops the stack, and at the bottom shows the exit screen. Activation rebuilds that state: it
 * fills the header, restarts the stack at the main menu, applies the record's settings, follows
 * the flags left in Career and finally greets a first launch. Screens and pop-ups are found by
 * using the enum value as an index, so both lists must keep the enum's order.
 */
#include "menus/MainMenuManager.h"

#include "menus/MenuServices.h"
#include "menus/Popups.h"
#include "platform/core/application.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/widgets.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"
#include "state/designer_data.h"
#include "state/rank.h"
#include "state/record_settings.h"
#include "state/world_instance.h"

namespace {
constexpr std::string_view kTag = "menus";

void show(mw::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

// The menu scene is reached by keyboard and controller too.
void MainMenuManager::on_create() {
  game::claim(world(), *this);
  // The text is put together once here, so a later change of RATE_US does not reach it.
  body = "Free Download Marrowind Express from Google Play Store. " + game_settings(world()).RATE_US;
  mw::UiFocus::of(world()).set_navigation(true);
}

void MainMenuManager::on_destroy() {
  game::release(world(), *this);
  mw::UiFocus::of(world()).set_navigation(false);
}

void MainMenuManager::update() {
  if (menus::BackPressed(input())) OnClick_HandleBackMenu();
}

// ---------------------------------------------------------------- menu model

mw::GameObject* MainMenuManager::menu_screen(MenuNames m) const {
  auto i = static_cast<std::size_t>(m);
  // An index past the list and an empty slot are treated alike: a warning and null, which ShowMenu
  // takes as "stay where you are".
  if (static_cast<int>(m) >= 0 && i < menusList.size() && menusList[i]) return menusList[i];
  mw::log::warn(kTag, "menu " + std::to_string(static_cast<int>(m)) + " has no screen; nothing changed");
  return nullptr;
}

mw::GameObject* MainMenuManager::sub_menu_screen(SubMenuNames m) const {
  auto i = static_cast<std::size_t>(m);
  if (static_cast<int>(m) >= 0 && i < subMenusList.size() && subMenusList[i]) return subMenusList[i];
  mw::log::warn(kTag, "pop-up " + std::to_string(static_cast<int>(m)) + " has no screen; nothing changed");
  return nullptr;
}

void MainMenuManager::ShowMenu(MenuNames menuName) {
  mw::GameObject* next = menu_screen(menuName);
  if (!next) return;
  previousMenuName = currentMenuName;
  auto cur = static_cast<std::size_t>(currentMenuName);
  // The old screen is hidden before the new one is shown, so reopening the current menu switches
  // it off and on again and leaves it visible.
  if (cur < menusList.size()) show(menusList[cur], false);
  next->set_active(true);
  menusStack.push_back(menuName);  // also when it is already on top
  currentMenuName = menuName;
}

void MainMenuManager::ShowSubMenu(SubMenuNames menuName) {
  mw::GameObject* next = sub_menu_screen(menuName);
  if (!next) return;
  for (auto* s : subMenusList) show(s, false);  // pop-ups have no stack
  isSubMenuVisible = true;
  currentSubMenu = menuName;
  next->set_active(true);
}

// currentSubMenu keeps its value after closing; isSubMenuVisible alone tells whether a pop-up is
// open.
void MainMenuManager::CloseSubMenu() {
  isSubMenuVisible = false;
  auto i = static_cast<std::size_t>(currentSubMenu);
  if (i < subMenusList.size()) show(subMenusList[i], false);
}

void MainMenuManager::OnClick_HandleBackMenu() {
  if (isSubMenuVisible) {
    CloseSubMenu();
    return;
  }
  // The bottom entry is never popped. With main menu and garage on the stack, Back leaves just the
  // main menu; the next Back finds one entry and goes on to the exit screen.
  if (menusStack.size() >= 2) {
    MenuNames top = menusStack.back();
    MenuNames below = menusStack[menusStack.size() - 2];
    menusStack.pop_back();
    currentMenuName = previousMenuName = below;
    auto t = static_cast<std::size_t>(top), b = static_cast<std::size_t>(below);
    // Hide first, then show: the same menu can be on the stack twice in a row, and the other order
    // would leave it hidden.
    if (t < menusList.size()) show(menusList[t], false);
    if (b < menusList.size()) show(menusList[b], true);
    return;
  }
  show(exitMenu, true);  // the exit screen's own back handler quits
}

// Pushes the main menu instead of unwinding. From main menu, garage, the stack becomes main menu,
// garage, main menu, and Back returns to the garage.
void MainMenuManager::BackToStartMenu() { ShowMenu(MenuNames::MAIN_MENU); }

void MainMenuManager::RefreshData() {
  auto* r = menus::record(world(), "RefreshData");
  if (!r) return;
  if (playerCashText) playerCashText->text = std::to_string(r->PlayerCash);
  if (XPText) XPText->text = std::to_string(r->xpoints);
  mw::log::info(kTag, std::to_string(r->xpoints));
  if (playerRankText) playerRankText->text = std::to_string(r->Rank);
  // The icon is only ever hidden here; a clear flag leaves it as it was.
  if (r->isPromoClicked) show(promoIcon, false);
}

void MainMenuManager::CheckRankUp(mw::World& world, const PlayerDataSerializeable& r) {
  // The flag is only raised here, never lowered; apply_entry_flags clears it when it opens the
  // pop-up.
  if (reaches_next_rank(r, game_settings(world).xpPerRank)) Career::of(world).isRankUp = true;
}

// ---------------------------------------------------------------- activation

void MainMenuManager::on_enable() {
  RefreshData();
  // Emptied before ShowMenu pushes the main menu, so screens from an earlier activation cannot
  // come back through Back.
  menusStack.clear();
  ShowMenu(MenuNames::MAIN_MENU);
  if (auto* r = menus::record(world(), "activation")) {
    record_settings::apply(world(), *r, record_settings::Quality::StoredUnlessLaunched);
  }
  // Must run before the greeting: a level-up pop-up opened here makes greet_first_launch return
  // early, and since isNotFirstTime is then still false, the greeting waits for a later
  // activation.
  apply_entry_flags();
  greet_first_launch();
}

// The first launch is greeted with the congratulations pop-up, once. Its reward is paid before
// it shows, in the same save that notes the greeting, so the gift is kept however the pop-up is
// closed (its button, Back, Escape) and never paid twice.
void MainMenuManager::greet_first_launch() {
  auto* r = menus::record(world(), "activation");
  if (!r || r->isNotFirstTime || isSubMenuVisible) return;
  const auto at = static_cast<std::size_t>(SubMenuNames::CONGRATS_POPUP);
  // The list is read directly, so a missing pop-up is not logged at this point; the reward amount
  // comes from the pop-up's own component, and without one nothing is credited.
  mw::GameObject* popup = at < subMenusList.size() ? subMenusList[at] : nullptr;
  if (auto* gift = popup ? popup->get_component<CongratsPopup>() : nullptr) amounts::credit(r->PlayerCash, gift->Reward);
  r->isNotFirstTime = true;
  menus::SaveRecord(world());
  // on_enable filled the header before the reward was credited, so the cash text has to be written
  // again.
  RefreshData();
  ShowSubMenu(SubMenuNames::CONGRATS_POPUP);
}

// Each flag is cleared as it is read, so one return from driving is served once. The flags are
// independent: with isGoToGrage and isModeScreen both set, the stack ends as main menu,
// environment selection, mode selection, and Back walks through them in reverse.
void MainMenuManager::apply_entry_flags() {
  Career& c = Career::of(world());
  if (c.isGoToGrage) {
    c.isGoToGrage = false;
    // The campaign wins if both career flags are set; with neither, the current mode stays.
    if (c.isGoToCampaign)
      c.CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    else if (c.isGoToMountain)
      c.CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    c.isGoToMountain = c.isGoToCampaign = false;
    ShowMenu(MenuNames::ENVIORNMENT_SELECTION);
  }
  if (c.isModeScreen) {
    c.isModeScreen = false;
    ShowMenu(MenuNames::MODE_SELCT_MENU);
  }
  if (c.isRankUp) {
    c.isRankUp = false;
    ShowSubMenu(SubMenuNames::LEVEL_UP);
  }
}

void MainMenuManager::ToggleSound(bool isOn) { record_settings::apply_sound(world(), isOn); }

void MainMenuManager::ChangeController(int index) { record_settings::apply_control(world(), index); }

void MainMenuManager::QuitGame() {
  if (auto* app = mw::Application::current()) app->quit();
}
