#pragma once

// Numbers as log lines and labels write them.

#include <charconv>
#include <string>

namespace trackpaws {

// A number as log lines show it: the shortest text that reads back the same, "5", "0.3".
inline std::string number_text(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace trackpaws
