// The real game binary on the files it meets at start: scene files whose included files are bad,
// checked alone and at start-up.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_binary.h"

namespace {

using app_test::fs::path;

class StartFilesTest : public app_test::GameBinary {
 protected:
  // Runs the binary with `args`; the exit status (-1 when a signal ended it) and what it said.
  app_test::GameRun run(const std::string& args) {
    const path out = dir / "run.txt";
    const std::string cmd = std::string("env SDL_AUDIODRIVER=dummy '") + MARROWIND_BINARY + "' " + args + " >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    app_test::GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }
  std::string headless(const std::string& data) {
    return "--headless --frames 2 --data '" + data + "' --data-dir '" + saves().string() + "'";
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
  auto start = run(headless(data));
  EXPECT_EQ(start.code, 1) << start.out;
  EXPECT_NE(start.out.find((scenes / "garage.json").string() +
                           ": unknown key \"objects\" (a templates file holds only \"templates\")"),
            std::string::npos)
      << start.out;
  EXPECT_FALSE(app_test::fs::exists(saves() / "GameState.Gd"));
}

}  // namespace
