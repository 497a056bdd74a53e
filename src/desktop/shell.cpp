#include "desktop/shell.h"

#include <SDL.h>
#include "desktop/gl_api.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <memory>

#include "desktop/audio_out.h"
#include "desktop/frame_stats.h"
#include "desktop/layout.h"
#include "desktop/page_query.h"
#include "desktop/png.h"
#include "desktop/renderer.h"
#include "desktop/sdl_clipboard.h"
#include "desktop/sdl_input.h"
#include "desktop/ui_draw.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "platform/ui/script.h"
#include "platform/ui/ui_screen.h"

namespace mw {

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Reads and parses the whole file before building a runner, so a script that cannot be parsed is
// reported before the first frame.
Result<std::unique_ptr<ScriptRunner>> load_script(World& world, const std::string& path, ScriptRunner::Host host) {
  auto text = files::read_text(path);
  if (!text) return Error{"cannot read script " + path + ": " + text.error()};
  auto steps = parse_script(*text);
  if (!steps) return Error{"script " + path + ": " + steps.error()};
  return std::make_unique<ScriptRunner>(world, std::move(*steps), path, std::move(host));
}

// A phone app is "resumed" when it comes back from the background; on the desktop that is the
// window regaining focus (or being restored) after it was minimised.
void watch_resume(const SDL_Event& e, World& world, bool& minimised) {
  if (e.type != SDL_WINDOWEVENT) return;
  if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
    // Gaining focus counts as a resume only after a minimise. Whichever of the two return events
    // comes first clears the flag, so a restore followed by a focus gain notifies the world once.
    minimised = true;
  } else if (minimised && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)) {
    minimised = false;
    log::info("shell", "resumed from the background");
    world.notify_resumed();
  }
}

void print_report(const FrameStats& stats, double startup) {
  std::printf("%s\n", stats.report().c_str());
  // A negative start-up time means there is none to report, and the line is left out.
  if (startup >= 0) std::printf("startup_ms=%.1f\n", startup * 1000.0);
  std::fflush(stdout);
}

double process_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void finish_measure(FrameMeasure& m) {
  // cpu_seconds already holds minus the CPU time taken when the warm-up ended, so adding the
  // present value leaves the difference: -2.5 + 4.0 gives 1.5 s. Until the next line
  // draws_per_frame is a running total. The GL query needs the context, so this must run while the
  // window is still open.
  m.cpu_seconds += process_cpu_seconds();
  if (m.frames.count()) m.draws_per_frame /= static_cast<double>(m.frames.count());
  if (const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) m.device = device;
}

// Runs the script's steps due before this frame; false (with the reason printed) when one failed.
bool script_before_frame(ScriptRunner* script) {
  if (!script) return true;
  if (auto st = script->before_frame(); !st) {
    std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
    return false;
  }
  return true;
}

// The SDL window with its OpenGL 3.3 core context; closes both and SDL when it goes.
class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow() {
    // The context goes before its window and SDL goes last. Each step is guarded because open()
    // can fail after any of them.
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
  }

  Status open(const ShellOptions& o) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Error{std::string("cannot start video: ") + SDL_GetError()};
    sdl_ = true;
    // OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gl::kEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Marrowind Express", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) return Error{std::string("cannot open a window: ") + SDL_GetError()};
    ctx_ = SDL_GL_CreateContext(window_);
    if (!ctx_) return Error{std::string(gl::kEs ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError()};
    log::info("shell", std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    measure();
    return {};
  }

  // Window and drawable sizes, and the reference layout fitted into the window.
  void measure() {
    // The two sizes differ on high-density displays: a 1280x720 window may have a 2560x1440
    // drawable. The layout is fitted in window units, while the 3D view and screenshots use the
    // drawable size.
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &fb_w, &fb_h);
    layout = Layout::fit(static_cast<float>(w), static_cast<float>(h));
  }
  void toggle_fullscreen() {
    // The desktop flag includes the plain fullscreen bit. The stored sizes stay as they were until
    // the next measure().
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return ctx_; }

  int w = 0, h = 0, fb_w = 0, fb_h = 0;
  Layout layout;

 private:
  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
};

// What the window draws and hears with, set up once the context exists.
struct Presenters {
  std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
  UiDraw ui;
  SdlInput input;
  AudioOut audio_out;
  SdlClipboard clipboard;
  bool minimised = false;  // for telling a return from the background

  Status init(GlWindow& win) {
    if (auto st = renderer->init(); !st) return st;
    // The ratio is drawable pixels per window unit, for example 2560 / 1280 = 2. The max keeps a
    // zero width from dividing by zero.
    if (auto st = ui.init(win.window(), win.context(), static_cast<float>(win.fb_w) / static_cast<float>(std::max(win.w, 1)));
        !st)
      return st;
    // Missing sound is not a failure: the run goes on after a warning.
    if (auto sa = audio_out.open(); !sa) log::warn("audio", sa.error() + "; running silent");
    return {};
  }
};

