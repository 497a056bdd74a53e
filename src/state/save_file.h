#pragma once
// Writing and recovering the two save files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace save_file {

// Replaces the file whole: a temporary file in the same directory is written, flushed to disk
// (data only: fdatasync, which keeps a save well under a millisecond) and renamed over the old
// one. A crash at any point leaves the previous file or the new one, never a torn one.
mw::Status write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Moves a file that could not be read out of the way, keeping it: "<path>.unreadable", or
// "<path>.unreadable-2", ... if that exists. Gives the new name.
mw::Result<std::string> move_aside(const std::string& path);

// The application's private data directory, or "." without an application.
std::string data_directory();

}  // namespace save_file
