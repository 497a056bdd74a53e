#pragma once
// GLSL sources of the renderer, written in what GLSL 3.30 and GLSL ES 3.00 share; compile() puts
// the `#version` line (gl_api.h) in front of each.

namespace mw::shaders {

// The mesh shaders are compiled once per variant: the renderer puts `#version` and the
// defines PATTERN (0 plain, 1 road, 2 snow, 3 bark, 4 windows; -1: chosen by the uniform
// u_pattern, one program for all, quicker to start where speed matters less), SHADOWS (0 off, 1 hard,
// 2 soft), LIGHTS (spot and point lights, 0..4) and CHEAP (1: sun and ambient lit per
// vertex, no highlights, no lamps: they come as pools on the ground) and VERTEX_FOG (1, cheap
// only: the fog per vertex too, for all but the ground and road slabs, whose corners lie far
// apart) in front. On a software
// rasteriser every branch of a shader costs on every pixel, so the choices are made here at
// compile time instead of with uniforms, and the light loop has a constant count: indexing
// uniform arrays with a varying index is slow there. BATCHED (1: merged static meshes) takes
// the world position and normal, the local position and the extent from the vertices instead
// of the model matrix and u_size, so one call draws many objects.
inline const char* kMeshVs = R"(
// The sky's light on the faces turned from the sun: without it a colour on the shaded side of
// a car reads as a much darker one.
const float kFill = 0.4;
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
#if BATCHED
layout(location = 2) in vec3 a_local;
layout(location = 3) in vec3 a_size;
flat out vec3 v_size;
#else
uniform mat4 u_model;
uniform vec3 u_size;
#endif
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform vec3 u_sun_dir;
out vec3 v_world;
#if VERTEX_FOG
uniform vec3 u_eye;
uniform float u_fog_k;
uniform vec2 u_far_fade;  // the draw distance, and one over the depth over which things fade out before it
out float v_fog;
#endif
#if CHEAP
out vec2 v_ndl;  // the sun on the front and the back face: lit per vertex
#else
out vec3 v_normal;
#endif
out vec3 v_local;
#if SHADOWS != 0
out vec4 v_light;
#endif
void main() {
#if BATCHED
  vec4 w = vec4(a_pos, 1.0);
  vec3 n = a_normal;
  v_local = a_local;
  v_size = a_size;
#else
  vec4 w = u_model * vec4(a_pos, 1.0);
  vec3 n = mat3(u_model) * (a_normal / (u_size * u_size));
  v_local = a_pos * u_size;
#endif
  v_world = w.xyz;
#if CHEAP
  float d = dot(normalize(n), -u_sun_dir);
  v_ndl = kFill + (1.0 - kFill) * vec2(max(d, 0.0), max(-d, 0.0));
#else
  v_normal = n;
#endif
#if SHADOWS != 0
  v_light = u_light_vp * w;
#endif
  gl_Position = u_view_proj * w;
#if VERTEX_FOG
  vec3 e = u_eye - w.xyz;
  v_fog = exp2(-u_fog_k * dot(e, e)) * clamp((u_far_fade.x - gl_Position.w) * u_far_fade.y, 0.0, 1.0);
#endif
}
)";

inline const char* kMeshFs = R"(
const float kFill = 0.4;  // as in the vertex shader
in vec3 v_world;
#if VERTEX_FOG
in float v_fog;
#endif
#if CHEAP
in vec2 v_ndl;
#else
in vec3 v_normal;
#endif
in vec3 v_local;
#if SHADOWS != 0
in vec4 v_light;
uniform sampler2D u_shadow_map;
#endif
out vec4 o_color;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_roughness;
#if BATCHED
flat in vec3 v_size;
#define SIZE v_size
#else
uniform vec3 u_size;
#define SIZE u_size
#endif
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_k;  // density squared over ln 2: fog = 2^(-k d^2)
// Towards the draw distance everything fades into the fog, so that nothing is cut off flat
// where it crosses it: the distance, and one over the depth of the fade.
uniform vec2 u_far_fade;
uniform vec3 u_eye;
uniform vec3 u_light_pos[4];
uniform vec3 u_light_dir[4];
uniform vec3 u_light_color[4];
uniform float u_light_cos[4];
uniform float u_light_inv_range[4];

