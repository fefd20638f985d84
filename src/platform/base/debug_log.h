#pragma once

// DebugLog: the engine's debug log.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trackpaws {

// The engine's debug log: plain lines exactly as the game writes them, with nothing added.
// Hosts attach sinks to print them; tests read the kept lines.
class DebugLog {
 public:
  using Sink = std::function<void(std::string_view line)>;

  void write(std::string line);
  void add_sink(Sink sink) { sinks_.push_back(std::move(sink)); }

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }

 private:
  // Enough for any test or bug report; a long windowed session drops the oldest half.
  static constexpr std::size_t kMaxKeptLines = 100'000;

  std::vector<std::string> lines_;
  std::vector<Sink> sinks_;
};

// Booleans in log lines read "True" and "False", as the game has always printed them.
inline const char* log_text(bool value) {
  return value ? "True" : "False";
}

}  // namespace trackpaws
