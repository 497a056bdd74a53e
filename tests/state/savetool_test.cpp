// The save tool as a user runs it: its output, its files and its exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The .bin and .json of one name are two forms of one record: dump is checked against the .json,
// encode against the .bin.
std::string reference(const std::string& name) { return std::string(MARROWIND_TEST_DATA) + "/nrbf/" + name; }
// ctest runs each case as its own process, several at once: give each process its own folder,
// removed with everything in it when the process ends.
std::string temp(const std::string& name) {
  struct Folder {
    std::filesystem::path path = std::filesystem::path(testing::TempDir()) / ("savetool-" + std::to_string(::getpid()));
    Folder() {
      // Process ids are reused, so a folder left by an earlier process that died may have this
      // name.
      std::filesystem::remove_all(path);
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      // The error code form keeps a failed removal from throwing: an exception leaving this
      // destructor would end the process.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  // Built on the first call and destroyed at normal process exit, so files last across all the
  // helper calls of a test.
  static const Folder folder;
  return (folder.path / name).string();
}

// Reads bytes unchanged. A file that cannot be opened gives an empty string, not an error, so
// callers see it as a mismatch.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolRun {
  int code = -1;
  std::string out, err;
};
// Runs the tool through the shell and waits for it. The arguments are pasted in as they are, so
// callers put single quotes around paths. Each run overwrites the same two output files, which is
// why their text is copied into the result.
ToolRun savetool(const std::string& args) {
  std::string out = temp("stdout"), err = temp("stderr");
  std::string cmd = std::string("'") + SAVETOOL_PATH + "' " + args + " >'" + out + "' 2>'" + err + "'";
  int status = std::system(cmd.c_str());
  ToolRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;  // a signal (a crash) is never a pass
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// Same JSON, with numbers compared as 32-bit floats: the text of a Single may differ.
void expect_same(const nlohmann::json& got, const nlohmann::json& want, const std::string& where) {
  // Numbers are handled before the type check, so 1 and 1.0 match although JSON stores them as
  // different types. Likewise 0.1 and 0.10000000149 round to the same float.
  if (want.is_number() && got.is_number()) {
    EXPECT_EQ(static_cast<float>(got.get<double>()), static_cast<float>(want.get<double>())) << where;
    return;
  }
  ASSERT_EQ(got.type(), want.type()) << where;
  if (want.is_object()) {
    // The loop below steps both iterators together and tests only one for the end, so the sizes
    // must match first.
    ASSERT_EQ(got.size(), want.size()) << where;
    auto g = got.begin();
    for (auto w = want.begin(); w != want.end(); ++w, ++g) {
      ASSERT_EQ(g.key(), w.key()) << where;  // member order is part of the form
      expect_same(*g, *w, where + "." + w.key());
    }
  } else if (want.is_array()) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < want.size(); ++i) expect_same(got[i], want[i], where + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(got, want) << where;
  }
}

TEST(Savetool, DumpPrintsEachReferenceFileAsItsJson) {
  for (const char* name : {"fresh", "promo", "edge", "shared"}) {
    SCOPED_TRACE(name);
    ToolRun r = savetool("dump '" + reference(std::string(name) + ".bin") + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // With exceptions off, bad output becomes a discarded value, and the next check can print what
    // the tool wrote.
    nlohmann::json got = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(got.is_discarded()) << r.out;
    expect_same(got, nlohmann::json::parse(slurp(reference(std::string(name) + ".json"))), name);
  }
}

TEST(Savetool, EncodeReproducesTheReferenceBytes) {
  for (const char* name : {"fresh", "promo"}) {
    SCOPED_TRACE(name);
    std::string out = temp(std::string(name) + ".bin");
    // Without this, an earlier file of the same name could pass for the output of a run that wrote
    // nothing.
    std::remove(out.c_str());
    ToolRun r = savetool("encode '" + reference(std::string(name) + ".json") + "' '" + out + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string want = slurp(reference(std::string(name) + ".bin"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
    EXPECT_TRUE(slurp(out) == want) << "encoded file differs from the reference";
  }
}

TEST(Savetool, CheckOfATruncatedFileFailsWithTheOffset) {
  std::string whole = slurp(reference("fresh.bin"));
  std::string cut = temp("truncated.bin");
  // Keeps bytes 0 to 3999 of the 4574; the offset expected below is that of the last byte kept.
  std::ofstream(cut, std::ios::binary) << whole.substr(0, 4000);
  ToolRun r = savetool("check '" + cut + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("file ends inside"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(at byte 3999)"), std::string::npos) << r.err;

  // The control: the uncut file passes, so the exit code 1 above is due to the cut.
  ToolRun ok = savetool("check '" + reference("fresh.bin") + "'");
  EXPECT_EQ(ok.code, 0) << ok.err;
}

TEST(Savetool, BadArgumentsExitNonZeroWithAMessage) {
  const char* const kCases[] = {
      "",
      "frobnicate x",
      "dump",
      "encode only-one-arg",
      "bench FILE",
      "dump /nonexistent/file.bin",
      "bench '" MARROWIND_TEST_DATA "/nrbf/fresh.bin' zero",
      "bench '" MARROWIND_TEST_DATA "/nrbf/fresh.bin' -5",
  };
  for (const char* args : kCases) {
    SCOPED_TRACE(args);
    ToolRun r = savetool(args);
    // The exact code is left open, but it must be above zero, so the -1 of a run that did not exit
    // normally fails too.
    EXPECT_GT(r.code, 0);
    EXPECT_FALSE(r.err.empty());
  }
}

// encode_us and decode_us of one bench line.
std::pair<double, double> bench_figures(const std::string& out) {
  // sscanf leaves a figure untouched when the text does not match, so -1 remains and the checks
  // for values above zero fail.
  double enc = -1, dec = -1;
  std::sscanf(out.c_str(), "encode_us=%lf decode_us=%lf", &enc, &dec);
  return {enc, dec};
}

TEST(Savetool, BenchMeasuresWhatItTimes) {
  ToolRun small = savetool("bench '" + reference("fresh.bin") + "' 20");
  ASSERT_EQ(small.code, 0) << small.err;
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(small.out.rfind("encode_us=", 0), 0u) << small.out;
  EXPECT_NE(small.out.find(" bytes=4574\n"), std::string::npos) << small.out;
  // The same record with 200 times the vehicles: whatever the machine, timing it takes longer.
  nlohmann::json big = nlohmann::json::parse(slurp(reference("fresh.json")));
  nlohmann::json cars = nlohmann::json::array();
  // The copies go into a separate array, since growing the list being walked would invalidate its
  // iterators. Three vehicles become 600.
  for (int i = 0; i < 200; ++i)
    for (auto& c : big["CarsList"]) cars.push_back(c);
  big["CarsList"] = cars;
  std::string json_path = temp("big.json"), bin = temp("big.bin");
  std::ofstream(json_path) << big.dump();
  ASSERT_EQ(savetool("encode '" + json_path + "' '" + bin + "'").code, 0);
  ToolRun large = savetool("bench '" + bin + "' 20");
  ASSERT_EQ(large.code, 0) << large.err;
  auto [se, sd] = bench_figures(small.out);
  auto [le, ld] = bench_figures(large.out);
  EXPECT_GT(se, 0) << small.out;
  EXPECT_GT(sd, 0) << small.out;
  // The factor asked for is 10, far below the 200 of the vehicle list, which leaves room for
  // timing noise and for work that does not grow with the list.
  EXPECT_GT(le, 10 * se) << small.out << large.out;
  EXPECT_GT(ld, 10 * sd) << small.out << large.out;
}

TEST(Savetool, InputsThatAreNotSmallFilesAreRefusedBeforeTheyAreRead) {
  std::string huge = temp("huge.bin");
  { std::ofstream(huge) << "x"; }
  // 3 x 2^30 is 3221225472, the figure the refusal must print. It is above 2^31 - 1, so a size
  // kept in a signed 32-bit number would show up as wrong.
  std::filesystem::resize_file(huge, 3ull << 30);  // sparse
  // /dev/zero has no end: a tool that read first and judged the size afterwards would never get to
  // its message.
  const std::pair<std::string, std::string> cases[] = {
      {"dump /dev/zero", "not a file"},
      {"check /tmp", "is a directory"},
      {"encode /dev/zero '" + temp("out.bin") + "'", "not a file"},
      {"check '" + huge + "'", "is 3221225472 bytes"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args);
    ToolRun r = savetool(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
  std::remove(huge.c_str());
}

TEST(Savetool, EncodeThatCannotFinishLeavesTheOldFileWhole) {
  std::string out = temp("kept.bin");
  std::string good = slurp(reference("promo.bin"));
  // The old file holds a different record from the one being encoded, so equality at the end means
  // it was not replaced.
  std::ofstream(out, std::ios::binary) << good;
  // A file-size limit of two blocks (1 or 2 KB, by the shell's block size) below the 4.5 KB
  // record: as a full disk would, the write fails; the tool says so and the old file stays.
  std::string cmd = "ulimit -f 2; '" SAVETOOL_PATH "' encode '" + reference("fresh.json") + "' '" + out + "'";
  // The limit is set in a shell of its own, so it binds the tool and not this test process. The
  // error redirection stands outside the double quotes and belongs to the calling shell.
  int status = std::system(("sh -c \"" + cmd + "\" 2>'" + temp("err") + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  // A write past the limit also raises SIGXFSZ, which ends a process by default. Exit code 1
  // therefore needs the tool to survive the signal and report the failed write.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(slurp(temp("err")).find("File too large"), std::string::npos) << slurp(temp("err"));
  EXPECT_TRUE(slurp(out) == good) << "the old file was damaged";
}

}  // namespace
