// The scenario driver's input: keys, touches, controllers and the screen, pressed and read.
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "app/scenario/scenario_commands.h"
#include "app/scenario/scenario_driver.h"
#include "app/scenario/script_references.h"
#include "platform/core/field_codec.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
// Key names scripts write; the short forms are the ones testers type.
constexpr std::array<std::pair<std::string_view, Key>, 13> kKeyNames = {{
    {"UpArrow", Key::UpArrow},
    {"Up", Key::UpArrow},
    {"DownArrow", Key::DownArrow},
    {"Down", Key::DownArrow},
    {"LeftArrow", Key::LeftArrow},
    {"Left", Key::LeftArrow},
    {"RightArrow", Key::RightArrow},
    {"Right", Key::RightArrow},
    {"Space", Key::Space},
    {"Return", Key::Return},
    {"Enter", Key::Return},
    {"Escape", Key::Escape},
    {"F12", Key::F12},
}};

// The match is exact and case-sensitive, so "up" is refused while "Up" and "UpArrow" both give
// Key::UpArrow. An unknown name throws instead of returning a default key, so callers can pass the
// result straight to the input.
Key key_named(std::string_view name) {
  for (const auto& [key_name, key] : kKeyNames) {
    if (key_name == name) return key;
  }
  // Built on the failure path alone; the error lists the names in table order, short forms
  // included.
  std::string names;
  for (const auto& [key_name, key] : kKeyNames)
    names += (names.empty() ? "" : ", ") + std::string(key_name);
  throw ScriptError("unknown key " + in_quotes(name) + " (keys: " + names + ")");
}

// Pixels as the input keeps them: a finite float.
float coordinate(ScriptLine& line, std::string_view what) {
  // The word is kept beside its number so that the range error can show it as the script wrote it.
  const std::string word = line.word(what);
  const double pixels = parse_number(word, what);
  // parse_number has already refused infinity and NaN, but a finite double can still be too large:
  // 1e39 parses, yet a float ends near 3.4e38. This must come before the cast, because converting
  // a double outside the float range is undefined.
  if (!(std::abs(pixels) <= std::numeric_limits<float>::max())) {
    throw ScriptError("expected " + std::string(what) + " within the float range, got " + word);
  }
  return static_cast<float>(pixels);
}

// Fingers 0, 1, ... at the x y pairs of the line, in pixels from the bottom-left corner.
std::vector<TouchRecord> touches(ScriptLine& line) {
  std::vector<TouchRecord> fingers;
  // The body runs before the end is tested, so at least one pair is required. An odd count also
  // fails: "touch 10 20 30" starts a second finger and stops where its y is missing.
  do {
    const float x = coordinate(line, "an x position in pixels");
    const float y = coordinate(line, "a y position in pixels");
    // The size before the push is the new finger's id: 0 for the first pair, 1 for the second.
    fingers.push_back({static_cast<int>(fingers.size()), {x, y}});
  } while (!line.at_end());
  return fingers;
}

int button_word(ScriptLine& line) {
  // The upper bound in the message comes from kControllerButtons, so the text and the check below
  // stay in step when that constant changes.
  const std::string what =
      "a button number from 0 to " + std::to_string(Input::kControllerButtons - 1);
  const int button = parse_int(line.word("a button number"), what);
  // parse_int accepts negative numbers, so both ends are checked before the number reaches Input.
  if (button < 0 || button >= Input::kControllerButtons) {
    throw ScriptError("expected " + what + ", got " + std::to_string(button));
  }
  return button;
}

int positive_size(ScriptLine& line, std::string_view what) {
  const int size = parse_int(line.word(what), what);
  // Zero and negative sizes parse as whole numbers and are refused here, before a screen command
  // changes anything.
  if (size < 1)
    throw ScriptError("expected " + std::string(what) + ", got " + std::to_string(size));
  return size;
}
// Whole pixels print as whole numbers, as touch commands write them.
Json pixel_json(float pixels) {
  // The bound keeps the cast to int within range, since 1e9 is below the largest 32-bit int. A
  // position of 640 prints as 640, while 640.5, or anything from 1e9 up, goes through float_json.
  const bool whole = std::floor(pixels) == pixels && std::abs(pixels) < 1e9f;
  return whole ? Json(static_cast<int>(pixels)) : detail::float_json(pixels);
}

