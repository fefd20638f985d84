// The values scripts print and expect.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
// GCC 12 warns of uninitialised state inside its own <regex> when optimising lightly, as the
// sanitizer build does; the warning is about the library's code, not this file's.
// clang, which builds the fuzzers, has no such warning to silence.
#if defined(__clang__)
#include <regex>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#endif

#include "ads/ad_manager.h"
#include "app/scenario/scenario_commands.h"
#include "app/scenario/scenario_driver.h"
#include "app/scenario/script_references.h"
#include "menu/race_mode.h"
#include "platform/core/field_codec.h"
#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/scenes/scene_files.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui.h"
#include "platform/view/lighting.h"

namespace trackpaws {

namespace {
using Kind = Reading::Kind;

// Kind::Word means the expected word is compared as the script writes it, without quotes.
Reading truth(std::string name, bool value) {
  return {std::move(name), log_text(value), Kind::Word};
}

// The value is quoted and escaped here, so a label with a line break still prints on one line,
// with \n in its place. The name is used as given: callers quote any part of it that needs
// quoting.
Reading text(std::string name, std::string_view value) {
  return {std::move(name), in_quotes(value), Kind::Text};
}

// Clock times print to the microsecond, so 150 frames of 1/60 read 2.5 and not 2.4999999999999822.
std::string seconds_text(double seconds) {
  // Scaling by a million, rounding and scaling back keeps six decimals: 0.1234567 becomes
  // 123456.7, then 123457, then 0.123457.
  return number_text(std::round(seconds * 1e6) / 1e6);
}

// The example shows up only when the word is missing, to tell the script's writer what form
// belongs there; it plays no part in reading a word that is present.
std::string reference_word(ScriptLine& line, std::string_view example) {
  return line.word("a reference such as " + std::string(example));
}

// Reads one field by name through the component's type, so fields need no printable of their own.
// Both words are read before the component is looked up, so a line that is too short is reported
// as such, whatever its reference names.
Reading field(Runtime& rt, ScriptLine& line) {
  const std::string reference = reference_word(line, "@/Runner:PathMover");
  const std::string name = line.word("a field name");
  const Component& component = component_at(rt, reference);
  const Field* found = component.type()->find_field(name);
  // find_field gives null for a name the type lacks, and this must be caught before get() is
  // called through it.
  if (!found) throw CommandFailed(component.type_name() + " has no field " + in_quotes(name));
  // script_word quotes a reference or name that contains blanks, so the printed name can be pasted
  // back into a script and read as the same words.
  return {"field " + script_word(reference) + " " + script_word(name),
          json_text(found->get(component)), Kind::Json};
}

// std::regex compiles by recursion and reads its counts into a long without a check: a pattern
// is held to what matching a log line needs, so it can overflow neither.
constexpr std::size_t kMaxPatternBytes = 1000;
// The limit is on depth, not on the total: forty groups side by side pass, since each closing
// parenthesis lowers the count again.
constexpr int kMaxPatternGroups = 32;  // open at once
// The largest count that passes is 999, so {999} is accepted and {1000} is not.
constexpr std::size_t kMaxCountDigits = 3;

// Why `pattern` is beyond those bounds; none when it is within them.
std::optional<std::string> beyond_bounds(std::string_view pattern) {
  if (pattern.size() > kMaxPatternBytes) return "longer than 1000 bytes";
  int open = 0;
  // True between the braces of a count, so that the second number of {2,1000} is measured too,
  // while the comma of plain text such as "a,1000" is left alone.
  bool in_count = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Digits are measured after a backslash (a back-reference), after an opening brace (the first
    // count) and after a comma inside braces (the second count).
    const bool counted = c == '\\' || (in_count && c == ',') || c == '{';
    if (counted) {
      // The digits are counted ahead without moving i, so the loop then passes over them as
      // ordinary characters. The cast is needed because isdigit is undefined for a negative char,
      // which a byte of UTF-8 text can be.
      std::size_t digits = 0;
      while (i + 1 + digits < pattern.size() &&
             std::isdigit(static_cast<unsigned char>(pattern[i + 1 + digits])))
        ++digits;
      // \123 has three digits and passes; \1234 has four and is refused.
      if (digits > kMaxCountDigits) return "a count or back-reference of more than 3 digits";
    }
    if (c == '\\') {
      // Skipping it keeps \( from counting as an open group and \{ from starting a count.
      ++i;  // the escaped character is plain
    } else if (c == '{') {
      in_count = true;
    } else if (c == '}') {
      in_count = false;
    } else if (c == '(' && ++open > kMaxPatternGroups) {
      // Reached at the thirty-third group open at once. The increment sits in the condition after
      // the test for '(', so other characters don't change the depth there.
      return "groups nested more than 32 deep";
    } else if (c == ')') {
      --open;
    }
  }
  // None means within the bounds, not well formed: regex_of still has to compile the pattern to
  // learn whether its syntax holds.
  return std::nullopt;
}

// The script's ECMAScript regular expression; a ScriptError says why one does not read.
std::regex regex_of(const std::string& pattern) {
  // This has to stay ahead of the constructor below, because compiling is itself what the bounds
  // protect.
  if (const std::optional<std::string> beyond = beyond_bounds(pattern)) {
    throw ScriptError("expected a regular expression, got " + in_quotes(pattern) + " (" + *beyond +
                      ")");
  }
  // The library's exception is turned into a ScriptError, worded like the refusal above, so
  // callers handle one type for a bad pattern.
  try {
    return std::regex(pattern);
  } catch (const std::regex_error& e) {
    throw ScriptError("expected a regular expression, got " + in_quotes(pattern) + " (" + e.what() +
                      ")");
  }
}

// How many of `lines` match the pattern anywhere in them.
long count_matching(const std::vector<std::string>& lines, const std::string& pattern) {
  // Compiled once for all the lines, and before any is looked at, so a bad pattern throws even
  // when the log is empty.
  const std::regex wanted = regex_of(pattern);
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& logged) {
    // A search finds the pattern inside a longer line; a script that wants the whole line writes ^
    // and $ itself. A line adds one to the count however often the pattern occurs in it.
    return std::regex_search(logged, wanted);
  });
}

