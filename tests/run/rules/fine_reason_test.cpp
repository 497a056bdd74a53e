// The reason line under each fine's message: raised through the sensors that measure it, the
// line says what was measured against what was allowed; the message above stays as it was.
#include "platform/traffic/traffic_light.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/EngineStartHook.h"
#include "platform/core/application.h"
#include "platform/ui/icons.h"
#include "run/rules/FineReason.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/TurnStatus.h"
#include "run/run_world.h"

namespace {

using run_test::RunWorld;

class FineReasonTest : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    // Set after make_run, on the run's record. A fine that would bring the balance to zero or
    // below is not charged; 5000 keeps the 200 and 150 XP fines below clear of that rule.
    record().xpoints = 5000;
  }
  const std::string& message() { return status_->warningStatus->text; }
  const std::string& reason() {
    EXPECT_NE(status_->reasonStatus, nullptr);
    // Static, because the function returns a reference: a local string would be gone by the time
    // the caller reads it. The check above is an EXPECT since an ASSERT cannot be used in a
    // function that returns a value.
    static const std::string none;
    return status_->reasonStatus ? status_->reasonStatus->text : none;
  }
  // Looks at the label's own flag, so a label hidden only through a parent still counts as shown.
  // A missing label counts as not shown.
  bool reason_shown() { return status_->reasonStatus && status_->reasonStatus->game_object().active_self(); }
  void drive_at(float kmh) {
    set_speed(kmh);
    seconds(0.05);
  }
};

// The order matters: the third mistake ends the run at the next frame's check, and after that
// nothing is judged. The solid line is the third here, and no frame runs after it, so the crash
// and both turns still get their fines. Letting time pass in that stretch would silence them.
TEST_F(FineReasonTest, EachSensorsFineCarriesWhatWasMeasured) {
  // Speeding: ten seconds above a 40 limit.
  drive_at(62);
  // One ten-second period gives one fine, and 62 against the limit of 40 gives the 22 km/h in the
  // reason.
  seconds(10);
  EXPECT_EQ(message(), "SPEED LIMIT 40KM/H \n-50 XP");
  EXPECT_EQ(reason(), "10 s over the 40 km/h limit, up to 22 km/h over");

  // Red light, entered 1.4 s after it turned red.
  auto& light = mw::build_traffic_light<RuleTrafficLight>(world, "Light", {}, {}, {8, 2, 8});
  light.set_phase(RuleTrafficLight::kRed);
  seconds(1.4);
  light.on_collider_entered(*car_collider);
  EXPECT_EQ(message(), "RED LIGHT CROSSING! \n-200 XP");
  // Frames need not land exactly on 1.4 s, so the expected text is built from the light's own
  // clock, which no frame has moved since the crossing. The next check ties that clock to 1.4 s.
  EXPECT_EQ(reason(), "light red for " + fine_reason::seconds(light.time_in_phase()) + " s");
  EXPECT_NEAR(light.time_in_phase(), 1.4f, 0.05f);

  drive_at(23);
  world.create_object("SolidLine").add_component<SolidLineTrigger>().on_trigger_enter(*car_collider);
  EXPECT_EQ(reason(), "crossed the solid line at 23 km/h");

  auto& parked = world.create_object("ParkedCar").add_component<CarDamageImpact>();
  mw::Collision hit;
  hit.game_object = &car_collider->game_object();
  // The collision carries metres per second: 31 / 3.6 is about 8.6. The reason gives this impact
  // speed and not the 23 km/h the car was set to.
  hit.relative_speed = 31 / 3.6f;
  parked.on_collision_enter(hit);
  EXPECT_EQ(message(), "CRASHED \n-150 XP");
  EXPECT_EQ(reason(), "hit a parked car at 31 km/h");

  // A turn taken with the wrong blinker, or none: the approach saw it, the turn says so.
  struct {
    mw::IndicatorState shown;
    BlinkerCheck::Turn turn;
    const char* why;
  } const turns[] = {{mw::IndicatorState::Off, BlinkerCheck::Turn::left, "left blinker off at the turn"},
                     {mw::IndicatorState::Left, BlinkerCheck::Turn::right, "left blinker on at a right turn"}};
  for (auto t : turns) {
    auto& check = world.create_object("Blinker").add_component<BlinkerCheck>();
    // Places the approach 5 m behind the car along z, so the car is already past it when it leaves
    // the trigger.
    check.game_object().set_position(car_collider->game_object().position() - mw::Vec3{0, 0, 5});
    check.turn = t.turn;
    auto& turn = world.create_object("Turn").add_component<TurnStatus>();
    turn.turn = t.turn;
    turn.blinkerCheck = &check;
    car->lights()->set_indicator(t.shown);
    // The approach has to see the car through before the turn is left, because the turn takes its
    // verdict from what the approach saw and gives none to a car that did not come through it.
    check.on_trigger_enter(*car_collider);
    check.on_trigger_stay(*car_collider);
    check.on_trigger_exit(*car_collider);
    turn.on_trigger_exit(*car_collider);
    EXPECT_EQ(message(), "WRONG BLINKER USAGE! \n-50 XP");
    EXPECT_EQ(reason(), t.why);
  }
  EXPECT_TRUE(reason_shown());
}

