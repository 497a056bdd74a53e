#pragma once
// Shortest round-trip text for float and double, and its reading back, with nothing but the C
// library: the web build's C++ library has no floating-point to_chars or from_chars, and these
// stand in for them there (compat/charconv). The text is what std::to_chars(first, last, value)
// writes: the fewest significant digits that read back to the same value, in fixed notation
// when that is no longer than scientific, else in scientific ("4e+01" never stands for 40).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace mw::float_chars {

struct Written {
  char* ptr;
  std::errc ec;
};
struct Read {
  const char* ptr;
  std::errc ec;
};

namespace detail {

template <typename T>
T parse_c(const char* s) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(s, nullptr);
  else return std::strtod(s, nullptr);
}

// The shortest "%.*e" text that reads back as v: its digits (no point) and decimal exponent.
template <typename T>
int shortest_digits(T v, char (&digits)[40], int& exp10) {
  constexpr int kMax = sizeof(T) == sizeof(float) ? 9 : 17;
  char sci[64];
  for (int p = 1; p <= kMax; ++p) {
    std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(v));
    if (parse_c<T>(sci) == v || p == kMax) break;
  }
  int n = 0;
  const char* c = sci;
  for (; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') digits[n++] = *c;
  exp10 = std::atoi(c + 1);
  while (n > 1 && digits[n - 1] == '0') --n;  // "%.*e" may round to trailing zeros
  digits[n] = '\0';
  return n;
}

inline Written put(char* first, char* last, std::string_view s) {
  if (static_cast<std::size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, s.data(), s.size());
  return {first + s.size(), std::errc()};
}

}  // namespace detail

template <typename T>
Written shortest(char* first, char* last, T v) {
  if (std::isnan(v)) return detail::put(first, last, std::signbit(v) ? "-nan" : "nan");
  if (std::isinf(v)) return detail::put(first, last, v < 0 ? "-inf" : "inf");
  std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return detail::put(first, last, sign + "0");
  char d[40];
  int e = 0;
  const int n = detail::shortest_digits(std::fabs(v), d, e);
  // Scientific: d[.ddd]e±XX, at least two exponent digits.
  std::string sci = sign + d[0];
  if (n > 1) sci += '.' + std::string(d + 1, static_cast<std::size_t>(n - 1));
  char ex[16];
  std::snprintf(ex, sizeof ex, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  sci += ex;
  // Fixed: the same digits with the point moved; an integer past its digits is written exactly
  // (as printf's "%.0f" does), which is what the library's fixed form prints there too.
  std::string fixed = sign;
  if (e < 0) {
    fixed += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
  } else if (e + 1 >= n) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
    fixed += whole;
  } else {
    fixed += std::string(d, static_cast<std::size_t>(e + 1)) + '.' + std::string(d + e + 1);
  }
  return detail::put(first, last, fixed.size() <= sci.size() ? fixed : sci);
}

// Reads what std::from_chars reads in its general format: an optional '-', digits with an
// optional point and exponent, or inf / infinity / nan; no leading space, '+' or hex. Out of
// range leaves the value as it was.
template <typename T>
Read parse(const char* first, const char* last, T& value) {
  std::string text(first, last);
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (text.empty() || i >= text.size()) return {first, std::errc::invalid_argument};
  const char c = text[i];
  const bool number = (c >= '0' && c <= '9') || c == '.';
  const bool word = c == 'i' || c == 'I' || c == 'n' || c == 'N';
  if (!number && !word) return {first, std::errc::invalid_argument};
  // Hex digits are not read in the general format: "0x1p3" is the number 0 followed by "x1p3".
  if (number && c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) text.resize(i + 1);
  char* end = nullptr;
  errno = 0;
  T v;
  if constexpr (sizeof(T) == sizeof(float)) v = std::strtof(text.c_str(), &end);
  else v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
}

}  // namespace mw::float_chars
