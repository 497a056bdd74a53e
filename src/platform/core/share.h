#pragma once
// The phone's share intent, as the game sees it. On the desktop there is no share sheet: the
// call records the intent, puts its text on the clipboard and says "Copied to clipboard" in a
// short notice (see notice.h), so the player can paste the message wherever they like.
//
// How game code uses it (the main menu's share button):
//   mw::share(world(), {mw::ShareIntent::kActionSend, "text/plain", subject, body});
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace mw {

class World;

struct ShareIntent {
  static constexpr const char* kActionSend = "android.intent.action.SEND";  // Intent.ACTION_SEND
  std::string action = kActionSend;
  std::string type = "text/plain";
  std::string subject;  // EXTRA_SUBJECT
  std::string text;     // EXTRA_TEXT: the message itself
};

// Where shared text goes; the desktop shell plugs in the system clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual Status set_text(const std::string& text) = 0;
};

// The world's record of share calls and the clipboard they use (none under --headless and in
// tests, unless one is set).
class Sharing {
 public:
  static constexpr const char* kCopiedNotice = "Copied to clipboard";
  static Sharing& of(World& world);  // created on first use

  // Not owned; the shell clears it before the clipboard goes.
  void set_clipboard(Clipboard* c) { clipboard_ = c; }
  Clipboard* clipboard() const { return clipboard_; }
  const std::vector<ShareIntent>& intents() const { return intents_; }

 private:
  friend Status share(World& world, ShareIntent intent);
  Clipboard* clipboard_ = nullptr;
  std::vector<ShareIntent> intents_;
};

// Records the intent, copies its text to the clipboard and shows the notice. Without a
// clipboard, or when copying fails, the intent is still recorded, no notice claims a copy,
// and the reason comes back (and goes to the log).
Status share(World& world, ShareIntent intent);

}  // namespace mw
