#include "platform/core/json_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace trackpaws {

namespace {
namespace fs = std::filesystem;

std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t index) {
  const std::string_view before = text.substr(0, std::min(index, text.size()));
  const auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const auto last_newline = before.rfind('\n');
  const std::size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  return {line, index - line_start + 1};
}

// nlohmann's text after its own "[json.exception...] parse error at line L, column C: ".
std::string_view parse_problem(std::string_view what) {
  const auto column = what.find("column ");
  const auto colon = column == std::string_view::npos ? column : what.find(": ", column);
  return colon == std::string_view::npos ? what : what.substr(colon + 2);
}

// The index of the quote closing the string that opens at `at`, or the last index.
std::size_t end_of_string(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return text.size() - 1;
}

// The last index of a comment opening at `at`; `at` itself when no comment opens there.
std::size_t end_of_comment(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  std::size_t end = std::string_view::npos;
  if (rest.starts_with("//")) {
    end = rest.find('\n');
  } else if (rest.starts_with("/*")) {
    end = rest.find("*/", 2);
    if (end != std::string_view::npos) ++end;
  } else {
    return at;
  }
  return end == std::string_view::npos ? text.size() - 1 : at + end;
}

bool in_number(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

struct BrokenBound {
  std::size_t at;
  std::string problem;
};

// What the parser would only meet by recursing too deep or failing mid-way without a
// position: nesting beyond the bound, and numbers a double can't hold.
std::optional<BrokenBound> first_broken_bound(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = end_of_string(text, i);
    } else if (c == '/') {
      i = end_of_comment(text, i);
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        return BrokenBound{
            i, "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < text.size() && in_number(text[end]))
        ++end;
      const std::string number(text.substr(i, end - i));
      if (!std::isfinite(std::strtod(number.c_str(), nullptr))) {
        return BrokenBound{i, "the number " + preview_text(number) + " is out of range"};
      }
      i = end - 1;
    }
  }
  return std::nullopt;
}
}  // namespace

Json parse_json_text(std::string_view text, JsonComments comments) {
  if (const std::optional<BrokenBound> broken = first_broken_bound(text)) {
    const auto [line, column] = line_and_column(text, broken->at);
    throw JsonTextError(line, column, false, broken->problem);
  }
  try {
    return Json::parse(text, nullptr, true, comments == JsonComments::kAllowed);
  } catch (const Json::parse_error& e) {
    // The parser counts the byte it stopped at from 1.
    const auto [line, column] = line_and_column(text, e.byte == 0 ? 0 : e.byte - 1);
    throw JsonTextError(line, column, true,
                        "not valid JSON: " + std::string(parse_problem(e.what())));
  }
}

std::string read_text_file(const fs::path& file, std::uintmax_t max_bytes) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) throw TextFileError("no such file");
  if (fs::is_directory(status)) throw TextFileError("is a folder, not a file");
  if (!fs::is_regular_file(status)) {
    throw TextFileError("is not a regular file (a device, a pipe or a socket)");
  }
  const std::string too_big = "is larger than " + std::to_string(max_bytes) +
                              " bytes, the most a file the game reads may hold";
  if (fs::file_size(file, error) > max_bytes && !error) throw TextFileError(too_big);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TextFileError(std::string("can't be opened: ") + std::strerror(errno));
  // Read in pieces, as the file may grow after its size was taken.
  std::string text;
  char piece[64 * 1024];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_bytes) throw TextFileError(too_big);
  }
  if (in.bad()) throw TextFileError("can't be read");
  return text;
}

std::string preview_text(std::string_view text) {
  return text.size() > 60 ? std::string(text.substr(0, 57)) + "..." : std::string(text);
}

std::string preview_json(const Json& value) {
  return preview_text(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace trackpaws
