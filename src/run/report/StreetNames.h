#pragma once
// The names of the streets that meet at a junction, on the junction's object (the town's
// builder writes them from the town's street table); the run report names its places by them.
#include <string>
#include <vector>

#include "platform/core/component.h"

class StreetNames : public mw::Component {
 public:
  std::vector<std::string> names;

  // "Birch Street and Harbour Road", "A, B and C"; empty without names.
  std::string Joined() const;
};
