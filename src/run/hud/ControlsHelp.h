#pragma once
// The controls as a newcomer reads them, for the kind of control in use: the keyboard, a game
// pad, or the touch screen (with the steering the settings chose).
#include <string>

namespace mw {
class World;
}

enum class ControlKind { Keys, Pad, Touch };

// Touch once the player drives on the screen, a pad while one is connected, else the keys.
ControlKind selected_control_kind(mw::World& world);
// One control per line: "W / Up   throttle".
std::string controls_help(mw::World& world, ControlKind kind);
// What fastens the seat belt: "press B", "press the BELT button".
std::string belt_control(ControlKind kind);
