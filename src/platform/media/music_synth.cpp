/*
 * Composes looping music in code from fixed recipes. A voice name is looked up in kTracks, and its
 * Recipe goes to compose, which walks the bars and lays pad, bass, drums and melody into one Mix,
 * then limits the sum. The instrument helpers know nothing of the recipe: they take a start in
 * seconds, a gain and whatever pitch or length they need, and add a wave through Mix::add. Snares
 * and hats share one noise generator, so the order in which hits are added decides which noise
 * each gets.
 */
#include "platform/media/music_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/media/synth_noise.h"

namespace trackpaws {

namespace {
constexpr double kTau = 2.0 * std::numbers::pi;
constexpr float kLongestTrack = 180.0f;  // seconds; longer tracks would only cost memory

// Equal temperament around note 69 at 440 Hz: twelve notes double the pitch, so note 57 gives 220
// Hz.
double midi_hz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A track's recipe: its tempo and key, four chords a bar each, and an eight-bar melody of eighth
// notes written as steps of the major or minor scale (kRest is silence, kHold holds the note on).
constexpr int kRest = -100;
constexpr int kHold = -99;

struct Recipe {
  double bpm;
  int key;  // MIDI note of the tonic
  bool minor;
  std::array<int, 4> chords;  // scale steps of the chord roots
  std::array<int, 64> melody;
  float drums;   // loudness of the kit
  bool driving;  // eighth-note bass and a snare on every off-beat
};

// clang-format off
const Recipe kMenuOne{112, 60, false, {0, 5, 3, 4},
  {4, kHold, 2, 4, 5, kHold, 4, 2,   0, kHold, 2, kHold, 4, kHold, kRest, kRest,
   5, kHold, 4, 5, 7, kHold, 5, 4,   2, kHold, kHold, kHold, 4, 2, 1, kRest,
   4, kHold, 2, 4, 5, kHold, 7, 9,   7, kHold, 5, kHold, 4, kHold, 2, kRest,
   3, 4, 5, kHold, 4, 2, 1, kHold,   0, kHold, kHold, kHold, kRest, kRest, kRest, kRest},
  0.8f, false};
const Recipe kMenuTwo{92, 55, false, {0, 5, 3, 4},
  {2, kHold, kHold, 4, 5, kHold, 4, kHold,   2, kHold, 1, kHold, 0, kHold, kRest, kRest,
   3, kHold, kHold, 5, 7, kHold, 5, kHold,   4, kHold, kHold, kHold, kRest, kRest, 2, 3,
   4, kHold, kHold, 2, 0, kHold, 2, kHold,   5, kHold, 4, kHold, 3, kHold, kRest, 4,
   3, kHold, 2, kHold, 1, kHold, 2, kHold,   0, kHold, kHold, kHold, kRest, kRest, kRest, kRest},
  0.55f, false};
const Recipe kRace{148, 57, true, {0, 5, 2, 6},
  {0, 2, 4, 2, 7, 4, 2, 4,   5, 4, 2, 4, 5, 7, 9, 7,
   7, 5, 4, 5, 7, kHold, 4, 2,   4, 2, 1, 2, 4, kHold, kRest, 4,
   0, 2, 4, 2, 7, 4, 2, 4,   9, 7, 5, 7, 9, kHold, 11, 9,
   7, kHold, 5, 4, 2, 4, 5, 7,   4, kHold, kHold, kHold, kRest, kRest, 4, 5},
  1.0f, true};
// clang-format on

int scale_note(const Recipe& r, int step) {
  static constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
  static constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
  const auto& scale = r.minor ? kMinor : kMajor;
  // Division rounds toward zero, so negative steps are shifted by 6 to round down instead. Step -1
  // gives octave -1 and scale index 6, the seventh just below the tonic; step 9 gives octave 1 and
  // index 2.
  const int octave = (step >= 0 ? step : step - 6) / 7;
  return r.key + 12 * octave + scale[static_cast<std::size_t>(step - 7 * octave)];
}

// Adds sounds into a buffer as a ring: what would sound past the end sounds at the start.
class Mix {
 public:
  Mix(std::size_t samples, int rate) : out_(samples, 0.0f), rate_(rate) {}

