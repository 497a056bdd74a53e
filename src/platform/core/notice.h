#pragma once
// A short line of text shown over everything for a moment ("Copied to clipboard"): a model the
// desktop draws at the bottom of the screen; headless runs and tests read the same state.
// Counted in real time, so a paused game (time scale 0) still lets it go.
//
// A line can also be held: it stays until its holder releases it (a trouble that lasts, such as
// saves that fail), and shows whenever no passing line does.
#include <string>
#include <utility>
#include <vector>

namespace mw {

class World;

class Notice {
 public:
  static constexpr float kDefaultSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.3f;

  // Replaces whatever passing notice is showing.
  void show(std::string text, double now, float seconds = kDefaultSeconds);
  void hide() { text_.clear(); }
  // Shows `text` under `key` until released; holding a key again replaces its text. The latest
  // held line shows.
  void hold(const std::string& key, std::string text);
  void release(const std::string& key);
  bool visible(double now) const { return passing(now) || !held_.empty(); }
  // The passing line while shown, else the latest held line, else empty.
  const std::string& text(double now) const;
  // 1 while shown, a passing line falling to 0 over its last kFadeSeconds.
  float alpha(double now) const;

  // The world's notice, created on first use.
  static Notice& of(World& world);

 private:
  bool passing(double now) const { return !text_.empty() && now < until_; }
  std::string text_;
  double until_ = 0;
  std::vector<std::pair<std::string, std::string>> held_;  // key, text; the latest last
};

}  // namespace mw
