// The --script language: parsing and running against a world, as a window or headless run does.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/ui/script.h"

#include "platform/core/game_object.h"
#include "platform/core/headless.h"
#include "platform/core/notice.h"
#include "platform/ui/widgets.h"

namespace mw {
namespace {

// Exercises the script language in two halves: a table of texts is parsed without a world, then
// whole scripts run frame by frame against a small UI world. The fixture's run() parses a text,
// lets a ScriptRunner apply its steps before each frame and then steps the world, so a component's
// update() sees the input just set. Results come back as printed output, click counts, frame
// counts or what probe components recorded. Parse errors begin with "line N:", while errors met
// during a run begin with the script's name and line, as in "script t.txt:2:".
TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
  // Rows cover both syntax and value ranges. "wait infs" and "wait nans" are inf and nan with the
  // seconds suffix, so a number that parses but is not finite must be refused too. Stick axes
  // accept -1 to 1, triggers only 0 to 1.
  struct Case {
    const char* text;
    const char* error;  // empty: parses
  } cases[] = {
      {"key down Up\nkey tap Space\n# comment\n\nwait 10\nwait 1.5s\ntap \"Play Button\"", ""},
      {"drag Slider 100 0\ndrag Slider -5 2 3\nprint label Speed\nprint shown Gas\nprint ad\nprint shown adClose\nscreenshot a.png\nquit", ""},
      {"key down Up\nkey press Up", "line 2: expected key down, up or tap"},
      {"key down Banana", "line 1: unknown key \"Banana\""},
      {"wait soon", "line 1: wait needs"},
      {"wait -3", "line 1: wait needs"},
      {"wait infs", "line 1: wait needs"},
      {"wait nans", "line 1: wait needs"},
      {"drag Slider nan 0", "line 1: drag needs numbers"},
      {"drag Slider 0 inf", "line 1: drag needs numbers"},
      {"drag Slider 1", "line 1: expected \"drag NAME DX DY [FRAMES]\""},
      {"drag Slider 1 2 0", "line 1: drag needs FRAMES >= 1"},
      {"scroll List -2.5", ""},
      {"scroll List many", "line 1: scroll needs a number of notches"},
      {"scroll List", "line 1: expected \"scroll NAME NOTCHES\""},
      {"tap", "line 1: expected \"tap NAME\""},
      {"print colour X", "line 1: expected print label or print shown"},
      {"tap \"open", "line 1: unclosed quote"},
      {"jump", "line 1: unknown step \"jump\""},
      {"pad down A\npad tap Start 2\npad axis LeftX -0.5\npad axis RightTrigger 1 2\npad connect 3 \"Wheel Pro\"\npad disconnect 3", ""},
      {"pad down Z", "line 1: unknown controller button \"Z\""},
      {"pad up A 0", "line 1: a controller's number is 1 or more"},
      {"pad axis Wobble 1", "line 1: unknown controller axis \"Wobble\""},
      {"pad axis LeftY 1.5", "line 1: pad axis LeftY takes a value from -1 to 1"},
      {"pad axis LeftTrigger -0.2", "line 1: pad axis LeftTrigger takes a value from 0 to 1"},
      {"pad axis LeftX", "line 1: expected \"pad axis AXIS VALUE [CONTROLLER]\""},
      {"pad disconnect", "line 1: expected \"pad disconnect CONTROLLER\""},
      {"pad shake", "line 1: expected pad down, up, tap, axis, connect or disconnect"},
  };
  for (auto& c : cases) {
    auto r = parse_script(c.text);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(r.ok()) << c.text << ": " << (r.ok() ? "" : r.error());
    } else {
      // Stops the test here on an unexpected success, since the next line reads the error, which
      // only a failed parse has.
      ASSERT_FALSE(r.ok()) << c.text;
      // rfind with position 0 can match only at the very start, so each expected text is a prefix
      // and the message may go on after it.
      EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << r.error();
    }
  }
  // The quotes keep the space inside one name and are not part of it; the trailing comment is
  // dropped.
  auto quoted = parse_script("tap \"Play Button\"  # go");
  ASSERT_TRUE(quoted.ok());
  EXPECT_EQ((*quoted)[0].name, "Play Button");
}

// A world with a button, a label, a slider and a hidden object; a runner writing to a string.
struct ScriptWorld : ::testing::Test {
  World world;
  // Must stay declared after world, which it is built from: members are initialised in declaration
  // order. run() takes only the frame time from it.
  HeadlessRunner runner{world};
  std::ostringstream out;
  int clicks = 0;
  Slider* slider = nullptr;

