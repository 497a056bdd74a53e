/*
 * Fills a ComponentRegistry with the tables through which scene text reaches C++: enum names to
 * values, component names to classes, field names to member pointers, setter names to methods that
 * take the value, and operation names to methods that can be bound. The public function at the end
 * runs five file-local helpers, one per group, all writing into the registry passed in. The quoted
 * strings are the contract with scene files: a C++ member can be renamed along with its pointer
 * here, but a changed string no longer matches the scenes that use it.
 */
#include "run/register_run_components.h"

#include "look/LoadVehicleCustomization.h"
#include "platform/minimap/minimap.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/controls.h"
#include "run/hud/Briefing.h"
#include "run/hud/FPSDisplay.h"
#include "run/hud/FirstRunPrompts.h"
#include "run/hud/HudMenuManager.h"
#include "run/hud/LeftRightAnimation.h"
#include "run/hud/MissionStatementController.h"
#include "run/hud/PauseMenuManager.h"
#include "run/hud/RouteGuide.h"
#include "run/hud/RunDashboardButton.h"
#include "run/hud/SoundManager.h"
#include "run/hud/SpeedReadout.h"
#include "run/hud/Timer.h"
#include "run/instructor/RoadBend.h"
#include "run/level/CheckPoint.h"
#include "run/level/CheckPointController.h"
#include "run/level/DrivingScene.h"
#include "run/hud/LimitSign.h"
#include "run/hud/RunSummary.h"
#include "run/level/Level.h"
#include "run/level/LevelSpawner.h"
#include "run/level/LevelsManager.h"
#include "run/level/NightLook.h"
#include "run/level/ObjectRepositioner.h"
#include "run/level/RoadSides.h"
#include "run/level/VehicleSpawner.h"
#include "run/report/StreetNames.h"
#include "run/results/GameOverMenuManager.h"
#include "run/rules/BlinkerCheck.h"
#include "run/rules/CarDamageImpact.h"
#include "run/rules/CarStatus.h"
#include "run/rules/EngineStartHook.h"
#include "run/rules/RuleTrafficLight.h"
#include "run/rules/SolidLineTrigger.h"
#include "run/rules/StopZone.h"
#include "run/rules/TrafficRules.h"
#include "run/rules/TurnStatus.h"

