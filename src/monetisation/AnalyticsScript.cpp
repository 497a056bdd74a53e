/*
 * Keeps one analytics component per world and passes its events to the world's analytics service.
 * on_create() claims the world for the first instance, on_destroy() releases it, and AddEvent()
 * drops an event when no service is registered.
 */
#include "monetisation/AnalyticsScript.h"

#include "platform/analytics/analytics.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "state/world_instance.h"

void AnalyticsScript::on_create() {
  game_object().dont_destroy_on_load();
  // Tested before the claim, so a later instance leaves the first one's claim alone.
  if (auto* first = of(world()); first && first != this) {
    game_object().destroy();
    return;
  }
  game::claim(world(), *this);
}

void AnalyticsScript::start() {
  game_object().dont_destroy_on_load();
}

void AnalyticsScript::on_destroy() {
  game::release(world(), *this);
}

void AnalyticsScript::AddEvent(const std::string& EventName, const std::map<std::string, std::string>& dictionary) {
  if (auto* service = world().service<mw::analytics::AnalyticsService>()) service->custom_event(EventName, dictionary);
}

void AnalyticsScript::AddEvent(const char* EventName, const std::map<std::string, std::string>& dictionary) {
  AddEvent(std::string(EventName ? EventName : ""), dictionary);
}

void AnalyticsScript::AddServiceEvent(const std::string&) {}
