/*
 * Looks up a UI object by name and answers with a JSON string. The found and notice keys are there
 * even when the lookup fails; label and the rectangle depend on the object having them.
 */
#include "desktop/page_query.h"

#include <nlohmann/json.hpp>

#include "platform/core/notice.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widgets.h"

namespace mw {

std::string page_query(World& world, const Layout& layout, const std::string& name) {
  UiDriver ui(world);
  nlohmann::json out = {{"found", false}, {"notice", Notice::of(world).text(world.time().realtime_since_startup)}};
  auto o = ui.find(name);
  if (!o) return out.dump();
  out["found"] = true;
  out["shown"] = (*o)->active_in_hierarchy();
  if (auto label = ui.label(name)) out["label"] = *label;
  if (auto* rt = (*o)->get_component<RectTransform>()) {
    const Rect r = rt->screen_rect();
    // The x and y sent are the object's centre, not its corner.
    const Vec2 centre = layout.to_window({r.x + r.w / 2, r.y + r.h / 2});
    out["x"] = centre.x, out["y"] = centre.y;
    out["w"] = r.w * layout.scale, out["h"] = r.h * layout.scale;
  }
  return out.dump();
}

}  // namespace mw
