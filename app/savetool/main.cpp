// savetool: inspect, write, check and time save files (player or promotion record).
//   savetool dump FILE        the record as JSON
//   savetool encode JSON OUT  the file from such JSON
//   savetool check FILE       whether the file reads, and if not why and where
//   savetool bench FILE N     mean time of decode and encode in memory
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "state/nrbf/codec.h"
#include "state/nrbf/json.h"

namespace {

int usage() {
  std::cerr << "usage: savetool dump FILE | encode JSON OUT | check FILE | bench FILE N\n";
  return 2;
}

// Save files are a few kilobytes and their JSON a few times that; anything far larger (or a
// device such as /dev/zero) is refused before it is read.
constexpr std::size_t kMaxInput = 8u << 20;

bool slurp(const std::string& path, std::vector<std::uint8_t>& out) {
  auto r = mw::files::read(path, kMaxInput);
  if (!r) {
    std::cerr << "savetool: " << r.error() << "\n";
    return false;
  }
  out = std::move(*r);
  return true;
}

int decode_failed(const std::string& path, const nrbf::Error& e) {
  std::cerr << "savetool: " << path << ": " << e.message() << "\n";
  return 1;
}

int dump(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!slurp(path, bytes)) return 1;
  auto r = nrbf::decode_any(bytes);
  if (!r.ok()) return decode_failed(path, r.error());
  std::cout << nrbf::to_json(r.value()) << "\n";
  return 0;
}

int check(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!slurp(path, bytes)) return 1;
  auto r = nrbf::decode_any(bytes);
  if (!r.ok()) return decode_failed(path, r.error());
  const char* kind = std::holds_alternative<PlayerDataSerializeable>(r.value()) ? "player record" : "promotion record";
  std::cout << path << ": ok, " << kind << ", " << bytes.size() << " bytes\n";
  return 0;
}

int encode(const std::string& json_path, const std::string& out_path) {
  std::vector<std::uint8_t> text;
  if (!slurp(json_path, text)) return 1;
  auto r = nrbf::from_json(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  if (!r.ok()) {
    std::cerr << "savetool: " << json_path << ": " << r.error().what << "\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  std::visit([&](const auto& rec) { nrbf::encode(rec, bytes); }, r.value());
  // As the game saves: a full disk or a kill leaves the old file whole.
  if (auto st = mw::files::write_atomic(out_path, bytes); !st) {
    std::cerr << "savetool: " << st.error() << "\n";
    return 1;
  }
  return 0;
}

int bench(const std::string& path, const std::string& count) {
  char* end = nullptr;
  long n = std::strtol(count.c_str(), &end, 10);
  if (count.empty() || *end || n <= 0 || n > 100000000) {
    std::cerr << "savetool: N must be a positive whole number, got '" << count << "'\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!slurp(path, bytes)) return 1;
  auto first = nrbf::decode_any(bytes);
  if (!first.ok()) return decode_failed(path, first.error());
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint8_t> out;
  double decode_ns = 0, encode_ns = 0;
  std::size_t sink = 0;
  for (long i = 0; i < n; ++i) {
    auto t0 = Clock::now();
    auto r = nrbf::decode_any(bytes);
    auto t1 = Clock::now();
    std::visit([&](const auto& rec) { nrbf::encode(rec, out); }, r.value());
    auto t2 = Clock::now();
    sink += out.size();
    decode_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    encode_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  std::printf("encode_us=%.3f decode_us=%.3f bytes=%zu\n", encode_ns / 1000.0 / static_cast<double>(n),
              decode_ns / 1000.0 / static_cast<double>(n), sink / static_cast<std::size_t>(n));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  mw::files::ignore_file_size_signal();
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "dump") return dump(a[1]);
  if (a.size() == 2 && a[0] == "check") return check(a[1]);
  if (a.size() == 3 && a[0] == "encode") return encode(a[1], a[2]);
  if (a.size() == 3 && a[0] == "bench") return bench(a[1], a[2]);
  return usage();
}
