/*
 * Builds its widgets once on creation, then recomputes the figures from Career, Timer and
 * RunReport when the panel is enabled and on each frame after. Refresh settles stars_ first, and
 * update then draws the stars from it, timed from the moment of enabling.
 */
#include "run/hud/RunSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "run/hud/Timer.h"
#include "run/report/RunReport.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/best_stars.h"

namespace {

mw::Image& icon(mw::GameObject& o, const char* sprite, mw::Color c) {
  auto& img = o.add_component<mw::Image>();
  img.sprite = sprite;
  img.color = c;
  img.raycast_target = false;
  return img;
}

constexpr mw::Color kGold{1, 0.8f, 0.15f, 1}, kDim{0.45f, 0.5f, 0.58f, 0.9f};

}  // namespace

// Only a gain needs its sign added: a loss brings its own minus, and zero reads "XP 0".
std::string RunSummary::XpText(std::int32_t xp) { return std::string("XP ") + (xp > 0 ? "+" : "") + std::to_string(xp); }

std::string RunSummary::TimeText(float seconds) {
  // Rounded before the split into minutes, so 59.6 becomes 60 and reads 1:00, not 0:60; a negative
  // time shows as 0:00.
  const int s = std::max(0, static_cast<int>(std::lround(seconds)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "TIME %d:%02d", s / 60, s % 60);
  return buf;
}

void RunSummary::on_create() { Build(); }

// A row of three stars above a row of the run's figures, each figure behind its icon.
void RunSummary::Build() {
  auto& w = world();
  starRow_ = &mw::ui_part(w, "stars", game_object(), {0.5f, 0}, {0, kStarSize / 2}, {3 * kStarSize + 80, kStarSize});
  for (int i = 0; i < kStars; ++i) {
    // With stars of 96 and gaps of 40 the offsets are -136, 0 and 136, which fills the row's width
    // of 368.
    star_[i] = &mw::ui_part(w, "star", *starRow_, {0.5f, 0.5f}, {static_cast<float>(i - 1) * (kStarSize + 40), 0}, {kStarSize, kStarSize});
    icon(*star_[i], "icon:star_empty:glyph", kDim);
  }
  auto figure = [&](const char* name, const char* sprite, float x) {
    auto& o = mw::ui_part(w, name, game_object(), {0.5f, 1}, {x, -35}, {330, 70});
    icon(mw::ui_part(w, "icon", o, {0, 0.5f}, {35, 0}, {56, 56}), sprite, {0.8f, 0.85f, 0.95f, 1});
    auto& t = mw::ui_part(w, "value", o, {0, 0.5f}, {75 + 125, 0}, {250, 60}).add_component<mw::Text>();
    t.font_size = 38;
    t.align = mw::TextAlign::Left;
    t.raycast_target = false;
    return &t;
  };
  xp_ = figure("xpChange", "icon:bolt:glyph", -370);
  time_ = figure("runTime", "icon:clock:glyph", 0);
  mistakes_ = figure("mistakes", "icon:hazard:glyph", 370);
}

void RunSummary::on_enable() {
  // Real time, so the stars keep their pace whatever the time scale is.
  shownAt_ = time().realtime_since_startup;
  kept_ = false;
  Refresh();
}

// The figures as the run left them (read every frame: the panel may show before the last
// event is in).
void RunSummary::Refresh() {
  const Career& career = Career::of(world());
  const Timer* timer = Timer::of(world());
  const bool won = career.isPlayerWin && !career.isTimeOver;
  // A lost run or a missing timer gives no stars.
  stars_ = won && timer ? std::clamp(timer->getStars(), 0, kStars) : 0;
  std::int32_t xp = 0;
  int mistakes = 0;
  if (const RunReport* r = RunReport::of(world()))
    for (const RunEvent& e : r->events) xp += e.xpChange, mistakes += e.mistake ? 1 : 0;
  if (xp_) xp_->text = XpText(xp);
  if (time_) time_->text = TimeText(timer ? timer->time : 0);
  if (mistakes_) mistakes_->text = "MISTAKES " + std::to_string(mistakes);
  if (starRow_) starRow_->set_active(won);
  const auto mode = career.CurrentGameMode;
  // Tested on each refresh, so a win that is flagged only after the panel opened is still stored;
  // kept_ then stops later frames from storing it again.
  if (won && !kept_ && mode != MConstants::GAME_MODES::FREE) {
    best_stars::Keep(static_cast<int>(mode), career.currentLevelNumber, stars_);
    kept_ = true;
  }
}

// Earned stars pop in one after another: each grows past its size and settles.
void RunSummary::update() {
  Refresh();
  const double t = time().realtime_since_startup - shownAt_;
  for (int i = 0; i < kStars; ++i) {
    if (!star_[i]) continue;
    auto* img = star_[i]->get_component<mw::Image>();
    auto* rt = star_[i]->get_component<mw::RectTransform>();
    // Reset in full each frame, so a star shown gold on an earlier opening does not stay that way.
    if (i >= stars_) {
      img->sprite = "icon:star_empty:glyph", img->color = kDim, rt->size = {kStarSize, kStarSize};
      continue;
    }
    // Progress from 0 to 1, each star starting 0.35 s after the one before: the second runs from
    // 0.35 to 0.65 s, so at 0.5 s its k is 0.5.
    const float k = std::clamp(static_cast<float>((t - static_cast<double>(i) * kStarDelay) / kStarGrow), 0.0f, 1.0f);
    // The sine makes the overshoot: at k 0.75 the factor is about 1.07, a size near 103, and at k
    // 1 the sine is gone and the size is 96.
    const float s = kStarSize * (k + 0.45f * std::sin(k * 3.14159265f));
    img->sprite = k > 0 ? "icon:star:glyph" : "icon:star_empty:glyph";
    img->color = k > 0 ? kGold : kDim;
    // At k 0 the size would be zero; the floor holds it at 1.
    rt->size = {std::max(s, 1.0f), std::max(s, 1.0f)};
  }
}
