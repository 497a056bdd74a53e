#pragma once
// The renderer's OpenGL side, shared by its files: meshes, shader variants, off-screen targets
// (renderer_gl.cpp) and one frame's view and passes (renderer.cpp).
#include "desktop/gl_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/gl_math.h"
#include "desktop/renderer.h"
#include "desktop/renderer_edges.h"
#include "platform/render/batching.h"

namespace mw {

struct Vertex {
  float px, py, pz, nx, ny, nz;
};

// A merged batch's vertex: world position and normal, and what the patterns read per object
// (the position in the object's frame, scaled, and its extent).
struct BatchVertex {
  float px, py, pz, nx, ny, nz, lx, ly, lz, sx, sy, sz;
};

struct Mesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  float radius = 0.87f;  // of the unit shape, for culling
  // Its edges that can show (renderer_edges.h) as thin strips, four corners each; the outline
  // test on the CPU picks from edge_sides which strips a frame draws (Impl::edge_pick).
  GLuint edge_vao = 0, edge_vbo = 0, edge_ebo = 0;
  std::vector<EdgeSides> edge_sides;
  Vec3 lo{-0.5f, -0.5f, -0.5f}, hi{0.5f, 0.5f, 0.5f};  // its box in its own frame
  // A closed solid wound outwards (the cross product of a triangle's first two edges points
  // out of it): its faces turned away from the eye are never seen, and are not drawn.
  bool closed = false;
};

// Whether a unit shape is a closed solid (a plane and a custom mesh need not be).
inline bool closed_shape(MeshShape s) { return s != MeshShape::Plane && s != MeshShape::Custom; }
// A placement that mirrors (an odd number of negative scales) turns the winding round.
inline bool mirrors(Vec3 size) { return ((size.x < 0) != (size.y < 0)) != (size.z < 0); }

// The bounding radius of a mesh drawn at `size`.
inline float mesh_radius(const Mesh& mesh, Vec3 size) {
  return mesh.radius * std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)});
}

// One compiled variant of the mesh shader with its uniform locations.
struct MeshProg {
  GLuint id = 0;
  GLint pattern = -1, model = -1, view_proj = -1, light_vp = -1, size = -1, color = -1, emission = -1, roughness = -1;
  GLint sun_dir = -1, sun_color = -1, ambient = -1, fog_color = -1, fog_k = -1, far_fade = -1, eye = -1, shadow_map = -1;
  std::array<GLint, 4> light_pos{}, light_dir{}, light_color{}, light_cos{}, light_inv_range{};
  unsigned frame = 0;  // the frame whose shared uniforms it holds
  bool batched = false;
};

// The clip-space depth the sky is drawn at (z over w): on the far plane itself, where the
// depth buffer is cleared to, so the depth test lets the sky through only where no mesh was
// drawn. Any nearer and it covers what stands above the horizon towards the far end of the
// draw distance; any farther and it is clipped away.
constexpr float kSkyClipZ = 1.0f;

// The share of the draw distance over which the meshes fade into the fog before it.
constexpr float kFarFade = 0.15f;

// The height of the game's flat ground and road tops, where low quality draws lamp light.
constexpr float kGroundY = 0.02f;
// The ground patches lie a centimetre above it: the depth test keeps them over every road.
constexpr float kPatchY = kGroundY + 0.01f;

// One object, or one batch of merged static objects (mr null).
struct Draw {
  const MeshRenderer* mr;
  const StaticBatches::Batch* batch;
  gl::Mat4 model;
  Vec3 size;
  const Mesh* mesh;
  float dist;
  float order;  // opaque meshes draw by this, nearest first
  bool in_view;  // inside the camera's frustum; the shadow pass also takes the others nearby
  bool cast_shadows() const { return batch ? batch->cast_shadows : mr->cast_shadows; }
  const Material& material() const { return batch ? batch->material : mr->material; }
};

Mesh upload(const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx);
Mesh upload(const std::vector<BatchVertex>& v, const std::vector<std::uint32_t>& idx);
// A custom mesh's triangles with flat normals, in its local frame.
void flat_shaded(const MeshRenderer& mr, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx);
void destroy_mesh(Mesh& m);
// Gives the mesh its edges' buffers: a strip of four corners per edge.
void upload_edges(Mesh& m, const std::vector<MeshEdge>& edges);
std::vector<Vec3> positions_of(const std::vector<Vertex>& v);
Result<GLuint> compile(const char* vs, const char* fs);
// cheap: 0 the full lighting, 1 lit per vertex, 2 fogged per vertex too.
Result<MeshProg> compile_mesh(int pattern, int shadows, int lights, int cheap, bool batched);
int pattern_id(const std::string& p);

// A spot or point lamp that lights the meshes this frame.
struct SpotLight {
  Vec3 pos, dir, color;
  float cos, range;
};

