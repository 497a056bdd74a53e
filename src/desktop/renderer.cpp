#include "desktop/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "desktop/gl_math.h"
#include "desktop/renderer_shaders.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animation.h"

namespace mw {

QualitySettings QualitySettings::for_level(int level) {
  switch (std::clamp(level, 0, 5)) {
    case 0: return {110, 0, 0, false, 0.4f, true};
    case 1: return {150, 0, 0, false, 0.5f, true};
    case 2: return {220, 0, 0, false, 0.85f, false};
    case 3: return {300, 1024, 0, false, 1, false};
    case 4: return {420, 2048, 2, true, 1, false};
    default: return {600, 2048, 4, true, 1, false};
  }
}

namespace {

struct Vertex {
  float px, py, pz, nx, ny, nz;
};

struct Mesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  float radius = 0.87f;  // of the unit shape, for culling
};

void add_quad(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, Vec3 c, Vec3 a, Vec3 b, Vec3 n) {
  auto base = static_cast<std::uint32_t>(v.size());
  for (auto [s, t] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
    Vec3 p = c + a * (0.5f * s) + b * (0.5f * t);
    v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  }
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void build_shape(MeshShape shape, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  const int seg = 20;
  switch (shape) {
    case MeshShape::Box:
      add_quad(v, idx, {0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
      add_quad(v, idx, {-0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
      add_quad(v, idx, {0, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      add_quad(v, idx, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
      add_quad(v, idx, {0, 0, 0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
      add_quad(v, idx, {0, 0, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      break;
    case MeshShape::Plane: add_quad(v, idx, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}); break;
    case MeshShape::Sphere: {
      const int rings = 12;
      for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= seg; ++s) {
          float th = kPi * static_cast<float>(r) / rings, ph = 2 * kPi * static_cast<float>(s) / seg;
          Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
          v.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
        }
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
          auto a = static_cast<std::uint32_t>(r * (seg + 1) + s), b = a + static_cast<std::uint32_t>(seg + 1);
          idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
      break;
    }
    case MeshShape::Cylinder:
    case MeshShape::Cone: {
      const bool cone = shape == MeshShape::Cone;
      for (int s = 0; s <= seg; ++s) {
        float ph = 2 * kPi * static_cast<float>(s) / seg;
        float cx = std::cos(ph), cz = std::sin(ph);
        Vec3 n = cone ? Vec3{cx, 0.5f, cz}.normalized() : Vec3{cx, 0, cz};
        v.push_back({cx * 0.5f, -0.5f, cz * 0.5f, n.x, n.y, n.z});
        float tr = cone ? 0.0f : 0.5f;
        v.push_back({cx * tr, 0.5f, cz * tr, n.x, n.y, n.z});
      }
      for (int s = 0; s < seg; ++s) {
        auto a = static_cast<std::uint32_t>(s * 2);
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
      }
      for (float y : {-0.5f, 0.5f}) {
        if (cone && y > 0) break;
        auto centre = static_cast<std::uint32_t>(v.size());
        v.push_back({0, y, 0, 0, y * 2, 0});
        for (int s = 0; s <= seg; ++s) {
          float ph = 2 * kPi * static_cast<float>(s) / seg;
          v.push_back({std::cos(ph) * 0.5f, y, std::sin(ph) * 0.5f, 0, y * 2, 0});
        }
        for (int s = 0; s < seg; ++s)
          idx.insert(idx.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s)});
      }
      break;
    }
    case MeshShape::Custom: break;
  }
}

Mesh upload(const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
  m.count = static_cast<GLsizei>(idx.size());
  float r = 0;
  for (auto& p : v) r = std::max(r, std::sqrt(p.px * p.px + p.py * p.py + p.pz * p.pz));
  m.radius = r;
  glBindVertexArray(0);
  return m;
}

void destroy_mesh(Mesh& m) {
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  glDeleteVertexArrays(1, &m.vao);
}

Result<GLuint> compile(const char* vs, const char* fs) {
  auto stage = [](GLenum kind, const char* src) -> Result<GLuint> {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      return Error{std::string("shader did not compile: ") + log};
    }
    return s;
  };
  auto v = stage(GL_VERTEX_SHADER, vs);
  if (!v) return Error{v.error()};
  auto f = stage(GL_FRAGMENT_SHADER, fs);
  if (!f) return Error{f.error()};
  GLuint p = glCreateProgram();
  glAttachShader(p, *v);
  glAttachShader(p, *f);
  glLinkProgram(p);
  glDeleteShader(*v);
  glDeleteShader(*f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    return Error{std::string("shader program did not link: ") + log};
  }
  return p;
}

int pattern_id(const std::string& p) {
  if (p == "road") return 1;
  if (p == "snow") return 2;
  if (p == "bark") return 3;
  if (p == "windows") return 4;
  return 0;
}

Vec3 world_scale(const GameObject& o) {
  Vec3 s = o.local_scale();
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    Vec3 ps = p->local_scale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

// One compiled variant of the mesh shader with its uniform locations.
struct MeshProg {
  GLuint id = 0;
  GLint pattern = -1, model = -1, view_proj = -1, light_vp = -1, size = -1, color = -1, emission = -1, roughness = -1;
  GLint sun_dir = -1, sun_color = -1, ambient = -1, fog_color = -1, fog_k = -1, eye = -1, shadow_map = -1;
  std::array<GLint, 4> light_pos{}, light_dir{}, light_color{}, light_cos{}, light_inv_range{};
  unsigned frame = 0;  // the frame whose shared uniforms it holds
};

Result<MeshProg> compile_mesh(int pattern, int shadows, int lights, bool cheap) {
  const std::string head = "#version 330 core\n#define PATTERN " + std::to_string(pattern) + "\n#define SHADOWS " +
                           std::to_string(shadows) + "\n#define LIGHTS " + std::to_string(lights) + "\n#define CHEAP " +
                           (cheap ? "1" : "0") + "\n";
  auto r = compile((head + shaders::kMeshVs).c_str(), (head + shaders::kMeshFs).c_str());
  if (!r) return Error{r.error()};
  MeshProg m;
  m.id = *r;
  auto u = [&](const std::string& n) { return glGetUniformLocation(m.id, n.c_str()); };
  m.pattern = u("u_pattern"), m.model = u("u_model"), m.view_proj = u("u_view_proj"), m.light_vp = u("u_light_vp"), m.size = u("u_size");
  m.color = u("u_color"), m.emission = u("u_emission"), m.roughness = u("u_roughness");
  m.sun_dir = u("u_sun_dir"), m.sun_color = u("u_sun_color"), m.ambient = u("u_ambient");
  m.fog_color = u("u_fog_color"), m.fog_k = u("u_fog_k"), m.eye = u("u_eye"), m.shadow_map = u("u_shadow_map");
  for (std::size_t i = 0; i < 4; ++i) {
    auto n = [&](const char* base) { return u(base + std::string("[") + std::to_string(i) + "]"); };
    m.light_pos[i] = n("u_light_pos"), m.light_dir[i] = n("u_light_dir"), m.light_color[i] = n("u_light_color");
    m.light_cos[i] = n("u_light_cos"), m.light_inv_range[i] = n("u_light_inv_range");
  }
  return m;
}

// The height of the game's flat ground and road tops, where low quality draws lamp light.
constexpr float kGroundY = 0.02f;

struct Draw {
  const MeshRenderer* mr;
  gl::Mat4 model;
  Vec3 size;
  const Mesh* mesh;
  float dist;
  float order;  // opaque meshes draw by this, nearest first
};

}  // namespace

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
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  int msaa_w = 0, msaa_h = 0, msaa_samples = 0;
  GLuint particle_vao = 0, particle_vbo = 0;
  GLuint upscale_prog = 0, upscale_vao = 0, upscale_vbo = 0, pool_prog = 0;
  std::map<std::string, GLint> locs;
  GLuint locs_prog = 0;

  GLint loc(GLuint prog, const char* name) {
    if (locs_prog != prog) {
      locs.clear();
      locs_prog = prog;
    }
    auto it = locs.find(name);
    if (it != locs.end()) return it->second;
    return locs[name] = glGetUniformLocation(prog, name);
  }

  // The variant for a pattern at the current settings; compiled on first use.
  MeshProg* mesh_prog(int pattern, int shadows, int lights, bool cheap) {
    const int key = (((pattern + 1) * 10 + shadows) * 10 + lights) * 2 + (cheap ? 1 : 0);
    auto it = mesh_progs.find(key);
    if (it != mesh_progs.end()) return it->second.id ? &it->second : nullptr;
    auto r = compile_mesh(pattern, shadows, lights, cheap);
    if (!r) log::error("render", r.error());
    MeshProg& m = mesh_progs[key];
    if (r) m = *r;
    return m.id ? &m : nullptr;
  }

  // The colour and depth target of the 3D scene when it is drawn below the window's size.
  void ensure_scaled(int w, int h) {
    if (w == scaled_w && h == scaled_h) return;
    if (scaled_fbo) {
      glDeleteFramebuffers(1, &scaled_fbo);
      glDeleteTextures(1, &scaled_color);
      glDeleteRenderbuffers(1, &scaled_depth);
      scaled_fbo = 0;
    }
    scaled_w = w, scaled_h = h;
    if (!w || !h) return;
    glGenTextures(1, &scaled_color);
    glBindTexture(GL_TEXTURE_2D, scaled_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &scaled_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &scaled_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::warn("render", "scaled framebuffer incomplete; drawing at full size");
      glDeleteFramebuffers(1, &scaled_fbo);
      scaled_fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  const Mesh* mesh_for(const MeshRenderer& mr) {
    if (mr.shape != MeshShape::Custom) return &shapes[mr.shape];
    if (mr.vertices.empty() || mr.indices.empty()) return nullptr;
    auto it = custom.find(&mr);
    if (it != custom.end() && it->second.first == mr.vertices.size()) return &it->second.second;
    if (it != custom.end()) destroy_mesh(it->second.second);
    // Flat normals from the triangles.
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    for (std::size_t i = 0; i + 2 < mr.indices.size(); i += 3) {
      Vec3 a = mr.vertices[mr.indices[i]], b = mr.vertices[mr.indices[i + 1]], c = mr.vertices[mr.indices[i + 2]];
      Vec3 n = Vec3::cross(b - a, c - a).normalized();
      for (Vec3 p : {a, b, c}) {
        idx.push_back(static_cast<std::uint32_t>(v.size()));
        v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
      }
    }
    custom[&mr] = {mr.vertices.size(), upload(v, idx)};
    return &custom[&mr].second;
  }

  void ensure_shadow(int size) {
    if (size == shadow_size) return;
    if (shadow_fbo) {
      glDeleteFramebuffers(1, &shadow_fbo);
      glDeleteTextures(1, &shadow_tex);
      shadow_fbo = shadow_tex = 0;
    }
    shadow_size = size;
    if (!size) return;
    glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void ensure_msaa(int w, int h, int samples) {
    if (w == msaa_w && h == msaa_h && samples == msaa_samples) return;
    if (msaa_fbo) {
      glDeleteFramebuffers(1, &msaa_fbo);
      glDeleteRenderbuffers(1, &msaa_color);
      glDeleteRenderbuffers(1, &msaa_depth);
      msaa_fbo = 0;
    }
    msaa_w = w, msaa_h = h, msaa_samples = samples;
    if (!samples) return;
    glGenRenderbuffers(1, &msaa_color);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msaa_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msaa_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::warn("render", "multisampled framebuffer incomplete; antialiasing off");
      glDeleteFramebuffers(1, &msaa_fbo);
      msaa_fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  if (!impl_->depth_prog) return;
  for (auto& [k, m] : impl_->shapes) destroy_mesh(m);
  for (auto& [k, m] : impl_->custom) destroy_mesh(m.second);
  impl_->ensure_shadow(0);
  impl_->ensure_msaa(0, 0, 0);
  impl_->ensure_scaled(0, 0);
  for (auto& [k, m] : impl_->mesh_progs) glDeleteProgram(m.id);
  for (GLuint p : {impl_->depth_prog, impl_->sky_progs[0], impl_->sky_progs[1], impl_->particle_prog, impl_->upscale_prog, impl_->pool_prog})
    glDeleteProgram(p);
  glDeleteBuffers(1, &impl_->upscale_vbo);
  glDeleteVertexArrays(1, &impl_->upscale_vao);
}

Status Renderer::init() {
  auto& d = *impl_;
  for (std::size_t cheap = 0; cheap < 2; ++cheap) {
    const std::string head = std::string("#version 330 core\n#define CHEAP ") + (cheap ? "1" : "0") + "\n";
    auto r = compile((head + shaders::kSkyVs).c_str(), (head + shaders::kSkyFs).c_str());
    if (!r) return Error{r.error()};
    d.sky_progs[cheap] = *r;
  }
  // The mesh variants compile on first use, only those the quality needs: start-up stays short.
  for (auto [p, vs, fs] : {std::tuple{&d.depth_prog, shaders::kDepthVs, shaders::kDepthFs},
                           {&d.particle_prog, shaders::kParticleVs, shaders::kParticleFs},
                           {&d.upscale_prog, shaders::kUpscaleVs, shaders::kUpscaleFs},
                           {&d.pool_prog, shaders::kPoolVs, shaders::kPoolFs}}) {
    auto r = compile(vs, fs);
    if (!r) return Error{r.error()};
    *p = *r;
  }
  for (MeshShape s : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Plane}) {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    build_shape(s, v, idx);
    d.shapes[s] = upload(v, idx);
  }
  glGenVertexArrays(1, &d.empty_vao);
  glGenVertexArrays(1, &d.upscale_vao);
  glBindVertexArray(d.upscale_vao);
  glGenBuffers(1, &d.upscale_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.upscale_vbo);
  const float rect[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof rect, rect, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenVertexArrays(1, &d.particle_vao);
  glBindVertexArray(d.particle_vao);
  glGenBuffers(1, &d.particle_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.particle_vbo);
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return {};
}

void Renderer::set_quality(int level) { quality_ = std::clamp(level, 0, 5); }

void Renderer::render(World& world, int fb_w, int fb_h) {
  auto& d = *impl_;
  stats_ = {};
  const QualitySettings q = QualitySettings::for_level(quality_);
  Environment env;
  if (auto* e = world.service<Environment>()) env = *e;

  // The highest active camera draws.
  Camera* cam = nullptr;
  for (auto* c : world.find_components<Camera>())
    if (!cam || c->depth > cam->depth) cam = c;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fb_w, fb_h);
  if (!cam) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const GameObject& co = cam->game_object();
  const Vec3 eye = co.position();
  const Vec3 fwd = co.forward(), up = co.up(), right = co.right();
  const float aspect = static_cast<float>(fb_w) / static_cast<float>(std::max(fb_h, 1));
  const float far_clip = std::min(cam->far_clip, q.draw_distance);
  const gl::Mat4 view = gl::look(eye, fwd, up);
  const gl::Mat4 view_proj = gl::perspective(cam->field_of_view, aspect, cam->near_clip, far_clip) * view;

  // Sun: the brightest directional light.
  Vec3 sun_dir = Vec3{0.4f, -0.8f, 0.45f}.normalized();
  Vec3 sun_color{1, 0.95f, 0.85f};
  float best = -1;
  struct SpotL {
    Vec3 pos, dir, color;
    float cos, range;
  };
  std::vector<SpotL> spots;
  for (auto* l : world.find_components<Light>()) {
    const GameObject& lo = l->game_object();
    if (l->kind == LightKind::Directional) {
      if (l->intensity > best) {
        best = l->intensity;
        sun_dir = lo.forward().normalized();
        sun_color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
      }
    } else if (l->intensity > 0) {
      float c = l->kind == LightKind::Spot ? std::cos(l->spot_angle * 0.5f * kDegToRad) : -1.0f;
      spots.push_back({lo.position(), lo.forward(), Vec3{l->color.r, l->color.g, l->color.b} * l->intensity, c, l->range});
    }
  }
  std::sort(spots.begin(), spots.end(), [&](const SpotL& a, const SpotL& b) {
    return Vec3::distance(a.pos, eye) < Vec3::distance(b.pos, eye);
  });
  if (spots.size() > 4) spots.resize(4);

  // Collect what is within the draw distance.
  std::vector<Draw> opaque, transparent;
  for (auto* mr : world.find_components<MeshRenderer>()) {
    const Mesh* mesh = d.mesh_for(*mr);
    if (!mesh) continue;
    const GameObject& o = mr->game_object();
    Vec3 ws = world_scale(o);
    Vec3 size{mr->size.x * ws.x, mr->size.y * ws.y, mr->size.z * ws.z};
    Vec3 pos = o.position();
    Quat rot = o.rotation();
    if (auto* an = o.get_component_in_parent<Animator>(); an && an->is_active_and_enabled()) an->apply(pos, rot, size);
    float radius = mesh->radius * std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)});
    float dist = Vec3::distance(pos, eye);
    Vec3 to = pos - eye;
    bool behind = Vec3::dot(to, fwd) < -radius;
    if (dist - radius > far_clip || behind) {
      ++stats_.culled;
      continue;
    }
    // Ground and road slabs are nearer than their centres: they go after everything else,
    // smallest first, so the depth test spares the pixels the rest covers.
    const float order = radius > 100 ? 1e6f + radius : dist;
    Draw dr{mr, gl::trs(pos, rot, size), size, mesh, dist, order};
    (mr->material.transparent || mr->material.color.a < 0.999f ? transparent : opaque).push_back(dr);
  }
  std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.order < b.order; });
  std::sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) { return a.dist > b.dist; });

  // Shadow map around where the camera looks.
  d.ensure_shadow(q.shadow_map);
  gl::Mat4 light_vp;
  if (q.shadow_map) {
    const float extent = quality_ >= 5 ? 45.0f : 35.0f;
    Vec3 centre = eye + fwd * (extent * 0.6f);
    centre.y = 0;
    gl::Mat4 lview = gl::look(centre - sun_dir * 120.0f, sun_dir, std::abs(sun_dir.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    light_vp = gl::ortho(-extent, extent, -extent, extent, 1.0f, 300.0f) * lview;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadow_fbo);
    glViewport(0, 0, q.shadow_map, q.shadow_map);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(d.depth_prog);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (auto& dr : opaque) {
      if (!dr.mr->cast_shadows || dr.dist > extent * 2.5f) continue;
      gl::Mat4 mvp = light_vp * dr.model;
      glUniformMatrix4fv(d.loc(d.depth_prog, "u_mvp"), 1, GL_FALSE, mvp.m.data());
      glBindVertexArray(dr.mesh->vao);
      glDrawElements(GL_TRIANGLES, dr.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The main pass, multisampled when the quality asks for it, and below the window's size
  // (upscaled at the end) where the quality trades sharpness for speed.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(fb_w) * q.render_scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(fb_h) * q.render_scale)));
  const bool scaled = sw < fb_w || sh < fb_h;
  d.ensure_scaled(scaled ? sw : 0, scaled ? sh : 0);
  d.ensure_msaa(sw, sh, q.msaa);
  const GLuint scene_fbo = d.scaled_fbo ? d.scaled_fbo : 0;
  const int vw = d.scaled_fbo ? sw : fb_w, vh = d.scaled_fbo ? sh : fb_h;
  glBindFramebuffer(GL_FRAMEBUFFER, d.msaa_fbo ? d.msaa_fbo : scene_fbo);
  glViewport(0, 0, vw, vh);
  glDepthMask(GL_TRUE);
  glClearColor(cam->background.r, cam->background.g, cam->background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  ++d.frame;
  const int shadows = q.shadow_map ? (q.soft_shadows ? 2 : 1) : 0;
  const float fog_k = env.fog_density * env.fog_density * 1.44269504f;
  // Switches to a variant, giving it this frame's shared uniforms the first time.
  MeshProg* cur = nullptr;
  auto use = [&](int pattern, int lights) -> MeshProg* {
    MeshProg* m = d.mesh_prog(pattern, shadows, lights, q.cheap_shading);
    if (!m || m == cur) return m;
    cur = m;
    glUseProgram(m->id);
    if (m->frame == d.frame) return m;
    m->frame = d.frame;
    glUniformMatrix4fv(m->view_proj, 1, GL_FALSE, view_proj.m.data());
    glUniformMatrix4fv(m->light_vp, 1, GL_FALSE, light_vp.m.data());
    glUniform3f(m->sun_dir, sun_dir.x, sun_dir.y, sun_dir.z);
    glUniform3f(m->sun_color, sun_color.x, sun_color.y, sun_color.z);
    glUniform3f(m->ambient, env.ambient.r, env.ambient.g, env.ambient.b);
    glUniform3f(m->fog_color, env.fog_color.r, env.fog_color.g, env.fog_color.b);
    glUniform1f(m->fog_k, fog_k);
    glUniform3f(m->eye, eye.x, eye.y, eye.z);
    glUniform1i(m->shadow_map, 0);
    // Always four lights, unused ones black: one variant per pattern to compile, not five.
    for (std::size_t i = 0; i < 4; ++i) {
      const SpotL s = i < spots.size() ? spots[i] : SpotL{{0, -100, 0}, {0, -1, 0}, {}, -1, 1};
      glUniform3f(m->light_pos[i], s.pos.x, s.pos.y, s.pos.z);
      glUniform3f(m->light_dir[i], s.dir.x, s.dir.y, s.dir.z);
      glUniform3f(m->light_color[i], s.color.x, s.color.y, s.color.z);
      glUniform1f(m->light_cos[i], s.cos);
      glUniform1f(m->light_inv_range[i], 1.0f / std::max(s.range, 1e-3f));
    }
    return m;
  };
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.shadow_tex);
  auto draw = [&](const Draw& dr) {
    const Material& m = dr.mr->material;
    // Low quality compiles a program per pattern; the others share one.
    const int pattern = pattern_id(m.pattern);
    MeshProg* mp = use(q.cheap_shading ? pattern : -1, q.cheap_shading ? 0 : 4);
    if (!mp) return;
    if (mp->pattern >= 0) glUniform1i(mp->pattern, pattern);
    glUniformMatrix4fv(mp->model, 1, GL_FALSE, dr.model.m.data());
    glUniform3f(mp->size, dr.size.x, dr.size.y, dr.size.z);
    glUniform4f(mp->color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(mp->emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform1f(mp->roughness, m.roughness);
    glBindVertexArray(dr.mesh->vao);
    glDrawElements(GL_TRIANGLES, dr.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawn;
  };
  for (auto& dr : opaque) draw(dr);
  // The sky goes after the opaque meshes, only where they left the far depth: no shading
  // of hidden sky pixels.
  glDepthMask(GL_FALSE);
  const GLuint sky = d.sky_progs[q.cheap_shading ? 1 : 0];
  glUseProgram(sky);
  cur = nullptr;
  const float ty = std::tan(cam->field_of_view * kDegToRad / 2);
  glUniform3f(d.loc(sky, "u_forward"), fwd.x, fwd.y, fwd.z);
  glUniform3f(d.loc(sky, "u_right"), right.x, right.y, right.z);
  glUniform3f(d.loc(sky, "u_up"), up.x, up.y, up.z);
  glUniform2f(d.loc(sky, "u_tan"), ty * aspect, ty);
  Color bg = cam->background;
  glUniform3f(d.loc(sky, "u_horizon"), env.fog_color.r, env.fog_color.g, env.fog_color.b);
  glUniform3f(d.loc(sky, "u_zenith"), bg.r * 0.55f, bg.g * 0.7f, bg.b * 0.95f);
  glUniform3f(d.loc(sky, "u_sun_dir"), sun_dir.x, sun_dir.y, sun_dir.z);
  glUniform3f(d.loc(sky, "u_sun_color"), sun_color.x, sun_color.y, sun_color.z);
  glUniform3f(d.loc(sky, "u_fog_color"), env.fog_color.r, env.fog_color.g, env.fog_color.b);
  glBindVertexArray(d.empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (auto& dr : transparent) draw(dr);

  // At low quality the lamps light only the ground, as pools drawn where they reach.
  if (q.cheap_shading && !spots.empty()) {
    const GLuint pp = d.pool_prog;
    glUseProgram(pp);
    cur = nullptr;
    glBlendFunc(GL_DST_COLOR, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glUniformMatrix4fv(d.loc(pp, "u_view_proj"), 1, GL_FALSE, view_proj.m.data());
    glUniform3f(d.loc(pp, "u_eye"), eye.x, eye.y, eye.z);
    glUniform1f(d.loc(pp, "u_fog_k"), fog_k);
    // The blend multiplies the lamp into what the ground already shows, which is its colour
    // times the ambient and sun light; dividing that out adds the lamp to the bare colour.
    const Vec3 amb{env.ambient.r, env.ambient.g, env.ambient.b};
    const Vec3 lit = amb + sun_color * std::max(-sun_dir.y, 0.0f);
    const float unlit = 1.0f / std::max((lit.x + lit.y + lit.z) / 3.0f, 0.125f);
    glBindVertexArray(d.upscale_vao);
    for (const auto& s : spots) {
      if (s.pos.y <= kGroundY) continue;
      Vec3 ahead{s.dir.x, 0, s.dir.z};
      Vec3 centre{s.pos.x, kGroundY, s.pos.z}, half_x{s.range, 0, 0}, half_z{0, 0, s.range};
      if (s.cos > -0.99f && ahead.length() > 0.2f) {
        // A spot reaches at most its range ahead and the cone's width to the sides.
        ahead = ahead.normalized();
        const Vec3 side{ahead.z, 0, -ahead.x};
        const float half_angle = std::acos(std::clamp(s.cos, -1.0f, 1.0f));
        const float half_w = s.range * std::min(std::tan(std::min(half_angle + 0.1f, 1.4f)), 1.0f);
        centre = centre + ahead * (s.range * 0.5f);
        half_x = side * half_w;
        half_z = ahead * (s.range * 0.5f);
      }
      glUniform3f(d.loc(pp, "u_centre"), centre.x, centre.y, centre.z);
      glUniform3f(d.loc(pp, "u_half_x"), half_x.x, half_x.y, half_x.z);
      glUniform3f(d.loc(pp, "u_half_z"), half_z.x, half_z.y, half_z.z);
      glUniform3f(d.loc(pp, "u_pos"), s.pos.x, s.pos.y, s.pos.z);
      glUniform3f(d.loc(pp, "u_dir"), s.dir.x, s.dir.y, s.dir.z);
      glUniform3f(d.loc(pp, "u_color"), s.color.x * unlit, s.color.y * unlit, s.color.z * unlit);
      glUniform1f(d.loc(pp, "u_cos"), s.cos);
      glUniform1f(d.loc(pp, "u_inv_range"), 1.0f / std::max(s.range, 1e-3f));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Headlight cones: faint additive volumes from each lamp along its beam, lit by nothing.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  MeshProg* cone_prog = use(q.cheap_shading ? 0 : -1, q.cheap_shading ? 0 : 4);
  if (cone_prog && cone_prog->pattern >= 0) glUniform1i(cone_prog->pattern, 0);
  if (cone_prog)
    for (std::size_t i = 0; i < 4; ++i) glUniform3f(cone_prog->light_color[i], 0, 0, 0);
  for (auto* l : world.find_components<Light>()) {
    if (!cone_prog || l->kind != LightKind::Spot || l->intensity <= 0) continue;
    const GameObject& lo = l->game_object();
    Vec3 f = lo.forward(), r = lo.right(), u = lo.up();
    // A short, narrow visible beam; the lit road shows the full cone.
    float len = std::min(l->range * 0.35f, 9.0f), rad = std::tan(std::min(l->spot_angle * 0.25f, 14.0f) * kDegToRad) * len;
    Vec3 c = lo.position() + f * (len * 0.5f);
    gl::Mat4 m = gl::trs(c, Quat{}, {1, 1, 1});
    Vec3 cols[3] = {r * (2 * rad), f * -len, u * (2 * rad)};
    for (int k = 0; k < 3; ++k) {
      m.at(0, k) = cols[k].x;
      m.at(1, k) = cols[k].y;
      m.at(2, k) = cols[k].z;
    }
    const Mesh& cone = d.shapes[MeshShape::Cone];
    glUniformMatrix4fv(cone_prog->model, 1, GL_FALSE, m.m.data());
    glUniform3f(cone_prog->size, 1, 1, 1);
    glUniform4f(cone_prog->color, 0, 0, 0, 0.035f * std::min(l->intensity, 2.0f));
    glUniform3f(cone_prog->emission, l->color.r, l->color.g, l->color.b);
    glUniform1f(cone_prog->roughness, 1);
    glBindVertexArray(cone.vao);
    glDrawElements(GL_TRIANGLES, 20 * 6, GL_UNSIGNED_INT, nullptr);  // the side only, no base disc
  }

  // Particles as camera-facing quads in one buffer.
  std::vector<float> pv;
  for (auto* ps : world.find_components<ParticleSystem>(true)) {
    for (auto& pt : ps->particles()) {
      float fade = 1.0f - pt.age / std::max(pt.life, 1e-3f);
      Vec3 rr = right * (pt.size * 0.5f), uu = up * (pt.size * 0.5f);
      Vec3 corners[4] = {pt.position - rr - uu, pt.position + rr - uu, pt.position + rr + uu, pt.position - rr + uu};
      float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k : {0, 1, 2, 0, 2, 3}) {
        auto& cc = corners[k];
        pv.insert(pv.end(), {cc.x, cc.y, cc.z, uvs[k][0], uvs[k][1], pt.color.r, pt.color.g, pt.color.b, pt.color.a * fade});
      }
      ++stats_.particles;
    }
  }
  if (!pv.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.particle_prog);
    glUniformMatrix4fv(d.loc(d.particle_prog, "u_view_proj"), 1, GL_FALSE, view_proj.m.data());
    glBindVertexArray(d.particle_vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particle_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pv.size() * sizeof(float)), pv.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pv.size() / 9));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  if (d.msaa_fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_fbo);
    glBlitFramebuffer(0, 0, vw, vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fb_w, fb_h);
  if (d.scaled_fbo) {
    // A textured rectangle costs a software rasteriser less than a scaling blit.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(d.upscale_prog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.scaled_color);
    glUniform1i(d.loc(d.upscale_prog, "u_image"), 0);
    glBindVertexArray(d.upscale_vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
  }
}

std::vector<std::uint8_t> Renderer::read_pixels(int fb_w, int fb_h) {
  const auto w = static_cast<std::size_t>(fb_w), h = static_cast<std::size_t>(fb_h);
  std::vector<std::uint8_t> raw(w * h * 3), out(w * h * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fb_w, fb_h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 3), w * 3,
                out.begin() + static_cast<std::ptrdiff_t>(y * w * 3));
  return out;
}

}  // namespace mw
