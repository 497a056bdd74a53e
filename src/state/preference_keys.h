#pragma once
// Preference keys shared by the driving scene and the menus: the first-run tips seen already
// (the settings' "show the tips again" clears them).
inline constexpr const char* kTipKeys[] = {"TipBeltDone", "TipStartDone", "TipBlinkDone", "TipStopDone"};
