#include "run/results/GameOverMenuManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "menus/MainMenuManager.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "run/hud/HudMenuManager.h"
#include "run/instructor/Instructor.h"
#include "run/report/ReportScreen.h"
#include "run/level/LevelsManager.h"
#include "run/run_scenes.h"
#include "run/run_services.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"

namespace {

using Mode = MConstants::GAME_MODES;

// The last level a career can reach: the catalogue's end (no catalogue: no end).
std::int32_t last_level() {
  return LevelsManager::instance && LevelsManager::instance->LevelCount() > 0 ? LevelsManager::instance->LevelCount()
                                                                              : INT_MAX;
}

// One step of a career's progress, never past the catalogue's last level.
std::int32_t step_up(std::int32_t v, const char* what) {
  if (v >= last_level()) {
    mw::log::info("run", std::string(what) + " stays at the last level " + std::to_string(last_level()));
    return last_level();
  }
  return v + 1;
}

void post_level_event(const std::string& name, const std::string& service_prefix) {
  if (!run_services::analytics_present()) return;
  const std::string level = std::to_string(MConstants::currentLevelNumber);
  run_services::AddEvent(name, {{"level_index", level}});
  run_services::AddServiceEvent(service_prefix + level);
}

}  // namespace

GameOverMenuManager::Band GameOverMenuManager::RewardBand(int level) {
  if (level <= 3) return {800, 1000};
  if (level <= 6) return {2200, 2500};
  if (level <= 9) return {3000, 4000};
  if (level <= 12) return {8000, 10000};
  return {15000, 20000};
}

void GameOverMenuManager::on_enable() {
  ReportScreen::Attach(game_object());
  if (run_services::ads_have_banner()) run_services::DestroyBannerAd();
  if (HudMenuManager::instance) run_ui::show(HudMenuManager::instance->miniMapCanvas, false);
  if (run_services::ads_adapter_ready()) {
    run_ui::show(ViewAdvertisment, true);
    run_ui::show(GameOverMenu, false);
    MW_INVOKE(ShowAd, 1);
  } else {
    run_ui::show(GameOverMenu, true);
  }
  const bool won = MConstants::isPlayerWin;
  std::int32_t reward = 0;
  ShowOutcome(won, reward);
  auto* store = PlayerDataController::Instance;
  // The instructor's run earns nothing: no cash, no progress, and its XP goes back.
  if (Instructor::instance && Instructor::instance->watching) {
    if (goldReward) goldReward->text = "The instructor drove this run: no reward.";
    Instructor::instance->GiveBackXp();
    return;
  }
  if (goldReward) goldReward->text = std::to_string(reward);
  if (!store) return;
  const std::int32_t cash_before = store->playerData.PlayerCash;
  AdvanceProgress(won);
  OfferSkip(won, cash_before);
  amounts::credit(store->playerData.PlayerCash, reward);
  store->Save();
  // The XP this run earned may have reached the next rank: the menu then offers the level-up.
  MainMenuManager::CheckRankUp(store->playerData);
}

void GameOverMenuManager::ShowOutcome(bool won, std::int32_t& reward) {
  auto& rnd = world().random();
  if (won) {
    run_ui::show(completeUiButtons, true);
    run_ui::show(failUiButtons, false);
    const Band b = RewardBand(MConstants::currentLevelNumber);
    reward = rnd.range(b.min, b.max);
    winOrLose = "Won";
    post_level_event("level_complete", "level_complete_");
    run_ui::show(winImage, true);
    return;
  }
  run_ui::show(completeUiButtons, false);
  run_ui::show(failUiButtons, true);
  run_ui::show(loseImage, true);
  winOrLose = "Lost";
  if (reasonToFail) reasonToFail->text = MConstants::isTimeOver ? "TIME OVER!" : "TOO MANY MISTAKES!";
  if (MConstants::CurrentGameMode != Mode::FREE) {
    reward = 0;
    post_level_event("level_fail", "level_complete_");
  } else {
    reward = rnd.range(20, 50);
  }
}

