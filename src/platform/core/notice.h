#pragma once
// A short line of text shown over everything for a moment ("Copied to clipboard"): a model the
// desktop draws at the bottom of the screen; headless runs and tests read the same state.
// Counted in real time, so a paused game (time scale 0) still lets it go.
#include <string>

namespace mw {

class World;

class Notice {
 public:
  static constexpr float kDefaultSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.3f;

  // Replaces whatever notice is showing.
  void show(std::string text, double now, float seconds = kDefaultSeconds);
  void hide() { text_.clear(); }
  bool visible(double now) const { return !text_.empty() && now < until_; }
  // The text while shown, else empty.
  const std::string& text(double now) const;
  // 1 while shown, falling to 0 over the last kFadeSeconds.
  float alpha(double now) const;

  // The world's notice, created on first use.
  static Notice& of(World& world);

 private:
  std::string text_;
  double until_ = 0;
};

}  // namespace mw
