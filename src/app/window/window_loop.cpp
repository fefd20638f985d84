#include "app/window/window_loop.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/frame_loop.h"
#include "app/options/options.h"
#include "platform/core/runtime.h"
#include "platform/host/host.h"
#include "platform/render/device_input.h"
#include "platform/render/openal_output.h"
#include "platform/render/render_error.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_pointer.h"
#include "platform/view/gizmos.h"

namespace trackpaws {

namespace {
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Whether there is a screen to show a window on: an X or Wayland display, or a video driver
// asked for by name (SDL_VIDEODRIVER=offscreen draws without one). Without those SDL would
// fall back to drawing nowhere.
bool has_screen() {
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Why SDL's video cannot show a window, or none. A DISPLAY or WAYLAND_DISPLAY naming no server
// that answers would have SDL fall back to a driver that draws nowhere: the game would play on
// unseen for ever.
std::optional<std::string> video_problem() {
  if (!has_screen())
    return "no display to open a window on; run with --headless to play without one";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    return std::string("can't start the video (") + SDL_GetError() + ")";
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (set("SDL_VIDEODRIVER") || driver == "x11" || driver == "wayland") return std::nullopt;
  const char* display = set("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
  return std::string(display) + "=" + std::getenv(display) +
         " names no display server that answers (SDL fell back to its \"" + driver +
         "\" driver, which shows nothing)";
}

// SDL's subsystems, from start to quit.
class SdlSession {
 public:
  SdlSession() : problem_(video_problem()) {}
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() { SDL_Quit(); }
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  std::optional<std::string> problem_;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
  void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

std::unique_ptr<SDL_Window, WindowDeleter> open_window(bool fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
  // Full screen opens at the desktop's size: without a window manager to resize it, a window
  // opened smaller keeps drawing into its first size's corner.
  glm::ivec2 size{kWidth, kHeight};
  SDL_DisplayMode desktop;
  if (fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) size = {desktop.w, desktop.h};
  return std::unique_ptr<SDL_Window, WindowDeleter>(SDL_CreateWindow(
      "Trackpaws", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
}

// Frames per second over the whole run, for --fps.
class FrameCounter {
 public:
  void count() { ++frames_; }
  void report(std::ostream& out) const {
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    out << "trackpaws: " << frames_ << " frames in " << seconds << " s, "
        << (seconds > 0 ? static_cast<double>(frames_) / seconds : 0.0) << " frames per second\n";
  }

 private:
  Uint64 start_ = SDL_GetPerformanceCounter();
  long frames_ = 0;
};

// The frames of one window, until it closes.
class WindowLoop {
 public:
  WindowLoop(Runtime& runtime, SDL_Window* window, const std::string& scene,
             const WindowOptions& options, double fixed_dt,
             const std::function<void()>& before_frame)
      : runtime_(runtime),
        scene_(scene),
        window_(window),
        options_(options),
        fixed_dt_(fixed_dt),
        before_frame_(before_frame),
        taps_(options.taps),
        renderer_(runtime),
        pointer_(runtime),
        devices_(runtime, pointer_) {}

  int run(std::ostream& out, std::ostream& err) {
    FrameCounter counter;
    int status = 0;
    FramePacer pacer(fixed_dt_, kMaxStepsPerDisplayFrame);
    run_frame_loop(
        runtime_, pacer,
        {.poll = [this] { return poll_events(); },
         .clock = [this] { return clock(); },
         .before_step =
             [this] {
               if (before_frame_) before_frame_();
               click_due_taps();
             },
         .after_step =
             [this] {
               devices_.after_frame();
               if (runtime_.frame_count() == 1) {
                 opened_ = runtime_.scenes().active_scene_name() == scene_;
               }
             },
         .present =
             [&] {
               if (!opened_) {
                 err << "trackpaws: the game can't start: scene \"" << scene_
                     << "\" did not load (the log says why)\n";
                 status = 2;
                 return false;
               }
               renderer_.draw(pixels_, &pointer_);
               counter.count();
               if (options_.screenshot && runtime_.clock().unscaled_time >= options_.after) {
                 status = save_screenshot(err);
                 return false;
               }
               SDL_GL_SwapWindow(window_);
               return true;
             }});
    if (options_.fps) counter.report(out);
    return status;
  }

 private:
  // Seconds on the display's clock. A screenshot run plays one game frame per displayed frame,
  // so its picture shows the same moment on any machine.
  double clock() {
    if (options_.screenshot) return static_cast<double>(displayed_++) * fixed_dt_;
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  // False once the window is closed.
  bool poll_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return false;
      devices_.handle(event);
    }
    glm::ivec2 units;
    SDL_GetWindowSize(window_, &units.x, &units.y);
    SDL_GL_GetDrawableSize(window_, &pixels_.x, &pixels_.y);
    devices_.set_window_size(units, pixels_);
    return true;
  }

  // The taps asked for on the command line reach the game as the mouse's would.
  void click_due_taps() {
    for (WindowOptions::Tap& tap : taps_) {
      if (tap.after < 0.0 || runtime_.clock().unscaled_time < tap.after) continue;
      tap.after = -1.0;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = tap.x;
        event.button.y = tap.y;
        devices_.handle(event);
      }
    }
  }

  int save_screenshot(std::ostream& err) {
    try {
      write_png(*options_.screenshot, read_pixels(pixels_));
    } catch (const RenderError& e) {
      err << "trackpaws: " << e.what() << '\n';
      return 2;
    }
    return 0;
  }

  Runtime& runtime_;
  const std::string& scene_;  // the scene the window opens with, which must load
  bool opened_ = true;        // false once the first frame has shown it did not
  SDL_Window* window_;
  const WindowOptions& options_;
  double fixed_dt_;
  std::function<void()> before_frame_;
  std::vector<WindowOptions::Tap> taps_;  // a tap done is marked by a negative time
  Renderer renderer_;
  UiPointer pointer_;
  DeviceInput devices_;
  glm::ivec2 pixels_{kWidth, kHeight};
  long displayed_ = 0;
};
}  // namespace

int run_window_loop(Runtime& runtime, const std::string& scene, const WindowOptions& window,
                    double fixed_dt, std::ostream& out, std::ostream& err,
                    const std::function<void()>& before_frame) {
  // Touch screens report their own fingers; mouse events made from them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SdlSession sdl;
  if (sdl.problem()) {
    err << "trackpaws: " << *sdl.problem() << '\n';
    return 1;
  }
  auto sdl_window = open_window(window.fullscreen);
  if (!sdl_window) {
    err << "trackpaws: can't open a window (" << SDL_GetError() << ")\n";
    return 1;
  }
  std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(sdl_window.get()));
  if (!context) {
    err << "trackpaws: no OpenGL 3.3 for the window (" << SDL_GetError() << ")\n";
    return 1;
  }
  SDL_GL_SetSwapInterval(window.screenshot || window.fps ? 0 : 1);
  if (window.touch) runtime.input().set_platform(PlatformKind::Android);
  runtime.state<DebugView>().gizmos = window.gizmos;
  OpenAlOutput audio(runtime);
  runtime.scenes().load(scene);
  try {
    WindowLoop loop(runtime, sdl_window.get(), scene, window, fixed_dt, before_frame);
    return loop.run(out, err);
  } catch (const RenderError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 1;
  } catch (const OptionError& e) {
    err << "trackpaws: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace trackpaws
