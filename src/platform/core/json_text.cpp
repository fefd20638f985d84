#include "platform/core/json_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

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

// One quick pass for text that reads; at anything else it gives up without saying why, and the
// careful path of parse_json_text says what is wrong and where. Within the bounds it accepts
// exactly what nlohmann's parser accepts and makes the same document (numbers rounded as strtod
// rounds them); the rare rest it leaves to the careful path too (a byte-order mark, a number too
// small for a double).
class QuickReader {
 public:
  QuickReader(std::string_view text, JsonComments comments, std::string_view wanted_key = {})
      : at_(text.data()),
        end_(text.data() + text.size()),
        comments_(comments == JsonComments::kAllowed),
        wanted_key_(wanted_key) {}

  // Reads the whole text into `doc`, or only checks it when `doc` is null.
  bool read(Json* doc) { return skip_space() && value(doc, 0) && skip_space() && at_ == end_; }
  // After a check: the string the top-level object holds under the wanted key.
  std::optional<std::string> found() const {
    return found_it_ ? std::optional<std::string>(found_) : std::nullopt;
  }

 private:
  bool value(Json* out, int depth);
  bool object(Json* out, int depth);
  bool array(Json* out, int depth);
  bool string(std::string* out);
  bool escape(std::string* out);
  bool unicode(std::string* out);
  int hex4();
  bool utf8();
  bool number(Json* out);
  bool digits();
  bool literal(std::string_view word);
  bool skip_space();
  bool at(char c) const { return at_ < end_ && *at_ == c; }
  // Steps over `c` when it comes next.
  bool take(char c) {
    if (!at(c)) return false;
    ++at_;
    return true;
  }

  const char* at_;
  const char* end_;
  bool comments_;
  std::string_view wanted_key_;
  std::string found_;
  bool found_it_ = false;
  std::vector<Json> items_;  // of the lists being read, innermost last
};

bool QuickReader::value(Json* out, int depth) {
  if (at_ == end_) return false;
  switch (*at_) {
    case '{':
      return depth < kMaxJsonDepth && object(out, depth + 1);
    case '[':
      return depth < kMaxJsonDepth && array(out, depth + 1);
    case '"': {
      if (!out) return string(nullptr);
      std::string text;
      if (!string(&text)) return false;
      *out = std::move(text);
      return true;
    }
    case 't':
      if (out) *out = true;
      return literal("true");
    case 'f':
      if (out) *out = false;
      return literal("false");
    case 'n':
      if (out) *out = nullptr;
      return literal("null");
    default:
      return number(out);
  }
}

bool QuickReader::object(Json* out, int depth) {
  ++at_;
  if (out) *out = Json::object();
  if (!skip_space()) return false;
  if (take('}')) return true;
  const bool top_level_check = !out && depth == 1 && !wanted_key_.empty();
  std::string key;
  do {
    key.clear();
    if (!skip_space() || !at('"') || !string(out || top_level_check ? &key : nullptr)) return false;
    if (!skip_space() || !take(':') || !skip_space()) return false;
    if (out) {
      Json item;
      if (!value(&item, depth)) return false;
      // A key written twice keeps its last value, as nlohmann's parser does; keys that come in
      // order go in at the end without a search.
      auto& members = out->get_ref<Json::object_t&>();
      members.insert_or_assign(members.end(), std::move(key), std::move(item));
    } else if (top_level_check && key == wanted_key_) {
      found_.clear();
      found_it_ = at('"');
      if (!(found_it_ ? string(&found_) : value(nullptr, depth))) return false;
    } else if (!value(nullptr, depth)) {
      return false;
    }
    if (!skip_space()) return false;
  } while (take(','));
  return take('}');
}

bool QuickReader::array(Json* out, int depth) {
  ++at_;
  if (out) *out = Json::array();
  if (!skip_space()) return false;
  if (take(']')) return true;
  // The items wait on a stack shared by all lists, so each list is allocated once at its size.
  const std::size_t first = items_.size();
  do {
    Json item;
    if (!skip_space() || !value(out ? &item : nullptr, depth)) return false;
    if (out) items_.push_back(std::move(item));
    if (!skip_space()) return false;
  } while (take(','));
  if (!take(']')) return false;
  if (!out) return true;
  const auto from = items_.begin() + static_cast<std::ptrdiff_t>(first);
  out->get_ref<Json::array_t&>().assign(std::make_move_iterator(from),
                                        std::make_move_iterator(items_.end()));
  items_.erase(from, items_.end());
  return true;
}

bool QuickReader::string(std::string* out) {
  ++at_;
  for (;;) {
    const char* run = at_;
    while (at_ < end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20 &&
           static_cast<unsigned char>(*at_) < 0x80)
      ++at_;
    if (out) out->append(run, at_);
    if (at_ == end_) return false;
    if (take('"')) return true;
    if (*at_ == '\\') {
      if (!escape(out)) return false;
    } else if (static_cast<unsigned char>(*at_) >= 0x80) {
      const char* start = at_;
      if (!utf8()) return false;
      if (out) out->append(start, at_);
    } else {
      return false;  // a control character, which JSON writes escaped
    }
  }
}

