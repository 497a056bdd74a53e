// The renderer's OpenGL resources: the unit shapes, custom meshes, shader programs and the
// off-screen targets the quality levels ask for.
#include "desktop/renderer_gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <tuple>

#include "desktop/renderer_shaders.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace mw {

namespace {

// Adds a rectangle centred on c whose full sides are a and b, so its corners lie at c plus or
// minus half of each. With c = (0.5, 0, 0), a = (0, 0, 1) and b = (0, 1, 0) the first corner is
// (0.5, -0.5, -0.5). The four vertices are its own, so n stays flat across the face; the winding
// follows a and b, not n.
void add_quad(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, Vec3 c, Vec3 a, Vec3 b, Vec3 n) {
  auto base = static_cast<std::uint32_t>(v.size());
  for (auto [s, t] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
    Vec3 p = c + a * (0.5f * s) + b * (0.5f * t);
    v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  }
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void add_triangle(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  auto base = static_cast<std::uint32_t>(v.size());
  for (Vec3 p : {a, b, c}) v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  idx.insert(idx.end(), {base, base + 1, base + 2});
}

// The unit gable: the base is the bottom face of the unit box, the ridge runs along z at y = 0.5;
// every face is wound anticlockwise seen from outside.
void add_gable(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  // A slope falls from the ridge at (0, 0.5) to the eave at (0.5, -0.5), along (0.5, -1). The
  // normal (1, 0.5) is at right angles to it: 0.5 - 0.5 = 0.
  const Vec3 slope_r = Vec3{1, 0.5f, 0}.normalized(), slope_l = Vec3{-1, 0.5f, 0}.normalized();
  add_quad(v, idx, {0.25f, 0, 0}, {0, 0, -1}, {-0.5f, 1, 0}, slope_r);
  add_quad(v, idx, {-0.25f, 0, 0}, {0, 0, 1}, {0.5f, 1, 0}, slope_l);
  add_quad(v, idx, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  add_triangle(v, idx, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0, 1});
  add_triangle(v, idx, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, -1});
}

// Turns every triangle of a unit shape outwards, as its normals point: the cross product of
// its first two edges along the normal. The shapes are built face by face, not all the same
// way round; the renderer leaves out faces turned from the eye by their winding.
void wind_outwards(const std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  auto at = [&](std::uint32_t i) { return Vec3{v[i].px, v[i].py, v[i].pz}; };
  auto normal = [&](std::uint32_t i) { return Vec3{v[i].nx, v[i].ny, v[i].nz}; };
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 c = Vec3::cross(at(idx[t + 1]) - at(idx[t]), at(idx[t + 2]) - at(idx[t]));
    // The sum of the three vertex normals stands for the face, as on round shapes they differ. The
    // plane's first triangle has the cross product (0, -1, 0) against a sum of (0, 3, 0), which
    // gives -3, so two corners are swapped. A triangle with no area gives 0 and is left alone.
    if (Vec3::dot(c, normal(idx[t]) + normal(idx[t + 1]) + normal(idx[t + 2])) < 0) std::swap(idx[t + 1], idx[t + 2]);
  }
}

// Appends one unit shape, centred on the origin within -0.5 to 0.5 on each axis, to v and idx. The
// cases need not care about winding, because wind_outwards runs over the whole list at the end; it
// therefore expects both lists to start empty or to hold triangles that may be turned as well.
// Custom adds nothing, as its triangles come from flat_shaded.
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
      // Both loops run one past the last step, so the seam and the poles have vertices of their
      // own: 13 rings of 21 vertices.
      for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= seg; ++s) {
          float th = kPi * static_cast<float>(r) / rings, ph = 2 * kPi * static_cast<float>(s) / seg;
          Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
          v.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
        }
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
          // a is a vertex and b the one below it on the next ring. With 21 vertices a ring, r = 1
          // and s = 2 give a = 23 and b = 44.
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
        // The cone's side goes in by 0.5 over a height of 1, so its normal rises by 0.5 for each
        // unit outwards, as on the gable's slopes.
        Vec3 n = cone ? Vec3{cx, 0.5f, cz}.normalized() : Vec3{cx, 0, cz};
        v.push_back({cx * 0.5f, -0.5f, cz * 0.5f, n.x, n.y, n.z});
        // The cone's tip is repeated for each step round, each copy with its own normal, so that
        // the side shades smoothly. The second triangle of each side then has two corners at the
        // tip and no area, and mesh_edges passes over it.
        float tr = cone ? 0.0f : 0.5f;
        v.push_back({cx * tr, 0.5f, cz * tr, n.x, n.y, n.z});
      }
      for (int s = 0; s < seg; ++s) {
        // Each step added a bottom and a top vertex, so step s starts at 2 * s: a and a + 1 are
        // this side's bottom and top, a + 2 and a + 3 the next one's.
        auto a = static_cast<std::uint32_t>(s * 2);
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
      }
      for (float y : {-0.5f, 0.5f}) {
        // The bottom cap comes first in the list, so leaving the loop here still gives the cone
        // its base.
        if (cone && y > 0) break;
        auto centre = static_cast<std::uint32_t>(v.size());
        // The caps do not share the side's rim vertices, since their normals point straight down
        // or up: y * 2 is -1 or 1.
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
    case MeshShape::Gable: add_gable(v, idx); break;
    case MeshShape::Custom: break;
  }
  wind_outwards(v, idx);
}

