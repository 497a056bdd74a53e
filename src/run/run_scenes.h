#pragma once
// Scene names the run leaves by.
#include <cstdint>
#include <string>

namespace mw {
class World;
}

namespace run_scenes {
inline constexpr const char* kMenuScene = "UIScene";
// The driving scene of an environment number (1, 2, 3; anything else is environment 1).
const std::string& environment_scene(mw::World& world, std::int32_t CurrentEnvironment);
// The record's environment scene, or environment 1's without a store.
const std::string& current_environment_scene(mw::World& world);
}  // namespace run_scenes
