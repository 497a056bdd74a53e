/*
 * Posts named events with string parameters to the world's analytics service, and keeps the first
 * component created as the shared instance across scene loads. An event is dropped silently when
 * the world has no such service.
 */
#include "monetisation/AnalyticsScript.h"

#include "platform/analytics/analytics.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

void AnalyticsScript::on_create() {
  game_object().dont_destroy_on_load();
  if (instance && instance != this) {
    game_object().destroy();
    return;
  }
  instance = this;
}

void AnalyticsScript::start() {
  game_object().dont_destroy_on_load();
}

void AnalyticsScript::on_destroy() {
  // Only the current instance clears the pointer; a duplicate being destroyed leaves the first one
  // in place.
  if (instance == this) instance = nullptr;
}

void AnalyticsScript::AddEvent(const std::string& EventName, const std::map<std::string, std::string>& dictionary) {
  if (auto* service = world().service<mw::analytics::AnalyticsService>()) service->custom_event(EventName, dictionary);
}

void AnalyticsScript::AddEvent(const char* EventName, const std::map<std::string, std::string>& dictionary) {
  // Building a std::string from a null pointer is undefined behaviour, hence the test before
  // forwarding.
  AddEvent(std::string(EventName ? EventName : ""), dictionary);
}

void AnalyticsScript::AddServiceEvent(const std::string&) {}
