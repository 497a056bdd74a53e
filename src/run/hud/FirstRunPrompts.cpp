/*
 * Shows a newcomer one tip at a time, on the belt, driving off, the blinker and the stop line, and
 * retires a tip once the player has done what it asks. Each update reads the control kind, lets
 * Current record progress through Learn and pick a tip, then writes, places and shows or hides a
 * single label. Progress is kept in preferences, so it carries over to later runs. The blinker and
 * stop tips also need a RouteGuide on the same object.
 */
#include "run/hud/FirstRunPrompts.h"

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/RouteGuide.h"
#include "run/rules/StopZone.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/preference_keys.h"

namespace {

mw::Preferences* prefs() {
  auto* app = mw::Application::current();
  return app ? &app->prefs() : nullptr;
}

// The tip's number is the index, so kTipKeys must keep the order of the enum. Done answers for
// None before it gets here.
const char* key_of(FirstRunPrompts::Tip t) { return kTipKeys[static_cast<int>(t)]; }

bool career(mw::World& world) { return Career::of(world).CurrentGameMode != MConstants::GAME_MODES::FREE; }

}  // namespace

bool FirstRunPrompts::Done(Tip t) {
  if (t == Tip::None) return true;
  auto* p = prefs();
  // Without a preference store every tip counts as done, so none is shown instead of one that
  // could never be retired.
  return !p || p->get_int(key_of(t), 0) == 1;
}

void FirstRunPrompts::MarkDone(Tip t) {
  if (Done(t)) return;  // the store writes its file on every change
  if (auto* p = prefs()) p->set_int(key_of(t), 1);
}

void FirstRunPrompts::start() {
  guide_ = game_object().get_component<RouteGuide>();
  kind_ = selected_control_kind(world());
  MakeLine();
}

void FirstRunPrompts::MakeLine() {
  // A label that is already set is kept, so a second call adds nothing.
  if (tip) return;
  auto& o = world().create_object("firstRunTip", &game_object());
  o.add_component<mw::RectTransform>().size = {1040, 50};
  Place();
  tip = &o.add_component<mw::Text>();
  tip->font_size = 30;
  tip->color = {0.08f, 0.08f, 0.1f, 1};
  tip->plate_color = {1, 0.86f, 0.25f, 0.95f};
  tip->plate_padding = 10;
  tip->min_pixel_size = 18;
  tip->raycast_target = false;
  // Hidden until update finds a tip to show.
  o.set_active(false);
}

// Clear of the mission line and the rule messages under it: below the briefing card while it
// shows (its bottom edge in reference pixels from the middle), else under the messages.
void FirstRunPrompts::Place() {
  auto* r = tip ? tip->game_object().get_component<mw::RectTransform>() : nullptr;
  if (!r) return;
  const auto* hud = HudMenuManager::of(world());
  const bool briefing = hud && hud->missionInfoMenu && hud->missionInfoMenu->active_in_hierarchy();
  r->anchor = briefing ? mw::Vec2{0.5f, 0.5f} : mw::Vec2{0.5f, 0};
  r->offset = briefing ? mw::Vec2{0, belowBriefing} : mw::Vec2{0, belowMessages};
}

// Judges the first corner in the list whose end is still ahead, leaving out bends. With turnAhead
// at 40 and a corner from 130 to 145, the answer is yes at 100 (30 to go) and still yes at 135
// (-5), but at 145 the corner is passed over. The side is written even when the answer is no, so
// use it only after a yes.
bool FirstRunPrompts::TurnNear(bool* left) const {
  if (!guide_) return false;
  const float s = guide_->along();
  for (const auto& c : guide_->route().corners) {
    if (c.bend || c.to <= s) continue;
    *left = c.side == InstructorRoute::Turn::left;
    return c.from - s <= turnAhead;
  }
  return false;
}

bool FirstRunPrompts::StopNear(bool* rewarded) const {
  if (!guide_) return false;
  const float s = guide_->along();
  for (const auto& st : guide_->route().stops) {
    // A stop stays current until the car is more than 6 past it: with a stop at 50, position 55
    // still counts and 57 moves on to the next. Stops without a zone are passed over.
    if (!st.zone || st.at < s - 6) continue;
    *rewarded = st.zone->rewarded;
    return st.at - s <= stopAhead;
  }
  return false;
}

// Marks what the player has just done.
void FirstRunPrompts::Learn() {
  auto* p = prefs();
  // The same preference that SeatBeltReward sets to 1 when the belt is fastened.
  if (p && p->get_int("SeatBelt", 0) == 1) MarkDone(Tip::Belt);
  mw::VehicleController* car = mw::VehicleRegistry::of(world()).active_player_vehicle();
  if (!car) return;
  // Speed alone is not enough; movement before the run has started does not retire the tip.
  if (Career::of(world()).isGameStarted && car->speed_kmh() > startSpeed) MarkDone(Tip::Start);
  bool left = false, rewarded = false;
  const mw::VehicleLights* lights = car->lights();
  // TurnNear has to stand first, as it fills in left for the comparison after it. A blinker on the
  // wrong side does not retire the tip.
  if (TurnNear(&left) && lights && lights->indicator() == (left ? mw::IndicatorState::Left : mw::IndicatorState::Right))
    MarkDone(Tip::Blink);
  if (StopNear(&rewarded) && rewarded) MarkDone(Tip::Stop);
}

FirstRunPrompts::Tip FirstRunPrompts::Current() {
  // Returns before Learn, so free drive and a decided run retire no tips.
  if (!career(world()) || HudMenuManager::RunDecided(world())) return Tip::None;
  // Learning comes before choosing, so a tip disappears in the same frame in which the player
  // follows it.
  Learn();
  // Belt and start come in strict order and hold back the later tips; blinker and stop appear only
  // near their place on the route.
  if (!Done(Tip::Belt)) return Tip::Belt;
  if (!Done(Tip::Start)) return Tip::Start;
  bool left = false, rewarded = false;
  if (guide_ && guide_->off_route()) return Tip::None;  // the turn and the stop are behind
  if (!Done(Tip::Blink) && TurnNear(&left)) return Tip::Blink;
  if (!Done(Tip::Stop) && StopNear(&rewarded)) return Tip::Stop;
  return Tip::None;
}

std::string FirstRunPrompts::TextOf(Tip t) const {
  const bool keys = kind_ == ControlKind::Keys, pad = kind_ == ControlKind::Pad;
  bool left = false;
  switch (t) {
    case Tip::Belt: return "Fasten the seat belt: " + belt_control(kind_);
    case Tip::Start:
      return std::string("Drive off: ") + (keys ? "hold W or Up" : pad ? "hold the right trigger" : "hold the pedal at the right");
    case Tip::Blink:
      // Called again only for the side; Current has already found the turn to be near.
      TurnNear(&left);
      return std::string("Blink ") + (left ? "left" : "right") + " before the turn: " +
             (keys ? (left ? "press Q" : "press E") : pad ? (left ? "left shoulder" : "right shoulder") : (left ? "tap <" : "tap >"));
    case Tip::Stop:
      return std::string("Stop at the stop line: ") + (keys ? "hold S or Down" : pad ? "hold the left trigger" : "hold the brake pedal") +
             " until the car stands";
    case Tip::None: break;
  }
  return "";
}

void FirstRunPrompts::update() {
  if (!tip) return;
  kind_ = selected_control_kind(world());  // the tips name the controls in use
  const Tip t = Current();
  tip->text = TextOf(t);
  // Repeated every frame because the tip has to move once the briefing card closes.
  Place();
  tip->game_object().set_active(t != Tip::None);
}
