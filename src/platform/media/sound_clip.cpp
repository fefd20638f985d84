/*
 * Turns a sound's JSON into a SoundClip, checking everything before building it. Each problem ends
 * in fail, which throws, so later lines can count on the checks above them.
 */
#include "platform/media/sound_clip.h"

#include <cmath>

#include "platform/media/sound_synth.h"

namespace trackpaws {

namespace {
[[noreturn]] void fail(const std::string& name, std::string_view problem) {
  throw FieldError("sound \"" + name + "\": " + std::string(problem));
}
}  // namespace

std::unique_ptr<Resource> read_sound_clip(std::string name, const Json& data) {
  if (!data.is_object()) fail(name, "expected an object of its values, got " + data.dump());
  // Unknown keys are refused, so a misspelt "voice" is reported instead of quietly giving the
  // default chime.
  for (const auto& [key, value] : data.items()) {
    if (key != "kind" && key != "name" && key != "length" && key != "voice")
      fail(name, key + ": not a value a sound has");
  }
  const auto length = data.find("length");
  if (length == data.end()) fail(name, "length: missing (the clip's length in seconds)");
  // The type is tested first because reading a non-number as a double would throw the JSON
  // library's own error, without the sound's name.
  const bool usable =
      length->is_number() && std::isfinite(length->get<double>()) && length->get<double>() >= 0.0;
  if (!usable) fail(name, "length: expected seconds, 0 or more, got " + length->dump());
  std::string voice = "chime";
  if (const auto written = data.find("voice"); written != data.end()) {
    if (!written->is_string() || !is_voice(written->get<std::string>())) {
      std::string known;
      // Builds the quoted list of names for the message, with a comma before each but the first.
      for (std::string_view v : voice_names())
        known += (known.empty() ? "\"" : ", \"") + std::string(v) + "\"";
      fail(name, "voice: expected one of " + known + ", got " + written->dump());
    }
    voice = written->get<std::string>();
  }
  return std::make_unique<SoundClip>(std::move(name), length->get<float>(), std::move(voice));
}

}  // namespace trackpaws
