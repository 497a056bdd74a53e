// Runs the game binary on the test track: a screenshot in a real window under Xvfb (skipped
// where Xvfb is missing), checked for the sky, road, car and HUD; and scripts under --headless.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "stb_impl.h"

namespace {

struct RunResult {
  int rc;
  std::string out;
};

RunResult run(const std::string& cmd) {
  std::string full = cmd + " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(full.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int st = pclose(p);
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A folder of the test's own, removed when the test ends.
struct TempDir {
  std::string path;
  TempDir() : path((std::filesystem::temp_directory_path() / ("mw-window-" + std::to_string(::getpid()))).string()) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

std::string game(const std::string& dir) {
  // The suppressions matter only in a sanitizer build, where the system's own leaks would fail the run.
  return std::string("env SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=suppressions=") +
         MARROWIND_SOURCE_DIR "/tests/desktop/lsan.supp:print_suppressions=0 " + MARROWIND_BINARY + " --scene TestTrack --data-dir " + dir + "/data";
}

// xvfb-run on a display of its own, with an auth file in the test's folder: left to itself it
// makes a temporary folder for one, and now and then fails to remove it (exit 5) while other X
// servers start and stop beside it.
std::string xvfb(const std::string& dir, const std::string& screen) {
  return "xvfb-run -a -f " + dir + "/Xauthority -s '-screen 0 " + screen + "' ";
}

std::string write_script(const std::string& dir, const std::string& text) {
  std::string path = dir + "/s.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

struct Pixel {
  int r, g, b;
};

TEST(WindowTest, ScreenshotShowsSkyRoadCarAndHud) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string png = dir + "/track.png";
  RunResult r = run(xvfb(dir, "1280x720x24") + game(dir) + " --quality 1 --frames 20 --screenshot " + png);
  ASSERT_EQ(r.rc, 0) << r.out;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << "no readable PNG: " << r.out;
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](double fx, double fy) {
    auto i = (static_cast<std::size_t>(fy * (h - 1)) * static_cast<std::size_t>(w) + static_cast<std::size_t>(fx * (w - 1))) * 3;
    return Pixel{px[i], px[i + 1], px[i + 2]};
  };
  // Sky above the horizon: light and bluish.
  Pixel sky = at(0.3, 0.15);
  EXPECT_GT(sky.b, 150);
  EXPECT_GE(sky.b, sky.r);
  // Asphalt between the car and the camera's lower-left: dark and grey.
  Pixel road = at(0.36, 0.82);
  EXPECT_LT(road.r, 110);
  EXPECT_LT(std::abs(road.r - road.b), 30);
  // The car in its red paint, low in the middle of the view.
  Pixel car = at(0.5, 0.85);
  EXPECT_GT(car.r, 120);
  EXPECT_GT(car.r, car.g * 2);
  // The speed panel top-left: a dark panel with light text on it.
  int dark = 0, light = 0;
  for (double x = 0.02; x < 0.18; x += 0.004)
    for (double y = 0.04; y < 0.11; y += 0.005) {
      Pixel p = at(x, y);
      if (p.r + p.g + p.b < 420) ++dark;  // the sky behind sums to ~580
      if (p.r + p.g + p.b > 660) ++light;
    }
  EXPECT_GT(dark, 100) << "no HUD panel";
  EXPECT_GT(light, 10) << "no text on the HUD panel";
  stbi_image_free(px);
}

TEST(WindowTest, SizeSetsTheScreenshotAndAnUnwritableOneFailsTheRun) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir tmp;
  const std::string& dir = tmp.path;
  const std::string x = xvfb(dir, "640x360x24"), opts = " --quality 0 --size 320x180 --frames 2 --screenshot ";
  RunResult good = run(x + game(dir) + opts + dir + "/small.png");
  ASSERT_EQ(good.rc, 0) << good.out;
  int w = 0, h = 0, n = 0;
  ASSERT_EQ(stbi_info((dir + "/small.png").c_str(), &w, &h, &n), 1) << good.out;
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  const std::string bad = dir + "/no/such/dir/shot.png";
  RunResult r = run(x + game(dir) + opts + bad);
  EXPECT_EQ(r.rc, 1) << r.out;  // 2 would be a refused option, not a failed write
  EXPECT_NE(r.out.find("screenshot " + bad + ": "), std::string::npos) << r.out;
}

// In a window the mixer feeds the sound card's queue (SDL's dummy device here), and a
// recording holds what went to it: the car's engine from the start.
TEST(WindowTest, RecordAudioHoldsWhatWentToTheSoundCard) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir tmp;
  const std::string& dir = tmp.path;
  const std::string wav = dir + "/run.wav";
  RunResult r = run(xvfb(dir, "640x360x24") + game(dir) + " --quality 0 --size 320x180 --frames 90 --record-audio " + wav);
  ASSERT_EQ(r.rc, 0) << r.out;
  auto bytes = mw::files::read(wav);
  ASSERT_TRUE(bytes.ok()) << r.out;
  ASSERT_GT(bytes->size(), 44u + 2 * 2205) << "at least the queue's 50 ms";
  double sum = 0;
  const std::size_t n = (bytes->size() - 44) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>((*bytes)[44 + 2 * i] | (*bytes)[45 + 2 * i] << 8);
    sum += static_cast<double>(v) * v;
  }
  EXPECT_GT(std::sqrt(sum / static_cast<double>(n)) / 32768, 0.01) << "the engine";
}

