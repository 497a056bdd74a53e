#pragma once
// The tests' one stand-in for the adverts and the analytics: it records every call in order,
// keeps reward handlers as the real manager does (once per owner and name, dropped with the
// owner), and answers what a screen asks from flags the test sets.
//
//   monetisation_test::Recorder services;
//   services.install(world);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/Monetisation.h"
#include "platform/core/bound.h"

namespace monetisation_test {

struct Event {
  std::string name;
  monetisation::Params params;
  friend bool operator==(const Event&, const Event&) = default;
};

class Recorder {
 public:
  // Gives `world` this recorder in place of its ad manager and analytics component.
  void install(mw::World& world) { monetisation::use(world, ads_, analytics_); }

  // The player watched the video to the end: every waiting handler runs, in order.
  void Earn() {
    auto copy = handlers;
    handlers.clear();
    for (auto& e : copy) e.call();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.name);
    return out;
  }
  int count(const std::string& what) const {
    int n = 0;
    for (auto& c : calls) n += c == what;
    return n;
  }

  struct Handler {
    std::string name;
    mw::BoundCallback<> call;
  };
  // What was called, in order: "banner", "destroy-banner", "interstitial", "event:NAME",
  // "service:NAME"; each event with its parameters; the waiting reward handlers; how many
  // rewarded videos were asked for.
  std::vector<std::string> calls;
  std::vector<monetisation::Params> params;
  std::vector<Event> events;
  std::vector<Handler> handlers;
  int shown = 0;
  bool ads_present = true, adapter_ready = false, banner = false, analytics_present = true;

 private:
  class AdsSide : public monetisation::Ads {
   public:
    explicit AdsSide(Recorder& r) : r_(r) {}
    bool present() const override { return r_.ads_present; }
    bool adapter_ready() const override { return r_.adapter_ready; }
    bool has_banner() const override { return r_.banner; }
    void request_banner() override { r_.calls.push_back("banner"), r_.banner = true; }
    void destroy_banner() override { r_.calls.push_back("destroy-banner"), r_.banner = false; }
    void show_interstitial() override { r_.calls.push_back("interstitial"); }
    void show_rewarded() override { ++r_.shown; }
    void add_reward_handler(mw::Component& owner, const std::string& name, std::function<void()> h) override {
      for (auto& e : r_.handlers)
        if (e.call.alive() && e.call.owner() == &owner && e.name == name) return;
      r_.handlers.push_back({name, mw::BoundCallback<>(owner, std::move(h))});
    }
    void remove_reward_handler(const mw::Component& owner, const std::string& name) override {
      std::erase_if(r_.handlers, [&](const Handler& e) { return e.call.owner() == &owner && e.name == name; });
    }

   private:
    Recorder& r_;
  };
  class AnalyticsSide : public monetisation::Analytics {
   public:
    explicit AnalyticsSide(Recorder& r) : r_(r) {}
    bool present() const override { return r_.analytics_present; }
    void add_event(const std::string& name, const monetisation::Params& p) override {
      r_.calls.push_back("event:" + name);
      r_.params.push_back(p);
      r_.events.push_back({name, p});
    }
    void add_service_event(const std::string& name) override { r_.calls.push_back("service:" + name); }

   private:
    Recorder& r_;
  };
  std::shared_ptr<AdsSide> ads_ = std::make_shared<AdsSide>(*this);
  std::shared_ptr<AnalyticsSide> analytics_ = std::make_shared<AnalyticsSide>(*this);
};

}  // namespace monetisation_test