// Value noise seed from a cell: a few multiplies, no sine.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

float shadow_at(vec3 n) {
#if SHADOWS == 0
  return 1.0;
#else
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(n, -u_sun_dir)), 0.0008);
#if SHADOWS == 1
  return p.z - bias > texture(u_shadow_map, p.xy).r ? 0.35 : 1.0;
#else
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += p.z - bias > texture(u_shadow_map, p.xy + vec2(x, y) * texel).r ? 0.35 : 1.0;
  return lit / 9.0;
#endif
#endif
}

#if PATTERN < 0
uniform int u_pattern;
#define IS_PATTERN(n) (u_pattern == n)
#else
#define IS_PATTERN(n) (PATTERN == n)
#endif

vec3 pattern_colour(vec3 base) {
  if (IS_PATTERN(1)) {  // road: asphalt, solid edge lines, dashed centre line
    float half_w = SIZE.x * 0.5;
    float ax = abs(v_local.x);
    vec3 c = base * (0.9 + 0.2 * hash(floor(v_local.xz * 6.0)));
    if (ax > half_w - 0.45 && ax < half_w - 0.25) c = vec3(0.92);
    if (ax < 0.08 && fract(v_local.z / 9.0) < 0.5) c = vec3(0.95, 0.85, 0.3);
    return c;
  }
  if (IS_PATTERN(2)) {  // snow: soft drifts and glints
#if CHEAP
    return base * (0.93 + hash(floor(v_world.xz * 0.7)) * 0.06);
#else
    float n = hash(floor(v_world.xz * 0.7)) * 0.06 + hash(floor(v_world.xz * 9.0)) * 0.05;
    return base * (0.93 + n);
#endif
  }
  if (IS_PATTERN(3)) {  // bark
#if CHEAP
    return base * (0.8 + 0.3 * hash(vec2(floor(v_local.y * 8.0), 0.0)));
#else
    return base * (0.8 + 0.3 * hash(vec2(floor(v_local.y * 8.0), floor(atan(v_local.x, v_local.z) * 3.0))));
#endif
  }
  if (IS_PATTERN(4)) {  // windows: framed panes over sills, a storey (3 m) apart, on plaster walls
    float above = v_local.y + SIZE.y * 0.5;
    vec2 cell = vec2(v_local.x + v_local.z, above) / vec2(2.5, 3.0);
    vec2 g = fract(cell);
    vec3 wall = base * (0.95 + 0.05 * hash(floor(vec2(v_local.x + v_local.z, above) * 3.0)));
    // a window's top must stay under the eaves; a low piece (a gable) stays plain wall
    if (SIZE.y < 5.0 || (floor(cell.y) + 0.85) * 3.0 > SIZE.y) return wall;
    if (g.x > 0.17 && g.x < 0.83 && g.y > 0.22 && g.y < 0.28) return vec3(0.8, 0.8, 0.78);
    if (g.x < 0.22 || g.x > 0.78 || g.y < 0.28 || g.y > 0.84) return wall;
    if (g.x < 0.26 || g.x > 0.74 || g.y < 0.32 || g.y > 0.8 || abs(g.x - 0.5) < 0.02) return vec3(0.86, 0.85, 0.82);
    return hash(floor(cell) + SIZE.xz) > 0.35 ? vec3(0.95, 0.85, 0.55) : vec3(0.2, 0.26, 0.34);
  }
  return base;
}

void main() {
  vec3 base = pattern_colour(u_color.rgb);
  vec3 to_eye = u_eye - v_world;
#if CHEAP
  vec3 col = base * (u_ambient + u_sun_color * (gl_FrontFacing ? v_ndl.x : v_ndl.y));
#else
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  float sh = shadow_at(n);
  ndl = kFill + (1.0 - kFill) * ndl;
  vec3 h = normalize(normalize(to_eye) - u_sun_dir);
  float gloss = 1.0 - u_roughness;
  float glint = gloss * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * gloss);
  vec3 col = base * (u_ambient + u_sun_color * ndl * sh) + u_sun_color * glint * sh * 0.5;
