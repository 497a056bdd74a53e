#pragma once
// A bend of the road a level drives through, in the direction it is driven: the object stands on
// the road's centre line where the arc begins, facing along the road. The instructor rounds its
// lane through it; nothing else reads it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "state/MConstants.h"

class RoadBend : public mw::Component, public TurnStatusTypes {
 public:
  float radius = 60;  // metres, of the centre line
  float angle = 45;   // degrees the road turns; positive to the right

  Turn side() const { return angle < 0 ? Turn::left : Turn::right; }
  // Where the arc's centre lies, on the ground.
  mw::Vec3 Centre() const;
};