// An empty texture to draw into, clamped at its edges.
GLuint target_texture(GLint internal_format, int w, int h, GLenum format, GLenum type, GLint filter) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, format, type, nullptr);
  // The default minifying filter reads mipmaps, and this texture has level 0 only; without a
  // filter set here it would be incomplete and could not be sampled. The texture is left bound on
  // return.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

namespace {

// A vertex array with its vertex and index buffers filled, left bound for the attributes.
// Attributes 0, 1, ... of the bound vertex array read consecutive floats of the bound buffer,
// `sizes` floats each, in vertices laid out one after another.
void interleaved_floats(std::initializer_list<GLint> sizes) {
  // For sizes {3, 2, 4} the stride is 36 bytes and the attributes start at bytes 0, 12 and 20.
  GLsizei stride = 0;
  for (GLint n : sizes) stride += n * static_cast<GLsizei>(sizeof(float));
  GLuint a = 0;
  std::size_t at = 0;
  for (GLint n : sizes) {
    glEnableVertexAttribArray(a);
    // OpenGL stores the buffer bound at this moment along with the pointer, so both the vertex
    // array and its vertex buffer must be bound before the call.
    glVertexAttribPointer(a++, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at * sizeof(float)));
    at += static_cast<std::size_t>(n);
  }
}

// The index buffer's binding belongs to the vertex array, which is why the array is bound first
// and stays bound on return. The caller sets the attributes and then unbinds it; unbinding the
// index buffer before that would take it out of the array. An empty index list makes an empty
// buffer and a count of 0.
template <typename V>
Mesh upload_buffers(const std::vector<V>& v, const std::vector<std::uint32_t>& idx) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(V)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  m.count = static_cast<GLsizei>(idx.size());
  return m;
}

}  // namespace

Mesh upload(const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx) {
  Mesh m = upload_buffers(v, idx);
  // The attribute layout assumes floats without padding, so a field added to Vertex must stop the
  // build until the sizes below follow.
  static_assert(sizeof(Vertex) == 6 * sizeof(float));
  interleaved_floats({3, 3});  // position, normal
  float r = 0;
  // The box starts from the first vertex rather than from the unit box a new Mesh holds; otherwise
  // a small mesh, or one off centre, would get a box that is too large. An empty mesh keeps the
  // default box.
  if (!v.empty()) m.lo = m.hi = {v[0].px, v[0].py, v[0].pz};
  for (auto& p : v) {
    // The radius is measured from the mesh's origin, not from the middle of its box. For the unit
    // box it is the square root of 0.75, about 0.866.
    r = std::max(r, std::sqrt(p.px * p.px + p.py * p.py + p.pz * p.pz));
    m.lo = {std::min(m.lo.x, p.px), std::min(m.lo.y, p.py), std::min(m.lo.z, p.pz)};
    m.hi = {std::max(m.hi.x, p.px), std::max(m.hi.y, p.py), std::max(m.hi.z, p.pz)};
  }
  m.radius = r;
  glBindVertexArray(0);
  return m;
}

// Unlike the overload for Vertex, this one does not measure the vertices: radius, lo and hi keep
// their defaults, and a caller that needs real bounds has to set them.
Mesh upload(const std::vector<BatchVertex>& v, const std::vector<std::uint32_t>& idx) {
  Mesh m = upload_buffers(v, idx);
  static_assert(sizeof(BatchVertex) == 12 * sizeof(float));
  interleaved_floats({3, 3, 3, 3});  // world position and normal, local position, extent
  glBindVertexArray(0);
  return m;
}

