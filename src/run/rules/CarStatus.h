#pragma once
// The driving-rule monitor: judges every rule event against the rule book (RuleBook.h) and
// announces the verdict on rule_judged, where the message line and its sound, the player
// record's XP, the run report and the instructor's log take it up; fines count as mistakes and
// enough of them fail the run. It also watches the speed against the level's limit. In free
// roam every event is ignored, and so is every event once the run is won or lost.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/bound.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "run/rules/RuleBook.h"
#include "state/world_instance.h"

namespace mw {
class ComponentRegistry;
class Text;
class Image;
class Button;
class DashboardInputs;
}  // namespace mw

class CarStatus : public mw::Component {
 public:
  // The world's one CarStatus (null while there is none).
  static CarStatus* of(const mw::World& w) { return game::the_one<CarStatus>(w); }
  // Every verdict that counts, as this world's monitor reaches it; each listener goes with its
  // component.
  static mw::HookList<const RuleVerdict&>& rule_judged(mw::World& world);

  // Designer fields (registered beside the class, in CarStatus.cpp); the message line
  // (RuleMessageLine) shows each verdict in warningStatus, reasonStatus and messageIcon.
  mw::Text* warningStatus = nullptr;
  float delayToHide = 2.5f;
  mw::Button* seatBeltBtn = nullptr;
  float speed = 0;
  mw::Text* speedText = nullptr;
  float speedLimit = 0;
  std::int32_t speedLimitFine = 50;
  mw::DashboardInputs* inputs = nullptr;
  float time = 0;
  float interpolationPeriod = 10;
  std::int32_t wrongAttempt = 0;
  std::int32_t wrongAttemptLimit = 3;
  // The reason line under a fine's message, and a tick or a cross beside the message so a
  // reward and a fine differ by more than colour; both made under warningStatus when the scene
  // has none.
  mw::Text* reasonStatus = nullptr;
  mw::Image* messageIcon = nullptr;
  // The preference that makes messages stay longer (1), and by how much.
  static constexpr const char* kLongMessagesKey = "LongMessages";
  static constexpr float kLongMessagesFactor = 2.5f;
  // A sensor's own reason for the fine it is about to raise (taken by that fine, then cleared).
  std::string nextReason;

  void on_create() override;
  void on_destroy() override;
  void update() override;

  // Rule events; each takes the XP amount.
  void SeatBeltReward(std::int32_t XP);
  void SeatBeltWarning(std::int32_t XP);
  void LeftIndicatorReward(std::int32_t XP);
  void RightIndicatorReward(std::int32_t XP);
  void LeftIndicatorWarning(std::int32_t XP);
  void RightIndicatorWarning(std::int32_t XP);
  void RedLightCross(std::int32_t XP);
  void GreenLightCross(std::int32_t XP);
  void Stop(std::int32_t XP);
  void SolidLineCrossing(std::int32_t XP);
  void SpeedLimitWarning(std::int32_t XP);
  void CrashedWithOther_VehicleWarning(std::int32_t XP);
  // Leaving a stop zone across its line without having stopped.
  void StopSignRun(std::int32_t XP);
  // Not a rule event: the car went past a turn of its route; no XP, no mistake.
  void WrongWay(const std::string& hint);
  // The traffic's rules (raised by TrafficRules); hitting a pedestrian also fails the run at once.
  void PedestrianCrossingWarning(std::int32_t XP);
  void GiveWayWarning(std::int32_t XP);
  void FollowingTooCloseWarning(std::int32_t XP);
  void HitPedestrian(std::int32_t XP);

  void HideWarningText();

  // Judges one event of the rule book and announces the verdict (if it counts).
  RuleVerdict Judge(Rule rule, std::int32_t XP);

  // The limit as the HUD writes it: shortest decimal form (40, 37.5).
  static std::string LimitText(float limit) { return limit_text(limit); }
  static constexpr mw::Color kRewardColor = kRuleRewardColor;
  static constexpr mw::Color kFineColor = kRuleFineColor;
  static constexpr mw::Color kNoticeColor{1.0f, 0.78f, 0.1f, 1};

  // Names the class, its designer fields and its operations for scene files.
  static void Register(mw::ComponentRegistry& registry);

 private:
  void CheckSpeed();
  void PulseLimitSign(bool over);
  void CheckMistakes();
  float topOver_ = 0;  // km/h: the most above the limit since the last speeding fine
  mw::Color signColor_{};
  bool pulsing_ = false;
};