// UiText is looked for first, so an object that carries both kinds of label reports its UiText. An
// object with neither fails instead of reading as an empty string, which would look like a blank
// label.
Reading label_text(Runtime& rt, ScriptLine& line) {
  const std::string reference = reference_word(line, "@/Canvas/Clock");
  const SceneObject& object = object_at(rt, reference);
  const std::string name = "text " + script_word(reference);
  if (const auto* label = object.get_component<UiText>()) return text(name, label->text);
  if (const auto* label = object.get_component<WorldText>()) return text(name, label->text);
  throw CommandFailed("no UiText or WorldText on " + script_word(reference));
}
// Where in its clip the object's sound source is, in seconds; 0 when stopped.
Reading sound_time(Runtime& rt, ScriptLine& line) {
  const std::string reference = reference_word(line, "@/Music");
  const auto* source = object_at(rt, reference).get_component<SoundSource>();
  // An object without a SoundSource is an error, kept apart from a stopped one, which reads 0.
  if (!source) throw CommandFailed("no SoundSource on " + script_word(reference));
  return {"sound-time " + script_word(reference), seconds_text(source->time()), Kind::Word};
}
}  // namespace

// Most lambdas hold the runtime and ask it anew at each call, so nothing printed is cached.
// References are resolved at each call too, so a script may name objects that did not exist when
// these were registered.
void add_printables(ScenarioDriver& d) {
  Runtime& rt = d.runtime();
  d.add_printable("fields", "fields @/PATH:TYPE", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/Runner:PathMover");
    return Reading{"fields " + script_word(reference),
                   json_text(dump_component(component_at(rt, reference))["fields"]), Kind::Json};
  });
  d.add_printable("field", "field @/PATH:TYPE FIELD",
                  [&rt](ScriptLine& line) { return field(rt, line); });
  d.add_printable("enabled", "enabled @/PATH:TYPE", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/Runner:PathMover");
    return truth("enabled " + script_word(reference), component_at(rt, reference).enabled());
  });
  d.add_printable("active", "active @/PATH", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/Canvas/PausePanel");
    return truth("active " + script_word(reference),
                 object_at(rt, reference).active_in_hierarchy());
  });
  d.add_printable("active-self", "active-self @/PATH", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/Canvas/PausePanel");
    return truth("active-self " + script_word(reference), object_at(rt, reference).active_self());
  });
  d.add_printable("local-rotation", "local-rotation @/PATH", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/BackGrill");
    // The rotation is turned into three Euler angles first, and those are what a script prints and
    // expects.
    const glm::vec3 degrees = euler_from_rotation(object_at(rt, reference).local_rotation());
    return Reading{"local-rotation " + script_word(reference),
                   json_text(FieldCodec<glm::vec3>::write(degrees)), Kind::Json};
  });
  d.add_printable("position", "position @/PATH", [&rt](ScriptLine& line) {
    const std::string reference = reference_word(line, "@/Runner");
    return Reading{"position " + script_word(reference),
                   json_text(FieldCodec<glm::vec3>::write(object_at(rt, reference).position())),
                   Kind::Json};
  });
  d.add_printable("text", "text @/PATH", [&rt](ScriptLine& line) { return label_text(rt, line); });
  d.add_printable("sound-time", "sound-time @/PATH",
                  [&rt](ScriptLine& line) { return sound_time(rt, line); });
  d.add_printable("scene", "scene",
                  [&rt](ScriptLine&) { return text("scene", rt.scenes().active_scene_name()); });
  // No kind is given, so it defaults to Word: a scale of one prints as 1 and a half as 0.5.
  d.add_printable("time-scale", "time-scale", [&rt](ScriptLine&) {
    return Reading{"time-scale", number_text(rt.time_scale())};
  });
  d.add_printable("frame", "frame", [&rt](ScriptLine&) {
    return Reading{"frame", std::to_string(rt.frame_count())};
  });
  // This and unscaled-time read two different clock values but round them alike, so the two can be
  // compared in a script.
  d.add_printable("time", "time", [&rt](ScriptLine&) {
    return Reading{"time", seconds_text(rt.time())};
  });
  d.add_printable("unscaled-time", "unscaled-time", [&rt](ScriptLine&) {
    return Reading{"unscaled-time", seconds_text(rt.clock().unscaled_time)};
  });
  d.add_printable("pref-int", "pref-int KEY", [&rt](ScriptLine& line) {
    const std::string key = line.word("a key");
    // The key is quoted here even when it is one bare word, unlike references, which script_word
    // leaves bare when it can.
    return Reading{"pref-int " + in_quotes(key), std::to_string(rt.preferences().get_int(key))};
  });
  d.add_printable("pref-string", "pref-string KEY", [&rt](ScriptLine& line) {
    const std::string key = line.word("a key");
    return text("pref-string " + in_quotes(key), rt.preferences().get_string(key));
  });
  d.add_printable("mode", "mode", [&rt](ScriptLine&) {
    return text("mode", text_of(rt.state<RaceModeState>().raceMode));
  });
  d.add_printable("ads", "ads", [&rt](ScriptLine&) {
    // Every ad call of the run so far, each with the game time it was made at.
    Json calls = Json::array();
    // Calls keep the order AdManager returns them in; one made at 2.5 seconds ends in " 2.5".
    for (const Velmor::AdCall& call : Velmor::AdManager::calls(rt))
      calls.push_back(call.operation + " " + seconds_text(call.time));
    return Reading{"ads", json_text(calls), Kind::Json};
  });
  d.add_printable("notices", "notices", [&rt](ScriptLine&) {
    return Reading{"notices", json_text(Json(rt.notices().all())), Kind::Json};
  });
  d.add_printable("ad-calls", "ad-calls", [&rt](ScriptLine&) {
    // The same calls, each with the frame it was made in beside its game time.
    Json calls = Json::array();
    // The frame tells apart calls whose game times are equal. At 1/60 a frame, a call at frame 150
    // would end in " 2.5 frame 150".
    for (const Velmor::AdCall& call : Velmor::AdManager::calls(rt))
      calls.push_back(call.operation + " " + seconds_text(call.time) + " frame " +
                      std::to_string(call.frame));
    return Reading{"ad-calls", json_text(calls), Kind::Json};
  });
  d.add_printable("lighting", "lighting", [&rt](ScriptLine&) {
    const RenderSettings& settings = rt.state<RenderSettings>();
    // The values go through FieldCodec, as positions do, so they follow the same printed form as
    // other field values.
    const Json lighting{{"sky", FieldCodec<SkyMaterial*>::write(settings.skybox)},
                        {"ambientIntensity", FieldCodec<float>::write(settings.ambientIntensity)}};
    return Reading{"lighting", json_text(lighting), Kind::Json};
  });
  d.add_printable("logged", "logged LINE", [&rt](ScriptLine& line) {
    const std::string wanted = line.word("a log line");
    return truth("logged " + in_quotes(wanted), rt.log().contains(wanted));
  });
  d.add_printable("logged-match", "logged-match REGEX", [&rt](ScriptLine& line) {
    const std::string pattern = line.word("a regular expression");
    // This searches the log's own lines, whatever the script has marked; only logged-count starts
    // from the last mark.
    return truth("logged-match " + in_quotes(pattern),
                 count_matching(rt.log().lines(), pattern) > 0);
  });
  // Holds the driver and not the runtime, because the mark belongs to the driver. Zero matches
  // print 0, so a script can expect that something was not logged.
  d.add_printable("logged-count", "logged-count REGEX", [&d](ScriptLine& line) {
    const std::string pattern = line.word("a regular expression");
    return Reading{"logged-count " + in_quotes(pattern),
                   std::to_string(count_matching(d.logged_since_mark(), pattern))};
  });
}

}  // namespace trackpaws
