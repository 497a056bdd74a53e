// The report's places in the real town: each junction of the driving scene carries the names
// of the streets that meet there, in the career levels, free roam and the mountain levels
// alike, and an event there reads by them.
#include "platform/traffic/traffic_junction.h"
#include "run/report/RunReport.h"
#include "run/report/StreetNames.h"
#include "../alaska_world.h"

namespace {

class ReportPlacesTest : public run_test::AlaskaWorld, public testing::WithParamInterface<MConstants::GAME_MODES> {};

TEST_P(ReportPlacesTest, EveryJunctionOfTheTownIsNamedByItsStreets) {
  build(GetParam(), 1);
  const auto junctions = world.find_components<mw::TrafficJunction>();
  ASSERT_GE(junctions.size(), 6u);
  for (auto* j : junctions) {
    auto* streets = j->game_object().get_component<StreetNames>();
    ASSERT_NE(streets, nullptr) << j->game_object().name();
    EXPECT_GE(streets->names.size(), 2u) << j->game_object().name();
  }
  mw::GameObject* b = world.find("JunctionB");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(RunReport::PlaceOf(world, b->position()), "at the junction of Harbour Road and Station Road");
  EXPECT_EQ(RunReport::PlaceOf(world, b->position() + mw::Vec3{0, 0, -40}), "40 m from the junction of Harbour Road and Station Road");
}

INSTANTIATE_TEST_SUITE_P(Modes, ReportPlacesTest,
                         testing::Values(MConstants::GAME_MODES::LEVEL, MConstants::GAME_MODES::FREE,
                                         MConstants::GAME_MODES::MOUNTAIN_LEVELS));

}  // namespace
