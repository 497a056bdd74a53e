#pragma once
// The minimap: a top-down view centred on a target object (the player's car), turned with it,
// with a marker object (the next checkpoint) shown on the map or pinned to its edge when it is
// out of view, and the road pieces around. view() works out everything the desktop draws, so
// the map follows whatever the game points it at (never a tag: the finish clears the car's).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace mw {

class GameObject;

// A road user of the town's traffic on the map.
struct MapDot {
  Vec2 at;
  Color color;
  float radius = 5;  // reference pixels
};

struct MinimapView {
  bool has_target = false;
  Rect viewport;             // where the map sits on screen (reference pixels)
  Vec3 camera_position;      // above the target, looking straight down
  float camera_yaw = 0;      // degrees; the map's up is this heading
  float half_extent = 0;     // world metres from the centre to the map's edge
  float pixels_per_metre = 0;
  Vec2 target_on_map;        // screen position of the target's arrow
  float target_heading = 0;  // degrees the arrow turns on screen (0 up, clockwise)
  bool has_marker = false;
  Vec2 marker_on_map;           // screen position of the marker
  bool marker_on_edge = false;  // out of view: pinned to the border, in its direction
  // Road pieces near the target as screen quads, corner by corner (they may reach past the
  // viewport: the drawing clips them).
  std::vector<std::array<Vec2, 4>> roads;
  // The route to follow as a line on the screen map, point by point (clipped by the drawing).
  std::vector<Vec2> route;
  std::vector<MapDot> traffic;  // cars and pedestrians near the target (drawn under the arrow)
};

class Minimap : public Component {
 public:
  float view_radius = 80;  // metres shown from the centre to the edge
  float camera_height = 150;
  bool rotate_with_target = true;
  // Where the map sits when its object has no RectTransform (else the transform's rectangle).
  Rect viewport{1600, 40, 280, 280};
  // Meshes whose material has this pattern are the roads drawn on the map.
  std::string road_pattern = "road";
  // A route to draw over the roads, as world points in order (the game sets it; empty: none).
  std::vector<Vec3> route;
  bool show_traffic = true;
  Color car_color{0.15f, 0.42f, 0.9f, 1};
  Color pedestrian_color{0.1f, 0.6f, 0.25f, 1};

  GameObject* target() const;
  void set_target(GameObject* o);
  GameObject* marker() const;
  void set_marker(GameObject* o);

  Rect screen_viewport() const;
  MinimapView view() const;
  // A world point on the screen map (not limited to the viewport).
  Vec2 to_map(Vec3 world_point) const;

 private:
  struct Frame;
  Frame frame() const;
  std::vector<std::array<Vec2, 4>> road_quads(const Frame& f) const;
  std::vector<MapDot> traffic_dots(const Frame& f) const;
  std::weak_ptr<GameObject> target_, marker_;
};

}  // namespace mw
