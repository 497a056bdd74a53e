// make_icon OUT.png SIZE: draws the game's menu icon (a pickup on a snowy road under a night
// sky, the same picture as packaging/marrowind.svg) as a PNG at build time, so the package
// carries a bitmap for desktops that do not read SVG icons.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/png.h"

namespace {

struct P {
  double x, y;
};
struct Rgb {
  double r, g, b;
};
// Either a polygon or a circle: when poly is empty, centre and radius are used, otherwise they are
// ignored.
struct Shape {
  std::vector<P> poly;  // empty: a circle
  P centre{};
  double radius = 0;
  Rgb colour;
};

// Splits 0xRRGGBB into channels from 0 to 1: 0xc8322f has red 0xc8 = 200, which gives 200 / 255 =
// 0.784.
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// Polygons use the even-odd rule: a ray from p towards larger x flips the answer at each edge it
// crosses, so an odd number of crossings means inside.
bool inside(const Shape& s, P p) {
  if (s.poly.empty()) return std::hypot(p.x - s.centre.x, p.y - s.centre.y) <= s.radius;
  bool in = false;
  // j trails i by one and starts at the last point, so the edge that closes the polygon is tested
  // too.
  for (std::size_t i = 0, j = s.poly.size() - 1; i < s.poly.size(); j = i++) {
    const P a = s.poly[i], b = s.poly[j];
    // The first test is true only when the edge's ends lie on different sides of p.y. That skips
    // horizontal edges, which would divide by zero, and counts a corner shared by two edges
    // consistently.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The picture in the SVG's 256-unit square, back to front.
std::vector<Shape> picture() {
  auto poly = [](std::vector<P> pts, unsigned c) { return Shape{std::move(pts), {}, 0, hex(c)}; };
  auto circle = [](double x, double y, double r, unsigned c) { return Shape{{}, {x, y}, r, hex(c)}; };
  std::vector<Shape> s;
  s.push_back(poly({{0, 170}, {90, 118}, {128, 140}, {178, 104}, {256, 160}, {256, 256}, {0, 256}}, 0xeef4fb));
  s.push_back(poly({{94, 256}, {125, 142}, {131, 142}, {162, 256}}, 0x3b4350));
  s.push_back(poly({{127, 150}, {129, 150}, {130, 164}, {126, 164}}, 0xf3d34a));
  s.push_back(poly({{123, 238}, {133, 238}, {134, 256}, {122, 256}}, 0xf3d34a));
  const double cx = 40, cy = 170;  // the pickup's origin
  // Car parts are given relative to the origin above, so (8, 44) lands at (48, 214). Changing cx
  // and cy moves the body and wheels together.
  auto car = [&](std::vector<P> pts, unsigned c) {
    for (auto& p : pts) p = {p.x + cx, p.y + cy};
    s.push_back(poly(std::move(pts), c));
  };
  car({{8, 44}, {8, 26}, {36, 24}, {54, 6}, {98, 6}, {110, 24}, {168, 26}, {174, 44}}, 0xc8322f);
  car({{60, 12}, {92, 12}, {100, 24}, {50, 24}}, 0x9cc9ef);
  car({{160, 30}, {172, 30}, {172, 37}, {160, 37}}, 0xffe58a);
  car({{6, 30}, {14, 30}, {14, 36}, {6, 36}}, 0xff6b5c);
  // Each tyre goes in before its smaller hub, or the tyre would cover it. The centres are (80,
  // 216) and (180, 216).
  for (double wx : {40.0, 140.0}) {
    s.push_back(circle(cx + wx, cy + 46, 14, 0x23262b));
    s.push_back(circle(cx + wx, cy + 46, 6, 0x9aa3ad));
  }
  for (P star : {P{50, 50}, P{96, 34}, P{150, 58}, P{206, 40}, P{190, 86}, P{64, 96}})
    s.push_back(circle(star.x, star.y, 3.5, 0xffffff));
  return s;
}

// Later shapes overwrite earlier ones, so the order in picture() decides what lies in front. A
// point in no shape keeps the sky colour.
Rgb colour_at(const std::vector<Shape>& shapes, P p) {
  const double t = p.y / 256.0;  // the sky's gradient, top to horizon
  Rgb c{0.09 + 0.22 * t, 0.19 + 0.31 * t, 0.35 + 0.37 * t};
  for (const auto& s : shapes)
    if (inside(s, p)) c = s.colour;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon OUT.png SIZE\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, and the range check below then refuses it.
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "make_icon: SIZE must be 16 to 1024\n");
    return 2;
  }
  const auto shapes = picture();
  const int ss = 4;  // samples per pixel side: smooth edges
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const double scale = 256.0 / size;
          // Samples sit at the centres of a 4 by 4 grid in the pixel. At size 64 the scale is 4,
          // so the first sample of x = 10 lies at (10 + 0.125) * 4 = 40.5.
          Rgb c = colour_at(shapes, {(x + (sx + 0.5) / ss) * scale, (y + (sy + 0.5) / ss) * scale});
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 3;
      const double n = ss * ss;
      // Channels never exceed 1, so the average of 16 samples times 255 fits in a byte.
      rgb[i] = static_cast<std::uint8_t>(std::lround(255 * sum.r / n));
      rgb[i + 1] = static_cast<std::uint8_t>(std::lround(255 * sum.g / n));
      rgb[i + 2] = static_cast<std::uint8_t>(std::lround(255 * sum.b / n));
    }
  if (auto st = mw::png::write_rgb(argv[1], size, size, rgb); !st) {
    std::fprintf(stderr, "make_icon: %s\n", st.error().c_str());
    return 1;
  }
  return 0;
}
