#pragma once
// A local test ad network behind the SDK interface: nothing leaves the machine. Its adapters,
// load delays and fill failures are settings, so every case of the ad manager can be made to
// happen. Like a real SDK it calls back on its own worker thread.
//
// Its delays count on the wall clock, as a player's window runs. A headless run plays many game
// seconds per wall second, so there the network counts on the world's clock instead
// (count_on_world_clock): each frame's update() moves that clock by the frame's unscaled time
// and waits until the worker has answered whatever fell due, so a headless run sees the same
// answers at the same frames every time.
//
// What the player sees is a model (screen()), drawn by the desktop: a banner at the top-right
// corner, one full-screen advert at a time with a close button (the rewarded formats count
// down first and grant their reward only when watched to the end), and the ad inspector. Presses
// are hit-tested here, inside the world's frame, by the TestAdNetworkInput stage.
#include <array>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ads/ads.h"
#include "platform/ads/test_settings.h"
#include "platform/core/executor.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/advert_layer.h"
#include "platform/ui/widgets.h"

namespace mw::ads {

// What is on screen, in the 1920x1080 reference frame.
struct AdScreen {
  struct FullScreen {
    Format format = Format::Interstitial;
    std::string unit_id;
    bool rewarded = false;
    float seconds_left = 0;  // rewarded formats: until the reward is earned
    bool reward_earned = false;
  };
  std::optional<Rect> banner;  // a loaded banner
  std::string banner_unit;
  std::optional<FullScreen> full;
  Rect close_button;  // of the full-screen advert
  bool inspector = false;
  Rect inspector_panel, inspector_close;
  std::vector<std::pair<std::string, std::string>> inspector_rows;  // format, state
};

class TestAd;

class TestAdNetwork : public AdNetwork, public std::enable_shared_from_this<TestAdNetwork> {
 public:
  TestAdNetwork(TestNetworkSettings settings, MainThreadExecutor& main_thread);
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  // ---- the SDK
  void set_ios_app_pause_on_background(bool on) override;
  void set_request_configuration(const RequestConfiguration& config) override;
  void initialize(std::function<void(const InitializationStatus&)> on_complete) override;
  std::shared_ptr<Ad> create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  std::shared_ptr<Ad> create_interstitial(const std::string& unit_id) override;
  std::shared_ptr<Ad> create_rewarded(const std::string& unit_id) override;
  void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request, LoadCallback done) override;
  void load_app_open(const std::string& unit_id, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done) override;
  void open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) override;
  void run_on_main_thread(std::function<void()> work) override;

  // ---- the player's side (main thread)
  // Moves the world's clock (when the network counts on it), counts the rewarded countdown
  // down and takes this frame's presses on the adverts out of the input.
  void update(InputState& input, float unscaled_dt);
  // A press at a point of the reference frame; true when an advert or the inspector took it.
  bool press(Vec2 point);
  // Whether a press there belongs to the ads (the UI under them must not see it).
  bool captures(Vec2 point) const;
  AdScreen screen() const;
  // The close button of whatever covers the screen (the inspector first); false if none.
  bool close_top();

  // ---- for tests and tools
  // From now on delays count world seconds, moved on by update(); what is already waiting
  // keeps the time it had left.
  void count_on_world_clock();
  bool counts_on_world_clock() const;
  void change_settings(const std::function<void(TestNetworkSettings&)>& edit);
  RequestConfiguration request_configuration() const;
  std::vector<AdRequest> requests() const;  // every load's request, in order
  bool pauses_on_background() const;
  // Blocks until the worker has nothing due within `seconds` (tests: settle before a frame).
  // On the world's clock only the world moves time on: it waits for what is due now.
  void wait_idle(double seconds = 0) const;

  // Where they are on a 1920x1080 screen: the banner and the close button keep to the top-right
  // corner of a screen of any shape, the inspector to its middle (set_screen).
  static constexpr Rect kBannerRect{1920 - 640, 0, 640, 100};
  static constexpr Rect kCloseRect{1920 - 140, 20, 120, 120};
  static constexpr Rect kInspectorRect{460, 190, 1000, 700};
  static constexpr Rect kInspectorCloseRect{1460 - 110, 200, 100, 100};
  // The UI's screen in reference pixels (ui_screen.h); the input stage keeps it current.
  void set_screen(Vec2 size);

 private:
  friend class TestAd;
  void post(double delay_seconds, std::function<void()> job);
  void worker_loop();
  // With jobs_mutex_ held: the clock the delays count on, and whether the first job is due.
  double clock_locked() const;
  bool due_locked() const;
  void advance_world_clock(float seconds);
  void run_due_jobs();  // the browser's stand-in for the worker
  std::shared_ptr<TestAd> make_ad(Format f, const std::string& unit_id);
  void begin_load(const std::shared_ptr<TestAd>& ad, const AdRequest& request, LoadCallback done);
  void show(const std::shared_ptr<TestAd>& ad);
  void close_full_screen();
  void fire(const std::shared_ptr<TestAd>& ad, std::function<void(const AdEvents&)> pick);
  void press_banner();
  // A rectangle of the 1920x1080 layout kept to its corner (anchor 1, 0) or middle (0.5, 0.5).
  Rect placed_locked(Rect r, Vec2 anchor) const;

  MainThreadExecutor& main_thread_;
  mutable std::mutex mutex_;  // everything below
  TestNetworkSettings settings_;
  RequestConfiguration config_;
  std::vector<AdRequest> requests_;
  bool pause_on_background_ = false;
  std::array<std::weak_ptr<TestAd>, kFormatCount> latest_;  // the inspector's rows
  std::weak_ptr<TestAd> banner_;
  std::shared_ptr<TestAd> showing_;
  float seconds_left_ = 0;
  bool earned_ = false;
  Vec2 screen_{1920, 1080};
  std::function<void(std::optional<AdError>)> inspector_closed_;
  bool inspector_open_ = false;

  // The worker: jobs by due time, in posting order among equals.
  mutable std::mutex jobs_mutex_;
  mutable std::condition_variable jobs_cv_;
  std::multimap<double, std::function<void()>> jobs_;
  bool world_clock_ = false;
  double world_seconds_ = 0;  // the world's clock, when the delays count on it
  int running_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

// Feeds each frame's input and time to the test network, as an input stage ahead of the UI's
// pointer: a press the adverts take is taken out of the frame's input, so nothing under an
// advert is pressed through it. The back key (Escape, pad B) closes the advert or the
// inspector on top, as its close button does. It also shows the UI driver what the adverts cover.
class TestAdNetworkInput : public InputStage, public AdvertLayer {
 public:
  static constexpr int kOrder = 50;
  explicit TestAdNetworkInput(std::weak_ptr<TestAdNetwork> n) : network(std::move(n)) {}
  // Adds the stage to the world (a service of its own, and the world's advert layer).
  static void install(World& world, const std::shared_ptr<TestAdNetwork>& net);
  void process(World& world) override;
  AdvertView advert_view() const override;
  std::weak_ptr<TestAdNetwork> network;
};

}  // namespace mw::ads