// The lambdas hold a reference to the runtime's Input and read it when a script asks, so the
// values are current, and the Input must outlive the driver's use of its tables.
void add_input_printables(ScenarioDriver& d) {
  const Input& input = d.runtime().input();
  d.add_printable("touches", "touches", [&input](ScriptLine&) {
    Json positions = Json::array();
    for (int i = 0; i < input.touch_count(); ++i) {
      const glm::vec2 p = input.touch(i).position;
      positions.push_back({pixel_json(p.x), pixel_json(p.y)});
    }
    return Reading{"touches", json_text(positions), Reading::Kind::Json};
  });
  d.add_printable("key-held", "key-held KEY", [&input](ScriptLine& line) {
    const std::string name = line.word("a key name");
    // The reading is named by the word as written, so "key-held Up" keeps that name though the key
    // looked up is Key::UpArrow.
    return Reading{"key-held " + name, log_text(input.key_held(key_named(name)))};
  });
  d.add_printable("key-pressed", "key-pressed KEY", [&input](ScriptLine& line) {
    const std::string name = line.word("a key name");
    return Reading{"key-pressed " + name, log_text(input.key_pressed(key_named(name)))};
  });
  d.add_printable("controllers", "controllers", [&input](ScriptLine&) {
    Json names = Json::array();
    for (const GameController& c : input.controllers())
      names.push_back(c.name);
    return Reading{"controllers", json_text(names), Reading::Kind::Json};
  });
  d.add_printable("controller-pressed", "controller-pressed N", [&input](ScriptLine& line) {
    const int button = button_word(line);
    // The name is rebuilt from the parsed number, so "00" is reported as button 0.
    return Reading{"controller-pressed " + std::to_string(button),
                   log_text(input.controller_button_pressed(button))};
  });
  d.add_printable("screen", "screen", [&input](ScriptLine&) {
    return Reading{"screen", json_text({input.screen_width(), input.screen_height()}),
                   Reading::Kind::Json};
  });
  d.add_printable("platform", "platform", [&input](ScriptLine&) {
    // These are the two words the platform command accepts, so what a script sets it can expect
    // back unchanged.
    return Reading{"platform", input.platform() == PlatformKind::Android ? "android" : "other"};
  });
}
}  // namespace

// Commands read and check their whole line before they touch the input, so a malformed line throws
// with the input as it was. Keep that order when adding one.
void add_input_commands(ScenarioDriver& d) {
  Input& input = d.runtime().input();
  // No expect_end is needed, as touches() stops only at the end of the line. The new list is
  // handed over whole, so a script names all the fingers that are down, not just the added one.
  d.add_command("touch", "touch X Y [X Y ...]",
                [&input](ScriptLine& line) { input.set_touches(touches(line)); });
  d.add_command("release", "release", [&input](ScriptLine& line) {
    line.expect_end();
    input.set_touches({});
  });
  d.add_command("tap", "tap X Y", [&d, &input](ScriptLine& line) {
    const float x = coordinate(line, "an x position in pixels");
    const float y = coordinate(line, "a y position in pixels");
    line.expect_end();
    input.set_touches({{0, {x, y}}});
    // The frame has to run between the two calls; without it the empty list would replace the
    // touch before any frame had run with it. The lift itself is left for the next frame the
    // script runs.
    d.advance(1);
    input.set_touches({});
  });
  d.add_command("key-down", "key-down KEY", [&input](ScriptLine& line) {
    const Key key = key_named(line.word("a key name"));
    line.expect_end();
    input.key_down(key);
  });
  d.add_command("key-up", "key-up KEY", [&input](ScriptLine& line) {
    const Key key = key_named(line.word("a key name"));
    line.expect_end();
    input.key_up(key);
  });
  d.add_command("controller-connect", "controller-connect NAME", [&input](ScriptLine& line) {
    std::string name = line.word("a controller name");
    line.expect_end();
    input.connect_controller(std::move(name));
  });
  d.add_command("controller-disconnect", "controller-disconnect NAME", [&input](ScriptLine& line) {
    const std::string name = line.word("a controller name");
    line.expect_end();
    input.disconnect_controller(name);
  });
  d.add_command("controller-button", "controller-button N", [&input](ScriptLine& line) {
    const int button = button_word(line);
    line.expect_end();
    // Tested after the line is parsed, so a bad button number is reported first. This throws
    // CommandFailed and not ScriptError, since the line is well formed and only the state of the
    // game stands in the way.
    if (input.controllers().empty()) {
      throw CommandFailed("no controller is connected (controller-connect NAME first)");
    }
    input.controller_button_down(button);
  });
  d.add_command("screen", "screen WIDTH HEIGHT", [&input](ScriptLine& line) {
    const int width = positive_size(line, "a width in pixels from 1 up");
    const int height = positive_size(line, "a height in pixels from 1 up");
    line.expect_end();
    input.set_screen_size(width, height);
  });
  d.add_command("platform", "platform android|other", [&input](ScriptLine& line) {
    const std::string kind = line.word("a platform");
    line.expect_end();
    if (kind != "android" && kind != "other") {
      throw ScriptError("expected android or other, got " + in_quotes(kind));
    }
    // Only two words get past the check above, so whatever is not android here is other.
    input.set_platform(kind == "android" ? PlatformKind::Android : PlatformKind::Other);
  });
  // "screen" and "platform" name both a command and a printable; they don't clash because the
  // driver keeps the two in separate tables.
  add_input_printables(d);
}

}  // namespace trackpaws
