#pragma once
// The real game binary as a player meets it: a fresh data directory per test (a first launch),
// a copy of the designer data to edit, a timed input script played headless, and the save read
// back with savetool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace app_test {

namespace fs = std::filesystem;

struct GameRun {
  int code = -1;
  std::string out;  // what the game printed and logged
  bool has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("app-game-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A copy of the game's designer data whose test network fills no advert: an interstitial
  // (the pause panel and the results screen ask for one) would take the script's taps. With
  // `cash`, a first record starts with that much.
  std::string designer_data(int cash = -1) {
    const fs::path data = dir / "designer";
    fs::copy(fs::path(MARROWIND_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    edit(data / "settings.json", "\"fill\": true", "\"fill\": false", false);
    if (cash >= 0) edit(data / "player.json", "\"PlayerCash\": [0-9]+", "\"PlayerCash\": " + std::to_string(cash), true);
    return data.string();
  }

  // Designer data from designer_data() whose test network fills rewarded videos again (no
  // screen shows one unless a player asks for it).
  void fill_rewarded_videos(const std::string& data) {
    edit(fs::path(data) / "settings.json", "(\"rewarded\": \\{ \"loadSeconds\": [0-9.]+, \"fill\": )false", "$1true", true);
  }

  // The game headless on `data` (designer data) with `args`, playing `script`.
  GameRun play(const std::string& data, const std::string& args, const std::string& script) {
    const fs::path steps = dir / "steps.txt", out = dir / "out.txt";
    std::ofstream(steps) << script;
    const std::string cmd = std::string("env SDL_AUDIODRIVER=dummy '") + MARROWIND_BINARY + "' --headless --seed 7 --data '" +
                            data + "' --data-dir '" + saves().string() + "' " + args + " --script '" + steps.string() +
                            "' >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }

  // The player record as `savetool dump` reads it from the save file.
  nlohmann::json save() {
    const fs::path out = dir / "dump.json";
    const std::string cmd = std::string("'") + SAVETOOL_BINARY + "' dump '" + (saves() / "GameState.Gd").string() + "' >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    auto j = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j.is_discarded() ? nlohmann::json::object() : j;
  }

  fs::path saves() const { return dir / "saves"; }
  fs::path dir;

 private:
  static void edit(const fs::path& file, const std::string& pattern, const std::string& with, bool first_only) {
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    EXPECT_TRUE(std::regex_search(text, std::regex(pattern))) << file << " has no " << pattern;
    const auto flags = first_only ? std::regex_constants::format_first_only : std::regex_constants::format_default;
    std::ofstream(file) << std::regex_replace(text, std::regex(pattern), with, flags);
  }
};

}  // namespace app_test
