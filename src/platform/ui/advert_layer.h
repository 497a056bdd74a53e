#pragma once
// What the adverts show over the UI, as the by-name UI driver and the script player see it.
// The adverts are not UI objects (the ad network draws them above every canvas and takes the
// presses on them first), so the network puts this view in the world as a service.
#include <optional>
#include <string>

#include "platform/ui/widgets.h"

namespace mw {

struct AdvertView {
  struct FullScreen {
    std::string format;  // "Interstitial", "Rewarded video", ...
    bool rewarded = false;
    float seconds_left = 0;  // rewarded formats: until the reward is earned
    bool reward_earned = false;
  };
  std::optional<FullScreen> full;  // the advert covering the screen
  Rect close_button;               // its round X, in the reference frame
  std::optional<Rect> banner;      // a banner on screen
  bool inspector = false;          // the ad inspector, over everything

  // What takes a press at p before the UI under it: "the ad inspector", "the advert",
  // "the banner", or nothing.
  std::optional<std::string> covering(Vec2 p) const {
    if (inspector) return "the ad inspector";
    if (full) return "the advert";
    if (banner && banner->contains(p)) return "the banner";
    return std::nullopt;
  }
};

class AdvertLayer {
 public:
  virtual ~AdvertLayer() = default;
  virtual AdvertView advert_view() const = 0;
};

}  // namespace mw
