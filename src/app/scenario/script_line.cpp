/*
 * Splits a script line into words, turns words into numbers, and writes text and numbers back in a
 * form that reads again. A ScriptLine keeps one position that moves forward as words are taken, so
 * calls must follow the order of the words. Quoting and unquoting are a pair: an escape added to
 * one needs its match in the other. Input that doesn't fit throws ScriptError, with the caller's
 * wording of what was expected.
 */
#include "app/scenario/script_line.h"

#include <array>
#include <charconv>
#include <cmath>

namespace trackpaws {

namespace {
// The carriage return counts as a blank so that lines from a file with Windows line endings don't
// carry it into their last word.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

[[noreturn]] void bad_number(std::string_view word, std::string_view what) {
  throw ScriptError("expected " + std::string(what) + ", got " + in_quotes(word));
}

// The whole word has to be used up: "12px" stops at the p and is refused, as are an empty word and
// a number too large for T.
template <class T>
T parse_whole(std::string_view word, std::string_view what) {
  T value{};
  const char* end = word.data() + word.size();
  auto [ptr, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || ptr != end) bad_number(word, what);
  return value;
}

template <class T>
std::string shortest_text(T value) {
  std::array<char, 32> buffer{};
  auto [ptr, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), ptr) : std::string("nan");
}
}  // namespace

void ScriptLine::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_]))
    ++pos_;
}

bool ScriptLine::at_end() {
  skip_blanks();
  return pos_ == text_.size();
}

std::optional<std::string> ScriptLine::optional_word() {
  if (at_end()) return std::nullopt;
  // A quoted "" gives an empty word, which differs from the nullopt of a line that has ended.
  if (text_[pos_] == '"') return quoted_word();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_]))
    ++pos_;
  return std::string(text_.substr(start, pos_ - start));
}

std::string ScriptLine::word(std::string_view what) {
  std::optional<std::string> w = optional_word();
  if (!w) throw ScriptError("expected " + std::string(what) + " at the end of the line");
  return *w;
}

std::string ScriptLine::quoted_word() {
  std::string out;
  // Starts on the opening quote, which the first increment steps over.
  for (++pos_; pos_ < text_.size(); ++pos_) {
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      if (pos_ < text_.size() && !is_blank(text_[pos_])) {
        throw ScriptError("expected a blank after the closing quote of " + in_quotes(out));
      }
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash that ends the line has nothing to escape, so it falls through to the
    // missing-quote error.
    if (++pos_ == text_.size()) break;
    switch (text_[pos_]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        throw ScriptError("unknown escape \\" + std::string(1, text_[pos_]) +
                          " in a quoted string (only \\\" \\\\ and \\n)");
    }
  }
  throw ScriptError("a quoted string has no closing quote");
}

std::string ScriptLine::rest() {
  skip_blanks();
  std::string_view r = text_.substr(pos_);
  while (!r.empty() && is_blank(r.back()))
    r.remove_suffix(1);
  // Moving to the end makes at_end() true from here on.
  pos_ = text_.size();
  return std::string(r);
}

void ScriptLine::expect_end() {
  if (!at_end()) throw ScriptError("unexpected " + in_quotes(rest()) + " at the end of the line");
}

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out + '"';
}

std::string script_word(std::string_view text) {
  // A leading quote would be read back as the start of a quoted string; one further in, as in a"b,
  // is plain and stays bare.
  const bool bare = !text.empty() && text.front() != '"' &&
                    text.find_first_of(" \t\r\n") == std::string_view::npos;
  return bare ? std::string(text) : in_quotes(text);
}

int parse_int(std::string_view word, std::string_view what) {
  return parse_whole<int>(word, what);
}

std::uint64_t parse_unsigned(std::string_view word, std::string_view what) {
  return parse_whole<std::uint64_t>(word, what);
}

double parse_number(std::string_view word, std::string_view what) {
  double value = parse_whole<double>(word, what);
  // from_chars accepts "inf" and "nan" as doubles, so they are refused here.
  if (!std::isfinite(value)) bad_number(word, what);
  return value;
}

double parse_frame_time(std::string_view word) {
  const std::string what = "a frame time in seconds from " + number_text(kMinFrameTime) + " to " +
                           number_text(kMaxFrameTime);
  const double dt = parse_number(word, what);
  if (!(dt >= kMinFrameTime && dt <= kMaxFrameTime))
    throw ScriptError("expected " + what + ", got " + std::string(word));
  return dt;
}

std::string number_text(double value) {
  return shortest_text(value);
}

std::string number_text(float value) {
  return shortest_text(value);
}

}  // namespace trackpaws
