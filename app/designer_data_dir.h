#pragma once
// Where the game finds its designer data when --data does not say: beside the executable, so an
// installed game, a build directory and a copied tree all work without a path compiled in.
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw::app {

// The folders looked at, in order, for an executable in exe_dir: the installed layout
// (<exe dir>/<bin-to-data>, by default ../share/marrowind/data), the build directory's link
// (<exe dir>/data) and a build directory inside the checkout (<exe dir>/../data).
std::vector<std::string> designer_data_candidates(const std::string& exe_dir);

// The first candidate that holds the game's scenes; an error listing where it looked.
Result<std::string> find_designer_data(const std::string& exe_dir);

// Fills an empty `data` with the folder found beside the executable (argv0 as executable_dir
// takes it); false after printing "<tool>: <why>" when there is none.
bool designer_data_or_say(std::string& data, const char* argv0, const char* tool);

// The folder of the running executable (/proc/self/exe), or argv0's folder when that cannot be read.
std::string executable_dir(const char* argv0);

}  // namespace mw::app
