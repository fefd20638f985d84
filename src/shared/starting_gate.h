#pragma once

// The starting box's gate: its open-and-close routine and its easing swing.

#include "platform/core/routine.h"

namespace trackpaws {

class Runtime;
class SceneObject;
class SoundSource;

// The starting box's back gate, as the menu's showcase and the race's intro run it: 3 s after the
// start it opens for 5 s, then closes for 5 s. `opening` and `closing` are the owner's flags,
// which its frame ticks turn into swings; each flag comes with its sound, read when it is raised
// and played when "Sound" is on. The owner outlives the routine, which ends with it.
Routine open_and_close_gate(Runtime& runtime, bool& opening, bool& closing,
                            SoundSource* const& open_sound, SoundSource* const& close_sound);

// One frame of `gate` swinging toward `degrees` about its x axis: the gap shrinks by the
// frame's scaled time step, so the gate eases in. No gate, no swing.
void swing_gate(Runtime& runtime, SceneObject* gate, float degrees);

}  // namespace trackpaws
