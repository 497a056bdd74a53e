// The run's states as the HUD sees them: start, pause, resume, the finish with its two delays
// (stretched by a pause), failure at once, and leaving from the pause panel.
#include "run/run_world.h"

#include "state/Career.h"
namespace {

// Drives the HUD's state changes by calling its methods directly and then stepping the world.
// SetUp has already built a run, so a test begins with the game started and the banner shown.
// Results are read from the panels, the career flags, the time scale and the list of service
// calls, which tests clear just before the step they examine. Since seconds() steps real time
// while the finish delays run in game time, a pause between the two matters.
class FlowTest : public run_test::RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    make_run();
  }
  float volume() { return mw::audio(world).global_volume(); }
};

TEST_F(FlowTest, ARunStartsAtOnceWithABanner) {
  EXPECT_TRUE(Career::of(world).isGameStarted);
  EXPECT_FALSE(Career::of(world).isGameOver);
  EXPECT_FALSE(shown(hud->missionInfoMenu));
  EXPECT_EQ(services.count("banner"), 1);
}

TEST_F(FlowTest, PauseCrawlsTimeMutesRemovesTheBannerAndAsksForInterstitials) {
  for (bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "adapters ready" : "adapters not ready");
    // Also drops what the previous round's Resume recorded, so the list below holds this pause
    // alone.
    services.calls.clear();
    services.adapter_ready = ready;
    hud->PauseGame();
    EXPECT_TRUE(shown(hud->gamePauseMenu));
    EXPECT_FALSE(shown(hud->miniMapCanvas));
    EXPECT_FLOAT_EQ(world.time().time_scale, 0.001f);
    EXPECT_EQ(volume(), 0);
    // The whole list is compared, so the order counts too: the banner goes before an interstitial
    // is asked for.
    std::vector<std::string> want{"destroy-banner", "interstitial"};
    if (ready) want.push_back("interstitial");  // DisplayAds asks again
    EXPECT_EQ(services.calls, want);
    // Brings the panel, time scale and map back, so the second round again pauses a running game.
    pause->Resume();
  }
}

TEST_F(FlowTest, ResumeRestoresTimeAndOnlyTheVolumeTheSettingsAllow) {
  for (bool sound_on : {true, false}) {
    record().isSoundOn = sound_on;
    hud->PauseGame();
    // Cleared after the pause, so its banner removal and interstitial do not mix with what Resume
    // sends.
    services.calls.clear();
    pause->Resume();
    EXPECT_FALSE(shown(hud->gamePauseMenu));
    EXPECT_TRUE(shown(hud->miniMapCanvas));
    EXPECT_EQ(world.time().time_scale, 1);
    // The pause set the volume to 0 in both rounds; with sound off it has to stay there instead of
    // returning to 1.
    EXPECT_EQ(volume(), sound_on ? 1 : 0);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"banner", "event:PauseResume"}));
    EXPECT_TRUE(services.params.back().empty());
  }
}

TEST_F(FlowTest, TheFinishShowsResultsAfterTwoSecondsAndFreezesAfterThree) {
  hud->GameComplete();
  EXPECT_TRUE(Career::of(world).isGameOver);
  EXPECT_TRUE(Career::of(world).isPlayerWin);
  // The steps straddle both delays: 1.95 s is short of two, 2.05 s is past it with the car still
  // free, and 3.05 s is past three.
  seconds(1.95);
  EXPECT_FALSE(shown(hud->gameOverMenu));
  seconds(0.1);
  EXPECT_TRUE(shown(hud->gameOverMenu));
  EXPECT_FALSE(car->rigidbody()->is_kinematic());
  seconds(1.0);
  EXPECT_TRUE(car->rigidbody()->is_kinematic());
}

// Decided at the finish: mistakes counted while the results are on their way change nothing.
TEST_F(FlowTest, AWinStaysAWinWhileItsResultsAreOnTheirWay) {
  hud->GameComplete();
  // Three mistakes would lose a run still under way; set after the finish, they must not turn the
  // win around.
  status_->wrongAttempt = 3;
  seconds(2.05);
  EXPECT_TRUE(Career::of(world).isPlayerWin);
  EXPECT_TRUE(shown(results->winImage));
  EXPECT_FALSE(shown(results->loseImage));
}