  void SetUp() override {
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<Canvas>();
    auto& b = world.create_object("Play", &canvas);
    b.add_component<RectTransform>();
    b.add_component<Button>().on_click.add_listener([this] { ++clicks; });
    auto& l = world.create_object("Title", &canvas);
    l.add_component<RectTransform>().offset = {0, -300};  // above the button, not over it
    l.add_component<Text>().text = "Hello";
    auto& s = world.create_object("Volume", &canvas);
    auto& rt = s.add_component<RectTransform>();
    // Anchored at the corner, so the offset gives the slider's centre in plain coordinates: 150
    // with a width of 300 reaches from 0 to 300.
    rt.anchor = {0, 0};
    rt.offset = {150, 50};
    rt.size = {300, 60};  // spans x 0..300
    slider = &s.add_component<Slider>();
    // A rectangle with neither text nor control: a target for press and drag steps, and the object
    // on which "print label" has to fail.
    auto& pad = world.create_object("Pad", &canvas);
    pad.add_component<RectTransform>();
    auto& hidden = world.create_object("Secret", &canvas);
    hidden.add_component<RectTransform>();
    // Still in the world but inactive, so steps naming it fail as "hidden" and not as an unknown
    // name.
    hidden.set_active(false);
  }

  // Runs the script to its end (or failure); returns the error text, empty on success.
  std::string run(const std::string& text, int max_frames = 500) {
    auto steps = parse_script(text);
    // ASSERT_ macros work only in functions returning void, so this one records a failure and goes
    // on; pass only texts that parse.
    EXPECT_TRUE(steps.ok());
    ScriptRunner sr(world, *steps, "t.txt", {nullptr, &out});
    for (int i = 0; i < max_frames && !sr.finished(); ++i) {
      // Steps are applied before the world moves, so the frame sees their input. A failing step
      // returns at once and its frame is not stepped.
      if (auto st = sr.before_frame(); !st) return st.error();
      world.step(runner.frame_time());
    }
    return {};
  }
};

TEST_F(ScriptWorld, TapsPrintsAndDrags) {
  // Two taps in a row must count as two clicks, not melt into one press.
  EXPECT_EQ(run("tap Play\ntap Play\nprint label Title\nprint shown Secret\ndrag Volume 75 0 5"), "");
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(out.str(), "label Title: Hello\nshown Secret: false\n");
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);  // from the centre (150) to 225 of 300
}

// A run can bring the game back from the background and read the on-screen notice.
TEST_F(ScriptWorld, ResumesAndPrintsTheNotice) {
  int resumed = 0;
  auto& owner = world.create_object("Ads").add_component<Component>();
  world.on_application_resumed.add(owner, [&] { ++resumed; });
  // Shown for 0.5 s: the first print falls within that time, and the wait of 1 s outlasts it. The
  // second print still writes its line, with nothing after the colon.
  Notice::of(world).show("Copied to clipboard", world.time().realtime_since_startup, 0.5f);
  EXPECT_EQ(run("print notice\nresume\nwait 1s\nprint notice"), "");
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(out.str(), "notice: Copied to clipboard\nnotice: \n");
}

TEST_F(ScriptWorld, WaitsLetTheirFramesPass) {
  long before = world.time().frame_count;
  EXPECT_EQ(run("wait 30\nquit"), "");
  EXPECT_EQ(world.time().frame_count - before, 31);  // 30 waited, then the frame quit runs in
  before = world.time().frame_count;
  EXPECT_EQ(run("wait 1s"), "");
  // A second is about 60 frames at the runner's default frame time; 59 and 61 pass as well.
  EXPECT_NEAR(static_cast<double>(world.time().frame_count - before), 60, 1);
}

// What the frame sees of the input, recorded in update().
class InputProbe : public Component {
 public:
  struct Seen {
    bool space;
    std::size_t touches;
    TouchPhase phase;
  };
  std::vector<Seen> seen;
  void update() override {
    const auto& t = input().touches();
    // back() needs a non-empty list, so a frame without touches records Canceled as a filler; the
    // touches count tells it from a real cancel.
    seen.push_back({input().get_key(Key::Space), t.size(), t.empty() ? TouchPhase::Canceled : t.back().phase});
  }
};

TEST_F(ScriptWorld, KeysAndTouchesReachTheFrame) {
  auto& probe = world.create_object("Probe").add_component<InputProbe>();
  EXPECT_EQ(run("key tap Space\npress Pad\nwait 3\nrelease Pad"), "");
  const auto& seen = probe.seen;
  // The tap and the press take no frame of their own, and a wait counts the frame it starts in:
  // wait 3 covers frames 0 to 2, and the release comes in frame 3.
  ASSERT_EQ(seen.size(), 4u);  // tap, press and the first wait; two more waits; the release
  EXPECT_TRUE(seen[0].space);
  EXPECT_FALSE(seen[1].space);  // a tap lasts one frame
  EXPECT_EQ(seen[0].phase, TouchPhase::Began);
  EXPECT_EQ(seen[1].phase, TouchPhase::Stationary);
  EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
  // Holds for the last frame too: the lifted touch is still listed, as Ended, in the frame of its
  // release.
  for (const auto& s : seen) EXPECT_EQ(s.touches, 1u);
}

