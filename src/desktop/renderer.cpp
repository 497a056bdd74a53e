// One frame of the 3D scene, in named passes: the camera's view, the lights, the meshes in
// view, the shadow map, the opaque meshes, the ground patches, the sky, the outlines' edge
// smoothing, the transparent meshes, the low-quality
// lamp pools, the headlight cones, the particles, then the resolve and upscale to the window.
#include "desktop/renderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/ground_shadow.h"
#include "desktop/renderer_gl.h"
#include "platform/core/game_object.h"
#include "platform/render/animation.h"

namespace mw {

QualitySettings QualitySettings::for_level(int level) {
  switch (std::clamp(level, 0, 5)) {
    // On a software rasteriser the pixels cost: the low levels light per vertex and shade the
    // ground under things instead of keeping a shadow map; from level 1 up every pixel of the
    // window is drawn. Level 1 draws straight into the window: the edge filter's pass through
    // an off-screen image costs it more than the whole lit scene, so it smooths the meshes'
    // outlines instead, which shades only the pixels along them.
    case 0: return {110, 0, 0, false, 0.6f, true, true, false};
    case 1: return {150, 0, 0, false, 1, true, true, false, true};
    case 2: return {220, 0, 0, false, 1, false, true, true};
    case 3: return {300, 1024, 0, false, 1, false, false, true};
    case 4: return {420, 2048, 2, true, 1, false, false, false};
    default: return {600, 2048, 4, true, 1, false, false, false};
  }
}

void Renderer::set_quality(int level) { quality_ = std::clamp(level, 0, 5); }

void Renderer::render(World& world, int fb_w, int fb_h) {
  auto& d = *impl_;
  stats_ = {};
  FrameView f;
  f.quality = quality_;
  f.q = QualitySettings::for_level(quality_);
  f.fb_w = fb_w, f.fb_h = fb_h;
  if (!d.view_from_camera(world, f)) return;
  d.collect_lights(world, f);
  d.collect_meshes(world, f, stats_);
  d.shadow_pass(f);
  d.begin_scene_pass(f);
  for (auto& dr : f.opaque)
    if (dr.in_view) d.draw_mesh(f, dr, stats_);
  d.ground_patches(f);
  d.sky_pass(f);
  d.smooth_edges(f);
  f.current = nullptr;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (auto& dr : f.transparent)
    if (dr.in_view) d.draw_mesh(f, dr, stats_, false);
  d.lamp_pools(f);
  d.headlight_cones(world, f);
  d.particles(world, f, stats_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  d.finish_frame(f);
}

// The highest active camera draws.
bool Renderer::Impl::view_from_camera(World& world, FrameView& f) {
  if (auto* e = world.service<Environment>()) f.env = *e;
  for (auto* c : world.find_components<Camera>())
    if (!f.cam || c->depth > f.cam->depth) f.cam = c;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, f.fb_w, f.fb_h);
  if (!f.cam) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
  }
  const GameObject& co = f.cam->game_object();
  f.eye = co.position();
  f.fwd = co.forward(), f.up = co.up(), f.right = co.right();
  f.aspect = static_cast<float>(f.fb_w) / static_cast<float>(std::max(f.fb_h, 1));
  f.far_clip = std::min(f.cam->far_clip, f.q.draw_distance);
  const gl::Mat4 view = gl::look(f.eye, f.fwd, f.up);
  f.view_proj = gl::perspective(f.cam->field_of_view, f.aspect, f.cam->near_clip, f.far_clip) * view;
  f.shadows = f.q.shadow_map ? (f.q.soft_shadows ? 2 : 1) : 0;
  f.fog_k = f.env.fog_density * f.env.fog_density * 1.44269504f;
  return true;
}