bool QuickReader::escape(std::string* out) {
  if (end_ - at_ < 2) return false;
  const char kind = at_[1];
  at_ += 2;
  constexpr std::string_view kEscaped = "\"\\/bfnrt";
  constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  if (kind == 'u') return unicode(out);
  const auto which = kEscaped.find(kind);
  if (which == std::string_view::npos) return false;
  if (out) out->push_back(kMeant[which]);
  return true;
}

// After "\u": a code point, or the two halves of a surrogate pair.
bool QuickReader::unicode(std::string* out) {
  int code = hex4();
  if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
    at_ += 2;
    const int low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) return false;
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  if (!out) return true;
  const auto byte = [out](int bits) { out->push_back(static_cast<char>(bits)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
  return true;
}

// Four hex digits as a number; -1 when they are not.
int QuickReader::hex4() {
  if (end_ - at_ < 4) return -1;
  int code = 0;
  for (int i = 0; i < 4; ++i, ++at_) {
    const char c = *at_;
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// One character of well-formed UTF-8 of two to four bytes (no overlong forms, no surrogates).
bool QuickReader::utf8() {
  const auto lead = static_cast<unsigned char>(*at_);
  int more = 2;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead == 0xE0) {
    low = 0xA0;
  } else if (lead == 0xED) {
    high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else if (lead < 0xE1 || lead > 0xEF) {
    return false;
  }
  if (end_ - at_ <= more) return false;
  for (int i = 1; i <= more; ++i) {
    const auto c = static_cast<unsigned char>(at_[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
  }
  at_ += more + 1;
  return true;
}

// Whether a number's text reads as a finite double (a number too small for one reads as 0).
bool finite_number(const char* from, const char* to) {
  return std::isfinite(std::strtod(std::string(from, to).c_str(), nullptr));
}

bool QuickReader::digits() {
  const char* from = at_;
  while (at_ < end_ && *at_ >= '0' && *at_ <= '9')
    ++at_;
  return at_ > from;
}

// Whole numbers as nlohmann keeps them (unsigned when not negative, signed when negative, a
// double when too big for either); the rest as doubles.
bool QuickReader::number(Json* out) {
  const char* start = at_;
  take('-');
  if (!take('0') && !digits()) return false;
  bool whole = true;
  if (take('.')) {
    if (!digits()) return false;
    whole = false;
  }
  const bool exponent = take('e') || take('E');
  if (exponent) {
    if (!take('+')) take('-');
    if (!digits()) return false;
    whole = false;
  }
  // Only checking: a number without an exponent and shorter than 300 digits is always finite.
  if (!out) return (!exponent && at_ - start < 300) || finite_number(start, at_);
  if (whole && *start == '-') {
    std::int64_t n = 0;
    if (std::from_chars(start, at_, n).ec == std::errc()) {
      *out = n;
      return true;
    }
  } else if (whole) {
    std::uint64_t n = 0;
    if (std::from_chars(start, at_, n).ec == std::errc()) {
      *out = n;
      return true;
    }
  }
  double x = 0.0;
  const auto [end, error] = std::from_chars(start, at_, x);
  if (error != std::errc() || end != at_ || !std::isfinite(x)) return false;
  *out = x;
  return true;
}

bool QuickReader::literal(std::string_view word) {
  if (std::string_view(at_, static_cast<std::size_t>(end_ - at_)).substr(0, word.size()) != word) {
    return false;
  }
  at_ += word.size();
  return true;
}

// Whitespace, and comments where they are allowed.
// Past a run of spaces, eight at a time while eight come: indentation is nearly half of a
// pretty-printed file.
const char* past_spaces(const char* at, const char* end) {
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
  for (std::uint64_t eight = 0; end - at >= 8; at += 8) {
    std::memcpy(&eight, at, sizeof eight);
    if (eight != kEightSpaces) break;
  }
  while (at < end && *at == ' ')
    ++at;
  return at;
}

bool QuickReader::skip_space() {
  for (;;) {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      at_ = past_spaces(at_ + 1, end_);
    if (!at('/')) return true;
    if (!comments_ || end_ - at_ < 2) return false;
    const std::string_view rest(at_ + 2, static_cast<std::size_t>(end_ - at_ - 2));
    if (at_[1] == '/') {
      const auto stop = rest.find_first_of("\n\r");
      at_ = stop == std::string_view::npos ? end_ : at_ + 2 + stop;
    } else if (at_[1] == '*') {
      const auto stop = rest.find("*/");
      if (stop == std::string_view::npos) return false;
      at_ += 2 + stop + 2;
    } else {
      return false;
    }
  }
}
}  // namespace

Json parse_json_text(std::string_view text, JsonComments comments) {
  if (Json doc; QuickReader(text, comments).read(&doc)) return doc;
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

std::optional<std::string> top_level_string(std::string_view text, std::string_view key,
                                            JsonComments comments) {
  if (QuickReader check(text, comments, key); check.read(nullptr)) return check.found();
  const Json doc = parse_json_text(text, comments);
  const auto value = doc.is_object() ? doc.find(key) : doc.end();
  if (value == doc.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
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
  const std::uintmax_t size = fs::file_size(file, error);
  if (size > max_bytes && !error) throw TextFileError(too_big);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TextFileError(std::string("can't be opened: ") + std::strerror(errno));
  // Read in pieces, as the file may grow after its size was taken.
  std::string text;
  if (!error) text.reserve(static_cast<std::size_t>(size));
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
