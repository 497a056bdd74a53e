#pragma once
// Marks which side of the road an object stands on; designer data only.
#include "platform/core/component.h"
#include "state/MConstants.h"

class RoadSides : public mw::Component, public RoadSidesTypes {
 public:
  roadSide roadSides = roadSide::left;
};
