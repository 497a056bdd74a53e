#pragma once
// A world with the test ad network and one AdsManager, pumped by hand. settle() lets the
// network's worker answer everything that is due, then runs a frame (which hands the answers to
// the main thread), a few times over, so chains of callbacks come to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "monetisation/AdsManager.h"
#include "platform/ads/test_network.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace mw::test {

inline ads::TestNetworkSettings quick_network() {
  ads::TestNetworkSettings s;
  s.init_seconds = 0;
  for (auto& f : s.formats) f.load_seconds = 0;
  s.reward_seconds = 0.5f;
  return s;
}

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_stderr(false);
    log::set_sink([this](log::Level, std::string_view tag, std::string_view m) {
      if (tag == "ads") lines.emplace_back(m);
    });
  }
  void TearDown() override { log::set_sink(nullptr); }

  // The network and the manager, created as start-up creates them; not yet started.
  AdsManager& make(ads::TestNetworkSettings settings = quick_network()) {
    net = std::make_shared<ads::TestAdNetwork>(std::move(settings), world.executor());
    world.add_service<ads::AdNetwork>(net);
    GameObject& root = world.create_object("Persistent");
    root.dont_destroy_on_load();
    GameObject& o = world.create_object("AdsManager", &root);
    auto& m = o.add_component<AdsManager>();
    m.androidBannerId = "unit/banner";
    m.androidInterstitialId = "unit/interstitial";
    m.androidRewardVideoId = "unit/rewarded";
    m.androidRewardInterstitialId = "unit/rewarded-interstitial";
    m.appOpenAdUnitId = "unit/app-open";
    m.testDeviceId = "0123456789ABCDEF";
    m.adRequestKeyword = "driving";
    ads::TestAdNetworkInput::install(world, net);
    return m;
  }
  // Started, initialised and with its first interstitial and rewarded video loaded.
  AdsManager& ready(ads::TestNetworkSettings settings = quick_network()) {
    auto& m = make(std::move(settings));
    settle();
    lines.clear();
    return m;
  }
  void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      net->wait_idle();
      run.frame();
    }
  }
  // Frames until `seconds` of game time have passed, letting the worker answer between them.
  void play(float seconds) {
    for (float t = 0; t < seconds; t += run.frame_time()) {
      net->wait_idle();
      run.frame();
    }
    settle();
  }
  // Watches the rewarded advert on screen to its end and closes it.
  void watch_to_end() {
    play(net->screen().full ? net->screen().full->seconds_left + 0.1f : 0.0f);
    net->close_top();
    settle();
  }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  World world;
  HeadlessRunner run{world};
  std::shared_ptr<ads::TestAdNetwork> net;  // released before the world, which stops it
  std::vector<std::string> lines;           // the ad manager's log lines
};

}  // namespace mw::test
