#pragma once

// musicController, soundController and SoundFadeManager: music, sounds and fades.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace trackpaws {

class SoundSource;

// Plays its object's sound source as music while the "Music" switch is on, and answers the main
// menu's "MusicPause" and "MusicResume" messages.
class musicController : public Component {
 public:
  void MusicPause();
  void MusicResume();

 protected:
  void on_created() override;
  void on_activated() override;

 private:
  void play_if_switched_on();

  SoundSource* audioSource = nullptr;
};

// Plays its object's sound source each time the object is activated, while "Sound" is on.
class soundController : public Component {
 protected:
  void on_activated() override;

 private:
  SoundSource* audioSource = nullptr;
  std::vector<SoundSource*> allAudioSources;
};

// Fades its object's sound source in or out in timed steps, by itself when the music switch is on
// before its first frame, or when asked.
class SoundFadeManager : public Component {
 public:
  bool FadeIn = false;
  bool FadeOut = false;
  float FadeInSpeed = 0.0f;   // volume per second of scaled frame time
  float FadeOutSpeed = 0.0f;  // volume per second of scaled frame time
  float FadeInDelay = 0.0f;   // seconds of scaled time between steps
  float FadeOutDelay = 0.0f;

  void SoundFadeIn();
  void SoundFadeOut();

 protected:
  void on_start() override;

 private:
  Routine fade_in();
  Routine fade_out();

  SoundSource* audioSource = nullptr;
};

}  // namespace trackpaws