TEST(WindowTest, HeadlessScriptDrivesTheCarThroughTheGate) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string s = write_script(dir, "print label GateLabel\nkey down Up\nwait 9s\nprint label GateLabel\nprint shown Gas\n");
  RunResult r = run(game(dir) + " --headless --script " + s);
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.out.find("label GateLabel: Drive through the gate\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("label GateLabel: Gate passed\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("shown Gas: true\n"), std::string::npos) << r.out;
}

// A key, a touch on the gas pedal and a click on the engine button: the window and --headless
// feed them to the same frame, so the same script prints the same speeds in both.
TEST(WindowTest, KeyTouchAndClickReachTheGameTheSameWayInTheWindowAndHeadless) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string s = write_script(dir,
                               "key down Up\nwait 1s\nkey up Up\nprint label Speed\npress Gas\nwait 1s\nrelease Gas\n"
                               "print label Speed\ntap EngineStartButton\nkey down Up\nwait 1s\nprint label Speed\n");
  RunResult headless = run(game(dir) + " --headless --script " + s);
  RunResult window = run(xvfb(dir, "1280x720x24") + game(dir) + " --script " + s);
  ASSERT_EQ(headless.rc, 0) << headless.out;
  ASSERT_EQ(window.rc, 0) << window.out;
  auto speeds = [](const std::string& out) {
    std::vector<int> v;
    for (std::size_t at = out.find("label Speed: "); at != std::string::npos; at = out.find("label Speed: ", at + 1))
      v.push_back(std::atoi(out.c_str() + at + 13));
    return v;
  };
  std::vector<int> h = speeds(headless.out), w = speeds(window.out);
  ASSERT_EQ(h.size(), 3u) << headless.out;
  EXPECT_EQ(w, h) << window.out;
  EXPECT_GT(h[0], 5) << "the key drove";
  EXPECT_GT(h[1], h[0] + 5) << "the touched pedal drove";
  EXPECT_LE(h[2], h[1]) << "the clicked button stopped the engine, though Up is held";
}

TEST(WindowTest, ScriptNamingAMissingObjectFails) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string s = write_script(dir, "wait 2\ntap NoSuchButton\nprint label Speed\n");
  RunResult r = run(game(dir) + " --headless --script " + s);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.out.find(":2: no object named \"NoSuchButton\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("label Speed"), std::string::npos);
}

TEST(WindowTest, AScriptThatIsNotAReadableFileIsRefusedWithTheReason) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  const std::pair<const char*, const char*> cases[] = {{"/tmp", "is a directory"}, {"/dev/zero", "not a file"},
                                                        {"/no/such/script", "No such file"}};
  for (auto [path, says] : cases) {
    RunResult r = run(game(dir) + " --headless --script " + path);
    EXPECT_EQ(r.rc, 1) << path << ": " << r.out;
    EXPECT_NE(r.out.find(std::string("cannot read script ") + path + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(says), std::string::npos) << r.out;
  }
}

