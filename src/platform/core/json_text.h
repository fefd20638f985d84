#pragma once

// JSON text as the game reads it from scene files, prefabs and scripts, held to bounds that no
// file can push past: a nesting depth, numbers a double can hold, and a size for whole files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trackpaws {

using Json = nlohmann::json;

// Lists and objects nest at most this deep. Deeper text is refused before it is parsed, so
// whatever walks a value recursively (copies, dumps, codecs) never runs out of stack.
inline constexpr int kMaxJsonDepth = 256;
// The largest file read as text; the biggest scene the game ships is about 100 KB.
inline constexpr std::uintmax_t kMaxTextFileBytes = 4 * 1024 * 1024;

// JSON text that does not read. Line and column count from 1; the column counts bytes.
class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(std::size_t line, std::size_t column, bool syntax, const std::string& problem)
      : std::runtime_error(problem), line_(line), column_(column), syntax_(syntax) {}
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  // False when the text is well formed but beyond a bound (too deep, a number out of range).
  bool syntax() const { return syntax_; }

 private:
  std::size_t line_;
  std::size_t column_;
  bool syntax_;
};

enum class JsonComments { kAllowed, kRefused };

// Parses `text`; throws JsonTextError saying where and what was wrong.
Json parse_json_text(std::string_view text, JsonComments comments);

// The string the top-level object of `text` holds under `key`, found by a check of the whole
// text that builds no document; none when the text is no object or holds no string there. Throws
// JsonTextError as parse_json_text does.
std::optional<std::string> top_level_string(std::string_view text, std::string_view key,
                                            JsonComments comments);

// A file that can't be read as text: missing, not a regular file, too big, unreadable.
class TextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole of a regular file of at most `max_bytes`; the message of a TextFileError says why
// not, after the file's name.
std::string read_text_file(const std::filesystem::path& file,
                           std::uintmax_t max_bytes = kMaxTextFileBytes);

// At most 60 bytes of `text`, with "..." when cut, for error messages.
std::string preview_text(std::string_view text);
std::string preview_json(const Json& value);

}  // namespace trackpaws
