// Printables that read what a platform component is doing: a sound source's playback and a path
// mover's movement.

#include <string>

#include "app/scenario/scenario_commands.h"
#include "app/scenario/scenario_driver.h"
#include "app/scenario/script_references.h"
#include "platform/core/runtime.h"
#include "platform/media/sound_source.h"
#include "platform/paths/path_mover.h"

namespace trackpaws {

namespace {
using Kind = Reading::Kind;

// The first T on the object a script names, as `text @/PATH` finds its label.
template <class T>
T& component_on(Runtime& rt, const std::string& reference, std::string_view type_name) {
  if (T* found = object_at(rt, reference).get_component<T>()) return *found;
  throw CommandFailed("no " + std::string(type_name) + " on " + script_word(reference));
}

// Adds `NAME @/PATH` reading the object's T through `read`.
template <class T, class Read>
void add_reading(ScenarioDriver& d, std::string name, std::string_view type_name, Read read) {
  Runtime& rt = d.runtime();
  d.add_printable(name, name + " @/PATH", [&rt, name, type_name, read](ScriptLine& line) {
    const std::string reference = line.word("an object such as @/Runner");
    Reading reading = read(component_on<T>(rt, reference, type_name));
    reading.name = name + " " + script_word(reference);
    return reading;
  });
}

Reading truth(bool value) {
  return {{}, log_text(value), Kind::Word};
}
}  // namespace

void add_component_printables(ScenarioDriver& d) {
  add_reading<SoundSource>(d, "playing", "SoundSource",
                           [](const SoundSource& s) { return truth(s.is_playing()); });
  add_reading<SoundSource>(d, "paused", "SoundSource",
                           [](const SoundSource& s) { return truth(s.is_paused()); });
  add_reading<SoundSource>(d, "started-clip", "SoundSource", [](const SoundSource& s) {
    const SoundClip* clip = s.last_started();
    return Reading{{}, in_quotes(clip ? clip->name() : ""), Kind::Text};
  });
  add_reading<PathMover>(d, "movement", "PathMover", [](const PathMover& m) {
    const Json state = {{"exists", m.has_movement()},
                        {"active", m.is_active()},
                        {"playing", m.is_playing()},
                        {"complete", m.is_complete()}};
    return Reading{{}, json_text(state), Kind::Json};
  });
  // The speed it advances at: the movement's, or the field's before it starts.
  add_reading<PathMover>(d, "speed", "PathMover", [](const PathMover& m) {
    return Reading{{}, number_text(m.movement() ? m.movement()->speed : m.speed), Kind::Word};
  });
}

}  // namespace trackpaws
