// libFuzzer target over the save reader: any input must give a record or an error value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/nrbf/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = nrbf::decode_any(nrbf::Bytes(data, size));
  // The reader reuses what earlier inputs defined when the bytes match: a decode from a cold
  // start must come out the same, record for record and error for error.
  nrbf::reset_reader_state(false);
  auto cold = nrbf::decode_any(nrbf::Bytes(data, size));
  if (cold.ok() != r.ok()) __builtin_trap();
  if (!r.ok() && (cold.error().what != r.error().what || cold.error().offset != r.error().offset))
    __builtin_trap();
  if (r.ok()) {
    std::vector<std::uint8_t> a, b;
    std::visit([&](const auto& rec) { nrbf::encode(rec, a); }, r.value());
    std::visit([&](const auto& rec) { nrbf::encode(rec, b); }, cold.value());
    if (a != b) __builtin_trap();
  }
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
