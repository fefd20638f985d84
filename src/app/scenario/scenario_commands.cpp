/*
 * Turns script lines into actions on the running game: preferences, time, scenes, fields, handlers
 * and buttons. The handlers read their words from a ScriptLine, check them, and only then act
 * through the Runtime or the driver. Badly written lines throw ScriptError, and well-formed ones
 * the game cannot carry out throw CommandFailed; the driver catches both. Commands that need game
 * time go through the driver's advance, so they share its current frame time. `set` writes to a
 * component that exists now, while `override` stores a change for a scene's next load.
 */
#include "app/scenario/scenario_commands.h"

#include <climits>
#include <cmath>
#include <ostream>

#include "app/scenario/scenario_driver.h"
#include "app/scenario/script_references.h"
#include "menu/race_mode.h"
#include "platform/base/json_text.h"
#include "platform/core/field_codec.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui.h"

namespace trackpaws {

namespace {
// Zero is accepted and runs nothing. Negative counts need their own check because parse_int reads
// any whole number.
int frame_count(ScriptLine& line) {
  const int count = parse_int(line.word("a number of frames"), "a number of frames from 0 up");
  if (count < 0) {
    throw ScriptError("expected a number of frames from 0 up, got " + std::to_string(count));
  }
  return count;
}

// Over four hours of play at 60 frames a second: more is a mistake, not a test.
constexpr int kMaxFramesOfSeconds = 1'000'000;

// Seconds become the nearest whole number of frames of dt, so "seconds 2.5" at 1/60 is 150.
int frames_for(double seconds, double dt) {
  if (seconds < 0.0) throw ScriptError("expected seconds from 0 up, got " + number_text(seconds));
  // The result is a whole number of frames, so game time can differ from what was asked: 1 s at a
  // dt of 0.3 is 3.33, which rounds to 3 frames or 0.9 s.
  const double frames = std::round(seconds / dt);
  // Compared while still a double, because converting a value beyond int's range would be
  // undefined. The cast below relies on this bound.
  if (frames > kMaxFramesOfSeconds) {
    throw ScriptError(number_text(seconds) + " s are " + number_text(frames) + " frames of " +
                      number_text(dt) + " s, more than the " + std::to_string(kMaxFramesOfSeconds) +
                      " one command may run");
  }
  return static_cast<int>(frames);
}

// Runs one frame so the load can take effect, and that frame counts as game time: `load` followed
// by `frames 10` advances 11 in all.
void load_scene(ScenarioDriver& driver, const std::string& name) {
  SceneManager& scenes = driver.runtime().scenes();
  if (!scenes.has_scene(name)) throw CommandFailed("no scene is named " + in_quotes(name));
  const Scene* before = scenes.current();
  scenes.load(name);
  driver.advance(1);
  // The pointer shows that a new scene took over, which the name alone cannot when a scene is
  // loaded again over itself. The name check catches a different scene being active after that
  // frame.
  if (scenes.current() == before || scenes.active_scene_name() != name) {
    throw CommandFailed("scene " + in_quotes(name) + " did not load (the log says why)");
  }
}

HandlerArg handler_arg(const std::string& text) {
  if (text.empty()) return {};
  const Json value = parse_json(text, "the argument");
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer() && value >= INT_MIN && value <= INT_MAX) return value.get<int>();
  if (value.is_number_float()) return detail::read_float(value, "a number");
  throw ScriptError("expected the argument to be a string or a number, got " + preview_text(text));
}

// Words an argument kind for the mismatch message in `call`, used both for what the handler takes
// and for what the script gave.
const char* arg_kind_text(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::String:
      return "a string";
    case ArgKind::Int:
      return "a whole number";
    case ArgKind::Float:
      return "a number";
  }
  return "an argument";
}

// The argument is the rest of the line, not one word, so a JSON string may contain spaces. It is
// parsed before the component is looked up, so bad JSON is reported first.
void call(Runtime& runtime, ScriptLine& line) {
  const std::string reference = line.word("a component such as @/Runner:PathMover");
  const std::string name = line.word("a handler name");
  const HandlerArg arg = handler_arg(line.rest());
  Component& component = component_at(runtime, reference);
  const Handler* handler = component.type()->find_handler(name);
  if (!handler) throw CommandFailed(component.type_name() + " has no handler " + in_quotes(name));
  // A false result means the argument's kind does not suit the handler. The cast of index() in the
  // message works only while the alternatives of HandlerArg stand in the order of ArgKind; keep
  // the two in step.
  if (!call_handler(*handler, component, arg)) {
    throw CommandFailed(component.type_name() + "." + name + " takes " +
                        arg_kind_text(handler->arg) + ", got " +
                        arg_kind_text(static_cast<ArgKind>(arg.index())));
  }
}

