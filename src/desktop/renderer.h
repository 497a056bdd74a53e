#pragma once
// The OpenGL 3.3 core / OpenGL ES 3.0 renderer: draws the scene graph of a world (MeshRenderer,
// Camera, Light, ParticleSystem) with a sky and sun, fog, headlight cones, and per-quality
// shadows (a shadow map, or patches on the ground), draw distance and antialiasing (multisampled,
// or an edge filter).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

namespace mw {

// What a quality level (0..5) turns on.
struct QualitySettings {
  float draw_distance = 200;
  int shadow_map = 0;  // 0: no shadows
  int msaa = 0;        // samples; 0: off
  bool soft_shadows = false;
  float render_scale = 1;  // of the window's pixels the 3D scene is drawn at, then upscaled
  bool cheap_shading = false;  // sun and ambient only: no highlights, simpler patterns
  bool ground_patches = false;  // soft dark patches under what stands on the ground
  bool edge_filter = false;     // stair-stepped edges softened on the way to the window
  bool edge_lines = false;      // the meshes' own edges smoothed, only the pixels they cross
  static QualitySettings for_level(int level);
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core context.
  Status init();
  void set_quality(int level);
  int quality() const { return quality_; }
  // Draws the world's scene into the window's framebuffer (fb_w x fb_h pixels).
  void render(World& world, int fb_w, int fb_h);
  // The window framebuffer as RGB rows, top row first.
  static std::vector<std::uint8_t> read_pixels(int fb_w, int fb_h);

  struct Stats {
    int drawn = 0, culled = 0, particles = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int quality_ = 2;
  Stats stats_;
};

}  // namespace mw