// The events since the last frame into the world's input; false once the window is closed.
bool poll_events(World& world, GlWindow& win, Presenters& p, InputState& in) {
  bool open = true;
  SDL_Event e;
  // The queue is emptied even after a quit event; the caller then stops before stepping the world.
  while (SDL_PollEvent(&e)) {
    p.ui.process_event(e);
    if (e.type == SDL_QUIT) open = false;
    watch_resume(e, world, p.minimised);
    // Key repeats are skipped so that holding the keys does not flip the mode again and again.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
      win.toggle_fullscreen();
    p.input.handle(e, in, win.layout, win.w, win.h);
  }
  p.input.finish_frame(in);
  return open;
}

// Draws the world's frame (the world calls it in its drawing phase) and writes a screenshot
// when one is pending; a screenshot that cannot be written fails the run.
void draw_frame(World& world, Application& app, GlWindow& win, Presenters& p, std::string& pending_shot, int& rc) {
  win.measure();
  UiScreen::of(world).set_window(static_cast<float>(win.w), static_cast<float>(win.h));
  p.renderer->set_quality(app.quality_level());
  p.renderer->render(world, win.fb_w, win.fb_h);
  p.ui.draw(world, win.layout, win.w, win.h);
  if (pending_shot.empty()) return;
  if (auto st = png::write_rgb(pending_shot, win.fb_w, win.fb_h, Renderer::read_pixels(win.fb_w, win.fb_h)); !st) {
    log::error("shell", "screenshot " + pending_shot + ": " + st.error());
    rc = 1;
  } else {
    log::info("shell", "screenshot " + pending_shot);
  }
  pending_shot.clear();
}

}  // namespace

int run_headless(World& world, Application& app, const ShellOptions& o) {
  std::unique_ptr<ScriptRunner> script;
  if (!o.script.empty()) {
    auto s = load_script(world, o.script, {nullptr, &std::cout});
    if (!s) {
      std::fprintf(stderr, "marrowind: %s\n", s.error().c_str());
      return 1;
    }
    script = std::move(*s);
  }
  if (!o.screenshot.empty()) log::warn("shell", "--screenshot needs a window; ignored with --headless");
  // No window, but the screen of --size all the same: scripts then lay out what a window would.
  UiScreen::of(world).set_window(static_cast<float>(o.width), static_cast<float>(o.height));
  const int frames = o.frames >= 0 ? o.frames : (script ? -1 : 60);
  FrameStats stats;
  for (int i = 0; (frames < 0 || i < frames) && !app.quit_requested(); ++i) {
    double t0 = now_seconds();
    if (!script_before_frame(script.get())) return 1;
    world.step(1.0f / 60.0f);
    // Without a sound card the mixer runs only for a recording, at the frame clock.
    if (audio(world).recording()) audio(world).mixer().mix_for(audio(world), 1.0 / 60.0);
    stats.add(now_seconds() - t0);
    if (script && script->finished()) break;
  }
  if (o.report) print_report(stats, -1);
  return 0;
}

namespace {

#ifdef __EMSCRIPTEN__
void watch_persistence(World& world, std::string& shown);
#endif

// One window run, a frame at a time: the desktop loops over frame(); the browser calls it from
// its animation frames, since a page must hand control back to the browser after each frame.
class WindowRun {
 public:
  WindowRun(World& world, Application& app, const ShellOptions& o) : world_(world), app_(app), o_(o) {}
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // Opens the window and loads the script; false (with the reason printed) when it cannot.
  bool start() {
    if (auto st = win_.open(o_); !st) return say(st);
    // Measured runs draw as fast as they can; play follows the display.
    SDL_GL_SetSwapInterval(measured() ? 0 : 1);
    if (auto st = p_.init(win_); !st) return say(st);
    UiScreen::of(world_).set_window(static_cast<float>(win_.w), static_cast<float>(win_.h));
    if (!o_.script.empty()) {
      auto s = load_script(world_, o_.script, {[this](const std::string& path) { pending_shot_ = path; }, &std::cout});
      if (!s) return say(Status(Error{s.error()}));
      script_ = std::move(*s);
    }
    world_.set_draw_callback([this] { draw_frame(world_, app_, win_, p_, pending_shot_, rc_); });
    Sharing::of(world_).set_clipboard(&p_.clipboard);
    last_ = now_seconds();
    return true;
  }

