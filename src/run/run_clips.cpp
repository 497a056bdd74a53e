/*
 * Keeps a separate map of clips by name for each world; providing a name again replaces its clip.
 */
#include "run/run_clips.h"

#include <map>

#include "platform/core/log.h"
#include "state/world_instance.h"

namespace run_clips {

namespace {
struct Library {
  std::map<std::string, mw::ClipRef> clips;
};
}  // namespace

void provide(mw::World& world, const std::string& name, mw::ClipRef clip) {
  game::per_world<Library>(world).clips[name] = std::move(clip);
}

mw::ClipRef find(mw::World& world, const std::string& name) {
  auto& clips = game::per_world<Library>(world).clips;
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  // An empty name returns null without a warning, so only a name that was actually given is
  // reported.
  if (!name.empty()) mw::log::warn("run", "no sound clip named \"" + name + "\"");
  return nullptr;
}

}  // namespace run_clips
