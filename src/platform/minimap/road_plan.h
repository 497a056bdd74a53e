#pragma once
// A plan of the roads from above, north up as the minimap draws it (+x to the right, +z up the
// screen), framed to a piece of the world: the scene's road pieces (meshes whose material has
// the road pattern) with their edge and centre lines, the flat strips painted on them (solid
// lines, stop lines) in their own colours, and a route as a line. view() works out everything
// the desktop draws; to_plan() places any other world point (a pin) on it.
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace mw {

class MeshRenderer;

// A painted line on the plan, in reference pixels; dashed lines alternate dash and gap.
struct PlanLine {
  Vec2 from, to;
  float width = 1;  // reference pixels, already at least the plan's thinnest line
  Color color;
  float dash = 0;  // reference pixels of each dash (and of each gap); 0: solid
};

struct RoadPlanView {
  Rect viewport;  // where the plan sits on screen (reference pixels)
  float pixels_per_metre = 0;
  Color ground, road;
  // Road pieces as screen quads, corner by corner (they may reach past the viewport: the
  // drawing clips them).
  std::vector<std::array<Vec2, 4>> roads;
  std::vector<PlanLine> lines;  // edge, centre, solid and stop lines, drawn over the roads
  std::vector<Vec2> route;      // the route's points on screen, in order
  Color route_color;
  float route_width = 4;  // reference pixels
};

class RoadPlan : public Component {
 public:
  // Meshes whose material has this pattern are the roads.
  std::string road_pattern = "road";
  float margin = 30;        // metres of town shown around what the plan is framed to
  float min_extent = 60;    // metres: a short route still shows its junction
  float thinnest_line = 2;  // reference pixels: paint too thin at this scale stays visible
  Color ground_color{0.86f, 0.89f, 0.92f, 1};  // snow
  Color road_color{0.24f, 0.25f, 0.28f, 1};
  Color edge_color{0.96f, 0.96f, 0.96f, 1};
  Color centre_color{0.95f, 0.85f, 0.3f, 1};
  Color route_color{0.12f, 0.45f, 0.95f, 0.9f};
  // Where the plan sits when its object has no RectTransform (else the transform's rectangle).
  Rect viewport{0, 0, 760, 760};
  std::vector<Vec3> route;

  // Centres the plan on these points and scales it so they all show, with the margin around.
  void frame_to(const std::vector<Vec3>& points);
  Vec2 to_plan(Vec3 world_point) const;
  Rect screen_viewport() const;
  RoadPlanView view() const;

 private:
  struct Frame;
  Frame frame() const;
  void add_road(RoadPlanView& v, const Frame& f, const MeshRenderer& road) const;
  Vec2 centre_;            // world x, z at the plan's centre
  Vec2 extent_{100, 100};  // world metres that must show across and up
};

}  // namespace mw
