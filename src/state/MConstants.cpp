/*
 * Names a vehicle's drive type; a value cast from 7 comes out as "7".
 */
#include "state/MConstants.h"

std::string to_string(VehicleDriveType t) {
  switch (t) {
    case VehicleDriveType::AWD: return "AWD";
    case VehicleDriveType::FWD: return "FWD";
    case VehicleDriveType::RWD: return "RWD";
  }
  return std::to_string(static_cast<std::int32_t>(t));
}
