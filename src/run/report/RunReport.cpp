/*
 * Keeps a log of one run and turns it into JSON, a file and readable text. Rule verdicts reach
 * Record through the handler set in on_create, while update samples the car's position into the
 * route between them. Record builds an event from the car, its speed and the route so far, then
 * has Write save the whole report again. Describe goes the other way, from parsed JSON to text,
 * and needs no live report, so its keys must match those ToJson writes.
 */
#include "run/report/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/traffic/traffic_junction.h"
#include "run/report/StreetNames.h"
#include "run/rules/CarStatus.h"
#include "state/Career.h"
#include "state/MConstants.h"
#include "state/world_instance.h"

namespace {

nlohmann::json vec(mw::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Height is left out, so climbing adds nothing to a distance.
float flat_distance(mw::Vec3 a, mw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void RunReport::on_create() {
  game::claim(world(), *this);
  level = Career::of(world()).currentLevelNumber;
  // Event times count from here. The first sample is due at the same moment, so the first update
  // already puts the car's starting place on the route.
  started_ = time().time;
  nextSample_ = started_;
  // Each verdict as the monitor reached it, into the world's one report.
  CarStatus::rule_judged(world()).add(*this, [this](const RuleVerdict& v) {
    // A component that does not hold the world's slot ignores the verdict; otherwise two reports
    // would overwrite the same file in turn.
    if (of(world()) == this) Record(v.ruleName, v.reason, v.xpChange, v.fine());
  });
}

void RunReport::on_destroy() {
  game::release(world(), *this);
}

void RunReport::update() {
  if (time().time < nextSample_) return;
  // Counted from now, not from the time the sample was due, so a long frame gives one sample and
  // no burst. With 0.5 s, a sample taken at 10.2 s puts the next at 10.7 s.
  nextSample_ = time().time + routeInterval;
  if (auto* car = Car()) route.push_back(car->position());
}

std::string StreetNames::Joined() const {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

namespace {

// "the junction of Birch Street and Harbour Road" by its streets; a junction without them by
// its object's name ("Junction" and the node's letter).
std::string junction_name(const mw::GameObject& j) {
  if (auto* streets = j.get_component<StreetNames>(); streets && !streets->names.empty())
    return "the junction of " + streets->Joined();
  std::string name = j.name();
  // "JunctionK" becomes "junction K"; a bare "Junction" has nothing after its 8 letters and is
  // returned as it is.
  if (name.rfind("Junction", 0) == 0 && name.size() > 8) return "junction " + name.substr(8);
  return name;
}

}  // namespace

std::string RunReport::PlaceOf(mw::World& world, mw::Vec3 p) {
  const mw::GameObject* nearest = nullptr;
  // Starting at the limit instead of infinity rules out junctions farther than 120 m without a
  // separate test; nearest then stays null and the place is empty.
  float best = kNearJunction;
  for (auto* j : world.find_components<mw::TrafficJunction>()) {
    const float d = flat_distance(j->game_object().position(), p);
    if (d <= best) best = d, nearest = &j->game_object();
  }
  if (!nearest) return {};
  const std::string name = junction_name(*nearest);
  if (best <= kAtJunction) return "at " + name;
  // Rounded to the nearest 5 m: 42.6 / 5 is 8.52, which rounds to 9 and gives "45 m from".
  return std::to_string(static_cast<int>(std::lround(best / 5) * 5)) + " m from " + name;
}

// The route driven up to p: the samples so far, then on to p.
float RunReport::DrivenSoFar(mw::Vec3 p) const {
  float d = 0;
  for (std::size_t i = 1; i < route.size(); ++i) d += flat_distance(route[i - 1], route[i]);
  // The last leg runs from the newest sample to p, which need not be on the route yet. Legs are
  // straight lines, so a bend between two samples is cut short.
  return route.empty() ? 0 : d + flat_distance(route.back(), p);
}

mw::GameObject* RunReport::Car() {
  // The tag is looked up first, so a newly tagged car replaces the remembered one; without a tag
  // the weak pointer still finds the old car until it is destroyed.
  if (auto* tagged = world().find_with_tag("Player")) car_ = tagged->weak();
  auto car = car_.lock();
  return car && !car->destroyed() ? car.get() : nullptr;
}

void RunReport::Record(const std::string& rule, const std::string& reason, std::int32_t xpChange, bool mistake) {
  RunEvent e;
  e.time = time().time - started_;
  auto* car = Car();
  e.position = car ? car->position() : mw::Vec3{};
  e.speed = CarStatus::of(world()) ? CarStatus::of(world())->speed : 0.0f;
  e.rule = rule;
  e.reason = reason;
  e.xpChange = xpChange;
  e.mistake = mistake;
  e.place = car ? PlaceOf(world(), e.position) : std::string();
  e.distance = DrivenSoFar(e.position);
  events.push_back(std::move(e));
  // The event's own position joins the route, so the drawn line passes through it and the next leg
  // is measured from there. It is read from events because e has been moved from.
  if (car) route.push_back(events.back().position);
  Write();
}

nlohmann::json RunReport::ToJson() const {
  // The arrays are made explicitly so that a run without events writes [] and not null, which
  // Describe would refuse.
  nlohmann::json out{{"level", level}, {"events", nlohmann::json::array()}, {"route", nlohmann::json::array()}};
  for (const auto& e : events)
    out["events"].push_back({{"time", e.time},
                             {"position", vec(e.position)},
                             {"speed", e.speed},
                             {"rule", e.rule},
                             {"reason", e.reason},
                             {"xpChange", e.xpChange},
                             {"mistake", e.mistake},
                             {"place", e.place},
                             {"distance", e.distance}});
  for (auto p : route) out["route"].push_back(vec(p));
  return out;
}

std::string RunReport::Path() {
  auto* app = mw::Application::current();
  return app ? app->persistent_data_path() + "/" + kFileName : std::string();
}

bool RunReport::Write() const {
  const auto path = Path();
  if (path.empty()) return false;
  auto st = mw::files::write_atomic(path, ToJson().dump(1));
  if (!st) mw::log::warn("run", "the run report was not written: " + st.error());
  return static_cast<bool>(st);
}

std::string RunReport::Describe(const nlohmann::json& report) {
  // Tested before any lookup: indexing a const JSON object with a missing key is undefined
  // behaviour in this library.
  if (!report.is_object() || !report.contains("events") || !report["events"].is_array()) return "not a run report\n";
  std::string out = "Run report, level " + std::to_string(report.value("level", 0)) + ": " +
                    std::to_string(report["events"].size()) + " events\n";
  int n = 0, total = 0;
  char line[512];
  for (const auto& e : report["events"]) {
    const int xp = e.value("xpChange", 0);
    total += xp;
    // The buffer cuts an overlong rule, while place and reason are appended as strings and keep
    // their full length. A change of -50 prints as "  -50 XP", and a gain carries its plus sign.
    std::snprintf(line, sizeof line, "%2d. %7.1f s  %3.0f km/h  %+5d XP%s  %s", ++n, e.value("time", 0.0), e.value("speed", 0.0), xp,
                  e.value("mistake", false) ? "  mistake" : "", e.value("rule", std::string()).c_str());
    out += line;
    // Where, each on a line of its own (a junction's street names make a long line): the place
    // in town and how far into the drive.
    if (const auto place = e.value("place", std::string()); !place.empty()) out += "\n      " + place;
    std::snprintf(line, sizeof line, "%.0f m from the start", std::max(0.0, e.value("distance", 0.0)));
    out += "\n      " + std::string(line);
    // The reason on a line of its own, under the rule: the lines stay short enough for the screen.
    if (const auto reason = e.value("reason", std::string()); !reason.empty()) out += "\n      " + reason;
    out += "\n";
  }
  out += "Total " + std::to_string(total) + " XP\n";
  return out;
}