// Changes the live component at once, after its scene has loaded. The value is JSON, so text needs
// its quotes, and an empty value is refused before parsing to give a clearer message.
void set(Runtime& runtime, ScriptLine& line) {
  const std::string reference = line.word("a component such as @/Runner:PathMover");
  const std::string field = line.word("a field name");
  const std::string value = line.rest();
  if (value.empty()) throw ScriptError("expected the field's value at the end of the line");
  set_field(component_at(runtime, reference), field, parse_json(value, "the value"));
}

// The component of `scene` that "@/PATH:TYPE" names; SceneError (failing the load) when it is
// not there.
Component& component_in(Scene& scene, const std::string& reference, const ComponentType& type) {
  // Cuts away the "@" and the type: "@/GameManager:gameManager" has its last colon at 13, so 12
  // characters from index 1 give "/GameManager". override_field has already checked that both
  // marks are there.
  const std::string path = reference.substr(1, reference.rfind(':') - 1);
  SceneObject* object = scene.object_at(path);
  if (!object) throw SceneError("override: no object at " + script_word("@" + path));
  // Matches the type's address, so the registry's own ComponentType must be passed in, and the
  // first component of exactly that type wins.
  for (const auto& component : object->components()) {
    if (component->type() == &type) return *component;
  }
  throw SceneError("override: no component " + type.name() + " on " + script_word("@" + path));
}

// A field value for the next load of a scene, set after its objects are read and before any of
// their hooks run, as if the scene file had said it.
void override_field(Runtime& runtime, ScriptLine& line) {
  const std::string scene = line.word("a scene name");
  const std::string reference = line.word("a component such as @/GameManager:gameManager");
  const std::string field = line.word("a field name");
  const std::string text = line.rest();
  if (text.empty()) throw ScriptError("expected the field's value at the end of the line");
  const Json value = parse_json(text, "the value");
  // Scene, type and field are checked now, so a misspelt name fails on its own line. Whether the
  // object exists, and whether the value suits the field, shows only when the scene loads.
  if (!runtime.scenes().has_scene(scene)) {
    throw CommandFailed("no scene is named " + in_quotes(scene));
  }
  // Splits at the last colon, as component_in does, so both take the same type name from one
  // reference.
  const auto colon = reference.rfind(':');
  if (!reference.starts_with("@/") || colon == std::string::npos) {
    throw ScriptError("expected a component reference such as @/GameManager:gameManager, got " +
                      in_quotes(reference));
  }
  const ComponentType* type = runtime.registry().find(reference.substr(colon + 1));
  if (!type)
    throw CommandFailed("no component type is named " + in_quotes(reference.substr(colon + 1)));
  if (!type->find_field(field)) {
    throw CommandFailed(type->name() + " has no field " + in_quotes(field));
  }
  // Captures by value because the change runs during a later load, when this line's strings are
  // gone. The type is held as a pointer, so it must stay registered until then.
  runtime.scenes().adjust_next_load(scene, [reference, type, field, value](Scene& next) {
    set_field(component_in(next, reference, *type), field, value);
  });
}

// Why a click went unheard, in the player's terms.
std::string ignored_because(const Component& widget, bool interactable) {
  // The first reason that holds is the one reported, so an inactive object hides a disabled
  // widget. Not having started is concluded by elimination, once the other three are ruled out.
  if (!widget.object().active_in_hierarchy()) return "its object is inactive";
  if (!widget.enabled()) return "it is disabled";
  if (!interactable) return "it is not interactable";
  return "it has not started yet";
}

// Clicks the button (or toggle) as a player's tap on it would; a click it ignores gets a note.
void press(ScenarioDriver& driver, ScriptLine& line) {
  const std::string reference = line.word("a button such as @/Canvas/PauseButton");
  line.expect_end();
  SceneObject& object = object_at(driver.runtime(), reference);
  std::string ignored;
  // A button is looked for first, so an object with both widgets gets its button clicked and its
  // toggle left alone.
  if (auto* button = object.get_component<UiButton>()) {
    if (!button->click()) ignored = ignored_because(*button, button->interactable);
  } else if (auto* toggle = object.get_component<UiToggle>()) {
    if (!toggle->click()) ignored = ignored_because(*toggle, toggle->interactable);
  } else {
    throw CommandFailed("no UiButton or UiToggle on " + script_word(reference));
  }
  // An ignored click is a note and not an error, so the script continues with the game unchanged
  // by the press.
  if (!ignored.empty()) {
    driver.out() << "note: press " << script_word(reference) << " did nothing: " << ignored << '\n';
  }
}
}  // namespace

