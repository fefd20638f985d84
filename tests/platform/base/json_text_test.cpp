// Every JSON the game reads goes through parse_json_text: it must make exactly the document
// nlohmann's parser makes (number kinds included) and refuse exactly what that parser refuses,
// however the text is written.

#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/json_text.h"

namespace trackpaws {
namespace {

// The value's text with the kind of every number, so 1, 1u and 1.0 differ.
std::string with_kinds(const Json& j) {
  std::string out;
  switch (j.type()) {
    case Json::value_t::object:
      out = "{";
      for (const auto& [key, value] : j.items())
        out += Json(key).dump() + ":" + with_kinds(value) + ",";
      return out + "}";
    case Json::value_t::array:
      out = "[";
      for (const Json& value : j)
        out += with_kinds(value) + ",";
      return out + "]";
    case Json::value_t::number_integer:
      return "i" + j.dump();
    case Json::value_t::number_unsigned:
      return "u" + j.dump();
    case Json::value_t::number_float:
      return "f" + j.dump();
    default:
      return j.dump();
  }
}

// nlohmann's own verdict: the document with its kinds, or none when it refuses the text.
std::optional<std::string> nlohmann_reads(const std::string& text, JsonComments comments) {
  try {
    return with_kinds(Json::parse(text, nullptr, true, comments == JsonComments::kAllowed));
  } catch (const Json::exception&) {  // a syntax error, or a number no double holds
    return std::nullopt;
  }
}

std::optional<std::string> game_reads(const std::string& text, JsonComments comments) {
  try {
    return with_kinds(parse_json_text(text, comments));
  } catch (const JsonTextError&) {
    return std::nullopt;
  }
}

void expect_same_reading(const std::string& text, JsonComments comments) {
  SCOPED_TRACE(text);
  EXPECT_EQ(game_reads(text, comments), nlohmann_reads(text, comments));
  // The check that finds a top-level string accepts and refuses the same texts.
  bool checked = true;
  try {
    top_level_string(text, "scene", comments);
  } catch (const JsonTextError&) {
    checked = false;
  }
  EXPECT_EQ(checked, nlohmann_reads(text, comments).has_value());
}

TEST(JsonText, ReadsEveryTextAsNlohmannDoes) {
  const std::vector<std::string> texts = {
      // Numbers of every kind and at every edge.
      "0",
      "-0",
      "0.0",
      "-0.0",
      "7",
      "-7",
      "1.5",
      "1e5",
      "1E+5",
      "1e-5",
      "-1.25e-3",
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "--1",
      "0x10",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "0.1",
      "2.2250738585072014e-308",
      "4.9e-324",
      "1e-400",
      "1.7976931348623157e308",
      "123456789012345",
      "-123456789012345",
      "1234567890123456",
      "9007199254740993",
      "0.123456789012345",
      "0.1234567890123456",
      "1.000000000000001",
      "-0.000000000000001",
      "3.14159",
      "-24.575",
      "[0.45, 0.8, -1600.0, 1.45e0]",
      "1e309",
      "[1,2.5,-3,4e2]",
      "[1 2]",
      "[1,]",
      "[,1]",
      "[]",
      "[[[]]]",
      "[",
      // Literals.
      "true",
      "false",
      "null",
      "tru",
      "nul",
      "True",
      "[true,false,null]",
      "truex",
      // Strings: escapes, surrogate pairs, UTF-8 of every length, and what is refused.
      R"("plain")",
      R"("a\"b\\c\/d\be\ff\ng\rh\ti")",
      R"("\u00e9\u4e2d\ud83d\ude00")",
      R"("\u0000")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\ud83d\u0041")",
      R"("\u12")",
      R"("\uZZZZ")",
      R"("\x")",
      "\"tab\there\"",
      "\"line\nbreak\"",
      "\"\x7f\"",
      "\"caf\xc3\xa9\"",
      "\"\xe4\xb8\xad\"",
      "\"\xf0\x9f\x98\x80\"",
      "\"\xc0\xaf\"",
      "\"\xe0\x80\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xf5\x80\x80\x80\"",
      "\"\xc3\"",
      "\"\x80\"",
      "\"\xe4\xb8\"",
      "\"unterminated",
      // Objects: missing parts, nesting, one key in sibling objects.
      R"({"a": 1, "b": [true, {"c": null}]})",
      R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}, "a": 4}])",
      R"({})",
      R"({"a"})",
      R"({"a":})",
      R"({"a": 1,})",
      R"({,})",
      R"({1: 2})",
      R"({"a" 1})",
      R"({"scene": "Menu", "objects": []})",
      R"({"scene": 3})",
      R"([{"scene": "Inner"}])",
      // Whitespace, comments and what surrounds the value.
      " \t\r\n[ 1 , 2 ]\n ",
      "",
      "   ",
      "[1] [2]",
      "[1]x",
      "// only a comment",
      "// note\n{\"a\": 1} // after",
      "/* a */ [1, /* b */ 2] /* c */",
      "/* open",
      "[1 /]",
      "/ [1]",
      "[1]/",
      "[1] //",
      "{\"a\": 1 /* **/ }",
      "/**/1",
      "/*/ 1",
      // A byte-order mark, which nlohmann steps over.
      "\xef\xbb\xbf[1]",
      "\xef\xbb[1]",
  };
  for (const std::string& text : texts) {
    expect_same_reading(text, JsonComments::kAllowed);
    expect_same_reading(text, JsonComments::kRefused);
  }
}

