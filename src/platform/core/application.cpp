/*
 * Prepares the data directory before the preferences that live in it, and keeps a pointer to the
 * latest Application for current(). Addresses pass one check and then go to a replaceable opener,
 * by default a new tab in the browser build and xdg-open elsewhere. Quality changes all go through
 * set_quality_level(), with a launch flag deciding whether the stored choice may apply.
 */
#include "platform/core/application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/log.h"

extern char** environ;

namespace mw {
namespace {
Application* g_current = nullptr;

#ifdef __EMSCRIPTEN__
// In the browser an address opens in a new tab; a blocked pop-up is the one failure it reports.
EM_JS(int, web_open_url, (const char* url), {
  var w = window.open(UTF8ToString(url), "_blank");
  if (!w) return 0;
  w.opener = null;  // the page opened knows nothing of the game's
  return 1;
});

Status spawn_xdg_open(const std::string& url) {
  if (!web_open_url(url.c_str())) return Error{"the browser did not open a new tab"};
  return {};
}
#else
Status spawn_xdg_open(const std::string& url) {
  // Reap browsers started earlier so they do not linger as zombies.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  pid_t pid = 0;
  std::string prog = "xdg-open";
  // The address is an argument of its own and no shell reads it, so characters such as & or ;
  // arrive as they are.
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  // Success means only that the process started; its exit is not waited for, and a later call
  // collects it.
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) return Error{"cannot start xdg-open"};
  return {};
}
#endif

std::string prefs_path(const std::string& dir) { return dir.empty() ? std::string{} : dir + "/preferences.json"; }
}  // namespace

std::string Application::default_data_dir() {
  // A variable that is set but empty counts as unset. With neither one usable the directory is
  // relative to the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/marrowind";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/marrowind";
  return "./marrowind-data";
}

// Returns the directory even when it cannot be used: the reason goes into problem and the log, and
// the application still starts.
static std::string prepare_dir(std::string dir, std::string& problem) {
  if (dir.empty()) dir = Application::default_data_dir();
  auto st = files::make_dirs(dir);
  if (st) st = files::check_writable_dir(dir);
  if (!st) {
    problem = st.error();
    log::error("app", st.error());
  }
  return dir;
}

// prefs_ reads the member data_dir_, not the moved-from parameter, so data_dir_ has to stay
// declared before it.
Application::Application(std::string data_dir)
    : data_dir_(prepare_dir(std::move(data_dir), storage_problem_)),
      prefs_(prefs_path(data_dir_)),
      opener_(spawn_xdg_open) {
  g_current = this;
}

Application::~Application() {
  // An older instance going away must not clear the pointer to a newer one.
  if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

bool Application::is_web_address(const std::string& url) {
  auto starts = [&](const char* p) {
    std::string s(p);
    if (url.size() <= s.size()) return false;
    return std::equal(s.begin(), s.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if (!(starts("http://") || starts("https://"))) return false;
  // No control characters or spaces: the address is passed on as one argument.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

Status Application::open_url(const std::string& url) {
  // Checked before the opener runs, so a replacement set by a test also receives only web
  // addresses.
  if (!is_web_address(url)) {
    log::warn("app", "refusing to open a non-web address: " + url);
    return Error{"not an http or https address: " + url};
  }
  log::info("app", "opening " + url);
  return opener_(url);
}

const std::vector<std::string>& Application::quality_names() {
  static const std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return names;
}

void Application::set_quality_level(int level) {
  // Out-of-range levels go to the nearest end: 9 becomes 5 and -3 becomes 0.
  const int q = std::clamp(level, 0, static_cast<int>(quality_names().size()) - 1);
  if (q == quality_) return;
  quality_ = q;
  log::info("app", "graphics quality " + std::to_string(q) + " (" + quality_names()[static_cast<std::size_t>(q)] + ")");
}

void Application::set_launch_quality_level(int level) {
  set_quality_level(level);
  // Set even if the level did not change, so asking for the level already in force still holds off
  // the stored choice.
  launch_quality_ = true;
}

void Application::apply_stored_quality_level(int level) {
  if (!launch_quality_) set_quality_level(level);
}

}  // namespace mw
