/*
 * Runs a script line by line against a Runtime. Each line's first word picks a command from a
 * table, and `print`, `expect` and `compare` pick values from a second table, which the
 * constructor fills along with the first. An error in a line ends the run, while an expectation
 * that does not hold is counted and the script goes on; the status returned by run tells the two
 * apart. Log lines reach the output as they are written and, after `log-mark`, are also collected.
 */
#include "app/scenario/scenario_driver.h"

#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <set>

#include "app/scenario/scenario_commands.h"
#include "app/scenario/script_references.h"
#include "platform/base/json_text.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
// An error of a script line, worded in full with the command it belongs to.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs a handler and words what it throws, adding the usage only for ScriptError. A LineError
// passes through unchanged because it is already complete: `compare` looks up its second value
// inside its own run_entry, and would otherwise prefix the message twice. The LineError clause
// must stay ahead of std::exception, from which it derives.
template <class Run>
auto run_entry(const std::string& name, const std::string& usage, Run&& run) {
  try {
    return run();
  } catch (const LineError&) {
    throw;
  } catch (const ScriptError& e) {
    throw LineError(name + ": " + e.what() + " (usage: " + usage + ")");
  } catch (const std::exception& e) {
    throw LineError(name + ": " + e.what());
  }
}

// Longer lines are no script a person wrote; reading one whole could take all the memory.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;

// The next line without its end; false at the end of the input.
bool next_line(std::istream& in, std::string& line) {
  // A last line without a newline still counts, while a newline at the very end adds no extra
  // line. Any '\r' is kept and left to the caller.
  line.clear();
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') return true;
    // Tested before the byte is added, so a line of exactly 1048576 bytes is accepted and the next
    // byte is refused.
    if (line.size() == kMaxLineBytes) {
      throw LineError("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    }
    line += static_cast<char>(c);
  }
  return !line.empty();
}

template <class Map>
std::string names_of(const Map& entries) {
  std::string names;
  for (const auto& [name, entry] : entries)
    names += (names.empty() ? "" : ", ") + name;
  return names;
}
}  // namespace

// The tables hold handlers that capture this driver, so it has to stay at one address for as long
// as they are used.
ScenarioDriver::ScenarioDriver(Runtime& runtime, std::ostream& out, double dt)
    : runtime_(runtime),
      out_(out),
      dt_(dt),
      log_view_(std::make_shared<LogView>(LogView{&out, {}})) {
  // The runtime keeps this sink and may outlive the driver, so the sink holds only a weak pointer.
  // Once the driver is gone, lock() fails and the line is dropped instead of being written through
  // a dead stream pointer.
  runtime_.log().add_sink([view = std::weak_ptr<LogView>(log_view_)](std::string_view line) {
    if (auto v = view.lock()) {
      *v->out << "log: " << line << '\n';
      if (v->since_mark) v->since_mark->emplace_back(line);
    }
  });
  add_command("print", "print WHAT ...", [this](ScriptLine& line) { print(line); });
  add_command("expect", "expect WHAT ... VALUE", [this](ScriptLine& line) { expect(line); });
  add_command("compare", "compare WHAT ... OP WHAT ...",
              [this](ScriptLine& line) { compare(line); });
  add_command("log-mark", "log-mark", [this](ScriptLine& line) {
    line.expect_end();
    // Replaces any earlier list with an empty one, so a second mark starts collecting afresh.
    log_view_->since_mark.emplace();
  });
  add_game_commands(*this);
  add_input_commands(*this);
  add_ad_commands(*this);
  add_printables(*this);
  add_component_printables(*this);
}

ScenarioDriver::~ScenarioDriver() = default;

// Registering a name again replaces the earlier entry without a word, so of two commands with one
// name the later wins.
void ScenarioDriver::add_command(std::string name, std::string usage, Command command) {
  commands_[std::move(name)] = {std::move(usage), std::move(command)};
}

void ScenarioDriver::add_printable(std::string name, std::string usage, Printable printable) {
  printables_[std::move(name)] = {std::move(usage), std::move(printable)};
}

// Before the first mark this is the runtime's whole log. The result is a reference, and the next
// `log-mark` empties the list behind it, so copy what must last.
const std::vector<std::string>& ScenarioDriver::logged_since_mark() const {
  return log_view_->since_mark ? *log_view_->since_mark : runtime_.log().lines();
}

void ScenarioDriver::advance(int count) {
  for (int i = 0; i < count; ++i)
    runtime_.frame(dt_);
}

