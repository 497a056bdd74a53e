#pragma once
// The route guide: the minimap draws the level's route from the car to the next checkpoint
// (the instructor's lane), and a sign under the map announces each turn of the route early
// enough to blink and slow down ("turn right in 80 m"). A car that left the route sees the
// line start away from it, and the sign says so.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "run/instructor/InstructorRoute.h"

namespace mw {
class GameObject;
class Image;
class Minimap;
class Text;
}  // namespace mw
class CheckPoint;

class RouteGuide : public mw::Component {
 public:
  float announceAhead = 160;  // metres before a turn its sign shows
  float offRoute = 14;        // metres beside the lane that count as off the route
  mw::Minimap* map = nullptr;  // the HUD's minimap when not set
  mw::Text* sign = nullptr;    // made under the HUD when absent
  mw::Image* arrow = nullptr;

  void start() override;
  void update() override;

  // What the sign says with the car `s` metres along the route and `beside` metres off it:
  // "turn right in 80 m", "turn left now", "off the route: follow the purple line", or "".
  std::string SignText(float s, float beside) const;
  const InstructorRoute& route() const { return route_; }
  float along() const { return s_; }
  // The car is farther than `offRoute` from the lane (it missed a turn, or went astray).
  bool off_route() const { return off_ > offRoute; }

 private:
  void MakeSign();
  float NextTarget() const;
  void DrawRoute(float to);
  const InstructorRoute::Corner* NextTurn(float s) const;

  InstructorRoute route_;
  std::vector<std::pair<CheckPoint*, float>> points_;  // each checkpoint and its distance along the lane
  std::size_t segment_ = 0;
  float s_ = 0;
  float off_ = 0;
  bool planned_ = false;
};
