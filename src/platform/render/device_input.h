#pragma once

// DeviceInput: SDL's keys, mouse, touches and controllers fed to the runtime.

#include <map>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace trackpaws {

class Runtime;
class UiPointer;

// Feeds SDL's events into the runtime's input between frames, as a phone or desktop would: the
// keys the game reads (Escape and Android's back key as the back key), the left mouse button as
// a touch, touch-screen fingers, and game controllers as they are plugged in and out. Presses also
// go to the UI pointer, so buttons under them click. A touch that begins and ends between two
// frames still shows for one frame, as a tap does.
class DeviceInput {
 public:
  DeviceInput(Runtime& runtime, UiPointer& pointer);
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;
  ~DeviceInput();

  // The window's size in the units of mouse events, and its drawable size in pixels.
  void set_window_size(glm::ivec2 window_units, glm::ivec2 pixels);
  void handle(const SDL_Event& event);
  // Lifts the touches that ended before the frame just run.
  void after_frame();

 private:
  struct Finger {
    SDL_FingerID source;
    int id;  // as the game sees it: the lowest number free when it went down
    glm::vec2 at;
    bool lifted = false;
  };

  void handle_key(const SDL_KeyboardEvent& key, bool down);
  void handle_mouse(const SDL_Event& event);
  void handle_finger(const SDL_TouchFingerEvent& finger);
  void handle_controller(const SDL_Event& event);
  void finger_down(SDL_FingerID source, glm::vec2 at);
  void finger_move(SDL_FingerID source, glm::vec2 at);
  void finger_up(SDL_FingerID source, glm::vec2 at);
  void publish_touches();
  glm::vec2 from_window(int x, int y) const;

  Runtime& runtime_;
  UiPointer& pointer_;
  glm::vec2 window_units_{1280.0f, 720.0f};
  glm::vec2 pixels_{1280.0f, 720.0f};
  std::vector<Finger> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace trackpaws
