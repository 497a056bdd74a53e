#pragma once
// Debug log: tagged lines to stderr and to a log file in the data directory.
#include <functional>
#include <string>
#include <string_view>

namespace mw::log {

enum class Level { Info, Warning, Error };

// Opens (appends to) the log file. Until called, lines go to stderr only.
void open_file(const std::string& path);
void close_file();
// Lines are written to stderr unless quiet (tests keep stderr readable).
void set_stderr(bool on);

void write(Level level, std::string_view tag, std::string_view message);
inline void info(std::string_view tag, std::string_view m) { write(Level::Info, tag, m); }
inline void warn(std::string_view tag, std::string_view m) { write(Level::Warning, tag, m); }
inline void error(std::string_view tag, std::string_view m) { write(Level::Error, tag, m); }

// Every line also goes to the sink, if one is set (tests assert on log lines).
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
void set_sink(Sink sink);

}  // namespace mw::log
