/*
 * Accumulates elapsed time in physics steps while the run is started and not over, and derives the
 * shown value from it. Timed levels show the limit minus elapsed, and reaching zero records the
 * loss in Career before the HUD is told. Stars are rated from elapsed time, not from the shown
 * value.
 */
#include "run/hud/Timer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/ui/widgets.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

void Timer::on_destroy() {
  game::release(world(), *this);
}

std::string Timer::Format(float v) {
  const double minutes = std::trunc(static_cast<double>(v) / 60.0);
  const double seconds = std::trunc(std::fmod(static_cast<double>(v), 60.0));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02.0f : %02.0f", minutes, seconds);
  return buf;
}

void Timer::Display() {
  if (timerLabel) timerLabel->text = Format(tempTime);
}

void Timer::start() {
  Career::of(world()).isTimeOver = false;
  time = this->mw::Component::time().delta_time;
  const Level* l = LevelsManager::Current(world());
  // Format cuts fractions, so the extra second keeps the first display whole: 120 + 1 - 0.02 gives
  // 120.98, shown as 02 : 00.
  tempTime = (l ? l->time : 0.0f) + 1.0f - time;
  Display();
}

void Timer::fixed_update() {
  if (!LevelsManager::of(world())) return;
  if (Career::of(world()).isGameOver || !Career::of(world()).isGameStarted) return;
  time += this->mw::Component::time().fixed_delta_time;
  const Level* l = LevelsManager::Current(world());
  const bool counts_down = l && l->missionType == MissionType::TimedMission &&
                           Career::of(world()).CurrentGameMode == MConstants::GAME_MODES::LEVEL;
  if (!counts_down) {
    tempTime = time;
  } else {
    tempTime = l->time - time;
    // Time over ends the run: the clock stops at 00 : 00 with it.
    if (tempTime <= 0) {
      tempTime = 0;
      Career::of(world()).isPlayerWin = false;
      Career::of(world()).isTimeOver = true;
      if (HudMenuManager::of(world())) HudMenuManager::of(world())->GameFailed();
    }
  }
  Display();
}

int Timer::getStars() const {
  const Level* l = LevelsManager::Current(world());
  const float limit = l ? l->time : 0.0f;
  // Without a positive limit there is no share to divide by, so one star. With limit 100, 60 s
  // elapsed leaves 40% for three stars.
  if (limit <= 0) return 1;
  const float r = (limit - time) / limit * 100.0f;
  return r >= 30 ? 3 : r >= 15 ? 2 : 1;
}

// The label keeps its old text until the next counted step.
void Timer::resetTime() {
  Career::of(world()).isTimeOver = false;
  time = 0;
}
