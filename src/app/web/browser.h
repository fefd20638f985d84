#pragma once

// The page's own script functions (web/browser_library.js), called from the game.

extern "C" {
// Mounts the folder on IndexedDB and reads it back; answers with trackpaws_store_opened.
void trackpaws_store_open(const char* folder);
// Hands the folder's changes to IndexedDB; a refused write calls trackpaws_store_write_failed.
void trackpaws_store_flush();
// The browser's back calls trackpaws_back from now on.
void trackpaws_watch_history();
int trackpaws_has_touch_screen();
// Holds the page's sound until the player's first gesture.
void trackpaws_hold_sound_until_gesture();
// Notes when the first frame was drawn (Module.firstFrameAt).
void trackpaws_first_frame_shown();
// Shows the problem over the canvas.
void trackpaws_show_problem(const char* text);
}
