/*
 * Turns the text of an input script into a list of steps and plays them into the world's input,
 * frame by frame. Parsing checks the form of every line before anything runs; whether a named
 * object exists is found out only when its step is reached. On each frame the runner first lets go
 * of last frame's taps, then runs steps until a wait, a click or a drag holds it back, and last
 * moves its own touches on by one phase. Those touches outlive the steps that began them, so the
 * run can go on for some frames after the last step.
 */
#include "platform/ui/script.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/notice.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/widgets.h"

namespace mw {

namespace {

// Built once, on first use. The loops count up from Key::A, Key::Num0 and Key::F1, so the letters,
// the digits and F1 to F12 must each stay consecutive and in order in the Key enum.
const std::vector<std::pair<std::string, Key>>& key_names() {
  static const auto names = [] {
    std::vector<std::pair<std::string, Key>> v;
    for (int i = 0; i < 26; ++i)
      v.emplace_back(std::string(1, static_cast<char>('A' + i)), static_cast<Key>(static_cast<int>(Key::A) + i));
    for (int i = 0; i < 10; ++i)
      v.emplace_back(std::string(1, static_cast<char>('0' + i)), static_cast<Key>(static_cast<int>(Key::Num0) + i));
    for (int i = 0; i < 12; ++i) {
      std::string n(1, 'F');
      n += std::to_string(i + 1);
      v.emplace_back(std::move(n), static_cast<Key>(static_cast<int>(Key::F1) + i));
    }
    v.insert(v.end(), {{"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
                       {"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"Tab", Key::Tab},
                       {"Backspace", Key::Backspace}, {"LeftShift", Key::LeftShift},
                       {"RightShift", Key::RightShift}, {"LeftCtrl", Key::LeftCtrl}});
    return v;
  }();
  return names;
}

constexpr std::pair<const char*, PadButton> kPadButtons[] = {
    {"A", PadButton::A}, {"B", PadButton::B}, {"X", PadButton::X}, {"Y", PadButton::Y},
    {"LeftShoulder", PadButton::LeftShoulder}, {"RightShoulder", PadButton::RightShoulder},
    {"Back", PadButton::Back}, {"Start", PadButton::Start}, {"DPadUp", PadButton::DPadUp},
    {"DPadDown", PadButton::DPadDown}, {"DPadLeft", PadButton::DPadLeft}, {"DPadRight", PadButton::DPadRight}};
constexpr std::pair<const char*, PadAxis> kPadAxes[] = {
    {"LeftX", PadAxis::LeftX}, {"LeftY", PadAxis::LeftY}, {"RightX", PadAxis::RightX},
    {"RightY", PadAxis::RightY}, {"LeftTrigger", PadAxis::LeftTrigger}, {"RightTrigger", PadAxis::RightTrigger}};

// Leaves out as it was when the name is not in the table. Names match exactly, case included.
template <typename T, std::size_t N>
bool from_table(const std::pair<const char*, T> (&table)[N], const std::string& name, T& out) {
  for (auto& [n, v] : table)
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

// Splits a line into words; double quotes group words; '#' outside quotes ends the line.
Result<std::vector<std::string>> split(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // have records that a word has begun even if it is still empty, so "" in quotes counts as a word
  // while a run of spaces adds none. Quotes may sit inside a word: a"b c"d is the single word ab
  // cd.
  bool quoted = false, have = false;
  for (char c : line) {
    if (quoted) {
      if (c == '"') quoted = false;
      else cur += c;
    } else if (c == '"') {
      quoted = have = true;
    } else if (c == '#') {
      // The word before the '#' is still kept, by the push after the loop: tap pedal#gas gives tap
      // and pedal.
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      // '\r' counts as a space, so a file with Windows line ends does not get it stuck to the last
      // word of each line.
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (quoted) return Error{"unclosed quote"};
  if (have) out.push_back(cur);
  return out;
}

// Finite numbers only: "inf" or "nan" would wait forever or put a touch nowhere.
bool parse_float(const std::string& s, float& out) {
  // from_chars stops at the first character it can't use, so the end pointer is compared as well:
  // "1.5x" is refused rather than read as 1.5. A leading space or '+' is refused too.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
bool parse_int(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "pad down|up|tap BUTTON [P]", "pad axis AXIS V [P]", "pad connect P [NAME]", "pad disconnect P".
Status parse_pad_step(const std::vector<std::string>& w, ScriptStep& s) {
  const std::string verb = w.size() > 1 ? w[1] : "";
  // Reads the optional controller number at word index at. When the word is absent, s.pad keeps
  // its default of 1.
  auto number = [&](std::size_t at) -> Status {
    if (w.size() > at && (!parse_int(w[at], s.pad) || s.pad < 1)) return Error{"a controller's number is 1 or more, not \"" + w[at] + "\""};
    return {};
  };
  if (verb == "down" || verb == "up" || verb == "tap") {
    if (w.size() != 3 && w.size() != 4) return Error{"expected \"pad " + verb + " BUTTON [CONTROLLER]\""};
    if (!from_table(kPadButtons, w[2], s.button)) return Error{"unknown controller button \"" + w[2] + "\""};
    s.kind = verb == "down" ? ScriptStep::Kind::PadDown : verb == "up" ? ScriptStep::Kind::PadUp : ScriptStep::Kind::PadTap;
    return number(3);
  }
  if (verb == "axis") {
    if (w.size() != 4 && w.size() != 5) return Error{"expected \"pad axis AXIS VALUE [CONTROLLER]\""};
    if (!from_table(kPadAxes, w[2], s.axis)) return Error{"unknown controller axis \"" + w[2] + "\""};
    // Triggers run from 0 to 1 and sticks from -1 to 1, so -0.5 is accepted for LeftX and refused
    // for LeftTrigger. The value travels in dx, which run_pad_step hands to the axis.
    const float low = s.axis == PadAxis::LeftTrigger || s.axis == PadAxis::RightTrigger ? 0.0f : -1.0f;
    if (!parse_float(w[3], s.dx) || s.dx < low || s.dx > 1)
      return Error{"pad axis " + w[2] + " takes a value from " + (low < 0 ? "-1" : "0") + " to 1"};
    s.kind = ScriptStep::Kind::PadAxis;
    return number(4);
  }
  if (verb == "connect" || verb == "disconnect") {
    const bool connect = verb == "connect";
    // Only connect may carry a fourth word, the controller's name.
    if (w.size() != 3 && !(connect && w.size() == 4)) return Error{connect ? "expected \"pad connect CONTROLLER [NAME]\"" : "expected \"pad disconnect CONTROLLER\""};
    s.kind = connect ? ScriptStep::Kind::PadConnect : ScriptStep::Kind::PadDisconnect;
    if (w.size() == 4) s.name = w[3];
    return number(2);
  }
  return Error{"expected pad down, up, tap, axis, connect or disconnect"};
}

}  // namespace

std::optional<Key> key_from_name(const std::string& name) {
  for (auto& [n, k] : key_names())
    if (n == name) return k;
  return std::nullopt;
}

// Stops at the first bad line and returns only its error, so a script with a mistake anywhere
// yields no steps at all.
Result<std::vector<ScriptStep>> parse_script(const std::string& text) {
  std::vector<ScriptStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the numbers in messages match the
    // file as an editor shows it.
    ++number;
    auto words = split(line);
    auto bad = [&](const std::string& why) { return Error{"line " + std::to_string(number) + ": " + why}; };
    if (!words) return bad(words.error());
    auto& w = *words;
    if (w.empty()) continue;
    ScriptStep s;
    s.line = number;
    const std::string& cmd = w[0];
    // The error from need already carries the line number through bad, so its callers pass it on
    // unchanged; wrapping it in bad again would print the number twice.
    auto need = [&](std::size_t n, const char* form) -> Status {
      if (w.size() != n) return bad(std::string("expected \"") + form + "\"");
      return {};
    };
    if (cmd == "key") {
      if (auto st = need(3, "key down|up|tap KEY"); !st) return Error{st.error()};
      auto k = key_from_name(w[2]);
      if (!k) return bad("unknown key \"" + w[2] + "\"");
      s.key = *k;
      if (w[1] == "down") s.kind = ScriptStep::Kind::KeyDown;
      else if (w[1] == "up") s.kind = ScriptStep::Kind::KeyUp;
      else if (w[1] == "tap") s.kind = ScriptStep::Kind::KeyTap;
      else return bad("expected key down, up or tap, not \"" + w[1] + "\"");
    } else if (cmd == "tap" || cmd == "press" || cmd == "release") {
      if (auto st = need(2, (cmd + " NAME").c_str()); !st) return Error{st.error()};
      s.kind = cmd == "tap" ? ScriptStep::Kind::Tap : cmd == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Release;
      s.name = w[1];
    } else if (cmd == "scroll") {
      if (auto st = need(3, "scroll NAME NOTCHES"); !st) return Error{st.error()};
      s.kind = ScriptStep::Kind::Scroll;
      s.name = w[1];
      if (!parse_float(w[2], s.dy)) return bad("scroll needs a number of notches");
    } else if (cmd == "drag") {
      if (w.size() != 4 && w.size() != 5) return bad("expected \"drag NAME DX DY [FRAMES]\"");
      s.kind = ScriptStep::Kind::Drag;
      s.name = w[1];
      s.frames = 10;
      if (!parse_float(w[2], s.dx) || !parse_float(w[3], s.dy)) return bad("drag needs numbers for DX and DY");
      if (w.size() == 5 && (!parse_int(w[4], s.frames) || s.frames < 1)) return bad("drag needs FRAMES >= 1");
    } else if (cmd == "wait") {
      if (auto st = need(2, "wait N | wait Ts"); !st) return Error{st.error()};
      const std::string& v = w[1];
      float secs = 0;
      // Seconds are tried first, by the trailing s: "1.5s" waits by the clock and "2" waits two
      // frames. "1.5" without the s fits neither form and is an error, as parse_int stops at the
      // point.
      if (!v.empty() && v.back() == 's' && parse_float(v.substr(0, v.size() - 1), secs) && secs >= 0) {
        s.kind = ScriptStep::Kind::WaitSeconds;
        s.seconds = secs;
      } else if (parse_int(v, s.frames) && s.frames >= 0) {
        s.kind = ScriptStep::Kind::WaitFrames;
      } else {
        return bad("wait needs a whole number of frames or seconds such as 1.5s, not \"" + v + "\"");
      }
    } else if (cmd == "screenshot") {
      if (auto st = need(2, "screenshot FILE"); !st) return Error{st.error()};
      s.kind = ScriptStep::Kind::Screenshot;
      s.name = w[1];
    } else if (cmd == "print" && w.size() == 2 && w[1] == "notice") {
      s.kind = ScriptStep::Kind::PrintNotice;
    } else if (cmd == "print" && w.size() == 2 && w[1] == "ad") {
      s.kind = ScriptStep::Kind::PrintAd;
    } else if (cmd == "print" && w.size() == 2 && w[1] == "layout") {
      s.kind = ScriptStep::Kind::PrintLayout;
    } else if (cmd == "print" && w.size() == 2 && w[1] == "focus") {
      s.kind = ScriptStep::Kind::PrintFocus;
    } else if (cmd == "resume") {
      if (auto st = need(1, "resume"); !st) return Error{st.error()};
      s.kind = ScriptStep::Kind::Resume;
    } else if (cmd == "print") {
      if (auto st = need(3, "print label|shown NAME, print notice or print ad"); !st) return Error{st.error()};
      if (w[1] == "label") s.kind = ScriptStep::Kind::PrintLabel;
      else if (w[1] == "shown") s.kind = ScriptStep::Kind::PrintShown;
      else return bad("expected print label or print shown, not \"" + w[1] + "\"");
      s.name = w[2];
    } else if (cmd == "pad") {
      // Errors from the pad parser have no line number yet, so bad adds it here.
      if (auto st = parse_pad_step(w, s); !st) return bad(st.error());
    } else if (cmd == "quit") {
      if (auto st = need(1, "quit"); !st) return Error{st.error()};
      s.kind = ScriptStep::Kind::Quit;
    } else {
      return bad("unknown step \"" + cmd + "\"");
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

// Takes over the steps and the host, but keeps only a reference to the world, which must outlive
// the runner.
ScriptRunner::ScriptRunner(World& world, std::vector<ScriptStep> steps, std::string file, Host host)
    : world_(world), steps_(std::move(steps)), file_(std::move(file)), host_(std::move(host)) {}

Status ScriptRunner::fail(const ScriptStep& s, const std::string& why) const {
  return Error{"script " + file_ + ":" + std::to_string(s.line) + ": " + why};
}

// Returns the middle of the object's screen rectangle: x 100 and width 40 give 120. An object
// without a RectTransform is an error, as it has no place on the screen. Failures already carry
// the script's file and line, so callers return them as they are.
Result<Vec2> ScriptRunner::centre_of(const ScriptStep& s, bool must_be_shown) const {
  UiDriver ui(world_);
  auto o = ui.find(s.name);
  if (!o) return Error{fail(s, o.error()).error()};
  if (must_be_shown && !(*o)->active_in_hierarchy()) return Error{fail(s, "\"" + s.name + "\" is hidden").error()};
  auto* rt = (*o)->get_component<RectTransform>();
  if (!rt) return Error{fail(s, "\"" + s.name + "\" is not a UI object").error()};
  Rect r = rt->screen_rect();
  return Vec2{r.x + r.w / 2, r.y + r.h / 2};
}

Result<Vec2> ScriptRunner::touch_point(const ScriptStep& s) const {
  auto c = centre_of(s, true);
  if (!c) return c;
  if (auto by = UiDriver(world_).covered_by_advert(*c)) return Error{fail(s, "\"" + s.name + "\" is covered by " + *by).error()};
  return c;
}

// Gives each live touch exactly one phase per frame. Began is tested before ending, so a tap,
// which starts with both flags set, is Began in one frame and Ended in the next. A drag over 10
// frames takes 12: Began, ten Moved, then Ended. A press has frames_left -1 and stays Stationary
// until a release sets ending.
void ScriptRunner::update_touches() {
  auto& list = world_.input().touches();
  for (auto it = touches_.begin(); it != touches_.end();) {
    Touch t{it->id, it->pos, {}, TouchPhase::Stationary};
    if (it->began) {
      t.phase = TouchPhase::Began;
      it->began = false;
    } else if (it->ending) {
      t.phase = TouchPhase::Ended;
    } else if (it->frames_left > 0) {
      it->pos = it->pos + it->step;
      t.position = it->pos;
      t.delta = it->step;
      t.phase = TouchPhase::Moved;
      // The last move only marks the touch as ending; the lift is reported a frame later, at the
      // final position.
      if (--it->frames_left == 0) it->ending = true;
    }
    // Replaces the entry for this id instead of adding a second one, and leaves touches with other
    // ids alone.
    std::erase_if(list, [&](const Touch& x) { return x.id == t.id; });
    list.push_back(t);
    if (t.phase == TouchPhase::Ended) it = touches_.erase(it);
    else ++it;
  }
}

// A drag counts until update_touches erases it, which happens in the frame that reports it Ended.
bool ScriptRunner::dragging() const {
  for (const ScriptTouch& t : touches_)
    if (t.drag) return true;
  return false;
}

Status ScriptRunner::before_frame() {
  auto& in = world_.input();
  // Taps from the previous frame are let go before new steps run. Done after them, it would also
  // release a key tapped in this call, and the frame would never see it down.
  for (Key k : tapped_) in.set_key(k, false);
  tapped_.clear();
  for (auto [pad, b] : tapped_pad_) in.set_pad_button(pad, b, false);
  tapped_pad_.clear();
  while (!done_) {
    if (dragging()) break;
    // A wait of 2 set by a step below is counted down here in the same call, leaving 1, and again
    // in the next call, leaving 0. The third call moves on, so exactly two frames have passed.
    if (wait_frames_ > 0) {
      --wait_frames_;
      break;
    }
    // A negative wait_until_ means that no timed wait is running. The tiny margin keeps rounding
    // in the clock from costing an extra frame.
    if (wait_until_ >= 0) {
      if (world_.time().realtime_since_startup + 1e-9 < wait_until_) break;
      wait_until_ = -1;
    }
    // Reached only once the waits above are over, so a wait at the end of a script still takes its
    // full time.
    if (next_ >= steps_.size()) {
      done_ = true;
      break;
    }
    const ScriptStep& s = steps_[next_++];
    if (auto st = run_step(s); !st) {
      done_ = stopped_ = true;
      return st;
    }
    // A click lands in the coming frame; the next step sees what it did.
    if (s.kind == ScriptStep::Kind::Tap && clicked_) break;
  }
  // Runs after done_ is set as well, since finished() waits for touches_ to empty unless the run
  // was stopped.
  update_touches();
  return {};
}

Status ScriptRunner::run_step(const ScriptStep& s) {
  auto& in = world_.input();
  UiDriver ui(world_);
  using K = ScriptStep::Kind;
  switch (s.kind) {
    case K::KeyDown: in.set_key(s.key, true); break;
    case K::KeyUp: in.set_key(s.key, false); break;
    case K::KeyTap:
      in.set_key(s.key, true);
      // Remembered so that the next before_frame releases it. Two taps of one key with no wait
      // between them fall into the same frame and are let go together.
      tapped_.push_back(s.key);
      break;
    case K::Tap: {
      // The advert's close button is not a UI object, so this name goes straight to the driver and
      // skips the lookup below.
      if (s.name == UiDriver::kAdClose) {
        clicked_ = true;
        if (auto st = ui.click(s.name); !st) return fail(s, st.error());
        break;
      }
      auto o = ui.find(s.name);
      if (!o) return fail(s, o.error());
      GameObject* g = *o;
      clicked_ = g->get_component<Button>() || g->get_component<Toggle>();
      if (clicked_) {
        if (auto st = ui.click(s.name); !st) return fail(s, st.error());
        break;
      }
      auto c = touch_point(s);
      if (!c) return Error{c.error()};
      // No moves are left and both began and ending are set, which makes update_touches report the
      // start and the lift in successive frames.
      touches_.push_back({next_touch_id_++, s.name, *c, {}, 0, true, true});
      break;
    }
    case K::Press: {
      auto c = touch_point(s);
      if (!c) return Error{c.error()};
      touches_.push_back({next_touch_id_++, s.name, *c, {}, -1, true, false});
      break;
    }
    case K::Release: {
      bool found = false;
      for (auto& t : touches_)
        if (t.name == s.name && t.frames_left < 0 && !t.ending) found = t.ending = true;
      if (!found) return fail(s, "release \"" + s.name + "\" without an earlier press");
      break;
    }
    case K::Scroll: {
      auto c = centre_of(s, true);
      if (!c) return Error{c.error()};
      world_.input().set_pointer(*c);
      world_.input().add_axis("Mouse ScrollWheel", s.dy * 0.1f);  // a notch is 0.1 of the axis
      break;
    }
    case K::Drag: {
      auto c = touch_point(s);
      if (!c) return Error{c.error()};
      // The distance is split evenly: 300 pixels over 10 frames moves 30 a frame. The parser
      // guarantees at least one frame, so this never divides by zero.
      Vec2 step{s.dx / static_cast<float>(s.frames), s.dy / static_cast<float>(s.frames)};
      touches_.push_back({next_touch_id_++, s.name, *c, step, s.frames, true, false, true});
      break;
    }
    case K::WaitFrames: wait_frames_ = s.frames; break;
    // A deadline on the real-time clock, fixed when the step runs: 1.5s begun at 10.0 ends at
    // 11.5.
    case K::WaitSeconds: wait_until_ = world_.time().realtime_since_startup + s.seconds; break;
    case K::Screenshot:
      if (host_.screenshot) host_.screenshot(s.name);
      else if (host_.out) *host_.out << "screenshot " << s.name << ": skipped (no window)\n";
      break;
    case K::PrintLabel: {
      // The lookup comes before the check for an output stream, so a missing object fails the
      // script even when nothing is printed.
      auto l = ui.label(s.name);
      if (!l) return fail(s, l.error());
      if (host_.out) *host_.out << "label " << s.name << ": " << *l << "\n";
      break;
    }
    case K::PrintShown: {
      auto v = ui.shown(s.name);
      if (!v) return fail(s, v.error());
      if (host_.out) *host_.out << "shown " << s.name << ": " << (*v ? "true" : "false") << "\n";
      break;
    }
    case K::PrintNotice:
      if (host_.out) *host_.out << "notice: " << Notice::of(world_).text(world_.time().realtime_since_startup) << "\n";
      break;
    case K::PrintAd:
      if (host_.out) *host_.out << "ad: " << ui.advert_state() << "\n";
      break;
    case K::PrintFocus: {
      const UiFocus* focus = world_.service<UiFocus>();
      // Without a focus service, or with nothing focused, the name is printed empty and the step
      // still succeeds.
      const GameObject* f = focus ? focus->focused() : nullptr;
      if (host_.out) *host_.out << "focus: " << (f ? f->name() : "") << "\n";
      break;
    }
    case K::PrintLayout:
      if (host_.out) print_layout(*host_.out, ui_layout(world_));
      break;
    case K::Resume: world_.notify_resumed(); break;
    // stopped_ makes finished() true at once, even with touches still held.
    case K::Quit: done_ = stopped_ = true; break;
    case K::PadDown: case K::PadUp: case K::PadTap: case K::PadAxis: case K::PadConnect: case K::PadDisconnect:
      if (auto st = run_pad_step(s); !st) return st;
      break;
  }
  if (host_.out) host_.out->flush();
  return {};
}

Status ScriptRunner::run_pad_step(const ScriptStep& s) {
  auto& in = world_.input();
  using K = ScriptStep::Kind;
  // Handled ahead of the automatic plug-in below, which would otherwise connect an absent
  // controller just to pull it out.
  if (s.kind == K::PadDisconnect) {
    if (!in.find_pad(s.pad)) return fail(s, "controller " + std::to_string(s.pad) + " is not plugged in");
    in.disconnect_pad(s.pad);
    return {};
  }
  // Any step but a disconnect plugs in an absent controller. Only a connect step can supply its
  // name; otherwise controller 2 is called "controller 2".
  if (!in.find_pad(s.pad)) {
    in.connect_pad(s.kind == K::PadConnect && !s.name.empty() ? s.name : "controller " + std::to_string(s.pad), s.pad);
  } else if (s.kind == K::PadConnect) {
    return fail(s, "controller " + std::to_string(s.pad) + " is already plugged in");
  }
  switch (s.kind) {
    case K::PadDown: in.set_pad_button(s.pad, s.button, true); break;
    case K::PadUp: in.set_pad_button(s.pad, s.button, false); break;
    case K::PadTap:
      in.set_pad_button(s.pad, s.button, true);
      // The number is kept with the button so that the release goes to the same controller.
      tapped_pad_.emplace_back(s.pad, s.button);
      break;
    case K::PadAxis: in.set_pad_axis(s.pad, s.axis, s.dx); break;
    default: break;
  }
  return {};
}

}  // namespace mw
