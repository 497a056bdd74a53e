// libFuzzer target over the save reader: any input must give a record or an error value.
#include <cstddef>
#include <cstdint>

#include "state/nrbf/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = nrbf::decode_any(nrbf::Bytes(data, size));
  if (r.ok()) {
    // What reads must write, read back and write again to the same bytes (bytes, not values:
    // a NaN is never equal to itself).
    std::vector<std::uint8_t> out, out2;
    std::visit([&](const auto& rec) { nrbf::encode(rec, out); }, r.value());
    auto again = nrbf::decode_any(out);
    if (!again.ok()) __builtin_trap();
    std::visit([&](const auto& rec) { nrbf::encode(rec, out2); }, again.value());
    if (out != out2) __builtin_trap();
  } else if (r.error().offset > size) {
    __builtin_trap();
  }
  return 0;
}
