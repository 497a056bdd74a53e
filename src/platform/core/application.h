#pragma once
// The application as the game sees it: its private data directory, opening addresses in the
// system browser, quitting, and the graphics quality level.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/preferences.h"
#include "platform/core/result.h"

namespace mw {

class Application {
 public:
  // data_dir empty: $XDG_DATA_HOME/marrowind, else ~/.local/share/marrowind.
  explicit Application(std::string data_dir = {});

  static std::string default_data_dir();
  const std::string& persistent_data_path() const { return data_dir_; }
  Preferences& prefs() { return prefs_; }
  // Why files written to the data directory will not be kept (it cannot be created or written),
  // empty when they will. The first reason reported stays.
  const std::string& storage_problem() const { return storage_problem_; }
  void report_storage_problem(const std::string& why) {
    if (storage_problem_.empty()) storage_problem_ = why;
  }

  // Opens an http or https address in the system browser, started directly (no shell).
  // Any other scheme is refused with an error.
  Status open_url(const std::string& url);
  // Tests and headless runs replace the launcher; the default starts xdg-open.
  using UrlOpener = std::function<Status(const std::string&)>;
  void set_url_opener(UrlOpener opener) { opener_ = std::move(opener); }
  static bool is_web_address(const std::string& url);

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Quality levels 0 ("Very Low") to 5 ("Ultra").
  static const std::vector<std::string>& quality_names();
  int quality_level() const { return quality_; }
  void set_quality_level(int level);
  // A level asked for on the command line holds for this launch: the stored choice applied when
  // the menus or a run start does not replace it (and nothing saves it).
  void set_launch_quality_level(int level);
  bool quality_set_for_launch() const { return launch_quality_; }
  // The player's stored choice, applied unless this launch set its own level.
  void apply_stored_quality_level(int level);

  // The running application; set by the constructor, cleared by the destructor.
  static Application* current();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  std::string storage_problem_;  // before data_dir_: preparing the directory fills it
  std::string data_dir_;
  Preferences prefs_;
  UrlOpener opener_;
  bool quit_requested_ = false;
  int quality_ = 2;
  bool launch_quality_ = false;
};

}  // namespace mw
