/*
 * Turns rule events from sensors into verdicts, counts the fines and ends the run when there are
 * too many. A sensor may put its reason in nextReason and then calls the operation for its rule;
 * that goes through Judge, which asks the rule book and passes a counted verdict to the world's
 * rule_judged listeners. The XP is booked by a listener, not here. The update feeds speeding fines
 * from CheckSpeed into the same path, then CheckMistakes compares the count with the limit.
 */
#include "run/rules/CarStatus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/controls.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/RuleMessageLine.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/report/RunReport.h"
#include "run/rules/FineReason.h"
#include "run/rules/RecordKeeper.h"
#include "run/rules/TrafficRules.h"
#include "run/run_animation.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/world_instance.h"

namespace {

bool free_mode(mw::World& world) { return Career::of(world).CurrentGameMode == MConstants::GAME_MODES::FREE; }

void set_seat_belt_pref(int v) {
  if (auto* app = mw::Application::current()) app->prefs().set_int("SeatBelt", v);
}

struct RuleJudged {
  mw::HookList<const RuleVerdict&> hook;
};

// What listens to the verdicts, beside the monitor, unless the scene placed its own.
template <typename T>
void ensure(mw::GameObject& o) {
  // A second RecordKeeper would book each verdict's XP twice, hence the look before adding.
  if (!o.get_component<T>()) o.add_component<T>();
}

}  // namespace

mw::HookList<const RuleVerdict&>& CarStatus::rule_judged(mw::World& world) {
  return game::per_world<RuleJudged>(world).hook;
}

// Scene files bind by these strings, so renaming one breaks the scenes that use it. Run state such
// as speed, time and wrongAttempt is left out, and so is WrongWay, which takes a text and not an
// XP amount.
void CarStatus::Register(mw::ComponentRegistry& r) {
  r.add<CarStatus>("CarStatus")
      .field("warningStatus", &CarStatus::warningStatus)
      .field("reasonStatus", &CarStatus::reasonStatus)
      .field("messageIcon", &CarStatus::messageIcon)
      .field("delayToHide", &CarStatus::delayToHide)
      .field("seatBeltBtn", &CarStatus::seatBeltBtn)
      .field("speedText", &CarStatus::speedText)
      .field("speedLimitFine", &CarStatus::speedLimitFine)
      .field("interpolationPeriod", &CarStatus::interpolationPeriod)
      .field("wrongAttemptLimit", &CarStatus::wrongAttemptLimit)
      .op("SeatBeltReward", &CarStatus::SeatBeltReward)
      .op("SeatBeltWarning", &CarStatus::SeatBeltWarning)
      .op("LeftIndicatorReward", &CarStatus::LeftIndicatorReward)
      .op("RightIndicatorReward", &CarStatus::RightIndicatorReward)
      .op("LeftIndicatorWarning", &CarStatus::LeftIndicatorWarning)
      .op("RightIndicatorWarning", &CarStatus::RightIndicatorWarning)
      .op("RedLightCross", &CarStatus::RedLightCross)
      .op("GreenLightCross", &CarStatus::GreenLightCross)
      .op("Stop", &CarStatus::Stop)
      .op("SolidLineCrossing", &CarStatus::SolidLineCrossing)
      .op("StopSignRun", &CarStatus::StopSignRun)
      .op("SpeedLimitWarning", &CarStatus::SpeedLimitWarning)
      .op("CrashedWithOther_VehicleWarning", &CarStatus::CrashedWithOther_VehicleWarning)
      .op("PedestrianCrossingWarning", &CarStatus::PedestrianCrossingWarning)
      .op("GiveWayWarning", &CarStatus::GiveWayWarning)
      .op("FollowingTooCloseWarning", &CarStatus::FollowingTooCloseWarning)
      .op("HitPedestrian", &CarStatus::HitPedestrian)
      .op("HideWarningText", &CarStatus::HideWarningText);
}

