#pragma once
// The monetisation room's classes as scene files name them.
#include "platform/scene/registry.h"

void register_monetisation_components(mw::ComponentRegistry& registry);
