// The real game binary on the files it meets at start: scene files whose included files are bad,
// checked alone and at start-up; pipes where the data directory's files belong; temporary files
// left by a kill; saves that the disk refuses.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_binary.h"

namespace {

using app_test::fs::path;

class StartFilesTest : public app_test::GameBinary {
 protected:
  // Runs the binary with `args` (under `wrapper`, a command that runs another); the exit status
  // (-1 when a signal ended it) and what it said.
  app_test::GameRun run(const std::string& args, const std::string& wrapper = "") {
    const path out = dir / "run.txt";
    const std::string cmd = "env SDL_AUDIODRIVER=dummy " + wrapper + " '" + MARROWIND_BINARY + "' " + args + " >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    app_test::GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }
  std::string headless(const std::string& data) {
    return "--headless --data '" + data + "' --data-dir '" + saves().string() + "'";
  }
};

TEST_F(StartFilesTest, AFaultInsideAnIncludedSceneFileNamesThatFileAndExitsOne) {
  const std::string data = designer_data();
  const path scenes = path(data) / "scenes";
  std::ofstream(scenes / "inc.json") << R"({"templates": {"Inc": {}}})";
  std::ofstream(scenes / "repro.json") << R"({"include":["inc.json"],"templates":{"Inc":{}},"objects":[]})";
  auto check = run("check-scene '" + (scenes / "repro.json").string() + "' '" + (scenes / "UIScene.json").string() + "'");
  EXPECT_EQ(check.code, 1) << check.out;
  EXPECT_NE(check.out.find((scenes / "inc.json").string() + ": templates: template \"Inc\" is defined twice (first in " +
                           (scenes / "repro.json").string() + ")"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find((scenes / "UIScene.json").string() + ": ok, "), std::string::npos) << check.out;

  // The menu scene's included garage templates, made bad: start-up stops before any save.
  std::ofstream(scenes / "garage.json") << R"({"templates": {"Inc": {}}, "objects": []})";
  auto start = run(headless(data) + " --frames 2");
  EXPECT_EQ(start.code, 1) << start.out;
  EXPECT_NE(start.out.find((scenes / "garage.json").string() +
                           ": unknown key \"objects\" (a templates file holds only \"templates\")"),
            std::string::npos)
      << start.out;
  EXPECT_FALSE(app_test::fs::exists(saves() / "GameState.Gd"));
}

// Nothing writes into a pipe at a save's place: start-up must neither wait on it nor read it as
// a save. The save is kept aside as unreadable and the game starts from a first record.
TEST_F(StartFilesTest, PipesInTheDataDirectoryNeitherHoldUpStartUpNorCountAsFiles) {
  app_test::fs::create_directories(saves());
  for (const char* name : {"GameState.Gd", "Promodata.Gd", "preferences.json", "marrowind.log"})
    ASSERT_EQ(::mkfifo((saves() / name).c_str(), 0600), 0) << name;
  // timeout: without it a start-up that waits would hang the suite instead of failing.
  auto r = run(headless(MARROWIND_SOURCE_DIR "/data") + " --frames 2", "timeout 60");
  ASSERT_EQ(r.code, 0) << "124: start-up waited on a pipe\n" << r.out;
  for (const char* save : {"GameState.Gd", "Promodata.Gd"}) {
    EXPECT_TRUE(app_test::fs::is_fifo(saves() / (std::string(save) + ".unreadable"))) << save;
    EXPECT_TRUE(app_test::fs::is_regular_file(saves() / save)) << save << ": a first record is saved";
  }
  EXPECT_NE(r.out.find("is a pipe, not a file"), std::string::npos) << r.out;
  EXPECT_TRUE(save().contains("PlayerCash")) << "a first record";
}

// A game killed mid-write leaves the temporary file of that write: whichever file it was for,
// start-up removes it once its writer is gone, and leaves a live writer's and other names alone.
TEST_F(StartFilesTest, TemporariesOfWritersThatAreGoneAreRemovedAtStart) {
  app_test::fs::create_directories(saves());
  const std::string dead = "2147483646";  // above any process id the system hands out
  const std::string live = std::to_string(::getpid());
  const std::vector<std::string> stale = {"last_run_report.json.saving-" + dead + "-0", "preferences.json.saving-" + dead + "-3",
                                          "GameState.Gd.saving-" + dead + "-12", ".write-check.saving-" + dead + "-1"};
  const std::vector<std::string> kept = {"Promodata.Gd.saving-" + live + "-0", "notes.saving-" + dead, "notes.saving-x-1",
                                         "notes.saving-" + dead + "-1b"};
  for (const auto& name : stale) std::ofstream(saves() / name) << "part";
  for (const auto& name : kept) std::ofstream(saves() / name) << "part";
  auto r = run(headless(MARROWIND_SOURCE_DIR "/data") + " --frames 2");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const auto& name : stale) EXPECT_FALSE(app_test::fs::exists(saves() / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(app_test::fs::exists(saves() / name)) << name;
}

// The file-size limit (ulimit -f) below the size of a save, as a full disk would refuse it: the
// game goes on, says at once that progress is not being kept and why, and stops saying it once
// a save succeeds again.
TEST_F(StartFilesTest, SavesThatCannotBeWrittenAreOnScreenAndTheGameGoesOn) {
  const path script = dir / "notice.txt";
  std::ofstream(script) << "wait 5\nprint notice\n";
  const std::string args = headless(MARROWIND_SOURCE_DIR "/data") + " --script '" + script.string() + "'";
  // 2048 bytes: room for the small files, none for the player's record.
  auto limited = run(args, "bash -c 'ulimit -f 2 && exec \"$0\" \"$@\"'");
  EXPECT_EQ(limited.code, 0) << limited.out;
  EXPECT_TRUE(limited.has("notice: Progress is not being kept: the save file cannot be written (File too large)"))
      << limited.out;
  auto free = run(args);
  EXPECT_EQ(free.code, 0) << free.out;
  EXPECT_TRUE(free.has("notice: ")) << free.out;
  EXPECT_TRUE(save().contains("PlayerCash"));
}

}  // namespace