// The sun is the brightest directional light; the four lamps nearest the eye light the meshes.
void Renderer::Impl::collect_lights(World& world, FrameView& f) {
  f.sun_dir = Vec3{0.4f, -0.8f, 0.45f}.normalized();
  f.sun_color = {1, 0.95f, 0.85f};
  float best = -1;
  for (auto* l : world.find_components<Light>()) {
    const GameObject& lo = l->game_object();
    if (l->kind == LightKind::Directional) {
      if (l->intensity > best) {
        best = l->intensity;
        f.sun_dir = lo.forward().normalized();
        f.sun_color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
      }
    } else if (l->intensity > 0) {
      float c = l->kind == LightKind::Spot ? std::cos(l->spot_angle * 0.5f * kDegToRad) : -1.0f;
      f.spots.push_back({lo.position(), lo.forward(), Vec3{l->color.r, l->color.g, l->color.b} * l->intensity, c, l->range});
    }
  }
  std::sort(f.spots.begin(), f.spots.end(), [&](const SpotLight& a, const SpotLight& b) {
    return Vec3::distance(a.pos, f.eye) < Vec3::distance(b.pos, f.eye);
  });
  if (f.spots.size() > 4) f.spots.resize(4);
}

// What is within the draw distance and not behind the eye, opaque and transparent apart; the
// static meshes through their batches. Those outside the frustum stay for the shadow pass.
void Renderer::Impl::collect_meshes(World& world, FrameView& f, Stats& stats) {
  const gl::Frustum view(f.view_proj);
  static_batches.begin_frame();
  for (auto* mr : world.find_components<MeshRenderer>()) {
    const Mesh* mesh = mesh_for(*mr);
    if (!mesh) continue;
    const MeshPlacement placed = placement_of(*mr);
    const Vec3 pos = placed.position, size = placed.size;
    float radius = mesh_radius(*mesh, size);
    if (static_batches.observe(*mr, placed, radius)) continue;
    float dist = Vec3::distance(pos, f.eye);
    Vec3 to = pos - f.eye;
    bool behind = Vec3::dot(to, f.fwd) < -radius;
    if (dist - radius > f.far_clip || behind) {
      ++stats.culled;
      continue;
    }
    // Ground and road slabs are nearer than their centres: they go after everything else,
    // smallest first, so the depth test spares the pixels the rest covers.
    const float order = radius > kSlabRadius ? 1e6f + radius : dist;
    const bool in_view = view.sphere_visible(pos, radius);
    if (!in_view) ++stats.culled;
    Draw dr{mr, nullptr, gl::trs(pos, placed.rotation, size), size, mesh, dist, order, in_view};
    (sorted_transparent(mr->material) ? f.transparent : f.opaque).push_back(dr);
  }
  static_batches.end_frame();
  sync_batches();
  collect_batches(f, view, stats);
  std::sort(f.opaque.begin(), f.opaque.end(), [](const Draw& a, const Draw& b) { return a.order < b.order; });
  std::sort(f.transparent.begin(), f.transparent.end(), [](const Draw& a, const Draw& b) { return a.dist > b.dist; });
}

