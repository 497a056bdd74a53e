/*
 * Hook overrides and the extra callbacks append "who.what" to a Log owned by the test, so call
 * order can be compared as plain strings. The extra methods cover delayed calls, routines and
 * resume callbacks, which have no hook of their own here.
 */
#pragma once
// A component that records its hooks, for asserting on the order the world calls them.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mw::test {

struct Log {
  std::vector<std::string> lines;
  void add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
  void clear() { lines.clear(); }
  // Entries of one kind only, e.g. all ".update" lines.
  std::vector<std::string> only(const std::string& suffix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(l);
    return out;
  }
};

class Probe : public Component {
 public:
  Probe(Log& log, std::string who) : log_(log), who_(std::move(who)) {}
  void on_create() override { log_.add(who_, "create"); }
  void on_enable() override { log_.add(who_, "enable"); }
  void start() override { log_.add(who_, "start"); }
  void update() override { log_.add(who_, "update"); }
  void fixed_update() override { log_.add(who_, "fixed"); }
  void late_update() override { log_.add(who_, "late"); }
  void on_disable() override { log_.add(who_, "disable"); }
  void on_destroy() override { log_.add(who_, "destroy"); }
  void on_trigger_enter(Collider&) override { log_.add(who_, "trigger_enter"); }
  void on_trigger_stay(Collider&) override { log_.add(who_, "trigger_stay"); }
  void on_trigger_exit(Collider&) override { log_.add(who_, "trigger_exit"); }
  void on_collision_enter(const Collision&) override { log_.add(who_, "collision_enter"); }

  void Ping() { log_.add(who_, "Ping"); }
  void Resumed() { log_.add(who_, "resumed"); }
  Routine NextFrame() {
    co_await next_frame();
    log_.add(who_, "routine_next_frame");
  }
  Routine EndOfFrame() {
    co_await end_of_frame();
    log_.add(who_, "routine_end_of_frame");
  }
  // With 0 seconds the call still waits for the frame's due calls, after the updates.
  void PingLater(float s) { MW_INVOKE(Ping, s); }

  // Held by reference and written to even from on_destroy, so the Log must outlive the probe.
  Log& log_;
  std::string who_;
};

}  // namespace mw::test
