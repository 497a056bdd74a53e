#pragma once
// The minimap: a top-down view centred on a target object (the player's car), turned with it,
// with a marker object (the next checkpoint) shown on the map or pinned to its edge when it is
// out of view. view() works out everything the desktop needs to draw it.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace mw {

class GameObject;

struct MinimapView {
  bool has_target = false;
  Rect viewport;           // where the map sits on screen (reference pixels)
  Vec3 camera_position;    // above the target, looking straight down
  float camera_yaw = 0;    // degrees; the map's up is this heading
  float half_extent = 0;   // world metres from the centre to the map's edge
  float pixels_per_metre = 0;
  Vec2 target_on_map;      // screen position of the target's arrow
  float target_heading = 0;  // degrees the arrow turns on screen (0 up, clockwise)
  bool has_marker = false;
  Vec2 marker_on_map;      // screen position of the marker
  bool marker_on_edge = false;  // out of view: pinned to the border, in its direction
};

class Minimap : public Component {
 public:
  float view_radius = 80;      // metres shown from the centre to the edge
  float camera_height = 150;
  bool rotate_with_target = true;
  Rect viewport{1600, 40, 280, 280};

  GameObject* target() const;
  void set_target(GameObject* o);
  GameObject* marker() const;
  void set_marker(GameObject* o);

  MinimapView view() const;
  // A world point on the screen map (not limited to the viewport).
  Vec2 to_map(Vec3 world_point) const;

 private:
  std::weak_ptr<GameObject> target_, marker_;
};

}  // namespace mw