#endif
#if !CHEAP
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 to = u_light_pos[i] - v_world;
    float d2 = max(dot(to, to), 1e-8);
    float inv = inversesqrt(d2);
    vec3 l = to * inv;
    float cone = dot(-l, u_light_dir[i]);
    float edge = smoothstep(u_light_cos[i], u_light_cos[i] + 0.08, cone);
    float fall = clamp(1.0 - d2 * inv * u_light_inv_range[i], 0.0, 1.0);
    col += base * u_light_color[i] * (max(dot(n, l), 0.0) * edge * fall * fall * 2.0);
  }
#endif
  if (IS_PATTERN(4)) col = max(col, base * 0.6 * step(0.9, base.r));
  col += u_emission;
#if VERTEX_FOG
  float fog = v_fog;
#else
  float fog = exp2(-u_fog_k * dot(to_eye, to_eye)) * clamp((u_far_fade.x - 1.0 / gl_FragCoord.w) * u_far_fade.y, 0.0, 1.0);
#endif
  o_color = vec4(mix(u_fog_color, col, fog), u_color.a);
}
)";

inline const char* kDepthVs = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_pos, 1.0); }
)";
inline const char* kDepthFs = R"(
void main() {}
)";

// Sky shaders get `#version` and CHEAP in front. The full sky is one triangle over the window,
// shaded per pixel with a sun disc. The cheap one (no disc, cheaper curves) is a grid of cells
// over the window lit at their corners, so a pixel only passes on its colour; the cells wholly
// below the horizon are left out, as the ground covers them and the window is cleared to the
// fog's colour, which the sky has there. Both get SKY_Z (renderer_gl.h: kSkyClipZ) in front, the
// depth they lie at.
inline const char* kSkyVs = R"(
out vec2 v_ndc;
#if CHEAP
const int kCols = 32, kRows = 24;
uniform vec3 u_forward, u_right, u_up;
uniform vec2 u_tan;
uniform vec3 u_horizon, u_zenith, u_sun_dir, u_sun_color;
out vec3 v_color;
vec3 dir_at(vec2 p) { return normalize(u_forward + u_right * p.x * u_tan.x + u_up * p.y * u_tan.y); }
vec3 sky_at(vec3 d) {
  vec3 c = mix(u_horizon, u_zenith, sqrt(clamp(d.y, 0.0, 1.0)));
  float s = max(dot(d, -u_sun_dir), 0.0);
  float s4 = s * s * s * s;
  return c + u_sun_color * (s4 * s4 * s4 * 0.25);
}
void main() {
  int quad = gl_VertexID / 6, k = gl_VertexID - quad * 6;
  int row = quad / kCols, col = quad - row * kCols;
  // two triangles a cell: corners (0,0) (1,0) (1,1), (0,0) (1,1) (0,1)
  vec2 corner = vec2(k == 1 || k == 2 || k == 4 ? 1.0 : 0.0, k == 2 || k == 4 || k == 5 ? 1.0 : 0.0);
  vec2 cell = vec2(2.0 / float(kCols), 2.0 / float(kRows));
  vec2 lo = vec2(float(col), float(row)) * cell - 1.0;
  vec2 p = lo + corner * cell;
  float top = max(max(dir_at(lo).y, dir_at(lo + cell).y), max(dir_at(lo + vec2(cell.x, 0.0)).y, dir_at(lo + vec2(0.0, cell.y)).y));
  v_ndc = p;
  v_color = sky_at(dir_at(p));
  gl_Position = top < 0.0 ? vec4(2.0, 2.0, 2.0, 1.0) : vec4(p, SKY_Z, 1.0);
}
#else
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, SKY_Z, 1.0);
}
#endif
)";
inline const char* kSkyFs = R"(
in vec2 v_ndc;
out vec4 o_color;
#if CHEAP
in vec3 v_color;
void main() { o_color = vec4(v_color, 1.0); }
#else
uniform vec3 u_forward, u_right, u_up;
uniform vec2 u_tan;
uniform vec3 u_horizon, u_zenith, u_sun_dir, u_sun_color, u_fog_color;
void main() {
  vec3 d = normalize(u_forward + u_right * v_ndc.x * u_tan.x + u_up * v_ndc.y * u_tan.y);
  float t = clamp(d.y, 0.0, 1.0);
  float s = max(dot(d, -u_sun_dir), 0.0);
  vec3 c = mix(u_horizon, u_zenith, pow(t, 0.6));
  c += u_sun_color * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.25);
  if (d.y < 0.0) c = u_fog_color;
  o_color = vec4(c, 1.0);
}
#endif
)";