// OpenGL ignores the name 0 in these calls, so a mesh that never got edge buffers can be passed as
// it is. The names of the main buffers are not reset, so the mesh must not be drawn or destroyed
// again until it is filled anew.
void destroy_mesh(Mesh& m) {
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.edge_vbo);
  glDeleteBuffers(1, &m.edge_ebo);
  glDeleteVertexArrays(1, &m.edge_vao);
  m.edge_vbo = m.edge_ebo = m.edge_vao = 0;
  m.edge_sides.clear();
}

// Fills edge_sides and the strips from the same list in the same order, as outline_strips relies
// on strip i starting at vertex 4 * i. Edge buffers the mesh already has are not deleted here, so
// it should come without any.
void upload_edges(Mesh& m, const std::vector<MeshEdge>& edges) {
  // Four corners an edge, each with the whole edge: one plain draw of triangles, which a
  // software rasteriser runs through its vertex stage at once, where instances go one by one.
  struct EdgeCorner {
    MeshEdge edge;
    float corner;
  };
  // Which strips a frame draws is picked on the CPU (outline_strips): the strips' own indices
  // come with each frame.
  std::vector<EdgeCorner> v;
  v.reserve(edges.size() * 4);
  m.edge_sides.clear();
  m.edge_sides.reserve(edges.size());
  for (const MeshEdge& e : edges) {
    for (int c = 0; c < 4; ++c) v.push_back({e, static_cast<float>(c)});
    m.edge_sides.push_back(edge_sides(e));
  }
  // With no edges the mesh gets no buffers, and its emptied edge_sides give the outline test
  // nothing to pick.
  if (edges.empty()) return;
  const Mesh strips = upload_buffers(v, {});
  m.edge_vao = strips.vao, m.edge_vbo = strips.vbo, m.edge_ebo = strips.ebo;
  // the two ends, each face's corner with its winding, and which corner of the strip
  const std::size_t offsets[] = {offsetof(MeshEdge, a), offsetof(MeshEdge, b), offsetof(MeshEdge, corner1),
                                 offsetof(MeshEdge, corner2), offsetof(EdgeCorner, corner)};
  // The sizes of 4 read a corner and the wind after it as one attribute, which works only while
  // wind1 and wind2 directly follow corner1 and corner2 in MeshEdge.
  const GLint sizes[] = {3, 3, 4, 4, 1};
  for (GLuint a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(EdgeCorner), reinterpret_cast<void*>(offsets[a]));
  }
  glBindVertexArray(0);
}

// Keeps one position per vertex in the same order, so the mesh's indices fit the result unchanged.
std::vector<Vec3> positions_of(const std::vector<Vertex>& v) {
  std::vector<Vec3> p;
  p.reserve(v.size());
  for (const Vertex& a : v) p.push_back({a.px, a.py, a.pz});
  return p;
}

