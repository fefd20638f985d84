#pragma once

#include <glm/vec2.hpp>

#include "platform/render/touch_fingers.h"

namespace trackpaws {

class Runtime;
class UiPointer;

// The page's input into the runtime's, between frames, as a phone or desktop would give it:
// every finger on the canvas with its id and position in canvas pixels, the mouse as one more
// finger, the keys the game reads, the browser's back (its history) as the back key, and a tab
// hidden during a race (the player switching apps) as the back key too, so the race pauses. A
// browser with a touch screen plays as the touch platform, any other as the desktop one.
class WebInput {
 public:
  WebInput(Runtime& runtime, UiPointer& pointer);
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;
  ~WebInput();

  // The canvas's size in pixels.
  void set_canvas_size(glm::ivec2 pixels, double pixels_per_css_pixel);
  // Lifts the touches that ended before the frame just run.
  void after_frame() { fingers_.after_frame(); }

  // The page's back button or gesture, and the tab hidden, as the page reports them.
  void back();
  void hidden();

  TouchFingers& fingers() { return fingers_; }
  Runtime& runtime() { return runtime_; }
  // Canvas pixels from the bottom-left corner, for a point in CSS pixels from the top-left.
  glm::vec2 from_css(double x, double y) const;

 private:
  Runtime& runtime_;
  TouchFingers fingers_;
  glm::vec2 pixels_{1280.0f, 720.0f};
  double ratio_ = 1.0;
};

}  // namespace trackpaws
