// Encode, decode and a whole Save() of a first-run player record (the 4.5 KB reference file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/PlayerDataController.h"
#include "state/nrbf/codec.h"
#include "state/save_file.h"

namespace {

// The reference record; a bench without it stops at once rather than time an empty input.
std::vector<std::uint8_t> fresh_bytes() {
  const std::string path = std::string(MARROWIND_SOURCE_DIR) + "/tests/data/nrbf/fresh.bin";
  auto bytes = mw::files::read(path);
  if (!bytes || !nrbf::decode_player(*bytes).ok()) {
    std::fprintf(stderr, "state_bench: cannot use %s: %s\n", path.c_str(), bytes ? "not a player record" : bytes.error().c_str());
    std::exit(1);
  }
  return std::move(*bytes);
}

void BM_Decode(benchmark::State& st) {
  auto bytes = fresh_bytes();
  for (auto _ : st) {
    auto r = nrbf::decode_player(bytes);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode);

// The first decode of a process, as the game's one load per launch: each decode starts with the
// reader's per-thread state dropped. Arg 0: only the reused class definitions and member maps
// are forgotten (tables keep their capacity); arg 1: the tables are dropped as well.
void BM_DecodeCold(benchmark::State& st) {
  auto bytes = fresh_bytes();
  const bool tables_too = st.range(0) != 0;
  for (auto _ : st) {
    nrbf::reset_reader_state(tables_too);
    auto t0 = std::chrono::steady_clock::now();
    auto r = nrbf::decode_player(bytes);
    benchmark::DoNotOptimize(r);
    auto t1 = std::chrono::steady_clock::now();
    st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeCold)->Arg(0)->Arg(1)->UseManualTime();

void BM_Encode(benchmark::State& st) {
  auto rec = nrbf::decode_player(fresh_bytes()).value();
  std::vector<std::uint8_t> out;
  for (auto _ : st) {
    nrbf::encode(rec, out);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * out.size()));
}
BENCHMARK(BM_Encode);

// The store's Save(): encode plus the atomic replace (temp file, fdatasync, rename), in a
// directory on the same disk as the build.
void BM_Save(benchmark::State& st) {
  mw::log::set_stderr(false);
  auto dir = std::filesystem::temp_directory_path() / ("state-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  mw::World world;
  // Pointed at its own directory before it comes alive: its first load must not read a
  // GameState.Gd from wherever the bench was started.
  auto& obj = world.create_object("store");
  obj.set_active(false);
  auto& store = obj.add_component<PlayerDataController>();
  store.dataDirectory = dir.string();
  obj.set_active(true);
  store.playerData = nrbf::decode_player(fresh_bytes()).value();
  for (auto _ : st) store.Save();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Save)->UseRealTime()->Repetitions(5);  // the goal is on the median

}  // namespace
