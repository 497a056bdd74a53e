#pragma once
// What the screen shows, as the window lays it out: one entry per shown UI object that draws
// something or takes input, with its rectangle in window pixels (the part a scroll view
// leaves visible). Behind `print layout` in scripts, and what the layout checks read.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace mw {

struct LayoutEntry {
  std::string path;  // names from the canvas down, joined by '/'
  Rect rect;         // window pixels
  // Takes a press or a finger where it is shown: a button, toggle, slider, scroll bar or view,
  // colour picker, pedal, wheel or stick that no backdrop covers, its rectangle grown by the
  // labels and pictures inside it that pass their presses to it. Anything else is an item.
  bool control = false;
};

std::vector<LayoutEntry> ui_layout(World& world);
// "layout PATH X Y W H KIND" per entry, whole pixels, KIND "control" or "item".
void print_layout(std::ostream& out, const std::vector<LayoutEntry>& entries);

// One printed line read back; nothing when it is no layout line.
std::optional<LayoutEntry> parse_layout_line(const std::string& line);

// What a screen may not do: two controls (neither inside the other) that share more than a
// pixel, two items under the same parent that run into each other without one lying whole
// over the other (a text over the next line of text), or an entry reaching outside the window.
// One sentence per fault.
std::vector<std::string> layout_faults(const std::vector<LayoutEntry>& entries, float window_w, float window_h);

}  // namespace mw
