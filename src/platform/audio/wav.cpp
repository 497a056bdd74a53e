/*
 * Turns samples into a WAV image with a fixed 44-byte header and back. decode() reads its fields
 * at the offsets encode() puts them, so a change to the layout has to be made in both.
 */
#include "platform/audio/wav.h"

#include <cstring>

namespace mw::wav {

namespace {
// Lowest byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void put(files::Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void tag(files::Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}
// Does no bounds check; the caller makes sure that at + bytes lies within b.
std::uint32_t get(const files::Bytes& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}
bool is(const files::Bytes& b, std::size_t at, const char* t) { return std::memcmp(b.data() + at, t, 4) == 0; }
}  // namespace

files::Bytes encode(const std::vector<std::int16_t>& samples, int rate) {
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  const auto r = static_cast<std::uint32_t>(rate);
  files::Bytes b;
  b.reserve(44 + data);
  tag(b, "RIFF");
  // The size that follows RIFF leaves out the first 8 bytes: 100 samples give 200 bytes of data,
  // 236 here and a file of 244.
  put(b, 36 + data, 4);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put(b, 16, 4);
  put(b, 1, 2);  // PCM
  put(b, 1, 2);  // mono
  put(b, r, 4);
  put(b, r * 2, 4);  // bytes per second
  put(b, 2, 2);      // bytes per frame
  put(b, 16, 2);     // bits per sample
  tag(b, "data");
  put(b, data, 4);
  for (std::int16_t s : samples) put(b, static_cast<std::uint16_t>(s), 2);
  return b;
}

Result<Sound> decode(const files::Bytes& b) {
  // The size test comes first, since the tag and field reads after it need all 44 bytes.
  if (b.size() < 44 || !is(b, 0, "RIFF") || !is(b, 8, "WAVE") || !is(b, 12, "fmt ") || !is(b, 36, "data"))
    return Error{"not a WAV file of the kind the game writes"};
  if (get(b, 20, 2) != 1 || get(b, 22, 2) != 1 || get(b, 34, 2) != 16) return Error{"not mono 16-bit PCM"};
  // Takes the smaller of the stated size and what is there, so a cut file yields its remaining
  // samples; an odd last byte is dropped.
  const std::size_t n = std::min<std::size_t>(get(b, 40, 4), b.size() - 44) / 2;
  Sound s;
  s.rate = static_cast<int>(get(b, 24, 4));
  s.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) s.samples[i] = static_cast<std::int16_t>(get(b, 44 + 2 * i, 2));
  return s;
}

Status write(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  return files::write_atomic(path, encode(samples, rate));
}

}  // namespace mw::wav
