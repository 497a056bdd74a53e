#pragma once
// Work that arrives on other threads (the ad network's callbacks) is posted here and run on
// the main thread at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace mw {

class MainThreadExecutor {
 public:
  void post(std::function<void()> work);
  // Runs everything posted so far; work posted while running waits for the next frame.
  void drain();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace mw