void GameOverMenuManager::AdvanceProgress(bool won) {
  auto& r = PlayerDataController::Instance->playerData;
  const bool mountain = MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS;
  if (MConstants::CurrentGameMode == Mode::FREE || !won) return;
  std::int32_t& unlocked = mountain ? r.LastUnlockedMountainLevel : r.LastUnlockedLevel;
  std::int32_t& selected = mountain ? r.currentSelectMountainLevel : r.currentSelectLevel;
  if (MConstants::currentLevelNumber == unlocked) {
    unlocked = step_up(unlocked, "the last unlocked level");
    selected = step_up(selected, "the selected level");
    if (!r.isRateUSDone && selected % 3 == 0) run_ui::show(RateUsUI, true);
  } else if (MConstants::currentLevelNumber < unlocked) {  // an older level replayed
    selected = step_up(selected, "the selected level");
  } else {  // a level past the career's progress moves nothing
    mw::log::warn("run", "level " + std::to_string(MConstants::currentLevelNumber) + " is past the last unlocked level " +
                             std::to_string(unlocked) + "; the selection stays");
  }
}

void GameOverMenuManager::OfferSkip(bool won, std::int32_t cash_before) {
  const auto& r = PlayerDataController::Instance->playerData;
  const std::int32_t n = MConstants::currentLevelNumber;
  // Nothing lies past the last level: a skip there would take the cash for nothing.
  const bool offered = cash_before >= kSkipPrice && !won && (n == r.LastUnlockedLevel || n == r.LastUnlockedMountainLevel) &&
                       n < last_level();
  run_ui::show(skipButton, offered);
}

void GameOverMenuManager::ShowAd() {
  if (HudMenuManager::instance) HudMenuManager::instance->DisplayAds();
  run_ui::show(ViewAdvertisment, false);
  run_ui::show(GameOverMenu, true);
}

void GameOverMenuManager::Leave(const std::string& scene) {
  if (HudMenuManager::instance) run_ui::show(HudMenuManager::instance->loading, true);
  world().load_scene(scene);
}

void GameOverMenuManager::NextLevel() {
  if (MConstants::CurrentGameMode == Mode::LEVEL) MainMenuManager::isGoToCampaign = true;
  if (MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS) MainMenuManager::isGoToMountain = true;
  MainMenuManager::isGoToGrage = true;
  // From level 15 on, and after the catalogue's last level, the mode screen comes next.
  if (MConstants::currentLevelNumber >= kModeScreenFromLevel || MConstants::currentLevelNumber >= last_level()) {
    MainMenuManager::isGoToGrage = false;
    MainMenuManager::isModeScreen = true;
  }
  Leave(run_scenes::kMenuScene);
}

void GameOverMenuManager::Continue() {
  Leave(run_scenes::kMenuScene);
  run_services::AddEvent("GameOverExit");
}

void GameOverMenuManager::Retry() {
  Leave(run_scenes::current_environment_scene());
  if (HudMenuManager::instance) HudMenuManager::instance->DisplayAds();
  post_level_event("level_start", "level_complete_");
}

void GameOverMenuManager::skipButtonClick() { run_ui::show(skipMenu, true); }
void GameOverMenuManager::skipLevelNoClick() { run_ui::show(skipMenu, false); }

