#pragma once
// The results panel: its activation shows what the run came to (run_results::settle: outcome,
// cash reward from the level's band, career progress, rate-us invitation, skip offer) and keeps
// the record it gives back; its buttons leave the run.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "run/results/RunResults.h"

namespace mw {
class GameObject;
class Text;
class DashboardInputs;
class MobileControls;
}  // namespace mw

class GameOverMenuManager : public mw::Component {
 public:
  mw::GameObject* GameOverMenu = nullptr;
  mw::GameObject* ViewAdvertisment = nullptr;
  mw::GameObject* winImage = nullptr;
  mw::GameObject* loseImage = nullptr;
  mw::GameObject* skipMenu = nullptr;
  mw::GameObject* skipButton = nullptr;
  mw::GameObject* completeUiButtons = nullptr;
  mw::GameObject* failUiButtons = nullptr;
  mw::GameObject* RateUsUI = nullptr;
  mw::Text* goldReward = nullptr;
  mw::Text* reasonToFail = nullptr;
  std::string winOrLose;
  mw::DashboardInputs* currentCarController = nullptr;  // not used
  mw::MobileControls* rcMobileButton = nullptr;         // not used

  static constexpr std::int32_t kSkipPrice = run_results::kSkipPrice;
  static constexpr int kModeScreenFromLevel = run_results::kModeScreenFromLevel;

  void on_enable() override;

  void ShowAd();
  void NextLevel();
  void Continue();
  void Retry();
  void skipButtonClick();
  void skipLevelYesClick();
  void skipLevelNoClick();
  void closeRateUs();
  void RateUSURL();
  void NeverShoRateUS();

  static std::string FloatToTime(float toConvert, const std::string& format);
  // The cash band of a won level: [min, max), upper bound excluded.
  using Band = run_results::Band;
  static Band RewardBand(int level) { return run_results::reward_band(level); }

 private:
  void ShowOutcome(const run_results::RunResults& results, bool won);
  void Leave(const std::string& scene);
};
