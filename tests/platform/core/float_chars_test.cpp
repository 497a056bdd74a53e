// The web build's stand-in for floating-point to_chars/from_chars against the real ones.
#include "platform/core/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Copying the bytes keeps the exact bit pattern; reading the integer through a float pointer would
// break the aliasing rules.
float from_bits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// to_chars writes no terminating zero, so the string is cut at the returned end pointer.
template <typename T>
std::string real_text(T v) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <typename T>
std::string stand_in_text(T v) {
  char buf[512];
  auto r = mw::float_chars::shortest(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(FloatChars, WritesWhatTheLibraryWritesForChosenValues) {
  // The list covers signed zero, the smallest and largest magnitudes and the change of notation:
  // 10000 ties with 1e+04 at five characters and stays plain, while 100000 is longer than 1e+05.
  const float floats[] = {0.0f, -0.0f, 1.0f, -1.0f, 40.0f, 0.1f, 0.25f, 1e-4f, 1.5e-5f, 12345.678f, 1e4f, 1e5f,
                          1e6f, 123456792.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 7.0e22f, 16777216.0f,
                          16777218.0f, 0.3f, 2.0f / 3.0f, 100.0f, 1234567.0f, 9.999999e-5f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float f : floats) EXPECT_EQ(stand_in_text(f), real_text(f)) << real_text(f);
  const double doubles[] = {0.1, 1e23, 5e-324, 1.7976931348623157e308, 123456789012345680.0, 0.000123, 1e15, 1e16,
                            2.5, -1234.5};
  for (double d : doubles) EXPECT_EQ(stand_in_text(d), real_text(d)) << real_text(d);
}

TEST(FloatChars, WritesWhatTheLibraryWritesForRandomBitPatterns) {
  std::mt19937 rng(22);
  int mismatches = 0;
  // Both loops share the mismatch count, so five failures end the run early and keep the output
  // readable.
  for (int i = 0; i < 100000 && mismatches < 5; ++i) {
    // Raw bits reach subnormals, infinities and NaNs too. The texts are compared because NaN never
    // equals itself.
    const float f = from_bits(static_cast<std::uint32_t>(rng()));
    if (stand_in_text(f) != real_text(f)) {
      ++mismatches;
      ADD_FAILURE() << "bits " << bits_of(f) << ": " << stand_in_text(f) << " vs " << real_text(f);
    }
  }
  // Values a game prints: speeds, distances and scores with a few decimals.
  for (int i = 0; i < 20000 && mismatches < 5; ++i) {
    // The cast to int comes before the subtraction because the generator's numbers are unsigned
    // and would wrap. The results run from -10000.00 to 9999.99.
    const float f = static_cast<float>(static_cast<int>(rng() % 2000000) - 1000000) / 100.0f;
    if (stand_in_text(f) != real_text(f)) {
      ++mismatches;
      ADD_FAILURE() << stand_in_text(f) << " vs " << real_text(f);
    }
  }
}

TEST(FloatChars, ReportsABufferTooSmall) {
  char buf[3];
  // "12.5" needs four characters and the buffer holds three.
  auto r = mw::float_chars::shortest(buf, buf + sizeof buf, 12.5f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(FloatChars, ReadsWhatTheLibraryReads) {
  const char* texts[] = {"1.5", "-0.25", "40", "1e3", "1E-2", "inf", "-infinity", "nan", ".5", "5.", "0x1p3",
                         "12abc", "1e", "+1", " 1", "", "-", "abc", "1e99", "1e-99", "3.4028236e38"};
  for (std::string t : texts) {
    float real = -7, stand_in = -7;
    auto a = std::from_chars(t.data(), t.data() + t.size(), real);
    auto b = mw::float_chars::parse(t.data(), t.data() + t.size(), stand_in);
    EXPECT_EQ(a.ec, b.ec) << '"' << t << '"';
    EXPECT_EQ(a.ptr - t.data(), b.ptr - t.data()) << '"' << t << '"';
    if (std::isnan(real)) EXPECT_TRUE(std::isnan(stand_in)) << t;
    else EXPECT_EQ(real, stand_in) << '"' << t << '"';
  }
}

}  // namespace
