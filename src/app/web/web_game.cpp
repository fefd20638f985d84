/*
 * Runs the game inside the browser's displayed frames. Construction builds the runtime, connects
 * the store, sound and canvas, then starts the bot or loads the first scene. After that, each
 * displayed frame either runs bot frames within a time budget and draws once, or lets the pacer
 * run fixed steps for the time elapsed. After each game frame the input is settled and the store
 * flushed. The canvas size and pixel ratio are refreshed along the way and shared by drawing,
 * input and the widget queries.
 */
#include "app/web/web_game.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>
#include "app/options/race_start.h"
#include "app/web/browser.h"
#include "game.h"
#include "platform/adservice/ad_service.h"
#include "platform/host/host.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/ui_layout.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws {

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr std::string_view kStartScene = "loading";
constexpr std::string_view kRaceScene = "GamePlay";
// A bot's race runs as many frames as fit in this much of each displayed frame.
constexpr double kAutoplayMillisecondsPerDisplay = 12.0;
constexpr double kFrameRateEvery = 5.0;  // seconds between --fps reports
// A full-screen ad's close button, as the page's list of widgets names it.
constexpr const char* kAdClose = "ad/close";

double seconds_now() {
  return emscripten_get_now() / 1000.0;
}

std::unique_ptr<Runtime> make_runtime(const Options& options, const WindowOptions& window,
                                      const std::string& store_problem) {
  RuntimeOptions made = runtime_options(options);
  made.log_sinks.push_back([](std::string_view line) { std::cout << line << '\n'; });
  auto runtime = std::make_unique<Runtime>(std::move(made));
  runtime->notices().add_sink(
      [](std::string_view notice) { std::cerr << "trackpaws: " << notice << std::endl; });
  // An empty problem means the store opened. Otherwise the game still starts, and the player is
  // told that progress will be lost.
  if (!store_problem.empty()) {
    runtime->notices().add("Progress is not saved in this browser (" + store_problem +
                           "): this game is forgotten when the page closes");
  }
  install_game(*runtime);
  // At the screen the player closes the full-screen ads; a bot's race plays as headless.
  if (!options.autoplay) runtime->state<AdService>().apply({"all", "user", "player"}, true);
  // Applied after the default above, so the settings given in the options come last.
  for (const AdSetting& setting : options.ad_network)
    runtime->state<AdService>().apply(setting, true);
  runtime->state<HostServices>().set_desktop_opener(true);
  if (const auto folder = scenes_folder(options)) register_scene_folder(*runtime, *folder);
  // A race asked for on the address is the stored one, but for what the address names.
  if (window.race) prepare_race(*runtime, stored_race(*runtime, options.race, options.given));
  return runtime;
}
}  // namespace

// The members are built in the order the class declares them, and that order matters: make_runtime
// reads the copied options_ and window_, the renderer, pointer, input and audio need the runtime,
// and the input also needs the pointer.
WebGame::WebGame(const Options& options, const WindowOptions& window,
                 const std::string& store_problem, bool stepped)
    : options_(options),
      window_(window),
      runtime_(make_runtime(options_, window_, store_problem)),
      renderer_(*runtime_),
      pointer_(*runtime_),
      input_(*runtime_, pointer_),
      audio_(*runtime_),
      pacer_(options.dt, kMaxStepsPerDisplayFrame),
      stepped_(stepped) {
  BrowserStore::on_write_failure([this](const std::string& problem) {
    runtime_->notices().add("Progress could not be saved in this browser (" + problem + ")");
  });
  trackpaws_hold_sound_until_gesture();
  // Measures the canvas before the bot or the first scene starts, so the 1280 by 720 defaults are
  // replaced by then.
  follow_canvas_size();
  if (options_.autoplay) {
    autoplay_.emplace(*runtime_, options_, std::cout);
  } else {
    runtime_->scenes().load(window_.race ? kRaceScene : kStartScene);
  }
  // Set after the scene load has been requested, so the time spent constructing the game does not
  // count as elapsed time in the first displayed frame.
  last_ = rate_since_ = seconds_now();
}