TEST(WindowTest, ASecondGameOnTheSameDataDirectorySaysSoAndExits) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::filesystem::create_directories(dir + "/data");
  // The lock the first game would hold.
  auto held = mw::files::DirectoryLock::acquire(dir + "/data");
  ASSERT_TRUE(held.ok()) << held.error();
  RunResult r = run(game(dir) + " --headless --frames 1");
  EXPECT_EQ(r.rc, 1) << r.out;
  EXPECT_NE(r.out.find("another copy of the game is using " + dir + "/data"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/GameState.Gd")) << "the second game touched the saves";
}

// A run logs its seed; --seed gives it back, so a run can be repeated draw for draw.
TEST(WindowTest, SeedIsFreshEachRunUnlessGiven) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  auto seed_of = [&](const std::string& extra) {
    RunResult r = run(game(dir) + " --headless --frames 1" + extra);
    EXPECT_EQ(r.rc, 0) << r.out;
    auto at = r.out.find("random seed ");
    if (at == std::string::npos) return std::string("none: ") + r.out;
    return r.out.substr(at + 12, r.out.find('\n', at) - at - 12);
  };
  EXPECT_EQ(seed_of(" --seed 42"), "42");
  EXPECT_NE(seed_of(""), seed_of(""));
}

// --data reads another folder of designer data; a bad scene file there stops the game before it
// touches the saves, naming the file, the object and the field.
TEST(WindowTest, ABadSceneFileUnderDataStopsStartUpNamingFileObjectAndField) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  const std::string mod = dir + "/mod";
  std::filesystem::copy(MARROWIND_SOURCE_DIR "/data", mod, std::filesystem::copy_options::recursive);
  RunResult good = run(game(dir) + " --headless --frames 2 --scene UIScene --data " + mod);
  EXPECT_EQ(good.rc, 0) << good.out;
  EXPECT_NE(good.out.find("loading UIScene"), std::string::npos) << good.out;
  std::filesystem::remove(dir + "/data/GameState.Gd");
  FILE* f = std::fopen((mod + "/scenes/UIScene.json").c_str(), "w");
  std::fputs(R"({"objects": [{"name": "Canvas", "components": {"Canvas": {"sort_order": "top"}}}]})", f);
  std::fclose(f);
  RunResult bad = run(game(dir) + " --headless --frames 2 --data " + mod);
  EXPECT_EQ(bad.rc, 1) << bad.out;
  EXPECT_NE(bad.out.find(mod + "/scenes/UIScene.json: object \"Canvas\": Canvas.sort_order: expected a whole number, got \"top\""),
            std::string::npos)
      << bad.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/GameState.Gd")) << "nothing was seeded from a bad start";
  RunResult unknown = run(game(dir) + " --headless --frames 1 --scene Nowhere");
  EXPECT_EQ(unknown.rc, 1) << unknown.out;

  // The same check without starting the game, file by file.
  RunResult check = run(std::string(MARROWIND_BINARY) + " check-scene " + MARROWIND_SOURCE_DIR "/data/scenes/Alaska.json " + mod +
                        "/scenes/UIScene.json");
  EXPECT_EQ(check.rc, 1) << check.out;
  EXPECT_NE(check.out.find("/data/scenes/Alaska.json: ok, "), std::string::npos) << check.out;
  EXPECT_NE(check.out.find(mod + "/scenes/UIScene.json: object \"Canvas\": Canvas.sort_order: expected a whole number"),
            std::string::npos)
      << check.out;
}

TEST(WindowTest, BadOptionsAreRefused) {
  for (const char* opt : {"--quality 9", "--frames -1", "--size 10x10", "--script", "--seed -1", "--seed 1x", "--data", "--scene"}) {
    RunResult r = run(std::string(MARROWIND_BINARY) + " " + opt);
    EXPECT_EQ(r.rc, 2) << opt << ": " << r.out;
  }
}

