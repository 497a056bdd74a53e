/*
 * Encodes RGB pixels to PNG in memory with stb_image_write, then writes the finished bytes through
 * files::write_atomic. An empty buffer is the failure signal between the two steps, and write_rgb
 * turns it into an error before touching the file.
 */
#include "desktop/png.h"

#include <cassert>

#include "platform/core/files.h"

// stb_image_write as this file's private PNG encoder; its own code is not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO  // files are written through files::write_atomic, never by stb
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace mw::png {

std::vector<std::uint8_t> encode_rgb(int width, int height, const std::vector<std::uint8_t>& rgb) {
  // Widened before multiplying, so a large image does not overflow int. With NDEBUG the check is
  // gone and the size rests on the caller.
  assert(width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 &&
         "png::encode_rgb: the buffer must hold width*height RGB triples");
  std::vector<std::uint8_t> out;
  // Captures nothing, so it converts to stb's plain function pointer; the output vector arrives
  // through context.
  auto append = [](void* context, void* data, int size) {
    auto* o = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    o->insert(o->end(), p, p + size);
  };
  // The last argument is the row stride in bytes, so rows must be packed without padding. On
  // failure, bytes already appended are dropped.
  if (!stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3)) out.clear();
  return out;
}

Status write_rgb(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  auto bytes = encode_rgb(width, height, rgb);
  if (bytes.empty()) return Error{"cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG"};
  return files::write_atomic(path, bytes);
}

}  // namespace mw::png
