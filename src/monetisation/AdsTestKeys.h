#pragma once
// Function keys that ask the ad manager for each format, so the test ad network can be seen
// and used before (and beside) the screens that offer adverts. Created with the ad manager in
// test mode only.
//   F5 banner on / off   F6 interstitial   F7 rewarded video (logs "Test reward granted")
//   F8 rewarded interstitial (first press loads, the next shows)   F9 load an app-open ad
//   (minimise the window and come back to see it)   F10 ad inspector
#include "platform/core/component.h"

class AdsTestKeys : public mw::Component {
 public:
  void update() override;
  void GrantTestReward();

 private:
  bool banner_on_ = false;
};
