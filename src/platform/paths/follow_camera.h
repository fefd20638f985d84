#pragma once

// FollowCamera: a camera trailing the object tagged "Player".

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace trackpaws {

// Trails the active object tagged "Player": `distance` behind it (along its -forward) and
// `height` above, looking at it. `smoothing` is the time in seconds it takes to close most of
// the gap (a time constant); 0 follows rigidly. With no player it stays put.
class FollowCamera : public Component {
 public:
  float distance = 6.0f;
  float height = 3.0f;
  float smoothing = 0.0f;

 protected:
  void on_start() override;
  void on_tick() override;

 private:
  // The share of the gap one frame closes, 1 - e^(-dt / smoothing): worked out again only when
  // the frame time or the smoothing changed, which a race's fixed frames never do.
  float share_of_gap();
  // The player, searched for again only once the scenes' layout has changed.
  const SceneObject* target();

  const SceneObject* target_ = nullptr;
  SceneManager::Layout target_layout_;

  double share_dt_ = -1.0;
  float share_smoothing_ = 0.0f;
  float share_ = 0.0f;
};

}  // namespace trackpaws
