#pragma once
// Writing and recovering the two save files.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace save_file {

// Saves replace the file whole through mw::files::write_atomic (temporary file, flush, rename).

enum class LoadOutcome { Missing, Loaded, Unreadable };
// Fills the record from the file's bytes; gives "" or the reason it could not.
using Decoder = std::function<std::string(const std::vector<std::uint8_t>&)>;
// Reads a save file: Missing when there is none (a first run; nothing is logged), Loaded after
// the "Path " log line and a good decode, Unreadable when it could not be read or decoded: the
// file has then been moved aside and a warning naming `what` says why.
LoadOutcome load(const std::string& path, const Decoder& decode, std::string_view what);

// Moves a file that could not be read out of the way, keeping it: "<path>.unreadable", or
// "<path>.unreadable-2", ... if that exists. Gives the new name.
mw::Result<std::string> move_aside(const std::string& path);

// The application's private data directory, or "." without an application.
std::string data_directory();

}  // namespace save_file
