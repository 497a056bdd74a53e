#include "platform/core/files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace mw::files {
namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> g_directory_syncs{0};
std::atomic<std::uint64_t> g_temporary_serial{0};

std::string why_errno() { return std::strerror(errno); }

Error fail(ReadFault* out, ReadFault kind, std::string message) {
  if (out) *out = kind;
  return Error{std::move(message)};
}

// Closes the descriptor on every way out of a read.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads until end of file, at most max_bytes + 1 so an oversized stream is told apart. `out`
// may come sized to the expected length; it grows only when that is filled.
Status read_all(int fd, Bytes& out, std::size_t max_bytes) {
  const std::size_t cap = max_bytes + 1;
  std::size_t done = 0;
  while (done < cap) {
    if (done == out.size()) out.resize(std::min(cap, std::max<std::size_t>(2 * out.size(), 65536)));
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{why_errno()};
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return {};
}

std::string dir_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is an entry in the directory: without this a power cut can lose it even though the
// file's data is on disk.
#ifdef __EMSCRIPTEN__
EM_JS(void, web_persist, (), {
  if (Module.mwPersist) Module.mwPersist();
});
EM_JS(int, web_persist_state, (char* why, int size), {
  var s = Module.mwPersistState ? Module.mwPersistState() : {pending: false, failure: ""};
  if (s.failure) stringToUTF8(s.failure, why, size);
  return s.failure ? 2 : s.pending ? 1 : 0;
});
#endif

Status sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{"cannot open directory " + dir + " to sync it: " + why_errno()};
  int rc = ::fsync(fd);
  std::string why = rc != 0 ? why_errno() : std::string();
  ::close(fd);
  if (rc != 0) return Error{"cannot sync directory " + dir + ": " + why};
  g_directory_syncs.fetch_add(1, std::memory_order_relaxed);
#ifdef __EMSCRIPTEN__
  // In the browser the files live in memory until copied into the page's IndexedDB (web/pre.js).
  web_persist();
#endif
  return {};
}

std::string temporary_prefix(const std::string& path) { return path + ".saving-"; }

// Opens a new temporary file beside `path`; its name carries the process id and a serial, so two
// processes (or two threads) never write into the same one.
int open_temporary(const std::string& path, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporary_prefix(path) + std::to_string(::getpid()) + "-" +
           std::to_string(g_temporary_serial.fetch_add(1, std::memory_order_relaxed));
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

Status write_whole(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{"cannot write: " + why_errno()};
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file. fdatasync is enough: the
  // rename itself either lands or leaves the old file, and it keeps a save well under 1 ms.
  if (::fdatasync(fd) != 0) return Error{"cannot flush: " + why_errno()};
  return {};
}

}  // namespace

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

namespace {

Result<Bytes> read_bounded(const std::string& path, std::size_t max_bytes, ReadFault* fault, bool pipes) {
  if (fault) *fault = ReadFault::None;
  // Without pipes, O_NONBLOCK: opening a pipe nobody writes to would wait for a writer forever.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (pipes ? 0 : O_NONBLOCK))};
  if (f.fd < 0) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    return fail(fault, missing ? ReadFault::Missing : ReadFault::Io, "cannot open " + path + ": " + why_errno());
  }
  struct stat st{};
  if (::fstat(f.fd, &st) != 0) return fail(fault, ReadFault::Io, "cannot inspect " + path + ": " + why_errno());
  if (S_ISDIR(st.st_mode)) return fail(fault, ReadFault::NotAFile, path + " is a directory, not a file");
  if (S_ISFIFO(st.st_mode) && !pipes) return fail(fault, ReadFault::NotAFile, path + " is a pipe, not a file");
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    return fail(fault, ReadFault::NotAFile, path + " is a device or socket, not a file");
  const std::string bound = " (at most " + std::to_string(max_bytes) + " bytes are read)";
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return fail(fault, ReadFault::TooLarge, path + " is " + std::to_string(st.st_size) + " bytes" + bound);
  Bytes out;
  // One byte past the size, so the read that finds the end needs no second allocation.
  if (S_ISREG(st.st_mode)) out.resize(static_cast<std::size_t>(st.st_size) + 1);
  if (auto r = read_all(f.fd, out, max_bytes); !r)
    return fail(fault, ReadFault::Io, "cannot read " + path + ": " + r.error());
  // A file can grow between the check and the read, and a pipe has no size to check.
  if (out.size() > max_bytes) return fail(fault, ReadFault::TooLarge, path + " is larger than allowed" + bound);
  return out;
}

Result<std::string> as_text(Result<Bytes> b) {
  if (!b) return Error{b.error()};
  return std::string(b->begin(), b->end());
}

}  // namespace

