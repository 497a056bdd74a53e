#include "run/run_start.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "state/Career.h"
#include "state/PlayerDataController.h"

namespace run_start {

mw::Result<MConstants::GAME_MODES> parse_mode(const std::string& name) {
  using M = MConstants::GAME_MODES;
  if (name == "LEVEL") return M::LEVEL;
  if (name == "MOUNTAIN_LEVELS") return M::MOUNTAIN_LEVELS;
  if (name == "FREE") return M::FREE;
  return mw::Error{"no mode named " + name};
}

namespace {
// The Levels list of the first LevelsManager among the objects and their children.
int levels_in(const nlohmann::json& objects) {
  if (!objects.is_array()) return -1;
  for (const auto& o : objects) {
    if (!o.is_object()) continue;
    if (auto c = o.find("components"); c != o.end() && c->is_object()) {
      auto lm = c->find("LevelsManager");
      if (lm != c->end() && lm->is_object() && lm->contains("Levels") && (*lm)["Levels"].is_array())
        return static_cast<int>((*lm)["Levels"].size());
    }
    if (auto ch = o.find("children"); ch != o.end()) {
      if (int n = levels_in(*ch); n >= 0) return n;
    }
  }
  return -1;
}
}  // namespace

mw::Result<int> count_levels(const std::string& scene_file) {
  auto text = mw::files::read_text(scene_file);
  if (!text) return mw::Error{"cannot read " + scene_file + ": " + text.error()};
  auto j = nlohmann::json::parse(*text, nullptr, false);
  int n = j.is_object() && j.contains("objects") ? levels_in(j["objects"]) : -1;
  if (n < 0) return mw::Error{scene_file + ": no LevelsManager with a Levels list"};
  return n;
}

void begin(mw::World& world, MConstants::GAME_MODES mode, int level, bool keep_quality) {
  using M = MConstants::GAME_MODES;
  Career::of(world).CurrentGameMode = mode;
  Career::of(world).currentLevelNumber = level;
  auto* store = PlayerDataController::of(world);
  if (!store) return;
  auto& r = store->playerData;
  r.CurrentEnvironment = mode == M::LEVEL ? 1 : mode == M::MOUNTAIN_LEVELS ? 2 : 3;
  mw::audio(world).set_global_volume(r.isSoundOn ? 1.0f : 0.0f);
  if (!keep_quality)
    if (auto* app = mw::Application::current()) app->set_quality_level(r.isHighQuality ? 5 : 1);
  const int kind = r.SelectedControl;
  mw::VehicleRegistry::of(world).set_mobile_control_kind(static_cast<mw::MobileControlKind>(kind >= 0 && kind <= 3 ? kind : 0));
}

}  // namespace run_start
