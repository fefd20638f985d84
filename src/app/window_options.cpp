/*
 * Splits the command line into the window's own options and everything else. split_window_options
 * looks up each argument in the table kWindowOptions; a match runs that row's setter on the
 * WindowOptions being built, and an unmatched argument goes to the rest in its original order.
 * Setters report a bad value as ScriptError, which the split rethrows as OptionError with the
 * option's name in front. Rules spanning several options are checked last, once every argument has
 * been read.
 */
#include "app/window_options.h"

#include <algorithm>
#include <array>

#include "app/options.h"
#include "app/script_line.h"

namespace trackpaws {

namespace {
struct WindowFlag {
  std::string_view name;
  bool takes_value;
  void (*set)(WindowOptions&, const std::string&);
};

// A new option needs a row here and a line in window_usage_text; one that can by itself ask for a
// window also belongs in WindowOptions::any. Flags ignore the string passed to their setter.
constexpr std::array kWindowOptions = {
    WindowFlag{"--fullscreen", false,
               [](WindowOptions& o, const std::string&) { o.fullscreen = true; }},
    WindowFlag{"--touch", false, [](WindowOptions& o, const std::string&) { o.touch = true; }},
    WindowFlag{"--fps", false, [](WindowOptions& o, const std::string&) { o.fps = true; }},
    WindowFlag{"--screenshot", true,
               [](WindowOptions& o, const std::string& v) { o.screenshot = v; }},
    WindowFlag{"--after", true,
               [](WindowOptions& o, const std::string& v) {
                 o.after = parse_number(v, "seconds of game time, 0 or more");
                 // Written as a negated comparison so that NaN, which fails every comparison, is
                 // refused along with negative numbers.
                 if (!(o.after >= 0.0))
                   throw ScriptError("expected seconds of game time, 0 or more, got " + v);
               }},
    WindowFlag{"--race", false, [](WindowOptions& o, const std::string&) { o.race = true; }},
    WindowFlag{"--press", true,
               [](WindowOptions& o, const std::string& v) {
                 const auto colon = v.find(':');
                 // Splits at the first colon, so the path may hold more of them.
                 // "2.5:@/Canvas/Play" gives the time 2.5 and the reference "@/Canvas/Play", with
                 // the "@/" kept. A colon at the very end leaves nothing to compare and is refused
                 // as well.
                 if (colon == std::string::npos || v.compare(colon + 1, 2, "@/") != 0)
                   throw ScriptError("expected SECONDS:@/PATH, got " + v);
                 const double at = parse_number(v.substr(0, colon), "seconds of game time");
                 if (!(at >= 0.0)) throw ScriptError("expected seconds of game time, got " + v);
                 // Appends, so repeated presses add up, where a repeated --screenshot or --after
                 // replaces the earlier value.
                 o.presses.push_back({at, v.substr(colon + 1)});
               }},
};

const WindowFlag* find_flag(std::string_view name) {
  for (const WindowFlag& flag : kWindowOptions) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

void check_together(const WindowOptions& o, std::span<const std::string_view> args) {
  const bool after_given = std::any_of(args.begin(), args.end(), [](std::string_view a) {
    // Cuts at "=" so that both "--after 3" and "--after=3" count. The arguments are searched
    // because an explicit "--after 0" can't be told from the default by its value.
    return a.substr(0, a.find('=')) == "--after";
  });
  if (after_given && !o.screenshot) throw OptionError("--after needs --screenshot FILE");
}
}  // namespace

// The after time is left out: check_together refuses it without a screenshot, which counts here
// already.
bool WindowOptions::any() const {
  return fullscreen || touch || fps || screenshot || race || !presses.empty();
}

SplitArguments split_window_options(std::span<const std::string_view> args) {
  SplitArguments split;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto equals = arg.find('=');
    // Without an "=" the position is npos and substr returns the whole argument.
    const WindowFlag* flag = find_flag(arg.substr(0, equals));
    if (!flag) {
      split.rest.push_back(arg);
      continue;
    }
    const std::string name(flag->name);
    std::string value;
    if (equals != std::string_view::npos) {
      if (!flag->takes_value) throw OptionError(name + " takes no value");
      value = arg.substr(equals + 1);
    } else if (flag->takes_value) {
      if (i + 1 == args.size()) throw OptionError(name + " needs a value");
      // Advancing i consumes the value, so the loop doesn't look it up as an option of its own.
      value = args[++i];
    }
    // Catches "--screenshot=" as well as an empty next argument.
    if (flag->takes_value && value.empty()) throw OptionError(name + " needs a value");
    try {
      flag->set(split.window, value);
    } catch (const ScriptError& e) {
      throw OptionError(name + ": " + e.what());
    }
  }
  check_together(split.window, args);
  return split;
}

std::string window_usage_text() {
  return R"(
Usage: trackpaws [window options] [options above but --headless and --script]

  Without --headless the game opens a window (1280x720, resizable).
  --fullscreen        fill the screen
  --touch             run as on a phone: taps on the right half drive the runner
  --race              start straight into a race, skipping the menus: the race of
                      --mode, --level, --runner and --opponent
  --screenshot FILE   save a PNG of the window, then quit
  --after SECONDS     with --screenshot: after this much game time (default 0)
  --fps               print the frames per second when the window closes
  --press SECONDS:@/PATH   press that button or toggle after this much game time, as
                      a tap would (repeatable; pictures of the menus)
  --race --autoplay   watch the bot play the race (with --tap-rate)

Controls: Up Arrow runs (or tap the right half with --touch), Escape pauses
(the back key), the mouse clicks buttons, game controllers may be plugged in.
Without a display the window can't open: run with --headless instead.
)";
}

}  // namespace trackpaws
