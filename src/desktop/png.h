#pragma once
// A small PNG writer (8-bit RGB, uncompressed deflate blocks): screenshots for tests and bug
// reports without another library.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::png {

// rgb: width*height*3 bytes, rows top to bottom.
std::vector<std::uint8_t> encode_rgb(int width, int height, const std::vector<std::uint8_t>& rgb);
Status write_rgb(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);

}  // namespace mw::png
