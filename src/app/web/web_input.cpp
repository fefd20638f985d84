/*
 * Turns browser events into the runtime's input. The constructor registers the handlers with the
 * WebInput as their data; they convert positions with from_css and pass them to the fingers, or
 * map key codes to the game's keys. Positions depend on the latest set_canvas_size, so it has to
 * follow each change of the canvas. The browser's back and a tab hidden during a race both become
 * a press of Escape.
 */
#include "app/web/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <string_view>

#include "app/web/browser.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr std::string_view kRaceScene = "GamePlay";
// The mouse is a finger of its own, apart from the touch screen's.
constexpr TouchFingers::Source kMouseFinger = -1;

// The event handlers get their WebInput as data, but the script's call for going back carries none
// and finds it here.
WebInput* the_input = nullptr;  // the page has one game, whose input the script calls

std::optional<Key> key_of(std::string_view code) {
  if (code == "ArrowUp") return Key::UpArrow;
  if (code == "ArrowDown") return Key::DownArrow;
  if (code == "ArrowLeft") return Key::LeftArrow;
  if (code == "ArrowRight") return Key::RightArrow;
  if (code == "Space") return Key::Space;
  if (code == "Enter" || code == "NumpadEnter") return Key::Return;
  if (code == "Escape" || code == "BrowserBack") return Key::Escape;
  if (code == "F12") return Key::F12;
  return std::nullopt;
}

// Sends both halves at once, because neither going back nor hiding the tab has a release of its
// own.
void press(Runtime& runtime, Key key) {
  runtime.input().key_down(key);
  runtime.input().key_up(key);
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The event also lists fingers that did nothing this time; passing them on would repeat a down
    // or lift a finger still held.
    if (!touch.isChanged) continue;
    const glm::vec2 at = input.from_css(touch.targetX, touch.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      input.fingers().down(touch.identifier, at);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      input.fingers().move(touch.identifier, at);
    } else {
      // Takes both the end and the cancelling of a touch, so a touch the browser interrupts does
      // not stay down.
      input.fingers().up(touch.identifier, at);
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  // Move events report button 0 whatever is held, so they pass this test too; the buttons mask
  // below tells whether the left button is really down.
  if (event->button != 0) return EM_FALSE;
  const glm::vec2 at = input.from_css(event->targetX, event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    input.fingers().down(kMouseFinger, at);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    input.fingers().up(kMouseFinger, at);
  } else if (event->buttons & 1) {
    input.fingers().move(kMouseFinger, at);
  }
  return EM_TRUE;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  const auto key = key_of(event->code);
  if (!key) return EM_FALSE;  // the browser's own keys keep working
  // A held key counts as one press. Its repeats are still consumed, so the browser does not scroll
  // on a held arrow or space.
  if (event->repeat) return EM_TRUE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    input.runtime().input().key_down(*key);
  } else {
    input.runtime().input().key_up(*key);
  }
  return EM_TRUE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  if (event->hidden) static_cast<WebInput*>(data)->hidden();
  return EM_FALSE;
}

}  // namespace

// Called by the page's script when the browser goes back in its history.
extern "C" EMSCRIPTEN_KEEPALIVE void trackpaws_back() {
  // The browser may go back while no WebInput exists; the call then does nothing.
  if (the_input) the_input->back();
}

WebInput::WebInput(Runtime& runtime, UiPointer& pointer)
    : runtime_(runtime), fingers_(runtime, pointer) {
  the_input = this;
  // Chosen once, at construction; without a touch screen the platform is left as the runtime had
  // it.
  if (trackpaws_has_touch_screen()) runtime.input().set_platform(PlatformKind::Android);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, on_mouse);
  // Listens on the whole window, so a button pressed on the canvas and released outside it still
  // lifts the mouse's finger.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, on_mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
  trackpaws_watch_history();
}

WebInput::~WebInput() {
  // The listeners hold a pointer to this object, so they must go before it does.
  emscripten_html5_remove_all_event_listeners();
  the_input = nullptr;
}

void WebInput::set_canvas_size(glm::ivec2 pixels, double pixels_per_css_pixel) {
  pixels_ = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
  ratio_ = pixels_per_css_pixel;
  fingers_.set_screen(pixels);
}

glm::vec2 WebInput::from_css(double x, double y) const {
  // Scales to canvas pixels, then flips y: at ratio 1.5 on a canvas 540 pixels high, the CSS point
  // (100, 40) becomes (150, 480).
  return {static_cast<float>(x * ratio_), pixels_.y - static_cast<float>(y * ratio_)};
}

void WebInput::back() {
  press(runtime_, Key::Escape);
}

void WebInput::hidden() {
  // Hiding the tab in any other scene sends nothing.
  if (runtime_.scenes().active_scene_name() == kRaceScene) press(runtime_, Key::Escape);
}

}  // namespace trackpaws