bool WebGame::display_frame() {
  const double now = seconds_now();
  report_frame_rate(now);
  if (autoplay_) {
    // The bot's frames are fixed: how many fit in a displayed frame changes nothing they do.
    std::optional<int> status;
    const double until = emscripten_get_now() + kAutoplayMillisecondsPerDisplay;
    // The clock is checked between frames, not during one, so the last may overrun: with frames of
    // 5 ms, three start at 0, 5 and 10 ms and the loop ends at 15. When stepped, nothing runs here
    // and status stays empty, so the page goes on drawing.
    while (!stepped_ && !status && emscripten_get_now() < until)
      status = step(1);
    follow_canvas_size();
    present();
    // The decided race has been drawn by now, so its last state stays on the canvas when the loop
    // is cancelled.
    return !status;
  }
  const FrameLoopHost host{.poll =
                               [this] {
                                 // The browser delivers events by itself, so polling only has to
                                 // pick up a new canvas size, and it never asks to stop.
                                 follow_canvas_size();
                                 return true;
                               },
                           .after_step =
                               [this] {
                                 // Runs after each game step, not each displayed frame, so several
                                 // steps in one display each settle their touches and flush their
                                 // own changes.
                                 input_.after_frame();
                                 BrowserStore::flush_changes();
                                 report_.after_frame(*runtime_);
                               },
                           .present = [this] { return present(); }};
  const bool going_on = run_display_frame(*runtime_, pacer_, host, now - last_);
  last_ = now;
  return going_on;
}

std::optional<int> WebGame::step(int frames) {
  // over_ outlives the call: once the race is decided, later calls run no frame and return the
  // same status, and the closing line is printed once.
  for (int frame = 0; frame < frames && !over_; ++frame) {
    over_ = autoplay_->frame();
    input_.after_frame();
    BrowserStore::flush_changes();
    if (over_) std::cout << "trackpaws: autoplay over, status " << *over_ << std::endl;
  }
  return over_;
}

void WebGame::follow_canvas_size() {
  double css_width = 0.0, css_height = 0.0;
  emscripten_get_element_css_size(kCanvas, &css_width, &css_height);
  const double ratio = emscripten_get_device_pixel_ratio();
  // A canvas of 640 by 360 CSS pixels at a ratio of 1.5 gets 960 by 540 pixels. A collapsed canvas
  // still gets 1 by 1, never zero.
  const glm::ivec2 pixels{std::max(1, static_cast<int>(std::lround(css_width * ratio))),
                          std::max(1, static_cast<int>(std::lround(css_height * ratio)))};
  // Setting a canvas's size clears it, so this happens only on a change. The input is told every
  // time, because the ratio may change while the rounded size stays the same.
  if (pixels != pixels_) emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
  pixels_ = pixels;
  ratio_ = ratio;
  input_.set_canvas_size(pixels, ratio);
}

bool WebGame::present() {
  // Drawing needs the size last measured, so follow_canvas_size has to run before this.
  renderer_.draw(pixels_, &pointer_);
  trackpaws_first_frame_shown();
  ++rate_frames_;
  return true;
}

std::string WebGame::shown_widgets_json() {
  nlohmann::json list = nlohmann::json::array();
  const auto add = [&](const std::string& path, const ScreenRect& rect) {
    list.push_back({{"path", path},
                    {"x", rect.min.x / ratio_},
                    {"y", (static_cast<float>(pixels_.y) - rect.max.y) / ratio_},
                    {"width", rect.size().x / ratio_},
                    {"height", rect.size().y / ratio_}});
  };
  for (const ShownWidget& shown : shown_widgets(*runtime_, pixels_))
    add(shown.widget->object().path(), shown.rect);
  const AdLayout ads = ad_layout(runtime_->state<AdService>(), glm::vec2(pixels_));
  if (ads.full_screen) add(kAdClose, ads.close_button);
  return list.dump();
}

std::string WebGame::touch_target_at(double css_x, double css_y) {
  const glm::vec2 at = input_.from_css(css_x, css_y);
  const AdLayout ads = ad_layout(runtime_->state<AdService>(), glm::vec2(pixels_));
  // A full-screen ad takes the whole screen: a point outside its close button gives "", even with
  // a widget beneath, and so does the button until the ad can close.
  if (ads.full_screen)
    return ads.close_button.contains(at) && ads.full_screen->can_close ? kAdClose : "";
  const UiElement* target = touch_target(shown_widgets(*runtime_, pixels_), at);
  return target ? target->object().path() : "";
}

void WebGame::report_frame_rate(double now) {
  // Counts drawn frames, not game steps: 300 draws in 5 seconds report 60 frames per second. The
  // count then restarts, so each report covers only its own interval.
  if (!window_.fps || now - rate_since_ < kFrameRateEvery) return;
  std::cout << "trackpaws: " << rate_frames_ << " frames in " << now - rate_since_ << " s, "
            << static_cast<double>(rate_frames_) / (now - rate_since_) << " frames per second at "
            << pixels_.x << "x" << pixels_.y << std::endl;
  rate_since_ = now;
  rate_frames_ = 0;
}

}  // namespace trackpaws
