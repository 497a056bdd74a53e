#pragma once
// Whole-file reads with a size bound, atomic whole-file writes, and the lock on a data directory.
// Every failure comes back as a value with a reason; nothing here throws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::files {

using Bytes = std::vector<std::uint8_t>;

// The bound a read takes when the caller names none: far above any file the game reads, far
// below what would hurt to allocate.
inline constexpr std::size_t kDefaultMaxRead = 16u << 20;

// Why a read failed, for callers that answer the kinds differently (a save that is missing is a
// first run; one that is too large is bad content; one that cannot be read is the disk's fault).
enum class ReadFault {
  None,
  Missing,   // nothing at the path (or a directory on the way is missing)
  NotAFile,  // a directory, a device or a socket (or a pipe, for the game's own files)
  TooLarge,  // more than the caller's bound; refused before anything is allocated
  Io,        // the system could not open or read it (EIO, EACCES, ...)
};

bool exists(const std::string& path);
// Reads a regular file (or a pipe) whole. A regular file's size is checked before any memory is
// taken; a pipe is read up to the bound and refused past it.
Result<Bytes> read(const std::string& path, std::size_t max_bytes = kDefaultMaxRead, ReadFault* fault = nullptr);
Result<std::string> read_text(const std::string& path, std::size_t max_bytes = kDefaultMaxRead,
                              ReadFault* fault = nullptr);
// The same for the game's own files in its data directory (saves, preferences): only a regular
// file is read. Anything else there (a pipe, a device) is NotAFile at once; a pipe is never
// waited on.
Result<Bytes> read_own(const std::string& path, std::size_t max_bytes = kDefaultMaxRead, ReadFault* fault = nullptr);
Result<std::string> read_own_text(const std::string& path, std::size_t max_bytes = kDefaultMaxRead,
                                  ReadFault* fault = nullptr);

// Replaces the file whole: writes a temporary file of a name unique to this process and call in
// the same directory, flushes its data to disk, renames it over the old one and syncs the
// directory so the rename itself is on disk. A crash or a failed write leaves the old file or
// the new one, never a torn one, and never a temporary file of a failed call.
Status write_atomic(const std::string& path, const std::uint8_t* data, std::size_t size);
inline Status write_atomic(const std::string& path, const Bytes& b) { return write_atomic(path, b.data(), b.size()); }
inline Status write_atomic(const std::string& path, const std::string& s) {
  return write_atomic(path, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
// True for the temporary names write_atomic uses for `path`.
bool is_temporary_of(const std::string& path, const std::string& candidate);
// Removes temporary files of `path` left by processes that no longer run (a kill mid-save).
void remove_stale_temporaries(const std::string& path);
// The same for every file in `dir`: whatever replaced its files whole there (saves, preferences,
// reports, ...), the temporaries of writers that no longer run go. Called once at start.
void remove_stale_temporaries_in(const std::string& dir);
// Whether every replaced file is in lasting storage. On the desktop write_atomic returns once it
// is; in the browser it is copied into the page's IndexedDB after the call, and until that is
// done `done` is false; `refused` names why the browser would not keep them (its storage quota,
// said as a full disk), until the next copy succeeds.
struct Persisted {
  bool done = true;
  std::string refused;
};
Persisted persisted();
// How many directory syncs write_atomic has done in this process: lets a test see that a
// replace is made durable, which no file content can show.
std::uint64_t directory_syncs();

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process; with the
// signal ignored the write fails with EFBIG instead and the caller keeps the old file. Programs
// that write files call this once at start.
void ignore_file_size_signal();

// Creates the directory and its parents.
Status make_dirs(const std::string& path);
// Whether the directory exists and files written in it keep their bytes (a small file is
// written, flushed and removed: a full disk fails here, not at the first save); the reason if not.
Status check_writable_dir(const std::string& path);

// An exclusive lock on a directory, held while the object lives (and released by the system
// when the process ends, however it ends).
class DirectoryLock {
 public:
  enum class Failure { None, Busy, Unusable };
  // Busy: another process holds it. Unusable: the lock file cannot be created there.
  static Result<DirectoryLock> acquire(const std::string& dir, Failure* why = nullptr);
  DirectoryLock(DirectoryLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  DirectoryLock& operator=(DirectoryLock&& o) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace mw::files