// Sources come without `#version`: it is put in front here, the desktop's or the browser's.
Result<GLuint> compile(const char* vs, const char* fs) {
  auto stage = [](GLenum kind, const char* src) -> Result<GLuint> {
    GLuint s = glCreateShader(kind);
    // OpenGL joins the two strings into one source. The version line has to come before everything
    // else, so defines that callers add belong at the front of src, after it.
    const char* parts[] = {gl::kShaderVersion, src};
    glShaderSource(s, 2, parts, nullptr);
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
  // A shader attached to a program is only marked here; OpenGL frees it when the program is
  // deleted.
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
  // Any other name, an empty one included, gives the plain 0 and no error.
  return 0;
}

// Gives every triangle three vertices of its own, so neighbours never share a normal: a quad of 4
// vertices and 6 indices becomes 6 vertices, with indices that simply count up. Results are
// appended, one or two indices left over at the end are dropped, and each index must be within
// mr.vertices, as none is checked.
void flat_shaded(const MeshRenderer& mr, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
  for (std::size_t i = 0; i + 2 < mr.indices.size(); i += 3) {
    Vec3 a = mr.vertices[mr.indices[i]], b = mr.vertices[mr.indices[i + 1]], c = mr.vertices[mr.indices[i + 2]];
    Vec3 n = Vec3::cross(b - a, c - a).normalized();
    for (Vec3 p : {a, b, c}) {
      idx.push_back(static_cast<std::uint32_t>(v.size()));
      v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    }
  }
}

Result<MeshProg> compile_mesh(int pattern, int shadows, int lights, int cheap, bool batched) {
  // The settings become defines ahead of both stages, so each combination is a program of its own.
  // A cheap value of 2 turns on CHEAP and VERTEX_FOG together; 1 turns on CHEAP alone.
  const std::string head = "#define PATTERN " + std::to_string(pattern) + "\n#define SHADOWS " +
                           std::to_string(shadows) + "\n#define LIGHTS " + std::to_string(lights) + "\n#define CHEAP " +
                           (cheap ? "1" : "0") + "\n#define VERTEX_FOG " + (cheap == 2 ? "1" : "0") + "\n#define BATCHED " +
                           (batched ? "1" : "0") + "\n";
  auto r = compile((head + shaders::kMeshVs).c_str(), (head + shaders::kMeshFs).c_str());
  if (!r) return Error{r.error()};
  MeshProg m;
  m.id = *r;
  m.batched = batched;
  // A uniform that this variant does not use gets the location -1, which OpenGL ignores when a
  // value is set, so all names can be looked up whatever the defines.
  auto u = [&](const std::string& n) { return glGetUniformLocation(m.id, n.c_str()); };
  m.pattern = u("u_pattern"), m.model = u("u_model"), m.view_proj = u("u_view_proj"), m.light_vp = u("u_light_vp"), m.size = u("u_size");
  m.color = u("u_color"), m.emission = u("u_emission"), m.roughness = u("u_roughness");
  m.sun_dir = u("u_sun_dir"), m.sun_color = u("u_sun_color"), m.ambient = u("u_ambient");
  m.fog_color = u("u_fog_color"), m.fog_k = u("u_fog_k"), m.far_fade = u("u_far_fade");
  m.eye = u("u_eye"), m.shadow_map = u("u_shadow_map");
  for (std::size_t i = 0; i < 4; ++i) {
    auto n = [&](const char* base) { return u(base + std::string("[") + std::to_string(i) + "]"); };
    m.light_pos[i] = n("u_light_pos"), m.light_dir[i] = n("u_light_dir"), m.light_color[i] = n("u_light_color");
    m.light_cos[i] = n("u_light_cos"), m.light_inv_range[i] = n("u_light_inv_range");
  }
  return m;
}

// Caches locations for one program at a time. Asking about another program empties the cache,
// since the same name can have a different location there; calls for one program are therefore
// best kept together. A missing uniform's -1 is cached too.
GLint Renderer::Impl::loc(GLuint prog, const char* name) {
  if (locs_prog != prog) {
    locs.clear();
    locs_prog = prog;
  }
  auto it = locs.find(name);
  if (it != locs.end()) return it->second;
  return locs[name] = glGetUniformLocation(prog, name);
}

MeshProg* Renderer::Impl::mesh_prog(int pattern, int shadows, int lights, int cheap, bool batched) {
  // Packs the settings into one number: pattern 1, shadows 2, lights 3, cheap 1 and batched give
  // 223, then 670, then 1341. Keys stay distinct only while shadows and lights are 0 to 9 and
  // cheap is 0 to 2; a wider range needs larger factors.
  const int key = ((((pattern + 1) * 10 + shadows) * 10 + lights) * 3 + cheap) * 2 + (batched ? 1 : 0);
  auto it = mesh_progs.find(key);
  if (it != mesh_progs.end()) return it->second.id ? &it->second : nullptr;
  auto r = compile_mesh(pattern, shadows, lights, cheap, batched);
  if (!r) log::error("render", r.error());
  // A variant that failed is stored as well, with id 0, so it is logged once and then answered
  // with null instead of being compiled again at each request. The returned pointer stays valid as
  // variants are added, because a std::map does not move its entries.
  MeshProg& m = mesh_progs[key];
  if (r) m = *r;
  return m.id ? &m : nullptr;
}

// Makes the target match the given size and does nothing if it already does. A width or height of
// 0 only frees it, which the destructor uses. After a rebuild the window's framebuffer is bound,
// so callers must bind their own target afterwards.
void Renderer::Impl::ensure_scaled(int w, int h) {
  if (w == scaled_w && h == scaled_h) return;
  if (scaled_fbo) {
    glDeleteFramebuffers(1, &scaled_fbo);
    glDeleteTextures(1, &scaled_color);
    glDeleteRenderbuffers(1, &scaled_depth);
    scaled_fbo = 0;
  }
  // The size is recorded before anything is created, so a target that turns out incomplete is not
  // tried again until the size changes. A scaled_fbo of 0 then tells that there is none.
  scaled_w = w, scaled_h = h;
  if (!w || !h) return;
  scaled_color = target_texture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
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

const Mesh* Renderer::Impl::mesh_for(const MeshRenderer& mr) {
  // init fills in all the unit shapes, so this lookup finds an entry and does not add an empty
  // one.
  if (mr.shape != MeshShape::Custom) return &shapes[mr.shape];
  if (mr.vertices.empty() || mr.indices.empty()) return nullptr;
  auto it = custom.find(&mr);
  // A cached mesh counts as current while the renderer's vertex count is the same; moving vertices
  // or changing indices without changing the count does not rebuild it. The count compared is the
  // source's, not that of the flat-shaded copy, which has three vertices per triangle.
  if (it != custom.end() && it->second.first == mr.vertices.size()) return &it->second.second;
  if (it != custom.end()) destroy_mesh(it->second.second);
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  flat_shaded(mr, v, idx);
  Mesh m = upload(v, idx);
  // Flat shading has split all shared corners, but mesh_edges matches corners by position and
  // still finds the neighbouring faces.
  upload_edges(m, mesh_edges(positions_of(v), idx));
  custom[&mr] = {mr.vertices.size(), m};
  return &custom[&mr].second;
}

// Makes the square depth texture and its framebuffer for the given size; 0 frees them and leaves
// both names 0. A call with the current size returns at once, without touching any binding.
void Renderer::Impl::ensure_shadow(int size) {
  if (size == shadow_size) return;
  if (shadow_fbo) {
    glDeleteFramebuffers(1, &shadow_fbo);
    glDeleteTextures(1, &shadow_tex);
    shadow_fbo = shadow_tex = 0;
  }
  shadow_size = size;
  if (!size) return;
  // Unsigned integers: the one type OpenGL ES takes for a 24-bit depth texture.
  shadow_tex = target_texture(GL_DEPTH_COMPONENT24, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
  glGenFramebuffers(1, &shadow_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
  // The framebuffer has depth and no colour attachment, so drawing to and reading from colour are
  // both switched off.
  const GLenum none = GL_NONE;  // glDrawBuffers: OpenGL ES has no glDrawBuffer
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works as ensure_scaled does, with the sample count as part of what must match. Zero samples
// frees the target and creates none, whatever the size.
void Renderer::Impl::ensure_msaa(int w, int h, int samples) {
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
  // Colour and depth must have the same sample count, or the framebuffer is incomplete.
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

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  // depth_prog is 0 until init has compiled it, so a renderer that was never initialised makes no
  // OpenGL calls here. Otherwise the context must still be current when the renderer is destroyed.
  if (!impl_->depth_prog) return;
  for (auto& [k, m] : impl_->shapes) destroy_mesh(m);
  for (auto& [k, m] : impl_->custom) destroy_mesh(m.second);
  for (auto& [k, m] : impl_->batch_meshes) destroy_mesh(m.mesh);
  // Asking for size 0 takes the path in each ensure function that frees its target.
  impl_->ensure_shadow(0);
  impl_->ensure_msaa(0, 0, 0);
  impl_->ensure_scaled(0, 0);
  for (auto& [k, m] : impl_->mesh_progs) glDeleteProgram(m.id);
  for (GLuint p : {impl_->depth_prog, impl_->sky_progs[0], impl_->sky_progs[1], impl_->particle_prog, impl_->upscale_prog, impl_->pool_prog,
                   impl_->patch_prog, impl_->edge_prog, impl_->edge_line_prog})
    glDeleteProgram(p);
  glDeleteBuffers(1, &impl_->patch_vbo);
  glDeleteVertexArrays(1, &impl_->patch_vao);
  glDeleteBuffers(1, &impl_->particle_vbo);
  glDeleteVertexArrays(1, &impl_->particle_vao);
  glDeleteBuffers(1, &impl_->upscale_vbo);
  glDeleteVertexArrays(1, &impl_->upscale_vao);
  glDeleteBuffers(1, &impl_->edge_pick_ebo);
}

// Builds what does not depend on the quality settings: the fixed programs, the unit shapes with
// their edges, and the vertex arrays for the passes. It needs a current OpenGL context, and
// returns the first shader error at once, with the later steps not done.
Status Renderer::init() {
  auto& d = *impl_;
  for (std::size_t cheap = 0; cheap < 2; ++cheap) {
    const std::string head =
        std::string("#define CHEAP ") + (cheap ? "1" : "0") + "\n#define SKY_Z " + std::to_string(kSkyClipZ) + "\n";
    auto r = compile((head + shaders::kSkyVs).c_str(), (head + shaders::kSkyFs).c_str());
    if (!r) return Error{r.error()};
    d.sky_progs[cheap] = *r;
  }
  // The mesh variants compile on first use, only those the quality needs: start-up stays short.
  for (auto [p, vs, fs] : {std::tuple{&d.depth_prog, shaders::kDepthVs, shaders::kDepthFs},
                           {&d.particle_prog, shaders::kParticleVs, shaders::kParticleFs},
                           {&d.upscale_prog, shaders::kUpscaleVs, shaders::kUpscaleFs},
                           {&d.pool_prog, shaders::kPoolVs, shaders::kPoolFs},
                           {&d.patch_prog, shaders::kPatchVs, shaders::kPatchFs},
                           {&d.edge_prog, shaders::kUpscaleVs, shaders::kEdgeFs},
                           {&d.edge_line_prog, shaders::kEdgeLineVs, shaders::kEdgeLineFs}}) {
    auto r = compile(vs, fs);
    if (!r) return Error{r.error()};
    *p = *r;
  }
  for (MeshShape s : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Plane, MeshShape::Gable}) {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    build_shape(s, v, idx);
    d.shapes[s] = upload(v, idx);
    d.shapes[s].closed = closed_shape(s);
    d.shape_edges[s] = mesh_edges(positions_of(v), idx);
    upload_edges(d.shapes[s], d.shape_edges[s]);
    // The move comes last because it empties v and idx, which the upload and the edge search above
    // still read.
    d.shape_data[s] = {std::move(v), std::move(idx)};
  }
  glGenVertexArrays(1, &d.empty_vao);
  glGenBuffers(1, &d.edge_pick_ebo);
  glGenVertexArrays(1, &d.upscale_vao);
  glBindVertexArray(d.upscale_vao);
  glGenBuffers(1, &d.upscale_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.upscale_vbo);
  // The four corners of clip space in triangle strip order: bottom left, bottom right, top left,
  // top right.
  const float rect[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof rect, rect, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenVertexArrays(1, &d.particle_vao);
  glBindVertexArray(d.particle_vao);
  glGenBuffers(1, &d.particle_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.particle_vbo);
  // The buffer has no data yet. The vertex array remembers the buffer's name and the layout, so
  // vertices can be put into the same buffer later without setting the attributes again.
  interleaved_floats({3, 2, 4});  // position, corner, colour
  glGenVertexArrays(1, &d.patch_vao);
  glBindVertexArray(d.patch_vao);
  glGenBuffers(1, &d.patch_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.patch_vbo);
  interleaved_floats({3, 2, 2});  // position, corner, rounding and strength
  glBindVertexArray(0);
  return {};
}

// Returns the window's picture as rows of 3 bytes a pixel, without padding and with the top row
// first. It reads the back buffer, so it has to run after drawing and before the buffers are
// swapped, when the contents become undefined.
std::vector<std::uint8_t> Renderer::read_pixels(int fb_w, int fb_h) {
  const auto w = static_cast<std::size_t>(fb_w), h = static_cast<std::size_t>(fb_h);
  // RGBA: the readback format OpenGL ES always takes; the alpha is dropped on the way out.
  std::vector<std::uint8_t> raw(w * h * 4), out(w * h * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fb_w, fb_h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  for (std::size_t y = 0; y < h; ++y) {
    // OpenGL's first row is the bottom one, so the rows are turned over: at a height of 3, output
    // row 0 comes from row 2.
    const std::uint8_t* src = raw.data() + (h - 1 - y) * w * 4;
    std::uint8_t* dst = out.data() + y * w * 3;
    for (std::size_t x = 0; x < w; ++x) std::copy_n(src + x * 4, 3, dst + x * 3);
  }
  return out;
}

}  // namespace mw

