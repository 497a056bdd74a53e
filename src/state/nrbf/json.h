#pragma once
// The records as JSON: the form the save tool prints and reads. Keys are the member names in
// member order; lists show their entries, enumerations their numbers, null stays null.
#include <string>
#include <string_view>

#include "state/nrbf/codec.h"

namespace nrbf {

std::string to_json(const PlayerDataSerializeable& r);
std::string to_json(const PromoDataSrialized& r);
std::string to_json(const AnyRecord& r);

// Either record kind, told from its keys; every member must be present with the right type.
// Lists are built by appending, as a fresh record in the game would be.
Decoded<AnyRecord> from_json(std::string_view text);

}  // namespace nrbf