// The shadow map around where the camera looks.
void Renderer::Impl::shadow_pass(FrameView& f) {
  ensure_shadow(f.q.shadow_map);
  if (!f.q.shadow_map) return;
  const float extent = f.quality >= 5 ? 45.0f : 35.0f;
  Vec3 centre = f.eye + f.fwd * (extent * 0.6f);
  centre.y = 0;
  const Vec3 sun = f.sun_dir;
  gl::Mat4 lview = gl::look(centre - sun * 120.0f, sun, std::abs(sun.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
  f.light_vp = gl::ortho(-extent, extent, -extent, extent, 1.0f, 300.0f) * lview;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glViewport(0, 0, f.q.shadow_map, f.q.shadow_map);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depth_prog);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  for (auto& dr : f.opaque) {
    if (!dr.cast_shadows() || dr.dist > extent * 2.5f) continue;
    gl::Mat4 mvp = f.light_vp * dr.model;
    glUniformMatrix4fv(loc(depth_prog, "u_mvp"), 1, GL_FALSE, mvp.m.data());
    glBindVertexArray(dr.mesh->vao);
    glDrawElements(GL_TRIANGLES, dr.mesh->count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// The main pass, multisampled when the quality asks for it, and below the window's size
// (upscaled at the end) where the quality trades sharpness for speed.
void Renderer::Impl::begin_scene_pass(FrameView& f) {
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.fb_w) * f.q.render_scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.fb_h) * f.q.render_scale)));
  // Antialiasing resolves into the offscreen image too: OpenGL ES refuses a multisampled blit
  // into the window's own framebuffer.
  const bool scaled = sw < f.fb_w || sh < f.fb_h || f.q.msaa > 0 || f.q.edge_filter;
  ensure_scaled(scaled ? sw : 0, scaled ? sh : 0);
  ensure_msaa(sw, sh, f.q.msaa);
  f.scene_fbo = scaled_fbo ? scaled_fbo : 0;
  f.vw = scaled_fbo ? sw : f.fb_w, f.vh = scaled_fbo ? sh : f.fb_h;
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo ? msaa_fbo : f.scene_fbo);
  glViewport(0, 0, f.vw, f.vh);
  glDepthMask(GL_TRUE);
  // The cheap sky leaves out what lies below the horizon, where it has the fog's colour.
  const Color clear = f.q.cheap_shading ? f.env.fog_color : f.cam->background;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The view turns the world's frame (x right, y up, z ahead) into OpenGL's, which mirrors it:
  // a face wound anticlockwise seen from outside shows clockwise in the window.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  ++frame;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
}

// Switches to a variant, giving it this frame's shared uniforms the first time.
MeshProg* Renderer::Impl::use_mesh_prog(FrameView& f, int pattern, int lights, bool batched, bool vertex_fog) {
  const int cheap = f.q.cheap_shading ? (vertex_fog ? 2 : 1) : 0;
  MeshProg* m = mesh_prog(pattern, f.shadows, lights, cheap, batched);
  if (!m || m == f.current) return m;
  f.current = m;
  glUseProgram(m->id);
  if (m->frame == frame) return m;
  m->frame = frame;
  glUniformMatrix4fv(m->view_proj, 1, GL_FALSE, f.view_proj.m.data());
  glUniformMatrix4fv(m->light_vp, 1, GL_FALSE, f.light_vp.m.data());
  glUniform3f(m->sun_dir, f.sun_dir.x, f.sun_dir.y, f.sun_dir.z);
  glUniform3f(m->sun_color, f.sun_color.x, f.sun_color.y, f.sun_color.z);
  glUniform3f(m->ambient, f.env.ambient.r, f.env.ambient.g, f.env.ambient.b);
  glUniform3f(m->fog_color, f.env.fog_color.r, f.env.fog_color.g, f.env.fog_color.b);
  glUniform1f(m->fog_k, f.fog_k);
  glUniform2f(m->far_fade, f.far_clip, 1.0f / (kFarFade * f.far_clip));
  glUniform3f(m->eye, f.eye.x, f.eye.y, f.eye.z);
  glUniform1i(m->shadow_map, 0);
  // Always four lights, unused ones black: one variant per pattern to compile, not five.
  for (std::size_t i = 0; i < 4; ++i) {
    const SpotLight s = i < f.spots.size() ? f.spots[i] : SpotLight{{0, -100, 0}, {0, -1, 0}, {}, -1, 1};
    glUniform3f(m->light_pos[i], s.pos.x, s.pos.y, s.pos.z);
    glUniform3f(m->light_dir[i], s.dir.x, s.dir.y, s.dir.z);
    glUniform3f(m->light_color[i], s.color.x, s.color.y, s.color.z);
    glUniform1f(m->light_cos[i], s.cos);
    glUniform1f(m->light_inv_range[i], 1.0f / std::max(s.range, 1e-3f));
  }
  return m;
}

