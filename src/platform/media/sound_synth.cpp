/*
 * Makes a clip's samples from its voice name. synthesise_clip offers the name to the music
 * synthesiser first, then looks it up in kRecipes, whose entry builds a Voice: a function giving
 * one sample at a time t. It calls that function for each sample in rising order, which matters
 * because the noisy voices advance a generator with each call. The small helpers, envelope, tone
 * and glide, are the parts the voices are built from.
 */
#include "platform/media/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

#include "platform/media/music_synth.h"
#include "platform/media/synth_noise.h"

namespace trackpaws {

namespace {
constexpr double kTau = 2.0 * std::numbers::pi;
constexpr float kLongestClip = 180.0f;  // seconds; longer clips would only cost memory

// One sample of a sound at time t seconds.
using Voice = std::function<float(double t)>;

// Rises in a straight line to 1 over `attack`, then falls exponentially, to about 37% after each
// further `decay` seconds. Times before 0 would give negative levels, so callers with delayed
// sounds guard against them.
double envelope(double t, double attack, double decay) {
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

double tone(double t, double hz) {
  return std::sin(kTau * hz * t);
}

// A tone whose pitch slides from `from` to `to` over `length` seconds.
double glide(double t, double from, double to, double length) {
  // During the slide the phase is the integral of the pitch. Multiplying the current pitch by t
  // instead would make it slide twice as fast.
  const double k = std::min(t / length, 1.0);
  const double hz_integral = from * t + (to - from) * length * k * k / 2.0;
  return std::sin(kTau * hz_integral);
}

Voice click() {
  // The generator sits behind a shared pointer because a Voice must be copyable and a lambda's own
  // captures are const when it runs. Copies of the Voice go on drawing from the same generator.
  auto noise = std::make_shared<SynthNoise>();
  return [noise](double t) {
    return static_cast<float>(envelope(t, 0.001, 0.012) *
                              (0.5 * tone(t, 1800) + 0.5 * noise->next()));
  };
}

Voice beep(double hz) {
  return [hz](double t) {
    // Fades in over 2.5 milliseconds and out over the last 5, avoiding clicks. The first factor
    // silences everything from 0.18 seconds on, where the fade-out factor would turn negative.
    return static_cast<float>((t < 0.18 ? 1.0 : 0.0) * std::min(1.0, (0.18 - t) * 200) *
                              std::min(1.0, t * 400) * 0.6 * tone(t, hz));
  };
}

Voice siren() {
  return [](double t) {
    // The pitch swings 300 Hz about 850 Hz one and a half times a second.
    const double phase = 850 * t - 300 / (kTau * 1.5) * std::cos(kTau * 1.5 * t);
    return static_cast<float>(0.45 * std::tanh(3.0 * std::sin(kTau * phase)));
  };
}

// The clank of a metal gate, then its creak.
Voice gate() {
  auto noise = std::make_shared<SynthNoise>();
  return [noise](double t) {
    const double clank =
        envelope(t, 0.002, 0.08) * (0.5 * tone(t, 310) + 0.3 * tone(t, 467) + 0.3 * noise->next());
    // The creak begins at 0.1 seconds; the test keeps negative times out of the envelope.
    const double creak = (t > 0.1 ? envelope(t - 0.1, 0.05, 0.4) : 0.0) * 0.3 *
                         std::tanh(4 * tone(t, 90 + 25 * std::sin(kTau * 7 * t)));
    return static_cast<float>(clank + creak);
  };
}

Voice bark() {
  auto noise = std::make_shared<SynthNoise>();
  return [noise](double t) {
    // Time restarts every 0.45 seconds and the sound ends at 0.9, so there are two barks.
    const double burst = std::fmod(t, 0.45);
    const double body =
        envelope(burst, 0.01, 0.06) * (0.6 * glide(burst, 520, 320, 0.12) + 0.35 * noise->next());
    return static_cast<float>(t < 0.9 ? body : 0.0);
  };
}

Voice meow() {
  return [](double t) {
    // Half a sine swells and fades over 0.7 seconds. The test stops it there, as the sine would go
    // on into further humps.
    const double shape = t < 0.7 ? std::sin(std::numbers::pi * t / 0.7) : 0.0;
    const double f = 600 + 250 * std::sin(std::numbers::pi * std::min(t / 0.7, 1.0));
    return static_cast<float>(0.5 * shape * (0.7 * tone(t, f) + 0.3 * tone(t, 2 * f)));
  };
}

Voice roar() {
  auto noise = std::make_shared<SynthNoise>();
  return [noise](double t) {
    const double shape = t < 1.2 ? std::sin(std::numbers::pi * t / 1.2) : 0.0;
    // The 23 Hz tone swings the loudness between 0.2 and 1, which makes the growl rattle.
    const double growl =
        std::tanh(3 * (tone(t, 95) + 0.5 * tone(t, 142))) * (0.6 + 0.4 * tone(t, 23));
    return static_cast<float>(0.5 * shape * (0.7 * growl + 0.3 * noise->next()));
  };
}

Voice neigh() {
  return [](double t) {
    const double shape = t < 1.0 ? std::sin(std::numbers::pi * t / 1.0) : 0.0;
    const double f = 700 - 250 * t + 60 * std::sin(kTau * 14 * t);
    return static_cast<float>(0.45 * shape * std::tanh(2 * tone(t, f)));
  };
}

Voice squeak() {
  return [](double t) {
    // Two squeaks, starting at 0 and 0.25 seconds.
    const double shape = envelope(std::fmod(t, 0.25), 0.005, 0.05) * (t < 0.5 ? 1.0 : 0.0);
    return static_cast<float>(0.5 * shape * glide(std::fmod(t, 0.25), 1400, 2200, 0.08));
  };
}

// Note i starts at i * step and rings on under the later ones. The chime plays 660 Hz at 0 and
// adds 990 Hz at 0.1 seconds; the fourth note of the fanfare starts at 0.36.
Voice notes(std::vector<double> hz, double step, double decay) {
  return [hz = std::move(hz), step, decay](double t) {
    double sum = 0;
    for (std::size_t i = 0; i < hz.size(); ++i) {
      const double start = static_cast<double>(i) * step;
      if (t >= start)
        sum +=
            envelope(t - start, 0.005, decay) * (0.7 * tone(t, hz[i]) + 0.2 * tone(t, 2 * hz[i]));
    }
    return static_cast<float>(0.35 * sum);
  };
}

Voice chirp() {
  return [](double t) {
    // Two chirps of 0.16 seconds each, with silence from 0.32 on.
    const double burst = std::fmod(t, 0.16);
    const double shape = envelope(burst, 0.004, 0.03) * (t < 0.32 ? 1.0 : 0.0);
    return static_cast<float>(0.5 * shape * glide(burst, 1900, 2600, 0.05));
  };
}

// A soft thud, as of a hind foot on the ground.
Voice thump() {
  return [](double t) {
    return static_cast<float>(envelope(t, 0.003, 0.06) * 0.8 * glide(t, 140, 60, 0.1));
  };
}

// One recipe a voice name: what a sound resource's "voice" asks for. A new voice is one line.
struct Recipe {
  std::string_view voice;
  Voice (*make)(double length);
};

// The lambdas capture nothing, which lets them convert to the plain function pointers the table
// holds.
constexpr Recipe kRecipes[] = {
    {"chime",
     [](double) {
       return notes({660, 990}, 0.1, 0.25);
     }},
    {"click", [](double) { return click(); }},
    {"siren", [](double) { return siren(); }},
    {"gate", [](double) { return gate(); }},
    {"countdown", [](double) { return beep(880); }},
    {"tick", [](double) { return beep(1568); }},
    {"fanfare",
     [](double) {
       return notes({523, 659, 784, 1047}, 0.12, 0.35);
     }},
    {"letdown",
     [](double) {
       return notes({392, 330, 262, 196}, 0.18, 0.4);
     }},
    {"bark", [](double) { return bark(); }},
    {"meow", [](double) { return meow(); }},
    {"roar", [](double) { return roar(); }},
    {"neigh", [](double) { return neigh(); }},
    {"squeak", [](double) { return squeak(); }},
    {"chirp", [](double) { return chirp(); }},
    {"thump", [](double) { return thump(); }},
};

const Recipe* recipe_for(std::string_view voice) {
  for (const Recipe& recipe : kRecipes) {
    if (recipe.voice == voice) return &recipe;
  }
  return nullptr;
}
}  // namespace

// Must name the same voices is_voice accepts, since read_sound_clip lists these when it refuses
// one.
std::vector<std::string_view> voice_names() {
  std::vector<std::string_view> names;
  for (const Recipe& recipe : kRecipes)
    names.push_back(recipe.voice);
  for (std::string_view music : music_voice_names())
    names.push_back(music);
  return names;
}

bool is_voice(std::string_view voice) {
  return recipe_for(voice) != nullptr || is_music_voice(voice);
}

SampleBuffer synthesise_clip(std::string_view voice, float seconds, int sample_rate) {
  // A music voice ends here even when its buffer is empty; only a missing value goes on to the
  // recipes.
  if (auto music = synthesise_music(voice, seconds, sample_rate)) return *std::move(music);
  SampleBuffer buffer;
  buffer.sample_rate = sample_rate;
  const Recipe* recipe = recipe_for(voice);
  // Written as a negation so that NaN is refused as well.
  if (!recipe || !(seconds > 0.0f) || sample_rate <= 0) return buffer;
  const double length = std::min(seconds, kLongestClip);
  // Each clip gets a new Voice, so the noise generators aren't shared between clips.
  const Voice sound = recipe->make(length);
  // A click of 0.2 seconds at 22050 Hz gives 4410 samples.
  const auto count = static_cast<std::size_t>(std::lround(length * sample_rate));
  buffer.samples.resize(count);
  // Time is worked out from the index rather than added up, so rounding errors don't build up. The
  // clamp keeps overlapping notes and noise within the range SampleBuffer promises.
  for (std::size_t i = 0; i < count; ++i)
    buffer.samples[i] = std::clamp(sound(static_cast<double>(i) / sample_rate), -1.0f, 1.0f);
  return buffer;
}

// The clip's own samples keep their own rate; `sample_rate` applies just to synthesised ones.
SampleBuffer clip_sound(const SoundClip& clip, int sample_rate) {
  return clip.samples.empty() ? synthesise_clip(clip.voice, clip.length, sample_rate)
                              : clip.samples;
}

}  // namespace trackpaws