// What one frame draws with: the quality, the camera's view, the lights, the meshes in view,
// and the target of the 3D scene.
struct FrameView {
  QualitySettings q;
  int quality = 0;
  Environment env;
  const Camera* cam = nullptr;
  Vec3 eye, fwd, up, right;
  float aspect = 1, far_clip = 1;
  gl::Mat4 view_proj, light_vp;
  Vec3 sun_dir, sun_color;
  std::vector<SpotLight> spots;
  std::vector<Draw> opaque, transparent;
  int shadows = 0;
  float fog_k = 0;
  int fb_w = 0, fb_h = 0;
  GLuint scene_fbo = 0;
  int vw = 0, vh = 0;
  MeshProg* current = nullptr;  // the mesh variant in use
};

struct Renderer::Impl {
  std::map<int, MeshProg> mesh_progs;  // by variant key
  unsigned frame = 0;
  GLuint scaled_fbo = 0, scaled_color = 0, scaled_depth = 0;
  int scaled_w = 0, scaled_h = 0;
  GLuint depth_prog = 0, particle_prog = 0;
  std::array<GLuint, 2> sky_progs{};  // full, cheap
  GLuint empty_vao = 0;
  std::map<MeshShape, Mesh> shapes;
  std::map<const MeshRenderer*, std::pair<std::size_t, Mesh>> custom;  // keyed by renderer, with its vertex count
  // The unit shapes' vertices, kept for merging into batches.
  std::map<MeshShape, std::pair<std::vector<Vertex>, std::vector<std::uint32_t>>> shape_data;
  StaticBatches static_batches;
  struct BatchMesh {
    std::uint64_t version = 0;
    Mesh mesh;
    unsigned seen = 0;
    std::vector<float> patches;  // the members' ground patches (ground_shadow.h)
    std::uint64_t patches_version = 0;
    Vec3 patches_sun;
  };
  std::map<const StaticBatches::Batch*, BatchMesh> batch_meshes;
  unsigned batch_frame = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  int msaa_w = 0, msaa_h = 0, msaa_samples = 0;
  GLuint particle_vao = 0, particle_vbo = 0;
  GLuint upscale_prog = 0, upscale_vao = 0, upscale_vbo = 0, pool_prog = 0;
  GLuint patch_prog = 0, patch_vao = 0, patch_vbo = 0, edge_prog = 0;
  GLuint edge_line_prog = 0;
  GLuint edge_pick_ebo = 0;                  // the strips on this frame's outlines, every mesh's
  std::vector<std::uint32_t> edge_pick;      // reused
  struct EdgeRun {
    const Draw* draw;
    std::size_t first, count;  // in edge_pick
  };
  std::vector<EdgeRun> edge_runs;  // the meshes with strips in edge_pick, reused
  std::map<MeshShape, std::vector<MeshEdge>> shape_edges;  // of the unit shapes, for batches
  std::vector<float> patch_verts;  // this frame's, reused
  std::map<std::string, GLint> locs;
  GLuint locs_prog = 0;

  GLint loc(GLuint prog, const char* name);
  // The variant for a pattern at the current settings; compiled on first use.
  MeshProg* mesh_prog(int pattern, int shadows, int lights, int cheap, bool batched);
  // The colour and depth target of the 3D scene when it is drawn below the window's size.
  void ensure_scaled(int w, int h);
  const Mesh* mesh_for(const MeshRenderer& mr);
  // Batches (renderer_batch.cpp): their buffers kept in step with the batches.
  void sync_batches();
  Mesh build_batch(const StaticBatches::Batch& b);
  void collect_batches(FrameView& f, const gl::Frustum& view, Stats& stats);
  // The batch's ground patches, rebuilt when its members or the sun change.
  const std::vector<float>& batch_patches(const StaticBatches::Batch& b, Vec3 sun_dir);
  void ensure_shadow(int size);
  void ensure_msaa(int w, int h, int samples);

  // One frame's phases, in order (renderer.cpp).
  bool view_from_camera(World& world, FrameView& f);  // false: no camera, the window cleared
  void collect_lights(World& world, FrameView& f);
  void collect_meshes(World& world, FrameView& f, Stats& stats);
  void shadow_pass(FrameView& f);
  void begin_scene_pass(FrameView& f);
  MeshProg* use_mesh_prog(FrameView& f, int pattern, int lights, bool batched = false, bool vertex_fog = false);
  void draw_mesh(FrameView& f, const Draw& dr, Stats& stats, bool opaque = true);
  void ground_patches(FrameView& f);
  void sky_pass(const FrameView& f);
  void lamp_pools(FrameView& f);
  void headlight_cones(World& world, FrameView& f);
  void particles(World& world, const FrameView& f, Stats& stats);
  // Softens the stair steps along the outlines of the meshes in view (renderer_edge_pass.cpp).
  void smooth_edges(FrameView& f);
  // Fills edge_pick and edge_runs for this frame.
  void pick_outline_strips(const FrameView& f);
  void finish_frame(const FrameView& f);
};

}  // namespace mw
