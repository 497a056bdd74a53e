/*
 * Finds the designer data folder from the place of the running executable. A caller hands its
 * --data value to designer_data_or_say, which keeps a non-empty one unchecked. Otherwise the
 * executable's folder gives a short list of candidates, and the first one with a scenes folder
 * wins.
 */
#include "designer_data_dir.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef MARROWIND_BIN_TO_DATA
#define MARROWIND_BIN_TO_DATA "../share/marrowind/data"
#endif

namespace fs = std::filesystem;

namespace mw::app {

std::vector<std::string> designer_data_candidates(const std::string& exe_dir) {
  const fs::path dir(exe_dir);
  std::vector<std::string> out;
  // With the default macro, /game/bin gives /game/share/marrowind/data, since lexically_normal
  // folds the ".." without touching the disk.
  for (const fs::path& p : {dir / MARROWIND_BIN_TO_DATA, dir / "data", dir / ".." / "data"})
    out.push_back(p.lexically_normal().string());
  return out;
}

Result<std::string> find_designer_data(const std::string& exe_dir) {
  const auto candidates = designer_data_candidates(exe_dir);
  std::string looked;
  for (const auto& c : candidates) {
    // With an error_code, a folder that cannot be read counts as no match instead of throwing.
    std::error_code ec;
    // The scene folder marks the game's data: a stray "data" folder beside a build has none.
    if (fs::is_directory(fs::path(c) / "scenes", ec)) return c;
    looked += (looked.empty() ? "" : ", ") + c;
  }
  return Error{"no designer data found (looked in " + looked + "); name the folder with --data DIR"};
}

std::string executable_dir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // A null argv0 becomes ".", so callers without one may pass nullptr.
  if (ec || exe.empty()) exe = fs::absolute(fs::path(argv0 ? argv0 : "."), ec);
  return exe.parent_path().string();
}

bool designer_data_or_say(std::string& data, const char* argv0, const char* tool) {
  if (!data.empty()) return true;
  auto found = find_designer_data(executable_dir(argv0));
  if (!found) {
    std::fprintf(stderr, "%s: %s\n", tool, found.error().c_str());
    return false;
  }
  data = *found;
  return true;
}

}  // namespace mw::app
