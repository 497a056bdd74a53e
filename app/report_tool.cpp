// `marrowind report FILE`: a run report written by the game, printed as text.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "run/report/RunReport.h"
#include "tools.h"

namespace mw::app {

// Reads a report of at most 16 MiB and parses it with exceptions off, so bad JSON comes back as a
// discarded value, then prints the text from RunReport::Describe. Describe marks a foreign
// document by text beginning "not a run report", hence the prefix test. Exit status is 2 for wrong
// usage, 1 for an unusable file.
int report_main(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs("usage: marrowind report FILE (the last run's report is last_run_report.json in the data directory)\n",
               stderr);
    return 2;
  }
  auto text = files::read_text(args[0], 16u << 20);
  if (!text) {
    std::fprintf(stderr, "marrowind report: %s\n", text.error().c_str());
    return 1;
  }
  auto report = nlohmann::json::parse(*text, nullptr, false);
  if (report.is_discarded()) {
    std::fprintf(stderr, "marrowind report: %s is not JSON\n", args[0].c_str());
    return 1;
  }
  const auto out = RunReport::Describe(report);
  if (out.rfind("not a run report", 0) == 0) {
    std::fprintf(stderr, "marrowind report: %s is not a run report\n", args[0].c_str());
    return 1;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace mw::app
