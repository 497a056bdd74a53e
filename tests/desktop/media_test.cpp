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
  // 300 x 100 pixels of 3 bytes make 90,000 bytes, more than the 65,535 one stored deflate block
  // can hold.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
  auto file = png::encode_rgb(w, h, rgb);
  int dw = 0, dh = 0, n = 0;
  // The last argument asks for three channels, so px lines up byte for byte with rgb; n receives
  // the file's own channel count.
  unsigned char* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &dw, &dh, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_EQ(dw, w);
  EXPECT_EQ(dh, h);
  EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), px));
  stbi_image_free(px);
}

TEST(FrameStats, PercentilesAndRate) {
  FrameStats st;
  // With one sample at each whole millisecond, the p-th percentile is simply p ms: 50, not an
  // interpolated 50.5.
  for (int i = 1; i <= 100; ++i) st.add(i / 1000.0);  // 1..100 ms
  EXPECT_DOUBLE_EQ(st.percentile_ms(50), 50);
  EXPECT_DOUBLE_EQ(st.percentile_ms(99), 99);
  // The rate is frames over total time: 1 + 2 + ... + 100 ms is 5.05 s, giving 19.8.
  EXPECT_NEAR(st.fps(), 100 / 5.05, 1e-9);
  // rfind from position 0 matches at the start only, so more fields may follow these.
  EXPECT_EQ(st.report().rfind("frames=100 fps=19.8 frame_ms_p50=50.00 frame_ms_p99=99.00", 0), 0u);
  EXPECT_EQ(FrameStats{}.report(), "frames=0 fps=0.0 frame_ms_p50=0.00 frame_ms_p99=0.00");
}

// The sound card's queue is topped up to two frames ahead, never under 50 ms nor over 250 ms.
TEST(AudioOut, QueueIsToppedUpToItsLead) {
  struct Case {
    double frame, lead;
    // At 1/60 s two frames are 33 ms, raised to 50 ms: 0.05 * 44100 = 2205 samples, less the 2000
    // queued leaves 205. An overfull queue asks for 0, and a negative count is taken as empty.
    int queued, want;
  } cases[] = {{1.0 / 60, 0.05, 0, 2205}, {1.0 / 60, 0.05, 2000, 205}, {1.0 / 60, 0.05, 5000, 0},
               {0.1, 0.2, 4410, 4410},   {1.0, 0.25, 0, 11025},      {0.0, 0.05, -3, 2205}};
  for (auto c : cases) {
    EXPECT_DOUBLE_EQ(queue_lead(c.frame), c.lead) << c.frame;
    EXPECT_EQ(samples_to_queue(c.queued, queue_lead(c.frame), 44100), c.want) << c.frame << " " << c.queued;
  }
}

TEST(Layout, ScalesTheReferenceFrameByTheRelativelyShorterSide) {
  struct Case {
    // The scale is the smaller of w / 1920 and h / 1080: 3840x1080 gives min(2, 1) = 1.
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
