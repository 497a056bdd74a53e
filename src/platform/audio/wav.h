#pragma once
// Mono 16-bit PCM WAV files: what --record-audio writes and what the tests read back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/result.h"

namespace mw::wav {

struct Sound {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

files::Bytes encode(const std::vector<std::int16_t>& samples, int rate);
// A file encode() writes (any other kind of WAV is refused with a reason).
Result<Sound> decode(const files::Bytes& bytes);
Status write(const std::string& path, const std::vector<std::int16_t>& samples, int rate);

}  // namespace mw::wav