// A lamp's pool of light on the ground at low quality, drawn over the finished scene and
// multiplied into it (blend: dst * src + dst), so only the pixels near the lamp pay for it.
inline const char* kPoolVs = R"(
layout(location = 0) in vec2 a_pos;
uniform mat4 u_view_proj;
uniform vec3 u_centre, u_half_x, u_half_z;
out vec3 v_world;
void main() {
  v_world = u_centre + u_half_x * a_pos.x + u_half_z * a_pos.y;
  gl_Position = u_view_proj * vec4(v_world, 1.0);
}
)";
inline const char* kPoolFs = R"(
in vec3 v_world;
out vec4 o_color;
uniform vec3 u_pos, u_dir, u_color, u_eye;
uniform float u_cos, u_inv_range, u_fog_k;
void main() {
  vec3 to = u_pos - v_world;
  float d2 = max(dot(to, to), 1e-8);
  float inv = inversesqrt(d2);
  vec3 l = to * inv;
  float edge = clamp((dot(-l, u_dir) - u_cos) * 12.5, 0.0, 1.0);
  float fall = clamp(1.0 - d2 * inv * u_inv_range, 0.0, 1.0);
  vec3 e = u_eye - v_world;
  float fog = exp2(-u_fog_k * dot(e, e));
  // A lamp that looks down lights the ground by the cosine; a headlight's beam meets the
  // road at a grazing angle, where the cosine alone leaves a faint smear. Its lens aims
  // the light down onto the road, so a beam near the horizontal keeps a floor of brightness
  // and lights the lane ahead to its reach.
  float aimed = max(l.y, (1.0 - abs(u_dir.y)) * 0.55);
  o_color = vec4(u_color * (aimed * edge * fall * fall * 2.0 * fog), 1.0);
}
)";

// Upscales the scene image to the window: a plain textured rectangle, which a software
// rasteriser can draw on its fast path for simple copies.
inline const char* kUpscaleVs = R"(
layout(location = 0) in vec2 a_pos;
out vec2 v_uv;
void main() {
  v_uv = a_pos * 0.5 + 0.5;
  gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";
inline const char* kUpscaleFs = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_image;
void main() { o_color = texture(u_image, v_uv); }
)";

// The ground patches under what stands on the ground (ground_shadow.h), multiplied into the
// scene (blend: dst * src). The patch fades towards its edge and into the fog.
inline const char* kPatchVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec2 a_shape;  // rounding, strength
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_fog_k;
out vec2 v_corner;
flat out vec2 v_shape;
void main() {
  v_corner = a_corner;
  vec3 e = u_eye - a_pos;
  v_shape = vec2(a_shape.x, a_shape.y * exp2(-u_fog_k * dot(e, e)));
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";
inline const char* kPatchFs = R"(
in vec2 v_corner;
flat in vec2 v_shape;
out vec4 o_color;
void main() {
  vec2 q = max(abs(v_corner) - v_shape.x, 0.0) / (1.0 - v_shape.x);
  float d = dot(q, q);
  float t = clamp(1.25 - d * 1.25, 0.0, 1.0);
  o_color = vec4(vec3(1.0 - v_shape.y * t * t * (3.0 - 2.0 * t)), 1.0);
}
)";

