#pragma once

// ScriptLine: one line of a script, read word by word.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trackpaws {

// A script line that cannot run: malformed, or naming something that isn't there.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line of a scenario script, read a word at a time. A word is bare text up to the next
// blank, or a double-quoted string in which \" \\ and \n stand for a quote, a backslash and a
// line break.
class ScriptLine {
 public:
  explicit ScriptLine(std::string_view text) : text_(text) {}

  bool at_end();
  // The next word; `what` names it in the error when the line has none.
  std::string word(std::string_view what);
  std::optional<std::string> optional_word();
  // Everything after the words read so far, without surrounding blanks.
  std::string rest();
  void expect_end();

 private:
  void skip_blanks();
  std::string quoted_word();

  std::string_view text_;
  std::size_t pos_ = 0;
};

// `text` in double quotes, escaped so that ScriptLine reads it back.
std::string in_quotes(std::string_view text);
// `text` bare when it reads back as one word, else quoted.
std::string script_word(std::string_view text);

// Numbers written in a script; `what` names the value in the error.
int parse_int(std::string_view word, std::string_view what);
std::uint64_t parse_unsigned(std::string_view word, std::string_view what);
double parse_number(std::string_view word, std::string_view what);

// The shortest frame a run may take, a thousand frames a second: shorter frames would turn a
// few seconds of play into millions of frames, and a race would never end.
inline constexpr double kMinFrameTime = 0.001;
// The longest, a second: a slide show already, and a bound on what one frame may catch up.
inline constexpr double kMaxFrameTime = 1.0;
// A frame time from kMinFrameTime to kMaxFrameTime; throws ScriptError otherwise.
double parse_frame_time(std::string_view word);

// The shortest text that reads back as the same number.
std::string number_text(double value);
std::string number_text(float value);

}  // namespace trackpaws
