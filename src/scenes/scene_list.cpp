#include "scenes/scene_list.h"

#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "scenes/components.h"
#include "state/Career.h"
#include "state/MConstants.h"

namespace mw {

Status register_game_scenes(World& world, const std::string& data_dir, const ComponentRegistry& registry) {
  for (const char* env : {Career::of(world).storyOneEnvironment.c_str(), Career::of(world).storyTwoEnvironment.c_str(),
                          Career::of(world).FreeModeEnv.c_str()})
    if (std::string(env) != kDrivingScene)
      return Error{std::string("the environment scene \"") + env + "\" is not the driving scene \"" + kDrivingScene + "\""};
  // Both are checked before either is registered: a bad file leaves the list as it was.
  const char* order[] = {kMenuScene, kDrivingScene};
  std::vector<std::shared_ptr<const SceneFile>> files;
  for (const char* name : order) {
    auto file = SceneFile::load(data_dir + "/scenes/" + name + ".json", registry);
    if (!file) return Error{file.error()};
    files.push_back(*file);
  }
  // The level selection shows one button per level of the driving scene.
  Career::of(world).catalogueLevels = catalogue_levels(*files[1]);
  for (std::size_t i = 0; i < files.size(); ++i)
    world.register_scene(order[i], [scene = files[i]](World& w) {
      // Colliders join the physics world as they are shown.
      PhysicsWorld::install(w);
      scene->build(w);
    });
  return {};
}

int catalogue_levels(const SceneFile& driving_scene) {
  return static_cast<int>(driving_scene.list_length("LevelsManager", "Levels").value_or(0));
}

Result<int> catalogue_levels(const std::string& data_dir) {
  ComponentRegistry registry;
  register_game_components(registry);
  auto file = SceneFile::load(data_dir + "/scenes/" + kDrivingScene + ".json", registry);
  if (!file) return Error{file.error()};
  return catalogue_levels(**file);
}

}  // namespace mw
