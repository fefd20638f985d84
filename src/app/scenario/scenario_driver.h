#pragma once

// ScenarioDriver: scripts that drive the game and check what it shows.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/script_line.h"

namespace trackpaws {

class Runtime;

// A value a script prints (`NAME = VALUE`) or expects. `kind` says how an expected value written
// in the script is brought to the printed form before the two texts are compared.
struct Reading {
  enum class Kind {
    Word,  // numbers, True/False: the expected word as written
    Text,  // strings: the expected word (bare or quoted), printed quoted
    Json,  // field values: the rest of the line read as JSON, printed compactly
  };
  std::string name;
  std::string value;
  Kind kind = Kind::Word;
};

// Runs the game headless under a scenario script, one command per line (docs/scenario.md).
// Debug log lines print as they happen, after "log: ". Commands and printable values are kept in
// tables, so other modules add theirs with add_command and add_printable.
class ScenarioDriver {
 public:
  using Command = std::function<void(ScriptLine& arguments)>;
  using Printable = std::function<Reading(ScriptLine& arguments)>;

  static constexpr int kExpectationsFailed = 1;
  static constexpr int kBrokenScript = 2;

  ScenarioDriver(Runtime& runtime, std::ostream& out, double dt = 1.0 / 60.0);
  ScenarioDriver(const ScenarioDriver&) = delete;
  ScenarioDriver& operator=(const ScenarioDriver&) = delete;
  ~ScenarioDriver();

  // Runs the script to its end: 0 when every expectation held, 1 when some failed. A broken
  // line (malformed, unknown, or naming what isn't there) prints why and returns 2 at once.
  // Files the script names are found from the folder of `script_name`.
  int run(std::istream& script, const std::string& script_name);

  // `usage` shows in the error of a malformed line, e.g. "frames N" or "print text @/PATH".
  void add_command(std::string name, std::string usage, Command command);
  void add_printable(std::string name, std::string usage, Printable printable);

  Runtime& runtime() const { return runtime_; }
  std::ostream& out() const { return out_; }
  double dt() const { return dt_; }
  void set_dt(double dt) { dt_ = dt; }
  // The folder of the running script, which relative paths start from.
  const std::filesystem::path& script_folder() const { return script_folder_; }
  // Runs `count` frames of dt.
  void advance(int count);
  // The log lines written since the last `log-mark`; before one, every line of the run.
  const std::vector<std::string>& logged_since_mark() const;

 private:
  template <class Run>
  struct Entry {
    std::string usage;
    Run run;
  };

  void run_line(ScriptLine& line);
  const Entry<Printable>& printable(ScriptLine& line, std::string_view command);
  void print(ScriptLine& line);
  void expect(ScriptLine& line);
  void compare(ScriptLine& line);
  void fail_expectation(const std::string& what);

  Runtime& runtime_;
  std::ostream& out_;
  double dt_;
  std::filesystem::path script_folder_;
  std::string location_;  // "script.txt:12" of the running line
  int failed_expectations_ = 0;
  std::map<std::string, Entry<Command>, std::less<>> commands_;
  std::map<std::string, Entry<Printable>, std::less<>> printables_;
  // The log sink prints through this while the driver lives, and stays silent after; once a
  // script marks the log, it keeps the lines since the last mark.
  struct LogView {
    std::ostream* out;
    std::optional<std::vector<std::string>> since_mark;
  };
  std::shared_ptr<LogView> log_view_;
};

}  // namespace trackpaws
