#pragma once
// The garage's components as scene files name them.
namespace mw {
class ComponentRegistry;
}

void register_garage_components(mw::ComponentRegistry& r);
