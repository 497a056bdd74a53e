#pragma once
// What the browser page may ask the running game about one of its UI objects, for the page's
// own tests and tools: whether it is there and shown, where it is in window pixels (the page's
// CSS pixels) and its label, and the on-screen notice. One JSON object, e.g.
//   {"found":true,"shown":true,"x":640,"y":380,"w":220,"h":80,"label":"PLAY","notice":""}
#include <string>

#include "desktop/layout.h"
#include "platform/core/world.h"

namespace mw {

std::string page_query(World& world, const Layout& layout, const std::string& name);

}  // namespace mw
