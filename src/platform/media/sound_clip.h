#pragma once

// The sound clip resource and its samples.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/resource.h"

namespace trackpaws {

// Mono samples from -1 to 1 at `sample_rate` per second. The windowed front end fills them when
// it decodes a clip; headless they stay empty and sources only keep time.
struct SampleBuffer {
  std::vector<float> samples;
  int sample_rate = 0;

  bool empty() const { return samples.empty(); }
};

// A sound declared in scene files as
// { "kind": "sound", "name": "Click", "length": 0.2, "voice": "click" }.
// Its length in seconds is what sources keep time by, with or without samples; its voice is the
// synthesiser's recipe the window plays it with, whatever the clip is called.
class SoundClip : public Resource {
 public:
  SoundClip(std::string name, float length_seconds, std::string voice_name = "chime")
      : Resource("sound", std::move(name)), length(length_seconds), voice(std::move(voice_name)) {}

  float length = 0.0f;
  std::string voice;
  SampleBuffer samples;
};

// The "sound" resource reader: `length` (seconds, 0 or more) is required; `voice` is one of the
// synthesiser's voice names, "chime" when not written. Throws FieldError naming the sound and
// what was wrong.
std::unique_ptr<Resource> read_sound_clip(std::string name, const Json& data);

}  // namespace trackpaws
