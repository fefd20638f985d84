#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace trackpaws {

// The player's saved progress in a browser: the preferences file lives in a folder that the
// browser's IndexedDB keeps (emscripten's IDBFS). It is read back before the game starts, and
// every change to the folder is kept at the end of the frame that made it: at once in
// localStorage, until IndexedDB has it too. A reload, a closed tab or a tab killed in the
// middle of a write to IndexedDB loses nothing written (web/browser_library.js).
class BrowserStore {
 public:
  // The folder and the file the game keeps its preferences in.
  static const std::filesystem::path& folder();
  static std::filesystem::path preferences_file();

  // Mounts the folder and reads it back from IndexedDB; `ready` runs once that is done, with
  // the reason when the browser gives no usable store (private mode, no room), else empty.
  static void open(std::function<void(const std::string& problem)> ready);

  // Keeps what changed in the folder since the last call. Call after each frame. A write the
  // browser refuses (no room left) is told to `failed`.
  static void flush_changes();
  static void on_write_failure(std::function<void(const std::string& problem)> failed);
};

}  // namespace trackpaws