  // One frame; false once the run is over (the window closed, the frames counted, quit asked).
  bool frame() {
    if (o_.frames >= 0 && frame_ >= o_.frames) return false;
    const double t0 = now_seconds();
    if (!poll_events(world_, win_, p_, world_.input())) return false;
    if (!script_before_frame(script_.get())) {
      rc_ = 1;
      return false;
    }
    const float real_dt = static_cast<float>(t0 - last_);
    last_ = t0;
    if (o_.frames >= 0 && frame_ == o_.frames - 1 && !o_.screenshot.empty()) pending_shot_ = o_.screenshot;
    if (o_.measure && frame_ == o_.measure->warmup_frames) o_.measure->cpu_seconds = -process_cpu_seconds();
    const float dt = measured() ? 1.0f / 60.0f : std::max(real_dt, 1e-4f);
    world_.step(dt);
    p_.audio_out.play(audio(world_), dt);
    SDL_GL_SwapWindow(win_.window());
    if (startup_ < 0) startup_ = now_seconds() - o_.start_seconds;
    stats_.add(now_seconds() - t0);
    if (o_.measure && frame_ >= o_.measure->warmup_frames) {
      o_.measure->frames.add(now_seconds() - t0);
      o_.measure->draws_per_frame += p_.renderer->stats().drawn;
    }
    ++frame_;
    return !app_.quit_requested() && !(script_ && script_->finished());
  }

#ifdef __EMSCRIPTEN__
  void watch_persistence() { mw::watch_persistence(world_, refused_shown_); }
  std::string query(const std::string& name) { return page_query(world_, win_.layout, name); }
#endif

  // The aids that come after the last frame; the exit code.
  int finish() {
    if (o_.frames < 0 && !o_.screenshot.empty() && rc_ == 0) {
      // Asked for a picture without a frame count: one more frame, captured.
      pending_shot_ = o_.screenshot;
      world_.step(1.0f / 60.0f);
    }
    if (o_.measure) finish_measure(*o_.measure);
    if (o_.report) print_report(stats_, startup_);
    log::info("shell", "start-up to first frame " + std::to_string(static_cast<int>(startup_ * 1000)) + " ms");
    world_.set_draw_callback(nullptr);
    Sharing::of(world_).set_clipboard(nullptr);
    return rc_;
  }

 private:
  bool measured() const { return o_.frames >= 0 || !o_.script.empty() || !o_.screenshot.empty() || o_.report; }
  static bool say(const Status& st) {
    std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
    return false;
  }

  World& world_;
  Application& app_;
  const ShellOptions& o_;
  GlWindow win_;
  Presenters p_;  // after the window: it goes first, while the context still exists
  int rc_ = 0, frame_ = 0;
  std::string pending_shot_, refused_shown_;
  std::unique_ptr<ScriptRunner> script_;
  FrameStats stats_;
  double startup_ = -1, last_ = 0;
};

#ifdef __EMSCRIPTEN__
// A save the browser would not keep (its storage quota) is told as a full disk is at start.
void watch_persistence(World& world, std::string& shown) {
  const files::Persisted p = files::persisted();
  if (!p.refused.empty() && p.refused != shown)
    Notice::of(world).show("Progress will not be kept: " + p.refused, world.time().realtime_since_startup, 8.0f);
  shown = p.refused;
}

// The page keeps the run's address to ask about UI objects (mw_web_query, web/pre.js).
EM_JS(void, web_publish_run, (void* run), {
  Module.mwRun = run;
});

void web_frame(void* arg) {
  auto* run = static_cast<WindowRun*>(arg);
  if (run->frame()) {
    run->watch_persistence();
    return;
  }
  emscripten_cancel_main_loop();
  const int rc = run->finish();
  log::info("shell", "the run ended with status " + std::to_string(rc));
}
#endif

}  // namespace

int run_window(World& world, Application& app, const ShellOptions& o) {
#ifdef __GLIBC__
  // The software GL driver and the UI backend allocate and free large vertex and command
  // buffers every frame; keeping those in the heap spares a round of page faults per frame.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
#ifdef __EMSCRIPTEN__
  // The browser calls web_frame at each animation frame, and this call does not return. The run
  // lives on the heap for as long as the page does: the stack below the caller's frame is
  // reused once the browser has control. (The caller's world and application stay where they are.)
  auto* run = new WindowRun(world, app, o);
  if (!run->start()) return 1;
  web_publish_run(run);
  emscripten_set_main_loop_arg(web_frame, run, 0, 1);
  return 0;
#else
  WindowRun run(world, app, o);
  if (!run.start()) return 1;
  while (run.frame()) {
  }
  return run.finish();
#endif
}

}  // namespace mw

#ifdef __EMSCRIPTEN__
// page_query for the page: `run` is the address web_publish_run gave it. The text is the
// caller's to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* mw_web_query(void* run, const char* name) {
  return strdup(static_cast<mw::WindowRun*>(run)->query(name).c_str());
}
#endif
