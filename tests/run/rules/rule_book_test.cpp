// The rule book judged as a plain function: no world, no monitor, just an event, a record and
// what is known of the run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/rules/RuleBook.h"
#include "state/records.h"

namespace {

PlayerDataSerializeable with_xp(std::int32_t xp) {
  PlayerDataSerializeable r;
  r.xpoints = xp;
  return r;
}

TEST(RuleBook, EachRowSitsAtItsRuleAndNamesItsOwnOperation) {
  std::set<std::string> events;
  for (std::size_t i = 0; i < rule_rows().size(); ++i) {
    const RuleRow& row = rule_rows()[i];
    // A rule's numeric value must equal its row's index, so a row added or moved out of step with
    // the enum fails here.
    EXPECT_EQ(static_cast<std::size_t>(row.rule), i);
    // insert reports false for a name already in the set, so two rows sharing an event name fail
    // at the second one.
    EXPECT_TRUE(events.insert(row.event).second) << row.event;
    EXPECT_EQ(row.sound, row.fine ? RuleSound::Warning : RuleSound::Reward) << row.event;
  }
  // With duplicates ruled out above, this is the number of rows; adding or removing a rule means
  // changing it.
  EXPECT_EQ(events.size(), 17u);
}

TEST(RuleBook, AVerdictIsTheMessageTheReasonAndTheXpTheRecordCanGive) {
  RunFacts run;
  run.speedKmh = 62;
  // 62 less 37.5 is 24.5 km/h over, which the speeding reason shows as 25, since an excess of 10
  // or more is given in whole numbers.
  run.speedLimitKmh = 37.5f;
  run.speedingPeriodS = 10;
  struct Case {
    Rule rule;
    std::int32_t XP, balance;
    // A sensor's own reason replaces the one made from the run's facts: an empty one gives "light
    // red", a measured one is kept with its 1.4 s.
    const char* sensorReason;
    const char* message;
    const char* reason;
    // The change can differ from the amount in the message. A fine of 75 on a balance of 75 still
    // shows -75 but takes 0, while 150 on 151 is taken in full and leaves 1.
    std::int32_t change;
  } cases[] = {
      {Rule::SeatBeltReward, 30, 1000, "", "SEATBELT ON \n+30 XP", "", 30},
      {Rule::LeftIndicatorReward, 80, 1000, "", "BLINKER USAGE! \n+50 XP", "", 80},  // shows 50, pays 80
      {Rule::Stop, 20, 1000, "", "STOP! \n+50 XP", "", 20},
      {Rule::SpeedLimitWarning, 50, 1000, "", "SPEED LIMIT 37.5KM/H \n-50 XP", "10 s over the 37.5 km/h limit, up to 25 km/h over", -50},
      {Rule::RedLightCross, 200, 1000, "", "RED LIGHT CROSSING! \n-200 XP", "light red", -200},
      {Rule::RedLightCross, 200, 1000, "light red for 1.4 s", "RED LIGHT CROSSING! \n-200 XP", "light red for 1.4 s", -200},
      {Rule::SolidLineCrossing, 75, 75, "", "SOLID LINE CROSSING! \n-75 XP", "crossed the solid line at 62 km/h", 0},  // never to 0
      {Rule::CrashedWithOther_VehicleWarning, 150, 151, "", "CRASHED \n-150 XP", "hit something at 62 km/h", -150},
      {Rule::PedestrianCrossingWarning, 100, 1000, "", "GIVE WAY TO PEDESTRIANS! \n-100 XP",
       "drove over the crossing at 62 km/h with a pedestrian on it", -100},
      {Rule::GiveWayWarning, 100, 1000, "", "FAILED TO GIVE WAY! \n-100 XP", "did not give way to a car with priority", -100},
      {Rule::FollowingTooCloseWarning, 50, 1000, "", "TOO CLOSE! \n-50 XP", "under 2 s behind the car ahead for 3 s", -50},
      {Rule::HitPedestrian, 300, 1000, "", "HIT A PEDESTRIAN! \n-300 XP", "hit a pedestrian at 62 km/h", -300},
  };
  for (const auto& c : cases) {
    const auto record = with_xp(c.balance);
    const RuleVerdict v = judge({c.rule, c.XP, c.sensorReason}, &record, run);
    ASSERT_TRUE(v.counts);
    EXPECT_EQ(v.message, c.message);
    EXPECT_EQ(v.reason, c.reason) << c.message;
    EXPECT_EQ(v.xpChange, c.change) << c.message;
    // Whether a row is a fine is read from its expected message, by the minus sign after the line
    // break, so the table needs no column for it.
    EXPECT_EQ(v.fine(), std::string(c.message).find("\n-") != std::string::npos) << c.message;
    // The rule's name is the message up to the space before the line break: "STOP! \n+50 XP" gives
    // "STOP!".
    EXPECT_EQ(v.ruleName, std::string(c.message).substr(0, std::string(c.message).find(" \n")));
  }
}

TEST(RuleBook, NothingCountsInFreeRoamOrOnceTheRunIsDecidedAndNoStoreTakesNothing) {
  const auto record = with_xp(1000);
  RunFacts free_roam, decided;
  free_roam.freeRoam = true;
  decided.decided = true;
  EXPECT_FALSE(judge({Rule::RedLightCross, 200, ""}, &record, free_roam).counts);
  EXPECT_FALSE(judge({Rule::GreenLightCross, 100, ""}, &record, decided).counts);
  // A null record has no balance to take from, so the fine still counts as one but changes
  // nothing. A reward needs no balance and keeps its full amount.
  const RuleVerdict fine = judge({Rule::RedLightCross, 200, ""}, nullptr, {});
  EXPECT_TRUE(fine.counts && fine.fine());
  EXPECT_EQ(fine.xpChange, 0);
  EXPECT_EQ(judge({Rule::GreenLightCross, 100, ""}, nullptr, {}).xpChange, 100);  // the report still shows what it paid
}

}  // namespace
