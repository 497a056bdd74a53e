#pragma once
// Cash, XP and rank are 32-bit numbers in the save file. An addition that would leave that range
// stops at its end instead of wrapping round to the other sign.
#include <cstdint>
#include <limits>

namespace amounts {

constexpr std::int32_t add(std::int32_t balance, std::int64_t amount) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
  return static_cast<std::int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

// Adds `amount` to `balance` in place, stopping at the ends of the 32-bit range.
constexpr void credit(std::int32_t& balance, std::int64_t amount) { balance = add(balance, amount); }

}  // namespace amounts
