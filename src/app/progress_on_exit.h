#pragma once

// How a run of the game ends when the player's progress could not all be saved.

namespace trackpaws {

class Runtime;

// The exit status of a run whose last changes could not be saved: scripts and CI must see it.
inline constexpr int kProgressLost = 3;

// Ends the run's scenes and saves what the store still holds, so "Progress lost" is the last
// thing said; then `status`, or kProgressLost when it is 0 and something could not be saved.
int status_after_saving(Runtime& runtime, int status);

}  // namespace trackpaws