void CarStatus::on_create() {
  if (Career::of(world()).currentLevelNumber == 1 && seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Engine Start");
  // The preference belongs to the application and not to the world, so a belt fastened in an
  // earlier run would still count here without this reset.
  set_seat_belt_pref(0);
  game::claim(world(), *this);
  inputs = game_object().get_component_in_parent<mw::DashboardInputs>();
  ensure<RuleMessageLine>(game_object());
  ensure<RecordKeeper>(game_object());
  ensure<TrafficRules>(game_object());
  // Each run has its report beside the monitor (a scene may place its own).
  if (!RunReport::of(world())) game_object().add_component<RunReport>();
  if (Level* l = LevelsManager::Current(world())) speedLimit = l->speedLimit;
  if (speedText) speedText->text = "Limit \n" + LimitText(speedLimit) + "KM/H";
}

void CarStatus::on_destroy() { game::release(world(), *this); }

void CarStatus::update() {
  speed = inputs ? inputs->speed_kmh() : 0.0f;
  if (Career::of(world()).isGameStarted) CheckSpeed();  // not while the briefing holds the start
  CheckMistakes();
}

// Speeding time adds up over the whole run; each full period above the limit is one fine.
// While above it the limit sign pulses, so the fine never comes unannounced.
void CarStatus::CheckSpeed() {
  const bool over = speed > speedLimit;
  PulseLimitSign(over && !free_mode(world()) && !HudMenuManager::RunDecided(world()));
  if (!over) return;
  topOver_ = std::max(topOver_, speed - speedLimit);
  // Time under the limit pauses the sum and does not reset it: 6 s over, a slow stretch, then 4 s
  // over make one fine at a period of 10. The member hides the component's time(), hence the
  // qualified call.
  time += this->mw::Component::time().delta_time;
  if (time >= interpolationPeriod) {
    // Subtracting keeps the remainder, so 10.02 s leaves 0.02 s towards the next fine.
    time -= interpolationPeriod;
    // Handed over before the call, because Judge reads nextReason; the rule book's own line would
    // know only the current speed, not the peak in topOver_.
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
  // The sign's colour is taken only on the first pulsing frame; later frames would read back an
  // already blended one, and the sign could not return to its own.
  if (!pulsing_) signColor_ = speedText->color, pulsing_ = true;
  const float t = static_cast<float>(this->mw::Component::time().time);
  // Four pi per second is two full waves, and the sum maps -1..1 to 0..1: at t = 0.125 s k is 1,
  // full red, and at 0.375 s it is 0.
  const float k = 0.5f + 0.5f * std::sin(t * 4 * mw::kPi);
  const mw::Color& a = signColor_;
  const mw::Color& b = kFineColor;
  speedText->color = {mw::lerp(a.r, b.r, k), mw::lerp(a.g, b.g, k), mw::lerp(a.b, b.b, k), a.a};
}

// A run decided already (finish reached, time over) keeps its outcome.
void CarStatus::CheckMistakes() {
  // Checked in the update and not in Judge, so the listeners have heard the last fine before the
  // run fails. With a limit of 3 the third fine ends it.
  if (wrongAttempt < wrongAttemptLimit || free_mode(world()) || HudMenuManager::RunDecided(world())) return;
  Career::of(world()).isPlayerWin = false;
  if (auto* hud = HudMenuManager::of(world())) hud->GameFailed();
}

// The verdict is worked out from the balance before its listeners change it. An event that does
// not count returns early and leaves nextReason, the mistake count and the listeners alone.
RuleVerdict CarStatus::Judge(Rule rule, std::int32_t XP) {
  const RunFacts run{free_mode(world()), HudMenuManager::RunDecided(world()), speed, speedLimit, interpolationPeriod};
  auto* store = PlayerDataController::of(world());
  RuleVerdict v = judge({rule, XP, nextReason}, store ? &store->playerData : nullptr, run);
  if (!v.counts) return v;
  if (v.fine()) {
    nextReason.clear();  // a sensor's reason goes with the fine it was handed over for
    wrongAttempt += 1;
  }
  rule_judged(world()).run(v);
  return v;
}

void CarStatus::HideWarningText() {
  if (warningStatus) warningStatus->game_object().set_active(false);
}

void CarStatus::SeatBeltReward(std::int32_t XP) {
  // This animation plays even when the belt earns nothing; the preference and the hiding of the
  // button wait for a verdict that counts.
  if (seatBeltBtn) run_anim::play(&seatBeltBtn->game_object(), "Stop");
  if (!Judge(Rule::SeatBeltReward, XP).counts) return;
  set_seat_belt_pref(1);
  if (seatBeltBtn) seatBeltBtn->game_object().set_active(false);
}

void CarStatus::SeatBeltWarning(std::int32_t XP) { Judge(Rule::SeatBeltWarning, XP); }
void CarStatus::LeftIndicatorReward(std::int32_t XP) { Judge(Rule::LeftIndicatorReward, XP); }
void CarStatus::RightIndicatorReward(std::int32_t XP) { Judge(Rule::RightIndicatorReward, XP); }
void CarStatus::LeftIndicatorWarning(std::int32_t XP) { Judge(Rule::LeftIndicatorWarning, XP); }
void CarStatus::RightIndicatorWarning(std::int32_t XP) { Judge(Rule::RightIndicatorWarning, XP); }
void CarStatus::RedLightCross(std::int32_t XP) { Judge(Rule::RedLightCross, XP); }
void CarStatus::GreenLightCross(std::int32_t XP) { Judge(Rule::GreenLightCross, XP); }
void CarStatus::Stop(std::int32_t XP) { Judge(Rule::Stop, XP); }
void CarStatus::SolidLineCrossing(std::int32_t XP) { Judge(Rule::SolidLineCrossing, XP); }
void CarStatus::SpeedLimitWarning(std::int32_t XP) { Judge(Rule::SpeedLimitWarning, XP); }
void CarStatus::CrashedWithOther_VehicleWarning(std::int32_t XP) { Judge(Rule::CrashedWithOther_VehicleWarning, XP); }
void CarStatus::StopSignRun(std::int32_t XP) { Judge(Rule::StopSignRun, XP); }

// Not judged: a notice on the message line (the run's rules are as they were).
void CarStatus::WrongWay(const std::string& hint) {
  if (free_mode(world()) || HudMenuManager::RunDecided(world())) return;
  if (auto* line = game_object().get_component<RuleMessageLine>()) line->ShowNotice("WRONG WAY!", hint, kNoticeColor);
}

void CarStatus::PedestrianCrossingWarning(std::int32_t XP) { Judge(Rule::PedestrianCrossingWarning, XP); }
void CarStatus::GiveWayWarning(std::int32_t XP) { Judge(Rule::GiveWayWarning, XP); }
void CarStatus::FollowingTooCloseWarning(std::int32_t XP) { Judge(Rule::FollowingTooCloseWarning, XP); }

void CarStatus::HitPedestrian(std::int32_t XP) {
  // Without this check, hitting a pedestrian after the finish would turn a won run into a failed
  // one.
  if (!Judge(Rule::HitPedestrian, XP).counts) return;
  Career::of(world()).isPlayerWin = false;
  if (auto* hud = HudMenuManager::of(world())) hud->GameFailed();
}
