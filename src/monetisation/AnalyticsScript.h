#pragma once
// The one door to the analytics service: every event the game posts goes through here.
#include <map>
#include <string>

#include "platform/core/component.h"
#include "state/world_instance.h"

class AnalyticsScript : public mw::Component {
 public:
  // The world's one AnalyticsScript (null while there is none).
  static AnalyticsScript* of(const mw::World& w) { return game::the_one<AnalyticsScript>(w); }

  // The first is the world's (AnalyticsScript::of); a later one destroys its own object. Both
  // survive loads.
  void on_create() override;
  void start() override;
  void on_destroy() override;

  void AddEvent(const std::string& EventName, const std::map<std::string, std::string>& dictionary);
  // A null name is posted as the empty string.
  void AddEvent(const char* EventName, const std::map<std::string, std::string>& dictionary);
  // For a second analytics service; nothing is sent.
  void AddServiceEvent(const std::string& EventName);
};