TEST_F(FineReasonTest, SeatBeltFineSaysWhyAndARewardShowsNoReason) {
  // The engine start is judged only in the driving scene, so that scene is loaded and the run is
  // made again in it.
  world.load_scene_now("Alaska");
  make_run();
  world.create_object("EngineStartHook").add_component<EngineStartHook>();
  car->kill_or_start_engine();
  EXPECT_EQ(message(), "NO SEATBELT NO!  \n-100 XP");
  EXPECT_EQ(reason(), "engine started without the seat belt");
  EXPECT_TRUE(reason_shown());
  // The reward reuses the message line, so the reason left by the belt fine has to be hidden.
  status_->GreenLightCross(100);
  EXPECT_FALSE(reason_shown());
  // The line hides with its message.
  status_->SolidLineCrossing(10);
  seconds(status_->delayToHide + 0.1);
  EXPECT_FALSE(status_->reasonStatus->game_object().active_in_hierarchy());
}

TEST(FineReasonText, SecondsDropAWholeDecimalAndNeverGoNegative) {
  EXPECT_EQ(fine_reason::seconds(10), "10");
  EXPECT_EQ(fine_reason::seconds(1.44f), "1.4");
  EXPECT_EQ(fine_reason::seconds(-2), "0");
  // How long and by how much: a whole km/h from 10 over, a tenth below it.
  EXPECT_EQ(fine_reason::speeding(10, 37.5f, 12.4f), "10 s over the 37.5 km/h limit, up to 12 km/h over");
  // The excess picks the precision: 12.4 is shown as 12, but 0.3 keeps its tenth, as a whole
  // number would read as 0 km/h over.
  EXPECT_EQ(fine_reason::speeding(10, 40, 0.3f), "10 s over the 40 km/h limit, up to 0.3 km/h over");
  EXPECT_EQ(fine_reason::blinker(false, mw::IndicatorState::Hazard), "hazard lights on at a right turn");
}

}  // namespace

namespace {

class MessageLookTest : public run_test::RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
    record().xpoints = 5000;
  }
};

TEST_F(MessageLookTest, RewardAndFineDifferByIconAndLongMessagesStayLonger) {
  status_->GreenLightCross(100);
  ASSERT_NE(status_->messageIcon, nullptr);
  EXPECT_EQ(status_->messageIcon->sprite, mw::icon_sprite("check"));
  status_->RedLightCross(100);
  EXPECT_EQ(status_->messageIcon->sprite, mw::icon_sprite("close"));
  EXPECT_EQ(status_->warningStatus->color, CarStatus::kFineColor);  // the colours stay as they were
  seconds(status_->delayToHide + 0.1);
  EXPECT_FALSE(status_->warningStatus->game_object().active_self());

  // Set in the middle of a run: the next message already stays longer, without a new run.
  app->prefs().set_int(CarStatus::kLongMessagesKey, 1);
  status_->SolidLineCrossing(10);
  seconds(status_->delayToHide + 0.1);
  EXPECT_TRUE(status_->warningStatus->game_object().active_self());
  // The waits add up to the long delay plus 0.1 s. With a delay of 2 s and a factor of 2, for
  // example, that is 2.1 + 2 = 4.1 s against 4 s.
  seconds(status_->delayToHide * (CarStatus::kLongMessagesFactor - 1));
  EXPECT_FALSE(status_->warningStatus->game_object().active_self());
}

}  // namespace