// The quick pass stops at the NUL byte that ends its text as at anything unexpected; a NUL
// written inside the text is refused, or ends a comment, wherever nlohmann's parser does so.
TEST(JsonText, ReadsTextsHoldingANulByteAsNlohmannDoes) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {
      "\0"s,
      "[1]\0"s,
      "[1,\0 2]"s,
      "[1\0]"s,
      "\"a\0b\""s,
      "{\"a\0\": 1}"s,
      "{\"a\": 1}\0 "s,
      " \0[1]"s,
      "12\0"s,
      "1.5\0"s,
      "tru\0"s,
      "// c\0\n[1]"s,
      "/* \0 */ [1]"s,
      "[1] // \0"s,
      "[\"\\\0\"]"s,
      "// c\0[1]"s,
      "[1 /* a \0 b */]"s,
  };
  for (const std::string& text : texts) {
    expect_same_reading(text, JsonComments::kAllowed);
    expect_same_reading(text, JsonComments::kRefused);
  }
}

TEST(JsonText, ReadsTheShippedSceneFilesAsNlohmannDoes) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TRACKPAWS_SCENES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    const std::string text = read_text_file(entry.path());
    SCOPED_TRACE(entry.path().string());
    const std::optional<std::string> read = game_reads(text, JsonComments::kAllowed);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read, nlohmann_reads(text, JsonComments::kAllowed));
    ++files;
  }
  EXPECT_GT(files, 20);
}

TEST(JsonText, FindsTheTopLevelStringOfAKey) {
  struct Case {
    std::string text;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {R"({"scene": "Menu"})", "Menu"},
      {R"({"objects": [{"scene": "Inner"}], "scene": "Outer"})", "Outer"},
      {R"({"scene": "caf\u00e9 \"x\""})", "caf\xc3\xa9 \"x\""},
      {R"({"scene": ""})", ""},
      {R"({"scenes": "Menu"})", std::nullopt},
      {R"({"objects": {"scene": "Inner"}})", std::nullopt},
      {R"(["scene", "Menu"])", std::nullopt},
      {"\"scene\"", std::nullopt},
      {"\xef\xbb\xbf{\"scene\": \"Marked\"}", "Marked"},
      {R"({"scene": "Menu", "size": 1e-400})", "Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(top_level_string(c.text, "scene", JsonComments::kAllowed), c.found);
  }
}

// Text that breaks a bound is refused with the place of the break, before any syntax error.
TEST(JsonText, RefusesBrokenBoundsBeforeSyntax) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1e309, }", "1:2: the number 1e309 is out of range"},
      {"{\"a\":\n " + deep + ", }", "2:257: lists and objects nest deeper than 256 levels"},
      {"[1, }",
       "1:5: not valid JSON: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
  };
  for (const auto& [text, error] : cases) {
    try {
      parse_json_text(text, JsonComments::kAllowed);
      ADD_FAILURE() << text << " was read";
    } catch (const JsonTextError& e) {
      EXPECT_EQ(std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " + e.what(),
                error);
    }
  }
  EXPECT_EQ(parse_json_text(std::string(256, '[') + std::string(256, ']'), JsonComments::kAllowed)
                .dump()
                .size(),
            512u);
}

// A key written twice in one object would drop a value in silence: it is refused where it is
// written the second time, however it is spelled, in small objects and large, by the quick and the
// careful path alike (the byte-order mark takes the careful one).
TEST(JsonText, RefusesAKeyWrittenTwiceInOneObject) {
  std::string large = "{";
  for (int i = 0; i < 30; ++i)
    large += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  large += "\"k7\": 0}";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"a": 1, "a": 2})", R"(1:10: the key "a" is written twice in one object)"},
      {R"({"scene": "Menu", "scene": "Race"})",
       R"(1:19: the key "scene" is written twice in one object)"},
      {"{\"objects\": [{\"name\": \"Gate\",\n  \"name\": \"Box\"}]}",
       R"(2:3: the key "name" is written twice in one object)"},
      {R"({"\u0061b": 1, /* a */ "ab": 2})",
       R"(1:24: the key "ab" is written twice in one object)"},
      {"\xef\xbb\xbf{\"a\": {}, \"a\": []}", R"(1:14: the key "a" is written twice in one object)"},
      {large, "1:312: the key \"k7\" is written twice in one object"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    const auto said = [](const JsonTextError& e) {
      return std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " + e.what();
    };
    try {
      parse_json_text(text, JsonComments::kAllowed);
      ADD_FAILURE() << "read";
    } catch (const JsonTextError& e) {
      EXPECT_EQ(said(e), error);
    }
  }
  // The check for a scene's name finds its name written twice too.
  EXPECT_THROW(
      top_level_string(R"({"scene": "Menu", "scene": "Race"})", "scene", JsonComments::kAllowed),
      JsonTextError);
}

