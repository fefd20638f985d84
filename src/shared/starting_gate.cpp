/*
 * Times the gate's flags and sounds in a coroutine, and eases the gate by one frame's step.
 */
#include "shared/starting_gate.h"

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/media/sound_source.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
void play_effect(Runtime& runtime, SoundSource* sound) {
  if (sound && sound_on(runtime.preferences())) sound->play();
}
}  // namespace

// The references are used again after each wait, so a sound assigned meanwhile is the one played.
Routine open_and_close_gate(Runtime& runtime, bool& opening, bool& closing,
                            SoundSource* const& open_sound, SoundSource* const& close_sound) {
  co_await wait_seconds(3);
  opening = true;
  play_effect(runtime, open_sound);
  co_await wait_seconds(5);
  opening = false;
  // No wait separates the two flag writes, so a frame tick does not find both raised.
  closing = true;
  play_effect(runtime, close_sound);
  co_await wait_seconds(5);
  closing = false;
}

void swing_gate(Runtime& runtime, SceneObject* gate, float degrees) {
  if (gate)
    gate->set_local_rotation(
        ease_about_x(gate->local_rotation(), degrees, static_cast<float>(runtime.delta_time())));
}

}  // namespace trackpaws
