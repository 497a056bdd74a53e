/*
 * Keeps the clips in one map by name; provide() fills it, and a repeated name replaces the earlier
 * clip.
 */
#include "run/run_clips.h"

#include <map>

#include "platform/core/log.h"

namespace run_clips {

namespace {
std::map<std::string, mw::ClipRef>& library() {
  static std::map<std::string, mw::ClipRef> m;
  return m;
}
}  // namespace

void provide(const std::string& name, mw::ClipRef clip) { library()[name] = std::move(clip); }

mw::ClipRef find(const std::string& name) {
  auto it = library().find(name);
  if (it != library().end()) return it->second;
  // An empty name counts as no clip wanted, so it gives null without a warning.
  if (!name.empty()) mw::log::warn("run", "no sound clip named \"" + name + "\"");
  return nullptr;
}

}  // namespace run_clips
