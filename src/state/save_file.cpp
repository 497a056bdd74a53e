#include "state/save_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace save_file {
namespace {
constexpr std::string_view kTag = "state";
}

LoadOutcome load(const std::string& path, const Decoder& decode, std::string_view what) {
  if (!mw::files::exists(path)) return LoadOutcome::Missing;
  mw::log::info(kTag, "Path " + path);
  std::string why;
  if (auto bytes = mw::files::read(path); !bytes) {
    why = bytes.error();
  } else {
    why = decode(*bytes);
    if (why.empty()) return LoadOutcome::Loaded;
  }
  // An unreadable file is kept for inspection; the caller starts afresh.
  auto moved = move_aside(path);
  mw::log::warn(kTag, std::string(what) + " " + path + " could not be read (" + why + "); " +
                          (moved ? "kept as " + *moved : "could not move it aside: " + moved.error()) +
                          "; starting from a first record");
  return LoadOutcome::Unreadable;
}

mw::Result<std::string> move_aside(const std::string& path) {
  std::string target = path + ".unreadable";
  for (int i = 2; mw::files::exists(target) || ::access(target.c_str(), F_OK) == 0; ++i) {
    if (i > 1000) return mw::Error{"too many unreadable copies of " + path};
    target = path + ".unreadable-" + std::to_string(i);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0)
    return mw::Error{"cannot move " + path + " aside: " + std::strerror(errno)};
  return target;
}

std::string data_directory() {
  if (auto* app = mw::Application::current()) return app->persistent_data_path();
  return ".";
}

}  // namespace save_file
