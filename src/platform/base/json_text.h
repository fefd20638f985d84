#pragma once

// JSON text as the game reads it from scene files, prefabs and scripts, held to bounds that no
// file can push past: a nesting depth, numbers a double can hold, and a size for whole files.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Parses `text`; throws JsonTextError saying where and what was wrong. An object holding a key
// twice is refused, at the second one: no value of a file is dropped in silence.
Json parse_json_text(std::string_view text, JsonComments comments);

// Whether two names are the same, byte by byte: for names a few bytes long that is quicker than
// a call to memcmp.
inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

enum class JsonKind : std::uint8_t {
  kNull,
  kBool,
  kInteger,
  kUnsigned,
  kFloat,
  kString,
  kList,
  kObject
};

// One value of a JsonTree, in 32 bytes. It holds what nlohmann's document holds (numbers of the
// same three kinds, an object's members sorted by key), but points into the text instead of
// owning copies.
struct JsonNode {
  const char* key_chars = nullptr;  // the member's name, for a member of an object
  std::uint32_t key_size = 0;
  JsonKind kind = JsonKind::kNull;
  std::size_t size = 0;  // a string's bytes, a list's items or an object's members
  union {
    bool flag;
    std::int64_t whole;
    std::uint64_t natural = 0;
    double real;
    const char* chars;
    const JsonNode* items;  // `size` of them, side by side
  };

  std::string_view key() const { return {key_chars, key_size}; }
  // Keys fit, as a tree's text is at most kMaxJsonTreeBytes long.
  void set_key(std::string_view name) {
    key_chars = name.data();
    key_size = static_cast<std::uint32_t>(name.size());
  }

  bool is_object() const { return kind == JsonKind::kObject; }
  bool is_list() const { return kind == JsonKind::kList; }
  bool is_string() const { return kind == JsonKind::kString; }
  bool is_bool() const { return kind == JsonKind::kBool; }
  bool is_number() const {
    return kind == JsonKind::kInteger || kind == JsonKind::kUnsigned || kind == JsonKind::kFloat;
  }
  std::string_view string() const { return is_string() ? std::string_view(chars, size) : ""; }
  // A number as a double, as nlohmann's get<double> gives it.
  double number() const {
    switch (kind) {
      case JsonKind::kInteger:
        return static_cast<double>(whole);
      case JsonKind::kUnsigned:
        return static_cast<double>(natural);
      case JsonKind::kFloat:
        return real;
      default:
        return 0.0;
    }
  }
  // A list's items or an object's members; none for anything else.
  std::span<const JsonNode> members() const;
  // The member named `name` of an object; null when there is none or this is no object.
  const JsonNode* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // The same value as nlohmann's document.
  Json to_json() const;
};

// A value to read, from nlohmann's document or from a tree's node alike, as nlohmann's document
// answers: the field codecs read both through it, so a scene's values are decoded straight from
// its parsed file and the scenario driver's documents read the same way.
class JsonValue {
 public:
  // Implicit, so whatever takes a value takes a document or a node.
  JsonValue(const Json& doc) : doc_(&doc) {}
  JsonValue(const JsonNode& node) : node_(&node) {}

  // A scene's values are read from nodes, so those are answered in line.
  JsonKind kind() const { return node_ ? node_->kind : doc_kind(); }
  bool is_null() const { return kind() == JsonKind::kNull; }
  bool is_boolean() const { return kind() == JsonKind::kBool; }
  bool is_number() const {
    const JsonKind k = kind();
    return k == JsonKind::kInteger || k == JsonKind::kUnsigned || k == JsonKind::kFloat;
  }
  bool is_number_integer() const {
    return kind() == JsonKind::kInteger || kind() == JsonKind::kUnsigned;
  }
  bool is_number_unsigned() const { return kind() == JsonKind::kUnsigned; }
  bool is_string() const { return kind() == JsonKind::kString; }
  bool is_array() const { return kind() == JsonKind::kList; }
  bool is_object() const { return kind() == JsonKind::kObject; }

  bool boolean() const;
  // A number as get<double>, get<std::int64_t> and get<std::uint64_t> give it.
  double number() const { return node_ ? node_->number() : doc_number(); }
  std::int64_t whole() const;
  std::uint64_t natural() const;
  // A string's text; empty for anything else.
  std::string_view string() const { return node_ ? node_->string() : doc_string(); }
  // A list's items or an object's members; 0 for anything else.
  std::size_t size() const {
    if (!node_) return doc_size();
    return node_->is_list() || node_->is_object() ? node_->size : 0;
  }
  // The item at `i` of a list of more than `i` items.
  JsonValue operator[](std::size_t i) const { return node_ ? node_->items[i] : doc_item(i); }
  // The member named `key` of an object; none when there is none or this is no object.
  std::optional<JsonValue> find(std::string_view key) const;
  // The first member's key of an object, in the document's order, that is none of `keys`.
  std::optional<std::string_view> unknown_key(std::span<const std::string_view> keys) const;

  // The document itself when this reads one, else none.
  const Json* doc() const { return doc_; }
  Json to_json() const { return doc_ ? *doc_ : node_->to_json(); }
  // At most 60 bytes of the value's text, as preview_json gives it.
  std::string preview() const;

 private:
  JsonKind doc_kind() const;
  double doc_number() const;
  std::string_view doc_string() const;
  std::size_t doc_size() const;
  JsonValue doc_item(std::size_t i) const;

  const Json* doc_ = nullptr;
  const JsonNode* node_ = nullptr;
};

// The longest text a JsonTree reads, far beyond any file the game reads.
inline constexpr std::size_t kMaxJsonTreeBytes = 0xFFFF'FFFF;

// A parsed text kept as blocks of nodes that point into it: reading a large file allocates a few
// times, not once per value. Errors are those of parse_json_text, word for word.
class JsonTree {
 public:
  JsonTree(std::string text, JsonComments comments);
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;

  const JsonNode& root() const { return root_; }

 private:
  void adopt(const Json& doc);

  std::string text_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;  // every list's items, side by side
  std::deque<std::string> spelled_;  // strings written with escapes, and those adopted
  JsonNode root_;
};

// The string the top-level object of `text` holds under `key`, found by a check of the whole
// text that builds no document; none when the text is no object or holds no string there. Throws
// JsonTextError as parse_json_text does.
std::optional<std::string> top_level_string(const std::string& text, std::string_view key,
                                            JsonComments comments);

// A file that can't be read as text: missing, not a regular file, too big, unreadable.
class TextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole of a regular file of at most `max_bytes`; the message of a TextFileError says why
// not, after the file's name. `written`, when given, is set to when the file was last written,
// as `last_written` tells it.
std::string read_text_file(const std::filesystem::path& file,
                           std::uintmax_t max_bytes = kMaxTextFileBytes,
                           std::filesystem::file_time_type* written = nullptr);

// When a file was last written; file_time_type::min() when it can't be looked at.
std::filesystem::file_time_type last_written(const std::filesystem::path& file);

// At most 60 bytes of `text`, with "..." when cut, for error messages.
std::string preview_text(std::string_view text);
std::string preview_json(const Json& value);
std::string preview_json(const JsonNode& value);

}  // namespace trackpaws