void GameOverMenuManager::skipLevelYesClick() {
  run_ui::show(skipMenu, false);
  auto* store = PlayerDataController::Instance;
  if (!store) return;
  auto& r = store->playerData;
  // Checked again here: the pop-up may outlive the balance that offered it.
  if (r.PlayerCash < kSkipPrice) {
    mw::log::warn("run", "skip refused: " + std::to_string(r.PlayerCash) + " cash is less than the price");
    return;
  }
  r.PlayerCash -= kSkipPrice;
  if (MConstants::CurrentGameMode == Mode::LEVEL) {
    r.LastUnlockedLevel = step_up(r.LastUnlockedLevel, "the last unlocked level");
    r.currentSelectLevel = step_up(r.currentSelectLevel, "the selected level");
    MConstants::currentLevelNumber = r.currentSelectLevel;
  } else if (MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS) {
    r.LastUnlockedMountainLevel = step_up(r.LastUnlockedMountainLevel, "the last unlocked level");
    r.currentSelectMountainLevel = step_up(r.currentSelectMountainLevel, "the selected level");
    MConstants::currentLevelNumber = r.currentSelectMountainLevel;
  }
  store->Save();
  MainMenuManager::isGoToGrage = true;
  Leave(run_scenes::kMenuScene);
}

void GameOverMenuManager::closeRateUs() { run_ui::show(RateUsUI, false); }

// The answer is saved at once so quitting right after does not lose it.
void GameOverMenuManager::RateUSURL() {
  run_ui::show(RateUsUI, false);
  if (auto* store = PlayerDataController::Instance) {
    store->playerData.isRateUSDone = true;
    store->Save();
  }
  if (auto* app = mw::Application::current()) {
    if (auto st = app->open_url(MConstants::RATE_US); !st) mw::log::warn("run", "store page: " + st.error());
  }
}

void GameOverMenuManager::NeverShoRateUS() {
  run_ui::show(RateUsUI, false);
  if (auto* store = PlayerDataController::Instance) {
    store->playerData.isRateUSDone = true;
    store->Save();
  }
}

// ---------------------------------------------------------------- FloatToTime

namespace {

// Writes `layout`, replacing each {n:pattern} with argument n padded to the pattern's zeros.
std::string lay_out(const std::string& layout, const std::vector<double>& args) {
  std::string out;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] != '{') {
      out += layout[i];
      continue;
    }
    const std::size_t close = layout.find('}', i);
    const std::size_t arg = static_cast<std::size_t>(layout[i + 1] - '0');
    const std::string pattern = layout.substr(i + 3, close - i - 3);
    int zeros = 0;
    for (char c : pattern) zeros += c == '0';
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.0f", zeros, args[arg]);
    out += buf;
    i = close;
  }
  return out;
}

}  // namespace

std::string GameOverMenuManager::FloatToTime(float toConvert, const std::string& format) {
  const double t = toConvert;
  const double m = std::floor(t / 60), s = std::fmod(std::floor(t), 60.0);
  auto f = [t](double k) { return std::floor(std::fmod(t * k, k)); };
  struct Row {
    const char* layout;
    std::vector<double> args;
  };
  const std::map<std::string, Row> table = {
      {"#0:00", {"{0:#0}:{1:00}", {m, s}}},
      {"#00:00", {"{0:#00}:{1:00}", {m, s}}},
      {"00.0", {"{0:00}:{1:0}", {s, f(10)}}},
      {"00.00", {"{0:00}:{1:00}", {s, f(100)}}},
      {"00.000", {"{0:00}:{1:000}", {s, f(1000)}}},
      {"#0.0", {"{0:#0}:{1:0}", {s, f(10)}}},
      {"#00.000", {"{0:#00}:{1:000}", {s, f(1000)}}},
      {"0:00.0", {"{0:0}:{1:00}.{2:0}", {m, s, f(10)}}},
      {"0:00.00", {"{0:0}:{1:00}.{2:00}", {m, s, f(100)}}},
      {"0:00.000", {"{0:0}:{1:00}.{2:000}", {m, s, f(1000)}}},
      {"#0:00.0", {"{0:#0}:{1:00}.{2:0}", {m, s, f(10)}}},
      {"#0:00.00", {"{0:#0}:{1:00}.{2:00}", {m, s, f(100)}}},
      {"#0:00.000", {"{0:#0}:{1:00}.{2:000}", {m, s, f(1000)}}},
  };
  auto it = table.find(format);
  return it == table.end() ? std::string("error") : lay_out(it->second.layout, it->second.args);
}
