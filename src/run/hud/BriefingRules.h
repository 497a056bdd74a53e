#pragma once
// What a level judges, as the briefing card lists it: each rule the level's sensors can raise,
// with the XP it gives or takes. Read in one place so the card follows the rule monitor's table.
#include <cstdint>
#include <string>
#include <vector>

class Level;

struct BriefingRule {
  std::string what;  // "blinker at each turn"
  std::int32_t xp = 0;  // + reward, - fine
};

// The rules of `level`: those every career level judges (seat belt, speeding, crashes) and
// those its own sensors add (turns, lights, stop zones, solid lines).
std::vector<BriefingRule> briefing_rules(Level& level);
// "+50 XP" / "-200 XP".
std::string briefing_xp(std::int32_t xp);
