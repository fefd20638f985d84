#pragma once

// DeviceInput: SDL's keys, mouse, touches and controllers fed to the runtime.

#include <map>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/render/touch_fingers.h"

namespace trackpaws {

class Runtime;
class UiPointer;

// Feeds SDL's events into the runtime's input between frames, as a phone or desktop would: the
// keys the game reads (Escape and Android's back key as the back key), the left mouse button as
// a touch, touch-screen fingers (see TouchFingers), and game controllers as they are plugged in
// and out.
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
  void handle_key(const SDL_KeyboardEvent& key, bool down);
  void handle_mouse(const SDL_Event& event);
  void handle_finger(const SDL_TouchFingerEvent& finger);
  void handle_controller(const SDL_Event& event);
  glm::vec2 from_window(int x, int y) const;

  Runtime& runtime_;
  TouchFingers fingers_;
  glm::vec2 window_units_{1280.0f, 720.0f};
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace trackpaws