// The edge filter: the scene image to the window, with its stair-stepped edges softened. The
// pixel's four neighbours tell where the picture changes sharply and across which direction;
// there the pixel is mixed with its neighbour across the edge, the more the pixel stands out
// from its surroundings. Five unfiltered reads a pixel (filtered reads cost a software
// rasteriser far more), no search along the edge.
inline const char* kEdgeFs = R"(
out vec4 o_color;
uniform sampler2D u_image;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(u_image, 0) - 1;
  vec3 c = texelFetch(u_image, p, 0).rgb;
  vec3 cn = texelFetch(u_image, ivec2(p.x, min(p.y + 1, top.y)), 0).rgb;
  vec3 cs = texelFetch(u_image, ivec2(p.x, max(p.y - 1, 0)), 0).rgb;
  vec3 ce = texelFetch(u_image, ivec2(min(p.x + 1, top.x), p.y), 0).rgb;
  vec3 cw = texelFetch(u_image, ivec2(max(p.x - 1, 0), p.y), 0).rgb;
  float lc = luma(c), ln = luma(cn), ls = luma(cs), le = luma(ce), lw = luma(cw);
  float lo = min(lc, min(min(ln, ls), min(le, lw)));
  float hi = max(lc, max(max(ln, ls), max(le, lw)));
  float range = hi - lo;
  float edge = step(max(0.05, hi * 0.12), range);
  // A horizontal edge changes most from north to south: the mix goes that way, towards the
  // neighbour that differs more.
  bool across_y = abs(ln + ls - 2.0 * lc) >= abs(le + lw - 2.0 * lc);
  vec3 other = across_y ? (abs(ln - lc) >= abs(ls - lc) ? cn : cs) : (abs(le - lc) >= abs(lw - lc) ? ce : cw);
  float sub = clamp(abs((ln + ls + le + lw) * 0.25 - lc) / max(range, 1e-4), 0.0, 1.0);
  float amount = edge * max(sub * sub * 0.75, 0.3) * 0.5;
  o_color = vec4(mix(c, other, amount), 1.0);
}
)";