// A drag is a step of its own frames, as a wait is: the step after it runs once it has been lifted.
TEST_F(ScriptWorld, ADragEndsBeforeTheNextStepRuns) {
  auto& probe = world.create_object("Probe").add_component<InputProbe>();
  EXPECT_EQ(run("drag Pad 40 0 4\nkey tap Space\ndrag Pad -40 0 2\ndrag Pad 0 10 1"), "");
  // A drag of N frames takes N + 2: one to press, N to move, one to lift. Here 4 gives 6.
  const std::vector<TouchPhase> drag = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                        TouchPhase::Moved, TouchPhase::Ended};
  const auto& seen = probe.seen;
  // Guards the indexing below, which reads up to seen[6], the frame after the drag.
  ASSERT_GE(seen.size(), drag.size() + 1);
  for (std::size_t i = 0; i < drag.size(); ++i) {
    EXPECT_EQ(seen[i].phase, drag[i]) << "frame " << i;
    EXPECT_FALSE(seen[i].space) << "frame " << i << ": the key came while the drag was under way";
  }
  EXPECT_TRUE(seen[drag.size()].space) << "the key's step runs in the frame after the drag ended";
  // Two drags in a row follow each other: the second begins after the first has ended (the
  // first with the key, which takes no frame of its own).
  std::vector<TouchPhase> rest;
  // Starts at frame 6, where the key and the second drag's Began fall together. Frames without a
  // touch are skipped, so this compares the order of phases, not the gap between drags.
  for (std::size_t i = drag.size(); i < seen.size(); ++i)
    if (seen[i].touches) rest.push_back(seen[i].phase);
  const std::vector<TouchPhase> two = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended,
                                       TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
  EXPECT_EQ(rest, two);
}

// What each controller held in every frame, as "number:LeftX:A" per plugged-in pad.
class PadProbe : public Component {
 public:
  std::vector<std::string> seen;
  void update() override {
    std::string line;
    for (const PadState& p : input().pads()) {
      char one[64];
      // The separating space is written only once the line has content. With no pad plugged in the
      // frame's entry stays an empty string.
      std::snprintf(one, sizeof one, "%s%d:%.1f:%d", line.empty() ? "" : " ", p.id, static_cast<double>(p.axis(PadAxis::LeftX)),
                    p.button(PadButton::A));
      line += one;
    }
    seen.push_back(line);
  }
};

TEST_F(ScriptWorld, PadStepsDriveEachControllerAndAPulledOutOneLetsGo) {
  auto& probe = world.create_object("Probe").add_component<PadProbe>();
  // Steps without a number go to controller 1, and "pad tap A 2" plugs in controller 2 by using
  // it. The wait covers frames 0 and 1; the remaining steps all fall before frame 2, so controller
  // 2's second A is gone before any frame sees it.
  EXPECT_EQ(run("pad connect 1 \"Left Hand\"\npad axis LeftX -1\npad tap A 2\nwait 2\npad down A 2\npad disconnect 2\n"
                "pad axis LeftX 0.5\npad down A"),
            "");
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"1:-1.0:0 2:0.0:1", "1:-1.0:0 2:0.0:0", "1:0.5:1"}))
      << "the tap lasts a frame; pulled out, the second pad's A goes with it";
  EXPECT_EQ(world.input().find_pad(1)->name, "Left Hand");
  EXPECT_FALSE(world.input().find_pad(2));
  EXPECT_EQ(run("pad disconnect 4"), "script t.txt:1: controller 4 is not plugged in");
  // Controller 1 is still plugged in from the first script, because only the ScriptRunner is new
  // in each run().
  EXPECT_EQ(run("pad connect 1"), "script t.txt:1: controller 1 is already plugged in");
}

TEST_F(ScriptWorld, MissingHiddenOrUnpressedObjectsStopTheRun) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 2\ntap Nothing", "script t.txt:2: no object named \"Nothing\""},
      {"press Secret", "script t.txt:1: \"Secret\" is hidden"},
      {"print label Pad", "script t.txt:1: \"Pad\" has no text label"},
      {"release Pad", "script t.txt:1: release \"Pad\" without an earlier press"},
      {"tap Secret", "script t.txt:1: \"Secret\" is hidden"},
      {"drag Secret 10 0", "script t.txt:1: \"Secret\" is hidden"},
  };
  for (auto& c : cases) {
    std::string err = run(c.script);
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.script << " gave: " << err;
  }
  // None of the refused steps may have pressed the button on the way.
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace mw
