/*
 * Loads and saves one record as a whole file, with the codec turning bytes into a record and back.
 * A load ends in one of four ways: missing, loaded, unreadable content moved aside, or a disk
 * fault. The disk fault fills held_, and while that is set save refuses to write. save leaves its
 * error text in last_save_error_, which tell then shortens for the player's notice, so tell
 * belongs after the save it reports.
 */
#include "state/save_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "state/nrbf/codec.h"

namespace save_file {
namespace {
constexpr std::string_view kTag = "state";

nrbf::Decoded<PlayerDataSerializeable> decode(std::span<const std::uint8_t> b, const PlayerDataSerializeable*) {
  return nrbf::decode_player(b);
}
nrbf::Decoded<PromoDataSrialized> decode(std::span<const std::uint8_t> b, const PromoDataSrialized*) {
  return nrbf::decode_promo(b);
}
}  // namespace

template <typename Record>
LoadOutcome RecordFile<Record>::load(const std::string& path, Record& into) {
  // A new load lifts the hold left by an earlier disk fault.
  held_.clear();
  // Only this process writes here (the data directory is locked), so any temporary file of this
  // save not its own was left by a kill mid-save.
  mw::files::remove_stale_temporaries(path);
  mw::files::ReadFault fault = mw::files::ReadFault::None;
  auto bytes = mw::files::read_own(path, kMaxSaveBytes, &fault);
  if (fault == mw::files::ReadFault::Missing) return LoadOutcome::Missing;
  mw::log::info(kTag, "Path " + path);
  if (fault == mw::files::ReadFault::Io) {
    // The disk, not the file, is at fault: the save may be whole and readable next time.
    held_ = "the " + what_ + " " + path + " could not be read (" + bytes.error() + ")";
    mw::log::error(kTag, held_ + "; it is left as it is and nothing is saved over it in this run");
    return LoadOutcome::ReadFailed;
  }
  std::string why;
  if (!bytes) {
    why = bytes.error();
  } else {
    // The null pointer is never read; its type alone picks the matching decode overload.
    auto rec = decode(*bytes, static_cast<const Record*>(nullptr));
    if (rec.ok()) {
      // The only place that writes to the caller's record, so every other outcome leaves it as it
      // was.
      into = std::move(rec.value());
      return LoadOutcome::Loaded;
    }
    why = rec.error().message();
  }
  // Bad content is kept for inspection; the caller starts afresh.
  auto moved = move_aside(path);
  mw::log::warn(kTag, what_ + " " + path + " could not be read (" + why + "); " +
                          (moved ? "kept as " + *moved : "could not move it aside: " + moved.error()) +
                          "; starting from a first record");
  return LoadOutcome::Unreadable;
}

template <typename Record>
SaveOutcome RecordFile<Record>::save(const std::string& path, const Record& r) {
  // Writing now could replace a whole save that merely failed to be read.
  if (!held_.empty()) {
    last_save_error_ = "not saved: " + held_;
    mw::log::warn(kTag, last_save_error_);
    return SaveOutcome::Held;
  }
  std::vector<std::uint8_t> bytes;
  nrbf::encode(r, bytes);
  auto st = mw::files::write_atomic(path, bytes);
  last_save_error_ = st ? std::string() : st.error();
  if (st) return SaveOutcome::Saved;
  mw::log::error(kTag, what_ + " not saved: " + st.error());
  return SaveOutcome::Failed;
}

template <typename Record>
void RecordFile<Record>::tell(mw::World& world, SaveOutcome outcome) const {
  auto& notice = mw::Notice::of(world);
  // A held save neither raises nor releases the notice, since nothing was written.
  if (outcome == SaveOutcome::Saved) notice.release(what_);
  if (outcome != SaveOutcome::Failed) return;
  // The system's words close the message ("No space left on device", "File too large").
  const auto colon = last_save_error_.rfind(": ");
  // The last ": " is the cut: "cannot write x: File too large" gives "File too large". Without one
  // the whole text is shown.
  const std::string why = colon == std::string::npos ? last_save_error_ : last_save_error_.substr(colon + 2);
  notice.hold(what_, "Progress is not being kept: the " + what_ + " cannot be written (" + why + ")");
}

// The template bodies live in this source file, so both record types are instantiated here for
// other files to link against.
template class RecordFile<PlayerDataSerializeable>;
template class RecordFile<PromoDataSrialized>;

mw::Result<std::string> move_aside(const std::string& path) {
  std::string target = path + ".unreadable";
  // rename would silently replace an existing target, so a free name is sought first:
  // ".unreadable", then ".unreadable-2" and on up to ".unreadable-1000".
  for (int i = 2; ::access(target.c_str(), F_OK) == 0; ++i) {
    if (i > 1000) return mw::Error{"too many unreadable copies of " + path};
    target = path + ".unreadable-" + std::to_string(i);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0)
    return mw::Error{"cannot move " + path + " aside: " + std::strerror(errno)};
  return target;
}

std::string path_of(const std::string& dir, const std::string& file_name) {
  // The parts are joined without a separator, so file_name must bring its own leading slash:
  // "/GameState.Gd" becomes "./GameState.Gd" when there is neither a directory nor an application.
  if (!dir.empty()) return dir + file_name;
  if (auto* app = mw::Application::current()) return app->persistent_data_path() + file_name;
  return "." + file_name;
}

std::string data_directory() {
  if (auto* app = mw::Application::current()) return app->persistent_data_path();
  return ".";
}

}  // namespace save_file
