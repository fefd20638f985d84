/*
 * Gives scenery objects their clips and sounds, and marks positions in the debug view.
 * AnimationsController repeats a timed call that queues a clip on its own player, while
 * playRandomSound chooses a clip on creation and plays it on start. Both draw their choice through
 * the same helper, which leaves the last entry out of the draw.
 */
#include "racers/ambient_props.h"

#include "platform/core/runtime.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_source.h"
#include "shared/preference_keys.h"

namespace trackpaws {

namespace {
constexpr double kFirstClipAfter = 1.0;
constexpr double kClipInterval = 2.0;
constexpr float kGizmoRadius = 0.25f;
const Color kGizmoRed{1.0f, 0.0f, 0.0f, 1.0f};

// Index of one of `count` candidates, never the last one. With one or two candidates the first
// is certain, so the random source is asked only when there is a real range to draw from.
std::size_t choose_candidate(Random& random, std::size_t count) {
  // With 3 candidates the draw below is range(0, 2) and yields index 0 or 1.
  if (count < 3) return 0;
  return static_cast<std::size_t>(random.range(0, static_cast<int>(count) - 1));
}
}  // namespace

void AnimationsController::on_start() {
  anim = get_component<ClipPlayer>();
  invoke_repeating("PlayAnims", kFirstClipAfter, kClipInterval);
}

void AnimationsController::PlayAnims() {
  if (animations.empty()) return;
  index = static_cast<int>(choose_candidate(runtime().random(), animations.size()));
  const ClipPlayer* candidate = animations[static_cast<std::size_t>(index)];
  if (!candidate || !anim) {
    runtime().log().write("AnimationsController on \"" + object().path() + "\": " +
                          (anim ? "candidate " + std::to_string(index) + " has no clip player"
                                : std::string("no clip player of its own")) +
                          ", so nothing is queued");
    return;
  }
  anim->play_queued(candidate->defaultClip);
}

// Choosing the clip here means it is already on the source when on_start plays it. An empty
// SoundFX leaves the source with the clip it already had, and on_start still plays that one.
void playRandomSound::on_created() {
  if (!sound_on(runtime().preferences())) return;
  aSource = get_component<SoundSource>();
  if (!aSource) {
    runtime().log().write("playRandomSound on \"" + object().path() +
                          "\": no SoundSource on its object, so it stays silent");
    return;
  }
  if (SoundFX.empty()) return;
  aSource->clip = SoundFX[choose_candidate(runtime().random(), SoundFX.size())];
}

void playRandomSound::on_start() {
  if (sound_on(runtime().preferences()) && aSource) aSource->play();
}

void Drawgismoz::draw_gizmos(std::vector<GizmoSphere>& out) const {
  out.push_back({object().position(), kGizmoRadius, kGizmoRed});
}

}  // namespace trackpaws
