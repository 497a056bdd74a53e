/*
 * Runs the results panel from its activation until the player leaves the run. on_enable gathers
 * the career, the player record and the instructor's state, has run_results::settle work out the
 * result, shows it, and stores and saves the returned record. The decisions stay in run_results;
 * the methods here apply them to widgets, the store and the career. NextLevel and
 * skipLevelYesClick update the career before loading the menu scene, which opens according to its
 * flags. FloatToTime stands apart and touches none of this state.
 */
#include "run/results/GameOverMenuManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "monetisation/Monetisation.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "run/hud/HudMenuManager.h"
#include "run/instructor/Instructor.h"
#include "run/level/LevelsManager.h"
#include "run/report/ReportScreen.h"
#include "run/run_scenes.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"
#include "state/designer_data.h"

namespace {

using Mode = MConstants::GAME_MODES;

// The last level a career can reach: the catalogue's end (no catalogue: no end).
std::int32_t last_level(const mw::World& world) {
  // INT_MAX also stands in for an empty catalogue; a limit of 0 would hold back all progress.
  auto* levels = LevelsManager::of(world);
  return levels && levels->LevelCount() > 0 ? levels->LevelCount() : INT_MAX;
}

void post_level_event(mw::World& world, const std::string& name, const std::string& service_prefix) {
  if (!monetisation::analytics_present(world)) return;
  const std::string level = std::to_string(Career::of(world).currentLevelNumber);
  monetisation::AddEvent(world, name, {{"level_index", level}});
  monetisation::AddServiceEvent(world, service_prefix + level);
}

void log_notes(const std::vector<run_results::Note>& notes) {
  for (const auto& n : notes) n.warning ? mw::log::warn("run", n.text) : mw::log::info("run", n.text);
}

}  // namespace

void GameOverMenuManager::on_enable() {
  ReportScreen::Attach(game_object());
  if (monetisation::ads_have_banner(world())) monetisation::DestroyBannerAd(world());
  if (auto* hud = HudMenuManager::of(world())) run_ui::show(hud->miniMapCanvas, false);
  if (monetisation::ads_adapter_ready(world())) {
    run_ui::show(ViewAdvertisment, true);
    run_ui::show(GameOverMenu, false);
    // Until ShowAd runs, the notice stands in place of the menu. The settlement below does not
    // depend on this branch, so the reward is worked out the same way with or without an ad.
    MW_INVOKE(ShowAd, 1);
  } else {
    run_ui::show(GameOverMenu, true);
  }
  Career& career = Career::of(world());
  auto* store = PlayerDataController::of(world());
  auto* instructor = Instructor::of(world());
  // watched can only be true when an instructor exists, which is why the watched branch below uses
  // the pointer without testing it.
  const run_results::Outcome outcome{career.isPlayerWin, career.isTimeOver, instructor && instructor->watching};
  const run_results::LevelFacts level{last_level(world()), game_settings(world()).xpPerRank};
  // Without a store a default record is settled, so the panel still has an outcome and a reward to
  // show; the return further down then keeps that made-up record from being saved.
  const auto results =
      run_results::settle(store ? store->playerData : PlayerDataSerializeable{}, career, level, outcome, world().random());
  // Called before the watched check, so a watched run also shows its win or loss and posts its
  // event.
  ShowOutcome(results, outcome.won);
  // The instructor's run earns nothing: no cash, no progress, and its XP goes back.
  if (outcome.watched) {
    if (goldReward) goldReward->text = "The instructor drove this run: no reward.";
    instructor->GiveBackXp();
    return;
  }
  if (goldReward) goldReward->text = std::to_string(results.reward);
  if (!store) return;
  log_notes(results.notes);
  // Replaces the whole record, so a change made to playerData between settle and this line would
  // be lost.
  store->playerData = results.record;
  if (results.offerRateUs) run_ui::show(RateUsUI, true);
  run_ui::show(skipButton, results.offerSkip);
  store->Save();
  // The XP this run earned may have reached the next rank: the menu then offers the level-up.
  if (results.rankUp) career.isRankUp = true;
}

