#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/bots/autoplay.h"
#include "app/frame_loop.h"
#include "app/options/options.h"
#include "app/options/window_options.h"
#include "app/web/browser_store.h"
#include "app/web/race_report.h"
#include "app/web/web_input.h"
#include "platform/core/runtime.h"
#include "platform/render/openal_output.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_pointer.h"

namespace trackpaws {

// The game in a web page: the same runtime and scene files as the other hosts, drawn into the
// page's canvas with WebGL 2, played by touch, mouse and keys, heard through the browser's
// WebAudio (OpenAL), its progress kept in IndexedDB. The browser calls it back once per
// displayed frame; the game runs in frames of the fixed --dt, as many as the display's time
// calls for. With --autoplay the bot plays a race as `trackpaws --headless --autoplay` does,
// frame for frame, as fast as the page allows, and prints the same result line. Stepped, the
// race's frames run only when the page asks (step), so whoever drives the page from outside
// taps at the frames of its choosing.
class WebGame {
 public:
  // Needs the page's WebGL 2 context current. Throws RenderError when the renderer can't run.
  WebGame(const Options& options, const WindowOptions& window, const std::string& store_problem,
          bool stepped = false);

  // One displayed frame; false once the game is over (it quit, or the bot's race is decided).
  bool display_frame();
  // Stepped: runs up to `frames` frames of the race, the touches made since the last frame in
  // the first of them; the run's exit status once it is over, as run_autoplay returns it.
  std::optional<int> step(int frames);

  // The widgets on screen as JSON, for the page's tests to tap them: their object's path and
  // rectangle in CSS pixels from the canvas's top-left corner, in drawing order; a full-screen
  // ad's close button last, as "ad/close".
  std::string shown_widgets_json();
  // The object whose button, toggle or slider a touch at that CSS point would work ("ad/close"
  // for a full-screen ad's close button once it closes the ad); "" if none.
  std::string touch_target_at(double css_x, double css_y);
  std::string scene_name() { return runtime_->scenes().active_scene_name(); }

 private:
  void follow_canvas_size();
  bool present();
  void report_frame_rate(double now);

  Options options_;
  WindowOptions window_;
  std::unique_ptr<Runtime> runtime_;
  Renderer renderer_;
  UiPointer pointer_;
  WebInput input_;
  OpenAlOutput audio_;
  RaceReport report_{std::cout};
  FramePacer pacer_;
  std::optional<AutoplayRun> autoplay_;
  bool stepped_ = false;
  std::optional<int> over_;  // the bot's run's exit status, once it is over
  glm::ivec2 pixels_{1280, 720};
  double ratio_ = 1.0;  // canvas pixels per CSS pixel
  double last_ = 0.0;
  double rate_since_ = 0.0;
  long rate_frames_ = 0;
};

}  // namespace trackpaws
