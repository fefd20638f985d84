#include "platform/base/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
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

// Whether key `a` sorts before `b`, as std::string compares them; keys are short and mostly
// differ in their first bytes, where a call to memcmp would cost more than the comparing.
bool key_before(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

// Sorts members in key order, as nlohmann's map keeps them; false when a key is written twice.
bool sort_members(std::vector<JsonNode>::iterator from, std::vector<JsonNode>::iterator to) {
  const auto by_key = [](const JsonNode& a, const JsonNode& b) {
    return key_before(a.key(), b.key());
  };
  // Objects are small: sorting them in place allocates nothing.
  if (to - from <= 16) {
    for (auto it = from; it != to; ++it) {
      const JsonNode moving = *it;
      auto hole = it;
      for (; hole != from && by_key(moving, *(hole - 1)); --hole)
        *hole = *(hole - 1);
      *hole = moving;
    }
  } else {
    std::sort(from, to, by_key);
  }
  return std::adjacent_find(from, to, [](const JsonNode& a, const JsonNode& b) {
           return a.key() == b.key();
         }) == to;
}

// The first key written a second time in one object of `text`, which reads as JSON: where it
// is written again, and what is wrong.
std::optional<BrokenBound> first_repeated_key(std::string_view text) {
  struct Open {
    bool object;
    bool expects_key;
    std::set<std::string, std::less<>> keys;
  };
  std::vector<Open> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = end_of_string(text, i);
      if (!open.empty() && open.back().expects_key) {
        open.back().expects_key = false;
        // Escapes spell the same key in many ways: the parser reads the key as the tree holds it.
        const auto key = Json::parse(text.substr(i, end - i + 1)).get<std::string>();
        if (!open.back().keys.insert(key).second) {
          return BrokenBound{
              i, "the key \"" + preview_text(key) + "\" is written twice in one object"};
        }
      }
      i = end;
    } else if (c == '/') {
      i = end_of_comment(text, i);
    } else if (c == '{' || c == '[') {
      open.push_back(Open{c == '{', c == '{', {}});
    } else if ((c == '}' || c == ']') && !open.empty()) {
      open.pop_back();
    } else if (c == ',' && !open.empty() && open.back().object) {
      open.back().expects_key = true;
    }
  }
  return std::nullopt;
}

// Nodes kept in blocks that never move, so a list points at its items as soon as they are read.
// A block is raw memory until nodes are copied in, so the pages it does not fill stay untouched.
class NodeBlocks {
 public:
  const JsonNode* keep(std::span<const JsonNode> nodes) {
    if (nodes.empty()) return nullptr;
    if (nodes.size() > left_) {
      // Blocks of this size come from the heap's free lists rather than fresh mappings.
      constexpr std::size_t kBlockNodes = 1024;
      left_ = std::max(nodes.size(), kBlockNodes);
      auto& block = blocks_.emplace_back(
          std::make_unique_for_overwrite<std::byte[]>(left_ * sizeof(JsonNode)));
      free_ = reinterpret_cast<JsonNode*>(block.get());
    }
    JsonNode* const kept = free_;
    free_ = std::uninitialized_copy(nodes.begin(), nodes.end(), free_);
    left_ -= nodes.size();
    return kept;
  }
  std::vector<std::unique_ptr<std::byte[]>> take() { return std::move(blocks_); }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  JsonNode* free_ = nullptr;
  std::size_t left_ = 0;
};

// The bytes a string holds as they are: ASCII but for control characters, quotes and backslashes.
constexpr auto kPlainInString = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c)
    plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// One quick pass for text that reads; at anything else it gives up without saying why, and the
// careful path of parse_json_text says what is wrong and where. Within the bounds it accepts
// exactly what nlohmann's parser accepts and makes the same document (numbers rounded as strtod
// rounds them); the rare rest it leaves to the careful path too (a byte-order mark, a number too
// small for a double).
// It reads a std::string, whose text ends in a NUL byte: every loop over the text stops at that
// byte as it stops at anything unexpected, so none of them tests for the end as well.
class QuickReader {
 public:
  QuickReader(const std::string& text, JsonComments comments, std::string_view wanted_key = {})
      : at_(text.data()),
        end_(text.data() + text.size()),
        comments_(comments == JsonComments::kAllowed),
        wanted_key_(wanted_key) {}

