#pragma once
// What a finished run earned, on the results panel under its heading: the stars of a won run
// (popping in one after another), the XP the run changed, its time and its mistakes. A won
// career level's best stars are kept for its tile (state/best_stars.h).
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace mw {
class GameObject;
class Text;
}  // namespace mw

class RunSummary : public mw::Component {
 public:
  static constexpr int kStars = 3;
  static constexpr float kStarDelay = 0.35f, kStarGrow = 0.3f;  // seconds, unscaled
  static constexpr float kStarSize = 96;

  void on_create() override;
  void on_enable() override;
  void update() override;

  // Shown values, once the results are in.
  int stars() const { return stars_; }
  // "XP +30", "TIME 0:36", "MISTAKES 1".
  static std::string XpText(std::int32_t xp);
  static std::string TimeText(float seconds);

 private:
  void Build();
  void Refresh();
  mw::GameObject* starRow_ = nullptr;
  mw::GameObject* star_[kStars] = {};
  mw::Text *xp_ = nullptr, *time_ = nullptr, *mistakes_ = nullptr;
  int stars_ = 0;
  double shownAt_ = 0;
  bool kept_ = false;
};
