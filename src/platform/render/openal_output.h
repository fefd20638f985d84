#pragma once

// OpenAlOutput: the runtime's sound sources played through OpenAL.

#include <unordered_map>

#include "platform/media/audio_output.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace trackpaws {

class Runtime;

// Plays the runtime's sound sources through OpenAL Soft while it lives: each source a voice with
// its clip, pitch, volume, loop, pause and resume. Clips without samples of their own are
// synthesised from their names on first play. Without an audio device the game runs silent, and
// the log says so once.
class OpenAlOutput final : public AudioOutput {
 public:
  explicit OpenAlOutput(Runtime& runtime);
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;
  ~OpenAlOutput() override;

  bool has_device() const { return context_ != nullptr; }
  void on_sound_event(SoundEvent event, const SoundSourceState& state) override;

 private:
  unsigned voice(SoundSourceId id);
  // The buffer of the clip's sound; 0 when it has none (a clip 0 seconds long).
  unsigned buffer(const SoundClip& clip);
  void start(unsigned voice, const SoundSourceState& state);
  void set_pitch(unsigned voice, const SoundSourceState& state);

  Runtime& runtime_;
  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  std::unordered_map<SoundSourceId, unsigned> voices_;
  std::unordered_map<const SoundClip*, unsigned> buffers_;
};

}  // namespace trackpaws
