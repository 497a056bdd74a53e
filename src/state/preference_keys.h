#pragma once
// Preference keys shared by the driving scene and the menus: the first-run tips seen already
// (the settings' "show the tips again" clears them), and the player's sound volume in percent
// (0..100, 100 when never set), a comfort of this device kept beside the save record's sound
// on/off.
inline constexpr const char* kTipKeys[] = {"TipBeltDone", "TipStartDone", "TipBlinkDone", "TipStopDone"};
inline constexpr const char* kVolumeKey = "SoundVolume";
inline constexpr int kDefaultVolume = 100;
