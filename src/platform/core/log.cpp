/*
 * Sends each line to stderr, the log file and the sink, in that order, each only if enabled. One
 * mutex guards all three settings and the writing, so lines from different threads do not mix.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace mw::log {
namespace {
std::mutex g_mutex;  // the ad network's thread may log too
FILE* g_file = nullptr;
bool g_stderr = true;
Sink g_sink;

const char* level_name(Level l) {
  switch (l) {
    case Level::Info: return "info";
    case Level::Warning: return "warn";
    case Level::Error: return "error";
  }
  return "?";
}
}  // namespace

void open_file(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  // Cleared before the open, so a failure below leaves file logging off instead of a closed handle
  // in use.
  g_file = nullptr;
  // Not waiting on a pipe nobody reads, and writing into nothing but a regular file.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return;
  struct stat st{};
  // Once fdopen succeeds the stream owns fd and fclose closes it; on the other paths fd is closed
  // here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (g_file = ::fdopen(fd, "a")) == nullptr) ::close(fd);
}

void close_file() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void set_stderr(bool on) {
  std::lock_guard lock(g_mutex);
  g_stderr = on;
}

void set_sink(Sink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

void write(Level level, std::string_view tag, std::string_view message) {
  std::lock_guard lock(g_mutex);
  const int tl = static_cast<int>(tag.size()), ml = static_cast<int>(message.size());
  if (g_stderr) std::fprintf(stderr, "[%s] %.*s: %.*s\n", level_name(level), tl, tag.data(), ml, message.data());
  if (g_file) {
    std::fprintf(g_file, "[%s] %.*s: %.*s\n", level_name(level), tl, tag.data(), ml, message.data());
    std::fflush(g_file);
  }
  // Runs with g_mutex held, so a sink must not log or call the setters here: the mutex is not
  // recursive.
  if (g_sink) g_sink(level, tag, message);
}

}  // namespace mw::log
