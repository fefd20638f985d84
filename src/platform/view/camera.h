#pragma once

// Camera: a perspective view from a scene object, and the active camera.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace trackpaws {

class Runtime;

// A perspective camera looking along its object's forward (+Z). Its view widens with its own
// speed, by `widenPerSpeed` degrees a metre a second up to `widenMost` degrees, easing over
// half a second: speed reads as speed.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, in degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;  // the highest depth among the usable cameras is the one shown
  float widenPerSpeed = 0.0f;
  float widenMost = 0.0f;

  // The vertical field of view now, in degrees: fieldOfView and the widening.
  float field_of_view() const { return fieldOfView + widening_; }

  // World to OpenGL view space, where the camera looks down -Z. It mirrors Z, so the front end
  // draws with clockwise front faces.
  glm::mat4 view_matrix() const;
  // `aspect` is width over height; a non-positive one reads as square.
  glm::mat4 projection_matrix(float aspect) const;

 protected:
  // Bad numbers from a scene file are logged and replaced by the defaults.
  void on_created() override;
  void on_tick() override;

 private:
  glm::vec3 was_{0.0f};  // where it stood a frame ago
  bool ticked_ = false;
  float widening_ = 0.0f;
};

// The camera the screen shows: the enabled Camera on an active object with the highest depth;
// among equal depths the last in scene order, as it would draw over the others. nullptr when
// there is none.
Camera* active_camera(Runtime& runtime);

}  // namespace trackpaws
