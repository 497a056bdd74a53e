#pragma once
// The message line of the rule monitor, beside it on its object: each verdict shows as a
// coloured message with a tick or a cross, a fine's reason under it, and the reward chime or the
// warning; the message hides after the monitor's delayToHide (longer with the "LongMessages"
// preference). The widgets are the monitor's designer fields; a scene without its own reason
// line and icon gets them here.
#include "platform/core/component.h"

class CarStatus;
struct RuleVerdict;

class RuleMessageLine : public mw::Component {
 public:
  void on_create() override;
  void HideWarningText();

 private:
  void Show(const RuleVerdict& v);
  void ShowReason(const std::string& reason);
  void MakeReasonLine();
  CarStatus* monitor_ = nullptr;
};
