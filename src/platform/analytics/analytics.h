#pragma once
// The analytics service: named custom events with string parameters. The desktop keeps them in
// a local file; nothing is sent anywhere. Tests record them in memory.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mw::analytics {

using Params = std::map<std::string, std::string>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Fire and forget: a failure is the service's own business.
  virtual void custom_event(const std::string& name, const Params& params) = 0;
};

// Keeps every event, in order.
class Recorder : public AnalyticsService {
 public:
  struct Event {
    std::string name;
    Params params;
    bool operator==(const Event&) const = default;
  };
  void custom_event(const std::string& name, const Params& params) override { events.push_back({name, params}); }
  std::vector<Event> events;
};

// Appends each event as one JSON line {"name", "params", "time"} to a file, whole or not at all
// (a disk that fills up mid-line loses that event, never the line break). When a line would
// take the file past max_bytes, the file is moved to "<path>.1" (replacing an older one) and a
// new file begins, so at most about twice the cap stays on disk.
class JsonlFileService : public AnalyticsService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static constexpr std::size_t kDefaultMaxBytes = 1 << 20;

  explicit JsonlFileService(std::string path, std::size_t max_bytes = kDefaultMaxBytes, Clock clock = {});
  void custom_event(const std::string& name, const Params& params) override;
  const std::string& path() const { return path_; }

  // One event's line, without its line break; the time as UTC "YYYY-MM-DDTHH:MM:SS.mmmZ".
  static std::string line(const std::string& name, const Params& params, std::chrono::system_clock::time_point t);

 private:
  std::string path_;
  std::size_t max_bytes_;
  Clock clock_;
  bool failing_ = false;  // log a failure once, not on every event
};

}  // namespace mw::analytics