int ScenarioDriver::run(std::istream& script, const std::string& script_name) {
  // Only the folder and the failure count start anew for each run; the dt, the log mark and the
  // state of the game carry over from an earlier script.
  script_folder_ = std::filesystem::path(script_name).parent_path();
  failed_expectations_ = 0;
  std::string text;
  for (int number = 1;; ++number) {
    // Set before the line is read, so that an overlong line is also reported with its number.
    location_ = script_name + ":" + std::to_string(number);
    try {
      if (!next_line(script, text)) break;
      // '\r' counts as blank, so empty lines of a file with Windows line ends are skipped. A '#'
      // starts a comment only as the first visible character.
      const auto first = text.find_first_not_of(" \t\r");
      if (first == std::string::npos || text[first] == '#') continue;
      ScriptLine line(text);
      run_line(line);
    } catch (const std::exception& e) {
      // The first error ends the script, since later lines would run on a state it did not intend.
      // This status is returned even when expectations had failed before.
      out_ << location_ << ": " << e.what() << std::endl;
      return kBrokenScript;
    }
    // Flushed after every command, so the output up to the last finished one survives if a later
    // one crashes the game.
    out_.flush();
  }
  if (failed_expectations_ == 0) return 0;
  out_ << script_name << ": " << failed_expectations_
       << (failed_expectations_ == 1 ? " expectation" : " expectations") << " failed" << std::endl;
  return kExpectationsFailed;
}

void ScenarioDriver::run_line(ScriptLine& line) {
  const std::string name = line.word("a command");
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    throw LineError("unknown command " + in_quotes(name) + " (commands: " + names_of(commands_) +
                    ")");
  }
  run_entry(name, it->second.usage, [&] { it->second.run(line); });
}

const ScenarioDriver::Entry<ScenarioDriver::Printable>& ScenarioDriver::printable(
    ScriptLine& line, std::string_view command) {
  // The calling command's name is passed in so that errors begin with `print`, `expect` or
  // `compare`. The result refers into the table and leaves the line just after the value's name,
  // ready for the value to read its own words.
  const std::string name = run_entry(std::string(command), std::string(command) + " WHAT ...",
                                     [&] { return line.word("what to " + std::string(command)); });
  auto it = printables_.find(name);
  if (it == printables_.end()) {
    throw LineError(std::string(command) + ": unknown value " + in_quotes(name) +
                    " (values: " + names_of(printables_) + ")");
  }
  return it->second;
}

void ScenarioDriver::print(ScriptLine& line) {
  const Entry<Printable>& entry = printable(line, "print");
  // The end of the line is checked before anything is written, so a line with extra words prints
  // no value.
  const Reading reading = run_entry("print", "print " + entry.usage, [&] {
    Reading r = entry.run(line);
    line.expect_end();
    return r;
  });
  out_ << reading.name << " = " << reading.value << '\n';
}

namespace {
// Brings the script's value into the form a Reading prints, so that plain text equality is enough:
// JSON such as { "loaded": true } becomes {"loaded":true}, Text gains quotes and a Word stays as
// it is.
std::string expected_text(Reading::Kind kind, ScriptLine& line) {
  if (kind == Reading::Kind::Json) {
    const std::string text = line.rest();
    if (text.empty()) throw ScriptError("expected a JSON value at the end of the line");
    return json_text(parse_json(text, "the expected value"));
  }
  const std::string word = line.word("the expected value");
  line.expect_end();
  return kind == Reading::Kind::Text ? in_quotes(word) : word;
}

// "~TOL" before the expected value of a number (or of JSON holding numbers) lets the numbers
// differ by up to TOL; nothing when the expected value follows at once.
std::optional<double> tolerance(Reading::Kind kind, ScriptLine& line) {
  if (kind == Reading::Kind::Text) return std::nullopt;
  // Looks ahead on a copy and moves the real line only once a tolerance has been read, so without
  // one the word is still there for expected_text. Text readings return earlier, which lets an
  // expected text begin with "~".
  ScriptLine ahead = line;
  const std::optional<std::string> word = ahead.optional_word();
  if (!word || !word->starts_with('~')) return std::nullopt;
  const double within = parse_number(word->substr(1), "a tolerance such as ~0.01");
  if (!(within >= 0.0)) throw ScriptError("expected a tolerance from 0 up, got " + *word);
  line = ahead;
  return within;
}

// Equal but for numbers, which may differ by `within`; lists and objects item by item.
bool near(const Json& actual, const Json& expected, double within) {
  // Numbers come before the type check because 1 and 1.0 are different JSON types. With a
  // tolerance of 0.1, 0.25 matches 0.2 but 0.35 does not.
  if (actual.is_number() && expected.is_number()) {
    return std::abs(actual.get<double>() - expected.get<double>()) <= within;
  }
  if (actual.type() != expected.type() || actual.size() != expected.size()) return false;
  if (actual.is_array()) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (!near(actual[i], expected[i], within)) return false;
    }
    return true;
  }
  if (actual.is_object()) {
    // The sizes are already equal, so finding each expected key is enough to rule out extra ones:
    // {"a":1,"b":2} against {"a":1,"c":2} fails at "c".
    for (const auto& [key, value] : expected.items()) {
      if (!actual.contains(key) || !near(actual[key], value, within)) return false;
    }
    return true;
  }
  return actual == expected;
}