  // The wave gets time from its own start, not the track's, and is called once per sample in
  // rising order, which waves that carry state depend on. In a ring of 100 samples, 10 samples
  // from 95 fill 95 to 99 and then 0 to 4.
  template <class Wave>
  void add(double start, double length, Wave wave) {
    const auto first = static_cast<std::size_t>(std::lround(start * rate_));
    const auto count = static_cast<std::size_t>(std::lround(length * rate_));
    for (std::size_t i = 0; i < count; ++i)
      out_[(first + i) % out_.size()] += static_cast<float>(wave(static_cast<double>(i) / rate_));
  }
  // Moves the buffer out, so nothing may be added to the mix afterwards.
  std::vector<float> take() { return std::move(out_); }

 private:
  std::vector<float> out_;
  int rate_;
};

// Fades in over `attack` and out over `release`, reaching 0 at `length`. With length 1 and release
// 0.1, the level at 0.95 is one half.
double adsr(double t, double length, double attack, double release) {
  const double in = std::min(1.0, t / attack);
  const double out = std::clamp((length - t) / release, 0.0, 1.0);
  return in * out;
}

// The melody: a soft square-ish lead with a little vibrato.
void add_lead(Mix& mix, double start, double length, double hz, double gain) {
  // The note sounds 0.08 seconds past its length so the fade can overlap what follows. The
  // envelope must get the same extended length, or the wave would be cut off before it reaches 0.
  mix.add(start, length + 0.08, [=](double t) {
    const double f = hz * (1.0 + 0.004 * std::sin(kTau * 5.5 * t));
    const double body = std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t) +
                        0.12 * std::sin(kTau * 3 * f * t);
    return gain * adsr(t, length + 0.08, 0.01, 0.1) * (0.75 + 0.25 * std::exp(-t * 4)) * body;
  });
}

// The harmony: three slightly detuned voices per chord note, swelling in.
void add_pad(Mix& mix, double start, double length, const std::array<int, 3>& notes, double gain) {
  for (int note : notes) {
    const double hz = midi_hz(note);
    mix.add(start, length, [=](double t) {
      double sum = 0;
      // The arcsine of a sine is a triangle wave reaching pi/2, so 2/pi brings it back to 1. The
      // voices lie 0.3% apart and beat slowly against each other; dividing by 3 keeps their sum
      // within one voice's range.
      for (double detune : {0.997, 1.0, 1.003})
        sum += std::asin(std::sin(kTau * hz * detune * t)) * (2 / std::numbers::pi);
      return gain * adsr(t, length, 0.25, 0.3) * sum / 3;
    });
  }
}

void add_bass(Mix& mix, double start, double length, double hz, double gain) {
  // tanh flattens the tops of the sine, which adds overtones, and the short attack avoids a click
  // at the start.
  mix.add(start, length, [=](double t) {
    return gain * adsr(t, length, 0.005, 0.05) * (0.6 + 0.4 * std::exp(-t * 6)) *
           std::tanh(2.2 * std::sin(kTau * hz * t));
  });
}

void add_kick(Mix& mix, double start, double gain) {
  mix.add(start, 0.3, [=](double t) {
    // The phase in cycles is the integral of a pitch that falls from 160 Hz towards 50 Hz: 50 +
    // 110 * exp(-28 * t).
    const double phase = 50 * t + (110.0 / 28.0) * (1 - std::exp(-28 * t));
    return gain * std::exp(-t * 11) * std::sin(kTau * phase);
  });
}

void add_snare(Mix& mix, double start, double gain, SynthNoise& noise) {
  mix.add(start, 0.2, [=, &noise](double t) {
    return gain * std::exp(-t * 22) * (0.7 * noise.next() + 0.3 * std::sin(kTau * 190 * t));
  });
}

void add_hat(Mix& mix, double start, double gain, SynthNoise& noise) {
  float last = 0.0f;
  // Capturing by reference works because Mix::add has finished with the wave when it returns.
  // `last` has to outlive each call, as every sample is compared with the one before.
  mix.add(start, 0.06, [=, &noise, &last](double t) {
    const float n = noise.next();
    const double high = n - last;  // a difference keeps the hiss and drops the rumble
    last = n;
    return gain * std::exp(-t * 70) * high;
  });
}

std::vector<float> compose(const Recipe& r, double seconds, int rate) {
  const double bar_guess = 4 * 60.0 / r.bpm;
  // Bars come in fours, at least four, so the chord cycle is whole when the track loops. For kRace
  // at 60 seconds, 37 bars' worth of time rounds to 36, and the beat becomes 60 / 36 / 4 = 0.417
  // seconds, or 144 bpm instead of 148.
  const int bars = std::max(4, static_cast<int>(std::lround(seconds / bar_guess / 4)) * 4);
  const double beat = seconds / bars / 4;  // the tempo bends a little so the bars fill the track
  const double eighth = beat / 2;
  Mix mix(static_cast<std::size_t>(std::lround(seconds * rate)), rate);
  SynthNoise noise;
  for (int bar = 0; bar < bars; ++bar) {
    const double bar_start = bar * 4 * beat;
    const int root = r.chords[static_cast<std::size_t>(bar % 4)];
    const std::array<int, 3> chord{scale_note(r, root), scale_note(r, root + 2),
                                   scale_note(r, root + 4)};
    add_pad(mix, bar_start, 4 * beat, chord, 0.06);
    // The bass plays the chord's root two octaves down.
    const double bass_hz = midi_hz(scale_note(r, root) - 24);
    for (int step = 0; step < (r.driving ? 8 : 4); ++step) {
      const double length = r.driving ? eighth : beat;
      // Without driving, the third beat moves up to the fifth, at 1.5 times the root's frequency.
      const double hz = !r.driving && step == 2 ? bass_hz * 1.5 : bass_hz;
      add_bass(mix, bar_start + step * length, length * 0.9, hz, 0.2);
    }
    for (int b = 0; b < 4; ++b) {
      const double at = bar_start + b * beat;
      // Beats count from 0: kicks fall on 0 and 2, or on all four when driving, and snares on 1
      // and 3 either way.
      if (b % 2 == 0 || r.driving) add_kick(mix, at, 0.45 * r.drums);
      if (b % 2 == 1) add_snare(mix, at, 0.22 * r.drums, noise);
      add_hat(mix, at + eighth, 0.12 * r.drums, noise);
      if (r.driving) add_hat(mix, at, 0.07 * r.drums, noise);
    }
    // The melody rests every other time round, so the tune breathes.
    if ((bar / 8) % 2 == 1 && bar % 8 >= 6) continue;
    for (int e = 0; e < 8; ++e) {
      const int step = r.melody[static_cast<std::size_t>((bar % 8) * 8 + e)];
      // A hold needs no sound of its own, as the note before it has already counted it.
      if (step == kRest || step == kHold) continue;
      int held = 1;
      // Holds are counted across bar lines but not past the last of the 64 entries. kMenuTwo opens
      // with 2 and two holds, so held is 3 and the note lasts 3 * 0.92 eighths, leaving a small
      // gap before the next.
      for (int n = (bar % 8) * 8 + e + 1; n < 64 && r.melody[static_cast<std::size_t>(n)] == kHold;
           ++n)
        ++held;
      add_lead(mix, bar_start + e * eighth, held * eighth * 0.92, midi_hz(scale_note(r, step) + 12),
               0.16);
    }
  }
  std::vector<float> samples = mix.take();
  for (float& s : samples)
    s = std::tanh(s * 1.1f);  // a gentle limiter keeps the peaks round
  return samples;
}

struct Track {
  std::string_view voice;
  const Recipe* recipe;
};
// music_voice_names lists the voices in this order.
const Track kTracks[] = {
    {"tuneBright", &kMenuOne}, {"tuneStroll", &kMenuTwo}, {"tuneDrive", &kRace}};

const Recipe* recipe_for(std::string_view voice) {
  for (const Track& track : kTracks) {
    if (track.voice == voice) return track.recipe;
  }
  return nullptr;
}
}  // namespace

std::vector<std::string_view> music_voice_names() {
  std::vector<std::string_view> names;
  for (const Track& track : kTracks)
    names.push_back(track.voice);
  return names;
}

bool is_music_voice(std::string_view voice) {
  return recipe_for(voice) != nullptr;
}

std::optional<SampleBuffer> synthesise_music(std::string_view voice, float seconds,
                                             int sample_rate) {
  const Recipe* recipe = recipe_for(voice);
  // No value means the voice isn't music, and synthesise_clip then tries its own recipes. A music
  // voice with no usable length or rate still returns a buffer, an empty one.
  if (!recipe) return std::nullopt;
  SampleBuffer buffer;
  buffer.sample_rate = sample_rate;
  if (seconds > 0.0f && sample_rate > 0)
    buffer.samples = compose(*recipe, std::min(seconds, kLongestTrack), sample_rate);
  return buffer;
}

}  // namespace trackpaws
