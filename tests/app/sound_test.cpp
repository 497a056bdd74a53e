// What the real game sounds like, read from its --record-audio file: level 1 headless has the
// engine from its first second and its note rises with the pedal, the blinker relay ticks
// while a blinker is on, the sound setting off leaves the recording silent, and the volume
// scales it.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/game_binary.h"

namespace {

struct Wav {
  int rate = 0;
  std::vector<float> s;
  // Seconds a..b as a sample range.
  std::size_t at(double t) const { return std::min(s.size(), static_cast<std::size_t>(t * rate)); }
};

Wav read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Wav w;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(36, 4, "data") != 0) return w;
  auto u = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  w.rate = static_cast<int>(u(24) | u(25) << 8 | u(26) << 16 | u(27) << 24);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2)
    w.s.push_back(static_cast<float>(static_cast<std::int16_t>(u(i) | u(i + 1) << 8)) / 32768.0f);
  return w;
}

double rms(const Wav& w, double from, double to) {
  double sum = 0;
  const std::size_t a = w.at(from), b = w.at(to);
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(w.s[i]) * w.s[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

// The spectrum's centre of mass between 20 Hz and 2 kHz (a discrete Fourier transform in
// 20 Hz bins): rises as the engine revs and works harder.
double centroid(const Wav& w, double from, double to) {
  const std::size_t a = w.at(from), b = w.at(to);
  double num = 0, den = 0;
  for (double hz = 20; hz <= 2000; hz += 20) {
    double re = 0, im = 0;
    for (std::size_t i = a; i < b; ++i) {
      const double ph = 2 * M_PI * hz * static_cast<double>(i) / w.rate;
      re += w.s[i] * std::cos(ph);
      im += w.s[i] * std::sin(ph);
    }
    const double m = std::hypot(re, im);
    num += hz * m;
    den += m;
  }
  return den > 0 ? num / den : 0;
}

// Clicks: 5 ms windows whose change from sample to sample (the high end) is above
// `threshold`; a click lasting two windows counts once.
int clicks(const Wav& w, double from, double to, double threshold) {
  const std::size_t win = static_cast<std::size_t>(w.rate / 200);
  int n = 0;
  bool in_click = false;
  for (std::size_t a = w.at(from); a + win <= w.at(to); a += win) {
    double e = 0;
    for (std::size_t i = a + 1; i < a + win; ++i) e += std::pow(w.s[i] - w.s[i - 1], 2);
    const bool loud = std::sqrt(e / static_cast<double>(win)) > threshold;
    if (loud && !in_click) ++n;
    in_click = loud;
  }
  return n;
}

// The root mean square of the change from sample to sample: how much high end there is.
double edge(const Wav& w, double from, double to) {
  double sum = 0;
  const std::size_t a = w.at(from), b = w.at(to);
  for (std::size_t i = a + 1; i < b; ++i) sum += std::pow(w.s[i] - w.s[i - 1], 2);
  return b > a + 1 ? std::sqrt(sum / static_cast<double>(b - a - 1)) : 0;
}

class SoundBinaryTest : public app_test::GameBinary {
 protected:
  Wav record(const std::string& script, const std::string& where = "--level 1") {
    if (data.empty()) data = designer_data();
    const std::string file = (dir / "run.wav").string();
    const auto r = play(data, where + " --record-audio '" + file + "'", script);
    EXPECT_EQ(r.code, 0) << r.out;
    return read_wav(file);
  }
  std::string data;
};

TEST_F(SoundBinaryTest, LevelOneHasTheEngineFromTheStartTheRelayWithTheBlinkerAndSilenceWithSoundOff) {
  // Idle two seconds, the pedal down for three, let go, then the left blinker for three.
  const Wav w = record(
      "wait 2s\n"
      "key down W\nwait 3s\nkey up W\nwait 1s\n"
      "key tap Q\nwait 3s\nkey tap Q\nwait 0.5s\n");
  ASSERT_EQ(w.rate, 44100);
  ASSERT_GE(w.s.size(), static_cast<std::size_t>(9.4 * w.rate)) << "the whole run is in the file";
  const double first = rms(w, 0, 1), idle = rms(w, 1, 2);
  EXPECT_GT(first, 0.01) << "the engine from the first second";
  const double c_idle = centroid(w, 1.5, 2.0), c_pedal = centroid(w, 4.4, 4.9);
  EXPECT_GT(c_pedal, c_idle * 1.3) << "the note rises with the pedal";
  EXPECT_GT(rms(w, 4.4, 4.9), idle) << "and the engine works louder";
  // The relay: the lamp lights and goes out every 0.4 s while the blinker is on, nothing
  // like it in the same length of driving before.
  const double quiet = edge(w, 5.2, 6.0);
  const int before = clicks(w, 5.2, 6.0, 4 * quiet), during = clicks(w, 6.3, 8.8, 4 * quiet);
  EXPECT_LE(before, 1);
  EXPECT_GE(during, 5) << "a tick or a tock every 0.4 s: some 6 in 2.5 s";
  EXPECT_LE(during, 8);
  std::printf("[ figures  ] rms first second %.4f, idle %.4f, pedal %.4f; centroid idle %.0f Hz, pedal %.0f Hz; clicks %d before, %d with the blinker\n",
              first, idle, rms(w, 4.4, 4.9), c_idle, c_pedal, before, during);

  // The sound setting off in the record: the same run, nothing in the file.
  nlohmann::json rec = save();
  ASSERT_TRUE(rec.contains("isSoundOn"));
  rec["isSoundOn"] = false;
  const app_test::fs::path edited = dir / "edited.json";
  std::ofstream(edited) << rec.dump();
  const std::string cmd = std::string("'") + SAVETOOL_BINARY + "' encode '" + edited.string() + "' '" +
                          (saves() / "GameState.Gd").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Also in a scene opened straight from the command line, with no menu to apply it.
  for (const char* where : {"--level 1", "--scene TestTrack"}) {
    const Wav off = record("key down W\nwait 2s\nkey up W\nkey tap Q\nwait 1s\n", where);
    ASSERT_GE(off.s.size(), static_cast<std::size_t>(2.9 * off.rate)) << where;
    float peak = 0;
    for (float s : off.s) peak = std::max(peak, std::abs(s));
    EXPECT_EQ(peak, 0.0f) << where << ": the sound setting off is silence";
  }
}

// The settings' volume, dragged in the menus, scales what the next launch records, and the
// sound setting is still on.
TEST_F(SoundBinaryTest, TheVolumeSliderScalesTheRecording) {
  data = designer_data();
  // The volume the slider shows once dragged by dx from its middle (the first launch takes
  // its welcome reward first).
  bool first = true;
  auto drag = [&](int dx) {
    const std::string welcome = std::exchange(first, false) ? "tap CONGRATS_POPUP/giveReward\nwait 2\n" : "";
    const auto r = play(data, "",
                        "wait 3\n" + welcome + "tap OnClick_Settings\nwait 2\n"
                        "drag soundVolume " + std::to_string(dx) + " 0\nwait 15\nprint label soundVolumeValue\n");
    EXPECT_EQ(r.code, 0) << r.out;
    const auto at = r.out.find("label soundVolumeValue: ");
    return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + 24));
  };
  const std::string drive = "wait 2s\n";
  ASSERT_EQ(drag(300), 100) << "dragged to the right end";
  const Wav full = record(drive);
  const int percent = drag(-60);
  ASSERT_GT(percent, 5);
  ASSERT_LT(percent, 60) << "dragged left of the middle";
  const Wav quiet = record(drive);
  ASSERT_EQ(quiet.s.size(), full.s.size());
  const double ratio = rms(quiet, 0.5, 2) / rms(full, 0.5, 2);
  EXPECT_NEAR(ratio, percent / 100.0, 0.02) << percent << "%";
  std::printf("[ figures  ] volume %d%%: rms %.4f of %.4f at 100%%\n", percent, rms(quiet, 0.5, 2), rms(full, 0.5, 2));
}

// Every driving scene has the car's engine from its first second: the second career, free
// roam and the test track.
TEST_F(SoundBinaryTest, EveryDrivingSceneHasTheEngine) {
  for (const char* where : {"--level 1 --mode MOUNTAIN_LEVELS", "--level 1 --mode FREE", "--scene TestTrack"}) {
    const Wav w = record("wait 1.5s\n", where);
    ASSERT_GE(w.s.size(), static_cast<std::size_t>(1.4 * w.rate)) << where;
    EXPECT_GT(rms(w, 0, 1), 0.01) << where;
    EXPECT_GT(rms(w, 1, 1.4), 0.01) << where;
  }
}

// A recording that cannot be written fails the run and says why.
TEST_F(SoundBinaryTest, ARecordingThatCannotBeWrittenFailsTheRun) {
  const auto r = play(designer_data(), "--level 1 --record-audio '" + (dir / "no-such-dir" / "run.wav").string() + "'", "wait 5\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("marrowind: --record-audio "), std::string::npos) << r.out;
}

}  // namespace
