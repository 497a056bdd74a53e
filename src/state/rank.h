#pragma once
// Ranks: rank r is reached at r x xpPerRank XP (a setting); the level-up pop-up raises the
// rank once the XP reaches the next one.
#include <cstdint>

#include "state/records.h"

inline bool reaches_next_rank(const PlayerDataSerializeable& r, std::int64_t xpPerRank) {
  return xpPerRank > 0 && static_cast<std::int64_t>(r.xpoints) >= (static_cast<std::int64_t>(r.Rank) + 1) * xpPerRank;
}