void GameOverMenuManager::ShowOutcome(const run_results::RunResults& results, bool won) {
  run_ui::show(completeUiButtons, won);
  run_ui::show(failUiButtons, !won);
  run_ui::show(won ? winImage : loseImage, true);
  winOrLose = won ? "Won" : "Lost";
  if (!won && reasonToFail) reasonToFail->text = results.failReason;
  // A lost free-roam run has no event name, so nothing is posted for it.
  if (!results.event.empty()) post_level_event(world(), results.event, "level_complete_");
}

void GameOverMenuManager::ShowAd() {
  if (HudMenuManager::of(world())) HudMenuManager::of(world())->DisplayAds();
  run_ui::show(ViewAdvertisment, false);
  run_ui::show(GameOverMenu, true);
}

void GameOverMenuManager::Leave(const std::string& scene) {
  // The loading screen goes up before the scene change is requested, so it covers the wait.
  if (HudMenuManager::of(world())) run_ui::show(HudMenuManager::of(world())->loading, true);
  world().load_scene(scene);
}

void GameOverMenuManager::NextLevel() {
  // Reads the level just played: settling the run moves the record's levels but not the career's
  // currentLevelNumber.
  run_results::open_next(Career::of(world()), last_level(world()));
  Leave(run_scenes::kMenuScene);
}

void GameOverMenuManager::Continue() {
  Leave(run_scenes::kMenuScene);
  monetisation::AddEvent(world(), "GameOverExit");
}

void GameOverMenuManager::Retry() {
  Leave(run_scenes::current_environment_scene(world()));
  if (HudMenuManager::of(world())) HudMenuManager::of(world())->DisplayAds();
  post_level_event(world(), "level_start", "level_complete_");
}

void GameOverMenuManager::skipButtonClick() { run_ui::show(skipMenu, true); }
void GameOverMenuManager::skipLevelNoClick() { run_ui::show(skipMenu, false); }

// The purchase is decided on a copy of the record, so a refusal leaves store and career untouched
// and only logs its note. On success the record is saved before the scene is left, and the
// career's current level follows the newly selected one.
void GameOverMenuManager::skipLevelYesClick() {
  run_ui::show(skipMenu, false);
  auto* store = PlayerDataController::of(world());
  if (!store) return;
  Career& career = Career::of(world());
  const auto skip = run_results::skip_level(store->playerData, career, last_level(world()));
  log_notes(skip.notes);
  if (!skip.done) return;
  store->playerData = skip.record;
  career.currentLevelNumber = skip.currentLevelNumber;
  store->Save();
  career.isGoToGrage = true;
  Leave(run_scenes::kMenuScene);
}

// Leaves isRateUSDone alone, so a later win may bring the invitation back, unlike the two answers
// below.
void GameOverMenuManager::closeRateUs() { run_ui::show(RateUsUI, false); }

// The answer is saved at once so quitting right after does not lose it.
void GameOverMenuManager::RateUSURL() {
  run_ui::show(RateUsUI, false);
  if (auto* store = PlayerDataController::of(world())) {
    store->playerData.isRateUSDone = true;
    store->Save();
  }
  // A store page that fails to open is only logged; the invitation already counts as answered.
  if (auto* app = mw::Application::current()) {
    if (auto st = app->open_url(game_settings(world()).RATE_US); !st) mw::log::warn("run", "store page: " + st.error());
  }
}

// Sets the same flag as RateUSURL, the one settle checks before it offers the invitation.
void GameOverMenuManager::NeverShoRateUS() {
  run_ui::show(RateUsUI, false);
  if (auto* store = PlayerDataController::of(world())) {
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
    // Only zeros count towards the width; "#" adds nothing. "{1:00}" with the value 5 gives "05",
    // while "{0:#0}" gives "5".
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
  // Seconds are floored before they are printed; otherwise 59.9 would round up to "60". For 75.25
  // this gives m = 1 and s = 15.
  const double m = std::floor(t / 60), s = std::fmod(std::floor(t), 60.0);
  // The fraction in units of 1/k second: 75.25 with k = 100 is 7525, modulo 100 is 25, so
  // "0:00.00" gives "1:15.25".
  auto f = [t](double k) { return std::floor(std::fmod(t * k, k)); };
  struct Row {
    const char* layout;
    std::vector<double> args;
  };
  // Built on each call because the rows hold this call's values. The format must match a key
  // exactly; anything else returns "error".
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
