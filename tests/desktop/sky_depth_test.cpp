// The sky is drawn after the meshes, only where the depth test finds none: whatever stands in
// view, however far within the draw distance, must lie in front of the sky's depth as the
// depth buffer keeps it, or the sky paints over it (a far mountain's top, the crowns of far
// trees, lamp arms).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "desktop/gl_math.h"
#include "desktop/renderer.h"
#include "desktop/renderer_gl.h"
#include "platform/render/render.h"

namespace mw {
namespace {

// A clip-space depth (z over w) in the steps of a 24-bit depth buffer.
long depth_step(double ndc_z) { return std::lround((ndc_z * 0.5 + 0.5) * ((1 << 24) - 1)); }

TEST(SkyDepth, EverythingWithinTheDrawDistanceLiesInFrontOfTheSky) {
  const Camera cam;  // the near plane the game's cameras keep
  const long sky = depth_step(kSkyClipZ);
  for (int q = 0; q <= 5; ++q) {
    const float far = QualitySettings::for_level(q).draw_distance;
    const gl::Mat4 proj = gl::perspective(60, 16.0f / 9.0f, cam.near_clip, far);
    // Straight ahead and up to the side, near the far plane too, and on the screen's edge.
    for (float share : {0.25f, 0.6f, 0.9f, 0.99f, 0.999f})
      for (float side : {0.0f, 0.5f}) {
        const float d = far * share;
        const Vec3 ndc = proj.transform_point({side * d, side * d * 0.3f, -d});
        ASSERT_LT(depth_step(ndc.z), sky) << "quality " << q << ", " << d << " m ahead of a " << far << " m draw distance";
      }
  }
  // Beyond the far plane the sky would be clipped away as well.
  EXPECT_LE(kSkyClipZ, 1.0f);
}

}  // namespace
}  // namespace mw
