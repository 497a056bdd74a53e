#include <cstdio>

#include "tools.h"

namespace mw::app {

int vehicle_test_main(const std::vector<std::string>&) {
  std::fputs("vehicle-test: not built yet\n", stderr);
  return 2;
}

}  // namespace mw::app