// The scene reader walks the tree itself: each object's members must come in the document's order
// and each be found by name, small objects and large, keys escaped or not.
TEST(JsonText, TreeFindsEveryMemberAsTheDocumentHoldsIt) {
  std::string many = "{";
  for (int i = 40; i > 0; --i)
    many += "\"k" + std::to_string(i * 7 % 41) + "\": " + std::to_string(i) + (i > 1 ? ", " : "}");
  const std::vector<std::string> texts = {
      R"({"name": "Gate", "position": [1, 2, 3], "components": [], "active": false})",
      R"({"b": 1, "a": 2, "": 4, "B": 5})",
      R"({"\u00e9": 1, "z": 2, "\u0041b": 3, "Ac": 4, "\u00e9t\u00e9": {"x": {"y": null}}})",
      R"([{"only": "one"}, {}, {"n": [{"deep": true, "Deep": false}]}])",
      "\xEF\xBB\xBF{\"bom\": 1, \"at\": 2}",  // read by the careful path
      R"({"tiny": 1e-400, "big": 2})",        // likewise
      many,
  };
  const auto expect_same = [](const JsonNode& node, const Json& doc, const auto& self) -> void {
    ASSERT_EQ(node.to_json(), doc);
    if (doc.is_array()) {
      for (std::size_t i = 0; i < doc.size(); ++i)
        self(node.members()[i], doc[i], self);
    }
    if (!doc.is_object()) return;
    ASSERT_EQ(node.members().size(), doc.size());
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items()) {
      EXPECT_EQ(node.members()[i++].key(), key);
      const JsonNode* found = node.find(key);
      ASSERT_NE(found, nullptr) << key;
      self(*found, value, self);
    }
    EXPECT_EQ(node.find("absent"), nullptr);
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const JsonTree tree(text, JsonComments::kRefused);
    expect_same(tree.root(), Json::parse(text), expect_same);
  }
}

// The field codecs read a scene's values from the tree and the scenario driver's from documents,
// through one JsonValue: both must answer alike, number kinds, keys and previews included.
TEST(JsonText, ValuesReadFromTheTreeAnswerAsTheirDocuments) {
  const std::vector<std::string> texts = {
      R"([null, true, false, 0, -7, 18446744073709551615, 9223372036854775807, -0.0, 2.5e300])",
      R"(["", "#ffcc00", "caf\u00e9", "@/Canvas/Panel:UiText", [], {}, [[1, 2], [3]]])",
      R"({"target": "@/A:B", "handler": "Go", "arg": 3, "argument": "other"})",
      R"({"z": {"y": [1, {"x": null}]}, "": 0, "a": 1.5, "b": -1, "c": 4000000000})",
      R"({"long": "0123456789012345678901234567890123456789012345678901234567890123456789"})",
  };
  static constexpr std::string_view known[] = {"target", "handler", "arg"};
  const auto expect_same = [](JsonValue node, JsonValue doc, const auto& self) -> void {
    SCOPED_TRACE(doc.preview());
    ASSERT_EQ(node.kind(), doc.kind());
    EXPECT_EQ(node.is_number(), doc.is_number());
    EXPECT_EQ(node.is_number_integer(), doc.is_number_integer());
    EXPECT_EQ(node.size(), doc.size());
    EXPECT_EQ(node.string(), doc.string());
    EXPECT_EQ(node.preview(), doc.preview());
    EXPECT_EQ(node.to_json(), doc.to_json());
    EXPECT_EQ(node.unknown_key(known), doc.unknown_key(known));
    if (doc.is_boolean()) {
      EXPECT_EQ(node.boolean(), doc.boolean());
    }
    if (doc.is_number()) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(node.number()),
                std::bit_cast<std::uint64_t>(doc.number()));
    }
    if (doc.is_number_integer()) {
      EXPECT_EQ(node.whole(), doc.whole());
      EXPECT_EQ(node.natural(), doc.natural());
    }
    if (doc.is_array()) {
      for (std::size_t i = 0; i < doc.size(); ++i)
        self(node[i], doc[i], self);
    }
    if (doc.is_object()) {
      for (const auto& [key, value] : doc.doc()->items()) {
        const std::optional<JsonValue> found = node.find(key);
        ASSERT_TRUE(found.has_value()) << key;
        self(*found, *doc.find(key), self);
      }
    }
    EXPECT_FALSE(node.find("absent").has_value());
    EXPECT_FALSE(doc.find("absent").has_value());
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const JsonTree tree(text, JsonComments::kRefused);
    const Json doc = Json::parse(text);
    expect_same(tree.root(), doc, expect_same);
  }
}

}  // namespace
}  // namespace trackpaws
