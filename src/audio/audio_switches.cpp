#include "audio/audio_switches.h"

#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
// The object's sound source, ready to play while the object activates: one listed after its
// controller would be activated after it in the same pass, so it is activated now instead.
SoundSource* source_ready_beside(Component& controller) {
  auto* source = controller.get_component<SoundSource>();
  if (source && source->enabled() && !source->is_active_and_enabled()) {
    source->set_enabled(false);
    source->set_enabled(true);
  }
  return source;
}
}  // namespace

void musicController::on_created() {
  play_if_switched_on();
}

void musicController::on_activated() {
  source_ready_beside(*this);
  play_if_switched_on();
}

// At creation the source beside it may not be active yet; the activation that follows plays it.
void musicController::play_if_switched_on() {
  audioSource = get_component<SoundSource>();
  if (audioSource && audioSource->is_active_and_enabled() && music_on(runtime().preferences()))
    audioSource->play();
}

void musicController::MusicPause() {
  if (audioSource && audioSource->is_playing()) audioSource->pause();
}

// A paused track goes on where it stopped; one that never played starts from its beginning.
void musicController::MusicResume() {
  if (!audioSource || audioSource->is_playing()) return;
  if (audioSource->is_paused()) {
    audioSource->resume();
  } else {
    audioSource->play();
  }
}

void soundController::on_activated() {
  if (!sound_on(runtime().preferences())) return;
  audioSource = source_ready_beside(*this);
  if (audioSource) audioSource->play();
}

void SoundFadeManager::on_start() {
  if (!music_on(runtime().preferences())) return;
  audioSource = get_component<SoundSource>();
  if (!audioSource) {
    if (FadeIn || FadeOut)
      runtime().log().write("SoundFadeManager on \"" + object().path() +
                            "\" has no SoundSource to fade");
    return;
  }
  if (FadeIn) {
    start_routine(fade_in());
  } else if (FadeOut) {
    start_routine(fade_out());
  }
}

void SoundFadeManager::SoundFadeIn() {
  if (audioSource) start_routine(fade_in());
}

void SoundFadeManager::SoundFadeOut() {
  if (audioSource) start_routine(fade_out());
}

// Each step moves by the speed times the last frame's scaled time, not by the wait, so nothing
// moves while the game's time scale is 0.
Routine SoundFadeManager::fade_in() {
  while (audioSource->volume() < 1.0f) {
    audioSource->set_volume(audioSource->volume() +
                            FadeInSpeed * static_cast<float>(runtime().delta_time()));
    co_await wait_seconds(FadeInDelay);
  }
}

Routine SoundFadeManager::fade_out() {
  while (audioSource->volume() > 0.0f) {
    audioSource->set_volume(audioSource->volume() -
                            FadeOutSpeed * static_cast<float>(runtime().delta_time()));
    co_await wait_seconds(FadeOutDelay);
  }
}

}  // namespace trackpaws
