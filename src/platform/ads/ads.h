#pragma once
// The advertising SDK as the game sees it: initialisation with the mediation adapters' states,
// the request configuration, one ad object per shown advert (banner, interstitial, rewarded
// video, rewarded interstitial, app-open), the ad inspector and the main-thread executor.
//
// Like a real ad SDK, every callback of an ad object, of initialisation and of the inspector
// arrives on the network's own thread. Code that touches game state hands its work to
// run_on_main_thread().
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mw::ads {

enum class AdapterState : std::int32_t { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

// The adapters in the network's own order (the order matters: see the ad manager).
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

struct InitializationStatus {
  AdapterStatusMap adapters;
};

enum class ChildDirectedTreatment : std::int32_t { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
  ChildDirectedTreatment tag_for_child_directed_treatment = ChildDirectedTreatment::Unspecified;
  std::vector<std::string> test_device_ids;
};

// The simulator's entry in the test device list.
inline constexpr const char* kSimulatorDeviceId = "SIMULATOR";

struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// A paid event: the value in micros of the currency.
struct AdValue {
  std::string currency_code;
  std::int64_t value = 0;
};

enum class Format : std::int32_t { Banner = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3, AppOpen = 4 };
inline constexpr int kFormatCount = 5;
const char* format_name(Format f);

enum class AdPosition : std::int32_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
  int width = 320, height = 50;  // density-independent pixels
  static AdSize banner() { return {320, 50}; }
};

enum class ScreenOrientation : std::int32_t { Portrait, Landscape };

// Where an ad object is in its life; the inspector lists them.
enum class AdState : std::int32_t { None, Loading, Loaded, Showing, Closed, Failed, Destroyed };
const char* state_name(AdState s);

// An ad object's events. Which of them fire depends on the format: presented / dismissed /
// failed-to-present of the full-screen formats are `opening` / `closed` / `failed_to_show`.
struct AdEvents {
  std::function<void()> loaded, opening, closed, impression;
  std::function<void(const AdError&)> failed_to_load, failed_to_show;
  std::function<void(const Reward&)> earned_reward;
  std::function<void(const AdValue&)> paid;
};

// One advert. The handlers may be replaced at any time from any thread; the network reads a
// copy under the lock when it fires one.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual Format format() const = 0;
  virtual const std::string& unit_id() const = 0;
  virtual AdState state() const = 0;
  bool is_loaded() const { return state() == AdState::Loaded; }

  void set_events(AdEvents events) {
    std::lock_guard lock(events_mutex_);
    events_ = std::move(events);
  }
  AdEvents events() const {
    std::lock_guard lock(events_mutex_);
    return events_;
  }

  // Banner, interstitial and rewarded video: the ad object loads itself.
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;

 private:
  mutable std::mutex events_mutex_;
  AdEvents events_;
};

using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Pauses the app while it is in the background (honoured where the platform has it).
  virtual void set_ios_app_pause_on_background(bool on) = 0;
  virtual void set_request_configuration(const RequestConfiguration& config) = 0;
  virtual void initialize(std::function<void(const InitializationStatus&)> on_complete) = 0;

  virtual std::shared_ptr<Ad> create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<Ad> create_interstitial(const std::string& unit_id) = 0;
  virtual std::shared_ptr<Ad> create_rewarded(const std::string& unit_id) = 0;
  // Rewarded interstitial and app-open ads arrive ready made in the completion callback.
  virtual void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request, LoadCallback done) = 0;
  virtual void load_app_open(const std::string& unit_id, ScreenOrientation orientation, const AdRequest& request,
                             LoadCallback done) = 0;

  // Closing calls back with the error that kept it from opening, or none.
  virtual void open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) = 0;

  // Runs the work on the game's main thread at the start of the next frame.
  virtual void run_on_main_thread(std::function<void()> work) = 0;
};

}  // namespace mw::ads
