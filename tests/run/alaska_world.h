#pragma once
// The real driving scene file on the hand-stepped run world: the registry of every component,
// the vehicle catalogue, the scene loaded once per test and built for a mode and level.
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/vehicle/catalogue.h"
#include "run/level/Level.h"
#include "run/register_run_components.h"
#include "run_world.h"
#include "state/Career.h"

namespace run_test {

class AlaskaWorld : public RunWorld {
 protected:
  void SetUp() override {
    RunWorld::SetUp();
    // The levels carry traffic drawn from the world's random source: one seed for every case,
    // so a test of the driving scene plays the same town each run.
    world.random().seed(1);
    mw::register_platform_components(registry);
    register_run_components(registry);
    auto cat = mw::VehicleCatalogue::load(std::string(MARROWIND_SOURCE_DIR) + "/data");
    ASSERT_TRUE(cat.ok());
    mw::VehicleRegistry::of(world).catalogue = std::make_shared<const mw::VehicleCatalogue>(std::move(*cat));
    auto file = mw::SceneFile::load(std::string(MARROWIND_SOURCE_DIR) + "/data/scenes/Alaska.json", registry);
    ASSERT_TRUE(file.ok()) << file.error();
    scene = *file;
  }
  void build(MConstants::GAME_MODES mode, int level) {
    Career::of(world).CurrentGameMode = mode;
    Career::of(world).currentLevelNumber = level;
    scene->build(world);
    frame();
  }
  // The level's components of one kind, shown or not, anywhere under it.
  template <typename T>
  std::vector<T*> in(Level& l) {
    return l.game_object().get_components_in_children<T>(true);
  }

  mw::ComponentRegistry registry;
  std::shared_ptr<const mw::SceneFile> scene;
};

}  // namespace run_test
