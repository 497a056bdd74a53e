#include "run/hud/RuleMessageLine.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/ui/icons.h"
#include "platform/ui/widgets.h"
#include "run/hud/SoundManager.h"
#include "run/rules/CarStatus.h"

void RuleMessageLine::on_create() {
  monitor_ = game_object().get_component<CarStatus>();
  MakeReasonLine();
  CarStatus::rule_judged(world()).add(*this, [this](const RuleVerdict& v) { Show(v); });
}

void RuleMessageLine::Show(const RuleVerdict& v) {
  ShowLine(v.message, v.row->color, v.fine());
  ShowReason(v.reason);
  const bool warning = v.row->sound == RuleSound::Warning;
  if (auto* s = SoundManager::get(world(), warning ? "a rule fine" : "a rule reward")) warning ? s->WarningSound() : s->RewardSound();
}

void RuleMessageLine::ShowNotice(const std::string& text, const std::string& hint, mw::Color color) {
  ShowLine(text, color, false);
  ShowReason(hint);
}

void RuleMessageLine::ShowLine(const std::string& text, mw::Color color, bool fine) {
  if (!monitor_) return;
  if (auto* line = monitor_->warningStatus) {
    line->game_object().set_active(true);
    line->color = color;
    line->text = text;
  }
  MakeReasonLine();
  if (auto* icon = monitor_->messageIcon) {
    icon->sprite = mw::icon_sprite(fine ? "close" : "check");
    icon->color = color;
  }
  auto* app = mw::Application::current();
  const bool longer = app && app->prefs().get_int(CarStatus::kLongMessagesKey, 0) == 1;
  // An earlier hide is left standing: it hides this message too, as designed.
  MW_INVOKE(HideWarningText, longer ? monitor_->delayToHide * CarStatus::kLongMessagesFactor : monitor_->delayToHide);
}

void RuleMessageLine::HideWarningText() {
  if (monitor_) monitor_->HideWarningText();
}

// A scene without its own reason line and icon gets them here, as readable over snow and at
// night as the driving scene's: a dark plate fitted to the reason and an outline on its letters.
void RuleMessageLine::MakeReasonLine() {
  if (!monitor_ || !monitor_->warningStatus) return;
  mw::GameObject& parent = monitor_->warningStatus->game_object();
  if (!monitor_->reasonStatus) {
    auto& line = mw::ui_part(world(), "reasonStatus", parent, {0.5f, 1.0f}, {0, 40}, {1000, 60});
    auto& reason = line.add_component<mw::Text>();
    reason.font_size = 40;
    reason.color = mw::Color::white();
    reason.plate_color = {0.02f, 0.03f, 0.05f, 0.92f};
    reason.plate_padding = 18;
    reason.outline_color = {0, 0, 0, 0.9f};
    reason.outline_width = 2;
    reason.min_pixel_size = 24;
    line.set_active(false);
    monitor_->reasonStatus = &reason;
  }
  if (!monitor_->messageIcon) {
    auto& icon = mw::ui_part(world(), "messageIcon", parent, {0, 0.5f}, {70, 0}, {96, 96});
    monitor_->messageIcon = &icon.add_component<mw::Image>();
  }
}

// Under the message and hidden with it; a reward has no reason line.
void RuleMessageLine::ShowReason(const std::string& reason) {
  MakeReasonLine();
  if (!monitor_ || !monitor_->reasonStatus) return;
  monitor_->reasonStatus->text = reason;
  monitor_->reasonStatus->game_object().set_active(!reason.empty());
}
