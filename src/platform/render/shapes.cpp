/*
 * Builds triangle meshes for signs by thickening flat outlines into prisms. extrude() makes each
 * prism, and boxes, plates, rings and text are put together from its results, with append()
 * joining the pieces into one mesh. Plates, rings and text are centred on z = 0, while a box sits
 * where its corners put it. set_custom_mesh() hands a finished mesh to a renderer.
 */
#include "platform/render/shapes.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/render/render.h"

namespace mw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRows = 7, kCols = 5;

struct Glyph {
  char c;
  std::array<const char*, kRows> rows;  // top row first, '#' lit
};

// Enough for signs: digits and capitals.
constexpr Glyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

// Null for a character not in the table, which includes the space and lower-case letters.
const Glyph* glyph(char c) {
  for (const auto& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// A letter cell is five columns and a one-column gap.
float cell(float height) { return height / kRows; }

// A prism from an outline (counter-clockwise seen from +z) in the z = 0 plane.
MeshData extrude(const std::vector<Vec2>& outline, float thickness) {
  MeshData m;
  const float zf = thickness / 2, zb = -thickness / 2;
  const auto n = static_cast<std::uint32_t>(outline.size());
  // The front corners take indices 0 to n - 1 and the back ones n to 2n - 1, so front corner i
  // lies opposite n + i.
  for (float z : {zf, zb})
    for (Vec2 p : outline) m.vertices.push_back({p.x, p.y, z});
  // A fan from corner 0, which fills the outline properly only if it is convex. A square gives 0,
  // 1, 2 and 0, 2, 3. Fewer than three corners give no faces here.
  for (std::uint32_t i = 1; i + 1 < n; ++i) {
    m.indices.insert(m.indices.end(), {0, i, i + 1});              // front, seen from +z
    // The order is reversed against the front, so these triangles face -z.
    m.indices.insert(m.indices.end(), {n, n + i + 1, n + i});      // back
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t j = (i + 1) % n;
    // Two triangles wall each edge, facing outwards. The last edge wraps round: with n = 4 and i =
    // 3, j is 0 and the triangles are 3, 7, 4 and 3, 4, 0.
    m.indices.insert(m.indices.end(), {i, n + i, n + j, i, n + j, j});
  }
  return m;
}

std::vector<Vec2> circle(int sides, float radius, float first_corner_deg) {
  std::vector<Vec2> out;
  for (int i = 0; i < sides; ++i) {
    // counter-clockwise in x and y: from +y towards -x
    float a = (first_corner_deg + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * kPi / 180.0f;
    // Angle 0 is straight up. Four sides from 0 degrees stand on a corner like a diamond; from 45
    // degrees they form an upright square.
    out.push_back({-std::sin(a) * radius, std::cos(a) * radius});
  }
  return out;
}

}  // namespace

void MeshData::append(const MeshData& other) {
  // Counted before the insert, as this is the index the first added vertex gets. After a box of 8
  // vertices, an incoming index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (auto i : other.indices) indices.push_back(base + i);
}

void MeshData::add_box(Vec3 lo, Vec3 hi) {
  // Expects lo below hi on each axis; swapping just x or just y would reverse the outline and turn
  // the faces inwards.
  MeshData b = extrude({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}, hi.z - lo.z);
  // extrude() centres the prism on z = 0, so it is moved to the middle of the range: z from 1 to 3
  // gives thickness 2 and a shift of 2.
  for (auto& v : b.vertices) v.z += (lo.z + hi.z) / 2;
  append(b);
}

MeshData polygon_plate(int sides, float radius, float thickness, float first_corner_deg) {
  return extrude(circle(sides, radius, first_corner_deg), thickness);
}

MeshData ring_plate(int sides, float inner_radius, float outer_radius, float thickness) {
  MeshData m;
  // Both circles start at the same angle with the same number of sides, so inner[i] and outer[i]
  // lie on one radius.
  const auto inner = circle(sides, inner_radius, 0), outer = circle(sides, outer_radius, 0);
  // one quad prism per side keeps every outline convex
  for (std::size_t i = 0; i < inner.size(); ++i) {
    std::size_t j = (i + 1) % inner.size();
    m.append(extrude({inner[i], outer[i], outer[j], inner[j]}, thickness));
  }
  return m;
}

// A space has no pattern but counts as present, since text_mesh() leaves its place blank.
bool has_glyph(char c) { return c == ' ' || glyph(c) != nullptr; }

float text_width(const std::string& text, float height) {
  // Without this the unsigned 0 * 6 - 1 below would wrap to a huge width.
  if (text.empty()) return 0;
  // The last letter has no gap after it: two letters take 2 * 6 - 1 = 11 columns, which is 11 wide
  // at height 7.
  return cell(height) * static_cast<float>(text.size() * (kCols + 1) - 1);
}

MeshData text_mesh(const std::string& text, float height, float depth) {
  MeshData m;
  const float u = cell(height);
  // Read from the front (looking along -z) a reader's right is -x: the first letter lies at +x.
  const float first = text_width(text, height) / 2, top = height / 2;
  auto x_at = [&](std::size_t column) { return first - u * static_cast<float>(column); };
  for (std::size_t k = 0; k < text.size(); ++k) {
    const Glyph* g = glyph(text[k]);
    // A character without a pattern is skipped but keeps its width, because x0 comes from its
    // place in the text.
    if (!g) continue;
    const std::size_t x0 = k * (kCols + 1);
    for (int r = 0; r < kRows; ++r) {
      const char* row = g->rows[static_cast<std::size_t>(r)];
      // one box per run of lit cells in a row
      for (int c = 0; c < kCols;) {
        if (row[c] != '#') {
          ++c;
          continue;
        }
        int e = c;
        while (e < kCols && row[e] == '#') ++e;
        const float y1 = top - u * static_cast<float>(r);
        // x falls as columns rise, so the run's end e gives the low corner and its start c the
        // high one. For "1" at height 7, the top row has c = 2 and e = 3: x runs from -0.5 to 0.5
        // and y from 2.5 to 3.5.
        m.add_box({x_at(x0 + static_cast<std::size_t>(e)), y1 - u, -depth / 2}, {x_at(x0 + static_cast<std::size_t>(c)), y1, depth / 2});
        c = e;
      }
    }
  }
  return m;
}

// Replaces both arrays together, since the indices only make sense with their own vertices. The
// mesh is taken by value and moved on, so a temporary passed in is not copied.
void set_custom_mesh(MeshRenderer& renderer, MeshData mesh) {
  renderer.shape = MeshShape::Custom;
  renderer.vertices = std::move(mesh.vertices);
  renderer.indices = std::move(mesh.indices);
}

}  // namespace mw
