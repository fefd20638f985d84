/*
 * Takes the window's own options out of a command line and leaves the rest for another reader.
 * split_window_options walks the arguments once, sets WindowOptions through the kWindowOptions
 * table and apply_flag, and then checks the combination. Bad values and bad combinations both end
 * as an OptionError. The check for --screenshot really opens the target file, so parsing can touch
 * the disk.
 */
#include "app/options/window_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/options/flag_table.h"
#include "app/options/options.h"
#include "app/scenario/script_line.h"

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

// An hour of game time: as long as any race or menu picture could need to wait.
constexpr double kMaxGameWait = 3600.0;

// Seconds of game time from 0 to kMaxGameWait, read from `word`; `given` is the whole value.
double game_seconds(std::string_view word, const std::string& given) {
  const std::string what = "seconds of game time from 0 to " + number_text(kMaxGameWait);
  const double seconds = parse_number(word, what);
  // The negated range test would refuse a NaN as well. The error shows `given` and not `word`, so
  // for a tap the player sees the whole "X,Y@SECONDS" typed.
  if (!(seconds >= 0.0 && seconds <= kMaxGameWait))
    throw ScriptError("expected " + what + ", got " + given);
  return seconds;
}

// "X,Y@SECONDS": a click at window position X,Y after SECONDS of game time.
WindowOptions::Tap read_tap(const std::string& v) {
  const auto comma = v.find(',');
  const auto at = v.find('@');
  // The order matters as well as the presence: with '@' before the comma, the length at - comma -
  // 1 used below for Y would wrap round to a huge number.
  if (comma == std::string::npos || at == std::string::npos || at < comma)
    throw ScriptError("expected X,Y@SECONDS, got " + v);
  WindowOptions::Tap tap;
  tap.x = parse_int(v.substr(0, comma), "a window position X");
  tap.y = parse_int(v.substr(comma + 1, at - comma - 1), "a window position Y");
  tap.after = game_seconds(v.substr(at + 1), v);
  if (tap.x < 0 || tap.y < 0) throw ScriptError("expected X,Y@SECONDS from 0 up, got " + v);
  return tap;
}

using WindowFlag = Flag<WindowOptions>;

// Most flags overwrite what an earlier use set, but --press and --tap append, so they can be given
// several times and keep their order.
constexpr std::array kWindowOptions = {
    WindowFlag{"--fullscreen", false,
               [](WindowOptions& o, const std::string&) { o.fullscreen = true; }},
    WindowFlag{"--touch", false, [](WindowOptions& o, const std::string&) { o.touch = true; }},
    WindowFlag{"--fps", false, [](WindowOptions& o, const std::string&) { o.fps = true; }},
    WindowFlag{"--gizmos", false, [](WindowOptions& o, const std::string&) { o.gizmos = true; }},
    WindowFlag{"--screenshot", true,
               [](WindowOptions& o, const std::string& v) { o.screenshot = v; }},
    WindowFlag{"--after", true,
               [](WindowOptions& o, const std::string& v) { o.after = game_seconds(v, v); }},
    WindowFlag{"--race", false, [](WindowOptions& o, const std::string&) { o.race = true; }},
    WindowFlag{"--press", true,
               [](WindowOptions& o, const std::string& v) {
                 const auto colon = v.find(':');
                 // The first colon ends the time, so a path may hold more of them. For "2:" the
                 // comparison starts right at the end of the text, which is allowed and simply
                 // fails to match "@/".
                 if (colon == std::string::npos || v.compare(colon + 1, 2, "@/") != 0)
                   throw ScriptError("expected SECONDS:@/PATH, got " + v);
                 const double at = game_seconds(v.substr(0, colon), v);
                 // The path is kept with its leading "@/": "2:@/Play" is stored as 2 seconds and
                 // "@/Play".
                 o.presses.push_back({at, v.substr(colon + 1)});
               }},
    WindowFlag{"--scene", true, [](WindowOptions& o, const std::string& v) { o.scene = v; }},
    WindowFlag{"--tap", true,
               [](WindowOptions& o, const std::string& v) { o.taps.push_back(read_tap(v)); }},
};