Result<Bytes> read(const std::string& path, std::size_t max_bytes, ReadFault* fault) {
  return read_bounded(path, max_bytes, fault, true);
}

Result<std::string> read_text(const std::string& path, std::size_t max_bytes, ReadFault* fault) {
  return as_text(read_bounded(path, max_bytes, fault, true));
}

Result<Bytes> read_own(const std::string& path, std::size_t max_bytes, ReadFault* fault) {
  return read_bounded(path, max_bytes, fault, false);
}

Result<std::string> read_own_text(const std::string& path, std::size_t max_bytes, ReadFault* fault) {
  return as_text(read_bounded(path, max_bytes, fault, false));
}

Status write_atomic(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::string tmp;
  int fd = open_temporary(path, tmp);
  if (fd < 0) return Error{"cannot create a temporary file beside " + path + ": " + why_errno()};
  Status wrote = write_whole(fd, data, size);
  if (::close(fd) != 0 && wrote) wrote = Error{"cannot close: " + why_errno()};
  if (!wrote) {
    ::unlink(tmp.c_str());
    return Error{"cannot save " + path + ": " + wrote.error()};
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = why_errno();
    ::unlink(tmp.c_str());
    return Error{"cannot replace " + path + ": " + why};
  }
  return sync_directory(dir_of(path));
}

bool is_temporary_of(const std::string& path, const std::string& candidate) {
  return candidate.rfind(temporary_prefix(path), 0) == 0;
}

namespace {

// The writer's process id in a temporary name "<name>.saving-<pid>-<serial>", or 0 when the
// name is not one.
long temporary_writer(const std::string& name) {
  const std::string mark = ".saving-";
  const auto at = name.rfind(mark);
  if (at == std::string::npos || at == 0) return 0;
  const char* p = name.c_str() + at + mark.size();
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(p, &end, 10);
  if (end == p || *end != '-' || errno != 0 || pid <= 0 || !std::isdigit(static_cast<unsigned char>(*p))) return 0;
  const char* serial = end + 1;
  if (!*serial) return 0;
  for (const char* c = serial; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return 0;
  return pid;
}

bool still_runs(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Removes the temporary files in `dir` whose names pass `ours` and whose writer no longer runs.
template <typename Ours>
void remove_stale(const std::string& dir, Ours ours) {
  std::error_code ec;
  // The error-code forms throughout: a directory that cannot be listed is simply left alone.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const long pid = temporary_writer(name);
    if (pid == 0 || !ours(name) || still_runs(pid)) continue;
    std::error_code regular;
    if (it->is_regular_file(regular)) ::unlink(it->path().c_str());
  }
}

}  // namespace

void remove_stale_temporaries(const std::string& path) {
  const std::string prefix = fs::path(temporary_prefix(path)).filename().string();
  remove_stale(dir_of(path), [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
}

void remove_stale_temporaries_in(const std::string& dir) {
  remove_stale(dir, [](const std::string&) { return true; });
}

Persisted persisted() {
#ifdef __EMSCRIPTEN__
  char why[256] = {0};
  const int state = web_persist_state(why, sizeof why);
  if (state == 2) return {false, why};
  return {state == 0, {}};
#else
  return {true, {}};
#endif
}

std::uint64_t directory_syncs() { return g_directory_syncs.load(std::memory_order_relaxed); }

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

Status make_dirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Error{"cannot create directory " + path + ": " + ec.message()};
  return {};
}

Status check_writable_dir(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return Error{path + " is not a directory"};
  // Permission is not enough: a full disk or the file-size limit lets a file be created and then
  // refuses its bytes. A few bytes written, flushed and removed again show that files stay.
  std::string probe;
  int fd = open_temporary(path + "/.write-check", probe);
  if (fd < 0) return Error{"cannot write in " + path + ": " + why_errno()};
  static constexpr std::uint8_t kBytes[] = {'o', 'k', '\n'};
  Status wrote = write_whole(fd, kBytes, sizeof kBytes);
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return Error{"cannot keep files in " + path + ": " + wrote.error()};
  return {};
}

Result<DirectoryLock> DirectoryLock::acquire(const std::string& dir, Failure* why) {
  if (why) *why = Failure::None;
  const std::string file = dir + "/marrowind.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = Failure::Unusable;
    return Error{"cannot create " + file + ": " + why_errno()};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    std::string reason = why_errno();
    ::close(fd);
    if (why) *why = busy ? Failure::Busy : Failure::Unusable;
    if (busy) return Error{"another copy of the game is using " + dir};
    return Error{"cannot lock " + file + ": " + reason};
  }
  return DirectoryLock(fd);
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace mw::files
