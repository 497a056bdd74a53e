// The ad manager and the analytics component as scene files describe them.
#include <gtest/gtest.h>

#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "monetisation/components.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/widgets.h"

namespace {

// Holds the platform's components as well as the monetisation ones, because the scene below mixes
// AdsManager with RectTransform and Button.
struct Registry {
  mw::ComponentRegistry r;
  Registry() {
    mw::register_platform_components(r);
    register_monetisation_components(r);
  }
};

// The events and the button are bound by text in the scene. The button names its target object
// with "on"; the manager's own event has no "on" and still reaches the manager.
TEST(MonetisationComponents, AScenesManagerTakesItsFieldsAndBindsItsEventsAndOperations) {
  mw::log::set_stderr(false);
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it has to be taken off again before the test returns.
  mw::log::set_sink([&](mw::log::Level, std::string_view tag, std::string_view m) {
    if (tag == "ads") lines.emplace_back(m);
  });
  Registry reg;
  auto file = mw::SceneFile::parse(R"({ "objects": [
      { "name": "Ads", "components": {
          "AdsManager": { "adMode": "LiveMode", "androidBannerId": "unit/b", "androidRewardVideoId": "unit/r",
                          "testDeviceId": "00112233AABBCCDD", "_rewardedVideoType": "UnLockWheel",
                          "OnAdLoadedEvent": { "call": "AdsManager.HandleMediationTestSuiteDismissed" } },
          "AnalyticsScript": {} } },
      { "name": "Free cash", "components": { "RectTransform": {},
          "Button": { "on_click": { "call": "AdsManager.ShowRewardedAd", "on": "Ads" } } } }
    ] })", "ads.json", reg.r);
  ASSERT_TRUE(file.ok()) << file.error();
  mw::World world;
  // The roots come back in file order: 0 is the object with the manager, 1 the button.
  auto roots = (*file)->build(world);
  auto* m = roots[0]->get_component<AdsManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(AdsManager::of(world), m);
  EXPECT_EQ(AnalyticsScript::of(world), roots[0]->get_component<AnalyticsScript>());
  EXPECT_FALSE(m->testMode) << "set at creation from the file's adMode";
  EXPECT_EQ(m->androidBannerId, "unit/b");
  EXPECT_EQ(m->testDeviceId, "00112233AABBCCDD");
  EXPECT_EQ(m->rewardedVideoType(), RewardedVideoType::UnLockWheel);
  // No frame has run and the world has no ad network, so there is no rewarded advert. The log line
  // is the proof that the click reached the manager.
  roots[1]->get_component<mw::Button>()->click();
  m->OnAdLoadedEvent.invoke();
  EXPECT_EQ(lines, (std::vector<std::string>{"Rewarded ad is not ready yet", "HandleMediationTestSuiteDismissed event received"}));
  mw::log::set_sink(nullptr);
}

// Each case breaks one thing: an unknown enum name, a wrong type, an unknown operation, and a
// field the component does not offer. The expected text is matched as a part of the message, so
// the wording around it may change.
TEST(MonetisationComponents, ABadFieldOrOperationIsNamed) {
  mw::log::set_stderr(false);
  Registry reg;
  struct Case {
    const char* components;
    const char* expected;
  } cases[] = {
      {R"("AdsManager": { "adMode": "Sometimes" })", "AdsManager.adMode: expected one of TestMode (0) LiveMode (1)"},
      {R"("AdsManager": { "androidBannerId": 7 })", "AdsManager.androidBannerId: expected a string"},
      {R"("AdsManager": { "OnAdClosedEvent": { "call": "AdsManager.ShowMeTheMoney" } })", "ShowMeTheMoney"},
      {R"("AnalyticsScript": { "instance": 1 })", "AnalyticsScript.instance"},
  };
  for (auto& c : cases) {
    // Wraps the fragment in the smallest scene that holds it, leaving the fragment as the one
    // thing that can be refused.
    std::string text = std::string(R"({ "objects": [ { "name": "Ads", "components": { )") + c.components + " } } ] }";
    auto file = mw::SceneFile::parse(text, "ads.json", reg.r);
    ASSERT_FALSE(file.ok()) << c.components;
    // The message must also name the file, so that a bad scene can be found among many.
    EXPECT_NE(file.error().find("ads.json"), std::string::npos) << file.error();
    EXPECT_NE(file.error().find(c.expected), std::string::npos) << file.error();
  }
}

}  // namespace