namespace {

using mw::ComponentRegistry;

// An enumerator can be named in a scene only if it has a pair here, so a new one needs its line as
// well as its declaration.
void register_enums(ComponentRegistry& r) {
  r.add_enum<MissionType>({{"TimedMission", MissionType::TimedMission}, {"SurvivalMission", MissionType::SurvivalMission}});
  r.add_enum<CheckPointType>({{"StartingPoint", CheckPointType::StartingPoint},
                              {"SimpleWaypoint", CheckPointType::SimpleWaypoint},
                              {"FinishPoint", CheckPointType::FinishPoint}});
  r.add_enum<TurnStatusTypes::Turn>({{"left", TurnStatusTypes::Turn::left}, {"right", TurnStatusTypes::Turn::right}});
  // "left" and "right" also appear in the Turn table above; the tables are kept per enum type, so
  // the same word can stand for a value in each.
  r.add_enum<RoadSidesTypes::roadSide>({{"left", RoadSidesTypes::roadSide::left},
                                        {"right", RoadSidesTypes::roadSide::right},
                                        {"up", RoadSidesTypes::roadSide::up},
                                        {"down", RoadSidesTypes::roadSide::down}});
  r.add_enum<PaintType>({{"Paint", PaintType::Paint}, {"Texture", PaintType::Texture}});
}

// Platform parts the driving scene is made of that the platform's own registration leaves out.
void register_platform_parts(ComponentRegistry& r) {
  // The name is looked up first so that an earlier registration stands. The field calls belong to
  // the same statement, so when Minimap is already known none of these fields are added to it.
  if (!r.find("Minimap"))
    r.add<mw::Minimap>("Minimap")
        .field("view_radius", &mw::Minimap::view_radius)
        .field("camera_height", &mw::Minimap::camera_height)
        .field("rotate_with_target", &mw::Minimap::rotate_with_target);
  if (!r.find("DashboardInputs")) r.add<mw::DashboardInputs>("DashboardInputs");
}

void register_catalogue(ComponentRegistry& r) {
  // The order of Levels in the scene is the order of play: currentLevelNumber 3 picks the third
  // entry, at index 2.
  r.add<LevelsManager>("LevelsManager")
      .field("Levels", &LevelsManager::Levels)
      .field("Env", &LevelsManager::Env)
      .field("miniMapPoint", &LevelsManager::miniMapPoint)
      .field("freeMode", &LevelsManager::freeMode);
  // The initialisers in Level.h give the starting values: 60 seconds, 40 km/h, by day.
  r.add<Level>("Level")
      .field("MissionInfo", &Level::MissionInfo)
      .field("LastKnownPosition", &Level::LastKnownPosition)
      .field("missionType", &Level::missionType)
      .field("time", &Level::time)
      .field("speedLimit", &Level::speedLimit)
      .field("night", &Level::night);
  // Both values describe the lamp at night; on a day level StreetLamp::start() writes 0 to the
  // light and the glow instead.
  r.add<StreetLamp>("StreetLamp").field("intensity", &StreetLamp::intensity).field("glow", &StreetLamp::glow);
  r.add<StreetNames>("StreetNames").field("names", &StreetNames::names);
  r.add<MissionStatementController>("MissionStatementController").field("missionText", &MissionStatementController::missionText);
  // start() already calls SpawnVehicle once, so an event bound to this operation calls it a
  // further time.
  r.add<VehicleSpawner>("VehicleSpawner").op("SpawnVehicle", &VehicleSpawner::SpawnVehicle);
  // The scene's index matters only in a world without a PlayerDataController; otherwise
  // LevelSpawner::start() overwrites it with the recorded selection.
  r.add<LevelSpawner>("LevelSpawner").field("selectedVehicleIndex", &LevelSpawner::selectedVehicleIndex);
  // The two spawners also reach this class from code, through InstallOnEveryVehicle().
  r.add<LoadVehicleCustomization>("LoadVehicleCustomization")
      .field("paintType", &LoadVehicleCustomization::paintType)
      .op("SetBodyColor", &LoadVehicleCustomization::SetBodyColor);
  // marker should name the same object as miniMapPoint in LevelsManager: this one is handed to the
  // minimap, while the checkpoints move the other.
  r.add<DrivingScene>("DrivingScene")
      .field("hudCanvas", &DrivingScene::hudCanvas)
      .field("minimap", &DrivingScene::minimap)
      .field("marker", &DrivingScene::marker);
}

void register_rules(ComponentRegistry& r) {
  // These two classes register themselves, so their names and fields are to be looked up and
  // changed in their own code, not in this list.
  CarStatus::Register(r);
  TrafficRules::Register(r);
  r.add<TurnStatus>("TurnStatus")
      .field("turn", &TurnStatus::turn)
      .field("blinkerCheck", &TurnStatus::blinkerCheck)
      .field("missedAfter", &TurnStatus::missedAfter);
  r.add<CarDamageImpact>("CarDamageImpact")
      .field("damageConstant", &CarDamageImpact::damageConstant)
      .field("what", &CarDamageImpact::what);
  r.add<RoadSides>("RoadSides").field("roadSides", &RoadSides::roadSides);
  r.add<RuleTrafficLight>("RuleTrafficLight")
      .field("durations", &RuleTrafficLight::durations)
      .field("triggerSize", &RuleTrafficLight::triggerSize)
      .field("triggerOffset", &RuleTrafficLight::triggerOffset)
      .field("startPhase", &RuleTrafficLight::startPhase)
      .op("ColliderActive", &RuleTrafficLight::ColliderActive);
  r.add<EngineStartHook>("EngineStartHook");
  r.add<StopZone>("StopZone")
      .field("amount", &StopZone::amount)
      .field("fineAmount", &StopZone::fineAmount)
      .field("restSpeed", &StopZone::restSpeed);
  r.add<SolidLineTrigger>("SolidLineTrigger").field("amount", &SolidLineTrigger::amount);
  r.add<BlinkerCheck>("BlinkerCheck").field("turn", &BlinkerCheck::turn).field("amount", &BlinkerCheck::amount);
  r.add<RoadBend>("RoadBend").field("radius", &RoadBend::radius).field("angle", &RoadBend::angle);
  r.add<Timer>("Timer").field("timerLabel", &Timer::timerLabel);
  // The route is a chain of nextPoint links. A point whose type is left out stays a
  // SimpleWaypoint, so the last one has to say FinishPoint, or reaching it just switches it off
  // and the run goes on.
  r.add<CheckPoint>("CheckPoint")
      .field("nextPoint", &CheckPoint::nextPoint)
      .field("checkPointType", &CheckPoint::checkPointType)
      .field("miniMapTarget", &CheckPoint::miniMapTarget);
  // The clip is given by name, so it goes through a setter that looks it up rather than a plain
  // field. SetPickClip() does nothing while pickAudioSource is null, so the source has to be in
  // place before the name is applied.
  r.add<CheckPointController>("CheckPointController")
      .field("pickAudioSource", &CheckPointController::pickAudioSource)
      .setter("pickClip", &CheckPointController::SetPickClip)
      .op("PlayPickSound", &CheckPointController::PlayPickSound);
}

void register_screens(ComponentRegistry& r) {
  // The fields are scene references and the operations are what events can be bound to. Code calls
  // some of these methods directly too: a checkpoint's finish runs GameComplete(), and
  // LevelSpawner gives miniMap its target, a step it skips when the field is empty.
  r.add<HudMenuManager>("HudMenuManager")
      .field("missionInfoMenu", &HudMenuManager::missionInfoMenu)
      .field("gamePauseMenu", &HudMenuManager::gamePauseMenu)
      .field("gameOverMenu", &HudMenuManager::gameOverMenu)
      .field("miniMap", &HudMenuManager::miniMap)
      .field("miniMapCanvas", &HudMenuManager::miniMapCanvas)
      .field("loading", &HudMenuManager::loading)
      .field("blackImage", &HudMenuManager::blackImage)
      .op("StartGame", &HudMenuManager::StartGame)
      .op("PauseGame", &HudMenuManager::PauseGame)
      .op("GameOver", &HudMenuManager::GameOver)
      .op("GameComplete", &HudMenuManager::GameComplete)
      .op("FreezVehicle", &HudMenuManager::FreezVehicle)
      .op("DisplayAds", &HudMenuManager::DisplayAds);
  r.add<Briefing>("Briefing").op("Go", &Briefing::Go);
  r.add<FirstRunPrompts>("FirstRunPrompts")
      .field("turnAhead", &FirstRunPrompts::turnAhead)
      .field("stopAhead", &FirstRunPrompts::stopAhead);
  r.add<RouteGuide>("RouteGuide")
      .field("announceAhead", &RouteGuide::announceAhead)
      .field("offRoute", &RouteGuide::offRoute);
  // Continue and Retry are also registered for GameOverMenuManager below. Each name is tied to its
  // own component's method, so a binding must name the right component.
  r.add<PauseMenuManager>("PauseMenuManager")
      .field("watchInstructor", &PauseMenuManager::watchInstructor)
      .op("Resume", &PauseMenuManager::Resume)
      .op("Continue", &PauseMenuManager::Continue)
      .op("Retry", &PauseMenuManager::Retry)
      .op("WatchInstructor", &PauseMenuManager::WatchInstructor);
  r.add<GameOverMenuManager>("GameOverMenuManager")
      .field("GameOverMenu", &GameOverMenuManager::GameOverMenu)
      .field("ViewAdvertisment", &GameOverMenuManager::ViewAdvertisment)
      .field("winImage", &GameOverMenuManager::winImage)
      .field("loseImage", &GameOverMenuManager::loseImage)
      .field("skipMenu", &GameOverMenuManager::skipMenu)
      .field("skipButton", &GameOverMenuManager::skipButton)
      .field("completeUiButtons", &GameOverMenuManager::completeUiButtons)
      .field("failUiButtons", &GameOverMenuManager::failUiButtons)
      .field("RateUsUI", &GameOverMenuManager::RateUsUI)
      .field("goldReward", &GameOverMenuManager::goldReward)
      .field("reasonToFail", &GameOverMenuManager::reasonToFail)
      .op("ShowAd", &GameOverMenuManager::ShowAd)
      .op("NextLevel", &GameOverMenuManager::NextLevel)
      .op("Continue", &GameOverMenuManager::Continue)
      .op("Retry", &GameOverMenuManager::Retry)
      .op("skipButtonClick", &GameOverMenuManager::skipButtonClick)
      .op("skipLevelYesClick", &GameOverMenuManager::skipLevelYesClick)
      .op("skipLevelNoClick", &GameOverMenuManager::skipLevelNoClick)
      .op("closeRateUs", &GameOverMenuManager::closeRateUs)
      .op("RateUSURL", &GameOverMenuManager::RateUSURL)
      .op("NeverShoRateUS", &GameOverMenuManager::NeverShoRateUS);
  // Case matters here: rewardSound and warningSound are setters that take a value, while
  // RewardSound and WarningSound are operations. The setter names also differ from their methods,
  // as with indicator and SetIndicatorClip.
  r.add<SoundManager>("SoundManager")
      .setter("hornClip", &SoundManager::SetHornClip)
      .setter("indicator", &SoundManager::SetIndicatorClip)
      .setter("rewardSound", &SoundManager::SetRewardClip)
      .setter("warningSound", &SoundManager::SetWarningClip)
      .op("PlayHorn", &SoundManager::PlayHorn)
      .op("StopHorn", &SoundManager::StopHorn)
      .op("PlayIndicator", &SoundManager::PlayIndicator)
      .op("SeatBelt", &SoundManager::SeatBelt)
      .op("RewardSound", &SoundManager::RewardSound)
      .op("WarningSound", &SoundManager::WarningSound);
  // This enum is registered here, beside the button that uses it, and not in register_enums().
  r.add_enum<mw::DashboardButtonType>({{"Headlights", mw::DashboardButtonType::Headlights},
                                       {"LeftIndicator", mw::DashboardButtonType::LeftIndicator},
                                       {"RightIndicator", mw::DashboardButtonType::RightIndicator},
                                       {"HazardLights", mw::DashboardButtonType::HazardLights},
                                       {"EngineStart", mw::DashboardButtonType::EngineStart},
                                       {"Gear", mw::DashboardButtonType::Gear},
                                       {"ChangeCamera", mw::DashboardButtonType::ChangeCamera}});
  // type is declared in the base class, so its address is a pointer to a member of
  // mw::DashboardButton. The cast turns it into a pointer to a member of RunDashboardButton, the
  // class being registered; template deduction would not make that conversion by itself.
  r.add<RunDashboardButton>("RunDashboardButton")
      .field("type", static_cast<mw::DashboardButtonType RunDashboardButton::*>(&mw::DashboardButton::type));
  r.add<SpeedReadout>("SpeedReadout").field("label", &SpeedReadout::label);
  r.add<LeftRightAnimation>("LeftRightAnimation").field("showSeconds", &LeftRightAnimation::showSeconds);
  // RunSummary, like FPSDisplay below, has no fields or operations here: a scene can only place it
  // by name.
  r.add<RunSummary>("RunSummary");
  r.add<LimitSign>("LimitSign").field("source", &LimitSign::source).field("number", &LimitSign::number);
  r.add<FPSDisplay>("FPSDisplay");
  // Lets a scene name this component and fill its reference, though the class has no behaviour of
  // its own.
  r.add<ObjectRepositioner>("ObjectRepositioner").field("enemy", &ObjectRepositioner::enemy);
}

}  // namespace

void register_run_components(ComponentRegistry& registry) {
  // The shared enums go in first, ahead of the components whose fields have those types. The
  // platform parts follow, and they are the one group that checks for an earlier registration.
  register_enums(registry);
  register_platform_parts(registry);
  register_catalogue(registry);
  register_rules(registry);
  register_screens(registry);
}
