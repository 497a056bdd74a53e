#pragma once
// The one door to the analytics service: every event the game posts goes through here.
#include <map>
#include <string>

#include "platform/core/component.h"

class AnalyticsScript : public mw::Component {
 public:
  static inline AnalyticsScript* instance = nullptr;

  // The first becomes `instance`; a later one destroys its own object. Both survive loads.
  void on_create() override;
  void start() override;
  void on_destroy() override;

  void AddEvent(const std::string& EventName, const std::map<std::string, std::string>& dictionary);
  // A null name is posted as the empty string.
  void AddEvent(const char* EventName, const std::map<std::string, std::string>& dictionary);
  // For a second analytics service; nothing is sent.
  void AddServiceEvent(const std::string& EventName);
};