  // Reads the whole text into `root` and the nodes below it, or only checks it when `root` is
  // null.
  bool read(JsonNode* root) {
    const std::size_t slot = root ? pend() : kNoNode;
    if (!(skip_space() && value(slot, 0) && skip_space() && at_ == end_)) return false;
    if (root) *root = pending_[slot];
    return true;
  }
  // After a check: the string the top-level object holds under the wanted key.
  std::optional<std::string> found() const {
    return found_it_ ? std::optional<std::string>(found_) : std::nullopt;
  }
  NodeBlocks& blocks() { return blocks_; }
  std::deque<std::string>& spelled() { return spelled_; }

 private:
  // Values are read into slots of `pending_`, named by their place as reading a list may move
  // them, or only checked when the slot is kNoNode. Written in place, a value is not read back
  // while its stores are on their way, as one built aside and then copied in would be.
  static constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);
  // Most values are strings and numbers, read in line where a list or an object holds them;
  // only lists and objects are calls of their own, so nothing below a scalar moves its slot.
  [[gnu::always_inline]] bool value(std::size_t slot, int depth) {
    JsonNode* const out = slot == kNoNode ? nullptr : &pending_[slot];
    switch (*at_) {
      case '{':
        return depth < kMaxJsonDepth && object(slot, depth + 1);
      case '[':
        return depth < kMaxJsonDepth && array(slot, depth + 1);
      case '"':
        return string_value(out);
      case 't':
      case 'f':
        if (out) {
          out->kind = JsonKind::kBool;
          out->flag = *at_ == 't';
        }
        return literal(*at_ == 't' ? "true" : "false");
      case 'n':
        return literal("null");  // a fresh slot is null
      default:
        return number(out);
    }
  }
  [[gnu::noinline]] bool object(std::size_t slot, int depth);
  [[gnu::noinline]] bool array(std::size_t slot, int depth);
  // False when the object closed holds a key twice.
  bool close(std::size_t slot, std::size_t first);
  bool string_value(JsonNode* out) {
    if (!out) return string(nullptr);
    std::string_view text;
    if (!string(&text)) return false;
    out->kind = JsonKind::kString;
    out->chars = text.data();
    out->size = text.size();
    return true;
  }
  // Strings without escapes or UTF-8, nearly all of them, are read here.
  bool string(std::string_view* out) {
    const char* start = ++at_;
    while (kPlainInString[static_cast<unsigned char>(*at_)])
      ++at_;
    if (*at_ != '"') return rest_of_string(start, out);
    if (out) *out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    ++at_;
    return true;
  }
  bool rest_of_string(const char* start, std::string_view* out);
  bool escape(std::string* out);
  bool unicode(std::string* out);
  int hex4();
  bool utf8();
  bool number(JsonNode* out);
  bool digits(std::uint64_t& value);
  bool literal(std::string_view word);
  // Most tokens follow another at once: that case is decided here, without a call.
  bool skip_space() {
    if (static_cast<unsigned char>(*at_) > ' ' && *at_ != '/') return true;
    return skip_spaces();
  }
  bool skip_spaces();
  [[gnu::noinline]] bool skip_comment();
  bool at(char c) const { return *at_ == c; }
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
  NodeBlocks blocks_;
  // The items of the lists and objects being read, innermost last: the first `pending_count_`.
  // It only grows, so adding an item is a store and no call.
  std::vector<JsonNode> pending_;
  std::size_t pending_count_ = 0;
  // A fresh slot for the next item.
  std::size_t pend() {
    if (pending_count_ == pending_.size()) pending_.resize(2 * pending_.size() + 64);
    pending_[pending_count_] = JsonNode();
    return pending_count_++;
  }
  std::deque<std::string> spelled_;
};

bool QuickReader::object(std::size_t slot, int depth) {
  ++at_;
  const bool building = slot != kNoNode;
  if (building) pending_[slot].kind = JsonKind::kObject;
  const std::size_t first = pending_count_;
  if (!skip_space()) return false;
  if (take('}')) {
    if (building) close(slot, first);
    return true;
  }
  bool met_wanted_key = false;
  const bool top_level_check = !building && depth == 1 && !wanted_key_.empty();
  do {
    std::string_view key;
    if (!skip_space() || !at('"') || !string(building || top_level_check ? &key : nullptr)) {
      return false;
    }
    if (!skip_space() || !take(':') || !skip_space()) return false;
    if (building) {
      const std::size_t item = pend();
      pending_[item].set_key(key);
      if (!value(item, depth)) return false;
    } else if (top_level_check && key == wanted_key_) {
      if (met_wanted_key) return false;  // written twice: the careful path says where
      met_wanted_key = true;
      found_it_ = at('"');
      std::string_view text;
      if (!(found_it_ ? string(&text) : value(kNoNode, depth))) return false;
      found_ = text;
    } else if (!value(kNoNode, depth)) {
      return false;
    }
    if (!skip_space()) return false;
  } while (take(','));
  if (!take('}')) return false;
  return !building || close(slot, first);
}

