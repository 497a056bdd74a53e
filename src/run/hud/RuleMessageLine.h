#pragma once
// The message line of the rule monitor, beside it on its object: each verdict shows as a
// coloured message with a tick or a cross, a fine's reason under it, and the reward chime or the
// warning; the message hides after the monitor's delayToHide (longer with the "LongMessages"
// preference). The widgets are the monitor's designer fields; a scene without its own reason
// line and icon gets them here.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

class CarStatus;
struct RuleVerdict;

class RuleMessageLine : public mw::Component {
 public:
  void on_create() override;
  void HideWarningText();
  // A line that is no verdict (the car went past a turn of its route): no XP, no sound.
  void ShowNotice(const std::string& text, const std::string& hint, mw::Color color);

 private:
  void Show(const RuleVerdict& v);
  void ShowLine(const std::string& text, mw::Color color, bool fine);
  void ShowReason(const std::string& reason);
  void MakeReasonLine();
  CarStatus* monitor_ = nullptr;
};