// Edge smoothing for the meshes lit per vertex: each outline edge of a mesh (an edge between
// a face turned to the eye and one turned away, or the border of an open surface) is drawn as
// a strip half a pixel wide on the outer side, over the scene drawn so far. It covers the
// pixels outside the mesh whose centres lie within half a pixel of the edge, measured along
// the screen axis across which the edge runs, and blends the face's colour into each by the
// share of the pixel the face covers. The depth test (the edge pulled a five-hundredth of its
// distance towards the eye) leaves out the outlines something else hides. No copy of the
// picture and no reads of it: the few pixels along the outlines are all it costs.
inline const char* kEdgeLineVs = R"(
const float kFill = 0.4;  // as in the mesh shaders
layout(location = 0) in vec3 a_from;
layout(location = 1) in vec3 a_to;
layout(location = 2) in vec4 a_face1;  // the face's third corner, and its winding (+1, -1)
layout(location = 3) in vec4 a_face2;  // the same; winding 0 on a border
layout(location = 4) in float a_corner;  // of the strip: 0, 1 along the edge, 2, 3 the same out from it
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform vec2 u_viewport;  // pixels
uniform vec2 u_depth;     // the projection's depth terms: z_ndc = x - y / w
uniform vec3 u_eye, u_sun_dir, u_sun_color, u_ambient, u_fog_color, u_emission;
uniform vec4 u_color;
uniform float u_fog_k;
uniform vec2 u_far_fade;  // as in the mesh shaders
flat out vec4 v_line;   // a point of the edge in window pixels, its slope, 0: it runs along x, 1: along y
flat out vec4 v_color;  // the face's colour, and the side of the edge the face lies on (+1, -1)
vec4 cut_at_near(vec4 p, vec4 q) {
  float dp = p.z + p.w, dq = q.z + q.w;
  return dp >= 0.0 ? p : mix(p, q, dp / (dp - dq));
}
vec4 cut_at_far(vec4 p, vec4 q) {
  float dp = p.w - p.z, dq = q.w - q.z;
  return dp >= 0.0 ? p : mix(p, q, dp / (dp - dq));
}
void main() {
  v_line = vec4(0.0);
  v_color = vec4(0.0);
  gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // nothing drawn
  vec3 a = (u_model * vec4(a_from, 1.0)).xyz, b = (u_model * vec4(a_to, 1.0)).xyz;
  vec3 c1 = (u_model * vec4(a_face1.xyz, 1.0)).xyz, c2 = (u_model * vec4(a_face2.xyz, 1.0)).xyz;
  vec3 n1 = cross(b - a, c1 - a) * a_face1.w, n2 = cross(b - a, c2 - a) * a_face2.w;
  bool border = a_face2.w == 0.0;
  bool front1 = dot(n1, u_eye - a) > 0.0, front2 = dot(n2, u_eye - a) > 0.0;
  if (!border && front1 == front2) return;  // not on the outline
  bool first = border || front1;
  vec3 n = normalize(first ? n1 : n2);
  if (border && !front1) n = -n;
  vec4 ca = u_view_proj * vec4(a, 1.0), cb = u_view_proj * vec4(b, 1.0);
  if (ca.z + ca.w < 0.0 && cb.z + cb.w < 0.0) return;  // wholly behind the eye
  if (ca.w < ca.z && cb.w < cb.z) return;  // wholly past the far plane
  ca = cut_at_near(ca, cb);
  cb = cut_at_near(cb, ca);
  // Cut where the mesh is cut, rather than leave a strip for the clipper to cut.
  ca = cut_at_far(ca, cb);
  cb = cut_at_far(cb, ca);
  vec2 sa = (ca.xy / ca.w * 0.5 + 0.5) * u_viewport, sb = (cb.xy / cb.w * 0.5 + 0.5) * u_viewport;
  vec2 d = sb - sa;
  bool along_x = abs(d.x) >= abs(d.y);
  float run = along_x ? d.x : d.y, rise = along_x ? d.y : d.x;
  float slope = abs(run) > 1e-4 ? rise / run : 0.0;
  // Which side of the edge the face lies on, on the screen: where a step from the edge's
  // middle into the face goes.
  vec4 cm = (ca + cb) * 0.5;
  vec3 into = (first ? c1 : c2) - a;
  vec3 along = normalize(b - a);
  vec4 dc = u_view_proj * vec4(into - along * dot(into, along), 0.0);
  vec2 step = (dc.xy * cm.w - cm.xy * dc.w) * u_viewport;
  float face_side = (along_x ? step.y - slope * step.x : step.x - slope * step.y) >= 0.0 ? 1.0 : -1.0;
  float lit = kFill + (1.0 - kFill) * max(dot(n, -u_sun_dir), 0.0);
  vec3 col = u_color.rgb * (u_ambient + u_sun_color * lit) + u_emission;
  vec3 to_eye = u_eye - (a + b) * 0.5;
  float clear = exp2(-u_fog_k * dot(to_eye, to_eye)) * clamp((u_far_fade.x - cm.w) * u_far_fade.y, 0.0, 1.0);
  // Deep in the fog an outline hardly shows: left as it is. Elsewhere it reaches as far as
  // the meshes are drawn: far off, it is what keeps a lamp arm or a sign pole thinner than a
  // pixel from breaking up or vanishing where it misses the pixels' centres.
  if (clear < 0.4) return;
  col = mix(u_fog_color, col, clear);
  v_color = vec4(col, face_side);
  v_line = vec4(sa, slope, along_x ? 0.0 : 1.0);
  int corner = int(a_corner + 0.5);
  bool at_b = (corner & 1) == 1;
  vec4 c = at_b ? cb : ca;
  vec2 s = at_b ? sb : sa;
  // half a pixel past each end, and half a pixel out from the face
  float ext = (at_b ? 0.5 : -0.5) * (run < 0.0 ? -1.0 : 1.0);
  float side = (corner & 2) == 2 ? -0.5 * face_side : 0.0;
  s += along_x ? vec2(ext, ext * slope + side) : vec2(ext * slope + side, ext);
  float z = u_depth.x - u_depth.y / (c.w * 0.998);
  gl_Position = vec4(s / u_viewport * 2.0 - 1.0, max(z, -1.0), 1.0);
}
)";
inline const char* kEdgeLineFs = R"(
flat in vec4 v_line;
flat in vec4 v_color;
out vec4 o_color;
void main() {
  vec2 p = gl_FragCoord.xy;
  bool along_x = v_line.w < 0.5;
  vec2 q = along_x ? p : p.yx, o = along_x ? v_line.xy : v_line.yx;
  float out_by = (o.y + (q.x - o.x) * v_line.z - q.y) * v_color.w;  // how far the centre lies outside the face
  o_color = vec4(v_color.rgb, out_by < 0.0 ? 0.0 : clamp(0.5 - out_by, 0.0, 0.5));
}
)";

inline const char* kParticleVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";
inline const char* kParticleFs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  float r = length(v_uv - 0.5) * 2.0;
  float a = v_color.a * smoothstep(1.0, 0.2, r);
  o_color = vec4(v_color.rgb, a);
}
)";

}  // namespace mw::shaders
