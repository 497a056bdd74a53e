#pragma once
// The one shape both save files share: a record kept whole in one file of the data directory,
// read at start with recovery, replaced whole on every save.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "state/records.h"

namespace mw {
class World;
}

namespace save_file {

// A save is a few kilobytes; anything this large is not one and is refused before it is read.
inline constexpr std::size_t kMaxSaveBytes = 8u << 20;

enum class LoadOutcome {
  Missing,     // no file: a first run; nothing is logged
  Loaded,      // after the "Path " log line and a good decode
  Unreadable,  // bad content (or a directory, a pipe, a device, or too large): moved aside, with a warning
  ReadFailed,  // the system could not read it (EIO, no permission): left in place, saves held
};

enum class SaveOutcome {
  Saved,   // replaced whole on disk
  Held,    // nothing written: the file on disk is one this run could not read (saves_held)
  Failed,  // the write failed (a full disk, the file-size limit, ...): the old file stays, the
           // record stays in memory and the next save writes it whole again
};

// One record file. Record is PlayerDataSerializeable or PromoDataSrialized.
template <typename Record>
class RecordFile {
 public:
  // `what` names the file in log lines: "save file", "promotion file".
  explicit RecordFile(std::string_view what) : what_(what) {}

  // Fills `into` from the file at `path`; leaves it alone unless the outcome is Loaded.
  LoadOutcome load(const std::string& path, Record& into);
  // Writes the record through mw::files::write_atomic. While saves are held nothing is written:
  // the file on disk is one this run could not read, and replacing it would lose it.
  SaveOutcome save(const std::string& path, const Record& r);
  // Puts a failed save on the world's notice at once, held until a save of this file succeeds:
  // a player whose progress is not being kept is told so, and why, while still playing.
  void tell(mw::World& world, SaveOutcome outcome) const;

  // The reason the last save failed (or was held back), empty after a good one.
  const std::string& last_save_error() const { return last_save_error_; }
  // Why saves are held back for this run, empty when they are not.
  const std::string& saves_held() const { return held_; }

 private:
  std::string what_;
  std::string last_save_error_;
  std::string held_;
};

// Moves a file that could not be read out of the way, keeping it: "<path>.unreadable", or
// "<path>.unreadable-2", ... if that exists. Gives the new name.
mw::Result<std::string> move_aside(const std::string& path);

// The application's private data directory (or `dir` when set, for tests) followed directly by
// the file name, which carries its own leading separator.
std::string path_of(const std::string& dir, const std::string& file_name);

// The application's private data directory, or "." without an application.
std::string data_directory();

}  // namespace save_file
