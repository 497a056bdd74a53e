#pragma once
// GLSL 3.30 sources of the renderer.

namespace mw::shaders {

inline const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform vec3 u_size;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec4 v_light;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = mat3(u_model) * (a_normal / (u_size * u_size));
  v_local = a_pos * u_size;
  v_light = u_light_vp * w;
  gl_Position = u_view_proj * w;
}
)";

inline const char* kMeshFs = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_light;
out vec4 o_color;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_roughness;
uniform int u_pattern;
uniform vec3 u_size;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_eye;
uniform int u_shadows;  // 0 off, 1 hard, 2 soft
uniform sampler2D u_shadow_map;
uniform int u_light_count;
uniform vec3 u_light_pos[4];
uniform vec3 u_light_dir[4];
uniform vec3 u_light_color[4];
uniform float u_light_cos[4];
uniform float u_light_range[4];

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float shadow_at(vec3 n) {
  if (u_shadows == 0) return 1.0;
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(n, -u_sun_dir)), 0.0008);
  if (u_shadows == 1) return p.z - bias > texture(u_shadow_map, p.xy).r ? 0.35 : 1.0;
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += p.z - bias > texture(u_shadow_map, p.xy + vec2(x, y) * texel).r ? 0.35 : 1.0;
  return lit / 9.0;
}

vec3 pattern_colour(vec3 base) {
  if (u_pattern == 1) {  // road: asphalt, solid edge lines, dashed centre line
    float half_w = u_size.x * 0.5;
    float ax = abs(v_local.x);
    vec3 c = base * (0.9 + 0.2 * hash(floor(v_local.xz * 6.0)));
    if (ax > half_w - 0.45 && ax < half_w - 0.25) c = vec3(0.92);
    if (ax < 0.08 && fract(v_local.z / 9.0) < 0.5) c = vec3(0.95, 0.85, 0.3);
    return c;
  }
  if (u_pattern == 2) {  // snow: soft drifts and glints
    float n = hash(floor(v_world.xz * 0.7)) * 0.06 + hash(floor(v_world.xz * 9.0)) * 0.05;
    return base * (0.93 + n);
  }
  if (u_pattern == 3) {  // bark
    return base * (0.8 + 0.3 * hash(vec2(floor(v_local.y * 8.0), floor(atan(v_local.x, v_local.z) * 3.0))));
  }
  if (u_pattern == 4) {  // windows: a lit grid on building walls
    vec2 g = fract(vec2(v_local.x + v_local.z, v_local.y) / vec2(2.5, 3.0));
    bool win = g.x > 0.25 && g.x < 0.75 && g.y > 0.3 && g.y < 0.8 && v_local.y > -u_size.y * 0.5 + 1.0;
    return win ? vec3(0.95, 0.85, 0.55) : base;
  }
  return base;
}

void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 base = pattern_colour(u_color.rgb);
  vec3 view = normalize(u_eye - v_world);
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  float sh = shadow_at(n);
  vec3 h = normalize(view - u_sun_dir);
  float gloss = 1.0 - u_roughness;
  float spec = gloss * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * gloss);
  vec3 col = base * (u_ambient + u_sun_color * ndl * sh) + u_sun_color * spec * sh * 0.5;
  for (int i = 0; i < u_light_count; ++i) {
    vec3 to = u_light_pos[i] - v_world;
    float d = length(to);
    vec3 l = to / max(d, 1e-4);
    float cone = dot(-l, u_light_dir[i]);
    float edge = smoothstep(u_light_cos[i], u_light_cos[i] + 0.08, cone);
    float fall = clamp(1.0 - d / u_light_range[i], 0.0, 1.0);
    col += base * u_light_color[i] * max(dot(n, l), 0.0) * edge * fall * fall * 2.0;
  }
  if (u_pattern == 4) col = max(col, base * 0.6 * step(0.9, base.r));
  col += u_emission;
  float dist = length(u_eye - v_world);
  float fog = exp(-pow(u_fog_density * dist, 2.0));
  o_color = vec4(mix(u_fog_color, col, fog), u_color.a);
}
)";

inline const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_pos, 1.0); }
)";
inline const char* kDepthFs = R"(#version 330 core
void main() {}
)";

inline const char* kSkyVs = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";
inline const char* kSkyFs = R"(#version 330 core
in vec2 v_ndc;
out vec4 o_color;
uniform vec3 u_forward, u_right, u_up;
uniform vec2 u_tan;
uniform vec3 u_horizon, u_zenith, u_sun_dir, u_sun_color, u_fog_color;
void main() {
  vec3 d = normalize(u_forward + u_right * v_ndc.x * u_tan.x + u_up * v_ndc.y * u_tan.y);
  float t = clamp(d.y, 0.0, 1.0);
  vec3 c = mix(u_horizon, u_zenith, pow(t, 0.6));
  if (d.y < 0.0) c = u_fog_color;
  float s = max(dot(d, -u_sun_dir), 0.0);
  c += u_sun_color * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.25);
  o_color = vec4(c, 1.0);
}
)";

inline const char* kParticleVs = R"(#version 330 core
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
inline const char* kParticleFs = R"(#version 330 core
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