// `text` as JSON within the readers' bounds, or nothing.
std::optional<Json> as_json(std::string_view text) {
  try {
    return parse_json_text(text, JsonComments::kRefused);
  } catch (const JsonTextError&) {
    return std::nullopt;
  }
}

bool holds(const std::string& actual, const std::string& expected, std::optional<double> within) {
  // Without a tolerance the texts must match exactly, so 1 and 1.0 differ; "~0" compares them as
  // numbers and they hold. If either side is not JSON, the texts are compared even with a
  // tolerance.
  if (!within) return actual == expected;
  const std::optional<Json> a = as_json(actual);
  const std::optional<Json> e = as_json(expected);
  return a && e ? near(*a, *e, *within) : actual == expected;
}
}  // namespace

void ScenarioDriver::expect(ScriptLine& line) {
  const Entry<Printable>& entry = printable(line, "expect");
  Reading actual;
  std::string expected;
  std::optional<double> within;
  // The value is read first because its kind decides how the rest of the line is parsed, and the
  // tolerance comes before the expected value it belongs to. Errors in these steps end the script;
  // only the comparison below can become a failed expectation.
  run_entry("expect", "expect " + entry.usage + " VALUE", [&] {
    actual = entry.run(line);
    within = tolerance(actual.kind, line);
    expected = expected_text(actual.kind, line);
    if (within && !as_json(expected)) {
      throw ScriptError("expected a number after the tolerance, got " + preview_text(expected));
    }
  });
  if (holds(actual.value, expected, within)) return;
  fail_expectation(actual.name + " to be " + expected +
                   (within ? " (within " + number_text(*within) + ")" : "") + ", got " +
                   actual.value);
}

// Counts and reports without throwing, so one run can show several failures; run turns the count
// into its exit status.
void ScenarioDriver::fail_expectation(const std::string& what) {
  ++failed_expectations_;
  out_ << location_ << ": expected " << what << '\n';
}

namespace {
// Whether `left OP right` holds: equality of the printed texts (numbers and JSON compared as
// values), order of numbers.
bool compares(const std::string& left, const std::string& op, const std::string& right) {
  static const std::set<std::string, std::less<>> operators = {"==", "!=", "<", "<=", ">", ">="};
  if (!operators.contains(op)) {
    throw ScriptError("expected an operator (==, !=, <, <=, >, >=), got " + in_quotes(op));
  }
  const std::optional<Json> a = as_json(left);
  const std::optional<Json> b = as_json(right);
  // As JSON values 1 equals 1.0, unlike in `expect` without a tolerance. When either side does not
  // parse, both are compared as text.
  const bool same = a && b ? *a == *b : left == right;
  if (op == "==") return same;
  if (op == "!=") return !same;
  if (!(a && b && a->is_number() && b->is_number())) {
    throw ScriptError("expected two numbers to order with " + op + ", got " + left + " and " +
                      right);
  }
  const double x = a->get<double>(), y = b->get<double>();
  if (op == "<") return x < y;
  if (op == "<=") return x <= y;
  if (op == ">") return x > y;
  return op == ">=" && x >= y;
}
}  // namespace

// Two values a script could print, compared with each other.
void ScenarioDriver::compare(ScriptLine& line) {
  const Entry<Printable>& first = printable(line, "compare");
  Reading left, right;
  std::string op;
  bool held = false;
  run_entry("compare", "compare " + first.usage + " OP WHAT ...", [&] {
    // The order follows the line: the first value takes its own words, then comes the operator,
    // then the second value's name and words, as in `compare ad-unit-count banner < ad-unit-count
    // rewarded`.
    left = first.run(line);
    op = line.word("an operator (==, !=, <, <=, >, >=)");
    const Entry<Printable>& second = printable(line, "compare");
    right = second.run(line);
    line.expect_end();
    held = compares(left.value, op, right.value);
  });
  if (held) return;
  fail_expectation(left.name + " (" + left.value + ") " + op + " " + right.name + " (" +
                   right.value + ")");
}

}  // namespace trackpaws
