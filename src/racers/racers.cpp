/*
 * Makes the racers' types known to the runtime's registry, so that their fields, handlers and
 * routines can be reached by string name. install_racers registers the two components and then
 * calls add_runner_release, which adds an extension to PathMover and publishes its members as if
 * they were the mover's own fields. The strings stand apart from the C++ names: renaming a member
 * does not rename what is published.
 */
#include "racers/racers.h"

#include "platform/core/runtime.h"
#include "platform/core/type_builder.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"
#include "race/game_manager.h"
#include "racers/dog_controller.h"
#include "racers/move_to_point.h"
#include "racers/runner_release.h"

namespace trackpaws {

namespace {

void add_runner_release(Runtime& runtime) {
  runtime.state<PathMoverExtensions>().add<RunnerRelease>();
  // Finds the extension on the mover at hand, so each accessor below returns a reference to that
  // mover's own member and a write lands there directly. The accessors capture it by value and do
  // not depend on this local.
  auto release = [](PathMover& m) -> RunnerRelease& { return m.extension<RunnerRelease>(); };
  runtime.registry()
      .extend<PathMover>()
      .field("Manager", [release](PathMover& m) -> gameManager*& { return release(m).Manager; })
      .field("playerController",
             [release](PathMover& m) -> DogController*& { return release(m).playerController; })
      .field("isStart", [release](PathMover& m) -> bool& { return release(m).isStart; });
}

}  // namespace

void install_racers(Runtime& runtime) {
  Registry& registry = runtime.registry();
  using D = DogController;
  // The fields bind through member pointers except touch, which needs a lambda because a member
  // pointer cannot name a member nested inside another.
  registry.add<D>("DogController")
      .field("topSpeed", &D::topSpeed)
      .field("addSpeed", &D::addSpeed)
      .field("delay", &D::delay)
      .field("slowTime", &D::slowTime)
      .field("minPitch", &D::minPitch)
      .field("maxPitch", &D::maxPitch)
      .field("Player", &D::Player)
      .field("animations", &D::animations)
      .field("Manager", &D::Manager)
      .field("switchCamera", &D::switchCamera)
      // Only the touch's screen position matters to the runner.
      .field("touch", [](D& d) -> glm::vec2& { return d.touch.position; })
      .routine("SlowDown", &D::SlowDown);
  using M = moveToPoint;
  registry.add<M>("moveToPoint")
      .field("WayPoint", &M::WayPoint)
      .field("Index", &M::Index)
      .field("Stop", &M::Stop)
      .field("Rotaionspeed", &M::Rotaionspeed)
      .field("isReached", &M::isReached)
      .field("Manager", &M::Manager)
      .field("aSource", &M::aSource)
      .handler("playSounds", &M::playSounds)
      .handler("playMenuSounds", &M::playMenuSounds)
      .routine("PlayAnimalAnimations", &M::PlayAnimalAnimations)
      .routine("playAnimalSounds", &M::playAnimalSounds)
      .routine("playMenuAnimalSounds", &M::playMenuAnimalSounds);
  add_runner_release(runtime);
}

}  // namespace trackpaws
