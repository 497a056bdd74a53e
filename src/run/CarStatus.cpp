/*
 * Judges the run against the driving rules. Sensors and the component's own speed check call the
 * rule methods, which tell the observer and then go through Reward or Fine; these show a message,
 * play a sound and save the new XP balance. A fine also raises wrongAttempt, and update ends the
 * run as lost once that reaches its limit. In free mode the rule methods judge nothing. Other code
 * reaches the live monitor through the static instance, which is set on creation and cleared on
 * destruction.
 */
#include "run/CarStatus.h"

#include <charconv>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "run/HudMenuManager.h"
#include "run/Level.h"
#include "run/LevelsManager.h"
#include "run/SoundManager.h"
#include "run/run_animation.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

bool free_mode() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE; }

void set_seat_belt_pref(int v) {
  if (auto* app = mw::Application::current()) app->prefs().set_int("SeatBelt", v);
}

std::string xp(std::int32_t v) { return std::to_string(v) + " XP"; }

}  // namespace

// Writes the shortest digits that read back as the same float: 40.0f gives "40" and 62.5f gives
// "62.5".
std::string CarStatus::LimitText(float limit) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, limit);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void CarStatus::on_create() {
  if (MConstants::currentLevelNumber == 1 && seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Engine Start");
  // The preference outlives a run, so it is cleared here; otherwise engine_toggle would still see
  // the belt of the last run as fastened.
  set_seat_belt_pref(0);
  instance = this;
  inputs = game_object().get_component_in_parent<mw::DashboardInputs>();
  // Without a current level the limit keeps the value it already had.
  if (Level* l = LevelsManager::Current()) speedLimit = l->speedLimit;
  if (speedText) speedText->text = "Limit \n" + LimitText(speedLimit) + "KM/H";
}

void CarStatus::on_destroy() {
  // A newer monitor may already have taken the slot, and it must not be cleared by the old one
  // going away.
  if (instance == this) instance = nullptr;
}

// The speed is read first because CheckSpeed judges it. CheckMistakes comes last, so a speeding
// fine that reaches the limit ends the run in the same frame.
void CarStatus::update() {
  speed = inputs ? inputs->speed_kmh() : 0.0f;
  CheckSpeed();
  CheckMistakes();
}

// Speeding time adds up over the whole run; each full period above the limit is one fine.
void CarStatus::CheckSpeed() {
  if (speed <= speedLimit) return;
  time += this->mw::Component::time().delta_time;
  if (time >= interpolationPeriod) {
    // Subtracting keeps the remainder: with a period of 10, a time of 10.02 carries 0.02 into the
    // next period.
    time -= interpolationPeriod;
    SpeedLimitWarning(speedLimitFine);
  }
}

// Repeats every frame once reached: the results screen is already up and ignores it.
void CarStatus::CheckMistakes() {
  if (wrongAttempt < wrongAttemptLimit || free_mode()) return;
  MConstants::isPlayerWin = false;
  if (HudMenuManager::instance) HudMenuManager::instance->GameOver();
}

void CarStatus::Show(const std::string& message, mw::Color color) {
  if (warningStatus) {
    warningStatus->game_object().set_active(true);
    warningStatus->color = color;
    warningStatus->text = message;
  }
  // An earlier hide is left standing: it hides this message too, as designed.
  MW_INVOKE(HideWarningText, delayToHide);
}

// The message prints shown, while the balance gains XP.
void CarStatus::Reward(const std::string& text, std::int32_t shown, std::int32_t XP) {
  Show(text + xp(shown), kRewardColor);
  if (auto* s = SoundManager::get("a rule reward")) s->RewardSound();
  if (auto* store = PlayerDataController::Instance) {
    store->playerData.xpoints += XP;
    store->Save();
  }
}

// With a balance of 100, a fine of 30 leaves 70 and a fine of 100 leaves 100; both are shown and
// both count as a mistake.
void CarStatus::Fine(const std::string& text, std::int32_t XP) {
  Show(text + xp(XP), kFineColor);
  if (auto* s = SoundManager::get("a rule fine")) s->WarningSound();
  if (auto* store = PlayerDataController::Instance) {
    // A fine never takes the balance to 0 or below: one as large as the balance is let go.
    if (XP < store->playerData.xpoints) store->playerData.xpoints -= XP;
    store->Save();
  }
  wrongAttempt += 1;
}

// Callers pass __func__, so the event name is the name of the rule method, and renaming a method
// changes what the observer receives.
void CarStatus::Note(const char* event, std::int32_t XP) {
  if (ruleEventObserver) ruleEventObserver(event, XP);
}

// Run by the delayed invoke that Show sets up.
void CarStatus::HideWarningText() {
  if (warningStatus) warningStatus->game_object().set_active(false);
}

void CarStatus::SeatBeltReward(std::int32_t XP) {
  if (seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Stop");
  // In free mode only the button's animation stops; the preference and the balance stay as they
  // were.
  if (free_mode()) return;
  Note(__func__, XP);
  Reward("SEATBELT ON \n+", XP, XP);
  set_seat_belt_pref(1);
  if (seatBeltBtn) seatBeltBtn->game_object().set_active(false);
}

void CarStatus::SeatBeltWarning(std::int32_t XP) {
  // The comma keeps both calls under the one if, so free mode skips them together. The rule
  // methods below follow the same pattern.
  if (!free_mode()) Note(__func__, XP), Fine("NO SEATBELT NO!  \n-", XP);
}
void CarStatus::LeftIndicatorReward(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Reward("BLINKER USAGE! \n+", 50, XP);
}
void CarStatus::RightIndicatorReward(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Reward("BLINKER USAGE! \n+", 50, XP);
}
void CarStatus::LeftIndicatorWarning(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("WRONG BLINKER USAGE! \n-", XP);
}
void CarStatus::RightIndicatorWarning(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("WRONG BLINKER USAGE! \n-", XP);
}
void CarStatus::RedLightCross(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("RED LIGHT CROSSING! \n-", XP);
}
void CarStatus::GreenLightCross(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Reward("GREEN LIGHT CROSSING! \n+", XP, XP);
}
void CarStatus::Stop(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Reward("STOP! \n+", 50, XP);
}
void CarStatus::SolidLineCrossing(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("SOLID LINE CROSSING! \n-", XP);
}
void CarStatus::SpeedLimitWarning(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("SPEED LIMIT " + LimitText(speedLimit) + "KM/H \n-", XP);
}
void CarStatus::CrashedWithOther_VehicleWarning(std::int32_t XP) {
  if (!free_mode()) Note(__func__, XP), Fine("CRASHED \n-", XP);
}
