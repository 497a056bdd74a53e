/*
 * Fills the mission panel with a card of labels, then watches the input each frame until the
 * player sets off. The texts come from the current level, the career state and the kind of control
 * in use; after creation only the controls text is rewritten, when that kind changes. The GO
 * button and the input check in update both end in Go, which acts once and starts the run through
 * HudMenuManager.
 */
#include "run/hud/Briefing.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "run/hud/BriefingRules.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/Timer.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "run/rules/CarStatus.h"
#include "state/Career.h"
#include "state/MConstants.h"

namespace {

// The offsets in on_create count from the card's centre, so 330 is the furthest they may reach up
// or down: the GO button, centred at 282 and 80 high, ends at 322.
constexpr mw::Vec2 kCard{1180, 660};
// A stick resting at 0.1 leaves the card open; one pushed to 0.3 closes it.
constexpr float kAxisDeadZone = 0.2f;
// The buttons of the driving table that move the car or prepare a turn; the belt, the horn,
// the lights, the camera and pause leave the card open.
constexpr const char* kDrivingButtons[] = {"LeftIndicator", "RightIndicator", "Engine", "Gear", "Hazard"};

// Every mode other than FREE counts as career here.
bool career(mw::World& world) { return Career::of(world).CurrentGameMode != MConstants::GAME_MODES::FREE; }

// Narrower than career(): the mode must be LEVEL itself, and the mission a timed one.
bool counts_down(const Level& l) {
  return l.missionType == MissionType::TimedMission && Career::of(l.world()).CurrentGameMode == MConstants::GAME_MODES::LEVEL;
}

const char* kind_name(ControlKind k) {
  // There is no default case, so a compiler can warn when a new kind is not handled; Touch leaves
  // the switch for the last return.
  switch (k) {
    case ControlKind::Keys: return "keys";
    case ControlKind::Pad: return "game pad";
    case ControlKind::Touch: break;
  }
  return "touch";
}

}  // namespace

// Finds or creates a named label. A child that already exists keeps its own place and size, since
// offset and size are used only for a new one; font and alignment are set in both cases.
mw::Text& Briefing::Label(const std::string& name, mw::Vec2 offset, mw::Vec2 size, float font, bool left) {
  mw::GameObject* o = game_object().find_child(name);
  if (!o) {
    o = &mw::ui_part(world(), name, game_object(), {0.5f, 0.5f}, offset, size);
  }
  auto* t = o->get_component<mw::Text>();
  if (!t) t = &o->add_component<mw::Text>();
  t->font_size = font;
  t->align = left ? mw::TextAlign::Left : mw::TextAlign::Center;
  t->raycast_target = false;
  return *t;
}

void Briefing::on_create() {
  // Set before the labels are written, because Controls() reads it.
  kind_ = selected_control_kind(world());
  if (auto* r = game_object().get_component<mw::RectTransform>()) r->size = kCard;
  // The mission panel's own line gives way to the card's heading.
  if (auto* own = game_object().find_child("MissionInfoText")) own->set_active(false);
  auto& title = Label("briefingTitle", {0, -290}, {1120, 50}, 40, false);
  title.text = Heading();
  title.color = {1, 0.85f, 0.25f, 1};
  Label("briefingMission", {0, -240}, {1120, 44}, 28, false).text = Mission();
  Label("briefingFacts", {0, -190}, {1120, 44}, 30, false).text = Facts();
  Label("briefingRules", {-290, 20}, {540, 380}, 25, true).text = Rules();
  Label("briefingControls", {290, 15}, {540, 380}, 22, true).text = Controls();
  Label("briefingHint", {0, 215}, {1120, 40}, 24, false).text = "Fasten the belt first. GO, Enter or any driving control starts the clock.";
  auto& go = mw::ui_part(world(), kGoButton, game_object(), {0.5f, 0.5f}, {0, 282}, {300, 80});
  go.add_component<mw::Image>().color = {0.15f, 0.6f, 0.25f, 0.95f};
  auto& t = go.add_component<mw::Text>();
  t.text = "GO";
  t.font_size = 40;
  go.add_component<mw::Button>().on_click.add_listener([this] { Go(); });
}

std::string Briefing::Heading() const {
  return career(world()) ? "LEVEL " + std::to_string(Career::of(world()).currentLevelNumber) : "FREE DRIVE";
}

std::string Briefing::Mission() const {
  if (!career(world())) return "explore the town";
  Level* l = LevelsManager::Current(world());
  return l ? l->MissionInfo : "";
}

std::string Briefing::Facts() const {
  Level* l = LevelsManager::Current(world());
  // Free drive and a missing level give the same text, so the lines below can use the level
  // without another check.
  if (!l || !career(world())) return "No rules, no clock";
  std::string out = "Limit " + CarStatus::LimitText(l->speedLimit) + " km/h      ";
  out += counts_down(*l) ? "Time " + Timer::Format(l->time) : "No time limit";
  return out + "      3 mistakes fail the level";
}

std::string Briefing::Rules() const {
  Level* l = LevelsManager::Current(world());
  if (!l || !career(world())) return "";
  std::string out = "JUDGED IN THIS LEVEL\n";
  // One row per rule, such as "+30 XP   seat belt fastened".
  for (const auto& r : briefing_rules(*l)) out += briefing_xp(r.xp) + "   " + r.what + "\n";
  return out;
}

std::string Briefing::Controls() {
  return std::string("CONTROLS (") + kind_name(kind_) + ")\n" + controls_help(world(), kind_);
}

// The axes count for as long as they are held, in either direction, hence fabs. The buttons and
// Enter count only in the frame they go down.
bool Briefing::DrivingControlUsed() {
  const mw::InputState& in = world().input();
  if (std::fabs(in.get_axis("Vertical")) > kAxisDeadZone || std::fabs(in.get_axis("Horizontal")) > kAxisDeadZone) return true;
  for (const char* b : kDrivingButtons)
    if (in.get_button_down(b)) return true;
  return in.get_key_down(mw::Key::Enter);
}

void Briefing::update() {
  if (closed_) return;
  // Go ends the card, so the controls text needs no refresh in this frame.
  if (DrivingControlUsed()) return Go();
  // The player took up another kind of control (a key after the mouse): its controls.
  if (const ControlKind now = selected_control_kind(world()); now != kind_) {
    kind_ = now;
    if (mw::GameObject* o = game_object().find_child("briefingControls"))
      if (auto* t = o->get_component<mw::Text>()) t->text = Controls();
  }
}

void Briefing::Go() {
  if (closed_) return;
  // Set before the run starts, so a second call, say from the GO button and a key in the same
  // frame, returns at the check above.
  closed_ = true;
  // With no HUD manager there is no run to start, and the card just hides.
  if (HudMenuManager::of(world())) HudMenuManager::of(world())->StartGame();
  else game_object().set_active(false);
}
