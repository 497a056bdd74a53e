#pragma once
// Whole-file reads and atomic whole-file writes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::files {

using Bytes = std::vector<std::uint8_t>;

bool exists(const std::string& path);
Result<Bytes> read(const std::string& path);
Result<std::string> read_text(const std::string& path);

// Replaces the file whole: writes "<path>.saving" in the same directory, flushes its data to
// disk, then renames it over the old one. A crash leaves the old file or the new one, never a
// torn one.
Status write_atomic(const std::string& path, const std::uint8_t* data, std::size_t size);
inline Status write_atomic(const std::string& path, const Bytes& b) { return write_atomic(path, b.data(), b.size()); }
inline Status write_atomic(const std::string& path, const std::string& s) {
  return write_atomic(path, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Creates the directory and its parents.
Status make_dirs(const std::string& path);

}  // namespace mw::files
