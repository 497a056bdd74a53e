#pragma once
// The results panel: its activation does the run's bookkeeping (outcome, cash reward from the
// level's band, career progress, rate-us invitation, skip offer, save); its buttons leave the run.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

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

  static constexpr std::int32_t kSkipPrice = 4000;
  static constexpr int kModeScreenFromLevel = 15;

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
  struct Band {
    int min, max;
  };
  static Band RewardBand(int level);

 private:
  void ShowOutcome(bool won, std::int32_t& reward);
  void AdvanceProgress(bool won);
  void OfferSkip(bool won, std::int32_t cash_before);
  void Leave(const std::string& scene);
};
