#pragma once

// The audio folder's installer.

namespace trackpaws {

class Runtime;

// Registers the audio components: musicController, soundController, SoundFadeManager.
void install_audio(Runtime& runtime);

}  // namespace trackpaws
