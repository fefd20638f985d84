#pragma once

// FollowCamera: a camera trailing the object tagged "Player".

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace trackpaws {

// Trails the active object tagged "Player": `distance` behind it (along its -forward), `side`
// to its right and `height` above, looking at the point `aimHeight` above it. `smoothing` is
// the time in seconds it takes to close most of the gap (a time constant); 0 follows rigidly.
// `stayInPlace` keeps the camera where it stands, only turning it to the player, as a camera on
// a stand does. A little shake, up to `shake` metres, grows as the player's speed goes from
// `shakeFrom` to `shakeFull` metres a second. Until the player has run `settleFrom` metres, the
// camera keeps `startDistance` behind and `startHeight` above instead (over a starting box, say),
// coming down to its chase between `settleFrom` and `settleTo`. With no player it stays put.
class FollowCamera : public Component {
 public:
  float distance = 6.0f;
  float height = 3.0f;
  float side = 0.0f;
  float aimHeight = 0.0f;
  float smoothing = 0.0f;
  bool stayInPlace = false;
  float shake = 0.0f;
  float shakeFrom = 0.0f;
  float shakeFull = 0.0f;
  float startDistance = 0.0f;
  float startHeight = 0.0f;
  float settleFrom = 0.0f;
  float settleTo = 0.0f;

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  // The share of the gap one frame closes, 1 - e^(-dt / smoothing): worked out again only when
  // the frame time or the smoothing changed, which a race's fixed frames never do.
  float share_of_gap();
  // The player, searched for again only once the scenes' layout has changed.
  const SceneObject* target();

  // How far behind and above the player the camera keeps now: its start's placing, its chase's,
  // or between them.
  glm::vec2 placing() const;
  // How far the shake moves the camera now, across and up its view, at `speed`.
  glm::vec2 shake_offset(float speed) const;

  const SceneObject* target_ = nullptr;
  glm::vec3 target_was_{0.0f};  // where the player stood a frame ago, for its speed
  glm::vec3 settled_{0.0f};     // where the camera would be without its shake
  glm::vec3 placed_{0.0f};      // where the camera was put, shaken; anyone else's move resets
  bool following_ = false;
  float run_ = 0.0f;  // metres the player has run while followed
  SceneManager::Layout target_layout_;

  double share_dt_ = -1.0;
  float share_smoothing_ = 0.0f;
  float share_ = 0.0f;
};

}  // namespace trackpaws
