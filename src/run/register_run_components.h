#pragma once
// Names the level run's components, their designer fields and their bindable operations for
// scene files, together with the platform parts the driving scene needs that no other room
// registers yet (the minimap, the dashboard read-out).
namespace mw {
class ComponentRegistry;
}

void register_run_components(mw::ComponentRegistry& registry);
