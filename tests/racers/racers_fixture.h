#pragma once

// A runtime with the engine's and the racers' types, a race controller reduced to the flags and
// camera views the runners read, and a runner object with what the race scene gives it.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/runtime.h"
#include "platform/media/media.h"
#include "platform/paths/paths.h"
#include "platform/platform.h"
#include "platform/store/preferences.h"
#include "race/game_manager.h"
#include "racers/dog_controller.h"
#include "racers/move_to_point.h"
#include "racers/racers.h"

namespace trackpaws::racers_test {

constexpr double kFrame = 1.0 / 60;

// The scaled time at which each sound source was started.
class PlayLog final : public AudioOutput {
 public:
  explicit PlayLog(Runtime& rt) : rt_(rt) { rt.state<AudioMixerLink>().set_output(this); }
  ~PlayLog() override { rt_.state<AudioMixerLink>().set_output(nullptr); }
  PlayLog(const PlayLog&) = delete;
  PlayLog& operator=(const PlayLog&) = delete;

  void on_sound_event(SoundEvent event, const SoundSourceState&) override {
    if (event == SoundEvent::Played) times.push_back(rt_.time());
  }

  std::vector<double> times;

 private:
  Runtime& rt_;
};

class RacersFixture {
 public:
  RacersFixture() {
    install_platform(rt);
    install_racers(rt);
    rt.resources().add(std::make_unique<SoundClip>("Bark", 0.3f));
    rt.preferences().set_int("Sound", 1);
  }

  // Builds the scene under `name`, loads it and runs its first frame.
  void load(const std::string& name, std::function<void(Scene&)> build) {
    rt.scenes().register_scene(name, std::move(build));
    rt.scenes().load(name);
    frame();
  }
  void frame() { rt.frame(kFrame); }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      frame();
  }
  void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

  Runtime rt;
  PlayLog plays{rt};
};

// The race controller on "GameManager", disabled so that only the test moves its flags; its
// race camera views start as the race start leaves them: view 1 on, view 0 off.
inline gameManager& add_race_controller(Scene& scene) {
  auto& manager = scene.create_object("GameManager").add_component<gameManager>();
  manager.set_enabled(false);
  for (int i = 0; i < 2; ++i) {
    SceneObject& view = scene.create_object("CamView" + std::to_string(i));
    view.set_active(i == 1);
    manager.CamViews.push_back(&view);
  }
  return manager;
}

// The runner's clips; "Attack" plays once until the starting box makes it loop.
inline ClipPlayer& add_clips(SceneObject& runner) {
  auto& clips = runner.add_component<ClipPlayer>();
  clips.set_clips({{"Run", 0.8f}, {"Walk", 1.0f}, {"Attack", 0.6f, 1.0f, WrapMode::Once}});
  return clips;
}

inline SoundSource& add_sound(SceneObject& runner) {
  auto& source = runner.add_component<SoundSource>();
  source.clip = runner.runtime().resources().find<SoundClip>("sound", "Bark");
  return source;
}

}  // namespace trackpaws::racers_test
