#include "desktop/shell.h"

#include <SDL.h>
#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "desktop/audio_out.h"
#include "desktop/frame_stats.h"
#include "desktop/key_axes.h"
#include "desktop/layout.h"
#include "desktop/png.h"
#include "desktop/renderer.h"
#include "desktop/script.h"
#include "desktop/sdl_input.h"
#include "desktop/touch_controls.h"
#include "desktop/ui_draw.h"
#include "platform/audio/audio.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace mw {

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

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
    minimised = true;
  } else if (minimised && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)) {
    minimised = false;
    log::info("shell", "resumed from the background");
    world.notify_resumed();
  }
}

void print_report(const FrameStats& stats, double startup) {
  std::printf("%s\n", stats.report().c_str());
  if (startup >= 0) std::printf("startup_ms=%.1f\n", startup * 1000.0);
  std::fflush(stdout);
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
  const bool bounded = o.frames >= 0 || script;
  const int frames = o.frames >= 0 ? o.frames : (script ? -1 : 60);
  FrameStats stats;
  for (int i = 0; (frames < 0 || i < frames) && !app.quit_requested(); ++i) {
    double t0 = now_seconds();
    world.input().begin_frame();
    if (script) {
      if (auto st = script->before_frame(); !st) {
        std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
        return 1;
      }
    }
    apply_key_axes(world.input());
    world.input().set_tilt(world.input().get_axis("Horizontal"));
    update_touch_controls(world);
    world.step(1.0f / 60.0f);
    stats.add(now_seconds() - t0);
    if (script && script->finished()) break;
  }
  (void)bounded;
  if (o.report) print_report(stats, -1);
  return 0;
}

int run_window(World& world, Application& app, const ShellOptions& o) {
#ifdef __GLIBC__
  // The software GL driver and the UI backend allocate and free large vertex and command
  // buffers every frame; keeping those in the heap spares a round of page faults per frame.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "marrowind: cannot start video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Marrowind Express", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
  if (!window) {
    std::fprintf(stderr, "marrowind: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(window);
  if (!ctx) {
    std::fprintf(stderr, "marrowind: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  const bool measured = o.frames >= 0 || !o.script.empty() || !o.screenshot.empty() || o.report;
  // Measured runs draw as fast as they can; play follows the display.
  SDL_GL_SetSwapInterval(measured ? 0 : 1);
  log::info("shell", std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  int rc = 0;
  {
    auto renderer = std::make_unique<Renderer>();
    UiDraw ui;
    SdlInput input;
    AudioOut audio_out;
    int ww = 0, wh = 0, fw = 0, fh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &fw, &fh);
    if (auto st = renderer->init(); !st) {
      std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
      rc = 1;
    } else if (auto su = ui.init(window, ctx, static_cast<float>(fw) / static_cast<float>(std::max(ww, 1))); !su) {
      std::fprintf(stderr, "marrowind: %s\n", su.error().c_str());
      rc = 1;
    }
    if (auto sa = audio_out.open(); !sa) log::warn("audio", sa.error() + "; running silent");

    std::string pending_shot;
    std::unique_ptr<ScriptRunner> script;
    if (!rc && !o.script.empty()) {
      auto s = load_script(world, o.script, {[&](const std::string& p) { pending_shot = p; }, &std::cout});
      if (!s) {
        std::fprintf(stderr, "marrowind: %s\n", s.error().c_str());
        rc = 1;
      } else {
        script = std::move(*s);
      }
    }
    Layout layout = Layout::fit(static_cast<float>(ww), static_cast<float>(wh));
    world.set_draw_callback([&] {
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GL_GetDrawableSize(window, &fw, &fh);
      layout = Layout::fit(static_cast<float>(ww), static_cast<float>(wh));
      renderer->set_quality(app.quality_level());
      renderer->render(world, fw, fh);
      ui.draw(world, layout, ww, wh, fw, fh);
      if (!pending_shot.empty()) {
        if (auto st = png::write_rgb(pending_shot, fw, fh, Renderer::read_pixels(fw, fh)); !st) {
          log::error("shell", "screenshot " + pending_shot + ": " + st.error());
          rc = 1;  // a picture asked for and not written is a failed run
        } else
          log::info("shell", "screenshot " + pending_shot);
        pending_shot.clear();
      }
    });

    FrameStats stats;
    double startup = -1;
    double last = now_seconds();
    bool running = rc == 0;
    bool minimised = false;
    for (int frame = 0; running && (o.frames < 0 || frame < o.frames); ++frame) {
      const double t0 = now_seconds();
      InputState& in = world.input();
      in.begin_frame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ui.process_event(e);
        if (e.type == SDL_QUIT) running = false;
        watch_resume(e, world, minimised);
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        input.handle(e, in, layout, ww, wh);
      }
      if (script) {
        if (auto st = script->before_frame(); !st) {
          std::fprintf(stderr, "marrowind: %s\n", st.error().c_str());
          rc = 1;
          break;
        }
      }
      const float real_dt = static_cast<float>(t0 - last);
      last = t0;
      input.finish_frame(in, real_dt);
      ui.handle_input(world);
      update_touch_controls(world);
      if (o.frames >= 0 && frame == o.frames - 1 && !o.screenshot.empty()) pending_shot = o.screenshot;
      world.step(measured ? 1.0f / 60.0f : std::max(real_dt, 1e-4f));
      audio_out.sync(audio(world));
      SDL_GL_SwapWindow(window);
      if (startup < 0) startup = now_seconds() - o.start_seconds;
      stats.add(now_seconds() - t0);
      if (app.quit_requested() || (script && script->finished())) running = false;
    }
    if (o.frames < 0 && !o.screenshot.empty() && rc == 0) {
      // Asked for a picture without a frame count: one more frame, captured.
      pending_shot = o.screenshot;
      world.input().begin_frame();
      world.step(1.0f / 60.0f);
    }
    if (o.report) print_report(stats, startup);
    log::info("shell", "start-up to first frame " + std::to_string(static_cast<int>(startup * 1000)) + " ms");
    world.set_draw_callback(nullptr);
  }
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace mw
