#include "platform/traffic/road_sign.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/shapes.h"

namespace mw {

namespace {

constexpr Color kWhite{0.95f, 0.95f, 0.95f, 1}, kRed{0.78f, 0.07f, 0.08f, 1}, kBlack{0.06f, 0.06f, 0.07f, 1};
constexpr Color kYellow{0.98f, 0.78f, 0.1f, 1}, kGrey{0.45f, 0.46f, 0.48f, 1}, kBlue{0.1f, 0.3f, 0.75f, 1};
// Depths of the layers, front to back: legend, face, backing plate.
constexpr float kBackDepth = 0.03f, kFaceDepth = 0.01f, kLegendDepth = 0.01f;
constexpr float kFaceZ = kBackDepth / 2 + kFaceDepth / 2;
constexpr float kLegendZ = kFaceZ + kFaceDepth / 2 + kLegendDepth / 2;

// Only the backing plate casts a shadow: the face and legend lie flat on it.
void paint(GameObject& o, MeshData mesh, Color color) {
  auto& m = o.add_component<MeshRenderer>();
  set_custom_mesh(m, std::move(mesh));
  m.material.color = color;
  m.material.roughness = 0.5f;
  m.cast_shadows = o.name() == "Plate";
}

// A legend as tall as `height` at most, no wider than `width`.
MeshData fitted_text(const std::string& text, float height, float width) {
  const float w = text_width(text, height);
  if (w > width) height *= width / w;
  return text_mesh(text, height, kLegendDepth);
}

}  // namespace

std::string RoadSign::legend_text() const {
  if (kind == SignKind::Stop) return text.empty() ? "STOP" : text;
  if (kind == SignKind::SpeedLimit) return text;
  return "";
}

GameObject* RoadSign::part(const char* name, float z) {
  auto& o = world().create_object(name, &game_object());
  o.set_local_position({0, height, z});
  return &o;
}

void RoadSign::on_create() {
  auto& pole = world().create_object("Pole", &game_object());
  pole.set_local_position({0, height / 2, -0.06f});
  auto& pm = pole.add_component<MeshRenderer>();
  pm.shape = MeshShape::Cylinder;
  pm.size = {0.08f, height, 0.08f};
  pm.material.color = kGrey;
  // Solid, so the car stops against it (a scene can put a crash detector on the sign).
  pole.add_component<BoxCollider>().size = {0.15f, height, 0.15f};
  plate_ = part("Plate", 0);
  GameObject* face = part("Face", kFaceZ);
  const std::string words = legend_text();
  switch (kind) {
    case SignKind::Stop:  // white rim, red face, white letters
      paint(*plate_, polygon_plate(8, 0.45f, kBackDepth, 22.5f), kWhite);
      paint(*face, polygon_plate(8, 0.41f, kFaceDepth, 22.5f), kRed);
      legend_ = part("Legend", kLegendZ);
      paint(*legend_, fitted_text(words, 0.2f, 0.58f), kWhite);
      break;
    case SignKind::SpeedLimit:  // white disc, red ring, black number
      paint(*plate_, polygon_plate(24, 0.4f, kBackDepth), kWhite);
      paint(*face, ring_plate(24, 0.3f, 0.4f, kFaceDepth), kRed);
      legend_ = part("Legend", kLegendZ);
      paint(*legend_, fitted_text(words, 0.26f, 0.4f), kBlack);
      break;
    case SignKind::GiveWay:  // red triangle pointing down, white inside
      paint(*plate_, polygon_plate(3, 0.5f, kBackDepth, 180), kRed);
      paint(*face, polygon_plate(3, 0.3f, kFaceDepth, 180), kWhite);
      break;
    case SignKind::Priority:  // yellow diamond on white
      paint(*plate_, polygon_plate(4, 0.42f, kBackDepth), kWhite);
      paint(*face, polygon_plate(4, 0.3f, kFaceDepth), kYellow);
      break;
    case SignKind::Crossing:  // blue square, white triangle
      paint(*plate_, polygon_plate(4, 0.45f, kBackDepth, 45), kBlue);
      paint(*face, polygon_plate(3, 0.24f, kFaceDepth), kWhite);
      break;
  }
}

}  // namespace mw