// speed_kmh and z of each line vehicle-test printed, in order.
std::vector<std::pair<double, double>> drive_lines(const std::string& out) {
  std::vector<std::pair<double, double>> lines;
  std::size_t at = 0;
  while ((at = out.find("\"speed_kmh\":", at)) != std::string::npos) {
    double v = 0, z = 0;
    std::sscanf(out.c_str() + at, "\"speed_kmh\":%lf,\"x\":%*f,\"z\":%lf", &v, &z);
    lines.emplace_back(v, z);
    ++at;
  }
  return lines;
}

TEST(WindowTest, VehicleTestHoldsTheMaxSpeedAndPrintsKilometresPerHour) {
  RunResult r = run(std::string(MARROWIND_BINARY) +
                    " vehicle-test --vehicle 1 --throttle 1 --steer 0 --seconds 25 --max-speed 60");
  ASSERT_EQ(r.rc, 0) << r.out;
  auto lines = drive_lines(r.out);
  ASSERT_EQ(lines.size(), 250u);
  auto [speed, z] = lines.back();
  EXPECT_GT(speed, 59.0);  // the catalogue's own limit for this car is 175
  EXPECT_LT(speed, 60.5);
  // At a steady speed the distance of the last second, in metres, times 3.6 is the speed.
  double metres = z - lines[lines.size() - 11].second;
  EXPECT_NEAR(metres * 3.6, speed, 0.01 * speed);
}

TEST(WindowTest, VehicleTestRefusesBadArguments) {
  const std::string ok = " vehicle-test --vehicle 0 --throttle 1 --steer 0 --seconds 0.2";
  RunResult good = run(std::string(MARROWIND_BINARY) + ok);
  ASSERT_EQ(good.rc, 0) << good.out;
  EXPECT_NE(good.out.find("{\"t\":0.10,"), std::string::npos) << good.out;
  for (const char* extra : {" --max-speed 1e300", " --max-speed 0", " --throttle 2", " --vehicle 99", " --seconds nan",
                            " --brake-at -1", " --brake 0", " --torque 1e300", " --steer", " --colour red", " --data /no/such/dir",
                            " --surface 4", " --surface 0.5"}) {
    RunResult r = run(std::string(MARROWIND_BINARY) + ok + extra);
    EXPECT_NE(r.rc, 0) << extra << ": " << r.out;
    EXPECT_EQ(r.out.find("{\"t\""), std::string::npos) << extra << ": " << r.out;
  }
}

// The tuning bench prints km/h and takes the record's numbers: --max-speed is the speed held,
// more --brake units stop sooner, more --torque gets away faster.
TEST(WindowTest, VehicleTestHonoursSpeedBrakeAndTorque) {
  // The last line's value of a field (the JSON lines hold plain numbers).
  auto last = [](const std::string& out, const std::string& field) {
    auto at = out.rfind("\"" + field + "\":");
    return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + field.size() + 3);
  };
  auto drive = [&](const std::string& extra) {
    RunResult r = run(std::string(MARROWIND_BINARY) + " vehicle-test --vehicle 0 --throttle 1 --steer 0" + extra);
    EXPECT_EQ(r.rc, 0) << extra << ": " << r.out;
    return r.out;
  };
  double held = last(drive(" --seconds 20 --max-speed 50"), "speed_kmh");
  EXPECT_GT(held, 49.5);
  EXPECT_LE(held, 50.0);
  double stock = last(drive(" --seconds 14 --max-speed 100 --brake-at 10"), "z");
  double upgraded = last(drive(" --seconds 14 --max-speed 100 --brake-at 10 --brake 834"), "z");
  EXPECT_LT(upgraded, stock - 4) << "33 more brake units stop metres sooner";
  double base = last(drive(" --seconds 5"), "z");
  double strong = last(drive(" --seconds 5 --torque 445"), "z");
  EXPECT_GT(strong, base * 1.15) << "120 N·m more torque";
  // A held full lock at 50 km/h: a road car's grip on the road, a little over half on snow.
  double road = last(drive(" --seconds 15 --max-speed 50 --steer 1"), "lateral_g");
  double snow = last(drive(" --seconds 15 --max-speed 50 --steer 1 --surface 1"), "lateral_g");
  EXPECT_GT(road, 0.7);
  EXPECT_LT(road, 0.9);
  EXPECT_GT(snow, 0.35);
  EXPECT_LT(snow, 0.55);
}

}  // namespace
