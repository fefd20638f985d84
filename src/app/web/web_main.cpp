// The web page's game: reads the page's options, opens the saved progress and the canvas's
// WebGL 2 context, then hands the game to the browser's frame loop.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/web/browser.h"
#include "app/web/browser_store.h"
#include "app/web/web_game.h"
#include "platform/render/render_error.h"

namespace {
using namespace trackpaws;

struct Start {
  Options options;
  WindowOptions window;
  bool stepped = false;  // --stepped: the bot's race runs its frames when the page asks
};

std::unique_ptr<WebGame> the_game;

void frame() {
  if (!the_game->display_frame()) emscripten_cancel_main_loop();
}

}  // namespace

// The widgets on screen (WebGame::shown_widgets_json), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* trackpaws_shown_widgets() {
  static std::string json;
  json = the_game ? the_game->shown_widgets_json() : "[]";
  return json.c_str();
}

// The object a touch at that point of the canvas works (WebGame::touch_target_at).
extern "C" EMSCRIPTEN_KEEPALIVE const char* trackpaws_touch_target(double css_x, double css_y) {
  static std::string path;
  path = the_game ? the_game->touch_target_at(css_x, css_y) : "";
  return path.c_str();
}

// Whether the game has started (its store opened, its canvas drawn on).
extern "C" EMSCRIPTEN_KEEPALIVE int trackpaws_started() {
  return the_game != nullptr;
}

// Stepped (--stepped): runs up to `frames` frames of the race; the run's exit status once it
// is over, else -1.
extern "C" EMSCRIPTEN_KEEPALIVE int trackpaws_step(int frames) {
  if (!the_game) return -1;
  return the_game->step(frames).value_or(-1);
}

// The scene on screen, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* trackpaws_scene() {
  static std::string name;
  name = the_game ? the_game->scene_name() : "";
  return name.c_str();
}

namespace {
// Tells the page why the game cannot run, over the canvas.
void fail(const std::string& problem) {
  std::cerr << "trackpaws: " << problem << std::endl;
  trackpaws_show_problem(problem.c_str());
}

bool make_context_current() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_TRUE;  // RGBA, as the renderer's multisampled frame it is copied from
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;  // the renderer smooths its edges itself
  const auto context = emscripten_webgl_create_context("#canvas", &attributes);
  return context > 0 && emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

void start(const Start& chosen, const std::string& store_problem) {
  if (!make_context_current()) return fail("this browser gives the page no WebGL 2");
  try {
    the_game =
        std::make_unique<WebGame>(chosen.options, chosen.window, store_problem, chosen.stepped);
  } catch (const RenderError& e) {
    return fail(e.what());
  } catch (const OptionError& e) {
    return fail(e.what());
  }
  emscripten_set_main_loop(frame, 0, 0);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto chosen = std::make_shared<Start>();
  chosen->stepped = std::erase(args, "--stepped") > 0;
  try {
    SplitArguments split = split_window_options(args);
    chosen->window = split.window;
    chosen->options = parse_options(split.rest);
    if (chosen->stepped && !chosen->options.autoplay)
      throw OptionError("--stepped: only the bot's race runs in steps: add --autoplay");
  } catch (const OptionError& e) {
    fail(e.what());
    return 2;
  }
  if (!chosen->options.preferences) {
    chosen->options.preferences = BrowserStore::preferences_file().string();
  }
  BrowserStore::open([chosen](const std::string& problem) { start(*chosen, problem); });
  return 0;
}
