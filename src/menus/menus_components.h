#pragma once
// The menu scene's components as scene files name them.
namespace mw {
class ComponentRegistry;
}

void register_menus_components(mw::ComponentRegistry& r);