void Renderer::Impl::draw_mesh(FrameView& f, const Draw& dr, Stats& stats, bool opaque) {
  const Material& m = dr.material();
  // Low quality compiles a program per pattern; the others share one.
  const int pattern = pattern_id(m.pattern);
  // Fog per vertex where the corners lie close enough together: all but the ground and road slabs.
  const bool slab = dr.order > 1e6f;
  MeshProg* mp = use_mesh_prog(f, f.q.cheap_shading ? pattern : -1, f.q.cheap_shading ? 0 : 4, dr.batch != nullptr, !slab);
  if (!mp) return;
  if (mp->pattern >= 0) glUniform1i(mp->pattern, pattern);
  if (!mp->batched) {
    glUniformMatrix4fv(mp->model, 1, GL_FALSE, dr.model.m.data());
    glUniform3f(mp->size, dr.size.x, dr.size.y, dr.size.z);
  }
  glUniform4f(mp->color, m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform3f(mp->emission, m.emission.r, m.emission.g, m.emission.b);
  glUniform1f(mp->roughness, m.roughness);
  // A solid's far side is hidden by its near side; a transparent one shows it. A mirrored
  // placement shows its outside the other way round (merged ones are turned back when built).
  const bool cull = opaque && dr.mesh->closed, mirrored = !dr.batch && mirrors(dr.size);
  if (cull) glEnable(GL_CULL_FACE);
  if (mirrored) glFrontFace(GL_CCW);
  glBindVertexArray(dr.mesh->vao);
  glDrawElements(GL_TRIANGLES, dr.mesh->count, GL_UNSIGNED_INT, nullptr);
  if (cull) glDisable(GL_CULL_FACE);
  if (mirrored) glFrontFace(GL_CW);
  ++stats.drawn;
}

// The patches under what stands on the ground, multiplied into the ground already drawn; the
// batches' are kept from frame to frame, the others' made anew.
void Renderer::Impl::ground_patches(FrameView& f) {
  if (!f.q.ground_patches) return;
  f.current = nullptr;
  patch_verts.clear();
  for (const auto& dr : f.opaque) {
    if (!dr.cast_shadows() || dr.order > 1e6f || dr.dist > f.far_clip * 0.8f) continue;
    if (dr.batch) {
      const auto& pv = batch_patches(*dr.batch, f.sun_dir);
      patch_verts.insert(patch_verts.end(), pv.begin(), pv.end());
      continue;
    }
    if (dr.material().emission.r + dr.material().emission.g + dr.material().emission.b > 1.5f) continue;
    const MeshPlacement p = placement_of(*dr.mr);
    GroundPatch gp;
    const bool round = dr.mr->shape == MeshShape::Sphere || dr.mr->shape == MeshShape::Cylinder || dr.mr->shape == MeshShape::Cone;
    if (ground_patch(dr.mesh->lo, dr.mesh->hi, p.position, p.rotation, p.size, f.sun_dir, kPatchY, round, gp))
      append_patch(gp, patch_verts);
  }
  if (patch_verts.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  glUseProgram(patch_prog);
  glUniformMatrix4fv(loc(patch_prog, "u_view_proj"), 1, GL_FALSE, f.view_proj.m.data());
  glUniform3f(loc(patch_prog, "u_eye"), f.eye.x, f.eye.y, f.eye.z);
  glUniform1f(loc(patch_prog, "u_fog_k"), f.fog_k);
  glBindVertexArray(patch_vao);
  glBindBuffer(GL_ARRAY_BUFFER, patch_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(patch_verts.size() * sizeof(float)), patch_verts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(patch_verts.size() / 7));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
}

// The sky goes after the opaque meshes, only where they left the far depth: no shading of
// hidden sky pixels. The cheap sky's grid (renderer_shaders.h): 32 x 24 cells, six corners each.
constexpr GLsizei kCheapSkyVertices = 32 * 24 * 6;
void Renderer::Impl::sky_pass(const FrameView& f) {
  glDepthMask(GL_FALSE);
  const GLuint sky = sky_progs[f.q.cheap_shading ? 1 : 0];
  glUseProgram(sky);
  const float ty = std::tan(f.cam->field_of_view * kDegToRad / 2);
  glUniform3f(loc(sky, "u_forward"), f.fwd.x, f.fwd.y, f.fwd.z);
  glUniform3f(loc(sky, "u_right"), f.right.x, f.right.y, f.right.z);
  glUniform3f(loc(sky, "u_up"), f.up.x, f.up.y, f.up.z);
  glUniform2f(loc(sky, "u_tan"), ty * f.aspect, ty);
  const Color bg = f.cam->background, fog = f.env.fog_color;
  glUniform3f(loc(sky, "u_horizon"), fog.r, fog.g, fog.b);
  glUniform3f(loc(sky, "u_zenith"), bg.r * 0.55f, bg.g * 0.7f, bg.b * 0.95f);
  glUniform3f(loc(sky, "u_sun_dir"), f.sun_dir.x, f.sun_dir.y, f.sun_dir.z);
  glUniform3f(loc(sky, "u_sun_color"), f.sun_color.x, f.sun_color.y, f.sun_color.z);
  glUniform3f(loc(sky, "u_fog_color"), fog.r, fog.g, fog.b);
  glBindVertexArray(empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, f.q.cheap_shading ? kCheapSkyVertices : 3);
}

// At low quality the lamps light only the ground, as pools drawn where they reach.
void Renderer::Impl::lamp_pools(FrameView& f) {
  if (!f.q.cheap_shading || f.spots.empty()) return;
  const GLuint pp = pool_prog;
  glUseProgram(pp);
  f.current = nullptr;
  glBlendFunc(GL_DST_COLOR, GL_ONE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -2.0f);
  glUniformMatrix4fv(loc(pp, "u_view_proj"), 1, GL_FALSE, f.view_proj.m.data());
  glUniform3f(loc(pp, "u_eye"), f.eye.x, f.eye.y, f.eye.z);
  glUniform1f(loc(pp, "u_fog_k"), f.fog_k);
  // The blend multiplies the lamp into what the ground already shows, which is its colour
  // times the ambient and sun light; dividing that out adds the lamp to the bare colour.
  const Vec3 amb{f.env.ambient.r, f.env.ambient.g, f.env.ambient.b};
  const Vec3 lit = amb + f.sun_color * std::max(-f.sun_dir.y, 0.0f);
  const float unlit = 1.0f / std::max((lit.x + lit.y + lit.z) / 3.0f, 0.125f);
  glBindVertexArray(upscale_vao);
  for (const auto& s : f.spots) {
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
    glUniform3f(loc(pp, "u_centre"), centre.x, centre.y, centre.z);
    glUniform3f(loc(pp, "u_half_x"), half_x.x, half_x.y, half_x.z);
    glUniform3f(loc(pp, "u_half_z"), half_z.x, half_z.y, half_z.z);
    glUniform3f(loc(pp, "u_pos"), s.pos.x, s.pos.y, s.pos.z);
    glUniform3f(loc(pp, "u_dir"), s.dir.x, s.dir.y, s.dir.z);
    glUniform3f(loc(pp, "u_color"), s.color.x * unlit, s.color.y * unlit, s.color.z * unlit);
    glUniform1f(loc(pp, "u_cos"), s.cos);
    glUniform1f(loc(pp, "u_inv_range"), 1.0f / std::max(s.range, 1e-3f));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Headlight cones: faint additive volumes from each lamp along its beam, lit by nothing.
void Renderer::Impl::headlight_cones(World& world, FrameView& f) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  MeshProg* cone_prog = use_mesh_prog(f, f.q.cheap_shading ? 0 : -1, f.q.cheap_shading ? 0 : 4);
  if (!cone_prog) return;
  if (cone_prog->pattern >= 0) glUniform1i(cone_prog->pattern, 0);
  for (std::size_t i = 0; i < 4; ++i) glUniform3f(cone_prog->light_color[i], 0, 0, 0);
  for (auto* l : world.find_components<Light>()) {
    if (l->kind != LightKind::Spot || l->intensity <= 0) continue;
    const GameObject& lo = l->game_object();
    Vec3 fw = lo.forward(), r = lo.right(), u = lo.up();
    // From the driver's seat, just behind the lamps, a beam's haze would fill the view; the
    // lit road is what a driver sees there.
    const Vec3 from_lamp = f.eye - lo.position();
    if (Vec3::dot(from_lamp, fw) < 0.5f && from_lamp.length() < 4.0f) continue;
    // A short, narrow visible beam; the lit road shows the full cone.
    float len = std::min(l->range * 0.35f, 9.0f), rad = std::tan(std::min(l->spot_angle * 0.25f, 14.0f) * kDegToRad) * len;
    Vec3 c = lo.position() + fw * (len * 0.5f);
    gl::Mat4 m = gl::trs(c, Quat{}, {1, 1, 1});
    Vec3 cols[3] = {r * (2 * rad), fw * -len, u * (2 * rad)};
    for (int k = 0; k < 3; ++k) {
      m.at(0, k) = cols[k].x;
      m.at(1, k) = cols[k].y;
      m.at(2, k) = cols[k].z;
    }
    const Mesh& cone = shapes[MeshShape::Cone];
    glUniformMatrix4fv(cone_prog->model, 1, GL_FALSE, m.m.data());
    glUniform3f(cone_prog->size, 1, 1, 1);
    glUniform4f(cone_prog->color, 0, 0, 0, 0.035f * std::min(l->intensity, 2.0f));
    glUniform3f(cone_prog->emission, l->color.r, l->color.g, l->color.b);
    glUniform1f(cone_prog->roughness, 1);
    glBindVertexArray(cone.vao);
    glDrawElements(GL_TRIANGLES, 20 * 6, GL_UNSIGNED_INT, nullptr);  // the side only, no base disc
  }
}

// Particles as camera-facing quads in one buffer.
void Renderer::Impl::particles(World& world, const FrameView& f, Stats& stats) {
  std::vector<float> pv;
  auto quad = [&](Vec3 p, float size, Color c) {
    Vec3 rr = f.right * (size * 0.5f), uu = f.up * (size * 0.5f);
    Vec3 corners[4] = {p - rr - uu, p + rr - uu, p + rr + uu, p - rr + uu};
    float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
      auto& cc = corners[k];
      pv.insert(pv.end(), {cc.x, cc.y, cc.z, uvs[k][0], uvs[k][1], c.r, c.g, c.b, c.a});
    }
    ++stats.particles;
  };
  // One particle model: every effect (tyre smoke included) keeps its particles' own colours.
  for (auto* ps : world.find_components<ParticleSystem>(true))
    for (auto& pt : ps->particles()) {
      Color c = pt.color;
      c.a *= 1.0f - pt.age / std::max(pt.life, 1e-3f);
      quad(pt.position, pt.size, c);
    }
  if (pv.empty()) return;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(particle_prog);
  glUniformMatrix4fv(loc(particle_prog, "u_view_proj"), 1, GL_FALSE, f.view_proj.m.data());
  glBindVertexArray(particle_vao);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pv.size() * sizeof(float)), pv.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pv.size() / 9));
}

// The multisampled scene resolved, and the scaled one stretched over the window.
void Renderer::Impl::finish_frame(const FrameView& f) {
  if (msaa_fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.scene_fbo);
    glBlitFramebuffer(0, 0, f.vw, f.vh, 0, 0, f.vw, f.vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, f.fb_w, f.fb_h);
  if (!scaled_fbo) return;
  // A textured rectangle costs a software rasteriser less than a scaling blit.
  glDisable(GL_DEPTH_TEST);
  const GLuint prog = f.q.edge_filter ? edge_prog : upscale_prog;
  glUseProgram(prog);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scaled_color);
  glUniform1i(loc(prog, "u_image"), 0);
  glBindVertexArray(upscale_vao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

}  // namespace mw
