#pragma once
// Sub-commands of the game binary (`marrowind vehicle-test ...`).
#include <optional>
#include <string>
#include <vector>

namespace mw::app {

// Runs the sub-command named by args[0]; nullopt if there is no such command.
std::optional<int> run_tool(const std::vector<std::string>& args);

int vehicle_test_main(const std::vector<std::string>& args);
int check_scene_main(const std::vector<std::string>& args);
int report_main(const std::vector<std::string>& args);
int validate_levels_main(const std::vector<std::string>& args);
int bench_frames_main(const std::vector<std::string>& args);

}  // namespace mw::app
