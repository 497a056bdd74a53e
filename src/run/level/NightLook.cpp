/*
 * Switches the world between its day and night looks and lights the lamps and the car to match.
 * The sky lives in a world service that outlasts a level, so daylight() resets it before a new
 * level applies its own look. Lamps ask is_night() for themselves when they start.
 */
#include "run/level/NightLook.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
#include "platform/vehicle/vehicle.h"
#include "run/level/Level.h"
#include "run/level/LevelsManager.h"
#include "state/Career.h"

namespace run_night {

bool is_night(mw::World& world) {
  const Level* l = LevelsManager::Current(world);
  return l && l->night && Career::of(world).CurrentGameMode != MConstants::GAME_MODES::FREE;
}

void daylight(mw::World& world) {
  // Resets an existing environment to its defaults; without one there is nothing to undo.
  if (auto* env = world.service<mw::Environment>()) *env = mw::Environment{};
}

void apply(mw::World& world) {
  auto* env = world.service<mw::Environment>();
  if (!env) env = &world.add_service(std::make_shared<mw::Environment>());
  env->ambient = {0.07f, 0.08f, 0.14f, 1};
  env->fog_color = {0.04f, 0.05f, 0.09f, 1};
  env->fog_density = 0.006f;
  for (auto* light : world.find_components<mw::Light>())
    if (light->kind == mw::LightKind::Directional) {
      light->color = {0.55f, 0.62f, 0.85f, 1};  // moonlight
      light->intensity = 0.18f;
    }
  for (auto* cam : world.find_components<mw::Camera>()) cam->background = {0.03f, 0.04f, 0.08f, 1};
}

void car_lights_on(mw::World& world) {
  auto* car = mw::VehicleRegistry::of(world).active_player_vehicle();
  if (!car) return;
  // Low beams already on are left alone.
  if (auto* lights = car->lights(); lights && !lights->low_beam()) lights->set_low_beam(true);
}

}  // namespace run_night

void StreetLamp::start() {
  const bool night = run_night::is_night(world());
  if (auto* light = game_object().get_component<mw::Light>()) light->intensity = night ? intensity : 0.0f;
  if (auto* head = game_object().get_component<mw::MeshRenderer>()) {
    const float g = night ? glow : 0.0f;
    // Green and blue are scaled down for a warm tint: a glow of 0.9 gives 0.9, 0.81 and 0.54, and
    // by day all three are 0.
    head->material.emission = {g, g * 0.9f, g * 0.6f, 1};
  }
}