bool QuickReader::array(std::size_t slot, int depth) {
  ++at_;
  const bool building = slot != kNoNode;
  if (building) pending_[slot].kind = JsonKind::kList;
  const std::size_t first = pending_count_;
  if (!skip_space()) return false;
  if (take(']')) {
    if (building) close(slot, first);
    return true;
  }
  do {
    if (!skip_space() || !value(building ? pend() : kNoNode, depth)) return false;
    if (!skip_space()) return false;
  } while (take(','));
  if (!take(']')) return false;
  return !building || close(slot, first);
}

// The items read since `first` become `out`'s, side by side in the blocks.
bool QuickReader::close(std::size_t slot, std::size_t first) {
  JsonNode& out = pending_[slot];
  const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto to = pending_.begin() + static_cast<std::ptrdiff_t>(pending_count_);
  if (out.is_object() && !sort_members(from, to)) return false;
  out.size = static_cast<std::size_t>(to - from);
  out.items = blocks_.keep({pending_.data() + first, out.size});
  pending_count_ = first;
  return true;
}

// A string's text is the file's own unless it holds escapes; those are spelled out once. The
// string opened at `start`, and its plain bytes up to `at_` are read.
bool QuickReader::rest_of_string(const char* start, std::string_view* out) {
  std::string* spelled = nullptr;
  for (;;) {
    const char* run = at_;
    while (kPlainInString[static_cast<unsigned char>(*at_)])
      ++at_;
    if (spelled) spelled->append(run, at_);
    if (at_ == end_) return false;
    if (*at_ == '"') {
      if (out) *out = spelled ? std::string_view(*spelled) : std::string_view(start, at_ - start);
      ++at_;
      return true;
    }
    if (*at_ == '\\') {
      if (out && !spelled) spelled = &spelled_.emplace_back(start, at_);
      if (!escape(spelled)) return false;
    } else if (static_cast<unsigned char>(*at_) >= 0x80) {
      const char* character = at_;
      if (!utf8()) return false;
      if (spelled) spelled->append(character, at_);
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

// One division by an exact power of ten: for at most 15 digits, which make an exact double, it
// rounds as strtod does.
double scaled_down(std::uint64_t digits, std::ptrdiff_t decimals) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

// Past a run of digits, adding them to `value` (which wraps past 19 digits; only shorter runs
// are used).
bool QuickReader::digits(std::uint64_t& value) {
  const char* from = at_;
  while (*at_ >= '0' && *at_ <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
    ++at_;
  }
  return at_ > from;
}

// Whole numbers as nlohmann keeps them (unsigned when not negative, signed when negative, a
// double when too big for either); the rest as doubles. Numbers of at most 15 digits without an
// exponent, nearly all of them, are made from their digits as they are read.
bool QuickReader::number(JsonNode* out) {
  const char* start = at_;
  const bool negative = take('-');
  const char* first_digit = at_;
  std::uint64_t digits_read = 0;
  if (!take('0') && !digits(digits_read)) return false;
  std::ptrdiff_t decimals = 0;
  bool whole = true;
  if (take('.')) {
    const char* point = at_;
    if (!digits(digits_read)) return false;
    decimals = at_ - point;
    whole = false;
  }
  const std::ptrdiff_t count = at_ - first_digit - (whole ? 0 : 1);
  const bool exponent = take('e') || take('E');
  if (exponent) {
    if (!take('+')) take('-');
    std::uint64_t power = 0;
    if (!digits(power)) return false;
    whole = false;
  }
  // Only checking: a number without an exponent and shorter than 300 digits is always finite.
  if (!out) return (!exponent && at_ - start < 300) || finite_number(start, at_);
  if (!exponent && count <= 15) {
    if (whole && negative) {
      out->kind = JsonKind::kInteger;
      out->whole = -static_cast<std::int64_t>(digits_read);
    } else if (whole) {
      out->kind = JsonKind::kUnsigned;
      out->natural = digits_read;
    } else {
      const double magnitude = scaled_down(digits_read, decimals);
      out->kind = JsonKind::kFloat;
      out->real = negative ? -magnitude : magnitude;
    }
    return true;
  }
  if (whole && negative) {
    out->kind = JsonKind::kInteger;
    if (std::from_chars(start, at_, out->whole).ec == std::errc()) return true;
  } else if (whole) {
    out->kind = JsonKind::kUnsigned;
    if (std::from_chars(start, at_, out->natural).ec == std::errc()) return true;
  }
  out->kind = JsonKind::kFloat;
  const auto [end, error] = std::from_chars(start, at_, out->real);
  return error == std::errc() && end == at_ && std::isfinite(out->real);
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
  while (*at == ' ')
    ++at;
  return at;
}

bool QuickReader::skip_spaces() {
  for (;;) {
    while (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')
      at_ = past_spaces(at_ + 1, end_);
    if (!at('/')) return true;
    if (!skip_comment()) return false;
  }
}

// Comments are few, so what reading one takes is kept out of the loop over spaces.
bool QuickReader::skip_comment() {
  if (!comments_ || end_ - at_ < 2) return false;
  const std::string_view rest(at_ + 2, static_cast<std::size_t>(end_ - at_ - 2));
  if (at_[1] == '/') {
    at_ += 2;  // to the end of the line, byte by byte: a search for either of two bytes is slower
    while (at_ < end_ && *at_ != '\n' && *at_ != '\r')
      ++at_;
  } else if (at_[1] == '*') {
    // nlohmann's parser ends a block comment at a NUL byte and refuses it as unclosed.
    const auto stop = rest.find("*/");
    if (stop == std::string_view::npos ||
        rest.substr(0, stop).find('\0') != std::string_view::npos) {
      return false;
    }
    at_ += 2 + stop + 2;
  } else {
    return false;
  }
  return true;
}

[[noreturn]] void refuse(std::string_view text, const BrokenBound& broken) {
  const auto [line, column] = line_and_column(text, broken.at);
  throw JsonTextError(line, column, false, broken.problem);
}

// What the quick pass gave up on: the bound check, then nlohmann's parser, which says what is
// wrong and where, or reads the rare text the quick pass leaves to it, then the check for keys
// written twice, which that parser lets the last one win.
Json careful_parse(std::string_view text, JsonComments comments) {
  if (const std::optional<BrokenBound> broken = first_broken_bound(text)) refuse(text, *broken);
  Json doc;
  try {
    doc = Json::parse(text, nullptr, true, comments == JsonComments::kAllowed);
  } catch (const Json::parse_error& e) {
    // The parser counts the byte it stopped at from 1.
    const auto [line, column] = line_and_column(text, e.byte == 0 ? 0 : e.byte - 1);
    throw JsonTextError(line, column, true,
                        "not valid JSON: " + std::string(parse_problem(e.what())));
  }
  if (const std::optional<BrokenBound> repeated = first_repeated_key(text)) refuse(text, *repeated);
  return doc;
}

}  // namespace

std::span<const JsonNode> JsonNode::members() const {
  if ((!is_object() && !is_list()) || size == 0) return {};
  return {items, size};
}

const JsonNode* JsonNode::find(std::string_view name) const {
  if (!is_object()) return nullptr;
  const std::span<const JsonNode> all = members();
  // Most objects have a handful of members, where looking at each beats halving.
  if (all.size() <= 8) {
    for (const JsonNode& m : all) {
      if (same_name(m.key(), name)) return &m;
    }
    return nullptr;
  }
  const auto it = std::lower_bound(
      all.begin(), all.end(), name,
      [](const JsonNode& m, std::string_view k) { return key_before(m.key(), k); });
  return it != all.end() && it->key() == name ? &*it : nullptr;
}

Json JsonNode::to_json() const {
  switch (kind) {
    case JsonKind::kNull:
      return nullptr;
    case JsonKind::kBool:
      return flag;
    case JsonKind::kInteger:
      return whole;
    case JsonKind::kUnsigned:
      return natural;
    case JsonKind::kFloat:
      return real;
    case JsonKind::kString:
      return std::string(chars, size);
    case JsonKind::kList: {
      Json out = Json::array();
      auto& list = out.get_ref<Json::array_t&>();
      list.reserve(size);
      for (const JsonNode& item : members())
        list.push_back(item.to_json());
      return out;
    }
    case JsonKind::kObject: {
      Json out = Json::object();
      auto& object = out.get_ref<Json::object_t&>();
      for (const JsonNode& member : members())
        object.emplace_hint(object.end(), std::string(member.key()), member.to_json());
      return out;
    }
  }
  return nullptr;
}

JsonKind JsonValue::doc_kind() const {
  switch (doc_->type()) {
    case Json::value_t::boolean:
      return JsonKind::kBool;
    case Json::value_t::number_integer:
      return JsonKind::kInteger;
    case Json::value_t::number_unsigned:
      return JsonKind::kUnsigned;
    case Json::value_t::number_float:
      return JsonKind::kFloat;
    case Json::value_t::string:
      return JsonKind::kString;
    case Json::value_t::array:
      return JsonKind::kList;
    case Json::value_t::object:
      return JsonKind::kObject;
    default:
      return JsonKind::kNull;
  }
}

bool JsonValue::boolean() const {
  if (node_) return node_->flag;
  return doc_->get<bool>();
}

double JsonValue::doc_number() const {
  return doc_->get<double>();
}

std::int64_t JsonValue::whole() const {
  if (node_)
    return node_->kind == JsonKind::kUnsigned ? static_cast<std::int64_t>(node_->natural)
                                              : node_->whole;
  return doc_->get<std::int64_t>();
}

std::uint64_t JsonValue::natural() const {
  if (node_)
    return node_->kind == JsonKind::kInteger ? static_cast<std::uint64_t>(node_->whole)
                                             : node_->natural;
  return doc_->get<std::uint64_t>();
}

std::string_view JsonValue::doc_string() const {
  return doc_->is_string() ? std::string_view(doc_->get_ref<const std::string&>()) : "";
}

std::size_t JsonValue::doc_size() const {
  return doc_->is_array() || doc_->is_object() ? doc_->size() : 0;
}

JsonValue JsonValue::doc_item(std::size_t i) const {
  return (*doc_)[i];
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
  if (node_) {
    if (const JsonNode* found = node_->find(key)) return *found;
    return std::nullopt;
  }
  if (!doc_->is_object()) return std::nullopt;
  const auto& members = doc_->get_ref<const Json::object_t&>();
  const auto found = members.find(key);
  if (found == members.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string_view> JsonValue::unknown_key(
    std::span<const std::string_view> keys) const {
  const auto known = [keys](std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  if (!is_object()) return std::nullopt;
  if (node_) {
    for (const JsonNode& m : node_->members()) {
      if (!known(m.key())) return m.key();
    }
    return std::nullopt;
  }
  for (const auto& [key, value] : doc_->get_ref<const Json::object_t&>()) {
    if (!known(key)) return key;
  }
  return std::nullopt;
}

std::string JsonValue::preview() const {
  return node_ ? preview_json(*node_) : preview_json(*doc_);
}

static_assert(sizeof(JsonNode) <= 32, "a tree of a large file holds tens of thousands of nodes");

JsonTree::JsonTree(std::string text, JsonComments comments) : text_(std::move(text)) {
  if (text_.size() > kMaxJsonTreeBytes) {
    throw JsonTextError(1, 1, false,
                        "the text is larger than " + std::to_string(kMaxJsonTreeBytes) +
                            " bytes, the most JSON text may hold");
  }
  if (QuickReader reader(text_, comments); reader.read(&root_)) {
    blocks_ = reader.blocks().take();
    spelled_ = std::move(reader.spelled());
  } else {
    root_ = JsonNode();
    adopt(careful_parse(text_, comments));
  }
}

// Nodes for a document nlohmann's parser made, with its strings copied into the tree.
void JsonTree::adopt(const Json& doc) {
  NodeBlocks blocks;
  const auto node_of = [this, &blocks](const Json& j, const auto& self) -> JsonNode {
    JsonNode node;
    switch (j.type()) {
      case Json::value_t::boolean:
        node.kind = JsonKind::kBool;
        node.flag = j.get<bool>();
        break;
      case Json::value_t::number_integer:
        node.kind = JsonKind::kInteger;
        node.whole = j.get<std::int64_t>();
        break;
      case Json::value_t::number_unsigned:
        node.kind = JsonKind::kUnsigned;
        node.natural = j.get<std::uint64_t>();
        break;
      case Json::value_t::number_float:
        node.kind = JsonKind::kFloat;
        node.real = j.get<double>();
        break;
      case Json::value_t::string: {
        const std::string& text = spelled_.emplace_back(j.get_ref<const std::string&>());
        node.kind = JsonKind::kString;
        node.chars = text.data();
        node.size = text.size();
        break;
      }
      case Json::value_t::array:
      case Json::value_t::object: {
        std::vector<JsonNode> members;
        members.reserve(j.size());
        for (const auto& item : j.items()) {
          JsonNode& member = members.emplace_back(self(item.value(), self));
          if (j.is_object()) member.set_key(spelled_.emplace_back(item.key()));
        }
        node.kind = j.is_object() ? JsonKind::kObject : JsonKind::kList;
        node.size = members.size();
        node.items = blocks.keep(members);
        break;
      }
      default:  // null; a parsed text holds nothing else
        break;
    }
    return node;
  };
  root_ = node_of(doc, node_of);
  blocks_ = blocks.take();
}

Json parse_json_text(std::string_view text, JsonComments comments) {
  return JsonTree(std::string(text), comments).root().to_json();
}

std::optional<std::string> top_level_string(const std::string& text, std::string_view key,
                                            JsonComments comments) {
  if (QuickReader check(text, comments, key); check.read(nullptr)) return check.found();
  const Json doc = careful_parse(text, comments);
  const auto value = doc.is_object() ? doc.find(key) : doc.end();
  if (value == doc.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

namespace {
// A file open for reading, closed when it goes.
class OpenFile {
 public:
  // Opening never waits, not even for a pipe put in the file's place.
  explicit OpenFile(const fs::path& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

namespace {
fs::file_time_type written_at(const struct stat& status) {
  const auto since = std::chrono::seconds(status.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(status.st_mtim.tv_nsec);
#ifdef _LIBCPP_VERSION
  // libc++'s file clock counts from the Unix epoch (and the browser build's has no from_sys).
  return fs::file_time_type(std::chrono::duration_cast<fs::file_time_type::duration>(since));
#else
  return std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(since));
#endif
}
}  // namespace

fs::file_time_type last_written(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return fs::file_time_type::min();
  return written_at(status);
}

namespace {
// What stands at `file` when it is no regular file, in a player's words.
const char* not_a_file(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// Why `file` could not be looked at, from the error of stat().
TextFileError unreachable(const fs::path& file, int error) {
  struct stat link {};
  if (error == ELOOP)
    return TextFileError("is a symbolic link in a loop (it leads back to itself)");
  if (error == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return TextFileError("is a symbolic link to nothing");
  if (error == ENOENT || error == ENOTDIR) return TextFileError("no such file");
  return TextFileError(std::string("can't be looked at: ") + std::strerror(error));
}
}  // namespace

std::string read_text_file(const fs::path& file, std::uintmax_t max_bytes,
                           fs::file_time_type* written) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) throw unreachable(file, errno);
  if (written) *written = written_at(status);
  if (!S_ISREG(status.st_mode)) throw TextFileError(not_a_file(status.st_mode));
  const auto too_big = [max_bytes] {
    return TextFileError("is larger than " + std::to_string(max_bytes) +
                         " bytes, the most a file the game reads may hold");
  };
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > max_bytes) throw too_big();
  const OpenFile in(file);
  if (in.fd() < 0) throw TextFileError(std::string("can't be opened: ") + std::strerror(errno));
  // What was looked at may have been replaced since by a pipe, which must not hold the game.
  if (::fstat(in.fd(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw TextFileError(not_a_file(status.st_mode));
  }
  // Read until the end, not the size taken, as the file may grow meanwhile; one byte more than
  // the size shows the end at once.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(text.size() + 64 * 1024);
    const ::ssize_t n = ::read(in.fd(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw TextFileError("can't be read");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got > max_bytes) throw too_big();
  }
  text.resize(got);
  return text;
}

std::string preview_text(std::string_view text) {
  return text.size() > 60 ? std::string(text.substr(0, 57)) + "..." : std::string(text);
}

std::string preview_json(const Json& value) {
  return preview_text(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string preview_json(const JsonNode& value) {
  return preview_json(value.to_json());
}

}  // namespace trackpaws
