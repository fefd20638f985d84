#pragma once

// The media folder's installer.

#include "platform/media/audio_output.h"
#include "platform/media/clip_player.h"
#include "platform/media/sound_clip.h"
#include "platform/media/sound_source.h"
#include "platform/media/state_animator.h"

namespace trackpaws {

class Runtime;

// Registers the sound and animation component types (SoundSource, ClipPlayer, StateAnimator)
// and the "sound" resource kind.
void install_media(Runtime& runtime);

}  // namespace trackpaws
