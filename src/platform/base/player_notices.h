#pragma once

// PlayerNotices: what the player must be told about their saved progress.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trackpaws {

// What the player must be told about the world outside the game, in a sentence each: progress
// that is not being saved, a damaged save set aside. Hosts print them on the terminal; the
// window and the menu show them. Few and all kept, so a late sink is handed every one so far.
class PlayerNotices {
 public:
  using Sink = std::function<void(std::string_view notice)>;

  void add(std::string notice);
  void add_sink(Sink sink);
  const std::vector<std::string>& all() const { return notices_; }

 private:
  std::vector<std::string> notices_;
  std::vector<Sink> sinks_;
};

}  // namespace trackpaws