// A picture the run could not save is refused before the run, not after it.
void check_screenshot_folder(const fs::path& file) {
  // A bare file name has no parent path, so the current folder stands in for it; an empty path
  // would fail the folder test below.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (fs::is_directory(file))
    throw OptionError("--screenshot: " + file.string() + " is a folder; name a PNG file in it");
  if (!fs::is_directory(folder)) throw OptionError("--screenshot: no folder at " + folder.string());
  // Only writing tells: a folder may look writable and still refuse a file.
  const bool existed = fs::exists(file);
  // Opened to append and without truncating, so a picture already there keeps its contents. If the
  // file is new, this creates it empty, and it is removed again below; that is why `existed` has
  // to be read before this call.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0)
    throw OptionError("--screenshot: cannot write " + file.string() + ": " + std::strerror(errno));
  close(fd);
  if (!existed) fs::remove(file);
}

void check_together(const WindowOptions& o, std::span<const std::string_view> args) {
  // Looks at the arguments themselves because "--after 0" has to count as given, and a value of 0
  // alone does not show that.
  const bool after_given = std::any_of(
      args.begin(), args.end(), [](std::string_view a) { return flag_name(a) == "--after"; });
  if (after_given && !o.screenshot) throw OptionError("--after needs --screenshot FILE");
  if (o.screenshot) check_screenshot_folder(*o.screenshot);
  if (o.scene && o.race)
    throw OptionError("--scene and --race each choose the opening scene: give one");
}
}  // namespace

// Arguments that match no window flag are not refused here but go to `rest` in their order. For
// "--seed 7 --touch", `rest` gets "--seed" and "7", and --touch is set in `window`.
SplitArguments split_window_options(std::span<const std::string_view> args) {
  SplitArguments split;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const WindowFlag* flag = find_flag<WindowOptions>(kWindowOptions, flag_name(args[i]));
    if (!flag) {
      split.rest.push_back(args[i]);
      continue;
    }
    // The table's name is recorded, not the typed text, so "--tap=1,2@3" is listed as "--tap".
    split.given.push_back(flag->name);
    // Moves `i` past a value given as its own argument, which keeps that value out of `rest`.
    apply_flag(*flag, args, i, split.window);
  }
  check_together(split.window, args);
  return split;
}

// Speaks of the "options above", so it belongs after the text of usage_text. The 3600 in it is
// kMaxGameWait written by hand and must change with it.
std::string window_usage_text() {
  return R"(
Usage: trackpaws [window options] [options above but --headless and --script]

  Without --headless the game opens a window (1280x720, resizable).
  --fullscreen        fill the screen
  --touch             run as on a phone: taps on the right half drive the runner
  --race              start straight into a race, skipping the menus: the race of
                      --mode, --level, --runner and --opponent
  --scene NAME        open the scene NAME instead of "loading" (e.g. DemoCalling,
                      the ads' test panel)
  --tap X,Y@SECONDS   click at window position X,Y (from the top left) after
                      SECONDS of game time; may be given again
  --screenshot FILE   save a PNG of the window, then quit
  --after SECONDS     with --screenshot: after this much game time, at most 3600
                      (default 0)
  --fps               print the frames per second when the window closes
  --gizmos            debug view: draw the scene's gizmo marks (red spheres) and
                      show the development switches
  --press SECONDS:@/PATH   press that button or toggle after this much game time, as
                      a tap would (repeatable; pictures of the menus)
  --race --autoplay   watch the bot play the race (with --tap-rate)

A full-screen ad takes every click until its close button (top right) closes it;
a rewarded video pays when its countdown ends, not when closed before.
Controls: Up Arrow runs (or tap the right half with --touch), Escape pauses
(the back key), the mouse clicks buttons, game controllers may be plugged in.
Without a display the window can't open: run with --headless instead.
)";
}

}  // namespace trackpaws
