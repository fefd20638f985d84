#pragma once

// The window's own command-line options.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trackpaws {

// How the windowed game runs, from its own options on the command line.
struct WindowOptions {
  bool fullscreen = false;
  bool touch = false;  // as on a phone: the Android platform kind, taps drive the runner
  std::optional<std::filesystem::path> screenshot;
  double after = 0.0;                // seconds of game time before the screenshot
  bool race = false;                 // straight into the race of --mode, --level and --runner
  bool fps = false;                  // print the frame rate when the window closes
  bool gizmos = false;               // the debug view: the scene's gizmo marks drawn over the world
  std::optional<std::string> scene;  // open this scene instead of "loading"
  // Clicks made for the player at moments of game time, in window units from the top-left
  // corner: for screenshots of what a click opens.
  struct Tap {
    int x = 0, y = 0;
    double after = 0.0;
  };
  std::vector<Tap> taps;
  // Buttons and toggles to press, each once its seconds of game time have passed (pictures of
  // the menus need a player's taps).
  struct Press {
    double at = 0.0;
    std::string reference;  // "@/Canvas/MainMenu/Play/Face"
  };
  std::vector<Press> presses;
};

struct SplitArguments {
  WindowOptions window;
  std::vector<std::string_view> rest;   // for parse_options
  std::vector<std::string_view> given;  // the window's options found, as named
};

// Takes the window's options out of the command line and leaves the others as they were, so the
// shared parser reads them. Throws OptionError naming an option that is wrong.
SplitArguments split_window_options(std::span<const std::string_view> args);
std::string window_usage_text();

}  // namespace trackpaws
