#pragma once
// The test ad network's settings (designer data reads them without linking the network).
#include <array>
#include <string>
#include <vector>

#include "platform/ads/ads.h"

namespace mw::ads {

struct TestAdapter {
  std::string name;
  AdapterState state = AdapterState::Ready;
};

struct TestFormatSettings {
  float load_seconds = 0.5f;  // from a load request to its answer
  bool fill = true;           // false: every load of this format fails with "No fill."
};

struct TestNetworkSettings {
  std::vector<TestAdapter> adapters{{"TestNetwork", AdapterState::Ready}};
  float init_seconds = 0.2f;
  std::array<TestFormatSettings, kFormatCount> formats{};
  float reward_seconds = 5;  // how long a rewarded advert plays before its reward is earned
  std::string reward_type = "coins";
  double reward_amount = 10;
  std::string inspector_error;  // not empty: the inspector fails to open with this message
};

}  // namespace mw::ads
