#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace trackpaws {

class Runtime;
class UiPointer;

// The fingers on the screen as the game sees them, whatever device reports them: each finger
// of a source (a touch screen's finger, the mouse) gets the lowest id free when it goes down,
// positions are in pixels from the bottom-left corner, and presses also go to the UI pointer, so
// buttons under them click; a press on a full-screen ad goes to the ad instead. A touch that
// begins and ends between two frames still shows for one frame, as a tap does.
class TouchFingers {
 public:
  using Source = std::int64_t;

  TouchFingers(Runtime& runtime, UiPointer& pointer);

  // The screen's size in pixels, which the input also reports.
  void set_screen(glm::ivec2 pixels);
  glm::vec2 screen() const { return pixels_; }
  void down(Source source, glm::vec2 at);
  void move(Source source, glm::vec2 at);
  void up(Source source, glm::vec2 at);
  // Lifts the touches that ended before the frame just run.
  void after_frame();

 private:
  struct Finger {
    Source source;
    int id;
    glm::vec2 at;
    bool lifted = false;
  };

  void publish();

  Runtime& runtime_;
  UiPointer& pointer_;
  glm::vec2 pixels_{1280.0f, 720.0f};
  std::vector<Finger> fingers_;
};

}  // namespace trackpaws
