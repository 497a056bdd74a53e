#pragma once
// Timed input scripts (--script FILE): the same steps drive the real window, --headless and
// tests. Every step becomes input (keys, the mouse, touches) that the next frame processes as
// it would a player's.
//
// One step per line; '#' starts a comment; words are separated by spaces, and a name or text
// with spaces can be written in double quotes. Steps run in order; each wait lets frames pass.
//
//   key down KEY          hold a key (KEY: A..Z, 0..9, Up, Down, Left, Right, Space, Escape,
//   key up KEY            Enter, Tab, Backspace, LeftShift, RightShift, LeftCtrl, F1..F12)
//   key tap KEY           down for one frame, up in the next
//   tap NAME              click the button or toggle on the UI object NAME with the mouse at its
//                         centre (the following steps run a frame later, once the click has
//                         landed); on any other shown UI object, a touch that begins and ends
//                         on its centre. "tap adClose" clicks the round X of the advert on
//                         screen; a rewarded advert refuses it until its reward is earned
//   press NAME            a touch that stays on the centre of NAME (pedals, steering pads)
//   release NAME          lifts the touch of an earlier press
//   drag NAME DX DY [N]   a touch from the centre of NAME moved by DX, DY reference pixels
//                         (1920x1080 layout) over N frames (default 10), then lifted (a slider
//                         follows it); the following steps run once it has been lifted, a frame
//                         after the frame that saw it end
//   scroll NAME N         the mouse wheel turned N notches (forward positive, fractions too)
//                         with the pointer on the centre of NAME
//   pad down BUTTON [P]   hold a game controller's button (BUTTON: A, B, X, Y, LeftShoulder,
//   pad up BUTTON [P]     RightShoulder, Back, Start, DPadUp, DPadDown, DPadLeft, DPadRight)
//   pad tap BUTTON [P]    down for one frame, up in the next
//   pad axis AXIS V [P]   a stick or trigger held at V until set again (AXIS: LeftX, LeftY,
//                         RightX, RightY from -1 to 1, LeftTrigger, RightTrigger from 0 to 1)
//   pad connect P [NAME]  controller P plugged in (called NAME, default "controller P")
//   pad disconnect P      controller P pulled out: whatever it held is let go
//                         P is the controller's number, 1 the first (the default); a step for
//                         a controller that is not plugged in plugs it in first
//   wait N                let N frames pass
//   wait Ts               let T seconds pass (e.g. "wait 1.5s")
//   screenshot FILE       write a PNG of the next drawn frame (skipped, with a note, headless)
//   print label NAME      print "label NAME: TEXT"
//   print shown NAME      print "shown NAME: true|false"
//   print notice          print "notice: TEXT" (the on-screen notice; empty when none shows)
//   print ad              print "ad: none", "ad: FORMAT" for the advert on screen (a rewarded
//                         one adds ", reward in N s" or ", reward earned"), or "ad: Banner"
//   print focus           print "focus: NAME" (the control the focus ring is on; empty if none)
//   print layout          print "layout PATH X Y W H KIND" for every shown UI object that draws
//                         or takes input, in window pixels (the window of --size headless),
//                         KIND "control" for what takes a press there, else "item"
//   resume                the application comes back from the background (as the window does
//                         when it regains focus after being minimised)
//   quit                  end the run here
//
// The run ends after the last step, once the touches it started are lifted. A step that
// names a missing object (or a hidden one, for tap, press and drag, or one an advert covers)
// stops the run with "script FILE:LINE: ..." and a non-zero exit.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/result.h"
#include "platform/core/world.h"

namespace mw {

struct ScriptStep {
  enum class Kind { KeyDown, KeyUp, KeyTap, Tap, Press, Release, Drag, Scroll, WaitFrames, WaitSeconds, Screenshot, PrintLabel,
                    PrintShown, PrintNotice, PrintAd, PrintFocus, PrintLayout, Resume, Quit, PadDown, PadUp, PadTap, PadAxis, PadConnect, PadDisconnect };
  Kind kind = Kind::Quit;
  int line = 0;
  Key key = Key::None;
  int pad = 1;  // the controller's number
  PadButton button = PadButton::A;
  PadAxis axis = PadAxis::LeftX;
  std::string name;  // object name or file
  float dx = 0, dy = 0;
  int frames = 0;
  double seconds = 0;
};

std::optional<Key> key_from_name(const std::string& name);
Result<std::vector<ScriptStep>> parse_script(const std::string& text);

class ScriptRunner {
 public:
  struct Host {
    std::function<void(const std::string& path)> screenshot;  // empty: headless
    std::ostream* out = nullptr;                               // where print goes
  };
  ScriptRunner(World& world, std::vector<ScriptStep> steps, std::string file, Host host);

  // Once per frame, after the shell's own input and before world.step(): runs the steps that
  // are due. An error stops the run.
  Status before_frame();
  // After the last step, once its touches have been lifted (or at once on quit and errors).
  bool finished() const { return done_ && (stopped_ || touches_.empty()); }

 private:
  Status run_step(const ScriptStep& s);
  Status run_pad_step(const ScriptStep& s);
  Status fail(const ScriptStep& s, const std::string& why) const;
  Result<Vec2> centre_of(const ScriptStep& s, bool must_be_shown) const;
  // The centre of NAME for a touch: shown, and not under an advert that would take the touch.
  Result<Vec2> touch_point(const ScriptStep& s) const;
  void update_touches();

  struct ScriptTouch {
    int id;
    std::string name;
    Vec2 pos, step;
    int frames_left = -1;  // drags: moves still to make; -1: held until released
    bool began = true, ending = false;
    bool drag = false;  // the steps after it wait until it is lifted
  };
  bool dragging() const;
  World& world_;
  std::vector<ScriptStep> steps_;
  std::string file_;
  Host host_;
  std::size_t next_ = 0;
  int wait_frames_ = 0;
  double wait_until_ = -1;
  std::vector<Key> tapped_;
  std::vector<std::pair<int, PadButton>> tapped_pad_;
  std::vector<ScriptTouch> touches_;
  int next_touch_id_ = 1000;
  bool clicked_ = false;
  bool done_ = false, stopped_ = false;
};

}  // namespace mw
