#pragma once
// What the renderer draws, as components on scene objects: meshes with simple materials,
// cameras and lights. The desktop shell reads these; nothing here touches a graphics API.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mw {

// Gable: a prism of triangular section for a house's roof end, its ridge along z at the top.
enum class MeshShape { Box, Sphere, Cylinder, Cone, Plane, Gable, Custom };

struct Material {
  Color color = Color::white();
  Color emission = {0, 0, 0, 1};  // glow (checkpoint gates, lit lamps)
  float roughness = 0.8f;
  std::string pattern;  // a named procedural pattern: "road", "snow", "bark"...
  bool transparent = false;
};
// Drawn back to front after the opaque meshes, and so never merged with others.
inline bool sorted_transparent(const Material& m) { return m.transparent || m.color.a < 0.999f; }

// A mesh in the object's local frame; size is the full extent along each axis
// (a cylinder's axis is local y).
class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  Material material;
  bool cast_shadows = true;
  // For MeshShape::Custom: triangles in the local frame.
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};

class Camera : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.1f, far_clip = 1000;
  int depth = 0;  // the highest active camera draws the scene
  Color background{0.62f, 0.70f, 0.78f, 1};
};

enum class LightKind { Directional, Spot, Point };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color = Color::white();
  float intensity = 1;
  float range = 30;       // spot and point
  float spot_angle = 45;  // full cone angle, degrees
};

// The one particle model the renderer draws: soft camera-facing puffs (exhaust, tyre smoke).
// Emitted at the object's position while `emitting`, or handed over one by one by an emitter of
// its own (emit()); each drifts, slows, grows from its start to its end size over its life and
// fades out from its colour's alpha. Simulated here so headless runs see the same state.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position, velocity;
    float age = 0, life = 1, size = 0.4f;
    float start_size = 0.4f, end_size = 2.2f;
    Color color = Color::white();
  };
  Color color{0.9f, 0.9f, 0.92f, 0.6f};  // of the puffs it emits itself
  bool emitting = false;
  float rate = 30;          // puffs per second
  float lifetime = 1.6f;    // seconds
  float start_size = 0.4f, end_size = 2.2f;
  Vec3 initial_velocity{0, 0.8f, 0};
  float damping = 1.5f;  // share of a puff's velocity lost per second
  std::size_t max_particles = 200;
  const std::vector<Particle>& particles() const { return particles_; }
  // Adds a puff as given; false (and nothing added) when the system is full.
  bool emit(const Particle& p);
  void update() override;

 private:
  std::vector<Particle> particles_;
  float carry_ = 0;
};

// Scene-wide look: fog and ambient light.
struct Environment {
  Color ambient{0.35f, 0.38f, 0.42f, 1};
  Color fog_color{0.75f, 0.80f, 0.85f, 1};
  float fog_density = 0.004f;
};

}  // namespace mw