// A finish reported after the run was lost (a scene binding reaches GameComplete without the
// checkpoint's guard) leaves the loss as it was: no win, no freeze, no reward.
TEST_F(FlowTest, AFinishAfterALossLeavesTheRunLost) {
  // The lambdas read hud when they are called, so they act on the run that make_run builds inside
  // the loop.
  const std::pair<const char*, std::function<void()>> losses[] = {
      {"lost by the timer or the rule monitor", [&] { hud->GameFailed(); }},
      {"results shown by name", [&] { hud->GameOver(); }}};
  for (const auto& [what, lose] : losses) {
    SCOPED_TRACE(what);
    make_run();
    services.calls.clear();
    Career::of(world).isPlayerWin = false;
    lose();
    ASSERT_TRUE(shown(results->loseImage));
    // Read after the loss, so the comparison covers just what the late finish might add.
    const auto cash = record().PlayerCash;
    hud->GameComplete();
    // Longer than both finish delays, so a win or a freeze that was wrongly scheduled would have
    // happened by now.
    seconds(3.5);
    EXPECT_FALSE(Career::of(world).isPlayerWin);
    EXPECT_TRUE(shown(results->loseImage));
    EXPECT_FALSE(shown(results->winImage));
    EXPECT_FALSE(car->rigidbody()->is_kinematic());
    EXPECT_EQ(record().PlayerCash, cash);
    EXPECT_EQ(services.count("event:level_fail"), 1);
    EXPECT_EQ(services.count("event:level_complete"), 0);
  }
}

TEST_F(FlowTest, APauseStretchesTheFinishDelays) {
  hud->GameComplete();
  seconds(1.0);
  hud->PauseGame();
  seconds(10);  // 0.01 s of game time
  EXPECT_FALSE(shown(hud->gameOverMenu));
  pause->Resume();
  // Game time so far is 1.0 + 0.01 + 0.95 = 1.96 s, still short of two; the next 0.1 s makes 2.06
  // and the results appear.
  seconds(0.95);
  EXPECT_FALSE(shown(hud->gameOverMenu));
  seconds(0.1);
  EXPECT_TRUE(shown(hud->gameOverMenu));
}

TEST_F(FlowTest, AFailureShowsTheResultsAtOnceAndRepeatsHarmlessly) {
  Career::of(world).isPlayerWin = false;
  hud->GameOver();
  EXPECT_TRUE(shown(hud->gameOverMenu));
  const auto cash = record().PlayerCash;
  hud->GameOver();
  hud->GameOver();
  EXPECT_EQ(services.count("event:level_fail"), 1);  // the results' activation ran once
  EXPECT_EQ(record().PlayerCash, cash);
  EXPECT_FALSE(car->rigidbody()->is_kinematic());
}

TEST_F(FlowTest, ContinueFromPauseGoesToTheMainMenuWithTimeBack) {
  // Set beforehand so that the check below proves Continue clears it.
  Career::of(world).isGoToGrage = true;
  hud->PauseGame();
  services.calls.clear();
  pause->Continue();
  EXPECT_TRUE(shown(hud->loading));
  EXPECT_EQ(world.time().time_scale, 1);
  EXPECT_FALSE(Career::of(world).isGoToGrage);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"interstitial", "event:PauseExit"}));
  // The scene change is looked for after a frame, not right after Continue.
  frame();
  EXPECT_EQ(loads, (std::vector<std::string>{"UIScene"}));
}

TEST_F(FlowTest, RetryFromPauseLoadsTheEnvironmentsSceneOnce) {
  int n = 0;
  world.register_scene("Elsewhere", [&](mw::World&) { ++n; });
  Career::of(world).storyTwoEnvironment = "Elsewhere";
  struct {
    std::int32_t env;
    std::vector<std::string> loads;
    int elsewhere;
  } const cases[] = {{2, {}, 1}, {7, {"Alaska"}, 1}};
  for (auto c : cases) {
    record().CurrentEnvironment = c.env;
    loads.clear();
    make_run();
    hud->PauseGame();
    pause->Retry();
    EXPECT_EQ(world.time().time_scale, 1);
    frame();
    EXPECT_EQ(loads, c.loads) << c.env;
    EXPECT_EQ(n, c.elsewhere) << c.env;
    EXPECT_EQ(Career::of(world).currentLevelNumber, 1);
  }
  EXPECT_EQ(services.count("event:PauseRetry"), 2);
}

}  // namespace
