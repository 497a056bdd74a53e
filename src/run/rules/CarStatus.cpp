#include "run/rules/CarStatus.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/icons.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "run/rules/FineReason.h"
#include "run/hud/HudMenuManager.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/report/RunReport.h"
#include "run/hud/SoundManager.h"
#include "run/run_animation.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/amounts.h"

namespace {

bool free_mode() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE; }

// Free roam judges nothing, and a decided run (won or lost) nothing more.
bool judged() { return !free_mode() && !HudMenuManager::RunDecided(); }

void set_seat_belt_pref(int v) {
  if (auto* app = mw::Application::current()) app->prefs().set_int("SeatBelt", v);
}

// The rule as the message names it: its first line, without the trailing spaces.
std::string RuleName(const std::string& text) {
  auto name = text.substr(0, text.find('\n'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string xp(std::int32_t v) { return std::to_string(v) + " XP"; }

}  // namespace

std::string CarStatus::LimitText(float limit) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, limit);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void CarStatus::on_create() {
  if (MConstants::currentLevelNumber == 1 && seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Engine Start");
  set_seat_belt_pref(0);
  instance = this;
  inputs = game_object().get_component_in_parent<mw::DashboardInputs>();
  MakeReasonLine();
  // Each run has its report beside the monitor (a scene may place its own).
  if (!RunReport::instance) game_object().add_component<RunReport>();
  if (Level* l = LevelsManager::Current()) speedLimit = l->speedLimit;
  if (speedText) speedText->text = "Limit \n" + LimitText(speedLimit) + "KM/H";
}

void CarStatus::on_destroy() {
  if (instance == this) instance = nullptr;
}

void CarStatus::update() {
  speed = inputs ? inputs->speed_kmh() : 0.0f;
  if (MConstants::isGameStarted) CheckSpeed();  // not while the briefing holds the start
  CheckMistakes();
}

// Speeding time adds up over the whole run; each full period above the limit is one fine.
// While above it the limit sign pulses, so the fine never comes unannounced.
void CarStatus::CheckSpeed() {
  const bool over = speed > speedLimit;
  PulseLimitSign(over && judged());
  if (!over) return;
  topOver_ = std::max(topOver_, speed - speedLimit);
  time += this->mw::Component::time().delta_time;
  if (time >= interpolationPeriod) {
    time -= interpolationPeriod;
    nextReason = fine_reason::speeding(interpolationPeriod, speedLimit, topOver_);
    SpeedLimitWarning(speedLimitFine);
    topOver_ = 0;
  }
}

// Twice a second between the sign's own colour and the fine's red, and its own colour back
// once under the limit.
void CarStatus::PulseLimitSign(bool over) {
  if (!speedText) return;
  if (!over) {
    if (pulsing_) speedText->color = signColor_;
    pulsing_ = false;
    return;
  }
  if (!pulsing_) signColor_ = speedText->color, pulsing_ = true;
  const float t = static_cast<float>(this->mw::Component::time().time);
  const float k = 0.5f + 0.5f * std::sin(t * 4 * mw::kPi);
  const mw::Color& a = signColor_;
  const mw::Color& b = kFineColor;
  speedText->color = {mw::lerp(a.r, b.r, k), mw::lerp(a.g, b.g, k), mw::lerp(a.b, b.b, k), a.a};
}

// A run decided already (finish reached, time over) keeps its outcome.
void CarStatus::CheckMistakes() {
  if (wrongAttempt < wrongAttemptLimit || free_mode() || HudMenuManager::RunDecided()) return;
  MConstants::isPlayerWin = false;
  if (HudMenuManager::instance) HudMenuManager::instance->GameFailed();
}

void CarStatus::Show(const std::string& message, mw::Color color) {
  if (warningStatus) {
    warningStatus->game_object().set_active(true);
    warningStatus->color = color;
    warningStatus->text = message;
  }
  MakeReasonLine();
  if (messageIcon) {
    messageIcon->sprite = mw::icon_sprite(color == kFineColor ? "close" : "check");
    messageIcon->color = color;
  }
  auto* app = mw::Application::current();
  const bool longer = app && app->prefs().get_int(kLongMessagesKey, 0) == 1;
  // An earlier hide is left standing: it hides this message too, as designed.
  MW_INVOKE(HideWarningText, longer ? delayToHide * kLongMessagesFactor : delayToHide);
}

void CarStatus::Reward(const std::string& text, std::int32_t shown, std::int32_t XP) {
  Show(text + xp(shown), kRewardColor);
  ShowReason("");
  if (auto* s = SoundManager::get("a rule reward")) s->RewardSound();
  if (auto* store = PlayerDataController::Instance) {
    amounts::credit(store->playerData.xpoints, XP);
    store->Save();
  }
  if (RunReport::instance) RunReport::instance->Record(RuleName(text), "", XP, false);
}

void CarStatus::Fine(const std::string& text, std::int32_t XP, const std::string& reason) {
  Show(text + xp(XP), kFineColor);
  const std::string why = nextReason.empty() ? reason : nextReason;
  ShowReason(why);
  nextReason.clear();
  if (auto* s = SoundManager::get("a rule fine")) s->WarningSound();
  std::int32_t taken = 0;
  if (auto* store = PlayerDataController::Instance) {
    // A fine never takes the balance to 0 or below: one as large as the balance is let go.
    if (XP < store->playerData.xpoints) {
      amounts::credit(store->playerData.xpoints, -static_cast<std::int64_t>(XP));
      taken = XP;
    }
    store->Save();
  }
  wrongAttempt += 1;
  if (RunReport::instance) RunReport::instance->Record(RuleName(text), why, -taken, true);
}

// A scene without its own reason line and icon gets them here, as readable over snow and at
// night as the driving scene's: a dark plate fitted to the reason and an outline on its letters.
void CarStatus::MakeReasonLine() {
  if (!warningStatus) return;
  if (!reasonStatus) {
    auto& line = world().create_object("reasonStatus", &warningStatus->game_object());
    auto& rect = line.add_component<mw::RectTransform>();
    rect.anchor = {0.5f, 1.0f};
    rect.offset = {0, 40};
    rect.size = {1000, 60};
    reasonStatus = &line.add_component<mw::Text>();
    reasonStatus->font_size = 40;
    reasonStatus->color = mw::Color::white();
    reasonStatus->plate_color = {0.02f, 0.03f, 0.05f, 0.92f};
    reasonStatus->plate_padding = 18;
    reasonStatus->outline_color = {0, 0, 0, 0.9f};
    reasonStatus->outline_width = 2;
    reasonStatus->min_pixel_size = 24;
    line.set_active(false);
  }
  if (!messageIcon) {
    auto& icon = world().create_object("messageIcon", &warningStatus->game_object());
    auto& at = icon.add_component<mw::RectTransform>();
    at.anchor = {0, 0.5f};
    at.offset = {70, 0};
    at.size = {96, 96};
    messageIcon = &icon.add_component<mw::Image>();
  }
}

// Under the message and hidden with it; a reward has no reason line.
void CarStatus::ShowReason(const std::string& reason) {
  MakeReasonLine();
  if (!reasonStatus) return;
  reasonStatus->text = reason;
  reasonStatus->game_object().set_active(!reason.empty());
}

void CarStatus::Note(const char* event, std::int32_t XP) {
  if (ruleEventObserver) ruleEventObserver(event, XP);
}

void CarStatus::HideWarningText() {
  if (warningStatus) warningStatus->game_object().set_active(false);
}

void CarStatus::SeatBeltReward(std::int32_t XP) {
  if (seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Stop");
  if (!judged()) return;
  Note(__func__, XP);
  Reward("SEATBELT ON \n+", XP, XP);
  set_seat_belt_pref(1);
  if (seatBeltBtn) seatBeltBtn->game_object().set_active(false);
}

void CarStatus::SeatBeltWarning(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("NO SEATBELT NO!  \n-", XP, fine_reason::seat_belt());
}
void CarStatus::LeftIndicatorReward(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Reward("BLINKER USAGE! \n+", 50, XP);
}
void CarStatus::RightIndicatorReward(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Reward("BLINKER USAGE! \n+", 50, XP);
}
void CarStatus::LeftIndicatorWarning(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("WRONG BLINKER USAGE! \n-", XP, fine_reason::blinker(true, mw::IndicatorState::Off));
}
void CarStatus::RightIndicatorWarning(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("WRONG BLINKER USAGE! \n-", XP, fine_reason::blinker(false, mw::IndicatorState::Off));
}
void CarStatus::RedLightCross(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("RED LIGHT CROSSING! \n-", XP, "light red");
}
void CarStatus::GreenLightCross(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Reward("GREEN LIGHT CROSSING! \n+", XP, XP);
}
void CarStatus::Stop(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Reward("STOP! \n+", 50, XP);
}
void CarStatus::SolidLineCrossing(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("SOLID LINE CROSSING! \n-", XP, fine_reason::solid_line(speed));
}
void CarStatus::SpeedLimitWarning(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("SPEED LIMIT " + LimitText(speedLimit) + "KM/H \n-", XP, fine_reason::speeding(interpolationPeriod, speedLimit, speed - speedLimit));
}
void CarStatus::CrashedWithOther_VehicleWarning(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("CRASHED \n-", XP, fine_reason::crash("something", speed));
}
void CarStatus::StopSignRun(std::int32_t XP) {
  if (judged()) Note(__func__, XP), Fine("STOP SIGN RUN! \n-", XP, fine_reason::stop_sign(speed));
}

void CarStatus::WrongWay(const std::string& hint) {
  if (!judged()) return;
  Show("WRONG WAY!", kNoticeColor);
  ShowReason(hint);
}
