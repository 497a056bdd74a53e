/*
 * Collects posted work under a mutex and runs it in posting order.
 */
#include "platform/core/executor.h"

namespace mw {

void MainThreadExecutor::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void MainThreadExecutor::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // The lock is already released, so work can call post without deadlock.
  for (auto& w : batch) w();
}

std::size_t MainThreadExecutor::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace mw