// Handlers that take a fixed number of words call expect_end before acting, so a line with a word
// too many changes nothing. `set`, `override` and `call` take the rest of the line as their last
// value instead.
void add_game_commands(ScenarioDriver& d) {
  Runtime& rt = d.runtime();
  d.add_command("seed", "seed N", [&rt](ScriptLine& line) {
    const std::uint64_t seed = parse_unsigned(line.word("a seed"), "a whole number from 0 up");
    line.expect_end();
    rt.random().seed(seed);
  });
  d.add_command("dt", "dt SECONDS", [&d](ScriptLine& line) {
    const double dt = parse_frame_time(line.word("a frame time"));
    line.expect_end();
    d.set_dt(dt);
  });
  d.add_command("pref-int", "pref-int KEY N", [&rt](ScriptLine& line) {
    const std::string key = line.word("a key");
    const int value = parse_int(line.word("a whole number"), "a whole number");
    line.expect_end();
    rt.preferences().set_int(key, value);
  });
  d.add_command("pref-string", "pref-string KEY VALUE", [&rt](ScriptLine& line) {
    const std::string key = line.word("a key");
    const std::string value = line.word("a value");
    line.expect_end();
    rt.preferences().set_string(key, value);
  });
  d.add_command("time-scale", "time-scale S", [&rt](ScriptLine& line) {
    const std::string what =
        "a time scale from 0 to " + number_text(static_cast<double>(Runtime::kMaxTimeScale));
    const double scale = parse_number(line.word("a time scale"), what);
    line.expect_end();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(scale >= 0.0 && scale <= Runtime::kMaxTimeScale))
      throw ScriptError("expected " + what + ", got " + number_text(scale));
    rt.set_time_scale(static_cast<float>(scale));
  });
  d.add_command("mode", "mode [NAME]", [&rt](ScriptLine& line) {
    const std::string name = line.optional_word().value_or("");
    line.expect_end();
    const std::optional<GameMode> mode = race_mode_named(name);
    // Without a name, a lookup that finds nothing is accepted and stored as no mode; with one, it
    // is an error that lists the choices.
    if (!mode && !name.empty())
      throw ScriptError("expected " + race_mode_choices() + " or nothing, got " + in_quotes(name));
    rt.state<RaceModeState>().raceMode = mode;
  });
  d.add_command("load", "load SCENE", [&d](ScriptLine& line) {
    const std::string name = line.word("a scene name");
    line.expect_end();
    load_scene(d, name);
  });
  d.add_command("load-file", "load-file PATH", [&d](ScriptLine& line) {
    const std::string path = line.word("a scene file");
    line.expect_end();
    // A relative path starts from the script's own folder, not the working directory, and an
    // absolute one replaces that folder. Registering gives the name under which load_scene then
    // finds the file.
    load_scene(d, register_scene_file(d.runtime(), d.script_folder() / path));
  });
  d.add_command("frames", "frames N", [&d](ScriptLine& line) {
    const int count = frame_count(line);
    line.expect_end();
    d.advance(count);
  });
  d.add_command("seconds", "seconds S", [&d](ScriptLine& line) {
    const double seconds = parse_number(line.word("a number of seconds"), "a number of seconds");
    line.expect_end();
    // Uses the dt in force when the line runs: `seconds 1` is 50 frames at 0.02 but 20 after `dt
    // 0.05`.
    d.advance(frames_for(seconds, d.dt()));
  });
  d.add_command("set", "set @/PATH:TYPE FIELD VALUE", [&rt](ScriptLine& line) { set(rt, line); });
  d.add_command("override", "override SCENE @/PATH:TYPE FIELD VALUE",
                [&rt](ScriptLine& line) { override_field(rt, line); });
  d.add_command("call", "call @/PATH:TYPE HANDLER [ARGUMENT]",
                [&rt](ScriptLine& line) { call(rt, line); });
  d.add_command("press", "press @/PATH", [&d](ScriptLine& line) { press(d, line); });
}

// Invalid UTF-8 is replaced rather than thrown on, so a print cannot fail over odd text. Readings
// and expected values both pass through here, which makes equal JSON equal text whatever its
// spacing or key order.
std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parse_json(std::string_view text, std::string_view what) {
  try {
    return parse_json_text(text, JsonComments::kRefused);
  } catch (const JsonTextError& e) {
    // Broken syntax is plain from the quoted text; a refusal for another reason, such as a bound
    // of the reader, adds that reason.
    std::string why = "expected " + std::string(what) + " in JSON, got " + preview_text(text);
    if (!e.syntax()) why += " (" + std::string(e.what()) + ")";
    throw ScriptError(why);
  }
}

}  // namespace trackpaws
