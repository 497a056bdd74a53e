#pragma once
// The run report: every rule event of the run with its game time, where the car was and how
// fast, the rule, the XP it actually changed and whether it counted as a mistake, plus the route
// driven. The monitor hands each event over as it happens; the report is rewritten whole to the
// data directory after each one, so the file always matches the save record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "state/world_instance.h"

namespace mw {
class GameObject;
class World;
}  // namespace mw

struct RunEvent {
  double time = 0;  // game time since the report started, seconds
  mw::Vec3 position;
  float speed = 0;  // km/h
  std::string rule;    // the message's first line
  std::string reason;  // the reason line of a fine; empty for a reward
  std::int32_t xpChange = 0;
  bool mistake = false;
  std::string place;    // "at the junction of Birch Street and Harbour Road", "40 m from the junction of ..."; empty out of town
  float distance = 0;   // metres driven from the start
};

class RunReport : public mw::Component {
 public:
  // The world's one RunReport (null while there is none).
  static RunReport* of(const mw::World& w) { return game::the_one<RunReport>(w); }
  static constexpr const char* kFileName = "last_run_report.json";

  float routeInterval = 0.5f;  // game seconds between route samples
  std::int32_t level = 0;
  std::vector<RunEvent> events;
  std::vector<mw::Vec3> route;

  void on_create() override;
  void on_destroy() override;
  void update() override;

  void Record(const std::string& rule, const std::string& reason, std::int32_t xpChange, bool mistake);
  nlohmann::json ToJson() const;
  // Writes the report to the data directory; false (and a log line) if it could not.
  bool Write() const;
  static std::string Path();
  // The report as text: each event's rule on a line, then its place, its distance from the
  // start and a fine's reason each on a line of their own; an error text for a file that is
  // not a report.
  static std::string Describe(const nlohmann::json& report);
  // Where p is in the town: at the nearest junction (within kAtJunction metres), else that
  // far from it (within kNearJunction), else nothing; a junction is named by the streets that
  // meet there (its StreetNames), else by its node's letter.
  static std::string PlaceOf(mw::World& world, mw::Vec3 p);
  static constexpr float kAtJunction = 15, kNearJunction = 120;

 private:
  double started_ = 0;
  double nextSample_ = 0;
  // The car once found: the finish clears its "Player" tag, and the route must not jump to
  // the origin then.
  std::weak_ptr<mw::GameObject> car_;
  mw::GameObject* Car();
  float DrivenSoFar(mw::Vec3 p) const;
};
