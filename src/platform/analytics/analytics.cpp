#include "platform/analytics/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"

namespace mw::analytics {

namespace {

std::string utc_text(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  int milli = static_cast<int>(((ms % 1000) + 1000) % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, milli);
  return buf;
}

// Appends the line with one write. A full disk or the file-size limit may take only its start;
// that start is cut off again, so the file holds whole lines only and the next event begins a
// line of its own. Nothing but a regular file is written, and a pipe is never waited on.
bool append_whole(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    ssize_t n = 0;
    do {
      n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    ok = n == static_cast<ssize_t>(text.size());
    // Only this game appends here (its data directory is locked), so the size before is the end.
    if (!ok && n > 0 && ::ftruncate(fd, st.st_size) != 0)
      log::warn("analytics", "cannot cut a part-written event off " + path);
  }
  ::close(fd);
  return ok;
}

}  // namespace

JsonlFileService::JsonlFileService(std::string path, std::size_t max_bytes, Clock clock)
    : path_(std::move(path)), max_bytes_(max_bytes), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

std::string JsonlFileService::line(const std::string& name, const Params& params, std::chrono::system_clock::time_point t) {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["params"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : params) j["params"][k] = v;
  j["time"] = utc_text(t);
  // Names and values are the game's and may carry any bytes: replace what is not UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonlFileService::custom_event(const std::string& name, const Params& params) {
  const std::string text = line(name, params, clock_()) + "\n";
  std::error_code ec;
  auto size = std::filesystem::file_size(path_, ec);
  if (!ec && size > 0 && size + text.size() > max_bytes_) {
    std::filesystem::rename(path_, path_ + ".1", ec);
    if (ec) std::filesystem::remove(path_, ec);  // never grow past the cap
  }
  const bool ok = append_whole(path_, text);
  if (!ok && !failing_) log::warn("analytics", "cannot append to " + path_ + "; events are dropped");
  failing_ = !ok;
}

}  // namespace mw::analytics
