#pragma once
// PNG screenshots (8-bit RGB) for tests and bug reports, encoded by stb_image_write.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::png {

// rgb: width*height*3 bytes, rows top to bottom. Empty if it cannot be encoded.
std::vector<std::uint8_t> encode_rgb(int width, int height, const std::vector<std::uint8_t>& rgb);
// Encodes and replaces the file whole (files::write_atomic).
Status write_rgb(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace mw::png
