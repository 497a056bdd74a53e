// PNG writing, frame statistics, the mixer and the reference layout.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/audio_out.h"
#include "desktop/frame_stats.h"
#include "desktop/layout.h"
#include "desktop/png.h"
#include "stb_impl.h"

namespace mw {
namespace {

TEST(Png, DecodesBackToTheSamePixels) {
  const int w = 300, h = 100;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
  auto file = png::encode_rgb(w, h, rgb);
  int dw = 0, dh = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &dw, &dh, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_EQ(dw, w);
  EXPECT_EQ(dh, h);
  EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), px));
  stbi_image_free(px);
}

TEST(FrameStats, PercentilesAndRate) {
  FrameStats st;
  for (int i = 1; i <= 100; ++i) st.add(i / 1000.0);  // 1..100 ms
  EXPECT_DOUBLE_EQ(st.percentile_ms(50), 50);
  EXPECT_DOUBLE_EQ(st.percentile_ms(99), 99);
  EXPECT_NEAR(st.fps(), 100 / 5.05, 1e-9);
  EXPECT_EQ(st.report().rfind("frames=100 fps=19.8 frame_ms_p50=50.00 frame_ms_p99=99.00", 0), 0u);
  EXPECT_EQ(FrameStats{}.report(), "frames=0 fps=0.0 frame_ms_p50=0.00 frame_ms_p99=0.00");
}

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

TEST(Layout, ScalesTheReferenceFrameByTheRelativelyShorterSide) {
  struct Case {
    float w, h, scale;
  } cases[] = {{1920, 1080, 1}, {1280, 720, 2.0f / 3}, {1000, 1000, 1000.0f / 1920}, {3840, 1080, 1}, {800, 600, 800.0f / 1920}};
  for (auto c : cases) {
    Layout l = Layout::fit(c.w, c.h);
    EXPECT_NEAR(l.scale, c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_EQ(l.to_window({0, 0}), (Vec2{0, 0})) << "the frame starts at the window's corner";
    Vec2 back = l.to_reference(l.to_window({1700, 900}));
    EXPECT_NEAR(back.x, 1700, 1e-2);
    EXPECT_NEAR(back.y, 900, 1e-2);
  }
}

}  // namespace
}  // namespace mw
