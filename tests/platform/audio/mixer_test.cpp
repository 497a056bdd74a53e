#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/world.h"

namespace mw {
namespace {

ClipRef constant_clip(float value, int samples, const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sample_rate = 100;
  c->samples.assign(static_cast<std::size_t>(samples), value);
  return c;
}

TEST(Mixer, OneShotAddsOverALoopAndEndsOnItsOwn) {
  std::vector<MixVoice> voices{{nullptr, 0, constant_clip(0.25f, 10, "loop"), 0, 1, 1, true},
                               {nullptr, 0, constant_clip(0.5f, 5, "shot"), 0, 1, 1, false}};
  std::vector<float> out(8, 0);
  mix_voices(voices, out.data(), 8, 100, 1.0f);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_FLOAT_EQ(out[7], 0.25f);  // the one-shot has ended, the loop goes on
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip->name, "loop");
}

TEST(Mixer, GlobalVolumeScalesAndOutputIsClipped) {
  std::vector<MixVoice> voices{{nullptr, 0, constant_clip(0.8f, 10, "a"), 0, 1, 1, true},
                               {nullptr, 0, constant_clip(0.8f, 10, "b"), 0, 1, 1, true}};
  std::vector<float> out(4, 0);
  mix_voices(voices, out.data(), 4, 100, 0.25f);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  std::fill(out.begin(), out.end(), 0.0f);
  mix_voices(voices, out.data(), 4, 100, 1.0f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

// A generator that counts its samples: a ramp the test can follow across blocks.
struct Ramp : SoundGenerator {
  int n = 0;
  void render(float* out, int frames, int) override {
    for (int i = 0; i < frames; ++i) out[i] += 0.001f * static_cast<float>(n++ % 500);
  }
};

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1))) / 32768.0;
}

// What a frame-clock recording hears: a generator on a source, at the source's volume, the
// global volume and the master volume, sample after sample across frames; muted, stopped or at
// volume 0 it is silent, and a generator that is new or muted fades in over a block rather than
// clicking.
TEST(Mixer, RecordsGeneratorsAtTheFrameClockAndTheVolumesApply) {
  World world;
  HeadlessRunner run(world, 1.0f / 60);
  auto& src = world.create_object("hum").add_component<AudioSource>();
  auto ramp = std::make_shared<Ramp>();
  src.generator = ramp;
  src.volume = 0.5f;
  src.play();
  EXPECT_TRUE(src.is_playing());
  AudioSystem& a = audio(world);
  a.start_recording();
  for (int i = 0; i < 60; ++i) a.mixer().mix_for(a, 1.0 / 60, 44100);
  ASSERT_EQ(a.recorded().size(), 44100u) << "a second of frames is a second of samples";
  EXPECT_EQ(ramp->n, 44100);
  // After the fade-in, the ramp at half volume, continuous across block edges.
  for (std::size_t i : {2000u, 2205u, 30000u}) EXPECT_NEAR(a.recorded()[i] / 32767.0, 0.5 * 0.001 * static_cast<double>(i % 500), 2e-4) << i;
  EXPECT_LT(std::abs(a.recorded()[0]), 10) << "no click at the start";

  auto second = [&] {
    a.start_recording();
    for (int i = 0; i < 60; ++i) a.mixer().mix_for(a, 1.0 / 60, 44100);
    return rms(a.recorded(), 2000, 44100);
  };
  const double loud = second();
  EXPECT_GT(loud, 0.05);
  a.set_global_volume(0.5f);
  EXPECT_NEAR(second(), loud / 2, loud * 0.02);
  a.set_global_volume(0);
  EXPECT_EQ(second(), 0.0) << "the sound setting off silences generators too";
  a.set_global_volume(1);
  // The player's volume scales everything, and the sound setting off still mutes it all.
  a.mixer().set_master_volume(0.25f);
  EXPECT_NEAR(second(), loud / 4, loud * 0.02);
  a.set_global_volume(0);
  EXPECT_EQ(second(), 0.0);
  a.set_global_volume(1);
  a.mixer().set_master_volume(7);
  EXPECT_EQ(a.mixer().master_volume(), 1.0f) << "kept within 0..1";
  EXPECT_NEAR(second(), loud, loud * 0.02);
  src.mute = true;
  EXPECT_EQ(second(), 0.0);
  src.mute = false;
  src.stop();
  EXPECT_EQ(second(), 0.0);
}

// A clip mixed a frame at a time equals the clip: the mixer keeps its own positions when the
// model's clock is a frame behind or ahead, and takes the model's after a restart.
TEST(Mixer, ClipsPlaySampleBySampleWhateverTheFrames) {
  World world;
  HeadlessRunner run(world, 1.0f / 60);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "count";
  clip->sample_rate = 44100;
  clip->samples.resize(44100);
  for (std::size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<float>(i % 1000) / 2000.0f;
  auto& src = world.create_object("radio").add_component<AudioSource>();
  src.clip = clip;
  src.play();
  AudioSystem& a = audio(world);
  a.start_recording();
  for (int i = 0; i < 30; ++i) {
    run.frames(1);
    a.mixer().mix_for(a, 1.0 / 60, 44100);
  }
  ASSERT_EQ(a.recorded().size(), 22050u);
  // Each sample a two-thousandth above the last, but where the count starts again: no sample
  // skipped or repeated at a block's edge.
  int wraps = 0;
  for (std::size_t i = 1; i < a.recorded().size(); ++i) {
    const int d = a.recorded()[i] - a.recorded()[i - 1];
    if (d < -16000) ++wraps;
    else ASSERT_NEAR(d, 16.4, 1.5) << "sample " << i;
  }
  EXPECT_EQ(wraps, 22);
  src.play();  // restarted: back to the clip's start
  a.start_recording();
  a.mixer().mix(a, 100, 44100);
  EXPECT_LT(a.recorded()[0], 100);
}

// Loud sums are rounded off: below the knee untouched, above it squeezed towards 1, in order.
TEST(Mixer, LoudSumsAreRoundedOffNotClipped) {
  World world;
  auto& src = world.create_object("loud").add_component<AudioSource>();
  AudioSystem& a = audio(world);
  float last = -1;
  for (float level : {0.5f, 0.79f, 0.9f, 1.2f, 2.0f, 4.0f}) {
    auto c = std::make_shared<AudioClip>();
    c->name = "level";
    c->samples.assign(100, level);
    src.stop();
    src.play_one_shot(c);
    const float out = a.mixer().mix(a, 10, 44100)[5];
    if (level < Mixer::kKnee) {
      EXPECT_FLOAT_EQ(out, level);
    }
    EXPECT_LE(out, 1.0f) << level;
    if (level <= 2) {
      EXPECT_GT(out, last) << level;
    }
    last = out;
  }
}

TEST(Mixer, RecordingStopsAtItsLengthAndWavRoundTrips) {
  World world;
  AudioSystem& a = audio(world);
  a.start_recording(0.01);
  std::vector<float> ones(300, 2.0f), halves(300, -0.5f);
  a.record(ones.data(), 300, 22050);
  a.record(halves.data(), 300, 22050);
  ASSERT_EQ(a.recorded().size(), 220u);
  EXPECT_EQ(a.recorded().front(), 32767) << "clipped";
  auto back = wav::decode(wav::encode(a.recorded(), a.recorded_rate()));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->rate, 22050);
  EXPECT_EQ(back->samples, a.recorded());
  files::Bytes junk(50, 0);
  EXPECT_FALSE(wav::decode(junk));
}

}  // namespace
}  // namespace mw
